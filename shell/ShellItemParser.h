#pragma once
// The shell layer's answer to the command line's question whether a
// parameter names a shell item.

namespace qel {

// Installs the parser that makes items of command-line parameters: a
// file:// URL, "shell:" and "::{GUID}" names, a special folder's name. A
// text that names nothing, and any error while parsing, give no item (and a
// debug line), so no exception leaves the command-line step.
void InstallShellItemParser();

}  // namespace qel
