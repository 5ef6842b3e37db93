/*
 * Answers name, size, date and path questions about one index record at a time. Assign copies a
 * record in, and the getters read from that copy; GetFormattedString and GetPlainValue pick the
 * getter by column and turn to the file system, by full path, for certain columns the record
 * cannot answer. The full path and the accent-free name are worked out on first use and cached
 * until the next Assign. These caches are changed by const methods without a lock, so one wrapper
 * must not be used by several threads at once.
 */
#include "ntfs/search/MftItemDataWrapper.h"

#include <utility>

#include "columns/MetaDataHelper.h"
#include "columns/PatternTargets.h"
#include "columns/SizeFormatting.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "core/text/UnicodeNormalization.h"
#include "core/text/Utf8.h"
#include "enumerators/FileSystemColumnValues.h"
#include "options/common/CommonGlobalOptions.h"

namespace qel {

namespace {

constexpr std::int64_t kWrapperCDSectorSize = 2048;
constexpr int kWrapperMaxExtensionLength = 32;

TShellColumnId WrapperColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// The options instance may be null, in which case the default size format is used.
std::string WrapperFormatSize(std::int64_t size) {
  const TQELCommonGlobalOptions* options = TQELCommonGlobalOptions::Instance();
  return Format(options ? options->GetSizeFormat() : TSizeFormat::Default(), size);
}

std::int64_t WrapperFileTime(TQelFileTime time) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(time));
}

}  // namespace

// The root may be null: paths and the protocol prefix are then empty. Otherwise the wrapper shares
// ownership and keeps the root alive as long as it exists.
TMftItemDataWrapper::TMftItemDataWrapper(std::shared_ptr<IBaseMftRoot> pRoot, bool pUseNormalizedName)
    : fUseNormalizedName(pUseNormalizedName), fRoot(std::move(pRoot)) {}

void TMftItemDataWrapper::Assign(const TMftItemData& pNewItem) {
  fNewItem = pNewItem;
  Reassigned();
}

// The view is copied field by field, and the name goes into the string already held, so its
// capacity is reused from record to record. A field left out here would keep the value of the
// previous record.
void TMftItemDataWrapper::Assign(const TMftItemView& pView) {
  fNewItem.MftFileSizeData = pView.MftFileSizeData;
  fNewItem.NumberOfHardlinks = pView.NumberOfHardlinks;
  fNewItem.MftHardlinkData.MftCommonHardlinkData = pView.MftCommonHardlinkData;
  auto& unique = fNewItem.MftHardlinkData.MftUniqueHardlinkData;
  unique.ParentFRN = pView.ParentFRN;
  unique.DOSName = pView.DOSName;
  unique.Name.assign(pView.Name);
  Reassigned();
}

// Each Assign must end here, or the path and name of the previous record would be handed out for
// the new one. The old normalised text may stay, because ObjectName replaces or clears it before
// reading it again.
void TMftItemDataWrapper::Reassigned() noexcept {
  fFullpath.clear();
  fNameNormalized = false;
}

// The returned view points into the record or into the cached name, so it holds only until the
// next Assign.
std::string_view TMftItemDataWrapper::ObjectName() const {
  const std::string& name = fNewItem.MftHardlinkData.MftUniqueHardlinkData.Name;
  if (!fUseNormalizedName) return name;
  if (!fNameNormalized) {
    // The form in which the query keeps its values too. ASCII names (nearly
    // all) have nothing to drop: no conversion, no copy.
    if (IsAscii(name))
      fNormalizedName.clear();
    else
      fNormalizedName = AccentFreeForm(name);
    // Set for ASCII names too, so the check for non-ASCII characters runs once per record.
    fNameNormalized = true;
  }
  // An empty normalised name means that the stored one applies. This is why the ASCII branch
  // clears the text: otherwise plain.txt would be answered with the converted name of an earlier
  // record.
  return fNormalizedName.empty() ? std::string_view(name) : std::string_view(fNormalizedName);
}

std::string TMftItemDataWrapper::GetFullPath() const {
  // An empty string marks a path not yet built, so if the root returns an empty path it is asked
  // again on the next call.
  if (fFullpath.empty() && fRoot) {
    fFullpath = fRoot->GetPathOfRecord(fNewItem.MftHardlinkData.MftUniqueHardlinkData.ParentFRN, GetObjectName());
  }
  return fFullpath;
}

std::int64_t TMftItemDataWrapper::GetSize() const { return IsFolder() ? 0 : fNewItem.MftFileSizeData.Size; }

std::int64_t TMftItemDataWrapper::GetAllocated() const {
  if (IsFolder() || fNewItem.MftFileSizeData.Size == 0) return 0;
  return fNewItem.MftFileSizeData.SizeOnDisk;
}

std::int64_t TMftItemDataWrapper::GetCDSize() const noexcept {
  const std::int64_t size = GetSize();
  const std::int64_t rest = size % kWrapperCDSectorSize;
  // A size of 5000 leaves a rest of 904, so the result is 5000 - 904 + 2048 = 6144, three whole
  // sectors. Sizes of 0 and 4096 leave no rest and are returned as they are.
  return rest == 0 ? size : size - rest + kWrapperCDSectorSize;
}

TMetaDataArray TMftItemDataWrapper::AdditionalMetaData() const { return {WrapperColumn(TViewType::vt_Hardlinks)}; }

std::string TMftItemDataWrapper::GetProtocolPrefix() const {
  return fRoot ? fRoot->GetFormattedString(WrapperColumn(TViewType::vt_ProtocolPrefix)) : std::string();
}

THierarchicalObjectType TMftItemDataWrapper::GetObjectType() const {
  return IsFolder() ? THierarchicalObjectType::htFolder : THierarchicalObjectType::htFile;
}

void TMftItemDataWrapper::AssignFrom(const std::shared_ptr<IHierarchicalBase>&) {
  throw sys::ENotImplemented("Assign(const pEnumerator: IHierarchicalBase) is not implemented");
}

// Name columns return a view of the wrapper's own text and leave pBuffer untouched; other columns
// return a view of pBuffer. The caller must therefore keep both the wrapper's record and the
// buffer unchanged while it uses the result.
std::string_view TMftItemDataWrapper::GetFormattedText(const TShellColumnId& pViewType, std::string& pBuffer) const {
  if (pViewType == WrapperColumn(TViewType::vt_Name) || pViewType == WrapperColumn(TViewType::vt_Title) ||
      pViewType == TPatternTargetHelper::ToMetaData(TPatternTarget::ptaObjectName))
    return ObjectName();
  pBuffer = GetFormattedString(pViewType);
  return pBuffer;
}

std::string TMftItemDataWrapper::GetFormattedString(const TShellColumnId& pViewType) const {
  if (TMetaDataHelper::IsViewType(pViewType)) {
    switch (TMetaDataHelper::GetViewType(pViewType)) {
      case TViewType::vt_Size: return WrapperFormatSize(GetSize());
      case TViewType::vt_Allocated: return WrapperFormatSize(GetAllocated());
      case TViewType::vt_ADS: return WrapperFormatSize(GetADSSize());
      case TViewType::vt_CreationDate: return GetCreationDate().ToString(true);
      case TViewType::vt_LastChange: return GetLastChangeDate().ToString(true);
      case TViewType::vt_LastAccess: return GetLastAccessDate().ToString(true);
      case TViewType::vt_Attributes: return TAttributesHelper::ToString(GetAttributes());
      case TViewType::vt_Hardlinks: return std::to_string(GetHardlinks());
      case TViewType::vt_Name:
      case TViewType::vt_Title: return GetObjectName();
      case TViewType::vt_FullPath:
      case TViewType::vt_DisplayPath: return GetFullPath();
      case TViewType::vt_CDSize: return WrapperFormatSize(GetCDSize());
      case TViewType::vt_Extension: return TPath::ExtractFileExtension(ObjectName(), kWrapperMaxExtensionLength);
      case TViewType::vt_NameWithoutExtension: return TPath::RemoveFileExtension(ObjectName());
      // The prefix belongs to the root, not to the record. Without a root the case falls through
      // to the file system lookup at the end.
      case TViewType::vt_ProtocolPrefix:
        if (fRoot) return fRoot->GetFormattedString(pViewType);
        break;
      default: break;
    }
  } else if (pViewType == TPatternTargetHelper::ToMetaData(TPatternTarget::ptaObjectName)) {
    return GetObjectName();
  }
  // Reached by columns without a case above and by those of other kinds. It needs the full path,
  // so such a column costs more than one answered from the record.
  return GetFileSystemFormattedValue(GetFullPath(), pViewType);
}

// Stricter than GetFormattedString: a view type without a case, such as the name, raises
// EArgumentException instead of being looked up in the file system.
std::int64_t TMftItemDataWrapper::GetPlainValue(const TShellColumnId& pViewType) const {
  if (TMetaDataHelper::IsViewType(pViewType)) {
    switch (TMetaDataHelper::GetViewType(pViewType)) {
      case TViewType::vt_Size: return GetSize();
      case TViewType::vt_Allocated: return GetAllocated();
      case TViewType::vt_CDSize: return GetCDSize();
      case TViewType::vt_LastChange: return WrapperFileTime(GetLastChangeDate());
      case TViewType::vt_LastAccess: return WrapperFileTime(GetLastAccessDate());
      case TViewType::vt_CreationDate: return WrapperFileTime(GetCreationDate());
      case TViewType::vt_Attributes: return TAttributesHelper::ToFileAttributes(GetAttributes());
      case TViewType::vt_DirLevel: return 0;
      case TViewType::vt_Hardlinks: return GetHardlinks();
      case TViewType::vt_ADS: return GetADSSize();
      case TViewType::vt_PathLength: return static_cast<std::int64_t>(Utf8Length(GetFullPath()));
      case TViewType::vt_DirLevelAbsolute: return TPath::GetDepth(GetFullPath(), "/");
      default: throw EArgumentException("Unknown TMetaData: " + TMetaDataHelper::GetDisplayName(pViewType));
    }
  }
  // Columns that are not view types are read from the file system by path. A value that does not
  // convert to an integer is reported as NoValue.
  return GetFileSystemColumnValue(GetFullPath(), pViewType).ToInt64().value_or(NoValue);
}

}  // namespace qel
