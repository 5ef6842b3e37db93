#pragma once
// Call stacks for logs and crash reports. Capturing is cheap (raw return
// addresses); turning them into text happens only when a report is written.

#include <array>
#include <cstdint>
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

// --- crash records -----------------------------------------------------------
// A crash is written from a signal handler, where only async-signal-safe
// calls may be made: the raw return addresses and the process's module map
// go to a file opened beforehand, and are turned into names at the next
// start of the same program (SymbolizeCrashFrames).

// Loads what the first backtrace() call would load, so that later calls
// from a signal handler allocate nothing. Call once at start.
void PrepareSignalSafeStackTrace() noexcept;
// Async-signal-safe. One line "frame 0x<address>" per return address of the
// calling thread's stack (leaving out skipFrames innermost frames besides
// this function's own).
void WriteRawStackTrace(int fd, int skipFrames) noexcept;
// Async-signal-safe. The same lines for frames captured before.
void WriteRawFrames(int fd, void* const* frames, int count) noexcept;
// Async-signal-safe. "modules", the text of /proc/self/maps, "end modules".
void WriteModuleMap(int fd) noexcept;
// Async-signal-safe helpers for the rest of a record.
void WriteText(int fd, const char* text) noexcept;
void WriteHex(int fd, std::uintptr_t value) noexcept;
void WriteDecimal(int fd, long long value) noexcept;

// One line per address of a crashed run of this same program whose module
// map was mapsText: the function's name as SymbolizeStackTrace gives it,
// else the module's file and the offset in it.
std::vector<std::string> SymbolizeCrashFrames(const std::vector<std::uintptr_t>& addresses,
                                              const std::string& mapsText);

}  // namespace qel::platform
