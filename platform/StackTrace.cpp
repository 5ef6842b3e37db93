#include "platform/StackTrace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace qel::platform {
namespace {

// backtrace_symbols gives "module(mangled+0xoff) [0xaddr]"; show the function readably.
std::string Readable(const char* symbol) {
  std::string line(symbol);
  const auto open = line.find('(');
  const auto plus = line.find('+', open == std::string::npos ? 0 : open);
  const auto close = line.find(')', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || plus == std::string::npos || close == std::string::npos ||
      plus == open + 1)
    return line;
  const std::string mangled = line.substr(open + 1, plus - open - 1);
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
  if (status != 0 || !demangled) return line;
  return std::string(demangled.get()) + " " + line.substr(plus, close - plus) + " (" +
         line.substr(0, open) + ")";
}

}  // namespace

RawStackTrace CaptureStackTrace(int skipFrames) noexcept {
  RawStackTrace trace;
  std::array<void*, 64> all{};
  const int total = ::backtrace(all.data(), static_cast<int>(all.size()));
  const int skip = std::min(total, skipFrames + 1);
  for (int i = skip; i < total && trace.count < static_cast<int>(trace.frames.size()); ++i)
    trace.frames[trace.count++] = all[i];
  return trace;
}

std::vector<std::string> SymbolizeStackTrace(const RawStackTrace& trace) {
  std::vector<std::string> lines;
  if (trace.count == 0) return lines;
  const std::unique_ptr<char*, decltype(&std::free)> symbols(
      ::backtrace_symbols(trace.frames.data(), trace.count), &std::free);
  lines.reserve(trace.count);
  for (int i = 0; i < trace.count; ++i)
    lines.push_back(symbols ? Readable(symbols.get()[i]) : std::string("?"));
  return lines;
}

}  // namespace qel::platform
