#pragma once
// The processes that run now, from /proc.

#include <optional>
#include <string>
#include <vector>

namespace qel::platform {

struct TProcessEntry {
  int ProcessId = 0;
  std::string Name;
};

// One entry per process, in the order of their ids. The name is the
// process's command name as ps shows it (/proc/<pid>/comm); with fullPaths,
// the path of its program file where that can be read (/proc/<pid>/exe,
// readable for one's own processes), else the command name. None when /proc
// cannot be read.
[[nodiscard]] std::optional<std::vector<TProcessEntry>> ListProcesses(bool fullPaths);

}  // namespace qel::platform
