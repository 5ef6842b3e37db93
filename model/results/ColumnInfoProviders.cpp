/*
 * Fills in caption, width and alignment for columns made at run time. Most providers first reset
 * those three fields to common defaults and then set what differs, with the caption taken from the
 * options by the column's property id. The group provider also validates columns, keeping the
 * column in question in a store per thread because all threads share one provider. Registration
 * runs during static initialisation and ties each provider to the GUID of its column set.
 */
#include "model/results/ColumnInfoProviders.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/xml/Guid.h"
#include "filters/FileTypeGroups.h"
#include "model/ColumnsMapper.h"
#include "options/locator/ServiceLocator.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

namespace {

// What every provider starts from; the other fields keep the caller's values.
void ColumnInfoProviderReset(TColumnInfo& columnInfo) {
  // Clearing the title matters where a provider finds no caption: the caller's old text would
  // otherwise stay.
  columnInfo.fTitle.clear();
  columnInfo.fAlignment = TAlignment::taRightJustify;
  columnInfo.fWidth = 85;
}

// The options' name of a group, extension or user column.
std::string ColumnInfoProviderCustomName(const TShellColumnId& column) {
  // The mapper is fetched from the options on each call, so a renamed or replaced mapping takes
  // effect at once.
  const auto& mapper = TQELDiskSpaceGlobalOptions::Instance().GetCustomColumnsMapper();
  if (!mapper) throw EInvalidOperation("The options hold no custom-column name mapper");
  return mapper->IndexToName(static_cast<std::int32_t>(column.GetPid()));
}

// Hands out a different number to each validator. It is constant-initialised, so it is ready even
// for a provider made while other statics are still being initialised.
std::atomic<std::uint64_t> gGroupColumnValidatorKeys{0};

// The column each group-column validator validates on the calling thread, by
// validator key. An entry lives as long as its thread; there is one provider
// per container build, so a thread holds a handful at most.
std::unordered_map<std::uint64_t, TShellColumnId>& GroupColumnValidatorElements() {
  // Each thread has its own map, so reading and writing it needs no lock.
  thread_local std::unordered_map<std::uint64_t, TShellColumnId> elements;
  return elements;
}

}  // namespace

void TBaseColumInfoProvider::GetColumnInfo(const TShellColumnId& column, TColumnInfo& columnInfo) {
  // The reset comes before the name lookup, so when the lookup raises, the caller's record is
  // already changed: no title, default width and alignment.
  ColumnInfoProviderReset(columnInfo);
  columnInfo.fTitle = ColumnInfoProviderCustomName(column);
}

bool TBaseColumInfoProvider::ShouldIncludeRelativeViewType(const TShellColumnId& column) {
  using enum TViewType;
  if (TMetaDataHelper::IsViewTypeIn(
          column, {vt_SizeChange, vt_SizeChangePercent, vt_SizeChangeLastWeek, vt_SizeChangeLastMonth, vt_Percent}))
    return true;
  const TGUID& fmtid = column.Fmtid();
  return fmtid == FileTypeGroupColumnFmtid || fmtid == ExtensionColumnFmtid || fmtid == FileAgeColumnFmtid ||
         fmtid == UserColumnFmtid;
}

// Relaxed order is enough: the key only has to be unique, and no other data is published through
// the counter.
TExtensionGroupColumInfoProvider::TExtensionGroupColumInfoProvider()
    : fValidatorKey(gGroupColumnValidatorKeys.fetch_add(1, std::memory_order_relaxed)) {}

std::string TExtensionGroupColumInfoProvider::ErrorMessage() { throw ENotImplemented(); }

// The column holds just a number, so it is turned into a name first and that name is looked up
// among the groups. A group gone from the file types makes its column invalid even while the
// mapper still knows the name.
bool TExtensionGroupColumInfoProvider::IsValid() {
  const std::string name = ColumnInfoProviderCustomName(GetValue());
  return TQELDiskSpaceGlobalOptions::Instance().GetFileTypes()->FindGroup(name) != nullptr;
}

void TExtensionGroupColumInfoProvider::SetValue(const TShellColumnId& value) {
  // Replaces the column this thread set before, or adds the first one; columns set by other
  // threads are untouched.
  GroupColumnValidatorElements()[fValidatorKey] = value;
}

TShellColumnId TExtensionGroupColumInfoProvider::GetValue() const {
  const auto& elements = GroupColumnValidatorElements();
  // Searches with find because the index operator would add an entry for a thread that has set
  // nothing.
  const auto found = elements.find(fValidatorKey);
  return found == elements.end() ? TShellColumnId() : found->second;
}

void TExtensionColumInfoProvider::GetColumnInfo(const TShellColumnId& column, TColumnInfo& columnInfo) {
  // The base class supplies the name and the defaults; only the prefix is added here, so ".pdf"
  // becomes "*.pdf".
  TBaseColumInfoProvider::GetColumnInfo(column, columnInfo);
  columnInfo.fTitle = "*" + columnInfo.fTitle;
}

void TRootColumnInfoProvider::GetColumnInfo(const TShellColumnId& column, TColumnInfo& columnInfo) {
  ColumnInfoProviderReset(columnInfo);
  // For ids 2 and 3 the whole record is replaced, including the fields just reset. An id not
  // listed keeps the defaults and an empty title.
  switch (column.GetPid()) {
    case 2:
    case 3:
      // The free space and capacity of the root's volume.
      columnInfo = GetColumnInfoFromPropertySystem({shell_column_sets::Volume, column.GetPid()});
      break;
    case RootVolumeColumnPid:
      columnInfo.fWidth = 150;
      columnInfo.fTitle = Translate("Volume");
      columnInfo.fAlignment = TAlignment::taLeftJustify;
      break;
    default: break;
  }
}

void TFileAgesColumInfoProvider::GetColumnInfo(const TShellColumnId& column, TColumnInfo& columnInfo) {
  const auto& fileAges = TQELDiskSpaceGlobalOptions::Instance().GetFileAges();
  if (!fileAges) throw EInvalidOperation("The options hold no file ages");
  GetColumnInfoForFileAges(column, *fileAges, columnInfo);
}

void TFileAgesColumInfoProvider::GetColumnInfoForFileAges(const TShellColumnId& column, const IFileAges& fileAges,
                                                          TColumnInfo& columnInfo) {
  ColumnInfoProviderReset(columnInfo);
  // A negative index means that no interval matches; the title then stays empty, as the reset left
  // it.
  const int interval = fileAges.GetIndexOfMatchingInterval(column.GetPid());
  if (interval >= 0) columnInfo.fTitle = fileAges.GetLabel(interval);
}

void RegisterColumnInfoProviders() {
  // The GUID text is the name the provider is looked up by, so it must be that of the column set
  // it serves. As a singleton, the group provider keeps one validator key, under which a thread
  // finds the column it set earlier.
  TQelGlobalContainer::RegisterType<IColumnInfoProvider, TExtensionGroupColumInfoProvider>(
      GUIDToString(FileTypeGroupColumnFmtid))
      .AsSingleton();
  TQelGlobalContainer::RegisterType<IColumnInfoProvider, TExtensionColumInfoProvider>(
      GUIDToString(ExtensionColumnFmtid))
      .AsSingleton();
  TQelGlobalContainer::RegisterType<IColumnInfoProvider, TUserColumInfoProvider>(GUIDToString(UserColumnFmtid))
      .AsSingleton();
  TQelGlobalContainer::RegisterType<IColumnInfoProvider, TFileAgesColumInfoProvider>(
      GUIDToString(FileAgeColumnFmtid))
      .AsSingleton();
  TQelGlobalContainer::RegisterType<IColumnInfoProvider, TRootColumnInfoProvider>(GUIDToString(RootColumnFmtid))
      .AsSingleton();
}

namespace {

// Registered while the program's units initialise, before the container is built.
[[maybe_unused]] const bool kColumnInfoProvidersRegistered = [] {
  // The constant exists only to have this call made during initialisation. The GUIDs used are
  // compile-time constants, so they are ready whatever the order of the units.
  RegisterColumnInfoProviders();
  return true;
}();

}  // namespace

}  // namespace qel
