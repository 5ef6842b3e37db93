#pragma once
// The context-menu command of the file managers: a group command over the
// entries the program wrote to the user's hive, one sub-command per entry
// that applies to the selection, and an enumerator of the sub-commands.
// They keep the shape of a shell command object (result codes, states,
// flags) so that the launcher and the program's own files agree on which
// entries exist. The selection is the file-system paths of the selected
// items; null means that no selection was given.
//
// Entries come from two places, in this order: the new-style entries below
// "SOFTWARE\QEL Software\<product>\ContextMenu" (whose "GUID" names the
// factory that shows them) and the program's classic folder verbs below
// "Software\Classes\Directory\shell" and "Software\Classes\Folder\shell"
// (always the main factory's; "MultiSelectModel" "Single" limits one to a
// single item). A name met twice is taken once.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contextmenu/UserHive.h"

namespace qel::contextmenu {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr std::uint32_t ECS_ENABLED = 0;
inline constexpr std::uint32_t ECS_HIDDEN = 2;
inline constexpr std::uint32_t ECF_DEFAULT = 0;
inline constexpr std::uint32_t ECF_HASSUBCOMMANDS = 1;
inline constexpr std::string_view kEmptyGuid = "{00000000-0000-0000-0000-000000000000}";

using TShellItems = std::vector<std::string>;

class TCustomExplorerCommandGroup;

class TExplorerCommandFactory {
 public:
  TExplorerCommandFactory(std::string pGUID, std::string pClassName, std::string pProductName, bool pIsMainFactory);

  [[nodiscard]] const std::string& ClassId() const noexcept { return fClassId; }
  [[nodiscard]] const std::string& ProductName() const noexcept { return fProductName; }
  [[nodiscard]] bool IsMainFactory() const noexcept { return fMainFactory; }
  // "SOFTWARE\QEL Software\<product>\ContextMenu".
  [[nodiscard]] std::string GetRegKey() const;
  // A new group over the hive.
  [[nodiscard]] std::shared_ptr<TCustomExplorerCommandGroup> CreateInstance(
      std::shared_ptr<const TUserHive> hive) const;

 private:
  std::string fClassId;
  std::string fProductName;
  bool fMainFactory;
};

// The product's factory: {24F6AE64-40A4-4EF1-82B3-089BBD61B978}, "Tolvane.Main", "Tolvane", main.
[[nodiscard]] TExplorerCommandFactory ProductCommandFactory();

// One entry: title (may hold "%s"), program, fixed parameters, icon.
class TCustomExplorerCommand {
 public:
  // Reads the entry named `name` below keyBase ("...\ContextMenu\").
  TCustomExplorerCommand(const TUserHive& hive, std::string keyBase, std::string name);

  [[nodiscard]] const std::string& Name() const noexcept { return fName; }
  [[nodiscard]] const std::string& Command() const noexcept { return fCommand; }
  [[nodiscard]] const std::string& Params() const noexcept { return fParams; }
  [[nodiscard]] const std::string& Title() const noexcept { return fTitle; }
  [[nodiscard]] const std::string& Icon() const noexcept { return fIcon; }

  HRESULT GetTitle(const TShellItems* selection, std::string& title) const;
  HRESULT GetIcon(const TShellItems* selection, std::string& icon) const;
  HRESULT GetToolTip(const TShellItems* selection, std::string& tip) const;
  HRESULT GetCanonicalName(std::string& id) const;
  HRESULT GetState(const TShellItems* selection, bool okToBeSlow, std::uint32_t& state) const;
  // Starts the program with the selection (see BuildArguments). S_OK once it
  // runs; E_INVALIDARG for a selection the command cannot pass; E_FAIL when
  // the program could not be started. Every failure is a debug message.
  HRESULT Invoke(const TShellItems* selection) const;
  HRESULT GetFlags(std::uint32_t& flags) const;
  HRESULT EnumSubCommands() const;

  // The program and its arguments: the command's words, the parameters'
  // words, then one argument per selected path; with "/IMPORT" among the
  // parameters, the path list file instead of the paths. Raises
  // EPathListError when the paths cannot be passed.
  [[nodiscard]] std::vector<std::string> BuildArguments(const TShellItems* selection) const;

 private:
  void LoadFromRegistry(const TUserHive& hive, const std::string& keyBase);

  std::string fName;
  std::string fTitle;
  std::string fCommand;
  std::string fParams;
  std::string fIcon;
};

// One entry as a file manager's own menu file shows it, whatever the selection.
struct TEntryDescription {
  std::string Name;
  std::string Title;
  std::string Icon;
  // "1": a single item only, "2": several only, empty: any.
  std::string SelectionType;
};
// Every entry of the factory, in the order the group loads them.
[[nodiscard]] std::vector<TEntryDescription> DescribeEntries(const TExplorerCommandFactory& factory,
                                                             const TUserHive& hive);

class TExplorerCommandEnum {
 public:
  using TCommands = std::vector<std::shared_ptr<TCustomExplorerCommand>>;
  // Keeps the group alive so that the list it walks stays.
  TExplorerCommandEnum(std::shared_ptr<const TCustomExplorerCommandGroup> group, const TCommands& commands);

  // At most one command per call, whatever count is asked; fetched may be null.
  HRESULT Next(std::uint32_t count, std::shared_ptr<TCustomExplorerCommand>& command, std::uint32_t* fetched);
  HRESULT Skip(std::uint32_t count);
  HRESULT Reset();
  HRESULT Clone(std::shared_ptr<TExplorerCommandEnum>& clone) const;

 private:
  std::shared_ptr<const TCustomExplorerCommandGroup> fGroup;
  const TCommands& fCommands;
  std::size_t fCurrent = 0;
};

class TCustomExplorerCommandGroup : public std::enable_shared_from_this<TCustomExplorerCommandGroup> {
 public:
  TCustomExplorerCommandGroup(TExplorerCommandFactory factory, std::shared_ptr<const TUserHive> hive);

  HRESULT GetTitle(const TShellItems* selection, std::string& title);
  HRESULT GetIcon(const TShellItems* selection, std::string& icon);
  HRESULT GetToolTip(const TShellItems* selection, std::string& tip) const;
  HRESULT GetCanonicalName(std::string& id) const;
  HRESULT GetState(const TShellItems* selection, bool okToBeSlow, std::uint32_t& state);
  HRESULT Invoke(const TShellItems* selection);
  HRESULT GetFlags(std::uint32_t& flags);
  HRESULT EnumSubCommands(std::shared_ptr<TExplorerCommandEnum>& enumerator);

  // Reads the entries once, the first time: those of this factory that apply
  // to a single item or to several, as the selection holds.
  void LoadSubCommands(const TShellItems* selection);
  [[nodiscard]] const TExplorerCommandEnum::TCommands& SubCommands() const noexcept { return fSubCommands; }
  // The loaded sub-command of that name (ignoring case); null when none.
  [[nodiscard]] std::shared_ptr<TCustomExplorerCommand> FindSubCommand(std::string_view name) const;

 private:

  const TExplorerCommandFactory fFactory;
  std::shared_ptr<const TUserHive> fHive;
  bool fLoaded = false;
  TExplorerCommandEnum::TCommands fSubCommands;
};

}  // namespace qel::contextmenu
