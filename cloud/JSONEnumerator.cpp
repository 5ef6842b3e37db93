/*
 * Turns one JSON answer into a sequence of items whose columns are read by JSON path. The list of
 * items is made on the first read and kept until it is cleared. Next moves an index over it, and
 * the getters translate a column to a field through the virtual MetadataToField and look it up in
 * the current item. What an item lacks comes from another column or from the base class. A getter
 * that reads a field needs a successful Next before it, since CurrentItem throws outside the list.
 */
#include "cloud/JSONEnumerator.h"

#include <array>
#include <utility>

#include "cloud/JSONPath.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/logging/Debug.h"
#include "core/paths/Path.h"
#include "core/text/TextCompare.h"

namespace qel {

namespace {

TShellColumnId JSONColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

struct TFieldOfColumn {
  TShellColumnId Column;
  std::string_view Field;
};

// In this order GetMetaData finds a field that two columns share: vt_Owner
// comes before vt_OfficeAuthor for "createdBy".
const std::array<TFieldOfColumn, 16>& FieldTable() {
  static const std::array<TFieldOfColumn, 16> table{{
      {JSONColumn(TViewType::vt_Name), "filename"},
      {JSONColumn(TViewType::vt_Size), "size"},
      {JSONColumn(TViewType::vt_Allocated), "allocated"},
      {JSONColumn(TViewType::vt_CreationDate), "created"},
      {JSONColumn(TViewType::vt_FullPath), "path"},
      {JSONColumn(TViewType::vt_PathWithoutName), "pathWithoutName"},
      {JSONColumn(TViewType::vt_FileType), "filetype"},
      {JSONColumn(TViewType::vt_LastChange), "LastModifiedTime"},
      {JSONColumn(TViewType::vt_LastAccess), "lastAccess"},
      {JSONColumn(TViewType::vt_Attributes), "attributes"},
      {JSONColumn(TViewType::vt_Hardlinks), "hardlinks"},
      {JSONColumn(TViewType::vt_Owner), "createdBy"},
      {JSONColumn(TViewType::vt_MD5), "md5Checksum"},
      {JSONColumn(TViewType::vt_OfficeAuthor), "createdBy"},
      {TShellColumns::Keywords(), "keywords"},
      {TShellColumns::LastSavedBy(), "lastModifiedBy"},
  }};
  return table;
}

// These columns hold text in the answer, while callers of GetPlainValue expect a file time.
bool IsDateColumn(const TShellColumnId& column) {
  return column == JSONColumn(TViewType::vt_CreationDate) || column == JSONColumn(TViewType::vt_LastChange) ||
         column == JSONColumn(TViewType::vt_LastAccess);
}

}  // namespace

std::string TJSONMapper::GetField(const TShellColumnId& metaData) {
  for (const auto& entry : FieldTable())
    if (entry.Column == metaData) return std::string(entry.Field);
  return {};
}

TShellColumnId TJSONMapper::GetMetaData(const std::string_view field) {
  for (const auto& entry : FieldTable())
    if (SameTextAscii(entry.Field, field)) return entry.Column;
  return {};
}

TQelJSONEnumerator::TQelJSONEnumerator(nlohmann::json* answer, THierarchicalEnumeratorOptions options)
    : TBaseHierarchicalEnumerator(std::move(options)), fJSONToEnumerate(answer) {}

const std::vector<nlohmann::json>& TQelJSONEnumerator::ResultList() const {
  // The cache is filled from a const method without a lock, so one enumerator must not be read by
  // several threads at once.
  if (fResultList) return *fResultList;
  TDebug::DebugLog("TQelJSONEnumerator: start \"prepareing\" result list...");
  // The list exists before anything can fail, so a bad answer leaves an empty list that is kept,
  // and later reads do not try or log it again.
  fResultList.emplace();
  try {
    if (fJSONToEnumerate == nullptr) throw EJSONException("No answer to enumerate");
    nlohmann::json& items = GetJSONPath(*fJSONToEnumerate, GetResultListPath());
    if (!items.is_array()) throw EJSONException("Value '" + GetResultListPath() + "' is no array");
    fResultList->reserve(items.size());
    // One element from which no item can be made throws, and the handler below then empties the
    // whole list, including the items made before it.
    for (nlohmann::json& element : items) fResultList->push_back(CreateResultItem(element));
  } catch (const EJSONException& error) {
    TDebug::DebugLog("EJSONException in TQelJSONEnumerator.GetResultList: " + error.Message());
    fResultList->clear();
  }
  TDebug::DebugLog("TQelJSONEnumerator: End \"prepareing\" result list.");
  return *fResultList;
}

const nlohmann::json& TQelJSONEnumerator::CurrentItem() const {
  const auto& list = ResultList();
  // Both the position before the first item, -1, and the one after the last are rejected.
  if (fCurrentIndex < 0 || static_cast<std::size_t>(fCurrentIndex) >= list.size())
    throw EArgumentOutOfRangeException();
  return list[static_cast<std::size_t>(fCurrentIndex)];
}

bool TQelJSONEnumerator::Next() {
  const auto count = static_cast<std::int64_t>(ResultList().size());
  // The index stops at the count: with three items it goes from -1 to 0, 1, 2 and 3, and further
  // calls stay at 3 and return False.
  if (fCurrentIndex < count) ++fCurrentIndex;
  return fCurrentIndex < count;
}

std::string TQelJSONEnumerator::MetadataToField(const TShellColumnId& column) const {
  return TJSONMapper::GetField(column);
}

std::string TQelJSONEnumerator::GetResultListPath() const { return "value[0].hitsContainers[0].hits"; }

nlohmann::json TQelJSONEnumerator::CreateResultItem(nlohmann::json& element) const {
  return GetJSONPath(element, "resource.fields");
}

bool TQelJSONEnumerator::TryReadText(const TShellColumnId& column, std::string& value) const {
  const std::string field = MetadataToField(column);
  // The field is tested first, so a column without one gives False even when there is no current
  // item.
  return !field.empty() && TryGetJSONText(CurrentItem(), field, value);
}

bool TQelJSONEnumerator::TryReadInt64(const TShellColumnId& column, std::int64_t& value) const {
  const std::string field = MetadataToField(column);
  return !field.empty() && TryGetJSONInt64(CurrentItem(), field, value);
}

std::optional<TQelFileTime> TQelJSONEnumerator::TryReadFileTime(const TShellColumnId& column) const {
  std::string text;
  if (!TryReadText(column, text)) return std::nullopt;
  try {
    TQelFileTime time;
    time.AssignFromISO(text);
    return time;
  } catch (const EConvertError&) {
    // A text that is no ISO date counts as a missing value, so the date getters use the base
    // class's date.
    return std::nullopt;
  }
}

std::string TQelJSONEnumerator::GetFormattedString(const TShellColumnId& viewType) const {
  std::string text;
  // The item's own text comes first, even for the parent folder, which is derived from the full
  // path only when the item does not hold it.
  if (TryReadText(viewType, text)) return text;
  if (viewType == JSONColumn(TViewType::vt_PathWithoutName)) {
    const std::string full = GetFullPath();
    return full.empty() ? std::string() : TPath::GetParentFolder(full);
  }
  return TBaseHierarchicalEnumerator::GetFormattedString(viewType);
}

std::int64_t TQelJSONEnumerator::GetPlainValue(const TShellColumnId& viewType) const {
  // Dates are file times whatever the field holds; the getters convert them.
  if (IsDateColumn(viewType)) return TBaseHierarchicalEnumerator::GetPlainValue(viewType);
  std::int64_t value = 0;
  // A field that gives no integer is left to the base class as well, just like a column without a
  // field.
  if (TryReadInt64(viewType, value)) return value;
  return TBaseHierarchicalEnumerator::GetPlainValue(viewType);
}

std::string TQelJSONEnumerator::GetEnumeratedPath() const {
  const std::string full = GetFullPath();
  // Without a path and a name there is nothing to take a root from, so the result is empty.
  return full.empty() ? std::string() : TPath::GetTopmostRootpath(full);
}

std::string TQelJSONEnumerator::GetObjectName() const {
  std::string name;
  return TryReadText(JSONColumn(TViewType::vt_Name), name) ? name : std::string();
}

std::string TQelJSONEnumerator::GetFullPath() const {
  std::string path;
  // An item with only the name "a.txt" therefore has "a.txt" as its full path.
  if (TryReadText(JSONColumn(TViewType::vt_FullPath), path)) return path;
  // The enumerated path is the root of the full path: without a path the
  // name is all there is.
  return GetObjectName();
}

std::int64_t TQelJSONEnumerator::GetSize() const {
  std::int64_t size = 0;
  // A stored size of 0 is returned as such; only a missing or unreadable one is asked of the base
  // class.
  return TryReadInt64(JSONColumn(TViewType::vt_Size), size) ? size : TBaseHierarchicalEnumerator::GetSize();
}

TQelFileTime TQelJSONEnumerator::GetLastChangeDate() const {
  // The argument of value_or is evaluated in any case, so the base getter runs even when the item
  // has a date.
  return TryReadFileTime(JSONColumn(TViewType::vt_LastChange)).value_or(TBaseHierarchicalEnumerator::GetLastChangeDate());
}

TQelFileTime TQelJSONEnumerator::GetCreationDate() const {
  return TryReadFileTime(JSONColumn(TViewType::vt_CreationDate)).value_or(TBaseHierarchicalEnumerator::GetCreationDate());
}

}  // namespace qel
