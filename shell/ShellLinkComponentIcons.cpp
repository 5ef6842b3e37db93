// The process-wide custom-icon hook of the shell controls.
#include <mutex>
#include <utility>

#include "shell/ShellControlTypes.h"

namespace qel {

namespace {

struct TShellLinkIconState {
  std::mutex Lock;
  TCustomizeIconEvent Handler;
  TCustomizeIconEventArgs LastAnswer;
};

TShellLinkIconState& ShellLinkIconState() {
  // Lives until the program ends, so that no shell control outlives it.
  static TShellLinkIconState state;
  return state;
}

}  // namespace

void TGlobalCustomIconHandler::SetOnGetCustomIconForPath(TCustomizeIconEvent eventHandler) {
  TShellLinkIconState& state = ShellLinkIconState();
  const std::scoped_lock lock(state.Lock);
  state.Handler = std::move(eventHandler);
}

bool TGlobalCustomIconHandler::HasCustomization(TObject* sender, const std::string& path) {
  TShellLinkIconState& state = ShellLinkIconState();
  TCustomizeIconEvent handler;
  {
    const std::scoped_lock lock(state.Lock);
    state.LastAnswer = TCustomizeIconEventArgs();
    handler = state.Handler;
  }
  if (!handler) return false;
  // The handler runs outside the lock: it may install another handler.
  TCustomizeIconEventArgs answer;
  handler(sender, path, answer);
  const std::scoped_lock lock(state.Lock);
  state.LastAnswer = answer;
  return answer.Customized;
}

TCustomizeIconEventArgs TGlobalCustomIconHandler::GetCustomization() {
  TShellLinkIconState& state = ShellLinkIconState();
  const std::scoped_lock lock(state.Lock);
  return state.LastAnswer;
}

}  // namespace qel
