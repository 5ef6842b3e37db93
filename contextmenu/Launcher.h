#pragma once
// The launcher's work, apart from its process: given an entry's key name and
// the selected paths, it loads the entries that apply to that selection and
// runs the entry.

#include <memory>
#include <span>
#include <string>

#include "contextmenu/UserHive.h"

namespace qel::contextmenu {

// Exit codes of tolvane-contextmenu.
inline constexpr int kLaunchStarted = 0;
inline constexpr int kLaunchFailed = 1;
inline constexpr int kLaunchUsage = 2;
inline constexpr int kLaunchNoEntry = 3;
inline constexpr int kLaunchNoCommand = 4;

// What went wrong is written as a debug message.
[[nodiscard]] int RunContextMenuEntry(std::shared_ptr<const TUserHive> hive, const std::string& name,
                                      std::span<const std::string> paths);

}  // namespace qel::contextmenu
