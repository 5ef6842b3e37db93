#pragma once
// The product's new-style context-menu entries: one key per entry below the
// user's "SOFTWARE\QEL Software\<product>\ContextMenu", which the context-menu
// launcher (contextmenu/) reads and the file managers' files are made from.
// The classic folder verb is never written here: the options write their own
// verbs when the new-style entries are not in use.
//
//   <entries key>\<CommandName>          @ = Caption, "Icon" = program ",0"
//   <entries key>\<CommandName>\command  @ = "program" CommandLineParams,
//                                        "GUID", "SelectionType" (when set)

#include <string>
#include <string_view>

#include "core/registry/Registry.h"
#include "product/ContextMenuTypes.h"

namespace tolvane {

class TExplorerCommandFactory {
 public:
  // Writes (pInstall) or removes the entry. Removal deletes the command key,
  // the entry key, then the classic verb's command key and verb key; missing
  // keys are passed over. Raises ERegistryException when a key or value
  // cannot be written.
  static void RegisterContextMenuEntry(bool pInstall, std::string_view pProductName, std::string_view pAppPath,
                                       const qel::TContextMenuData& pMenuData, qel::HKEY pRootKey);
  // Whether the entry's key can be opened for reading.
  [[nodiscard]] static bool HasContextMenuEntry(std::string_view pProductName, const qel::TContextMenuData& pMenuData,
                                                qel::HKEY pRootKey);
  // "SOFTWARE\QEL Software\<product>\ContextMenu".
  [[nodiscard]] static std::string GetRegKey(std::string_view pProductName);
};

// Makes these the new-style entries the options write (SetNewStyleContextMenu).
void InstallExplorerCommandFactory();

}  // namespace tolvane
