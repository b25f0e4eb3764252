// The find and find-and-replace dialog of text boxes: modeless, one at a time, acting on the text box it was
// opened on (a single-line or multi-line box).
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace rvk::gui {

class FindDialog final : public QDialog {
 public:
  // `exhausted` is called when find next finds nothing more (the caller tells the user).
  FindDialog(QWidget* textBox, const QString& find, const QString& replace, bool replacing,
             std::function<void()> exhausted);

  // What the buttons do; public for tests.
  void FindNext();
  void Replace();
  void ReplaceAll();
  void SetMatchCase(bool matchCase);

 private:
  QString Text() const;
  bool CloseIfTargetGone();
  void Selection(int& start, int& end) const;
  void Select(int start, int end);
  void ReplaceSelection(const QString& with);

  QPointer<QWidget> target_;
  QLineEdit* find_;
  QLineEdit* replace_;
  QCheckBox* matchCase_;
  std::function<void()> exhausted_;
};

}  // namespace rvk::gui
