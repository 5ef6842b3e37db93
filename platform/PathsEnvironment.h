#pragma once
// The facts of the process and user that path helpers build on: environment,
// home folder, current folder and the local time.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace qel::platform {

// The value of an environment variable; nullopt when it is not set.
[[nodiscard]] std::optional<std::string> GetEnvironmentValue(std::string_view name);

// $HOME when it is set and not empty, else the home folder of the user's
// account entry; empty when neither is known.
[[nodiscard]] std::string GetHomeFolder();

// The user's configuration folder by the XDG rules: $XDG_CONFIG_HOME when it
// holds an absolute path, else .config in the home folder; empty when the
// home folder is unknown too.
[[nodiscard]] std::string GetUserConfigFolder();

// The program's folder in it, "Tolvane" (no company folder on Linux): the
// options file, the user's registry hive and the program's application data
// all live there, so this is the one place that says where. Empty when there
// is no configuration folder.
[[nodiscard]] std::string GetProgramConfigFolder();


// The process's current folder; empty when it cannot be read (removed, or
// longer than the system allows).
[[nodiscard]] std::string GetCurrentFolder();


// The current date and time in the local time zone.
[[nodiscard]] std::tm LocalTimeNow();

}  // namespace qel::platform
