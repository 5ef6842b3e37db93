/*
 * Keeps the program's context-menu entries in the registry, either as classic shell verbs or
 * through the functions installed with SetNewStyleContextMenu. SetContextMenuEntries is the
 * options' way in: for the global object it settles the set and writes or deletes both verbs, for
 * other objects it returns the set as given. RegisterExplorerMenuItem handles a single entry and
 * chooses between the two styles. Both ways end in SetExplorerContextMenuEntries for classic
 * verbs, and a change is announced through the installed handler.
 */
#include "product/ExplorerVerbs.h"

#include <utility>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/Slot.h"
#include "core/Translate.h"
#include "core/logging/Debug.h"
#include "core/logging/ErrorDialog.h"
#include "core/registry/RegUtils.h"
#include "core/system/SysUtils.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "model/PresenterIDs.h"

namespace qel {
namespace {

// Constant initialisation makes both slots ready before any dynamic initialiser of the program
// runs.
constinit TSlot<TNewStyleContextMenu> gNewStyleContextMenu;
constinit TSlot<std::function<void()>> gContextMenuChangeHandler;

// The verb's search condition below "\Folder\": not on the recycle bin, the
// control panel or the libraries' own folders, only on folders.
std::string VerbAppliesToCondition(bool windows11ContextMenu) {
  std::string condition =
      "System.ParsingName:<>\"::{645FF040-5081-101B-9F08-00AA002F954E}\""
      " AND System.ParsingName:<>\"::{679f85cb-0220-4080-b29b-5540cc05aab6}\""
      " AND System.ParsingPath:~!\"::{26EE0668-A00A-44D7-9371-BEB064C98683}\""
      " AND System.IsFolder:=System.StructuredQueryType.Boolean#True";
  if (windows11ContextMenu) condition += " AND System.ItemType:<>\"Directory\"";
  return condition;
}

// Opens the key below the root, creating it; raises ERegistryException.
void OpenVerbKey(TRegistry& registry, std::string_view key) {
  // The previous key is closed first, because WriteVerb moves one registry object back and forth
  // between the verb key and its command key.
  registry.CloseKey();
  registry.OpenOrCreateKey("\\" + std::string(key));
}

// verbKey must end in a backslash, since "command\" is appended as it stands. command is taken by
// value because it may be changed for this key.
void WriteVerb(TRegistry& registry, const std::string& verbKey, std::string command, const std::string& caption,
               unsigned flags, bool windows11ContextMenu) {
  const bool background = ContainsString(verbKey, "\\Background", true);
  // A folder's background has no selected item, so "%1" gives way to "%W", the working folder:
  // "app" "%1" becomes "app" "%W".
  if (background) ReplaceAllIgnoreCase(command, "%1", "%W");
  OpenVerbKey(registry, verbKey);
  registry.WriteString("", caption);
  OpenVerbKey(registry, verbKey + "command\\");
  registry.WriteString("", command);
  // The command key is the open one at this point; without going back, the values below would land
  // there.
  OpenVerbKey(registry, verbKey);
  if ((flags & kVerbSingleSelection) != 0 && !background) registry.WriteString("MultiSelectModel", "Single");
  // True for Software\Classes\Folder\shell, but not for the Directory and Drive keys, whose verbs
  // get no condition.
  if (ContainsString(verbKey, "\\Folder\\", true))
    registry.WriteString("AppliesTo", VerbAppliesToCondition(windows11ContextMenu));
  // The verb works without an icon, so a failure here is only logged. Failures of the writes above
  // go on to the caller.
  try {
    registry.WriteString("Icon", TSystem::GetExecutingFile() + ",0");
  } catch (const ERegistryException& error) {
    TDebug::DebugLogException("The context-menu verb's icon was not written: " + verbKey, &error);
  }
}

void RegisterNewStyleEntry(bool install, const TContextMenuData& entry) {
  // Taken once, so the check and the call use the same function. With nothing installed the entry
  // is silently passed over.
  const auto menu = gNewStyleContextMenu.Get();
  if (menu.Register)
    menu.Register(install, TProductInfo::ProductName(), TSystem::GetExecutingFile(), entry, HKEY_CURRENT_USER);
}

}  // namespace

const std::vector<std::string>& FolderVerbKeys() {
  static const std::vector<std::string> keys{"Software\\Classes\\Folder\\shell",
                                             "Software\\Classes\\Directory\\Background\\shell"};
  return keys;
}

const std::vector<std::string>& DirectoryVerbKeys() {
  static const std::vector<std::string> keys{"Software\\Classes\\Directory\\shell", "Software\\Classes\\Drive\\shell",
                                             "Software\\Classes\\Directory\\Background\\shell"};
  return keys;
}

void SetExplorerContextMenuEntries(bool active, std::span<const std::string> keys, std::string_view commandLine,
                                   std::string_view caption, unsigned flags, std::string_view commandName, HKEY root,
                                   bool windows11ContextMenu) {
  const std::string shownCaption = caption.empty() ? "&" + TProductInfo::ProductName() : std::string(caption);
  // The verb's key name comes from the caption when no name is given: "&Tolvane" is cleaned to
  // "Tolvane".
  const std::string verb = (commandName.empty() ? CleanCaption(shownCaption) : std::string(commandName)) + "\\";
  TRegistry registry;
  registry.SetRootKey(root);
  for (const auto& key : keys) {
    const std::string verbKey = key + "\\" + verb;
    if (!active) {
      registry.DeleteKey("\\" + verbKey);
      continue;
    }
    // Built anew for each key, because it is moved into WriteVerb, which may change it. "%%1" is
    // the escaped form that leaves a literal "%1" in the text.
    std::string command =
        commandLine.empty() ? Format("\"%s\" \"%%1\"", {TSystem::GetExecutingFile()}) : std::string(commandLine);
    WriteVerb(registry, verbKey, std::move(command), shownCaption, flags, windows11ContextMenu);
  }
  // One notification after all keys, not one for each.
  NotifyContextMenuChanged();
}

void RegisterExplorerMenuItem(bool active, const TContextMenuData& entry, unsigned flags,
                              const TVerbKeyProvider& keyProvider, HKEY root, bool windows11ContextMenu) {
  // Both forms are removed before anything is written, so an entry that changes its style does not
  // appear twice, and switching it off needs no more than this.
  RegisterNewStyleEntry(false, entry);
  const std::string commandLine = "\"" + TSystem::GetExecutingFile() + "\" " + entry.CommandLineParams;
  const std::vector<std::string> keys = keyProvider ? keyProvider() : FolderVerbKeys();
  SetExplorerContextMenuEntries(false, keys, commandLine, entry.Caption, flags, entry.CommandName, root,
                                windows11ContextMenu);
  if (!active) return;
  if (windows11ContextMenu)
    RegisterNewStyleEntry(true, entry);
  else if (!entry.Windows11Only)
    SetExplorerContextMenuEntries(true, keys, commandLine, entry.Caption, flags, entry.CommandName, root,
                                  windows11ContextMenu);
}

bool MenuItemRegistered(const TContextMenuData& entry, std::string_view classicKey, HKEY root,
                        bool windows11ContextMenu) {
  // New-style entries are kept per user, so classicKey and root play no part here.
  if (windows11ContextMenu) {
    const auto menu = gNewStyleContextMenu.Get();
    return menu.HasEntry && menu.HasEntry(TProductInfo::ProductName(), entry, HKEY_CURRENT_USER);
  }
  const std::string verbKey = std::string(classicKey) + "\\" + entry.CommandName + "\\";
  // The default value holds the caption. A missing key reads as empty, and so does a verb without
  // a caption; both count as not registered.
  return !TRegUtils::GetKeyString(verbKey, "", "", root).empty();
}

TContextMenuEntries ApplyContextMenuEntriesToRegistry(TContextMenuEntries entries, TContextMenuEntries stored,
                                                      bool isGlobalInstance) {
  using enum TContextMenuEntry;
  // An empty set means that nothing was decided yet, which for the global options stands for both
  // entries.
  if (entries.Empty() && isGlobalInstance) entries = {Main, FileSearch};
  // None makes sense only by itself: {None, FileSearch} becomes {FileSearch}, while {None} stays
  // and deletes both verbs below.
  if (entries.Contains(None) && entries != TContextMenuEntries{None}) entries.Exclude(None);
  // An unchanged set costs no registry access. The INSTALL switch forces the writing, even if the
  // stored set already matches.
  if (entries == stored && !HasSwitch("INSTALL")) return stored;
  try {
    // The empty texts select the defaults: the verb is named after the product and runs the
    // program on "%1". Without Main in the set the same call deletes the verb.
    SetExplorerContextMenuEntries(entries.Contains(Main), FolderVerbKeys(), "", "", 0, "");
    const std::string product = TProductInfo::ProductName();
    // The verb name is passed explicitly because the caption is translated. A name derived from it
    // would change with the language, and the verb written earlier would no longer be found.
    SetExplorerContextMenuEntries(
        entries.Contains(FileSearch), FolderVerbKeys(),
        Format("\"%s\" /SEARCH /TABS %s \"%%1\"",
               {TSystem::GetExecutingFile(), TPresenterIDHelper::ToString(presenter_ids::CustomSearch)}),
        product + " &" + Translate("File Search"), 0, product + "_fs");
    return entries;
  } catch (const ERegistryException& error) {
    ShowErrorDialog(error, Translate("An error occurred while trying to write to the Windows Registry. The context "
                                     "menu entries could not be created.") +
                               "\n\n" +
                               Translate("Please check for access rights, or other limitations which may prevent "
                                         "the application from accessing the registry."));
    // {None} records that no entries are in use. An empty set would count as undecided and be
    // widened to both entries the next time it is set.
    return {None};
  }
}

TContextMenuEntries SetContextMenuEntries(TContextMenuEntries entries, TContextMenuEntries stored,
                                          bool isGlobalInstance) {
  // Other objects get the set back as given, without the clean-up of None and without any registry
  // access.
  return isGlobalInstance ? ApplyContextMenuEntriesToRegistry(entries, stored, true) : entries;
}

void SetNewStyleContextMenu(TNewStyleContextMenu menu) { gNewStyleContextMenu.Install(std::move(menu)); }

void SetContextMenuChangeHandler(std::function<void()> handler) {
  gContextMenuChangeHandler.Install(std::move(handler));
}

void NotifyContextMenuChanged() {
  // The local copy keeps the handler alive during its call, even if another one is installed
  // meanwhile. An empty handler is skipped.
  if (const auto handler = gContextMenuChangeHandler.Get()) handler();
}

}  // namespace qel
