#pragma once
// The lasting task that would start the program with the highest rights
// without asking. No system here keeps such a task (an elevated start always
// goes through pkexec): no task exists, and the operations that would create,
// delete or run one only log that. The names a task would have stay.

#include <string>
#include <string_view>

namespace qel {

class TSkipUACTask {
 public:
  TSkipUACTask() = delete;

  static void Create(std::string_view taskName, int delaySeconds, bool useAppFolder, std::string_view appPath,
                     std::string_view arguments, bool isPortable, bool autoStartTrigger);
  static void Delete(std::string_view taskName, bool hasAppFolder);
  // False: there is no task to run.
  [[nodiscard]] static bool Execute(std::string_view taskName, bool hasAppFolder);
  // False: no task exists.
  [[nodiscard]] static bool CheckIfExists(std::string_view taskName, bool hasAppFolder,
                                          std::string_view checkTaskTarget);
  static void RunTaskCommand(std::string_view arguments);

  // The product name, "_", the task name, "_", the logged-on user's name.
  [[nodiscard]] static std::string CreateUserTaskName(std::string_view taskName);
  // The task name (the product name when empty); with hasAppFolder inside
  // the product's folder of tasks ("<product>\<name>").
  [[nodiscard]] static std::string GetValidSubPath(std::string_view taskName, bool hasAppFolder);
  // "PT<seconds>S".
  [[nodiscard]] static std::string GetDelayForXML(int delaySeconds);
  // The local date and time as "yyyy-mm-ddThh:mm:ss".
  [[nodiscard]] static std::string GetTaskTimeForXML();
};

}  // namespace qel
