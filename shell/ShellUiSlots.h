#pragma once
// What the shell layer asks of the user interface without depending on
// widgets: a busy cursor while a menu is built or a command runs, and the
// state of the Shift key (extended menu verbs). The widget layer fills the
// slots at start-up; empty slots show nothing and report no key.

#include <functional>
#include <memory>

namespace qel {

// Shows the busy cursor until the answered token is released.
using TBusyCursorHandler = std::function<std::shared_ptr<void>()>;
void SetBusyCursorHandler(TBusyCursorHandler handler);
// Whether the Shift key is held now.
using TShiftKeyQuery = std::function<bool()>;
void SetShiftKeyQuery(TShiftKeyQuery query);
[[nodiscard]] bool IsShiftPressed();

// The busy cursor for the scope's life, on the main thread only: work on
// other threads leaves the cursor alone.
class TBusyCursorScope {
 public:
  TBusyCursorScope();
  TBusyCursorScope(const TBusyCursorScope&) = delete;
  TBusyCursorScope& operator=(const TBusyCursorScope&) = delete;
  ~TBusyCursorScope() = default;
  // Restores the cursor before the scope ends.
  void Restore() noexcept { fToken.reset(); }

 private:
  std::shared_ptr<void> fToken;
};

}  // namespace qel
