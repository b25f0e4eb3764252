/*
 * Provides a modeless find and replace dialog that works on one text box, a QLineEdit or a
 * QPlainTextEdit. Text, Selection, Select and ReplaceSelection pick the box's kind with
 * qobject_cast, so every button action reads and changes the box the same way for both kinds. Any
 * other widget kind gives empty text and a 0,0 selection, and no edits happen. Each button action
 * first checks through the QPointer that the box still exists, and closes the dialog if it is
 * gone. Searching only moves forward from the end of the current selection and never wraps around,
 * so the exhausted callback marks the end of the text.
 */
#include "gui/qt/qt_find_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace rvk::gui {

// The dialog's parent is the box's window, so it stays with that window. The replace field is
// built in both modes because Replace and ReplaceAll read it.
FindDialog::FindDialog(QWidget* textBox, const QString& find, const QString& replace, bool replacing,
                       std::function<void()> exhausted)
    : QDialog(textBox->window()),
      target_(textBox),
      find_(new QLineEdit(find, this)),
      replace_(new QLineEdit(replace, this)),
      matchCase_(new QCheckBox(QStringLiteral("大文字と小文字を区別する"), this)),
      exhausted_(std::move(exhausted)) {
  setWindowTitle(replacing ? QStringLiteral("置換") : QStringLiteral("検索"));
  // Closing the dialog, from the close button or from CloseIfTargetGone, also deletes it. Nothing
  // should touch its members after close() returns.
  setAttribute(Qt::WA_DeleteOnClose);
  // Modeless, so the user can keep editing the box while the dialog is open.
  setModal(false);
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("検索する文字列:"), find_);
  if (replacing) {
    fields->addRow(QStringLiteral("置換後の文字列:"), replace_);
  } else {
    // In find mode the replace field is never added to the layout. It is hidden so that it does
    // not show at the dialog's corner.
    replace_->hide();
  }
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* next = buttons->addButton(QStringLiteral("次を検索"), QDialogButtonBox::ActionRole);
  // As the default button, it is what Enter in a field presses.
  next->setDefault(true);
  connect(next, &QPushButton::clicked, this, &FindDialog::FindNext);
  if (replacing) {
    connect(buttons->addButton(QStringLiteral("置換して次に"), QDialogButtonBox::ActionRole), &QPushButton::clicked,
            this, &FindDialog::Replace);
    connect(buttons->addButton(QStringLiteral("すべて置換"), QDialogButtonBox::ActionRole), &QPushButton::clicked,
            this, &FindDialog::ReplaceAll);
  }
  connect(buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole), &QPushButton::clicked, this,
          &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(matchCase_);
  layout->addWidget(buttons);
}

void FindDialog::SetMatchCase(bool matchCase) { matchCase_->setChecked(matchCase); }

QString FindDialog::Text() const {
  // A deleted box leaves a null pointer, and qobject_cast of null gives null, so the result is
  // empty text.
  if (auto* line = qobject_cast<QLineEdit*>(target_.data())) return line->text();
  if (auto* multi = qobject_cast<QPlainTextEdit*>(target_.data())) return multi->toPlainText();
  return {};
}

void FindDialog::Selection(int& start, int& end) const {
  // Zeroed first so a box of neither kind reports an empty selection at 0.
  start = end = 0;
  if (auto* line = qobject_cast<QLineEdit*>(target_.data())) {
    // With nothing selected, start and end both sit at the cursor. FindNext then searches from the
    // cursor.
    start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    end = line->hasSelectedText() ? line->selectionEnd() : start;
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(target_.data())) {
    // A QTextCursor with no selection gives its position for both ends, which matches the
    // single-line case.
    start = multi->textCursor().selectionStart();
    end = multi->textCursor().selectionEnd();
  }
}

void FindDialog::Select(int start, int end) {
  if (auto* line = qobject_cast<QLineEdit*>(target_.data())) {
    // setSelection takes a length, so a range of 4 to 7 becomes setSelection(4, 3).
    line->setSelection(start, end - start);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(target_.data())) {
    QTextCursor cursor = multi->textCursor();
    cursor.setPosition(start);
    // The anchor stays at start and the cursor moves to end. A later Selection therefore reports
    // end as the match's end, and the next search begins after the match.
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    multi->setTextCursor(cursor);
  }
}

void FindDialog::ReplaceSelection(const QString& with) {
  if (auto* line = qobject_cast<QLineEdit*>(target_.data())) {
    line->insert(with);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(target_.data())) {
    multi->insertPlainText(with);
  }
}

bool FindDialog::CloseIfTargetGone() {
  if (!target_.isNull()) return false;
  // Returns true so the caller stops before touching the box.
  close();  // the text box went away
  return true;
}

void FindDialog::FindNext() {
  if (CloseIfTargetGone()) return;
  const QString what = find_->text();
  // Empty find text does nothing, and does not call the exhausted callback either.
  if (what.isEmpty()) return;
  int start = 0, end = 0;
  Selection(start, end);
  // From just after the selection; a search that finds nothing more says so.
  const Qt::CaseSensitivity sensitivity = matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // Example: the text "abcabc", find "bc" and a selection of 1 to 3. The search starts at 3, finds
  // 4 and selects 4 to 6. The next search starts at 6, finds -1 and reports exhaustion.
  const qsizetype found = Text().indexOf(what, end, sensitivity);
  if (found < 0) {
    if (exhausted_) exhausted_();
    return;
  }
  Select(static_cast<int>(found), static_cast<int>(found + what.size()));
}

void FindDialog::Replace() {
  if (CloseIfTargetGone()) return;
  int start = 0, end = 0;
  Selection(start, end);
  // Only a non-empty selection is replaced. Inserting leaves the cursor after the new text, so
  // FindNext does not match inside the replacement. Example: find "a", replace "aa", selection 0
  // to 1; the cursor ends at 2 and the search resumes there.
  if (start != end) ReplaceSelection(replace_->text());
  FindNext();
}

void FindDialog::ReplaceAll() {
  if (CloseIfTargetGone()) return;
  const QString what = find_->text();
  if (what.isEmpty()) return;
  int start = 0, end = 0;
  // The start is taken before the rewrite so the cursor can go back near where it was.
  Selection(start, end);
  QString text = Text();
  // Replaces every occurrence, with case handling taken from the checkbox. The exhausted callback
  // is not called even when nothing matched.
  text.replace(what, replace_->text(), matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
  if (auto* line = qobject_cast<QLineEdit*>(target_.data())) {
    line->setText(text);
    // Clamped to the new length. Example: a start of 10 in text that shrinks to 6 characters puts
    // the cursor at 6.
    line->setCursorPosition(std::min(start, static_cast<int>(text.size())));
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(target_.data())) {
    // One edit, so that 元に戻す takes the whole replacement back.
    QTextCursor cursor = multi->textCursor();
    // The whole document is selected so that a single insertText does the replacement.
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.setPosition(std::min(start, static_cast<int>(text.size())));
    multi->setTextCursor(cursor);
  }
}

}  // namespace rvk::gui
