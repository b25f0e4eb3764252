/*
 * Shows the engine's message, input, file, colour, font, page-setup and print dialogs as modal Qt
 * dialogs run with exec(). Engine style numbers and filter strings are turned into Qt settings,
 * and Qt's answers are turned back into engine values. Each dialog builds a StopWatch on the stack
 * before exec, so a stop check set through SetStopCheck can close any open dialog as rejected;
 * callers then get kCancel or no answer. Message boxes use StyledMessageBox, which refuses Escape
 * and the close button when the box has more than one button and no Cancel.
 */
#include "gui/qt/qt_dialogs.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QSpinBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <span>
#include <vector>

namespace rvk::gui {
namespace {

using engine::BoxAnswer;

// The view's length is passed explicitly, so the text needs no terminating zero.
QString ToQString(TextView text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

// Values break lines with CR LF; Qt labels break on LF only and would show the CR.
QString ShownText(TextView text) {
  QString shown = ToQString(text);
  // CR LF is replaced first so it becomes a single LF; a lone CR left afterwards also becomes LF.
  // For example "a\r\nb\rc" is shown as "a\nb\nc".
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

// Ties a Qt button to the answer the engine expects; ShowMessageBox finds the clicked button's
// index in its added list and returns the answer at that index.
struct BoxButton {
  QMessageBox::StandardButton qt;
  BoxAnswer answer;
};

constexpr BoxButton kOkButtons[] = {{QMessageBox::Ok, engine::kOk}};
constexpr BoxButton kOkCancelButtons[] = {{QMessageBox::Ok, engine::kOk}, {QMessageBox::Cancel, engine::kCancel}};
constexpr BoxButton kAbortRetryIgnoreButtons[] = {
    {QMessageBox::Abort, engine::kAbort}, {QMessageBox::Retry, engine::kRetry}, {QMessageBox::Ignore, engine::kIgnore}};
constexpr BoxButton kYesNoCancelButtons[] = {
    {QMessageBox::Yes, engine::kYes}, {QMessageBox::No, engine::kNo}, {QMessageBox::Cancel, engine::kCancel}};
constexpr BoxButton kYesNoButtons[] = {{QMessageBox::Yes, engine::kYes}, {QMessageBox::No, engine::kNo}};
constexpr BoxButton kRetryCancelButtons[] = {{QMessageBox::Retry, engine::kRetry}, {QMessageBox::Cancel, engine::kCancel}};

// In the platform's order: the default-button bits count in it. An unknown button style is an OK box.
std::span<const BoxButton> ButtonsOf(int style) {
  // Only the low four bits choose the buttons; the icon and default-button bits above them are
  // ignored here.
  switch (style & 0xF) {
    case engine::kOkCancel: return kOkCancelButtons;
    case engine::kAbortRetryIgnore: return kAbortRetryIgnoreButtons;
    case engine::kYesNoCancel: return kYesNoCancelButtons;
    case engine::kYesNo: return kYesNoButtons;
    case engine::kRetryCancel: return kRetryCancelButtons;
    default: return kOkButtons;
  }
}

QMessageBox::Icon IconOf(int style) {
  // Bits 4 to 7 choose the icon; any other value there gives a box with no icon.
  switch (style & 0xF0) {
    case engine::kStopIcon: return QMessageBox::Critical;
    case engine::kQuestionIcon: return QMessageBox::Question;
    case engine::kWarningIcon: return QMessageBox::Warning;
    case engine::kInformationIcon: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// Qt would let Escape answer No on a Yes/No box and Abort on an Abort/Retry/Ignore box; the platform's boxes
// without Cancel (other than the OK box) cannot be escaped or closed, so this one ignores both.
class StyledMessageBox final : public QMessageBox {
 public:
  explicit StyledMessageBox(bool escapable) : escapable_(escapable) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The key is accepted here so QMessageBox never maps it onto No or Abort.
    if (!escapable_ && event->matches(QKeySequence::Cancel)) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (!escapable_) {
      // Ignoring the close event keeps the box open until a button is clicked.
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  bool escapable_;
};

// Closes a dialog as cancelled when the stop check says so, polling while the dialog runs its own event loop.
class StopWatch {
 public:
  StopWatch(QDialog& dialog, bool (*stopRequested)()) {
    // With no stop check no timer runs, and Stopped stays false.
    if (stopRequested == nullptr) return;
    // The dialog is the connection's context object, and the timer is a member, so polling ends
    // when either the watch or the dialog is destroyed.
    QObject::connect(&timer_, &QTimer::timeout, &dialog, [this, &dialog, stopRequested] {
      if (!stopRequested()) return;
      stopped_ = true;
      dialog.done(QDialog::Rejected);
    });
    // The check is polled every 100 ms while exec runs the dialog's own event loop.
    timer_.start(100);
  }
  bool Stopped() const { return stopped_; }

 private:
  QTimer timer_;
  bool stopped_ = false;
};

int ShowMessageBox(const Text& message, int style, const Text& caption, bool (*stopRequested)()) {
  const std::span<const BoxButton> buttons = ButtonsOf(style);
  bool hasCancel = false;
  for (const BoxButton& b : buttons) hasCancel = hasCancel || b.answer == engine::kCancel;
  // A Yes/No box has no Cancel and two buttons, so it cannot be escaped; an OK-only box has one
  // button, so it can.
  const bool escapable = hasCancel || buttons.size() == 1;

  StyledMessageBox box(escapable);
  box.setWindowTitle(ToQString(caption));
  // Plain text keeps characters such as "<" in the program's message from being read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(ShownText(message));
  box.setIcon(IconOf(style));
  std::vector<QPushButton*> added;
  for (const BoxButton& b : buttons) added.push_back(box.addButton(b.qt));
  // Bits 8 to 11 give the default button's index: 256 picks the second button and 512 the third.
  // An index past the end falls back to the first, so 512 on an OK/Cancel box makes OK the
  // default.
  size_t defaultIndex = (style >> 8) & 0xF;
  if (defaultIndex >= added.size()) defaultIndex = 0;
  box.setDefaultButton(added[defaultIndex]);
  // Escape and the close button then answer Cancel.
  if (hasCancel) box.setEscapeButton(box.button(QMessageBox::Cancel));
  StopWatch watch(box, stopRequested);
  box.exec();
  // A stop is reported as Cancel even on a box that has no Cancel button.
  if (watch.Stopped()) return engine::kCancel;

  // The buttons were added in the same order as the table, so index i matches buttons[i].
  for (size_t i = 0; i < added.size(); ++i) {
    if (box.clickedButton() == added[i]) return buttons[i].answer;
  }
  // Only reached when the box was ended from outside (the application quitting).
  return hasCancel ? engine::kCancel : buttons.front().answer;
}

}  // namespace

Text ToQtFileFilter(TextView filter) {
  std::vector<TextView> fields;
  // The condition start <= size makes a trailing "|" yield a final empty field, so "A|*.txt|"
  // splits into "A", "*.txt" and "".
  for (size_t start = 0; start <= filter.size();) {
    size_t bar = filter.find(u'|', start);
    if (bar == TextView::npos) bar = filter.size();
    fields.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }

  Text qt;
  // The platform reads the filter with zeros for "|", so the first empty field ends the list.
  for (size_t i = 0; i + 1 < fields.size() && !fields[i].empty() && !fields[i + 1].empty(); i += 2) {
    Text patterns;
    TextView rest = fields[i + 1];
    // Patterns are split on ";", trimmed of spaces and joined with single spaces; empty pieces are
    // skipped. For example "*.txt; *.log" becomes "*.txt *.log".
    while (!rest.empty()) {
      size_t semicolon = rest.find(u';');
      TextView pattern = rest.substr(0, semicolon);
      // When there is no ";", substr takes the whole rest and rest becomes empty, which ends the
      // loop.
      rest = semicolon == TextView::npos ? TextView() : rest.substr(semicolon + 1);
      while (!pattern.empty() && pattern.front() == u' ') pattern.remove_prefix(1);
      while (!pattern.empty() && pattern.back() == u' ') pattern.remove_suffix(1);
      if (pattern.empty()) continue;
      if (!patterns.empty()) patterns += u' ';
      patterns += pattern;
    }
    if (patterns.empty()) continue;  // nothing to match: the pair is left out
    // Pairs are joined with ";;", so "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All
    // (*.*)".
    if (!qt.empty()) qt += u";;";
    qt.append(fields[i]).append(u" (").append(patterns).append(u")");
  }
  return qt;
}

int QtDialogs::MessageBox(const Text& message, int style, const Text& caption) {
  return ShowMessageBox(message, style, caption, stopRequested_);
}

// Error boxes follow exactly the same button, icon and escape rules as message boxes.
int QtDialogs::ErrorBox(const Text& message, int style, const Text& caption) {
  return ShowMessageBox(message, style, caption, stopRequested_);
}

std::optional<Text> QtDialogs::InputBox(const Text& prompt, const Text& caption, const Text& defaultText) {
  QInputDialog dialog;
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(ToQString(caption));
  dialog.setLabelText(ShownText(prompt));
  // The prompt is the program's text, never markup.
  if (auto* label = dialog.findChild<QLabel*>()) label->setTextFormat(Qt::PlainText);
  dialog.setTextValue(ToQString(defaultText));
  StopWatch watch(dialog, stopRequested_);
  // A cancelled or stopped dialog gives nullopt; an accepted empty entry gives an empty text, so
  // the two stay distinguishable.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdU16String();
}

std::optional<Text> QtDialogs::ChooseFileToOpen(const Text& title, const Text& filter) {
  // The dialog opens in the process's current directory.
  QFileDialog dialog(nullptr, ToQString(title), QDir::currentPath(), ToQString(ToQtFileFilter(filter)));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Hiding the filter details shows each label exactly as the program wrote it, as the platform's dialog does.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  StopWatch watch(dialog, stopRequested_);
  // Only the first selected file is returned.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdU16String();
}

namespace {

// A colour value holds red in its low byte, green in the next byte and blue in the third; any top
// byte is dropped. For example 0x0000FF is pure red.
QColor FromColourRef(uint32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }
uint32_t ToColourRef(const QColor& colour) {
  return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
         (static_cast<uint32_t>(colour.blue()) << 16);
}

// Left, top, right and bottom margins in millimetres.
std::optional<std::array<int, 4>> AskMargins(const std::array<int, 4>& margins, bool (*stopRequested)()) {
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("ページ設定"));
  // The layout, spin boxes and buttons are parented to the stack dialog, so they are deleted along
  // with it.
  auto* form = new QFormLayout(&dialog);
  const char16_t* labels[] = {u"左 (mm)", u"上 (mm)", u"右 (mm)", u"下 (mm)"};
  QSpinBox* boxes[4];
  for (int i = 0; i < 4; ++i) {
    boxes[i] = new QSpinBox(&dialog);
    boxes[i]->setRange(0, 500);
    // QSpinBox clamps to its 0 to 500 range, so a stored margin of 900 starts the box at 500.
    boxes[i]->setValue(margins[i]);
    form->addRow(QString::fromUtf16(labels[i]), boxes[i]);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  StopWatch watch(dialog, stopRequested);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::array<int, 4> chosen{};
  for (int i = 0; i < 4; ++i) chosen[i] = boxes[i]->value();
  return chosen;
}

// One of the installed printers, starting on the current one.
std::optional<Text> AskPrinter(const std::vector<Text>& printers, const Text& current, bool (*stopRequested)()) {
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("印刷"));
  auto* form = new QFormLayout(&dialog);
  auto* names = new QComboBox(&dialog);
  for (const Text& printer : printers) names->addItem(ToQString(printer));
  // If the current printer's name is not in the list, the combo stays on its first entry.
  names->setCurrentText(ToQString(current));
  form->addRow(QStringLiteral("プリンタ"), names);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("印刷"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  StopWatch watch(dialog, stopRequested);
  // An empty printer list leaves the index at -1, which is treated like cancelling.
  if (dialog.exec() != QDialog::Accepted || names->currentIndex() < 0) return std::nullopt;
  return names->currentText().toStdU16String();
}

}  // namespace

std::optional<engine::CommonDialogAnswer> QtDialogs::ShowCommonDialog(const engine::CommonDialogRequest& request) {
  using engine::CommonDialogKind;
  engine::CommonDialogAnswer answer;
  // Every field starts as the request's value, so the parts a dialog does not change come back
  // exactly as they went in.
  answer.colour = request.colour;
  answer.customColours = request.customColours;
  answer.fontName = request.fontName;
  answer.fontSize = request.fontSize;
  answer.bold = request.bold, answer.italic = request.italic;
  answer.underline = request.underline, answer.strikeOut = request.strikeOut;
  answer.margins = request.margins;
  switch (request.kind) {
    case CommonDialogKind::kOpenFile:
    case CommonDialogKind::kSaveFile:
    case CommonDialogKind::kFolder: {
      const bool folder = request.kind == CommonDialogKind::kFolder;
      // The folder dialog always uses its own fixed title and no filter; it ignores request.title
      // and request.filter.
      QFileDialog dialog(nullptr, folder ? QStringLiteral("フォルダを選択してください。") : ToQString(request.title),
                         ToQString(request.folder), folder ? QString() : ToQString(ToQtFileFilter(request.filter)));
      dialog.setOption(QFileDialog::HideNameFilterDetails);
      if (folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
      } else if (request.kind == CommonDialogKind::kSaveFile) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
      } else {
        // Choosing several files overrides mustExist; with neither flag set, a name that does not
        // exist can be accepted.
        dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles
                                            : request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
      }
      if (!request.fileName.empty()) dialog.selectFile(ToQString(request.fileName));
      StopWatch watch(dialog, stopRequested_);
      if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
      for (QString file : dialog.selectedFiles()) {
        // Chosen folders always end in "/".
        if (folder && !file.endsWith(QLatin1Char('/'))) file += QLatin1Char('/');
        answer.files.push_back(file.toStdU16String());
      }
      return answer;
    }
    case CommonDialogKind::kColour: {
      // Qt's custom colours are static and shared by the whole process; sixteen entries are read
      // from the request here.
      for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, FromColourRef(request.customColours[i]));
      QColorDialog dialog(FromColourRef(request.colour));
      StopWatch watch(dialog, stopRequested_);
      const bool accepted = dialog.exec() == QDialog::Accepted;
      // Custom colours the user made are kept, chosen or not.
      for (int i = 0; i < 16; ++i) answer.customColours[i] = ToColourRef(QColorDialog::customColor(i));
      if (!accepted) return std::nullopt;
      answer.colour = ToColourRef(dialog.selectedColor());
      return answer;
    }
    case CommonDialogKind::kFont: {
      QFont font;
      if (!request.fontName.empty()) font.setFamily(ToQString(request.fontName));
      if (request.fontSize > 0) font.setPointSize(request.fontSize);
      font.setBold(request.bold);
      font.setItalic(request.italic);
      font.setUnderline(request.underline);
      font.setStrikeOut(request.strikeOut);
      QFontDialog dialog(font);
      StopWatch watch(dialog, stopRequested_);
      if (dialog.exec() != QDialog::Accepted) return std::nullopt;
      const QFont chosen = dialog.selectedFont();
      answer.fontName = chosen.family().toStdU16String();
      // When pointSize is not positive, the size is rounded from pointSizeF instead, so 10.5
      // becomes 11.
      answer.fontSize = chosen.pointSize() > 0 ? chosen.pointSize() : static_cast<int>(chosen.pointSizeF() + 0.5);
      // Any weight above Normal, Medium included, counts as bold.
      answer.bold = chosen.weight() > QFont::Normal;
      answer.italic = chosen.italic();
      answer.underline = chosen.underline();
      answer.strikeOut = chosen.strikeOut();
      return answer;
    }
    case CommonDialogKind::kPageSetup: {
      // The margins are ordered left, top, right, bottom, in millimetres.
      const std::optional<std::array<int, 4>> margins = AskMargins(request.margins, stopRequested_);
      if (!margins) return std::nullopt;
      answer.margins = *margins;
      return answer;
    }
    case CommonDialogKind::kPrint: {
      std::optional<Text> printer = AskPrinter(request.printers, request.printer, stopRequested_);
      if (!printer) return std::nullopt;
      answer.printer = std::move(*printer);
      return answer;
    }
  }
  // Reached only for a dialog kind that the switch does not list.
  return std::nullopt;
}

}  // namespace rvk::gui
