#pragma once
// Whether the debug log is switched on. Some conversions then raise errors
// that they otherwise swallow, so that the log shows where they came from.

namespace qel {

// True while the debug log is on, or while any other message handler is
// registered (tests that stand in for the debug log).
[[nodiscard]] bool IsDebugLogOn() noexcept;

}  // namespace qel
