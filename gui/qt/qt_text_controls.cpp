// Buttons, text boxes and labels: the widgets whose value is a caption or a text.
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>

#include <algorithm>

#include "gui/qt/qt_control_parts.h"

namespace rvk::gui {
namespace {

// Positions the language counts with CR LF as two characters, in a widget text that holds LF alone.
int ToWidgetPosition(const QString& text, int position) {
  // Walks the widget text adding 2 for each LF and 1 for any other character until the count
  // reaches the asked position. For "a\nb", language position 3 (after CR LF) gives widget index
  // 2. Position 2, which falls between CR and LF, also gives 2, so a position inside a line break
  // moves to after it. Positions past the end give the text's size.
  int counted = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (counted >= position) return i;
    counted += text[i] == QLatin1Char('\n') ? 2 : 1;
  }
  return static_cast<int>(text.size());
}
// The inverse conversion: the position is clamped to the text, then each LF before it adds one.
// For "a\nb", widget position 2 gives 3, and position 9 is clamped to 3, giving 4.
int ToLanguagePosition(const QString& text, int position) {
  position = std::clamp(position, 0, static_cast<int>(text.size()));
  return position + static_cast<int>(QStringView(text).left(position).count(QLatin1Char('\n')));
}

class PushButton final : public QPushButton, public ControlWidget {
 public:
  PushButton(QWidget* parent, EventRaiser raise) : QPushButton(parent) {
    // Each click raises the event named をクリック, whether it comes from the mouse, the keyboard or
    // the shortcuts made below.
    connect(this, &QPushButton::clicked, this, [raise] { raise(u"をクリック"); });
  }
  QWidget* Self() override { return this; }
  Text Value() const override { return FromQt(text()); }
  void SetValue(const Text& value) override { setText(ToQt(value)); }
  QPalette::ColorRole ColourRole(gui::ColourRole role) const override {
    return role == gui::ColourRole::kForeground ? QPalette::ButtonText : QPalette::Button;
  }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    // Reports 1 while a shortcut of that kind exists and 0 otherwise; the shortcut objects are the
    // only record kept.
    if (attribute == Attribute::kDefaultButton) return enter_ != nullptr;
    if (attribute == Attribute::kCancelButton) return escape_ != nullptr;
    return std::nullopt;
  }
  bool SetAttribute(Attribute attribute, int value) override {
    if (attribute != Attribute::kDefaultButton && attribute != Attribute::kCancelButton) return false;
    // Enter presses the default button and Esc the cancel button from anywhere in the window.
    const bool enter = attribute == Attribute::kDefaultButton;
    // This is a reference to the member, so the assignments below replace enter_ or escape_ in
    // place. Any earlier shortcut is deleted first, so setting the attribute twice leaves one
    // shortcut, and a value of 0 only removes it.
    QShortcut*& shortcut = enter ? enter_ : escape_;
    delete shortcut;
    shortcut = nullptr;
    if (value != 0) {
      // The shortcut's parent is window() as it is at this call, so the key works anywhere in that
      // window.
      shortcut = new QShortcut(QKeySequence(enter ? Qt::Key_Return : Qt::Key_Escape), window());
      shortcut->setContext(Qt::WindowShortcut);
      connect(shortcut, &QShortcut::activated, this, [this] {
        // A hidden or disabled button ignores the key instead of clicking.
        if (isVisible() && isEnabled()) click();
      });
    }
    // Only the Enter case also marks the button as default for the style; the cancel case changes
    // nothing in its look.
    if (enter) setDefault(value != 0);
    return true;
  }

 private:
  QShortcut* enter_ = nullptr;
  QShortcut* escape_ = nullptr;
};

// Text box attributes shared by the single-line and multi-line boxes.
struct TextBoxState {
  // Stored as given so it reads back unchanged; only whether it equals 3 reaches the widget.
  int imeMode = 0;
  // At most the first unit of what the program set; empty means no masking.
  Text passwordCharacter;
  int maxLength = 0;  // 0: no limit
};

class LineEdit final : public QLineEdit, public ControlWidget {
 public:
  LineEdit(QWidget* parent, EventRaiser raise) : QLineEdit(parent) {
    // textChanged fires for setText as well as for typing, so SetValue also raises が変化.
    connect(this, &QLineEdit::textChanged, this, [raise] { raise(u"が変化"); });
  }
  QWidget* Self() override { return this; }
  Text Value() const override { return FromQt(text()); }
  void SetValue(const Text& value) override { setText(ToQt(value)); }
  QPalette::ColorRole ColourRole(gui::ColourRole role) const override {
    return role == gui::ColourRole::kForeground ? QPalette::Text : QPalette::Base;
  }
  void Undo() override { undo(); }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    switch (attribute) {
      case Attribute::kMaxLength: return state_.maxLength;
      // Without a selection the start is the cursor position and the length below is 0.
      case Attribute::kSelectionStart: return hasSelectedText() ? selectionStart() : cursorPosition();
      case Attribute::kSelectionLength: return hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
      case Attribute::kImeMode: return state_.imeMode;
      default: return std::nullopt;
    }
  }
  bool SetAttribute(Attribute attribute, int value) override {
    switch (attribute) {
      case Attribute::kMaxLength:
        state_.maxLength = std::max(0, value);
        // 0 means no limit, which is handed to Qt as 32767, QLineEdit's own default limit; the
        // stored 0 is still what reads back.
        setMaxLength(state_.maxLength > 0 ? state_.maxLength : 32767);
        return true;
      // Moving the cursor clears any selection, so a program must set the start before the length.
      case Attribute::kSelectionStart: setCursorPosition(std::max(0, value)); return true;
      case Attribute::kSelectionLength: {
        // The length counts from the current start: after start 2 and length 3, characters 2 to 4
        // are selected.
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        setSelection(start, std::max(0, value));
        return true;
      }
      case Attribute::kImeMode:
        // Any value other than 3 turns input methods back on; the value itself is only stored.
        state_.imeMode = value;
        setAttribute(Qt::WA_InputMethodEnabled, value != 3);  // 無効
        return true;
      default: return false;
    }
  }
  std::optional<Text> GetTextAttribute(TextAttribute attribute) const override {
    // Empty when nothing is selected.
    if (attribute == TextAttribute::kSelectedText) return FromQt(selectedText());
    if (attribute == TextAttribute::kPasswordCharacter) return state_.passwordCharacter;
    return std::nullopt;
  }
  bool SetTextAttribute(TextAttribute attribute, const Text& value) override {
    if (attribute == TextAttribute::kSelectedText) {
      // insert replaces the selection, or inserts at the cursor when nothing is selected.
      insert(ToQt(value));
      return true;
    }
    if (attribute == TextAttribute::kPasswordCharacter) {
      // Qt masks with the style's own character; what the program chose is kept to be read back.
      state_.passwordCharacter = value.substr(0, 1);
      setEchoMode(value.empty() ? QLineEdit::Normal : QLineEdit::Password);
      return true;
    }
    return false;
  }

 private:
  TextBoxState state_;
};

class PlainTextEdit final : public QPlainTextEdit, public ControlWidget {
 public:
  PlainTextEdit(QWidget* parent, EventRaiser raise) : QPlainTextEdit(parent) {
    // Lines do not wrap until kWordWrap is set, so that attribute reads 0 at first.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(this, &QPlainTextEdit::textChanged, this, [this, raise] {
      // Trimming runs before the event, so handlers see text within the limit.
      EnforceMaxLength();
      raise(u"が変化");
    });
  }
  QWidget* Self() override { return this; }
  // The widget holds LF line breaks, and the program's text gets them back as CR LF; the helpers
  // at the end of this file convert both ways.
  Text Value() const override { return FromWidgetLines(toPlainText()); }
  void SetValue(const Text& value) override { setPlainText(ToWidgetLines(value)); }
  QPalette::ColorRole ColourRole(gui::ColourRole role) const override {
    return role == gui::ColourRole::kForeground ? QPalette::Text : QPalette::Base;
  }
  // Mouse input to a scroll area arrives at its viewport, so the viewport is the widget reported
  // for input instead of the editor.
  std::vector<QWidget*> InputWidgets() override { return {viewport()}; }
  void Undo() override { undo(); }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    // Both are read on each call because positions are converted against the current text.
    const QTextCursor cursor = textCursor();
    const QString text = toPlainText();
    switch (attribute) {
      case Attribute::kMaxLength: return state_.maxLength;
      case Attribute::kSelectionStart: return ToLanguagePosition(text, cursor.selectionStart());
      case Attribute::kSelectionLength:
        // Positions come back counting each CR LF as two: with "a\nb" fully selected, the start is
        // 0 and the length is 4.
        return ToLanguagePosition(text, cursor.selectionEnd()) - ToLanguagePosition(text, cursor.selectionStart());
      case Attribute::kImeMode: return state_.imeMode;
      // Any wrap mode other than NoWrap reads as 1.
      case Attribute::kWordWrap: return lineWrapMode() != QPlainTextEdit::NoWrap;
      default: return std::nullopt;
    }
  }
  bool SetAttribute(Attribute attribute, int value) override {
    QTextCursor cursor = textCursor();
    const QString text = toPlainText();
    switch (attribute) {
      case Attribute::kMaxLength:
        // The limit is only stored here and takes effect at the next text change, so text that is
        // already longer stays until then.
        state_.maxLength = std::max(0, value);
        return true;
      case Attribute::kSelectionStart:
        // setPosition without an anchor mode collapses the selection to the new cursor, so the
        // start must be set before the length.
        cursor.setPosition(ToWidgetPosition(text, std::max(0, value)));
        setTextCursor(cursor);
        return true;
      case Attribute::kSelectionLength: {
        // The start is taken back to language units so the length can be added in them. With start
        // 1 and length 2 over "a\nbc", the language end 3 maps to widget 2, which selects the line
        // break alone.
        const int start = ToLanguagePosition(text, cursor.selectionStart());
        cursor.setPosition(ToWidgetPosition(text, start));
        cursor.setPosition(ToWidgetPosition(text, start + std::max(0, value)), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        return true;
      }
      case Attribute::kImeMode:
        state_.imeMode = value;
        // As in the single-line box, only 3 turns input methods off.
        setAttribute(Qt::WA_InputMethodEnabled, value != 3);
        return true;
      case Attribute::kWordWrap:
        // Wrapped lines need no horizontal scroll bar.
        setLineWrapMode(value != 0 ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        setHorizontalScrollBarPolicy(value != 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        return true;
      default: return false;
    }
  }
  std::optional<Text> GetTextAttribute(TextAttribute attribute) const override {
    if (attribute == TextAttribute::kSelectedText) {
      // QTextCursor::selectedText marks line breaks with U+2029, so they become LF and then CR LF
      // like the rest of the text.
      return FromWidgetLines(textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    }
    if (attribute == TextAttribute::kPasswordCharacter) return state_.passwordCharacter;
    return std::nullopt;
  }
  bool SetTextAttribute(TextAttribute attribute, const Text& value) override {
    if (attribute == TextAttribute::kSelectedText) {
      // Replaces the selection, or inserts at the cursor, after turning CR LF into LF; the
      // textChanged handler then applies the length limit.
      insertPlainText(ToWidgetLines(value));
      return true;
    }
    if (attribute == TextAttribute::kPasswordCharacter) {
      // Multi-line boxes show their text as it is; the character is kept.
      state_.passwordCharacter = value.substr(0, 1);
      return true;
    }
    return false;
  }

 private:
  // Called from the textChanged handler. Removing text fires textChanged again, and enforcing_
  // stops that nested call from trimming a second time.
  void EnforceMaxLength() {
    if (state_.maxLength <= 0 || enforcing_) return;
    const QString text = toPlainText();
    // The length is counted the way the language counts it, with each line break as two.
    const int over = ToLanguagePosition(text, static_cast<int>(text.size())) - state_.maxLength;
    if (over <= 0) return;
    // What was just typed or pasted beyond the limit goes, as a single-line box would refuse it.
    enforcing_ = true;
    QTextCursor cursor = textCursor();
    // Deletes the surplus characters just before the cursor, where the last typing or paste ended.
    // With limit 5, "abcdefg" and the cursor at 7, over is 2 and "fg" goes. A cursor nearer the
    // start than the surplus removes everything from position 0 up to the cursor.
    const int end = cursor.position();
    cursor.setPosition(std::max(0, end - over), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    enforcing_ = false;
  }

  TextBoxState state_;
  bool enforcing_ = false;
};

class Label final : public QLabel, public ControlWidget {
 public:
  // Labels start transparent, so kTransparent reads 1 until it is set to 0.
  explicit Label(QWidget* parent) : QLabel(parent) { setAttribute(Qt::WA_TranslucentBackground); }
  QWidget* Self() override { return this; }
  bool ConsumesMouse() const override { return true; }
  // The caption as the program wrote it, with & marks and CR LF kept; the widget shows the
  // converted form that Show makes.
  Text Value() const override { return caption_; }
  void SetValue(const Text& value) override {
    caption_ = value;
    Show();
  }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    switch (attribute) {
      case Attribute::kAutoSize: return autoSize_;
      // Read from the widget attribute, which SetAttribute keeps in step with background filling.
      case Attribute::kTransparent: return testAttribute(Qt::WA_TranslucentBackground);
      case Attribute::kAlignment: return alignment_;
      case Attribute::kAccessKey: return accessKey_;
      case Attribute::kWordWrap: return wordWrap();
      default: return std::nullopt;
    }
  }
  bool SetAttribute(Attribute attribute, int value) override {
    // Each handled case ends in a redraw through Show, since auto size, access keys and wrapping
    // change the shown text or its size; unknown attributes return false and redraw nothing.
    switch (attribute) {
      case Attribute::kAutoSize: autoSize_ = value != 0; break;
      case Attribute::kTransparent:
        setAttribute(Qt::WA_TranslucentBackground, value != 0);
        // An opaque label fills its background from the palette, while a transparent one lets the
        // parent show through.
        setAutoFillBackground(value == 0);
        break;
      case Attribute::kAlignment: {
        // 0 is left, 1 right and 2 centred; other values are clamped, so 5 centres and -1 aligns
        // left. The text always sits at the top.
        alignment_ = std::clamp(value, 0, 2);
        const Qt::Alignment across[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        setAlignment(across[alignment_] | Qt::AlignTop);
        break;
      }
      case Attribute::kAccessKey: accessKey_ = value != 0; break;
      case Attribute::kWordWrap: setWordWrap(value != 0); break;
      default: return false;
    }
    Show();
    return true;
  }

 protected:
  // A font change alters the text size, so an auto-sized label is refitted after the base handler
  // has applied the new font.
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && autoSize_) adjustSize();
  }

 private:
  // With access keys on, & marks the next letter and && is one &; the caption keeps what was written.
  void Show() {
    // Line breaks become LF first. With "&Save && quit" and access keys on, each & is dropped and
    // the character after it is kept, so the label shows "Save & quit"; a lone & at the end is
    // shown as it is.
    QString shown = ToWidgetLines(caption_);
    if (accessKey_) {
      QString plain;
      for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == QLatin1Char('&') && i + 1 < shown.size()) ++i;
        plain += shown[i];
      }
      shown = plain;
    }
    setText(shown);
    // Auto size refits the widget to the new text.
    if (autoSize_) adjustSize();
  }

  Text caption_;
  // Labels size themselves by default, and access-key parsing starts on.
  bool autoSize_ = true;
  int alignment_ = 0;
  bool accessKey_ = true;
};

}  // namespace

// Only CR LF pairs change: "a\r\nb" becomes "a\nb", and a lone CR stays.
QString ToWidgetLines(const Text& text) {
  QString value = ToQt(text);
  value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return value;
}

// Every LF becomes CR LF, so text written with a bare LF comes back with CR LF after a trip
// through a widget.
Text FromWidgetLines(QString value) {
  value.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return FromQt(value);
}

// Returns nullptr for types not made here; labels get no event raiser and raise nothing.
QWidget* MakeTextControl(ControlType type, QWidget* parent, const EventRaiser& raise) {
  switch (type) {
    case ControlType::kButton: return new PushButton(parent, raise);
    case ControlType::kTextBox: return new LineEdit(parent, raise);
    case ControlType::kMultiLineText: return new PlainTextEdit(parent, raise);
    case ControlType::kLabel: return new Label(parent);
    default: return nullptr;
  }
}

}  // namespace rvk::gui
