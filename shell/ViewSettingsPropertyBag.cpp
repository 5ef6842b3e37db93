#include "shell/ViewSettingsPropertyBag.h"

#include <array>
#include <filesystem>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/registry/Registry.h"
#include "core/xml/RegistryOptionsReader.h"
#include "shell/QelItemIdList.h"

namespace qel {
namespace {

using platform::TRegValue;

constexpr std::string_view kViewBagDefaultName = "Shell";

struct TViewBagModeForm {
  std::int32_t Mode;
  std::string_view Vid;
  std::int32_t LogicalViewMode;
};

// Indexed by TQelViewMode up to vmContent.
constexpr std::array<TViewBagModeForm, 7> kViewBagModeForms{{
    {1, "{0057D0E0-3573-11CF-AE69-08002B2E1262}", 3},
    {2, "{089000C0-3573-11CF-AE69-08002B2E1262}", 3},
    {3, "{0E1FA5E0-3573-11CF-AE69-08002B2E1262}", 4},
    {4, "{137E7700-3573-11CF-AE69-08002B2E1262}", 1},
    {5, "{8BEBB290-52D0-11D0-B7F4-00C04FD706EC}", -1},
    {6, "{65F125E5-7BE1-4810-BA9D-D271C8432CE3}", 2},
    {8, "{30C2C434-0889-4C8D-985D-A9F71830B0A9}", 5},
}};

constexpr std::int32_t kViewBagDetailsMode = 4;
constexpr std::int32_t kViewBagThumbstripMode = 7;

TQelViewMode ViewBagModeOfStored(std::int32_t stored) {
  if (stored == -1 || stored == 0 || stored == kViewBagThumbstripMode) return TQelViewMode::vmLargeIcons;
  for (std::size_t i = 0; i < kViewBagModeForms.size(); ++i)
    if (kViewBagModeForms[i].Mode == stored) return static_cast<TQelViewMode>(i);
  return TQelViewMode::vmNotSet;
}

constexpr std::array<TGUID, 5> kViewBagFolderTypes{
    GuidLiteral("{5C4F28B5-F869-4E84-8E60-F11DB97C5CC7}"), GuidLiteral("{7D49D726-3C21-4F05-99AA-FDC2C9474656}"),
    GuidLiteral("{B3690E58-E961-423B-B687-386EBFD83239}"), GuidLiteral("{94D6DDCC-4A68-4175-A374-BD584A510B78}"),
    GuidLiteral("{5FA96407-7E77-483C-AC93-691D05850DE8}")};

std::string ViewBagNameOrDefault(std::string_view name) {
  return std::string(name.empty() ? kViewBagDefaultName : name);
}

TQelPropertyBagViewTemplate ViewBagTemplateOfName(std::string_view folderType) {
  return EnumFromString<TQelPropertyBagViewTemplate>(folderType).value_or(TQelPropertyBagViewTemplate::Generic);
}

void ViewBagWrite(const std::string& path, std::string_view name, const TRegValue& value) {
  TRegistry registry;
  registry.OpenOrCreateKey("\\" + path);
  registry.WriteValue(name, value);
}

}  // namespace

TGUID ViewTemplateFolderType(TQelPropertyBagViewTemplate viewTemplate) {
  return kViewBagFolderTypes.at(static_cast<std::size_t>(viewTemplate));
}

std::string ViewStateRegistryPath() { return TSimpleRegistryOptionsReader::DefaultRegPath() + "\\ViewState"; }

std::string EscapeViewStateKeyName(std::string_view parsingName) {
  if (parsingName.empty()) return "%";
  std::string result;
  for (const char c : parsingName) {
    if (c == '%')
      result += "%25";
    else if (c == '\\')
      result += "%5C";
    else
      result += c;
  }
  return result;
}

bool TQelCustomViewStatePropertyBag::OpenBag(const std::string& path) {
  TRegistry registry;
  if (!registry.OpenKey("\\" + path, true)) {
    fBagPath.reset();
    return false;
  }
  fBagPath = path;
  return true;
}

bool TQelCustomViewStatePropertyBag::Open(const std::shared_ptr<IItemIdList>& folder, std::string_view name) {
  if (!TQelBaseViewSettings::Open(folder, name)) return false;
  fName = ViewBagNameOrDefault(name);
  // The type is that of the bag open until now, as the store has it.
  auto folderType = ReadBagText("FolderType");
  if (!folderType) folderType = ReadBagText("SniffedFolderType");
  fViewTemplate = ViewBagTemplateOfName(folderType.value_or(""));

  const auto folderPath = ViewStateRegistryPath() + "\\Folders\\" +
                          EscapeViewStateKeyName(folder->DisplayName(TItemIdListDisplayNameFormat::dnfAbsoluteParsing)) +
                          "\\" + fName;
  ViewBagWrite(folderPath, "SniffedFolderType", TRegValue::FromString(EnumToString(fViewTemplate)));

  bool opened = OpenBag(folderPath + "\\" + GUIDToString(ViewTemplateFolderType(fViewTemplate)));
  if (!opened) opened = Open(TQelPropertyBagLocation::UserDefaults, {});
  if (!opened) opened = Open(TQelPropertyBagLocation::SystemDefaults, {});
  // The defaults stand in for the folder's state; the folder is still the
  // one shown, and its columns are still read from it.
  TQelBaseViewSettings::Open(folder, name);
  // Without any bag there is nowhere to keep a sort.
  if (opened && !GetSort().propkey.IsValid()) SetSort({TShellColumns::Name(), 1});
  return opened;
}

bool TQelCustomViewStatePropertyBag::Open(TQelPropertyBagLocation location, std::string_view name) {
  ForgetFolder();
  fName = ViewBagNameOrDefault(name);
  const std::string_view which = location == TQelPropertyBagLocation::UserDefaults ? "User" : "System";
  return OpenBag(ViewStateRegistryPath() + "\\Defaults\\" + std::string(which) + "\\" + fName);
}

std::optional<TRegValue> TQelCustomViewStatePropertyBag::ReadBagValue(std::string_view name) const {
  if (!fBagPath) return std::nullopt;
  TRegistry registry(KEY_READ);
  if (!registry.OpenKeyReadOnly("\\" + *fBagPath)) return std::nullopt;
  return registry.ReadValue(name);
}

void TQelCustomViewStatePropertyBag::WriteBagValue(std::string_view name, const TRegValue& value) {
  if (!fBagPath) throw EInvalidOperation("Cannot write settings: No property bag was opened yet");
  ViewBagWrite(*fBagPath, name, value);
}

std::optional<std::int32_t> TQelCustomViewStatePropertyBag::ReadBagInteger(std::string_view name) const {
  const auto value = ReadBagValue(name);
  if (!value || value->Type != platform::REG_DWORD) return std::nullopt;
  return static_cast<std::int32_t>(value->AsDWord());
}

std::optional<std::string> TQelCustomViewStatePropertyBag::ReadBagText(std::string_view name) const {
  const auto value = ReadBagValue(name);
  if (!value || !value->IsText()) return std::nullopt;
  return value->AsString();
}

bool TQelViewSettingsPropertyBag::Open(const std::shared_ptr<IItemIdList>& folder, std::string_view name) {
  if (fPerSpecialFolder && folder && folder->SpecialFolder() == TQelShellFolder::SF_FILESYSTEMFOLDER &&
      !IsZipFolderItem(folder) && !IsInsideLibraries(folder)) {
    std::error_code ignored;
    const auto shared = TQelItemIdList::CreateFromPath(std::filesystem::temp_directory_path(ignored).string());
    return TQelCustomViewStatePropertyBag::Open(shared, name);
  }
  return TQelCustomViewStatePropertyBag::Open(folder, name);
}

std::uint32_t TQelViewSettingsPropertyBag::GetFlags() {
  return static_cast<std::uint32_t>(ReadBagInteger("FFlags").value_or(0));
}

TShellColumnId TQelViewSettingsPropertyBag::GetGroupBy() {
  const auto text = ReadBagText("GroupByKey:FMTID");
  const auto fmtid = text ? TryStringToGUID(*text) : std::nullopt;
  return {fmtid.value_or(GUID_NULL), static_cast<std::uint32_t>(ReadBagInteger("GroupByKey:PID").value_or(0))};
}

bool TQelViewSettingsPropertyBag::GetGroupByDirection() { return ReadBagInteger("GroupByDirection").value_or(0) != 0; }

bool TQelViewSettingsPropertyBag::GetGroupView() { return ReadBagInteger("GroupView").value_or(0) != 0; }

std::int32_t TQelViewSettingsPropertyBag::GetIconSize() { return ReadBagInteger("IconSize").value_or(0); }

TSortColumn TQelViewSettingsPropertyBag::GetSort() {
  const auto value = ReadBagValue("Sort");
  if (!value || value->Type != platform::REG_BINARY) return TQelBaseViewSettings::GetSort();
  return DecodeSortStream(value->Data).value_or(TQelBaseViewSettings::GetSort());
}

TQelViewMode TQelViewSettingsPropertyBag::GetMode() {
  return ViewBagModeOfStored(ReadBagInteger("Mode").value_or(kViewBagDetailsMode));
}

void TQelViewSettingsPropertyBag::SetFlags(std::uint32_t value) { WriteBagValue("FFlags", TRegValue::FromDWord(value)); }

void TQelViewSettingsPropertyBag::SetGroupBy(const TShellColumnId& column) {
  WriteBagValue("GroupByKey:FMTID", TRegValue::FromString(GUIDToString(column.Fmtid())));
  WriteBagValue("GroupByKey:PID", TRegValue::FromDWord(column.GetPid()));
}

void TQelViewSettingsPropertyBag::SetGroupByDirection(bool value) {
  WriteBagValue("GroupByDirection", TRegValue::FromDWord(value ? 1 : 0));
}

void TQelViewSettingsPropertyBag::SetGroupView(bool value) {
  WriteBagValue("GroupView", TRegValue::FromDWord(value ? 1 : 0));
}

void TQelViewSettingsPropertyBag::SetIconSize(std::int32_t value) {
  WriteBagValue("IconSize", TRegValue::FromDWord(static_cast<std::uint32_t>(value)));
}

void TQelViewSettingsPropertyBag::SetSort(const TSortColumn& sort) {
  WriteBagValue("Sort", TRegValue::FromBinary(EncodeSortStream(sort)));
}

void TQelViewSettingsPropertyBag::SetMode(TQelViewMode mode) {
  const auto index = static_cast<std::size_t>(mode);
  if (index >= kViewBagModeForms.size()) throw EArgumentException("Unsupported view mode");
  const auto& form = kViewBagModeForms[index];
  WriteBagValue("Mode", TRegValue::FromDWord(static_cast<std::uint32_t>(form.Mode)));
  WriteBagValue("Vid", TRegValue::FromString(form.Vid));
  WriteBagValue("LogicalViewMode", TRegValue::FromDWord(static_cast<std::uint32_t>(form.LogicalViewMode)));
}

std::vector<TColumnInfo> TQelViewSettingsPropertyBag::ReadColumnInfo() {
  const auto value = ReadBagValue("ColInfo");
  const auto stored = value && value->Type == platform::REG_BINARY ? DecodeColumnInfoStream(value->Data) : std::nullopt;
  if (stored && stored->empty()) return TQelBaseViewSettings::ReadColumnInfo();
  std::vector<TColumnInfo> columns;
  if (!stored) {
    columns = TQelBaseViewSettings::ReadColumnInfo();
  } else {
    for (const auto& entry : *stored) {
      auto info = ColumnProvider().GetColumnInfo(FolderIdList(), entry.ShellColumn);
      info.fWidth = entry.Width;
      columns.push_back(std::move(info));
    }
  }
  MoveNameColumnFirst(columns);
  return columns;
}

void TQelViewSettingsPropertyBag::WriteColumnInfo(std::span<const TColumnInfo> columns) {
  if (columns.empty()) return;
  std::vector<TQelShellColumnPersistedInfo> entries;
  entries.reserve(columns.size());
  for (const auto& column : columns) entries.push_back({column.fShellColumn, column.fWidth});
  WriteBagValue("ColInfo", TRegValue::FromBinary(EncodeColumnInfoStream(entries)));
}

}  // namespace qel
