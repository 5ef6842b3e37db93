#pragma once
// Call stacks for logs and crash reports. Capturing is cheap (raw return
// addresses); turning them into text happens only when a report is written.

#include <array>
#include <string>
#include <vector>

namespace qel::platform {

struct RawStackTrace {
  std::array<void*, 48> frames{};
  int count = 0;
};

// The calling thread's stack; skipFrames leaves out that many innermost frames
// besides this function's own.
RawStackTrace CaptureStackTrace(int skipFrames = 0) noexcept;

// One line per frame: the demangled function (or the module and address when
// no symbol is known).
std::vector<std::string> SymbolizeStackTrace(const RawStackTrace& trace);

}  // namespace qel::platform
