#include "core/security/SkipUACTask.h"

#include "core/ProductInfo.h"
#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/logging/MessageManager.h"
#include "core/security/User.h"

namespace qel {
namespace {

void WriteNoTask(std::string_view operation, std::string_view taskName) {
  TMessageManager::Write("Scheduled tasks are not available: " + std::string(operation) + " of task \"" +
                             std::string(taskName) + "\" skipped.",
                         TMessageLevel::mlDebug);
}

}  // namespace

void TSkipUACTask::Create(std::string_view taskName, int, bool, std::string_view, std::string_view, bool, bool) {
  WriteNoTask("creation", taskName);
}

void TSkipUACTask::Delete(std::string_view taskName, bool) { WriteNoTask("deletion", taskName); }

bool TSkipUACTask::Execute(std::string_view taskName, bool) {
  WriteNoTask("run", taskName);
  return false;
}

bool TSkipUACTask::CheckIfExists(std::string_view, bool, std::string_view) { return false; }

void TSkipUACTask::RunTaskCommand(std::string_view arguments) { WriteNoTask("command", arguments); }

std::string TSkipUACTask::CreateUserTaskName(std::string_view taskName) {
  return TProductInfo::ProductName() + "_" + std::string(taskName) + "_" + TUser::GetLoggedOnUser();
}

std::string TSkipUACTask::GetValidSubPath(std::string_view taskName, const bool hasAppFolder) {
  std::string path = taskName.empty() ? TProductInfo::ProductName() : std::string(taskName);
  if (hasAppFolder) path = TProductInfo::ProductName() + "\\" + path;
  return path;
}

std::string TSkipUACTask::GetDelayForXML(const int delaySeconds) { return "PT" + std::to_string(delaySeconds) + "S"; }

std::string TSkipUACTask::GetTaskTimeForXML() {
  const TDateTime now = TQelFileTime::Now().ToLocal();
  return TDateUtils::DateTimeToString("yyyy-mm-dd", now) + "T" + TDateUtils::DateTimeToString("hh:nn:ss", now);
}

}  // namespace qel
