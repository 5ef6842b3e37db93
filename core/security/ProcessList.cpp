#include <algorithm>

#include "core/paths/Path.h"
#include "core/security/Process.h"
#include "core/text/PatternMatching.h"
#include "core/text/TextCompare.h"
#include "platform/ProcessList.h"

namespace qel {

bool TProcess::GetNameAndPIDList(std::vector<TProcessNameAndId>& resultList, std::string_view processNameFilter) {
  resultList.clear();
  const auto entries = platform::ListProcesses(false);
  if (!entries) return false;
  for (const auto& entry : *entries)
    if (processNameFilter == "*" || SameTextAscii(entry.Name, processNameFilter))
      resultList.push_back({entry.Name, entry.ProcessId});
  return true;
}

int TProcess::GetPID(std::string_view processName) {
  // A name with a folder is compared with the programs' paths.
  const auto entries = platform::ListProcesses(processName.find('/') != std::string_view::npos);
  if (!entries) return -1;
  const auto found = std::find_if(entries->begin(), entries->end(), [&](const platform::TProcessEntry& entry) {
    return SameTextAscii(entry.Name, processName);
  });
  return found == entries->end() ? -1 : found->ProcessId;
}

std::string TProcess::GetFileName(const int processId) {
  const auto entries = platform::ListProcesses(true);
  if (!entries) return {};
  for (const auto& entry : *entries)
    if (entry.ProcessId == processId) return TPath::ExtractFileName(entry.Name);
  return {};
}

int TProcess::RunningCount(std::string_view processName) {
  const auto entries = platform::ListProcesses(false);
  if (!entries) return 0;
  return static_cast<int>(std::count_if(entries->begin(), entries->end(), [&](const platform::TProcessEntry& entry) {
    return MatchesFileSpec(entry.Name, processName);
  }));
}

TProcessHandle TProcess::GetHandle(std::string_view processName) { return GetHandle(GetPID(processName)); }

}  // namespace qel
