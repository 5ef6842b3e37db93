#pragma once
// The program's two entries of the file managers' context menus for folders,
// drives and folder backgrounds ("Start Tolvane", "Search with Tolvane"),
// kept as verbs in the user's class hive, HKEY_USERS\<SID>_Classes, below
// "Directory\shell\", "Drive\shell\" and "Directory\Background\shell\". The
// writing and testing of one verb belong to the options' Explorer verbs;
// they reach this unit through TContextMenuEntryCalls, which the options
// object fills; they write the new-style entries instead while those are in
// use (TExplorerCommandFactory).
//
// Whether an entry exists is asked once and kept per entry for the process,
// until the entry is switched; main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumTexts.h"
#include "core/registry/Registry.h"

namespace tolvane {

QEL_ENUM(TVZContextMenuEntry, vzcm_start, vzcm_search);

// The entry's verb name: "Tolvane1" for vzcm_start, "Tolvane2" for vzcm_search.
[[nodiscard]] std::string_view ContextMenuEntryCommandName(TVZContextMenuEntry pKey);
// The three verb keys below HKEY_USERS for the user of that SID, each with a
// trailing backslash, in the order in which they are written.
[[nodiscard]] std::vector<std::string> ContextMenuEntryKeys(std::string_view pSid);

using TContextMenuKeyProvider = std::function<std::vector<std::string>()>;

struct TContextMenuEntryCalls {
  // The current user's SID text, asked whenever key paths are built.
  std::function<std::string()> CurrentUserSid;
  // Whether the entry's verb exists below the key (MenuItemRegistered).
  std::function<bool(TVZContextMenuEntry pKey, const std::string& pClassicKey, qel::HKEY pRootKey)> MenuItemRegistered;
  // Writes or removes the entry's verb below every key the provider gives,
  // with no flags (RegisterExplorerMenuItem).
  std::function<void(bool pActive, TVZContextMenuEntry pKey, const TContextMenuKeyProvider& pKeys, qel::HKEY pRootKey)>
      RegisterExplorerMenuItem;
  // Removes the verb of that name below every key, with no command line,
  // caption or flags (SetExplorerContextMenuEntries, not active).
  std::function<void(const std::vector<std::string>& pKeys, std::string_view pCommandName, qel::HKEY pRootKey)>
      RemoveExplorerContextMenuEntries;
};

// Whether the entry exists under the first of its keys; asked once, then kept.
[[nodiscard]] bool HasContextMenuEntry(TVZContextMenuEntry pKey, const TContextMenuEntryCalls& pCalls);
// Writes (pActive) or removes the entry under its three keys; the next
// HasContextMenuEntry asks again.
void SetContextMenuEntry(bool pActive, TVZContextMenuEntry pKey, const TContextMenuEntryCalls& pCalls);
// The uninstall clean-up: both entries removed from the user's class hive.
// (No elevated-start task and no context-menu package exist here to remove.)
void ProcessUninstall(const TContextMenuEntryCalls& pCalls);
// Forgets what HasContextMenuEntry kept (the end of the program, tests).
void ClearContextMenuEntryCaches() noexcept;

}  // namespace tolvane
