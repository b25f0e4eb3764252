// What every widget behind a control of ours offers the backend beyond QWidget: its kind-specific attributes,
// items, its value as the language sees it (CR LF line ends), and the widgets that receive its input.
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "gui/core/control_backend.h"

namespace rvk::gui {

// Raises an event word of the control a widget belongs to.
using EventRaiser = std::function<void(const char16_t* eventWord)>;

class ControlWidget {
 public:
  virtual ~ControlWidget() = default;

  virtual Text Value() const { return {}; }  // caption or text
  virtual void SetValue(const Text&) {}

  virtual std::optional<int> GetAttribute(Attribute) const { return std::nullopt; }
  virtual bool SetAttribute(Attribute, int) { return false; }
  virtual std::optional<Text> GetTextAttribute(TextAttribute) const { return std::nullopt; }
  virtual bool SetTextAttribute(TextAttribute, const Text&) { return false; }

  virtual std::vector<Text> Items() const { return {}; }
  virtual void SetItems(const std::vector<Text>&) {}
  virtual void AddItem(const Text&) {}
  virtual void RemoveItem(int) {}
  virtual void SetItemSelected(int, bool) {}

  // View controls answer their own properties and items (see ControlBackend).
  virtual ViewOutcome SetViewProperty(const ViewRequest&, Text&) { return ViewOutcome::kNotMine; }
  virtual ViewOutcome GetViewProperty(const ViewRequest&, Text&, Text&) { return ViewOutcome::kNotMine; }
  virtual ViewOutcome AddViewItem(const Text&, const Text&, const Text&, const Text&, Text&) {
    return ViewOutcome::kNotMine;
  }
  virtual bool AddViewItems(const Text&, const Text&, const Text&) { return false; }
  virtual bool RemoveViewItem(int) { return false; }
  virtual bool InsertText(const Text&) { return false; }
  virtual bool BrowserCommand(BrowserAction) { return false; }

  virtual void Undo() {}
  // The palette roles of the foreground and background colours.
  virtual QPalette::ColorRole ColourRole(gui::ColourRole role) const {
    return role == gui::ColourRole::kForeground ? QPalette::WindowText : QPalette::Window;
  }
  // True when the widget shows a new background colour itself (instead of a filled rectangle).
  virtual bool TakeBackground(const QColor&) { return false; }
  // Display-only widgets take the mouse events over them, so that they do not reach the window as well.
  virtual bool ConsumesMouse() const { return false; }
  // True when a mouse-up is to be reported after the widget has acted on it (an option button's click reads
  // the new state).
  virtual bool ReportsReleaseLate() const { return false; }
  // Inner widgets that receive the mouse and keys for this control (a list's viewport, a combo box's editor).
  virtual std::vector<QWidget*> InputWidgets() { return {}; }
  // The place the language sees; a line draws beyond it by its width.
  virtual void SetPlace(const QRect& place) { Self()->setGeometry(place); }
  virtual QRect Place() const { return const_cast<ControlWidget*>(this)->Self()->geometry(); }

  virtual QWidget* Self() = 0;
};

// Makes the widget of a control kind (not windows and timers), hidden, as a child of `parent`.
QWidget* MakeControlWidget(ControlType type, QWidget* parent, EventRaiser raise);

// Values keep CR LF line ends; widgets use LF.
QString ToWidgetLines(const Text& text);
Text FromWidgetLines(QString value);
inline QString ToQt(const Text& text) { return QString::fromStdU16String(text); }
inline Text FromQt(const QString& text) { return text.toStdU16String(); }

// Whether the top-level window of a widget is on the screen (some events only count then).
inline bool WindowShown(const QWidget* widget) { return widget->window()->isVisible(); }

}  // namespace rvk::gui
