/*
 * Writes, removes and finds context-menu entries in the registry, below a key that depends on the
 * product name. InstallExplorerCommandFactory hands the two entry functions to the options' verb
 * code, which calls them from then on. Both build the key with EntryKey, so a lookup finds what an
 * installation wrote.
 */
#include "product/ExplorerCommandFactory.h"

#include "core/registry/RegUtils.h"
#include "product/ExplorerVerbs.h"

namespace tolvane {
namespace {

std::string EntryKey(std::string_view productName, const qel::TContextMenuData& entry) {
  return "\\" + TExplorerCommandFactory::GetRegKey(productName) + "\\" + entry.CommandName;
}

std::string ClassicVerbKey(const qel::TContextMenuData& entry) {
  return "\\Software\\Classes\\Folder\\shell\\" + entry.CommandName;
}

void WriteEntry(qel::TRegistry& registry, const std::string& key, std::string_view appPath,
                const qel::TContextMenuData& entry) {
  registry.CloseKey();
  registry.OpenOrCreateKey(key);
  registry.WriteString("", entry.Caption);
  // ",0" picks the first icon in the program file.
  registry.WriteString("Icon", std::string(appPath) + ",0");
  registry.CloseKey();
  registry.OpenOrCreateKey(key + "\\command");
  // The quotes keep a path with spaces in one piece. With "/opt/Apps/tolvane" and the parameters
  // /START "%1" the value is "/opt/Apps/tolvane" /START "%1".
  registry.WriteString("", "\"" + std::string(appPath) + "\" " + entry.CommandLineParams);
  registry.WriteString("GUID", entry.CommandGUID);
  // Left out when empty, so a reader can tell "not set" from a value.
  if (!entry.SelectionType.empty()) registry.WriteString("SelectionType", entry.SelectionType);
  registry.CloseKey();
}

}  // namespace

std::string TExplorerCommandFactory::GetRegKey(std::string_view pProductName) {
  return "SOFTWARE\\QEL Software\\" + std::string(pProductName) + "\\ContextMenu";
}

void TExplorerCommandFactory::RegisterContextMenuEntry(bool pInstall, std::string_view pProductName,
                                                       std::string_view pAppPath,
                                                       const qel::TContextMenuData& pMenuData, qel::HKEY pRootKey) {
  qel::TRegistry registry;
  registry.SetRootKey(pRootKey);
  const std::string entryKey = EntryKey(pProductName, pMenuData);
  if (pInstall) {
    WriteEntry(registry, entryKey, pAppPath, pMenuData);
  } else {
    // One level per delete, innermost first.
    for (const auto& key : {entryKey + "\\command", entryKey, ClassicVerbKey(pMenuData) + "\\command",
                            ClassicVerbKey(pMenuData)})
      static_cast<void>(registry.DeleteKey(key));
  }
  // Reached after a removal even if no key was there. An exception while writing leaves the
  // function before this line, so no change is announced then.
  qel::NotifyContextMenuChanged();
}

bool TExplorerCommandFactory::HasContextMenuEntry(std::string_view pProductName,
                                                  const qel::TContextMenuData& pMenuData, qel::HKEY pRootKey) {
  // Read access is enough for the question, and opening read-only creates no key.
  qel::TRegistry registry(qel::KEY_READ);
  registry.SetRootKey(pRootKey);
  return registry.OpenKeyReadOnly(EntryKey(pProductName, pMenuData) + "\\");
}

void InstallExplorerCommandFactory() {
  qel::SetNewStyleContextMenu(
      {.Register = &TExplorerCommandFactory::RegisterContextMenuEntry,
       .HasEntry = &TExplorerCommandFactory::HasContextMenuEntry});
}

}  // namespace tolvane
