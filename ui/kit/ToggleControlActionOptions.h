#pragma once
// Keeps a pane toggle's state in the options file: whether the pane is shown
// and its bounds at 96 DPI, under "TToggleControlAction.<action name>"
// (".Visible", ".Left", ".Top", ".Width", ".Height"). Registering applies the
// stored values at once; saving the options reads the live state.
//
//   auto keeper = RegisterToggleControlOptions(*previewAction, optionsPtr);
//   // keep `keeper` as long as the action; destroying it unregisters

#include <memory>

namespace qel {

class TQelGlobalOptions;
class TToggleControlAction;

class TToggleControlOptions {
 public:
  virtual ~TToggleControlOptions() = default;
};

// The action needs a pane and an object name first. The returned object
// unregisters the properties (keeping the stored values) when destroyed.
[[nodiscard]] std::unique_ptr<TToggleControlOptions> RegisterToggleControlOptions(
    TToggleControlAction& pAction, const std::shared_ptr<TQelGlobalOptions>& pOptions);

}  // namespace qel
