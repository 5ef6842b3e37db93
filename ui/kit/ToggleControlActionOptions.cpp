/*
 * Ties a pane toggle to the global options through a small component whose getters and setters
 * forward to the action. Creating the registration attaches that component to the action, then
 * registers five properties under the action's prefix, so stored values flow into the pane and
 * saving reads its live state. Neither side is owned: the component watches the action and the
 * registration watches the options, and both check before use.
 */
#include "ui/kit/ToggleControlActionOptions.h"

#include <string>

#include <QtCore/QPointer>

#include "core/xml/Component.h"
#include "core/xml/RTTIUtils.h"
#include "options/global/GlobalOptions.h"
#include "ui/kit/ToggleControlAction.h"

namespace qel {

namespace {

// The stored face of one action; reads and writes go to the action while it
// lives, and do nothing after.
class TToggleControlState final : public TComponent {
  QEL_PERSISTENT_CLASS(TToggleControlState, TComponent)

 public:
  // These names must match the list in the registration's constructor. They are also the last part
  // of the element names in the settings file, so renaming one leaves its stored value behind.
  static void DeclareProperties(TPropertyTable<TToggleControlState>& table) {
    table.Add("Visible", &TToggleControlState::GetVisible, &TToggleControlState::SetVisible);
    table.Add("Left", &TToggleControlState::GetLeft, &TToggleControlState::SetLeft);
    table.Add("Top", &TToggleControlState::GetTop, &TToggleControlState::SetTop);
    table.Add("Width", &TToggleControlState::GetWidth, &TToggleControlState::SetWidth);
    table.Add("Height", &TToggleControlState::GetHeight, &TToggleControlState::SetHeight);
  }

  TToggleControlState() = default;
  void Attach(TToggleControlAction& action) { fAction = &action; }

  [[nodiscard]] bool GetVisible() const { return fAction && fAction->isChecked(); }
  // Works through the checked state, not the pane itself. QAction ignores a value it already has,
  // so a stored True on a shown pane toggles nothing.
  void SetVisible(bool value) {
    if (fAction) fAction->setChecked(value);
  }
  [[nodiscard]] std::int32_t GetLeft() const { return fAction ? fAction->ControlLeft() : 0; }
  void SetLeft(std::int32_t value) {
    if (fAction) fAction->SetControlLeft(value);
  }
  [[nodiscard]] std::int32_t GetTop() const { return fAction ? fAction->ControlTop() : 0; }
  void SetTop(std::int32_t value) {
    if (fAction) fAction->SetControlTop(value);
  }
  [[nodiscard]] std::int32_t GetWidth() const { return fAction ? fAction->ControlWidth() : 0; }
  void SetWidth(std::int32_t value) {
    if (fAction) fAction->SetControlWidth(value);
  }
  [[nodiscard]] std::int32_t GetHeight() const { return fAction ? fAction->ControlHeight() : 0; }
  void SetHeight(std::int32_t value) {
    if (fAction) fAction->SetControlHeight(value);
  }

 private:
  QPointer<TToggleControlAction> fAction;
};

class TToggleControlRegistration final : public TToggleControlOptions {
 public:
  // The prefix is read once, so the object name must be set before this runs; a later rename does
  // not change what the destructor unregisters.
  TToggleControlRegistration(TToggleControlAction& action, const std::shared_ptr<TQelGlobalOptions>& options)
      : fPrefix(action.PropertyPrefix()), fState(New<TToggleControlState>()), fOptions(options) {
    // Must come before the loop: registering applies stored values at once, and the setters drop
    // them while no action is attached.
    fState->Attach(action);
    // Visible first: a pane stored as hidden starts hidden; then the bounds,
    // which reach the pane through the action.
    for (const char* property : {"Visible", "Left", "Top", "Width", "Height"}) {
      options->RegisterProperty(fState, property, fPrefix + "." + property);
    }
  }
  ~TToggleControlRegistration() override {
    // The pattern covers the five names registered above. Once the options are gone there is
    // nothing left to unregister.
    if (const auto options = fOptions.lock()) options->UnregisterProperty(fPrefix + ".*", false);
  }
  TToggleControlRegistration(const TToggleControlRegistration&) = delete;
  TToggleControlRegistration& operator=(const TToggleControlRegistration&) = delete;

 private:
  std::string fPrefix;
  std::shared_ptr<TToggleControlState> fState;
  std::weak_ptr<TQelGlobalOptions> fOptions;
};

}  // namespace

// pOptions must not be null, because the constructor registers through it at once.
std::unique_ptr<TToggleControlOptions> RegisterToggleControlOptions(TToggleControlAction& pAction,
                                                                    const std::shared_ptr<TQelGlobalOptions>& pOptions) {
  return std::make_unique<TToggleControlRegistration>(pAction, pOptions);
}

}  // namespace qel
