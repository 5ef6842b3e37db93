#include "platform/StackTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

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

// --- crash records -----------------------------------------------------------

namespace qel::platform {
namespace {

void WriteAll(int fd, const char* data, std::size_t length) noexcept {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written <= 0) return;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

struct TModule {
  std::uintptr_t Start = 0;
  std::uintptr_t End = 0;
  std::uintptr_t Offset = 0;
  std::string Path;
};

// The file-backed mappings of a /proc/<pid>/maps text.
std::vector<TModule> ParseMaps(const std::string& text) {
  std::vector<TModule> modules;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode, path;
    if (!(fields >> range >> permissions >> offset >> device >> inode)) continue;
    std::getline(fields >> std::ws, path);
    if (path.empty() || path.front() != '/') continue;
    const auto dash = range.find('-');
    if (dash == std::string::npos) continue;
    try {
      modules.push_back({std::stoull(range.substr(0, dash), nullptr, 16),
                         std::stoull(range.substr(dash + 1), nullptr, 16), std::stoull(offset, nullptr, 16), path});
    } catch (const std::exception&) {
      continue;
    }
  }
  return modules;
}

std::string CurrentMaps() {
  std::ifstream in("/proc/self/maps");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string HexText(std::uintptr_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

}  // namespace

void PrepareSignalSafeStackTrace() noexcept {
  std::array<void*, 4> frames{};
  (void)::backtrace(frames.data(), static_cast<int>(frames.size()));
}

void WriteText(int fd, const char* text) noexcept { WriteAll(fd, text, std::strlen(text)); }

void WriteHex(int fd, std::uintptr_t value) noexcept {
  char digits[2 + 2 * sizeof(std::uintptr_t)];
  std::size_t length = 0;
  do {
    digits[sizeof digits - 1 - length++] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  WriteAll(fd, "0x", 2);
  WriteAll(fd, digits + sizeof digits - length, length);
}

void WriteDecimal(int fd, long long value) noexcept {
  char digits[24];
  std::size_t length = 0;
  const bool negative = value < 0;
  unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  do {
    digits[sizeof digits - 1 - length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) WriteAll(fd, "-", 1);
  WriteAll(fd, digits + sizeof digits - length, length);
}

void WriteRawFrames(int fd, void* const* frames, int count) noexcept {
  for (int i = 0; i < count; ++i) {
    WriteText(fd, "frame ");
    WriteHex(fd, reinterpret_cast<std::uintptr_t>(frames[i]));
    WriteText(fd, "\n");
  }
}

void WriteRawStackTrace(int fd, int skipFrames) noexcept {
  void* frames[64];
  const int total = ::backtrace(frames, 64);
  // The stack starts at the caller's frame, whatever a sanitizer's wrapper
  // of backtrace() put before it.
  const void* const caller = __builtin_return_address(0);
  int first = 0;
  while (first < total && frames[first] != caller) ++first;
  if (first == total) first = std::min(total, 1);
  first = std::min(total, first + skipFrames);
  WriteRawFrames(fd, frames + first, total - first);
}

void WriteModuleMap(int fd) noexcept {
  WriteText(fd, "modules\n");
  const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps >= 0) {
    char buffer[4096];
    for (ssize_t read = ::read(maps, buffer, sizeof buffer); read > 0; read = ::read(maps, buffer, sizeof buffer))
      WriteAll(fd, buffer, static_cast<std::size_t>(read));
    ::close(maps);
  }
  WriteText(fd, "end modules\n");
}

std::vector<std::string> SymbolizeCrashFrames(const std::vector<std::uintptr_t>& addresses,
                                              const std::string& mapsText) {
  const auto crashed = ParseMaps(mapsText);
  const auto current = ParseMaps(CurrentMaps());
  std::vector<std::string> lines;
  for (const std::uintptr_t address : addresses) {
    const auto module = std::find_if(crashed.begin(), crashed.end(), [address](const TModule& candidate) {
      return address >= candidate.Start && address < candidate.End;
    });
    if (module == crashed.end()) {
      lines.push_back("? " + HexText(address));
      continue;
    }
    const std::uintptr_t fileOffset = address - module->Start + module->Offset;
    // The same bytes of the same file in this process, where the loader
    // can name them.
    const auto here = std::find_if(current.begin(), current.end(), [&](const TModule& candidate) {
      return candidate.Path == module->Path && fileOffset >= candidate.Offset &&
             fileOffset < candidate.Offset + (candidate.End - candidate.Start);
    });
    std::string line;
    if (here != current.end()) {
      RawStackTrace one;
      one.frames[0] = reinterpret_cast<void*>(here->Start + (fileOffset - here->Offset));
      one.count = 1;
      const auto named = SymbolizeStackTrace(one);
      Dl_info info{};
      if (!named.empty() && ::dladdr(one.frames[0], &info) != 0 && info.dli_sname != nullptr) line = named.front();
    }
    if (line.empty()) line = module->Path + "+" + HexText(fileOffset);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace qel::platform
