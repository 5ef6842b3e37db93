/*
 * Builds sort settings from a column and moves them to and from an options store. Default and
 * NoSort both go through Create, which takes the direction from a fixed set of view types.
 * WriteProperties and ReadProperties are joined only by the four value names, so a name changed in
 * one must change in the other.
 */
#include "model/SortOptions.h"

#include <string>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/xml/Guid.h"

namespace qel {

TSortOptions TSortOptions::Create(const TShellColumnId& column) {
  TSortOptions options;
  options.Column = column;
  options.SortDirection = DefaultSortDirection(column);
  return options;
}

TSortOptions TSortOptions::NoSort() {
  TSortOptions options = Default();
  options.NoSorting = true;
  return options;
}

TSortDirection TSortOptions::DefaultSortDirection(const TShellColumnId& column) {
  using enum TViewType;
  // Built on the first call and kept; a view type not listed here sorts ascending.
  static const TViewTypes kLargestFirstViewTypes{
      vt_Size, vt_Allocated, vt_Percent, vt_Wasted, vt_CDSize, vt_Files, vt_Folders, vt_CompressionRate,
      vt_AverageFileSize, vt_ADS, vt_SizeChange, vt_SizeChangePercent, vt_SizeChangeLastWeek, vt_SizeChangeLastMonth,
      vt_Cost};
  return TMetaDataHelper::IsViewTypeIn(column, kLargestFirstViewTypes) ? TSortDirection::sdDescending
                                                                       : TSortDirection::sdAscending;
}

void TSortOptions::WriteProperties(IOptionsReaderWriter& writer) const {
  writer.WriteInteger("SortDirection", static_cast<std::int32_t>(SortDirection));
  writer.WriteString("SortColumnGUID", GUIDToString(Column.Fmtid()));
  // A property id above 2147483647 is stored as a negative number, which the cast in
  // ReadProperties turns back.
  writer.WriteInteger("SortColumnID", static_cast<std::int32_t>(Column.GetPid()));
  writer.WriteBool("SortNoSorting", NoSorting);
}

bool TSortOptions::ReadProperties(IOptionsReaderWriter& reader) {
  std::int32_t direction = 0;
  std::string guidText;
  std::int32_t pid = 0;
  bool noSorting = false;
  if (!reader.ReadInteger("SortDirection", direction) || !reader.ReadString("SortColumnGUID", guidText) ||
      !reader.ReadInteger("SortColumnID", pid) || !reader.ReadBool("SortNoSorting", noSorting))
    return false;
  // Parsed before anything is assigned, so that a bad text changes nothing.
  const TGUID fmtid = StringToGUID(guidText);
  // Only the low byte is kept: a stored 258 becomes 2, neither named direction.
  SortDirection = static_cast<TSortDirection>(static_cast<std::uint8_t>(direction));
  Column = TShellColumnId(fmtid, static_cast<std::uint32_t>(pid));
  NoSorting = noSorting;
  return true;
}

}  // namespace qel
