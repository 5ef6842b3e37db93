#pragma once
// Whether the debug log is switched on. Some conversions then raise errors
// that they otherwise swallow, so that the log shows where they came from.

namespace qel {

// True while a message handler is registered: the debug log is the only
// handler the program ever registers.
[[nodiscard]] bool IsDebugLogOn() noexcept;

}  // namespace qel
