/*
 * Runs one named entry for a selection: a product group over the hive loads what applies, the
 * entry is looked up among that and invoked, and each way to fail gets its exit code.
 */
#include "contextmenu/Launcher.h"

#include <memory>
#include <utility>

#include "contextmenu/DebugMessages.h"
#include "contextmenu/ExplorerCommand.h"

namespace qel::contextmenu {

int RunContextMenuEntry(std::shared_ptr<const TUserHive> hive, const std::string& name,
                        std::span<const std::string> paths) {
  const auto group = ProductCommandFactory().CreateInstance(std::move(hive));
  const TShellItems selection(paths.begin(), paths.end());
  // Has to come before the lookup, which then misses entries whose selection type does not fit.
  group->LoadSubCommands(&selection);
  const auto command = group->FindSubCommand(name);
  if (!command) {
    DebugMessage("The context-menu entry \"" + name + "\" does not exist or does not apply to " +
                 std::to_string(paths.size()) + " selected item(s)");
    return kLaunchNoEntry;
  }
  // Tested first because a failing Invoke would only give kLaunchFailed.
  if (command->Command().empty()) {
    DebugMessage("The context-menu entry \"" + name + "\" has no command");
    return kLaunchNoCommand;
  }
  return command->Invoke(&selection) == S_OK ? kLaunchStarted : kLaunchFailed;
}

}  // namespace qel::contextmenu
