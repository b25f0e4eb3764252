// Menus of a window: a QMenuBar across the top of the window, QMenus for pull-down menus and submenus, QActions for
// items. The bar takes the top strip of the window, and the controls' coordinates start below it, as a client area
// does below a menu bar.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "gui/qt/qt_controls.h"
#include "gui/qt/qt_control_widget.h"

namespace rvk::gui {
namespace {

constexpr const char* kMenuBarName = "rvkMenuBar";
// The check mark the program set: choosing an item never changes it, as Qt would for a checkable action.
constexpr const char* kCheckedProperty = "rvkChecked";

// The caption a path names an entry by: the text before a tab, without accelerator marks.
QString PathCaption(QString text) {
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  if (tab >= 0) text.truncate(tab);
  return text;
}

QAction* ActionNamed(const QList<QAction*>& actions, const QString& caption) {
  for (QAction* action : actions) {
    if (!action->isSeparator() && PathCaption(action->text()) == caption) return action;
  }
  return nullptr;
}

}  // namespace

int MenuInset(const QWidget* parent) {
  return parent != nullptr && parent->isWindow() ? parent->contentsMargins().top() : 0;
}

QMenuBar* QtControlBackend::MenuBarOf(QWidget* window, bool create) {
  if (auto* bar = window->findChild<QMenuBar*>(QLatin1String(kMenuBarName), Qt::FindDirectChildrenOnly)) return bar;
  if (!create) return nullptr;
  auto* bar = new QMenuBar(window);
  bar->setObjectName(QLatin1String(kMenuBarName));
  bar->setNativeMenuBar(false);
  const int height = bar->sizeHint().height();
  // The controls keep their places in the area below the bar, which the window's margin marks.
  for (QObject* child : window->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget != nullptr && widget != bar && !widget->isWindow()) widget->move(widget->x(), widget->y() + height);
  }
  window->setContentsMargins(0, height, 0, 0);
  bar->setGeometry(0, 0, window->width(), height);
  bar->show();
  return bar;
}

MenuHandle QtControlBackend::Remember(QObject* entry) {
  const MenuHandle handle = next_++;
  menus_[handle] = entry;
  return handle;
}

MenuHandle QtControlBackend::AddMenu(ControlHandle windowHandle, MenuHandle parent, const Text& caption) {
  QWidget* window = WidgetOf(windowHandle);
  if (window == nullptr || !window->isWindow()) return 0;
  auto* menu = new QMenu(ToQt(caption), window);
  if (parent == 0) {
    MenuBarOf(window, true)->addMenu(menu);
  } else if (auto* owner = qobject_cast<QMenu*>(MenuEntry(parent))) {
    owner->addMenu(menu);
  } else {
    delete menu;
    return 0;
  }
  return Remember(menu);
}

MenuHandle QtControlBackend::AddMenuItem(ControlHandle windowHandle, MenuHandle parent, const Text& caption,
                                         int command) {
  auto* owner = qobject_cast<QMenu*>(MenuEntry(parent));
  if (owner == nullptr) return 0;
  QAction* action = caption == u"-" ? owner->addSeparator() : owner->addAction(ToQt(caption));
  if (!action->isSeparator()) {
    connect(action, &QAction::triggered, this, [this, action, windowHandle, command] {
      if (action->isCheckable()) action->setChecked(action->property(kCheckedProperty).toBool());
      if (events_ != nullptr) events_->OnMenu(windowHandle, command);
    });
  }
  return Remember(action);
}

QObject* QtControlBackend::MenuEntry(MenuHandle entry) {
  const auto found = menus_.find(entry);
  return found == menus_.end() ? nullptr : found->second.data();
}

void QtControlBackend::SetMenuState(MenuHandle entry, MenuState state, bool on) {
  QObject* object = MenuEntry(entry);
  QAction* action = qobject_cast<QAction*>(object);
  if (auto* menu = qobject_cast<QMenu*>(object)) action = menu->menuAction();
  if (action == nullptr) return;
  switch (state) {
    case MenuState::kChecked:
      action->setCheckable(true);
      action->setChecked(on);
      action->setProperty(kCheckedProperty, on);
      break;
    case MenuState::kEnabled: action->setEnabled(on); break;
    // A hidden entry keeps its place: shown again, it comes back where it was.
    case MenuState::kVisible: action->setVisible(on); break;
  }
}

void QtControlBackend::SetMenuText(MenuHandle entry, const Text& caption) {
  QObject* object = MenuEntry(entry);
  if (auto* menu = qobject_cast<QMenu*>(object)) {
    menu->setTitle(ToQt(caption));
  } else if (auto* action = qobject_cast<QAction*>(object)) {
    action->setText(ToQt(caption));
  }
}

void QtControlBackend::PopUpMenu(ControlHandle windowHandle, MenuHandle entry,
                                 std::optional<std::pair<int, int>> at) {
  auto* menu = qobject_cast<QMenu*>(MenuEntry(entry));
  if (menu == nullptr || WidgetOf(windowHandle) == nullptr) return;
  const QPoint where = at ? QPoint(at->first, at->second) : QCursor::pos();
  menu->exec(where);  // the chosen item reports itself through its triggered signal
}

bool QtControlBackend::ChooseMenuItem(QWidget* window, const QString& path) {
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return false;
  // An open pop-up of that menu is answered as a user would: the item becomes active and Enter chooses it.
  if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      popup != nullptr && PathCaption(popup->title()) == parts.front()) {
    QMenu* menu = popup;
    for (qsizetype i = 1; i < parts.size(); ++i) {
      QAction* action = ActionNamed(menu->actions(), parts[i]);
      if (action == nullptr || !action->isEnabled()) return false;
      if (i + 1 == parts.size()) {
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
        return true;
      }
      if (action->menu() == nullptr) return false;
      menu = action->menu();
    }
    return false;
  }
  QMenuBar* bar = MenuBarOf(window, false);
  if (bar == nullptr) return false;
  QList<QAction*> actions = bar->actions();
  for (qsizetype i = 0; i < parts.size(); ++i) {
    QAction* action = ActionNamed(actions, parts[i]);
    // Hidden and disabled entries cannot be chosen.
    if (action == nullptr || !action->isVisible() || !action->isEnabled()) return false;
    if (i + 1 == parts.size()) {
      if (action->menu() != nullptr) return false;
      action->trigger();
      return true;
    }
    if (action->menu() == nullptr) return false;
    actions = action->menu()->actions();
  }
  return false;
}

}  // namespace rvk::gui
