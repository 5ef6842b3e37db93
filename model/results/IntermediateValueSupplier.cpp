#include "model/results/IntermediateValueSupplier.h"

#include <string>

#include "columns/MetaDataHelper.h"
#include "columns/SystemImageList.h"
#include "columns/ViewTypes.h"
#include "core/Translate.h"
#include "core/paths/Path.h"
#include "model/MetaDataCache.h"
#include "model/ResultModelTypes.h"
#include "model/results/DerivedColumns.h"

namespace qel {

namespace {

constexpr TQelImageListSize kIntermediateIconSize = TQelImageListSize::si_Small;

}  // namespace

TVariant TDSMIntermediateValueSupplier::GetMetaData(const std::shared_ptr<IMetaDataFormatter>& object,
                                                    const TShellColumnId& column, bool& /*isFinal*/) {
  if (!TMetaDataHelper::IsViewType(column)) return TVariant::Null();
  switch (TMetaDataHelper::GetViewType(column)) {
    case TViewType::vt_ImageIndex: return GetSystemImageIndex(object);
    case TViewType::vt_MD5:
    case TViewType::vt_SHA256: return Translate("calculating...");
    default: return TVariant::Null();
  }
}

std::int32_t TDSMIntermediateValueSupplier::GetSystemImageIndex(const std::shared_ptr<IMetaDataFormatter>& object) {
  THierarchicalObjectType kind = THierarchicalObjectType::htFile;
  // The attributes are read just when the item tells no kind of its own, so a folder object whose
  // attributes are 0 still counts as a folder. An item with neither stays at htFile, the starting
  // value.
  if (!TDerivedColumns::TryGetObjectType(object, kind) &&
      TDerivedColumns::IsDirectory(TDerivedColumns::Attributes(*object)))
    kind = THierarchicalObjectType::htFolder;
  switch (kind) {
    case THierarchicalObjectType::htFile: {
      const std::string name = TDerivedColumns::Text(*object, TViewType::vt_Name);
      return TQelSystemImageList::GetIndexFromExtension(TPath::ExtractFileExtension(name, 0), kIntermediateIconSize);
    }
    // The image list's generic file icon is that of a name without extension.
    case THierarchicalObjectType::htFileCollection:
      return TQelSystemImageList::GetIndexFromExtension("", kIntermediateIconSize);
    case THierarchicalObjectType::htFolder: return TQelSystemImageList::GetFolderIconNumber(false);
  }
  // Reached when kind matches none of the cases above; such an item gets the folder icon.
  return TQelSystemImageList::GetFolderIconNumber(false);
}

void RegisterDSMIntermediateValueSupplier() {
  // The cast gives null both for no supplier and for one of an unrelated class; a class derived
  // from this one counts as registered already.
  if (dynamic_cast<const TDSMIntermediateValueSupplier*>(TMetaDataCache::IntermediateValueSupplier().get())) return;
  TMetaDataCache::SetIntermediateValueSupplier(New<TDSMIntermediateValueSupplier>());
}

namespace {

// Registered while the program's units initialise, so that every cache shows
// these provisional values from the first query on.
[[maybe_unused]] const bool kDsmIntermediateValueSupplierRegistered = [] {
  RegisterDSMIntermediateValueSupplier();
  return true;
}();

}  // namespace

}  // namespace qel
