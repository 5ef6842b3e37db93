/*
 * Keeps a placeholder's values in its metadata cache and derives the path columns on demand. The
 * constructor seeds the cache, SetValue adds or replaces columns later, and GetFormattedString
 * reads through the cache, which turns to the shared supplier for a column it lacks. The supplier
 * in turn asks the item for its full path, so that column must be cached before another one is
 * read.
 */
#include "model/results/HierarchicalBaseDummy.h"

#include <cstdint>

#include "columns/InternalColumns.h"
#include "columns/MetaDataHelper.h"
#include "columns/VariantMetaDataProvider.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "core/paths/URL.h"

namespace qel {

namespace {

TShellColumnId DummyColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

}  // namespace

THierarchicalBaseDummy::THierarchicalBaseDummy(const std::string& fullPath, const std::string& errorMessage,
                                               const std::shared_ptr<IHierarchicalRoot>& root)
    : THierarchicalObject(root) {
  const auto cache = GetMetaDataCache();
  // The supplier has no rule for vt_FullPath: without this value it would ask the item for the
  // path again and again, without end.
  cache->StoreValue(DummyColumn(TViewType::vt_FullPath), fullPath, -1);
  fName = TPath::ExtractFileName(fullPath);
  // An empty message stays out of the cache, so vt_Error reads as empty text until SetValue gives
  // one.
  if (!errorMessage.empty()) cache->StoreValue(DummyColumn(TViewType::vt_Error), errorMessage, -1);
}

std::shared_ptr<THierarchicalBaseDummy> THierarchicalBaseDummy::Create(const std::string& fullPath,
                                                                       const std::string& errorMessage,
                                                                       const std::shared_ptr<IHierarchicalRoot>& root) {
  return New<THierarchicalBaseDummy>(fullPath, errorMessage, root);
}

std::string THierarchicalBaseDummy::GetFormattedString(const TShellColumnId& viewType) const {
  return GetMetaDataCache()->GetValue(viewType, SelfAsFormatter(), true).ToString();
}

std::string THierarchicalBaseDummy::GetFullPath() const {
  return GetFormattedString(DummyColumn(TViewType::vt_FullPath));
}

std::shared_ptr<IMetaDataSupplier> THierarchicalBaseDummy::GetMetaDataSupplier() const {
  return THierarchicalDummyMetaDataSupplier::Instance();
}

void THierarchicalBaseDummy::SetValue(const TShellColumnId& column, const TShellPropertyValue& value) {
  if (TMetaDataHelper::IsViewType(column)) {
    switch (TMetaDataHelper::GetViewType(column)) {
      // A value that is no number leaves the size at NoValue, not at 0.
      case TViewType::vt_Size: fSize = VarToInt64OrDateDef(value, NoValue); break;
      case TViewType::vt_Attributes:
        fAttributes =
            TAttributesHelper::FromFileAttributes(static_cast<std::uint32_t>(VarToInt64OrDateDef(value, -1)));
        break;
      case TViewType::vt_Name: fName = value.ToString(); break;
      default: break;
    }
  }
  // Runs for every column, also those with a field above: texts are read from the cache, so a size
  // kept in its field alone would not reach GetFormattedString.
  StoreInMetaDataCache(column, value);
}

std::shared_ptr<IMetaDataSupplier> THierarchicalDummyMetaDataSupplier::Instance() {
  // A function-local static is made once even when threads race for it.
  static const std::shared_ptr<IMetaDataSupplier> instance = New<THierarchicalDummyMetaDataSupplier>();
  return instance;
}

TVariant THierarchicalDummyMetaDataSupplier::GetMetaData(const std::shared_ptr<IMetaDataFormatter>& object,
                                                         const TShellColumnId& column, bool& isFinal) {
  if (column == ItemIdListColumn || column == DummyColumn(TViewType::vt_Error) ||
      column == DummyColumn(TViewType::vt_LastAccess)) {
    isFinal = false;
    return TVariant::Null();
  }
  const std::string fullPath = object->GetFormattedString(DummyColumn(TViewType::vt_FullPath));
  if (column == DummyColumn(TViewType::vt_PathWithoutName)) return TPath::GetParentFolder(fullPath);
  std::string text;
  if (column == DummyColumn(TViewType::vt_DisplayPathWithoutName)) {
    isFinal = false;
    // Asks the item instead of cutting the path here, so a parent folder set through SetValue is
    // the one shown.
    text = object->GetFormattedString(DummyColumn(TViewType::vt_PathWithoutName));
  } else if (column == DummyColumn(TViewType::vt_DisplayPath)) {
    isFinal = false;
    text = fullPath;
  } else if (column == DummyColumn(TViewType::vt_Name)) {
    text = TPath::ExtractFileName(fullPath);
  } else {
    throw EInvalidOperation(
        "Querying meta data for a dummy object is not possible. Use IViewTypeSetter instead to define a result "
        "for viewtype" +
        TMetaDataHelper::GetDisplayName(column));
  }
  // In a local name "%20" is ordinary text and stays. The full path is tested, since a bare name
  // such as "file%20one.txt" does not show that it came from a URL.
  if (TURL::IsURL(fullPath)) text = PercentDecode(text);
  return text;
}

}  // namespace qel
