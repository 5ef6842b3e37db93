#pragma once
// A folder's view state kept in the registry (HKEY_CURRENT_USER), one key
// per folder and bag name, in the value names and forms of Explorer's
// view-state store: integers and Booleans as DWORD, texts as strings, "Sort"
// and "ColInfo" as binary values (ViewSettingsStreams.h). Keys below
// ViewStateRegistryPath():
//   Folders\<escaped parsing name>\<bag>            "SniffedFolderType"
//   Folders\<escaped parsing name>\<bag>\{type id}  the state itself
//   Defaults\User\<bag>, Defaults\System\<bag>      the defaults
// When the folder's own key cannot be opened the user's and then the
// system's defaults are used.

#include <optional>
#include <string>
#include <string_view>

#include "core/EnumTexts.h"
#include "core/xml/Guid.h"
#include "regfile/RegistryValue.h"
#include "shell/ViewSettings.h"

namespace qel {

QEL_ENUM(TQelPropertyBagViewTemplate, Generic, Documents, Pictures, Music, Videos);
QEL_ENUM(TQelPropertyBagLocation, UserDefaults, SystemDefaults);

// The folder-type identifier of a template.
[[nodiscard]] TGUID ViewTemplateFolderType(TQelPropertyBagViewTemplate viewTemplate);

// The key below HKEY_CURRENT_USER that holds all stored view states.
[[nodiscard]] std::string ViewStateRegistryPath();
// A parsing name as one key name: "%" and "\" escaped as "%25" and "%5C";
// the empty name is "%".
[[nodiscard]] std::string EscapeViewStateKeyName(std::string_view parsingName);

class TQelCustomViewStatePropertyBag : public TQelBaseViewSettings {
 public:
  [[nodiscard]] const std::string& Name() const noexcept { return fName; }
  [[nodiscard]] TQelPropertyBagViewTemplate ViewTemplate() const noexcept { return fViewTemplate; }
  // The key of the open bag below HKEY_CURRENT_USER; empty when none is open.
  [[nodiscard]] std::string BagPath() const { return fBagPath.value_or(""); }

  // Opens the folder's bag (an empty name means "Shell"), falling back to
  // the defaults; Name ascending becomes the sort when none is stored.
  bool Open(const std::shared_ptr<IItemIdList>& folder, std::string_view name) override;
  // Forgets the folder and opens the defaults' bag of the location.
  bool Open(TQelPropertyBagLocation location, std::string_view name);

 protected:
  [[nodiscard]] std::optional<platform::TRegValue> ReadBagValue(std::string_view name) const;
  // Raises EInvalidOperation when no bag is open.
  void WriteBagValue(std::string_view name, const platform::TRegValue& value);

  [[nodiscard]] std::optional<std::int32_t> ReadBagInteger(std::string_view name) const;
  [[nodiscard]] std::optional<std::string> ReadBagText(std::string_view name) const;

 private:
  bool OpenBag(const std::string& path);

  TQelPropertyBagViewTemplate fViewTemplate = TQelPropertyBagViewTemplate::Generic;
  std::string fName = "Shell";
  std::optional<std::string> fBagPath;
};

class TQelViewSettingsPropertyBag : public TQelCustomViewStatePropertyBag {
 public:
  // perSpecialFolder: all ordinary file-system folders (not ZIP files, not
  // inside Libraries) share the state of the temporary folder.
  explicit TQelViewSettingsPropertyBag(bool perSpecialFolder = false) : fPerSpecialFolder(perSpecialFolder) {}

  using TQelCustomViewStatePropertyBag::Open;
  bool Open(const std::shared_ptr<IItemIdList>& folder, std::string_view name) override;

  std::uint32_t GetFlags() override;
  TShellColumnId GetGroupBy() override;
  bool GetGroupByDirection() override;
  bool GetGroupView() override;
  std::int32_t GetIconSize() override;
  TSortColumn GetSort() override;
  TQelViewMode GetMode() override;
  void SetFlags(std::uint32_t value) override;
  void SetGroupBy(const TShellColumnId& column) override;
  void SetGroupByDirection(bool value) override;
  void SetGroupView(bool value) override;
  void SetIconSize(std::int32_t value) override;
  void SetSort(const TSortColumn& sort) override;
  void SetMode(TQelViewMode mode) override;
  std::vector<TColumnInfo> ReadColumnInfo() override;
  void WriteColumnInfo(std::span<const TColumnInfo> columns) override;

 private:
  const bool fPerSpecialFolder;
};

}  // namespace qel
