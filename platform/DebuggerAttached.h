#pragma once
// Whether a debugger traces this process: the kernel names the tracer in the
// TracerPid line of /proc/self/status (0 when nobody traces it).

#include <string_view>

namespace qel::platform {

// True when the status text has a TracerPid line with a number other than 0.
[[nodiscard]] bool StatusShowsTracer(std::string_view procStatusText) noexcept;

// True while a debugger (or any other tracer) is attached to this process;
// false when /proc/self/status cannot be read.
[[nodiscard]] bool IsDebuggerAttached();

}  // namespace qel::platform
