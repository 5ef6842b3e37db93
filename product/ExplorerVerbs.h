#pragma once
// The program's classic context-menu verbs, kept in the registry layer as the
// program's own model of its entries: a verb key V below the shell key of a
// class ("Software\Classes\Folder\shell\V\") with the caption as default
// value, a "command" subkey with the command line, and the values
// "MultiSelectModel", "AppliesTo" and "Icon". The file managers' own formats
// are written from this model elsewhere.
//
// New-style entries (keys below the product's "ContextMenu" key, which the
// file managers' actions read through the context-menu launcher) are asked
// for through a slot that does nothing until an implementation is installed
// (TExplorerCommandFactory); the options decide whether they are used
// (Windows11ContextMenu).

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/registry/Registry.h"
#include "product/ContextMenuTypes.h"

namespace qel {

// The shell keys that the verbs go under, each below the root key: the folder
// list ("Folder" and the folder background), which every operation here uses
// unless the caller gives its own keys, and the directory list.
[[nodiscard]] const std::vector<std::string>& FolderVerbKeys();
[[nodiscard]] const std::vector<std::string>& DirectoryVerbKeys();

// Flags of a verb: bit 0 limits it to a single selected item.
inline constexpr unsigned kVerbSingleSelection = 1;

// Writes (active) or removes one verb under each key. An empty caption is
// "&" and the product name; the verb's key name is the command name, else the
// caption cleaned for display. An empty command line starts the program on
// the quoted "%1"; below a "\Background" key "%1" becomes "%W". Raises
// ERegistryException when a key or value cannot be written; a failed "Icon"
// is only written to the debug log.
void SetExplorerContextMenuEntries(bool active, std::span<const std::string> keys, std::string_view commandLine,
                                   std::string_view caption, unsigned flags, std::string_view commandName,
                                   HKEY root = HKEY_CURRENT_USER, bool windows11ContextMenu = false);

// The keys a caller wants an entry under; empty: the folder list.
using TVerbKeyProvider = std::function<std::vector<std::string>()>;

// Switches one entry: removes its new-style entry and its classic verb, then,
// when active, writes the new-style entry (windows11ContextMenu) or the
// classic verb (unless the entry is for the new-style menus only). The
// command line is the quoted program path, a blank and the entry's parameters.
void RegisterExplorerMenuItem(bool active, const TContextMenuData& entry, unsigned flags,
                              const TVerbKeyProvider& keyProvider = {}, HKEY root = HKEY_CURRENT_USER,
                              bool windows11ContextMenu = false);

// Whether the entry exists: the new-style entry, or a non-empty caption of
// the verb named by the entry's command name below classicKey.
[[nodiscard]] bool MenuItemRegistered(const TContextMenuData& entry, std::string_view classicKey,
                                      HKEY root = HKEY_CURRENT_USER, bool windows11ContextMenu = false);

// Writes or removes the program's two verbs for the set and answers the set
// that the options store from now on. An empty set on the global instance
// means both entries; None beside other entries is dropped. A set equal to
// the stored one changes nothing unless "/INSTALL" is given. A registry
// failure is shown in an error dialog and answers {None}.
[[nodiscard]] TContextMenuEntries ApplyContextMenuEntriesToRegistry(TContextMenuEntries entries,
                                                                    TContextMenuEntries stored, bool isGlobalInstance);
// The global options apply the set; a copy being edited only stores it.
[[nodiscard]] TContextMenuEntries SetContextMenuEntries(TContextMenuEntries entries, TContextMenuEntries stored,
                                                        bool isGlobalInstance);

// The new-style entries of the product: writing (install) or removing one,
// and whether one exists. Empty functions: nothing is written, none exists.
struct TNewStyleContextMenu {
  std::function<void(bool install, std::string_view productName, std::string_view programPath,
                     const TContextMenuData& entry, HKEY root)>
      Register;
  std::function<bool(std::string_view productName, const TContextMenuData& entry, HKEY root)> HasEntry;
};
void SetNewStyleContextMenu(TNewStyleContextMenu menu);

// Called after every write or removal of an entry, new-style or classic, so
// that the file managers' own files follow the entries. Empty: nothing.
void SetContextMenuChangeHandler(std::function<void()> handler);
void NotifyContextMenuChanged();

}  // namespace qel
