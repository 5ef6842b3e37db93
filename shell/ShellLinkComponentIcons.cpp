// The process-wide custom-icon hook of the shell controls.
#include <mutex>
#include <utility>

#include "shell/ShellControlTypes.h"

namespace qel {

namespace {

struct TShellLinkIconState {
  std::mutex Lock;
  TCustomizeIconEvent Handler;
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

bool TGlobalCustomIconHandler::HasCustomization(QObject* sender, const std::string& path,
                                                TCustomizeIconEventArgs& args) {
  args = {};
  TShellLinkIconState& state = ShellLinkIconState();
  TCustomizeIconEvent handler;
  {
    const std::scoped_lock lock(state.Lock);
    handler = state.Handler;
  }
  // The handler runs on a copy, outside the lock: it may install another one.
  if (handler) handler(sender, path, args);
  return args.Customized();
}

}  // namespace qel
