// 印刷: texts (with 次ページ), text objects, windows and pictures on the current printer.
#include "media/printing/print_commands.h"

#include "gui/core/colour.h"
#include "gui/core/object_system.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "media/media_session.h"
#include "media/printing/grid_printing.h"
#include "media/printing/print_backend.h"
#include "media/drawing_backend.h"

namespace rvk::media {

using namespace engine;

namespace {

Text Trimmed(TextView text) {
  const size_t first = text.find_first_not_of(u" 　");
  if (first == TextView::npos) return {};
  return Text(text.substr(first, text.find_last_not_of(u" 　") - first + 1));
}

// Prints lines from the print cursor down, one under the other at the left margin, starting a new page where
// the next line would cross the bottom margin.
bool PrintLines(PrintBackend& printer, MediaSession& media, const std::array<int, 4>& margins,
                const std::vector<Text>& lines, const PrintFont& font, Text& error) {
  const double left = margins[0], top = margins[1], bottom = margins[3];
  for (const Text& line : lines) {
    // When no document is open, because none has started yet or the last one was ended, the cursor
    // goes back to the top margin, so every new document starts at the top of its first page.
    if (!printer.DocumentOpen()) media.printLineY = top;
    const double height = printer.LineHeightMm(font);
    // The `printLineY > top` test means a line taller than the printable height is still drawn on
    // a fresh page instead of calling NewPage again and again. Example: top 10, bottom 10, page
    // 297, cursor 284, height 5: 289 > 287, so a new page begins and the cursor goes to 10.
    if (media.printLineY > top && media.printLineY + height > printer.PageHeightMm() - bottom) {
      if (!printer.NewPage(error)) return false;
      media.printLineY = top;
    }
    // An empty line draws nothing but still moves the cursor down one line height, so blank lines
    // leave gaps on the page.
    if (!line.empty() && !printer.DrawText(left, media.printLineY, line, font, error)) return false;
    media.printLineY += height;
  }
  return true;
}

// The font and colour of a text object, read through its properties.
PrintFont FontOf(gui::ObjectSystem& objects, const Text& name) {
  // Reads "<name>の<property>" through the object system. If the read fails, the value stays empty.
  auto read = [&](TextView property) {
    Text value;
    objects.TryGetProperty(name + u"の" + Text(property), {}, value);
    return value;
  };
  PrintFont font;
  font.name = read(u"フォント名");
  // A size of 0 leaves the choice to the printer's default size.
  font.points = ToNumber(read(u"フォントサイズ"));
  font.bold = ToNumber(read(u"太字")) != 0;
  font.italic = ToNumber(read(u"斜体")) != 0;
  font.underline = ToNumber(read(u"下線")) != 0;
  font.strikeOut = ToNumber(read(u"取り消し線")) != 0;
  font.colour = gui::ReadColourText(read(u"色"));
  return font;
}

// These are the object kinds 印刷 can put on paper. Print reports any other named object as warning
// 302 instead of printing it as text.
bool Printable(gui::ObjectKind kind) {
  switch (kind) {
    case gui::ObjectKind::kText:
    case gui::ObjectKind::kMultiLineText:
    case gui::ObjectKind::kExtendedText:
    case gui::ObjectKind::kWindow:
    case gui::ObjectKind::kPicture:
    case gui::ObjectKind::kImage:
    case gui::ObjectKind::kGrid: return true;
    default: return false;
  }
}

// The print dialog: false when the user cancels. The printer chosen becomes the current one; names are compared
// without regard to case.
bool ChoosePrinter(Engine& engine, PrintBackend& printer) {
  // The current printer's name is given to the dialog as its default. A choice equal to the
  // current printer skips SelectPrinter, which would otherwise end a document that is still open.
  // A chosen name that matches no entry leaves the printer unchanged, and the function still
  // returns true.
  const std::vector<Text> names = printer.PrinterNames();
  const Text current = printer.PrinterName();
  const std::optional<Text> chosen = engine.Objects().Dialog().ChoosePrinter(engine, names, current);
  if (!chosen) return false;
  const Text wanted = gui::NameKey(*chosen);
  if (wanted == gui::NameKey(current)) return true;
  for (size_t i = 0; i < names.size(); ++i) {
    if (gui::NameKey(names[i]) == wanted) {
      printer.SelectPrinter(static_cast<int>(i));
      break;
    }
  }
  return true;
}

// Prints one object as a document of its own. Every case ends that document itself, except the
// grid case, where PrintGrid ends it. Kinds not handled here print nothing and count as success,
// and Print filters them out earlier through Printable.
bool PrintObject(Engine& engine, PrintBackend& printer, MediaSession& media, const gui::GuiObject& object,
                 const Text& name, Text& error) {
  gui::ObjectSystem& objects = engine.Objects();
  const std::array<int, 4> margins = objects.Dialog().PrintMargins();
  switch (object.kind) {
    case gui::ObjectKind::kText:
    case gui::ObjectKind::kMultiLineText: {
      Text content;
      objects.TryGetProperty(name + u"の内容", {}, content);
      // Any document left open by earlier 次ページ output is sent first, so the object's lines do not
      // join it. Because no document is then open, PrintLines starts at the top margin.
      if (printer.DocumentOpen() && !printer.EndDocument(error)) return false;
      return PrintLines(printer, media, margins, SplitLines(content), FontOf(objects, name), error) &&
             printer.EndDocument(error);
    }
    case gui::ObjectKind::kExtendedText: {
      // The backend takes the four margins as doubles. They are passed in the same order the
      // dialog stores them.
      const double marginsMm[4] = {double(margins[0]), double(margins[1]), double(margins[2]), double(margins[3])};
      return printer.DrawRichText(object.handle, marginsMm, error) && printer.EndDocument(error);
    }
    case gui::ObjectKind::kGrid: {
      Text lines;
      objects.TryGetProperty(name + u"の線の色", {}, lines);
      // No EndDocument call is needed here because PrintGrid ends the document. The colour of the
      // grid lines comes from the object's 線の色 property.
      return PrintGrid(printer, object.handle, margins, gui::ReadColourText(lines), error);
    }
    case gui::ObjectKind::kWindow:
      return printer.DrawControl(object.handle, margins[0], margins[1], true, error) && printer.EndDocument(error);
    case gui::ObjectKind::kPicture:
    case gui::ObjectKind::kImage: {
      // The persistent image, drawings included, at its own size; an image object without a picture prints
      // nothing.
      DrawingBackend* drawing = objects.Drawing(u"印刷");
      // A missing drawing backend is handled like a missing picture. In that case the control's
      // on-screen image is drawn at its own size (fitPage false) in place of a picture.
      const std::optional<PixelImage> picture = drawing ? drawing->PictureOf(object.handle) : std::nullopt;
      if (!picture) return printer.DrawControl(object.handle, margins[0], margins[1], false, error) &&
                           printer.EndDocument(error);
      return printer.DrawPicture(*picture, margins[0], margins[1], error) && printer.EndDocument(error);
    }
    default: return true;
  }
}

}  // namespace

// If the operand names a printable object, Print shows the printer dialog and then prints that
// object. Otherwise it evaluates the operand as text. With the target 次ページ, that text starts a new
// page of the open document, with no dialog and without ending the document. Any other text goes
// through the dialog and is then printed and sent.
void Print(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  MediaSession& media = MediaOf(engine);
  // Only the object part names what to print (ボタン1の内容 names ボタン1).
  Text name = Trimmed(statement.Operand);
  // Everything from the last の onward is cut off, so "フォーム1のボタン1の内容" looks up "フォーム1のボタン1".
  if (const size_t of = name.rfind(u'の'); of != Text::npos) name = Trimmed(TextView(name).substr(0, of));
  gui::ObjectSystem* objects = engine.ObjectsIfAny();
  // If the name does not resolve to an object, or no objects exist, the operand is printed as
  // evaluated text instead.
  const gui::GuiObject* object = objects && objects->HasObjects() && !name.empty() ? objects->Peek(name) : nullptr;
  if (object && !Printable(object->kind)) {
    engine.ReportError(302, kWarningIcon, name);
    return;
  }
  Text error;
  PrintBackend* printer = Printing(error);
  if (!printer) {
    engine.ReportError(301, kStopIcon, error);
    return;
  }
  const std::array<int, 4> margins = engine.Objects().Dialog().PrintMargins();
  bool printed = true;
  if (object) {
    // If the dialog is cancelled, the statement ends quietly: nothing is printed and no error is
    // reported.
    if (!ChoosePrinter(engine, *printer)) return;
    printed = PrintObject(engine, *printer, media, *object, name, error);
  } else {
    const Text text = engine.EvaluatePhrase(statement.Operand);
    // NewPage opens a document if none is open yet. The cursor is reset to the top margin, and the
    // document stays open so later 印刷 output continues on it.
    if (Trimmed(statement.Target) == u"次ページ") {
      printed = printer->NewPage(error);
      media.printLineY = margins[1];
      printed = printed && PrintLines(*printer, media, margins, SplitLines(text), PrintFont{}, error);
    } else {
      if (!ChoosePrinter(engine, *printer)) return;
      // Empty text prints nothing, but EndDocument still runs, which sends any document that 次ページ
      // output left open.
      printed = (text.empty() || PrintLines(*printer, media, margins, SplitLines(text), PrintFont{}, error)) &&
                printer->EndDocument(error);
    }
  }
  // Every failure, whether from the object, the page break or the lines, is reported as error 301
  // with the backend's text.
  if (!printed) engine.ReportError(301, kStopIcon, error);
}

}  // namespace rvk::media
