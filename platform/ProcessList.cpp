#include "platform/ProcessList.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <memory>
#include <string_view>

namespace qel::platform {
namespace {

struct TCloseDir {
  void operator()(DIR* folder) const noexcept { ::closedir(folder); }
};

std::optional<int> ProcessIdOfName(const std::string_view name) {
  int id = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (error != std::errc() || end != name.data() + name.size() || id <= 0) return std::nullopt;
  return id;
}

std::string CommandName(const std::string& folder) {
  std::ifstream file(folder + "/comm");
  std::string name;
  std::getline(file, name);
  return name;
}

std::string ProgramPath(const std::string& folder) {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink((folder + "/exe").c_str(), path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

}  // namespace

std::optional<std::vector<TProcessEntry>> ListProcesses(const bool fullPaths) {
  const std::unique_ptr<DIR, TCloseDir> proc(::opendir("/proc"));
  if (!proc) return std::nullopt;
  std::vector<TProcessEntry> entries;
  while (const dirent* entry = ::readdir(proc.get())) {
    const auto id = ProcessIdOfName(entry->d_name);
    if (!id) continue;
    const std::string folder = std::string("/proc/") + entry->d_name;
    std::string name = fullPaths ? ProgramPath(folder) : std::string();
    if (name.empty()) name = CommandName(folder);
    // A process that ended while the list was read has no name any more.
    if (name.empty()) continue;
    entries.push_back({*id, std::move(name)});
  }
  std::sort(entries.begin(), entries.end(),
            [](const TProcessEntry& a, const TProcessEntry& b) { return a.ProcessId < b.ProcessId; });
  return entries;
}

}  // namespace qel::platform
