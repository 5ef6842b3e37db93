/*
 * Turns the entries in the user's hive into menu commands and starts their programs. EntryPlaces
 * finds the entries of a factory; a group filters them by the selection and makes one
 * TCustomExplorerCommand of each, which reads its own title, command and icon. The group loads
 * once, so its first loading call decides for good whether single-item or several-item entries are
 * kept: a call that passes the selection should come before GetFlags, EnumSubCommands and Invoke,
 * which load as if nothing were selected. With exactly one sub-command the group behaves like that
 * command itself.
 */
#include "contextmenu/ExplorerCommand.h"

#include <stdexcept>
#include <utility>

#include "contextmenu/DebugMessages.h"
#include "contextmenu/PathListFile.h"
#include "contextmenu/ProcessSpawn.h"
#include "core/shellwords/ShellWords.h"
#include "regfile/RegistryText.h"

namespace qel::contextmenu {
namespace {

// Searched in this order, so for a name present under both keys the Directory verb is the one
// taken.
constexpr std::string_view kClassicVerbKeys[] = {"Software\\Classes\\Directory\\shell",
                                                 "Software\\Classes\\Folder\\shell"};
// Longer paths are shown by the folder's own name in a "%s" title.
constexpr std::size_t kLongestTitlePath = 20;

// "1" drops out when several items are selected and "2" when there are not several, which includes
// no selection at all. Any other value applies to every selection.
bool SkippedFor(std::string_view selectionType, bool multiple) {
  return (selectionType == "1" && multiple) || (selectionType == "2" && !multiple);
}

// The part must not be empty: an empty one is found again at the same position and the loop would
// not end.
void RemoveAll(std::string& text, std::string_view part) {
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// A text of blanks alone gives an empty string. For "  ab " the first kept index is 2 and the last
// 3, so two characters remain.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Where the program's path ends: after its closing quote, or at the first
// blank when it is not quoted. Its own "/" are folder delimiters, not switches.
std::size_t ProgramEnd(std::string_view text) {
  const auto start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return text.size();
  // For "/opt/qel/tool" in quotes followed by /SCAN, the closing quote is at 14 and the result is
  // 15, so the search for a switch starts behind the path's own slashes. Without a closing quote
  // the whole text counts as the program.
  const auto end = text[start] == '"' ? text.find('"', start + 1) : text.find(' ', start);
  if (end == std::string_view::npos) return text.size();
  return text[start] == '"' ? end + 1 : end;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such as
// é counts once.
std::size_t CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

// Trailing slashes go first, as they would leave an empty name: "/a/b/" gives "b". The root "/"
// stays as it is, and so does a path without a slash.
std::string OwnName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1));
}

// Raises std::runtime_error for text that cannot be split, with `what` naming the text in the
// message; Invoke turns that into E_INVALIDARG.
std::vector<std::string> Words(std::string_view text, std::string_view what) {
  TShellWords split = ParseShellWords(text);
  if (!split.Error.empty()) throw std::runtime_error("The " + std::string(what) + " cannot be read: " + split.Error);
  return std::move(split.Words);
}

// Where an entry lies and to which selections it applies.
struct TEntryPlace {
  // Ends in a backslash, so the entry's key is simply KeyBase followed by Name.
  std::string KeyBase;
  std::string Name;
  std::string SelectionType;
};

// The factory's entries (by class id; an empty one is the main factory's),
// then, for the main factory, the classic verbs of names not met yet.
std::vector<TEntryPlace> EntryPlaces(const TExplorerCommandFactory& factory, const TUserHive& hive) {
  std::vector<TEntryPlace> places;
  const std::string entries = factory.GetRegKey();
  DebugMessage("Reading from \\" + entries + "\\");
  for (const auto& name : hive.SubKeyNames(entries)) {
    const std::string command = entries + "\\" + name + "\\command";
    const std::string guid = hive.ReadString(command, "GUID");
    // An entry with another factory's id is left out. It is then not in the list either, so it
    // does not keep a classic verb of the same name from being taken below.
    if (guid == factory.ClassId() || (guid.empty() && factory.IsMainFactory()))
      places.push_back({entries + "\\", name, hive.ReadString(command, "SelectionType")});
  }
  if (!factory.IsMainFactory()) return places;
  // Looks through the whole list as it grows, so it catches a verb already met under the other
  // classic key as well as a new-style entry.
  const auto known = [&places](std::string_view name) {
    for (const auto& place : places)
      if (platform::SameRegistryName(place.Name, name)) return true;
    return false;
  };
  for (const auto shellKey : kClassicVerbKeys) {
    for (const auto& name : hive.SubKeyNames(shellKey)) {
      if (known(name)) continue;
      const std::string verb = std::string(shellKey) + "\\" + name;
      // Classic verbs have no SelectionType; a "Single" model is translated to "1", the value that
      // SkippedFor drops for several items.
      const bool single = platform::SameRegistryName(hive.ReadString(verb, "MultiSelectModel"), "Single");
      places.push_back({std::string(shellKey) + "\\", name, single ? "1" : ""});
    }
  }
  return places;
}

}  // namespace

// Applies no selection filter, unlike the group, and passes the SelectionType on for the caller to
// use. The titles are the stored ones, with "%s" still in them.
std::vector<TEntryDescription> DescribeEntries(const TExplorerCommandFactory& factory, const TUserHive& hive) {
  std::vector<TEntryDescription> descriptions;
  for (const auto& place : EntryPlaces(factory, hive)) {
    const TCustomExplorerCommand command(hive, place.KeyBase, place.Name);
    descriptions.push_back({place.Name, command.Title(), command.Icon(), place.SelectionType});
  }
  return descriptions;
}

// --- factory ---

TExplorerCommandFactory::TExplorerCommandFactory(std::string pGUID, std::string pClassName, std::string pProductName,
                                                 bool pIsMainFactory)
    : fClassId(std::move(pGUID)), fProductName(std::move(pProductName)), fMainFactory(pIsMainFactory) {
  // The class name is just logged; the factory does not keep it.
  DebugMessage("Initialize: " + pClassName);
}

std::string TExplorerCommandFactory::GetRegKey() const {
  return "SOFTWARE\\QEL Software\\" + fProductName + "\\ContextMenu";
}

std::shared_ptr<TCustomExplorerCommandGroup> TExplorerCommandFactory::CreateInstance(
    std::shared_ptr<const TUserHive> hive) const {
  // The group gets a copy of the factory, so it may outlive this one, which can be a temporary
  // from ProductCommandFactory.
  return std::make_shared<TCustomExplorerCommandGroup>(*this, std::move(hive));
}

// Made anew for each use: a value, so that nothing of it is destroyed under
// a reader while the program ends.
TExplorerCommandFactory ProductCommandFactory() {
  return {"{24F6AE64-40A4-4EF1-82B3-089BBD61B978}", "Tolvane.Main", "Tolvane", true};
}

// --- sub-command ---

TCustomExplorerCommand::TCustomExplorerCommand(const TUserHive& hive, std::string keyBase, std::string name)
    : fName(std::move(name)) {
  LoadFromRegistry(hive, keyBase);
}

void TCustomExplorerCommand::LoadFromRegistry(const TUserHive& hive, const std::string& keyBase) {
  DebugMessage("LoadFromRegistry " + keyBase + fName);
  if (!fCommand.empty()) return;
  const std::string key = keyBase + fName;
  fTitle = hive.ReadString(key, "");
  std::string command = hive.ReadString(key + "\\command", "");
  // The selected paths are added by BuildArguments as arguments of their own, so a placeholder
  // left here would reach the program as literal text.
  RemoveAll(command, " \"%1\"");
  // The first slash behind the program's path begins the parameters: "tolvane /SCAN /X" gives the
  // command "tolvane" and the parameters "/SCAN /X". Without such a slash everything stays in
  // fCommand, and fParams is empty.
  const auto slash = command.find('/', ProgramEnd(command));
  if (slash == std::string::npos) {
    fCommand = command;
  } else {
    fParams = command.substr(slash);
    fCommand = Trimmed(std::string_view(command).substr(0, slash));
  }
  fIcon = hive.ReadString(key, "Icon");
}

HRESULT TCustomExplorerCommand::GetTitle(const TShellItems* selection, std::string& title) const {
  title = fTitle;
  // Only the first "%s" is replaced. With no selection it is replaced by nothing.
  const auto at = title.find("%s");
  if (at == std::string::npos) return S_OK;
  std::string name;
  if (selection == nullptr || selection->empty()) {
    DebugMessage("No folder was passed");
  } else {
    name = selection->front();
    // "/home/user/Documents" has exactly 20 characters and is shown whole;
    // "/home/user/Documents/Reports" has 28 and becomes "Reports".
    if (CodePointCount(name) > kLongestTitlePath) name = OwnName(name);
  }
  title.replace(at, 2, name);
  return S_OK;
}

HRESULT TCustomExplorerCommand::GetIcon(const TShellItems*, std::string& icon) const {
  DebugMessage("GetIcon: " + fIcon);
  icon = fIcon;
  return S_OK;
}

HRESULT TCustomExplorerCommand::GetToolTip(const TShellItems*, std::string& tip) const {
  tip.clear();
  return E_NOTIMPL;
}

HRESULT TCustomExplorerCommand::GetCanonicalName(std::string& id) const {
  id = kEmptyGuid;
  return S_OK;
}

HRESULT TCustomExplorerCommand::GetState(const TShellItems*, bool, std::uint32_t& state) const {
  state = ECS_ENABLED;
  return S_OK;
}

HRESULT TCustomExplorerCommand::GetFlags(std::uint32_t& flags) const {
  flags = ECF_DEFAULT;
  return S_OK;
}

HRESULT TCustomExplorerCommand::EnumSubCommands() const { return E_NOTIMPL; }

// Command and parameters are split separately, so a quoted part cannot reach from one into the
// other. For "tolvane" with "/SCAN" and the paths /a and /b the result is tolvane, /SCAN, /a, /b.
std::vector<std::string> TCustomExplorerCommand::BuildArguments(const TShellItems* selection) const {
  std::vector<std::string> arguments = Words(fCommand, "command of the entry \"" + fName + "\"");
  if (arguments.empty()) throw std::runtime_error("The context-menu entry \"" + fName + "\" has no command");
  for (auto& word : Words(fParams, "parameters of the entry \"" + fName + "\"")) arguments.push_back(std::move(word));
  const TShellItems none;
  const TShellItems& paths = selection == nullptr ? none : *selection;
  // A case-sensitive search for the text anywhere in the parameters, not for a whole word.
  if (fParams.find("/IMPORT") == std::string::npos) {
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    return arguments;
  }
  // Stands outside the try block so that its exception reaches the caller and stops the start,
  // whereas a list file that cannot be written is merely reported.
  CheckListablePaths(paths);
  try {
    arguments.push_back(WritePathListFile(paths));
  } catch (const EPathListError& error) {
    // The program starts without the list, as when the file cannot be made.
    DebugMessage(error.what());
  }
  return arguments;
}

HRESULT TCustomExplorerCommand::Invoke(const TShellItems* selection) const {
  std::vector<std::string> arguments;
  try {
    arguments = BuildArguments(selection);
  } catch (const std::exception& error) {
    DebugMessage(error.what());
    return E_INVALIDARG;
  }
  // There is a first element, since BuildArguments throws when the command has no words.
  const std::string program = arguments.front();
  arguments.erase(arguments.begin());
  if (const int error = SpawnProgram(program, arguments); error != 0) {
    DebugMessage("The program " + program + " could not be started: error " + std::to_string(error));
    return E_FAIL;
  }
  return S_OK;
}

// --- enumerator ---

TExplorerCommandEnum::TExplorerCommandEnum(std::shared_ptr<const TCustomExplorerCommandGroup> group,
                                           const TCommands& commands)
    : fGroup(std::move(group)), fCommands(commands) {}

// At the end the command is reset and the fetched count set to 0, so a caller that looks at either
// instead of the result code also stops.
HRESULT TExplorerCommandEnum::Next(std::uint32_t, std::shared_ptr<TCustomExplorerCommand>& command,
                                   std::uint32_t* fetched) {
  if (fCurrent >= fCommands.size()) {
    command.reset();
    if (fetched != nullptr) *fetched = 0;
    return S_FALSE;
  }
  command = fCommands[fCurrent++];
  if (fetched != nullptr) *fetched = 1;
  return S_OK;
}

// With three commands and the position at 0, Skip(2) moves to the last one, while Skip(3) returns
// S_FALSE and stays at 0.
HRESULT TExplorerCommandEnum::Skip(std::uint32_t count) {
  // Only onto an element: a skip beyond the last index does not move.
  if (fCurrent + count >= fCommands.size()) return S_FALSE;
  fCurrent += count;
  return S_OK;
}

HRESULT TExplorerCommandEnum::Reset() {
  fCurrent = 0;
  return S_OK;
}

HRESULT TExplorerCommandEnum::Clone(std::shared_ptr<TExplorerCommandEnum>& clone) const {
  clone.reset();
  return E_POINTER;
}

// --- group ---

TCustomExplorerCommandGroup::TCustomExplorerCommandGroup(TExplorerCommandFactory factory,
                                                         std::shared_ptr<const TUserHive> hive)
    : fFactory(std::move(factory)), fHive(std::move(hive)) {}

void TCustomExplorerCommandGroup::LoadSubCommands(const TShellItems* selection) {
  if (fLoaded) return;
  // Set before reading, so a hive without fitting entries is not searched again at each call.
  fLoaded = true;
  const bool multiple = selection != nullptr && selection->size() > 1;
  for (const auto& entry : EntryPlaces(fFactory, *fHive))
    if (!SkippedFor(entry.SelectionType, multiple))
      fSubCommands.push_back(std::make_shared<TCustomExplorerCommand>(*fHive, entry.KeyBase, entry.Name));
}

// Does not load by itself: before LoadSubCommands has run it finds nothing.
std::shared_ptr<TCustomExplorerCommand> TCustomExplorerCommandGroup::FindSubCommand(std::string_view name) const {
  for (const auto& command : fSubCommands)
    if (platform::SameRegistryName(command->Name(), name)) return command;
  return nullptr;
}

// A single sub-command shows its own title, with "%s" filled in; for none or several the product
// name heads the menu.
HRESULT TCustomExplorerCommandGroup::GetTitle(const TShellItems* selection, std::string& title) {
  LoadSubCommands(selection);
  if (fSubCommands.size() == 1) return fSubCommands.front()->GetTitle(selection, title);
  title = fFactory.ProductName();
  return S_OK;
}

// Uses the first sub-command's icon, also when there are several. Without one, the caller's icon
// string is left untouched.
HRESULT TCustomExplorerCommandGroup::GetIcon(const TShellItems* selection, std::string& icon) {
  LoadSubCommands(selection);
  if (fSubCommands.empty()) return E_NOTIMPL;
  const HRESULT result = fSubCommands.front()->GetIcon(selection, icon);
  DebugMessage(icon);
  return result;
}

HRESULT TCustomExplorerCommandGroup::GetToolTip(const TShellItems*, std::string& tip) const {
  tip.clear();
  return E_NOTIMPL;
}

HRESULT TCustomExplorerCommandGroup::GetCanonicalName(std::string& id) const {
  id = kEmptyGuid;
  return S_OK;
}

// An empty group is hidden, so the menu does not show a product name with nothing below it.
HRESULT TCustomExplorerCommandGroup::GetState(const TShellItems* selection, bool, std::uint32_t& state) {
  LoadSubCommands(selection);
  if (fSubCommands.empty()) {
    DebugMessage("No subcommands: hide");
    state = ECS_HIDDEN;
  } else {
    state = ECS_ENABLED;
  }
  return S_OK;
}

// Just a lone sub-command can be started through the group. The selection still goes to it in
// full, though it plays no part in the loading here.
HRESULT TCustomExplorerCommandGroup::Invoke(const TShellItems* selection) {
  LoadSubCommands(nullptr);
  return fSubCommands.size() == 1 ? fSubCommands.front()->Invoke(selection) : E_NOTIMPL;
}

// An empty group also reports sub-commands; GetState is what hides it.
HRESULT TCustomExplorerCommandGroup::GetFlags(std::uint32_t& flags) {
  LoadSubCommands(nullptr);
  flags = fSubCommands.size() == 1 ? ECF_DEFAULT : ECF_HASSUBCOMMANDS;
  return S_OK;
}

HRESULT TCustomExplorerCommandGroup::EnumSubCommands(std::shared_ptr<TExplorerCommandEnum>& enumerator) {
  LoadSubCommands(nullptr);
  enumerator.reset();
  if (fSubCommands.empty()) return S_FALSE;
  // shared_from_this needs the group to be owned by a shared_ptr, as CreateInstance makes it;
  // otherwise it throws. The enumerator refers to fSubCommands itself and not to a copy, hence the
  // owner it is given.
  enumerator = std::make_shared<TExplorerCommandEnum>(shared_from_this(), fSubCommands);
  return S_OK;
}

}  // namespace qel::contextmenu
