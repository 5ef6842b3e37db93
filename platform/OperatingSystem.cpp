/*
 * Turns uname, sysconf and a few small system text files into plain values. The readers that take
 * a path or a root go through ReadTextFile, which keeps an unreadable file apart from an empty
 * one; ReadDmiValue passes that difference on as nullopt, while the others give an empty result.
 * Nothing is cached, so a repeated call asks the system again.
 */
#include "platform/OperatingSystem.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace qel::platform {
namespace {

std::optional<std::string> ReadTextFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  // An empty file makes this insertion set failbit on text, not on file, so it comes back as an
  // empty string rather than nullopt.
  text << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return text.str();
}

std::string TrimmedRight(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// A value as the shell would read it: quoted text without its quotes, with
// the backslash escapes of double-quoted text resolved.
std::string UnquotedValue(std::string_view value) {
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
    return std::string(value.substr(1, value.size() - 2));
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  std::string result;
  const std::string_view inner = value.substr(1, value.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    // The backslash is dropped and the character after it kept, so \" gives a bare quote; a
    // backslash at the very end has nothing to escape and stays.
    if (inner[i] == '\\' && i + 1 < inner.size()) ++i;
    result += inner[i];
  }
  return result;
}

}  // namespace

TKernelVersion ParseKernelRelease(std::string_view release) {
  TKernelVersion version;
  version.Release = std::string(release);
  std::uint32_t* const parts[] = {&version.Major, &version.Minor, &version.Patch};
  std::size_t position = 0;
  for (std::uint32_t* part : parts) {
    std::size_t digits = 0;
    std::uint64_t number = 0;
    while (position + digits < release.size() && std::isdigit(static_cast<unsigned char>(release[position + digits]))) {
      number = number * 10 + static_cast<std::uint64_t>(release[position + digits] - '0');
      // Capping at every digit keeps the next multiplication by ten well inside 64 bits, however
      // long the run of digits; 99999999999 ends as 4294967295.
      if (number > UINT32_MAX) number = UINT32_MAX;
      ++digits;
    }
    if (digits == 0) break;
    *part = static_cast<std::uint32_t>(number);
    position += digits;
    if (position >= release.size() || release[position] != '.') break;
    ++position;
  }
  return version;
}

TKernelVersion RunningKernel() {
  utsname names{};
  if (uname(&names) != 0) return {};
  TKernelVersion version = ParseKernelRelease(names.release);
  version.Machine = names.machine;
  version.Name = names.sysname;
  return version;
}

std::map<std::string, std::string> ParseOsRelease(std::string_view text) {
  std::map<std::string, std::string> values;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    // This also takes off the \r of a CRLF line; left on, it would hide the closing quote from
    // UnquotedValue.
    line = TrimmedRight(std::move(line));
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const auto equals = line.find('=', start);
    if (equals == std::string::npos || equals == start) continue;
    // The first = splits the line, so a value may contain more of them; a name assigned twice
    // keeps its last value.
    values[line.substr(start, equals - start)] = UnquotedValue(std::string_view(line).substr(equals + 1));
  }
  return values;
}

std::map<std::string, std::string> ReadAssignmentFile(const std::string& path) {
  const auto text = ReadTextFile(path);
  return text ? ParseOsRelease(*text) : std::map<std::string, std::string>{};
}

std::map<std::string, std::string> ReadOsRelease(const std::string& root) {
  // The first file that can be read wins, even when it is empty; the two are not merged.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"})
    if (const auto text = ReadTextFile(root + path)) return ParseOsRelease(*text);
  return {};
}

std::optional<std::string> ReadDmiValue(std::string_view name, const std::string& root) {
  const auto text = ReadTextFile(root + "/sys/class/dmi/id/" + std::string(name));
  if (!text) return std::nullopt;
  return TrimmedRight(*text);
}

std::string ReadKernelCommandLine(const std::string& root) {
  return TrimmedRight(ReadTextFile(root + "/proc/cmdline").value_or(std::string()));
}

std::optional<std::int64_t> ResidentSetSize() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t totalPages = 0, residentPages = 0;
  // The resident figure is the second one, so the total is read just to get past it. Both count
  // pages, hence the multiplication.
  if (!(statm >> totalPages >> residentPages)) return std::nullopt;
  return residentPages * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}

std::uint32_t MappingGranularity() noexcept {
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf reports failure as -1, which the cast alone would turn into a huge size.
  return pageSize > 0 ? static_cast<std::uint32_t>(pageSize) : 4096u;
}

}  // namespace qel::platform
