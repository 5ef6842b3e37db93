#pragma once
// The file managers' own files for the program's context-menu entries, made
// from the entries in the user's hive (the new-style entries and the
// classic folder verbs alike), and removed when none is left:
//
//   $XDG_DATA_HOME/applications/tolvane-contextmenu-<id>.desktop   (GLib, GNOME, Xfce "Open With")
//   $XDG_DATA_HOME/kio/servicemenus/tolvane-contextmenu-<id>.desktop  (Dolphin)
//   $XDG_DATA_HOME/nemo/actions/tolvane-contextmenu-<id>.nemo_action  (Nemo)
//   $XDG_CONFIG_HOME/Thunar/uca.xml, merged                          (Thunar)
//   $XDG_DATA_HOME/nautilus/scripts/<caption>                        (Nautilus)
//
// Each runs the launcher tolvane-contextmenu beside the program with the
// entry's name and the selected paths.

#include <span>
#include <string>
#include <vector>

#include "contextmenu/ExplorerCommand.h"

namespace tolvane {

struct TFileManagerFolders {
  std::string DataHome;
  std::string ConfigHome;

  // From the environment ($XDG_DATA_HOME, $XDG_CONFIG_HOME, the home folder).
  [[nodiscard]] static TFileManagerFolders OfCurrentUser();
};

// The launcher's path: beside the running program.
[[nodiscard]] std::string ContextMenuLauncherPath();

// Writes the files of the entries and removes ours that are not among them.
// A file that cannot be written, or a "uca.xml" that does not parse, is
// logged and passed over: false then, true when every file was written.
bool WriteFileManagerActions(const TFileManagerFolders& folders,
                             std::span<const qel::contextmenu::TEntryDescription> entries,
                             const std::string& launcher);

// The entries as the user's hive holds them now.
[[nodiscard]] std::vector<qel::contextmenu::TEntryDescription> CurrentContextMenuEntries();

// The files of the current entries, for the current user.
bool RefreshFileManagerActions();
// All our files removed, whatever the entries.
bool RemoveFileManagerActions();

// From now on every change of an entry refreshes the files
// (SetContextMenuChangeHandler), on the global worker pool when asked (the
// program's window never waits on the files), else at once; and the
// command's messages go to the debug log. Writers take turns, and each reads
// the entries when its turn comes, so the last refresh shows the last change.
void InstallFileManagerActions(bool pOnWorkerPool);

}  // namespace tolvane
