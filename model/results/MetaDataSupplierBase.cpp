/*
 * Derives a column by reading other columns of the same item and combining them. GetMetaData is
 * the single entry: it picks the helper for the column and marks the answers that may change later
 * as not final. The helpers keep no state; they read through TDerivedColumns, and the cost also
 * reads the global options. The paths build on each other: the displayed path starts from the full
 * path, and the full path and the path without name are each derived from the other, so an item
 * must hold one of those two itself.
 */
#include "model/results/MetaDataSupplierBase.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "columns/MetaDataHelper.h"
#include "columns/SystemImageList.h"
#include "columns/ViewTypes.h"
#include "core/Translate.h"
#include "core/paths/Path.h"
#include "filters/PatternModel.h"
#include "model/ResultModelTypes.h"
#include "model/ResultObjects.h"
#include "model/results/DerivedColumns.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

namespace {

// A gigabyte is 2^30 bytes here, not 10^9.
constexpr double kSupplierBytesPerGB = 1073741824.0;
// Costs are kept in millionths of the currency unit.
constexpr double kSupplierCostScale = 1000000.0;

bool SupplierIsFileCollection(const std::shared_ptr<IMetaDataFormatter>& object) {
  THierarchicalObjectType objectType{};
  return TDerivedColumns::TryGetObjectType(object, objectType) &&
         objectType == THierarchicalObjectType::htFileCollection;
}

// The displayed path; for a root without path, its title.
std::string SupplierDisplayPath(const std::shared_ptr<IMetaDataFormatter>& object) {
  std::string path = TDerivedColumns::Text(*object, TViewType::vt_FullPath);
  if (!path.empty()) return path;
  // An item that is no hierarchical element, or is one but no root, falls through and keeps its
  // empty path.
  const auto element = Supports<IHierarchicalElement>(object);
  if (element && element->GetFolderState().Contains(TFolderState::fsIsRoot))
    return TDerivedColumns::Text(*object, TViewType::vt_Title);
  return path;
}

// The folder part of the source column with the root's delimiter at its end;
// a file collection has no name of its own and keeps the whole path.
std::string SupplierPathWithoutName(const std::shared_ptr<IMetaDataFormatter>& object, TViewType source) {
  std::string path = TDerivedColumns::Text(*object, source);
  if (SupplierIsFileCollection(object)) return path;
  if (!path.empty()) path = TPath::GetParentFolder(path);
  // No folder part stays an empty text and gets no delimiter. Otherwise the delimiter goes to the
  // end, so "/data/x/y/" gives "/data/x/" and "/a.txt" gives "/".
  if (path.empty()) return path;
  return TDerivedColumns::WithTrailingDelimiter(std::move(path), TDerivedColumns::RootPathDelimiter(object));
}

std::string SupplierFullPath(const std::shared_ptr<IMetaDataFormatter>& object) {
  std::string path = TDerivedColumns::WithTrailingDelimiter(
      TDerivedColumns::Text(*object, TViewType::vt_PathWithoutName), TDerivedColumns::RootPathDelimiter(object));
  path += TDerivedColumns::Text(*object, TViewType::vt_Name);
  THierarchicalObjectType objectType{};
  // Just a result object that calls itself a folder gets the closing delimiter. An item that tells
  // no kind gets none, even with the directory bit set.
  if (TDerivedColumns::TryGetObjectType(object, objectType) && objectType == THierarchicalObjectType::htFolder)
    path += TDerivedColumns::Text(*object, TViewType::vt_PathDelimiter);
  return path;
}

std::string SupplierFileType(const IMetaDataFormatter& object) {
  const std::uint32_t attributes = TDerivedColumns::Attributes(object);
  // The link test has to come first: a link to a folder carries both bits and would otherwise be
  // called a folder.
  if (TDerivedColumns::IsReparsePoint(attributes)) return Translate("Mount Point / Symbolic Link");
  if (TDerivedColumns::IsDirectory(attributes)) return Translate("Folder");
  return TQelSystemImageList::GetFileType(TDerivedColumns::Text(object, TViewType::vt_Extension));
}

TVariant SupplierHardlinks(const std::shared_ptr<IMetaDataFormatter>& object) {
  if (Supports<IHierarchicalBase>(object) && TDerivedColumns::IsDirectory(TDerivedColumns::Attributes(*object)))
    return std::numeric_limits<std::int64_t>::min();  // a folder has no link count
  // A byte in the stored form: the smallest integer the variant holds.
  return std::int32_t{1};
}

std::int64_t SupplierCost(const IMetaDataFormatter& object) {
  const auto& options = TQELDiskSpaceGlobalOptions::Instance();
  // The options name the column that is priced, such as the size or the allocated space. For
  // example, 2 GiB at 0.5 per GB is 1.0, kept as 1000000.
  const auto bytes =
      static_cast<double>(object.GetPlainValue(TViewTypeHelper::ToMetaData(options.GetCostViewType())));
  // The current rounding mode rounds ties to even.
  return static_cast<std::int64_t>(
      std::nearbyint(bytes / kSupplierBytesPerGB * options.GetDefaultCostPerGB() * kSupplierCostScale));
}

std::int64_t SupplierDirLevelAbsolute(const std::shared_ptr<IMetaDataFormatter>& object) {
  const int depth = TPath::GetDepth(TDerivedColumns::Text(*object, TViewType::vt_FullPath),
                                    TDerivedColumns::RootPathDelimiter(object));
  // A collection stands one level below the folder whose path it carries, as the files in it do:
  // "/data/docs" has depth 2, its collection level 3.
  return depth + (SupplierIsFileCollection(object) ? 1 : 0);
}

}  // namespace

TVariant TBaseMetaDataSupplier::GetMetaData(const std::shared_ptr<IMetaDataFormatter>& object,
                                            const TShellColumnId& column, bool& isFinal) {
  // The view type is asked for only after this check, as a column of another property set has
  // none.
  if (!TMetaDataHelper::IsViewType(column)) return TVariant::Null();
  switch (TMetaDataHelper::GetViewType(column)) {
    case TViewType::vt_DisplayPath:
      isFinal = false;
      return SupplierDisplayPath(object);
    case TViewType::vt_FileType: return SupplierFileType(*object);
    case TViewType::vt_DisplayPathWithoutName:
      isFinal = false;
      return SupplierPathWithoutName(object, TViewType::vt_DisplayPath);
    case TViewType::vt_PathWithoutName:
      isFinal = false;
      return SupplierPathWithoutName(object, TViewType::vt_FullPath);
    case TViewType::vt_Hardlinks:
      isFinal = false;
      return SupplierHardlinks(object);
    case TViewType::vt_MD5: return TDerivedColumns::DataDigest(object, THashType::ht_md5);
    case TViewType::vt_SHA256: return TDerivedColumns::DataDigest(object, THashType::ht_sha256);
    case TViewType::vt_Cost: return SupplierCost(*object);
    case TViewType::vt_DirLevelAbsolute: return SupplierDirLevelAbsolute(object);
    case TViewType::vt_FullPath:
      isFinal = true;
      return SupplierFullPath(object);
    // The inherited function, so the final icon equals the one shown provisionally.
    case TViewType::vt_ImageIndex: return GetSystemImageIndex(object);
    case TViewType::vt_NameLength:
      // Characters, not bytes: "Größe €.txt" counts 11, though it takes 15 bytes in UTF-8.
      return TDerivedColumns::CharacterCount(TDerivedColumns::Text(*object, TViewType::vt_Name));
    default: return TVariant::Null();
  }
}

}  // namespace qel
