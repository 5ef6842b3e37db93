#pragma once
// The verbs of items given by their paths, as the program's context menus
// offer them for the shell layer's items: "open", "explore", "cmd", "cut",
// "copy", "paste", "delete", "rename", "copypath" and the background's
// "NewFolder" run the same local-path commands as the file-system root
// operations (enumerators/ShellPathCommands.h); "openas" offers the
// applications of the file's MIME type, "pintohome" adds a folder to the
// bookmarks that Quick Access shows, and "properties" goes to the user
// interface's handler. Paths are data: a name with "&", a line break or
// bytes that are no UTF-8 reaches programs as one argument of its own.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/ShellCommand.h"

namespace qel {

// Shows the properties of the paths; installed by the user interface.
using TItemPropertiesHandler = std::function<void(const std::vector<std::string>& pPaths)>;
// An empty handler: "properties" is not offered.
void SetItemPropertiesHandler(TItemPropertiesHandler pHandler);

// The verbs offered for the paths (the folder's background when pPaths is
// empty and pBackgroundFolder is given), in menu order.
[[nodiscard]] std::vector<std::string> ItemVerbsFor(const std::vector<std::string>& pPaths,
                                                    const std::string& pBackgroundFolder = {});
// Whether the command is one of the verbs offered for the paths.
[[nodiscard]] bool ItemVerbOffered(const TShellCommand& pCommand, const std::vector<std::string>& pPaths,
                                   const std::string& pBackgroundFolder = {});

// Carries out the command on the paths, or on the background folder when
// there are none. "rename" takes the new name from Destination (exactly one
// item; never over an existing item), "NewFolder" its name (empty: "New
// Folder"; a taken name is numbered). "delete" moves to the trash; with
// Shift held or without soAllowUndo (and for "delete" of saDeleteNoUndo) it
// deletes for good. "openas" shows the applications as a command menu and
// starts the chosen one. EOSError from the commands; EInvalidOperation for a
// verb not offered for these paths.
void InvokeItemVerb(const TShellCommand& pCommand, const std::vector<std::string>& pPaths,
                    const std::string& pBackgroundFolder = {});

// Adds the folder to the GTK bookmarks (as a file:// URL; nothing when it is
// listed already). EOSError when the bookmarks file cannot be written.
void PinFolderToHome(const std::string& pFolder);

// Lets the file-system root operations offer "Open with" and "Properties"
// through these verbs. Called once at start-up.
void InstallItemVerbs();

}  // namespace qel
