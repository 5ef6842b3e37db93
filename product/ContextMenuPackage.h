#pragma once
// The new-style context menu's "package": what the desktop needs besides
// the entries for the file managers to show them, which here is the file
// managers' own files (FileManagerActions.h). Installed (written from the
// entries) or removed (deleted) only while the new-style entries are in use
// (TGlobalOptions::Windows11ContextMenu).

#include <string>

namespace tolvane {

// Removal always runs in the caller's thread; an install that is not
// synchronous is queued on the global worker pool and returns at once. A
// failed install is written to the debug log and raises nothing.
void InstallContextMenuPackage(bool pInstall, bool pSynchronous);

// The launcher the file managers' files run, standing for the package file;
// its folder (the program's) is the package's location.
[[nodiscard]] std::string ContextMenuPackageFile();

}  // namespace tolvane
