// The cell values of a result item: the text and the raw value of every
// column, the long hint and the icon.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "columns/Attributes.h"
#include "columns/InternalColumns.h"
#include "columns/MetaDataHelper.h"
#include "columns/SizeFormatting.h"
#include "columns/SystemImageList.h"
#include "columns/ViewTypes.h"
#include "core/Translate.h"
#include "core/paths/Path.h"
#include "core/text/Format.h"
#include "model/results/HierarchicalObject.h"
#include "model/results/IntermediateValueSupplier.h"
#include "model/results/ItemCellText.h"
#include "regfile/Utf8.h"

namespace qel {
namespace {

constexpr std::int64_t kItemCDSectorSize = 2048;
// Counted without the dot: 32 characters are still shown, 33 give an empty extension.
constexpr int kItemMaxExtensionLength = 32;
// Compression is held as whole parts per million, so 180800 stands for 18.08 percent.
constexpr double kItemPartsPerMillion = 1000000.0;
// The extension-group column, answered by the root.
constexpr TShellColumnId kItemExtensionGroupColumn{AuxiliaryColumnFmtid, 53};

TShellColumnId ItemColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// The bound makes sure that the view type is one of the known columns; ids at or above it take the
// cache route.
bool IsItemViewType(const TShellColumnId& column) {
  return TMetaDataHelper::IsViewType(column) && column.GetPid() < kViewTypeCount;
}

// A cache value as a number: integers as they are, a text when it reads as
// an integer, else the default.
std::int64_t ItemVariantToInt64(const TVariant& value, std::int64_t defaultValue) {
  if (const auto number = value.ToInt64()) return *number;
  if (const auto real = value.AsDouble()) {
    // llround has no defined result beyond the 64-bit range. 9.2e18 lies just below 2^63, about
    // 9.223e18; larger values, infinity and not-a-number take the default.
    if (std::isfinite(*real) && std::fabs(*real) < 9.2e18) return std::llround(*real);
    return defaultValue;
  }
  if (const std::string* text = value.AsString()) {
    std::int64_t parsed = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, parsed);
    // The whole text has to be used up: "12" gives 12, while "12 KB" stops at the space and gives
    // the default, as does a number beyond 64 bits.
    if (error == std::errc() && stop == end && !text->empty()) return parsed;
  }
  return defaultValue;
}

std::string ItemWholeNumber(std::int64_t value) { return Format("%.0n", {static_cast<double>(value)}); }

// The size rounded up to whole 2,048-byte sectors; an unknown size stays
// unknown and the largest sizes do not overflow.
std::int64_t ItemCDSize(std::int64_t size) {
  if (size <= 0) return size;
  const std::int64_t remainder = size % kItemCDSectorSize;
  if (remainder == 0) return size;
  // Rounding up could pass the largest 64-bit value, so such a size is returned unrounded.
  if (size > std::numeric_limits<std::int64_t>::max() - kItemCDSectorSize) return size;
  // 5000 leaves a remainder of 904, so the result is 5000 - 904 + 2048 = 6144.
  return size - remainder + kItemCDSectorSize;
}

std::int64_t ItemFileTimeValue(TQelFileTime time) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(time));
}

}  // namespace

// False for an item without root too; callers pass the result on as the compute flag of the cache.
bool THierarchicalObject::RootAllowsAsync() const {
  const auto root = GetRoot();
  return root && (root->GetState() & RootStateBit(rsAccessible)) != 0;
}

TVariant THierarchicalObject::CacheValue(const TShellColumnId& column, bool compute) const {
  return GetMetaDataCache()->GetValue(column, SelfAsFormatter(), compute);
}

// View types go to the switch below and the extension group to the root; other columns, and the
// extension group of an item without root, are read from the cache.
std::string THierarchicalObject::GetFormattedString(const TShellColumnId& viewType) const {
  if (IsItemViewType(viewType)) return FormattedViewType(TMetaDataHelper::GetViewType(viewType), viewType);
  if (viewType == kItemExtensionGroupColumn) {
    if (const auto root = GetRoot()) return root->GetFormattedString(viewType);
  }
  return CacheValue(viewType, true).ToString();
}

// A column without a case shows the text of its cache value, even if PlainViewType works out a
// number for it: 5000 bytes have the raw vt_CDSize 6144, but no text unless the cache holds one. A
// new computed column thus needs a case in both switches to show its number.
std::string THierarchicalObject::FormattedViewType(TViewType viewType, const TShellColumnId& column) const {
  switch (viewType) {
    case TViewType::vt_Name:
    case TViewType::vt_Title: return GetObjectName();
    case TViewType::vt_Size: return Format(ItemSizeFormat(), GetSize());
    case TViewType::vt_Allocated: return Format(ItemSizeFormat(), GetAllocated());
    case TViewType::vt_Files: return ItemWholeNumber(GetFiles());
    case TViewType::vt_Folders: return std::to_string(GetPlainValue(column));
    case TViewType::vt_LastChange: return ItemDateText(GetLastChangeDate());
    case TViewType::vt_LastAccess: return ItemDateText(GetLastAccessDate());
    case TViewType::vt_CreationDate: return ItemDateText(GetCreationDate());
    case TViewType::vt_OfficeLastSaveDate:
      return ItemDateText(TQelFileTime::FromInt64(ItemVariantToInt64(CacheValue(column, RootAllowsAsync()), 0)));
    case TViewType::vt_Attributes: return TAttributesHelper::ToString(GetAttributes());
    case TViewType::vt_FileType:
      // Tested first, since a folder called docs.pdf would otherwise be typed by its extension.
      if (GetObjectType() == THierarchicalObjectType::htFolder) return Translate("Folder");
      // Goes through the extension column, so the 32-character limit holds for the type as well.
      return TQelSystemImageList::GetFileType(GetFormattedString(ItemColumn(TViewType::vt_Extension)));
    case TViewType::vt_Extension: return TPath::ExtractFileExtension(GetObjectName(), kItemMaxExtensionLength);
    case TViewType::vt_NameWithoutExtension: return TPath::RemoveFileExtension(GetObjectName());
    case TViewType::vt_CompressionRate: {
      const double percent = static_cast<double>(GetPlainValue(column)) * 100.0 / kItemPartsPerMillion;
      return FormatPercent(percent, ItemSizeFormat().Decimals, true);
    }
    case TViewType::vt_DirLevel:
    case TViewType::vt_PathLength:
    case TViewType::vt_DirLevelAbsolute: return ItemWholeNumber(GetPlainValue(column));
    case TViewType::vt_LongHintText: return GetLongHintText();
    case TViewType::vt_PathDelimiter:
    case TViewType::vt_ProtocolPrefix: {
      // Both texts belong to the root; an item without one gives an empty text.
      const auto root = GetRoot();
      return root ? root->GetFormattedString(column) : std::string();
    }
    case TViewType::vt_FullPath: return GetFullPath();
    case TViewType::vt_PathWithoutName: return GetPath();
    default: return CacheValue(column, true).ToString();
  }
}

// Outside the view types a missing or unreadable value is 0, while a view type without a number
// gives NoValue.
std::int64_t THierarchicalObject::GetPlainValue(const TShellColumnId& viewType) const {
  if (IsItemViewType(viewType)) return PlainViewType(TMetaDataHelper::GetViewType(viewType), viewType);
  if (viewType == CompressionStateColumn) return static_cast<std::int64_t>(GetCompression().Bits());
  return ItemVariantToInt64(CacheValue(viewType, true), 0);
}

std::int64_t THierarchicalObject::PlainViewType(TViewType viewType, const TShellColumnId& column) const {
  switch (viewType) {
    case TViewType::vt_Size: return GetSize();
    case TViewType::vt_Allocated: return GetAllocated();
    case TViewType::vt_CDSize: return ItemCDSize(GetSize());
    case TViewType::vt_Files: return GetFiles();
    case TViewType::vt_Folders: return GetFolders();
    case TViewType::vt_LastChange: return ItemFileTimeValue(GetLastChangeDate());
    case TViewType::vt_LastAccess: return ItemFileTimeValue(GetLastAccessDate());
    case TViewType::vt_CreationDate: return ItemFileTimeValue(GetCreationDate());
    case TViewType::vt_Attributes: return TAttributesHelper::ToFileAttributes(GetAttributes());
    case TViewType::vt_CompressionRate: {
      // The rate is the share saved: 5000 bytes with 4096 allocated give 1 - 0.8192 = 0.1808, or
      // 180800. A small file that takes more room than its size gives 0, not a negative rate.
      const std::int64_t size = GetSize();
      const std::int64_t allocated = GetAllocated();
      // An unknown allocation (negative) saves nothing rather than overflowing.
      if (size <= 0 || allocated < 0 || allocated >= size) return 0;
      return std::llround((1.0 - static_cast<double>(allocated) / static_cast<double>(size)) * kItemPartsPerMillion);
    }
    case TViewType::vt_DirLevel: {
      // Counted from the root's path: with the root at /data, the file /data/docs/a.pdf has depth
      // 3 against 1 and so level 2.
      const auto root = GetRoot();
      if (!root) return 0;
      const std::string delimiter = root->GetFormattedString(ItemColumn(TViewType::vt_PathDelimiter));
      return TPath::GetDepth(GetFullPath(), delimiter) - TPath::GetDepth(root->GetPath(), delimiter);
    }
    case TViewType::vt_AverageFileSize: {
      const std::int64_t files = GetPlainValue(ItemColumn(TViewType::vt_Files));
      // Comes before the size test, so a folder without files gives 0 even when its size is
      // unknown, and the division below has a divisor of at least 1.
      if (files < 1) return 0;
      const std::int64_t size = GetSize();
      // An unknown size has no average either.
      if (size < 0) return NoValue;
      return std::llround(static_cast<double>(size) / static_cast<double>(files));
    }
    // Read from the clock at each call, so two calls can differ.
    case TViewType::vt_CurrentDate: return ItemFileTimeValue(TQelFileTime::Now());
    case TViewType::vt_Hardlinks:
    case TViewType::vt_ADS: return ItemVariantToInt64(CacheValue(column, true), 0);
    case TViewType::vt_OfficeLastSaveDate: return ItemVariantToInt64(CacheValue(column, RootAllowsAsync()), 0);
    case TViewType::vt_PathLength: return static_cast<std::int64_t>(Utf8Length(GetFullPath()));
    case TViewType::vt_DirLevelAbsolute: {
      const auto root = GetRoot();
      // Unlike vt_DirLevel, this needs no root: a slash takes the place of the root's delimiter.
      const std::string delimiter =
          root ? root->GetFormattedString(ItemColumn(TViewType::vt_PathDelimiter)) : std::string("/");
      return TPath::GetDepth(GetFullPath(), delimiter);
    }
    // NoValue keeps an unknown count apart from a count of 0.
    case TViewType::vt_VersionCount: return ItemVariantToInt64(CacheValue(column, true), NoValue);
    // Asks the cache without computing, so 0 means that no error has been recorded on the item.
    case TViewType::vt_ErrorCode: return ItemVariantToInt64(CacheValue(column, false), 0);
    default: return NoValue;
  }
}

std::string THierarchicalObject::GetLongHintText() const {
  static constexpr TViewType kHintColumns[] = {
      TViewType::vt_DisplayPath, TViewType::vt_Size,       TViewType::vt_FileType,
      TViewType::vt_LastChange,  TViewType::vt_LastAccess, TViewType::vt_CreationDate,
      TViewType::vt_Attributes,  TViewType::vt_Owner,      TViewType::vt_Permissions};
  std::string hint;
  for (const TViewType viewType : kHintColumns) {
    const TShellColumnId column = ItemColumn(viewType);
    // ItemShownText replaces control characters, so a line break within a name cannot add a line
    // to the hint.
    hint += FormatLabeledLine(TMetaDataHelper::GetDisplayName(column), ItemShownText(GetFormattedString(column)));
  }
  // The column list is not empty and each labelled line ends in a break, so there is a character
  // to take off.
  hint.pop_back();  // the last line's break
  return hint;
}

// An Index of -1 means no icon; the list size is filled in either way.
TProvidedImage THierarchicalObject::GetImage(TImageKind kind, int size) const {
  TProvidedImage image{-1, SystemImageListSizeOfEdge(size)};
  if (!GetRoot()) return image;
  if (kind != TImageKind::ikNormal && kind != TImageKind::ikSelected) return image;
  const TVariant cached = CacheValue(ItemColumn(TViewType::vt_ImageIndex), RootAllowsAsync());
  // A cached index wins, and one that does not read as a number gives -1. Without a cached value
  // the system image list is asked for this item.
  if (cached.HasValue()) {
    image.Index = static_cast<int>(ItemVariantToInt64(cached, -1));
  } else {
    image.Index = TDSMIntermediateValueSupplier::GetSystemImageIndex(SelfAsFormatter());
  }
  return image;
}

}  // namespace qel
