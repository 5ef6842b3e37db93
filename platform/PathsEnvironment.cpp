#include "platform/PathsEnvironment.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace qel::platform {

std::optional<std::string> GetEnvironmentValue(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string GetHomeFolder() {
  if (auto home = GetEnvironmentValue("HOME"); home && !home->empty()) return *home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr)
    return {};
  return found->pw_dir;
}

std::string GetUserConfigFolder() {
  if (auto config = GetEnvironmentValue("XDG_CONFIG_HOME"); config && config->starts_with('/')) return *config;
  const std::string home = GetHomeFolder();
  return home.empty() ? std::string() : home + "/.config";
}

std::string GetProgramConfigFolder() {
  const std::string config = GetUserConfigFolder();
  return config.empty() ? std::string() : config + "/Tolvane";
}

std::string GetCurrentFolder() {
  std::vector<char> buffer(PATH_MAX);
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  return buffer.data();
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

}  // namespace qel::platform
