#include "core/CommandLine.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

namespace qel {
namespace {

std::mutex gLock;
std::optional<std::vector<std::string>> gArguments;

std::vector<std::string> ReadOwnCommandLine() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    const auto end = all.find('\0', start);
    arguments.push_back(all.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

bool EqualIgnoreAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// The switch part of an argument ("/NAME=value" gives "NAME"), empty for no switch.
std::string_view SwitchName(std::string_view argument) {
  if (argument.starts_with("--"))
    argument.remove_prefix(2);
  else if (argument.starts_with('/') || argument.starts_with('-'))
    argument.remove_prefix(1);
  else
    return {};
  return argument.substr(0, argument.find_first_of("=:"));
}

std::atomic<int> gExitCode{0};

bool NoGuiFromCommandLine() { return HasSwitch("NOGUI") || HasSwitch("EMBEDDING"); }
std::atomic<bool> gNoGui{NoGuiFromCommandLine()};

}  // namespace

std::vector<std::string> ProcessArguments() {
  std::lock_guard lock(gLock);
  if (!gArguments) gArguments = ReadOwnCommandLine();
  return *gArguments;
}

void SetProcessArguments(std::vector<std::string> arguments) {
  std::lock_guard lock(gLock);
  gArguments = std::move(arguments);
}

bool IsSwitch(std::string_view argument, std::string_view name) {
  const auto found = SwitchName(argument);
  return !found.empty() && EqualIgnoreAsciiCase(found, name);
}

bool HasSwitch(std::string_view name, const std::vector<std::string>& arguments) {
  const auto& list = arguments.empty() ? ProcessArguments() : arguments;
  return std::ranges::any_of(list, [&](const std::string& a) { return IsSwitch(a, name); });
}

std::string FindPathAfterSwitch(std::string_view name, const std::vector<std::string>& arguments,
                                std::size_t startPosition) {
  const auto list = arguments.empty() ? ProcessArguments() : arguments;
  for (std::size_t i = startPosition; i < list.size(); ++i) {
    if (!IsSwitch(list[i], name)) continue;
    const auto valueAt = list[i].find_first_of("=:");
    if (valueAt != std::string::npos) return list[i].substr(valueAt + 1);
    return i + 1 < list.size() ? list[i + 1] : std::string();
  }
  return {};
}

bool IsNoGui() noexcept { return gNoGui.load(); }
void SetNoGui(bool noGui) noexcept { gNoGui.store(noGui); }

int ProcessExitCode() noexcept { return gExitCode.load(); }
void SetProcessExitCode(int code) noexcept { gExitCode.store(code); }

}  // namespace qel
