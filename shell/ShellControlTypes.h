#pragma once
// The small types that the shell controls and the navigator share around a
// command: where it came from, the arguments a before-command callback may
// cancel, and the events through which the program refuses a command or a
// navigation.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/EnumTexts.h"
#include "core/Object.h"
#include "model/ShellCommand.h"
#include "shell/ItemIdListCollectionTypes.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

// What asked for a command: program code, a key, or a context menu.
QEL_ENUM(TCommandSource, Call, Keyboard, ContextMenu);

// A command about to run on items; a callback sets Cancel to refuse it.
struct TBeforeCommandEventArgs {
  TBeforeCommandEventArgs() = default;
  // Copies the command, shares the collection, clears Cancel.
  TBeforeCommandEventArgs(TShellCommand command, std::shared_ptr<IItemIdListCollection> items, TCommandSource source)
      : Command(std::move(command)), Items(std::move(items)), CommandSource(source) {}

  TShellCommand Command;
  std::shared_ptr<IItemIdListCollection> Items;
  TCommandSource CommandSource = TCommandSource::Call;
  bool Cancel = false;
};

// Asked once per command before anything happens to the items.
using TBeforeCommandFunc = std::function<void(TBeforeCommandEventArgs& args)>;
// The navigator's event over the same arguments, which it may change.
using TOnBeforeCommand = std::function<void(TObject* sender, TBeforeCommandEventArgs& args)>;
// The verb and the items; clearing allowExecute refuses the command.
using TOnBeforeShellCommand = std::function<void(TObject* sender, const std::string& command,
                                                 const std::shared_ptr<IItemIdListCollection>& items,
                                                 bool& allowExecute)>;
// Asked before a context-menu verb runs; clearing execute refuses it.
using TOnContextMenuSelectEvent = std::function<void(const std::string& command, bool& execute)>;
// Asked before a folder is opened; setting cancel refuses the navigation.
using TNavigationPendingEvent =
    std::function<void(TObject* sender, const std::shared_ptr<IItemIdList>& folder, bool& cancel)>;

}  // namespace qel
