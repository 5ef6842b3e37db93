// The column values and texts that every enumerator derives from the basic
// properties of its current item.

#include <cmath>
#include <cstdint>
#include <string>

#include "columns/Attributes.h"
#include "columns/InternalColumns.h"
#include "columns/SizeFormatting.h"
#include "columns/SystemImageList.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/paths/Path.h"
#include "core/security/Sid2Username.h"
#include "core/text/Utf8.h"
#include "enumerators/HierarchicalEnumeratorBase.h"

namespace qel {

namespace {

// The helpers file tests the same bit through a constant of its own for size records; the two must
// stay equal, or this column and those records would disagree.
constexpr std::uint32_t kEnumeratorCompressedAttribute = 0x800;
// Longer "extensions" are parts of names, not extensions.
constexpr int kEnumeratorMaxExtensionLength = 32;

}  // namespace

// The internal columns are answered first, then the numbered view types. Any other column is read
// as metadata and converted, with NoValue for whatever is neither a number nor a date.
std::int64_t TBaseHierarchicalEnumerator::GetPlainValue(const TShellColumnId& viewType) const {
  if (viewType == CompressionStateColumn) return (GetAttributes().Bits() & kEnumeratorCompressedAttribute) != 0 ? 2 : 1;
  if (viewType == EnumeratorFeaturesColumn) return GetFeatures();
  if (viewType == CurrentTimeColumn) return static_cast<std::int64_t>(TQelFileTime::Now().Date());
  if (TMetaDataHelper::IsViewType(viewType) && viewType.GetPid() < kViewTypeCount)
    return GetViewTypePlainValue(TMetaDataHelper::GetViewType(viewType), viewType);
  return VarToInt64OrDateDef(GetMetaData(viewType), NoValue);
}

std::int64_t TBaseHierarchicalEnumerator::GetViewTypePlainValue(TViewType viewType, const TShellColumnId& column) const {
  switch (viewType) {
    case TViewType::vt_Size: return GetSize();
    case TViewType::vt_Allocated: return GetAllocated();
    // A folder has no count of its own at this point, so it reports NoValue and not 0.
    case TViewType::vt_Files: return IsFolder() ? NoValue : 1;
    case TViewType::vt_Folders: return IsFolder() ? NoValue : 0;
    case TViewType::vt_LastChange: return static_cast<std::int64_t>(GetLastChangeDate().Date());
    case TViewType::vt_CreationDate: return static_cast<std::int64_t>(GetCreationDate().Date());
    case TViewType::vt_LastAccess: {
      // An access before the last change is not believed: the change is shown.
      const std::uint64_t access = GetLastAccessDate().Date();
      const std::uint64_t change = GetLastChangeDate().Date();
      // With a change at 100, an access at 99 gives 100 and one at 105 stays 105. The test for > 0
      // keeps a missing access time at 0.
      return static_cast<std::int64_t>(access > 0 && access < change ? change : access);
    }
    case TViewType::vt_Attributes: return GetAttributes().Bits();
    case TViewType::vt_CompressionRate: return GetCompressionRate();
    case TViewType::vt_DirLevel: {
      const auto root = GetRootEnumerator();
      // The root is its own reference, so its level is 1 without a calculation. Without any root
      // there is nothing to measure against, and 1 is used too.
      if (!root || fRootIsSelf) return 1;
      // For a root at "/srv/deep/data" with absolute level 4, an item one folder down has 5 - 4 +
      // 1 = 2.
      return GetDirLevelAbsolute() - root->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevelAbsolute)) + 1;
    }
    case TViewType::vt_DirLevelAbsolute: return GetDirLevelAbsolute();
    // Fixed values of the base, which looks up neither links nor versions.
    case TViewType::vt_Hardlinks:
    case TViewType::vt_VersionCount: return 1;
    case TViewType::vt_PathLength: return static_cast<std::int64_t>(Utf8Length(GetFullPath()));
    case TViewType::vt_NameLength: return static_cast<std::int64_t>(Utf8Length(GetObjectName()));
    default: return VarToInt64OrDateDef(GetMetaData(column), NoValue);
  }
}

// Splits the parent path on the first call only and keeps its depth. Moving to another item does
// not matter, since the items share one parent; the cached value relies on the enumerated path
// staying the same.
std::int64_t TBaseHierarchicalEnumerator::GetDirLevelAbsolute() const {
  if (!fParentPathDepth) {
    // Uses the displayed path through the virtual text function, so an override of that text also
    // takes part in the level.
    const auto parent = GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPathWithoutName));
    fParentPathDepth = static_cast<std::uint64_t>(TPath::GetDepth(parent, GetPathDelimiter()));
  }
  return static_cast<std::int64_t>(*fParentPathDepth) + 1;
}

std::int64_t TBaseHierarchicalEnumerator::GetCompressionRate() const {
  const auto allocated = static_cast<double>(GetAllocated());
  const auto size = static_cast<double>(GetSize());
  // The first test must come first: it rules out 0 / 0. A positive allocation with size 0 divides
  // to infinity and is caught by the second test.
  if (allocated <= 0 || allocated / size >= 1) return NoValue;
  // A very small saving can round to 0, which still differs from NoValue.
  return 1'000'000 - std::llround(allocated / size * 1'000'000);
}

std::string TBaseHierarchicalEnumerator::GetFormattedString(const TShellColumnId& viewType) const {
  // Unlike the plain value there is no fallback to metadata here: a column outside the view types
  // has an empty text. The range check comes before the conversion to a view type.
  if (!TMetaDataHelper::IsViewType(viewType) || viewType.GetPid() >= kViewTypeCount) return {};
  return GetViewTypeText(TMetaDataHelper::GetViewType(viewType), viewType);
}

std::string TBaseHierarchicalEnumerator::GetViewTypeText(TViewType viewType, const TShellColumnId& column) const {
  switch (viewType) {
    case TViewType::vt_Name: return GetObjectName();
    case TViewType::vt_DisplayPath:
    case TViewType::vt_FullPath: return GetFullPath();
    case TViewType::vt_DisplayPathWithoutName:
    case TViewType::vt_PathWithoutName: return GetEnumeratedPath();
    // The texts show the times as they are; only the plain access time is corrected.
    case TViewType::vt_LastChange: return GetLastChangeDate().ToString(true);
    case TViewType::vt_LastAccess: return GetLastAccessDate().ToString(true);
    case TViewType::vt_CreationDate: return GetCreationDate().ToString(true);
    case TViewType::vt_Owner: return GetOwner();
    case TViewType::vt_OwnerSID: {
      const std::string owner = GetOwner();
      // No owner means no lookup. A failed lookup gives an empty text as well, while exceptions
      // other than EOSError go on to the caller.
      if (owner.empty()) return {};
      try {
        return TSID2Username::GetSidAsStringFromUsername(owner);
      } catch (const EOSError&) {
        return {};
      }
    }
    case TViewType::vt_Attributes: return TAttributesHelper::ToString(GetAttributes());
    case TViewType::vt_FileType:
      if (IsFolder()) return Translate("Folder");
      // The type depends on the extension text, so a name whose extension exceeds the length limit
      // is treated like one without any.
      return TQelSystemImageList::GetFileType(GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Extension)));
    case TViewType::vt_Extension: return TPath::ExtractFileExtension(GetObjectName(), kEnumeratorMaxExtensionLength);
    case TViewType::vt_NameWithoutExtension: return TPath::RemoveFileExtension(GetObjectName());
    case TViewType::vt_CompressionRate: {
      const std::int64_t rate = GetPlainValue(column);
      // Has to precede the formatting, otherwise the marker value would be shown as a percentage.
      // A rate of 600,000 becomes 60 and then "60.0 %".
      if (rate == NoValue) return {};
      return FormatPercent(static_cast<double>(rate) / 1'000'000 * 100, 1, true);
    }
    case TViewType::vt_DirLevel:
    case TViewType::vt_PathLength: return std::to_string(GetPlainValue(column));
    case TViewType::vt_ProtocolPrefix: return GetProtocolPrefix();
    case TViewType::vt_PathDelimiter: return GetPathDelimiter();
    // The qualified call goes straight to the inherited version; an unqualified one would come
    // back here through GetFormattedString without end.
    default: return TBaseVariantMetaDataProvider::GetFormattedString(column);
  }
}

}  // namespace qel
