// The extended text box on QTextEdit: rich text in and out through our own reader and writer
// (gui/core/rich_text.h), selection attributes, protection, a length limit, link marking, wrapping and vertical
// text.
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "gui/core/rich_text.h"
#include "gui/qt/qt_control_parts.h"
#include "gui/qt/qt_view_support.h"

namespace rvk::gui {
namespace {

using namespace view;

// The index of each name is the alignment number that AlignmentOf and AlignmentNumber use: 0 left,
// 1 right, 2 centre.
constexpr TextView kParagraphAlignments[] = {u"左揃え", u"右揃え", u"中央揃え"};
// The protection mark is a custom property on character formats. The key handler, the selection
// property and the RTF reader and writer all use it.
constexpr int kProtectedProperty = QTextFormat::UserProperty + 1;
// RTF indents are in twips. For example, 720 twips becomes 720 / 15 = 48 pixels of margin, and
// back.
constexpr double kTwipsPerPixel = 15.0;

Qt::Alignment AlignmentOf(int alignment) {
  // Any number other than 1 or 2, such as 5 or -1, gives left alignment.
  return alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

int AlignmentNumber(Qt::Alignment alignment) {
  if (alignment & Qt::AlignRight) return 1;
  if (alignment & Qt::AlignHCenter) return 2;
  return 0;
}

// A QTextEdit whose named properties read and write the text, its RTF form and the selection's
// look. changing_ marks its own edits, so they neither re-enter the change handler nor raise
// events, and paintEvent swaps in a vertical layout when vertical_ is set.
class RichTextBox final : public QTextEdit, public ControlWidget {
 public:
  RichTextBox(QWidget* parent, const EventRaiser& raise) : QTextEdit(parent) {
    // Pasted or dropped content arrives as plain text; rich text comes in only through the RTF
    // property.
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    connect(this, &QTextEdit::textChanged, this, [this, raise] {
      // Edits made by the class itself are skipped here. The limit is enforced before the change
      // event, so a handler sees text already cut to length.
      if (changing_) return;
      EnforceLimit();
      raise(u"が変化");
    });
    // The vertical layout is drawn whole: any change redraws all of it.
    for (auto changed : {&QTextEdit::textChanged, &QTextEdit::cursorPositionChanged}) {
      connect(this, changed, this, [this] {
        if (vertical_) viewport()->update();
      });
    }
  }
  QWidget* Self() override { return this; }
  std::vector<QWidget*> InputWidgets() override { return {viewport()}; }
  Text Value() const override { return FromWidgetLines(toPlainText()); }
  // setPlainText runs with the handler muted, and textChanged is then emitted once by hand. That
  // single call enforces the limit, raises the change event and repaints a vertical view.
  void SetValue(const Text& value) override {
    changing_ = true;
    setPlainText(ToWidgetLines(value));
    changing_ = false;
    emit textChanged();
  }
  bool InsertText(const Text& text) override {
    // Read-only text takes nothing but still reports the insertion as handled. Otherwise the text
    // replaces the selection at the caret.
    if (isReadOnly()) return true;
    textCursor().insertText(ToWidgetLines(text));
    return true;
  }
  void Undo() override { undo(); }
  std::optional<Text> GetTextAttribute(TextAttribute attribute) const override {
    // Qt marks paragraph breaks in selected text with U+2029. They become newlines before
    // FromWidgetLines converts the line ends.
    if (attribute == TextAttribute::kSelectedText) return FromWidgetLines(textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n')));
    return std::nullopt;
  }
  bool SetTextAttribute(TextAttribute attribute, const Text& value) override {
    if (attribute != TextAttribute::kSelectedText) return false;
    InsertText(value);
    return true;
  }

  // Each property name is dispatched to its setter. Unknown names return kNotMine; a value out of
  // range is ignored but still reported as kDone.
  ViewOutcome SetViewProperty(const ViewRequest& request, Text&) override {
    const TextView name = request.property;
    const PropertyValue& value = request.value;
    const std::optional<int> number = Whole(value);
    QTextCursor cursor = textCursor();
    if (name == u"内容") {
      SetValue(value.text);
    } else if (name == u"RTF内容") {
      // The RTF text is parsed by ReadRtf and replaces the whole document through SetDocument.
      SetDocument(ReadRtf(value.text));
    } else if (name == u"フォント名") {
      QFont font = document()->defaultFont();
      font.setFamily(ToQt(value.text));
      // The default font alone does not reach characters whose format names their own family or
      // size. So ApplyWholeFont also merges the font over the whole document.
      ApplyWholeFont(font);
    } else if (name == u"フォントサイズ") {
      QFont font = document()->defaultFont();
      // A size outside 0..1000 keeps the current size, which is then applied to the whole text
      // again.
      if (value.number > 0 && value.number < 1000) font.setPointSizeF(value.number);
      ApplyWholeFont(font);
    } else if (name == u"折り返し") {
      // 0 turns wrapping off; any other number wraps at the widget's width.
      setLineWrapMode(value.number == 0 ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    } else if (name == u"選択") {
      InsertText(value.text);
    } else if (name == u"選択スタート") {
      if (number) {
        // Setting the position without an anchor collapses the selection. The start is clamped, so
        // 100 in a 10-character text puts the caret at 10.
        cursor.setPosition(std::clamp(*number, 0, CharacterCount()));
        setTextCursor(cursor);
      }
    } else if (name == u"選択長さ") {
      if (number && *number >= 0) {
        // The selection is rebuilt from its lower end forward and clipped at the end. For example,
        // start 3 with length 5 in 6 characters selects 3..6.
        const int start = std::min(cursor.position(), cursor.anchor());
        cursor.setPosition(start);
        cursor.setPosition(std::min(start + *number, CharacterCount()), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
      }
    } else if (name == u"選択太字" || name == u"選択斜体" || name == u"選択下線" || name == u"選択取り消し線") {
      // Only the named attribute is set in the format, so the merge leaves the selection's other
      // attributes alone.
      QTextCharFormat format;
      const bool on = value.number != 0;
      if (name == u"選択太字") format.setFontWeight(on ? QFont::Bold : QFont::Normal);
      if (name == u"選択斜体") format.setFontItalic(on);
      if (name == u"選択下線") format.setFontUnderline(on);
      if (name == u"選択取り消し線") format.setFontStrikeOut(on);
      MergeSelection(format);
    } else if (name == u"選択色") {
      QTextCharFormat format;
      format.setForeground(ToQColor(ReadColourText(value.text)));
      MergeSelection(format);
    } else if (name == u"選択フォント名") {
      QTextCharFormat format;
      format.setFontFamilies({ToQt(value.text)});
      MergeSelection(format);
    } else if (name == u"選択フォントサイズ") {
      if (value.number > 0 && value.number < 1000) {
        QTextCharFormat format;
        format.setFontPointSize(value.number);
        MergeSelection(format);
      }
    } else if (name == u"選択文字位置") {
      // Choice maps the value onto the alignment names; the paragraphs that the cursor's selection
      // touches take the alignment.
      if (const std::optional<int> choice = Choice(kParagraphAlignments, value); choice && *choice >= 0 && *choice < 3) {
        QTextBlockFormat format;
        format.setAlignment(AlignmentOf(*choice));
        cursor.mergeBlockFormat(format);
      }
    } else if (name == u"選択左余白" || name == u"選択右余白" || name == u"選択余白") {
      if (number) {
        QTextBlockFormat format;
        // The left-margin name sets only the left margin, the right-margin name only the right,
        // and the plain margin name sets both.
        if (name != u"選択右余白") format.setLeftMargin(*number);
        if (name != u"選択左余白") format.setRightMargin(*number);
        cursor.mergeBlockFormat(format);
      }
    } else if (name == u"選択文字ロック") {
      QTextCharFormat format;
      // A true value marks the selection protected and a false one unmarks it; keyPressEvent then
      // refuses keys that would edit marked characters.
      format.setProperty(kProtectedProperty, value.number != 0);
      MergeSelection(format);
    } else if (name == u"制限文字数") {
      // 0 removes the limit; negative values are ignored. A new limit shorter than the text cuts
      // it at once.
      if (number && *number >= 0) {
        limit_ = *number;
        EnforceLimit();
      }
    } else if (name == u"入力ロック") {
      setReadOnly(value.number != 0);
    } else if (name == u"アドレス色付け") {
      // Turning marking off strips the anchor, underline and foreground from every character.
      // Links are marked only when this property is set or a document is loaded, not as text is
      // typed.
      linkMarking_ = value.number != 0;
      MarkLinks();
    } else if (name == u"縦書き") {
      // Every value turns it on; there is no way back, as in the editor this mirrors.
      vertical_ = true;
      viewport()->update();
    } else if (name == u"背景") {
      // The background is the palette's base colour, which the vertical painter also fills with.
      QPalette colours = palette();
      colours.setColor(QPalette::Base, ToQColor(ReadColourText(value.text)));
      setPalette(colours);
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }

  // Character properties are read from SelectionFormat, which is the first selected character or
  // the character before the caret. Names that can only be set return kSetOnly.
  ViewOutcome GetViewProperty(const ViewRequest& request, Text& result, Text&) override {
    const TextView name = request.property;
    const QTextCursor cursor = textCursor();
    const QTextCharFormat format = SelectionFormat();
    if (name == u"内容") {
      result = Value();
    } else if (name == u"RTF内容") {
      result = WriteRtf(Document());
    } else if (name == u"フォント名") {
      result = FromQt(document()->defaultFont().family());
    } else if (name == u"フォントサイズ") {
      result = Number(document()->defaultFont().pointSizeF());
    } else if (name == u"折り返し") {
      result = YesNo(lineWrapMode() != QTextEdit::NoWrap);
    } else if (name == u"選択") {
      // GetTextAttribute answers kSelectedText with a value every time.
      result = *GetTextAttribute(TextAttribute::kSelectedText);
    } else if (name == u"選択スタート") {
      // The start is the lower end and the length the distance between the ends. Anchor 8 with
      // position 3 gives start 3 and length 5.
      result = Number(std::min(cursor.position(), cursor.anchor()));
    } else if (name == u"選択長さ") {
      result = Number(std::abs(cursor.position() - cursor.anchor()));
    } else if (name == u"選択太字") {
      // Any weight above Normal counts as bold.
      result = YesNo(format.fontWeight() > QFont::Normal);
    } else if (name == u"選択斜体") {
      result = YesNo(format.fontItalic());
    } else if (name == u"選択下線") {
      result = YesNo(format.fontUnderline());
    } else if (name == u"選択取り消し線") {
      result = YesNo(format.fontStrikeOut());
    } else if (name == u"選択色") {
      // With no foreground brush, the character is drawn in the palette's text colour, so that
      // colour is reported.
      result = ColourText(FromQColor(format.foreground().style() == Qt::NoBrush ? palette().color(QPalette::Text)
                                                                                : format.foreground().color()));
    } else if (name == u"選択フォント名") {
      const QStringList families = format.fontFamilies().toStringList();
      // A format naming no family uses the document's default font.
      result = FromQt(families.isEmpty() ? document()->defaultFont().family() : families.front());
    } else if (name == u"選択フォントサイズ") {
      // A point size of 0 means the format sets none, so the default font's size is reported.
      result = Number(format.fontPointSize() > 0 ? format.fontPointSize() : document()->defaultFont().pointSizeF());
    } else if (name == u"選択文字位置") {
      result = ChoiceText(kParagraphAlignments, AlignmentNumber(cursor.blockFormat().alignment()));
    } else if (name == u"選択左余白" || name == u"選択余白") {
      // The margin name that sets both sides reports the left margin.
      result = Number(cursor.blockFormat().leftMargin());
    } else if (name == u"選択右余白") {
      result = Number(cursor.blockFormat().rightMargin());
    } else if (name == u"選択文字ロック") {
      result = TrueFalse(format.property(kProtectedProperty).toBool());
    } else if (name == u"制限文字数") {
      result = Number(limit_);
    } else if (name == u"入力ロック") {
      result = YesNo(isReadOnly());
    } else if (name == u"アドレス色付け" || name == u"縦書き" || name == u"背景") {
      return ViewOutcome::kSetOnly;
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!vertical_) {
      QTextEdit::paintEvent(event);
      return;
    }
    QPainter painter(viewport());
    PaintVertically(painter);
  }

  // Protected text refuses edits that touch it.
  void keyPressEvent(QKeyEvent* event) override {
    // The check runs before the base handler, so a refused key is swallowed whole.
    if (TouchesProtected(event)) return;
    QTextEdit::keyPressEvent(event);
  }

 private:
  // Vertical text: each paragraph is a column read from the top, the columns from the right edge leftwards; a
  // column that reaches the bottom goes on in the next one. Characters keep their own font and colour and stand
  // upright; the caret is drawn at its character. Qt's text layout knows horizontal lines only, so the edit
  // keeps its document and input while the viewport shows this layout.
  void PaintVertically(QPainter& painter) {
    const QRect area = viewport()->rect();
    painter.fillRect(area, palette().color(QPalette::Base));
    const int margin = static_cast<int>(document()->documentMargin());
    // Characters are placed down to the bottom margin; the first column's right edge sits at the
    // right margin.
    const int bottom = area.height() - margin;
    const int cursorPosition = textCursor().position();
    int right = area.width() - margin;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
      // Every column of a paragraph, including its overflow columns, takes the same width.
      const int column = ColumnWidth(block);
      int y = margin;
      auto caretAt = [&](int top) {
        // The caret is a one-pixel bar across the column above the character it stands before,
        // drawn only while the edit has focus.
        if (hasFocus()) painter.fillRect(QRect(right - column, top, column, 1), palette().color(QPalette::Text));
      };
      for (QTextBlock::iterator part = block.begin(); !part.atEnd(); ++part) {
        const QTextFragment fragment = part.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const QFont font = format.font();
        const QFontMetrics metrics(font);
        painter.setFont(font);
        painter.setPen(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                         : palette().color(QPalette::Text));
        const QString text = fragment.text();
        for (int i = 0; i < text.size(); ++i) {
          // A surrogate pair is drawn as one character, and the extra ++i below skips its low
          // half.
          const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
          const QString character = text.mid(i, pair ? 2 : 1);
          const int height = metrics.height();
          // A character that would cross the bottom starts a new column to the left. The y >
          // margin test keeps an empty column from moving on, so a cell taller than the area is
          // drawn where it is.
          if (y + height > bottom && y > margin) {
            right -= column;
            y = margin;
          }
          // Positions are document-wide, so the fragment's start plus i is compared with the
          // caret.
          if (fragment.position() + i == cursorPosition) caretAt(y);
          painter.drawText(QRect(right - column, y, column, height), Qt::AlignHCenter | Qt::AlignTop, character);
          y += height;
          if (pair) ++i;
        }
      }
      // block.position() + block.length() - 1 is the position just after the paragraph's last
      // character, since length counts the paragraph break. A caret there is drawn below the last
      // character.
      if (block.position() + block.length() - 1 == cursorPosition) caretAt(y);
      right -= column;
      // Once the columns pass the left edge, the remaining paragraphs are not drawn.
      if (right <= 0) break;
    }
  }

  // The width of a paragraph's column: its widest character cell.
  static int ColumnWidth(const QTextBlock& block) {
    // The block's own font seeds the width, so an empty paragraph still gets a column. Each font's
    // line height is used as the cell's width, the same measure as its height.
    int width = QFontMetrics(block.charFormat().font()).height();
    for (QTextBlock::iterator part = block.begin(); !part.atEnd(); ++part) {
      width = std::max(width, QFontMetrics(part.fragment().charFormat().font()).height());
    }
    return width;
  }

  // characterCount counts the final paragraph separator, hence the -1, floored at 0 for safety of
  // later clamps.
  int CharacterCount() const { return std::max(0, document()->characterCount() - 1); }

  bool TouchesProtected(QKeyEvent* event) const {
    // Keys that produce no text, other than Backspace and Delete, such as arrows, never touch
    // text.
    if (event->text().isEmpty() && event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete) return false;
    QTextCursor cursor = textCursor();
    const int from = std::min(cursor.position(), cursor.anchor());
    const int to = std::max(cursor.position(), cursor.anchor());
    // With no selection, Backspace checks the character before the caret and Delete the one after.
    // Typing checks the character after the caret: at caret 4, Backspace checks index 3 and typing
    // checks index 4.
    const int first = event->key() == Qt::Key_Backspace && from == to ? from - 1 : from;
    const int last = event->key() == Qt::Key_Delete && from == to ? to + 1 : to;
    for (int at = std::max(0, first); at < std::max(last, first + 1) && at < CharacterCount(); ++at) {
      QTextCursor probe(document());
      // A cursor's charFormat is that of the character before it, so probing index at needs
      // position at + 1.
      probe.setPosition(at + 1);
      if (probe.charFormat().property(kProtectedProperty).toBool()) return true;
    }
    return false;
  }

  QTextCharFormat SelectionFormat() const {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
      // The format of the selection's first character.
      cursor.setPosition(std::min(cursor.position(), cursor.anchor()) + 1);
    }
    return cursor.charFormat();
  }

  void MergeSelection(const QTextCharFormat& format) {
    QTextCursor cursor = textCursor();
    cursor.mergeCharFormat(format);
    // The merge into the current format also sets the format that text typed at the caret takes.
    mergeCurrentCharFormat(format);
  }

  void ApplyWholeFont(const QFont& font) {
    document()->setDefaultFont(font);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(font);
    all.mergeCharFormat(format);
  }

  void EnforceLimit() {
    // A limit of 0 or less means no limit.
    if (limit_ <= 0) return;
    const QString text = toPlainText();
    if (text.size() <= limit_) return;
    changing_ = true;
    QTextCursor cursor(document());
    // The limit counts UTF-16 units of plain text. Everything from position limit_ to the end is
    // removed, so "abcdefg" under a limit of 5 becomes "abcde".
    cursor.setPosition(limit_);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    changing_ = false;
  }

  void MarkLinks() {
    changing_ = true;
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setAnchor(false);
    plain.setFontUnderline(false);
    plain.clearForeground();
    if (!linkMarking_) {
      all.mergeCharFormat(plain);
      changing_ = false;
      return;
    }
    static const QRegularExpression kAddress(QStringLiteral(R"((https?|ftp)://[^\s]+|www\.[^\s]+|mailto:[^\s]+)"));
    const QString text = toPlainText();
    for (auto match = kAddress.globalMatch(text); match.hasNext();) {
      const QRegularExpressionMatch found = match.next();
      QTextCursor link(document());
      link.setPosition(static_cast<int>(found.capturedStart()));
      link.setPosition(static_cast<int>(found.capturedEnd()), QTextCursor::KeepAnchor);
      QTextCharFormat format;
      format.setAnchor(true);
      format.setAnchorHref(found.captured());
      format.setFontUnderline(true);
      format.setForeground(QColor(0, 0, 255));
      link.mergeCharFormat(format);
    }
    changing_ = false;
  }

  void SetDocument(const RichDocument& rich) {
    changing_ = true;
    // clear() leaves one empty paragraph. The first RTF paragraph takes that paragraph's format,
    // and each later one inserts a new paragraph.
    clear();
    QTextCursor cursor(document());
    for (size_t p = 0; p < rich.paragraphs.size(); ++p) {
      const RichParagraph& paragraph = rich.paragraphs[p];
      QTextBlockFormat block;
      block.setAlignment(AlignmentOf(paragraph.alignment));
      // For example, a left indent of 720 twips gives a 48-pixel margin; a negative first-line
      // indent gives a hanging first line.
      block.setLeftMargin(paragraph.leftIndent / kTwipsPerPixel);
      block.setRightMargin(paragraph.rightIndent / kTwipsPerPixel);
      block.setTextIndent(paragraph.firstIndent / kTwipsPerPixel);
      if (p == 0) {
        cursor.setBlockFormat(block);
      } else {
        cursor.insertBlock(block);
      }
      for (const RichRun& run : paragraph.runs) {
        QTextCharFormat format;
        // An empty font name or a size of 0 leaves that attribute to the document's default.
        if (!run.font.empty()) format.setFontFamilies({ToQt(run.font)});
        if (run.size > 0) format.setFontPointSize(run.size);
        format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(run.italic);
        format.setFontUnderline(run.underline);
        format.setFontStrikeOut(run.strikeOut);
        if (run.protect) format.setProperty(kProtectedProperty, true);
        if (run.hasColour) format.setForeground(ToQColor(run.colour));
        cursor.insertText(ToQt(run.text), format);
      }
    }
    changing_ = false;
    // Links are marked after changing_ is cleared, since MarkLinks sets and clears it itself. The
    // final emit then enforces the limit and raises the change event once.
    if (linkMarking_) MarkLinks();
    emit textChanged();
  }

  RichDocument Document() const {
    RichDocument rich;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
      RichParagraph paragraph;
      const QTextBlockFormat format = block.blockFormat();
      paragraph.alignment = AlignmentNumber(format.alignment());
      // Pixels go back to twips rounded to nearest: 48 pixels gives 720.5, which truncates to 720.
      paragraph.leftIndent = static_cast<int>(format.leftMargin() * kTwipsPerPixel + 0.5);
      paragraph.rightIndent = static_cast<int>(format.rightMargin() * kTwipsPerPixel + 0.5);
      // The first-line indent can be negative, so it rounds away from zero: -12.4 pixels gives
      // -186.0 - 0.5, which truncates to -186.
      paragraph.firstIndent = static_cast<int>(format.textIndent() * kTwipsPerPixel + (format.textIndent() < 0 ? -0.5 : 0.5));
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat chars = fragment.charFormat();
        RichRun run;
        run.text = FromQt(fragment.text());
        const QStringList families = chars.fontFamilies().toStringList();
        if (!families.isEmpty()) run.font = FromQt(families.front());
        run.size = chars.fontPointSize();
        run.bold = chars.fontWeight() > QFont::Normal;
        run.italic = chars.fontItalic();
        // Underline and colour on a link come from MarkLinks, so they are not written out as the
        // run's own look.
        run.underline = chars.fontUnderline() && !chars.isAnchor();
        run.strikeOut = chars.fontStrikeOut();
        run.protect = chars.property(kProtectedProperty).toBool();
        if (chars.foreground().style() != Qt::NoBrush && !chars.isAnchor()) {
          run.hasColour = true;
          run.colour = FromQColor(chars.foreground().color());
        }
        // Adjacent fragments that SameLook judges alike are joined into one run.
        if (!paragraph.runs.empty() && paragraph.runs.back().SameLook(run)) {
          paragraph.runs.back().text += run.text;
        } else {
          paragraph.runs.push_back(run);
        }
      }
      rich.paragraphs.push_back(paragraph);
    }
    return rich;
  }

  // limit_ is 0 for no limit; vertical_ only ever turns on; linkMarking_ is read again when
  // SetDocument loads a document.
  int limit_ = 0;
  bool vertical_ = false;
  bool linkMarking_ = false;
  // Set around the class's own edits, so the textChanged handler skips them.
  bool changing_ = false;
};

}  // namespace

QWidget* MakeRichTextControl(ControlType type, QWidget* parent, const EventRaiser& raise) {
  // Only the extended text type gets a control; any other type gives nullptr.
  return type == ControlType::kExtendedText ? new RichTextBox(parent, raise) : nullptr;
}

}  // namespace rvk::gui
