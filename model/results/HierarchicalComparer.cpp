/*
 * Orders result items by one column. The static comparisons check their items, let CompareByColumn
 * apply the column's rule and can settle a tie by reversed name; the overload for elements first
 * places folders and local roots, then goes the same way. Comparers from Construct keep one column
 * and run ascending, while the shared one reads the sort column from the options on each call and
 * negates the whole result for size-like columns, tie-break included. The options must therefore
 * exist before the shared comparer, or a comparison by percentage or a filterable size column, is
 * used.
 */
#include "model/results/HierarchicalComparer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/paths/PathComparer.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "core/text/TextCompare.h"
#include "core/xml/GenericsHelpers.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

// Listed largest first by the shared comparer.
const TViewTypes& ComparerDescendingViewTypes() {
  using enum TViewType;
  static const TViewTypes viewTypes{
      vt_Size,            vt_Allocated, vt_Percent,           vt_Wasted,    vt_CDSize,
      vt_Files,           vt_Folders,   vt_CompressionRate,   vt_AverageFileSize,
      vt_ADS,             vt_SizeChange, vt_SizeChangePercent, vt_SizeChangeLastWeek,
      vt_SizeChangeLastMonth, vt_Cost};
  return viewTypes;
}

// Compared by plain value when no rule of their own applies.
const TViewTypes& ComparerNumericViewTypes() {
  using enum TViewType;
  // Consulted in the default branch of CompareByColumn, so it decides for columns without a case
  // there, such as vt_Wasted or vt_Folders. A numeric column missing from both places is compared
  // as text.
  static const TViewTypes viewTypes{
      vt_Size,            vt_Allocated,  vt_Percent,          vt_Wasted,       vt_CDSize,
      vt_Files,           vt_Folders,    vt_LastChange,       vt_LastAccess,   vt_CreationDate,
      vt_CompressionRate, vt_DirLevel,   vt_AverageFileSize,  vt_CurrentDate,  vt_Hardlinks,
      vt_ADS,             vt_OfficeLastSaveDate, vt_SizeChange, vt_SizeChangePercent,
      vt_SizeChangeLastWeek, vt_SizeChangeLastMonth, vt_PathLength, vt_FilesChange, vt_Cost,
      vt_VersionCount,    vt_ImageIndex, vt_NameLength};
  return viewTypes;
}

// Subtracting the two comparisons, not the values, avoids overflow: NoValue, the smallest 64-bit
// number, against 5 gives 0 - 1 = -1.
int ComparerThreeWay(std::int64_t value1, std::int64_t value2) noexcept {
  return (value1 > value2) - (value1 < value2);
}

// Limits a text comparison to -1, 0 or 1, which callers can negate without overflow.
int ComparerSign(int value) noexcept { return (value > 0) - (value < 0); }

// File times compare as the unsigned tick counts they are.
int ComparerFileTimes(std::int64_t time1, std::int64_t time2) noexcept {
  // A time of -1 becomes the largest tick count and sorts last; a signed comparison would put it
  // first.
  const auto ticks1 = static_cast<std::uint64_t>(time1);
  const auto ticks2 = static_cast<std::uint64_t>(time2);
  return (ticks1 > ticks2) - (ticks1 < ticks2);
}

int ComparerPlainValues(const IMetaDataFormatter& item1, const IMetaDataFormatter& item2,
                        const TShellColumnId& column) {
  return ComparerThreeWay(item1.GetPlainValue(column), item2.GetPlainValue(column));
}

int ComparerLogicalTexts(const IMetaDataFormatter& item1, const IMetaDataFormatter& item2,
                         const TShellColumnId& column) {
  return ComparerSign(CompareTextLogical(item1.GetFormattedString(column), item2.GetFormattedString(column)));
}

bool IsComparerFilterOrAgeColumn(const TShellColumnId& column) noexcept {
  const TGUID& fmtid = column.Fmtid();
  return fmtid == FileGroupFilterFmtid || fmtid == ExtensionFilterFmtid || fmtid == UserFilterFmtid ||
         fmtid == FileAgeFmtid;
}

// A root on another machine: a UNC name as users type it, or a scan target
// addressed by URL (smb://host/share and the like).
bool IsComparerNetworkRoot(const std::string& fullPath) { return IsUNCPath(fullPath) || TURL::IsURL(fullPath); }

void CheckComparerItem(const void* item, std::string_view name) {
  if (item == nullptr) throw EArgumentNilException(name);
}

// The comparer of one column.
class THierarchicalViewTypeComparer final : public TInterfacedObject, public virtual THierarchicalObjectComparer {
 public:
  explicit THierarchicalViewTypeComparer(const TShellColumnId& viewType) : fViewType(viewType) {}

  [[nodiscard]] int Compare(const std::shared_ptr<IHierarchicalObject>& left,
                            const std::shared_ptr<IHierarchicalObject>& right) const override {
    // The result is not reversed here, so sizes run smallest first and tied items by descending
    // name.
    return THierarchicalComparer::Compare(left, right, fViewType, true);
  }

 private:
  const TShellColumnId fViewType;
};

}  // namespace

TShellColumnId THierarchicalComparer::PercentReferenceColumn(const TQELDiskSpaceGlobalOptions& pOptions) {
  using enum TViewType;
  const TShellColumnId& column = pOptions.GetDefaultViewTypeForPercent();
  // A share of shares would ask for itself without end.
  if (column == TViewTypeHelper::ToMetaData(vt_Percent)) return TViewTypeHelper::ToMetaData(vt_Allocated);
  return column;
}

// Needs both items assigned, which Compare has checked. A result of 0 leaves the tie to the
// caller.
int THierarchicalComparer::CompareByColumn(const std::shared_ptr<IHierarchicalBase>& pItem1,
                                           const std::shared_ptr<IHierarchicalBase>& pItem2,
                                           const TShellColumnId& pCompareType) {
  using enum TViewType;
  const IHierarchicalBase& item1 = *pItem1;
  const IHierarchicalBase& item2 = *pItem2;
  if (!TMetaDataHelper::IsViewType(pCompareType)) {
    const int result = ComparerPlainValues(item1, item2, pCompareType);
    // Equal numbers are final for filter and age columns; for other columns outside the view types
    // the texts decide.
    if (result != 0 || IsComparerFilterOrAgeColumn(pCompareType)) return result;
    return ComparerLogicalTexts(item1, item2, pCompareType);
  }
  switch (TMetaDataHelper::GetViewType(pCompareType)) {
    case vt_Name:
      if (item1.IsFolder() == item2.IsFolder()) return ComparerLogicalTexts(item1, item2, pCompareType);
      return item1.IsFolder() ? -1 : 1;
    case vt_Size:
    case vt_Allocated:
    case vt_CDSize:
    case vt_Files: {
      // Read once for both items, so the two values are restricted by the same key. A folder
      // without the needed size array yields NoValue and sorts below one with 0 bytes.
      const TShellColumnId filter = TQELDiskSpaceGlobalOptions::Instance().GetFilteredViewType();
      if (!filter.IsValid()) return ComparerPlainValues(item1, item2, pCompareType);
      return ComparerThreeWay(GetFilteredValue(pItem1, pCompareType, filter),
                              GetFilteredValue(pItem2, pCompareType, filter));
    }
    case vt_Percent:
      // Orders by the reference values instead of the shares. Among children of one parent the
      // order is the same: 300 and 100 of 400 rank like 75 and 25 percent.
      return Compare(pItem1, pItem2, PercentReferenceColumn(TQELDiskSpaceGlobalOptions::Instance()), true);
    case vt_LastChange:
    case vt_LastAccess:
    case vt_CreationDate:
      return ComparerFileTimes(item1.GetPlainValue(pCompareType), item2.GetPlainValue(pCompareType));
    case vt_Owner:
      return ComparerSign(
          CompareTextAscii(item1.GetFormattedString(pCompareType), item2.GetFormattedString(pCompareType)));
    case vt_CompressionRate:
    case vt_DirLevel:
    case vt_PathLength:
    case vt_DirLevelAbsolute:
      // vt_DirLevelAbsolute is not among the numeric view types, so without its case here it would
      // be compared as text.
      return ComparerPlainValues(item1, item2, pCompareType);
    case vt_SizeChangePercent: {
      const int result = ComparerPlainValues(item1, item2, pCompareType);
      if (result != 0) return result;
      // Equal percentages rank by absolute growth: 10 to 15 and 100 to 150 are both 50 percent,
      // and the changes of 5 and 50 put the first item before the second.
      return ComparerPlainValues(item1, item2, TViewTypeHelper::ToMetaData(vt_SizeChange));
    }
    default:
      if (TMetaDataHelper::IsViewTypeIn(pCompareType, ComparerNumericViewTypes()))
        return ComparerPlainValues(item1, item2, pCompareType);
      return ComparerLogicalTexts(item1, item2, pCompareType);
  }
}

int THierarchicalComparer::Compare(const std::shared_ptr<IHierarchicalBase>& pItem1,
                                   const std::shared_ptr<IHierarchicalBase>& pItem2, const TShellColumnId& pCompareType,
                                   bool pFallBackToNameIfEqual) {
  CheckComparerItem(pItem1.get(), "pItem1");
  CheckComparerItem(pItem2.get(), "pItem2");
  const int result = CompareByColumn(pItem1, pItem2, pCompareType);
  if (result != 0 || !pFallBackToNameIfEqual) return result;
  // For "a.txt" and "b.txt" of equal size the names give -1, so this returns 1, and the shared
  // comparer's negation then lists "a.txt" first. Equal names still give 0, so 0 does not mean the
  // same item; Equals decides that by path.
  return -ComparerLogicalTexts(*pItem1, *pItem2, TViewTypeHelper::ToMetaData(TViewType::vt_Name));
}

int THierarchicalComparer::Compare(const std::shared_ptr<IHierarchicalElement>& pItem1,
                                   const std::shared_ptr<IHierarchicalElement>& pItem2,
                                   const TShellColumnId& pCompareType) {
  CheckComparerItem(pItem1.get(), "pItem1");
  CheckComparerItem(pItem2.get(), "pItem2");
  if (pCompareType == TViewTypeHelper::ToMetaData(TViewType::vt_Name)) {
    if (pItem1->GetObjectType() != pItem2->GetObjectType())
      return pItem1->GetObjectType() == THierarchicalObjectType::htFolder ? -1 : 1;
    if (pItem1->GetFolderState().Contains(TFolderState::fsIsRoot)) {
      const TShellColumnId fullPath = TViewTypeHelper::ToMetaData(TViewType::vt_FullPath);
      const bool network1 = IsComparerNetworkRoot(pItem1->GetFormattedString(fullPath));
      const bool network2 = IsComparerNetworkRoot(pItem2->GetFormattedString(fullPath));
      if (network1 != network2) return network1 ? 1 : -1;
    }
  }
  return Compare(std::static_pointer_cast<IHierarchicalBase>(pItem1),
                 std::static_pointer_cast<IHierarchicalBase>(pItem2), pCompareType, true);
}

bool THierarchicalComparer::Equals(const std::shared_ptr<IHierarchicalBase>& pItem1,
                                   const std::shared_ptr<IHierarchicalBase>& pItem2) {
  if (TGenerics::IsSameObject(pItem1, pItem2)) return true;
  // The items are not the same object at this point, so one missing item settles it before a path
  // is read.
  if (!pItem1 || !pItem2) return false;
  return TConcurrentPathComparer::Instance()->Equals(pItem1->GetFullPath(), pItem2->GetFullPath());
}

std::shared_ptr<THierarchicalObjectComparer> THierarchicalComparer::Construct(const TShellColumnId& pViewType) {
  return New<THierarchicalViewTypeComparer>(pViewType);
}

std::shared_ptr<THierarchicalObjectComparer> THierarchicalComparer::GetInstance() {
  // Made once, however many threads ask first, and kept for the program's life.
  static const std::shared_ptr<THierarchicalObjectComparer> instance = New<THierarchicalComparer>();
  return instance;
}

int THierarchicalComparer::Compare(const std::shared_ptr<IHierarchicalObject>& left,
                                   const std::shared_ptr<IHierarchicalObject>& right) const {
  // Copied once, so the comparison and its direction follow the same column. The next call reads
  // the option again, so it has to stay the same while one list is being sorted.
  const TShellColumnId sortBy = TQELDiskSpaceGlobalOptions::Instance().GetSortBy();
  const int result = Compare(left, right, sortBy, true);
  // 300 against 100 bytes compares as 1 and is returned as -1, largest first. A column outside the
  // set, such as vt_LastChange, runs ascending, and its ties stay in descending name order.
  return TMetaDataHelper::IsViewTypeIn(sortBy, ComparerDescendingViewTypes()) ? -result : result;
}

}  // namespace qel
