// The properties of the view controls (list view, tree view, toolbar, status bar, tab strip, slider, progress bar,
// grid, web browser) as the object system sees them: which come before the shared ones, and the messages their
// outcomes give. The widgets answer the names themselves (gui/qt/qt_views.cpp, qt_bars.cpp, qt_grid.cpp,
// gui/modules/webengine/web_browser.cpp).
#include "gui/core/object_system.h"
#include "lang/engine/engine.h"

namespace rvk::gui {

using engine::kInformationIcon;
using engine::kStopIcon;
using engine::kWarningIcon;

bool ObjectSystem::IsViewKind(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::kListView:
    case ObjectKind::kTreeView:
    case ObjectKind::kToolbar:
    case ObjectKind::kStatusBar:
    case ObjectKind::kProgressBar:
    case ObjectKind::kSlider:
    case ObjectKind::kTab:
    case ObjectKind::kGrid:
    case ObjectKind::kExtendedText:
    case ObjectKind::kBrowser:
      return true;
    default:
      return false;
  }
}

bool ObjectSystem::ViewFirst(ObjectKind kind, const Text& property) {
  switch (kind) {
    // Item paths and own names come before the shared properties.
    case ObjectKind::kListView:
    case ObjectKind::kTreeView:
    case ObjectKind::kToolbar:
    case ObjectKind::kSlider:
    case ObjectKind::kExtendedText:
      return true;
    // Only item paths (n番目の) come first.
    case ObjectKind::kStatusBar:
    case ObjectKind::kTab:
      return property.find(u"番目の") != Text::npos;
    default:
      return false;
  }
}

namespace {

// Reports an outcome; true when the property was used.
bool Report(engine::Engine& engine, ViewOutcome outcome, const Text& property, const Text& detail, bool setting) {
  switch (outcome) {
    case ViewOutcome::kNotMine:
    case ViewOutcome::kDone: return outcome == ViewOutcome::kDone;
    case ViewOutcome::kReadOnly:
      engine.ReportErrorText(u"%1は取得のみ可能な設定項目です。", 99, kInformationIcon, property);
      return false;
    case ViewOutcome::kSetOnly:
      engine.ReportErrorText(u"%1は設定のみ可能な設定項目です。", 99, kInformationIcon, property);
      return false;
    case ViewOutcome::kNoSuchItem: engine.ReportError(108, kStopIcon, detail); return false;
    case ViewOutcome::kNoSuchProperty: engine.ReportError(102, kWarningIcon, detail); return false;
    case ViewOutcome::kFailed:
      if (setting) engine.ReportError(999, kInformationIcon, detail);
      return false;
    case ViewOutcome::kMessage: engine.ReportErrorText(detail, 90, kInformationIcon); return false;
    case ViewOutcome::kDuplicate: engine.ReportErrorText(detail, 99, kInformationIcon); return false;
  }
  return false;
}

}  // namespace

std::optional<bool> ObjectSystem::SetViewProperty(GuiObject& object, const Text&, const Text& property,
                                                  const PropertyValue& value) {
  ViewRequest request{property, value, [this](TextView phrase) { return engine_.EvaluatePhrase(phrase); }};
  Text detail;
  const ViewOutcome outcome = backend_->SetViewProperty(object.handle, request, detail);
  if (outcome == ViewOutcome::kNotMine) return std::nullopt;
  return Report(engine_, outcome, property, detail, true);
}

std::optional<bool> ObjectSystem::GetViewProperty(GuiObject& object, const Text& property, Text& result,
                                                  bool& unknown) {
  ViewRequest request{property, {}, [this](TextView phrase) { return engine_.EvaluatePhrase(phrase); }};
  Text detail;
  const ViewOutcome outcome = backend_->GetViewProperty(object.handle, request, result, detail);
  if (outcome == ViewOutcome::kNotMine) return std::nullopt;
  // A grid read of a property it does not have is reported as any unknown read is.
  if (outcome == ViewOutcome::kNoSuchProperty && detail == property) {
    unknown = true;
    return false;
  }
  return Report(engine_, outcome, property, detail, false);
}

}  // namespace rvk::gui
