/*
 * Keeps running totals of bytes, allocated bytes and files, plus folders and compression states in
 * the extended record, and answers column queries from them. GetPlainValue derives the numeric
 * columns; GetFormattedString and GetValueAsDouble build on it through virtual calls, so the
 * extended record's own CD size and folder count reach texts and charts without further overrides.
 * Assign fills a record from another record's getters or from an item's plain values, and the
 * copying constructors start at 0 and then call it. Texts read the size format from the common
 * options at each call, so a record holds no formatting state.
 */
#include "model/SizeData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "columns/MetaDataHelper.h"
#include "columns/SizeFormatting.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/text/Format.h"
#include "core/text/TextCompare.h"
#include "core/xml/XmlValueText.h"
#include "options/common/CommonGlobalOptions.h"

namespace qel {
namespace {

// The sector size of CD and DVD media.
constexpr std::int64_t kSizeDataCDSector = 2048;
// Keeps a zero reference of a percentage from dividing by zero.
constexpr double kSizeDataPercentOffset = 1E-8;
// Lets a rate between 0 and 1 travel as an integer plain value: 0.75 becomes 750,000.
constexpr double kSizeDataPartsPerMillion = 1'000'000.0;
// The width that labels of the long hint text are padded to.
constexpr std::size_t kSizeDataHintLabelWidth = 30;

constexpr TShellColumnId SizeDataColumn(TViewType viewType) noexcept { return TViewTypeHelper::ToMetaData(viewType); }

bool SizeDataExcludes(const TMetaDataArray& excludeTypes, TViewType viewType) {
  // Whole column ids are compared, so a column of another set with the same number does not
  // exclude anything.
  return TMetaDataHelper::IsInArray(SizeDataColumn(viewType), excludeTypes);
}

// Folders and compression states are copied together or not at all.
bool SizeDataExcludesExtended(const TMetaDataArray& excludeTypes) {
  return SizeDataExcludes(excludeTypes, TViewType::vt_Folders) ||
         TMetaDataHelper::IsInArray(CompressionStateColumn, excludeTypes);
}

// Rounded to the nearest integer, halves to even (under the default rounding mode).
std::int64_t SizeDataRound(double value) noexcept { return static_cast<std::int64_t>(std::nearbyint(value)); }

bool IsSizeDataSizeColumn(TViewType viewType) noexcept {
  switch (viewType) {
    case TViewType::vt_Size:
    case TViewType::vt_Allocated:
    case TViewType::vt_Wasted:
    case TViewType::vt_CDSize:
    case TViewType::vt_AverageFileSize:
      return true;
    default:
      return false;
  }
}

// The size format of the common options; the default one while no options exist.
TSizeFormat SizeDataDisplayFormat() {
  if (const TQELCommonGlobalOptions* options = TQELCommonGlobalOptions::Instance()) return options->GetSizeFormat();
  return TSizeFormat::Default();
}

// One line of the long hint text: the label with " :", padded to the label
// width, then the value; each further part of a value split at " | " on a
// line of its own below the value.
std::string SizeDataHintLine(std::string_view label, std::string_view value) {
  std::string line(label);
  line += " :";
  // The size test also guards the unsigned subtraction, which would wrap to a huge count for a
  // label longer than the width. "Size :" has 6 characters and gets 24 spaces.
  if (line.size() < kSizeDataHintLabelWidth) line.append(kSizeDataHintLabelWidth - line.size(), ' ');
  constexpr std::string_view separator = " | ";
  std::size_t start = 0;
  // Each round writes the part before a separator and indents the next line: "a | b" gives "a", a
  // line break, 30 spaces, and leaves "b" for the append after the loop. A value without a
  // separator skips the loop.
  for (std::size_t found = value.find(separator); found != std::string_view::npos;
       found = value.find(separator, start)) {
    line.append(value.substr(start, found - start));
    line += "\r\n";
    line.append(kSizeDataHintLabelWidth, ' ');
    start = found + separator.size();
  }
  line.append(value.substr(start));
  line += "\r\n";
  return line;
}

}  // namespace

std::int64_t SizeDataSaturatingAdd(std::int64_t a, std::int64_t b) noexcept {
  std::int64_t result = 0;
  // The builtin returns true when the exact result does not fit; the wrapped number in result is
  // then ignored.
  if (!__builtin_add_overflow(a, b, &result)) return result;
  // A sum can overflow only when both operands have the same sign, so the sign of b alone tells
  // the direction: the largest value plus 1 stays the largest.
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t SizeDataSaturatingSub(std::int64_t a, std::int64_t b) noexcept {
  std::int64_t result = 0;
  if (!__builtin_sub_overflow(a, b, &result)) return result;
  // A difference overflows only when the signs differ. A negative b raises the result, so it stops
  // at the top; the smallest value minus 1 has a positive b and stops at the bottom.
  return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t SizeDataSaturatingMul(std::int64_t a, std::int64_t b) noexcept {
  std::int64_t result = 0;
  if (!__builtin_mul_overflow(a, b, &result)) return result;
  // An overflowing product has no zero factor, so equal signs mean it was too large and different
  // signs that it was too small.
  return (a < 0) == (b < 0) ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// --- TBasicSizeData -------------------------------------------------------------

TBasicSizeData::TBasicSizeData(std::int64_t initialValue)
    : fSize(initialValue), fAllocated(initialValue), fFiles(initialValue) {}

TBasicSizeData::TBasicSizeData(const IBasicSizeData& sizeData) : TBasicSizeData(0) {
  TBasicSizeData::Assign(&sizeData, *this, {});
}

TBasicSizeData::TBasicSizeData(const IMetaDataFormatter& formattable, const TMetaDataArray& excludeTypes)
    : TBasicSizeData(0) {
  // The record was set to 0 first, so an excluded counter reads 0 afterwards.
  TBasicSizeData::Assign(&formattable, *this, excludeTypes);
}

// Once a counter has stopped at its limit, subtracting the same addend does not bring the earlier
// value back: the largest value plus 4096, minus 4096, ends 4096 below the largest.
void TBasicSizeData::Add(const IBasicSizeData& other) {
  fSize = SizeDataSaturatingAdd(fSize, other.GetSize());
  fAllocated = SizeDataSaturatingAdd(fAllocated, other.GetAllocated());
  fFiles = SizeDataSaturatingAdd(fFiles, other.GetFiles());
}

// Nothing holds the counters at 0, so a difference may be negative; the derived columns have to
// cope with that.
void TBasicSizeData::Sub(const IBasicSizeData& other) {
  fSize = SizeDataSaturatingSub(fSize, other.GetSize());
  fAllocated = SizeDataSaturatingSub(fAllocated, other.GetAllocated());
  fFiles = SizeDataSaturatingSub(fFiles, other.GetFiles());
}

void TBasicSizeData::Reset(std::int64_t value) {
  fSize = value;
  fAllocated = value;
  fFiles = value;
}

void TBasicSizeData::Assign(const IBasicSizeData* source, IBasicSizeData& destination,
                            const TMetaDataArray& excludeTypes) {
  if (source == nullptr) {
    // Reset is virtual and the exclusions are not consulted: excluded counters are cleared too,
    // and an extended destination also loses its folders and compression states.
    destination.Reset(0);
    return;
  }
  if (!SizeDataExcludes(excludeTypes, TViewType::vt_Size)) destination.SetSize(source->GetSize());
  if (!SizeDataExcludes(excludeTypes, TViewType::vt_Allocated)) destination.SetAllocated(source->GetAllocated());
  if (!SizeDataExcludes(excludeTypes, TViewType::vt_Files)) destination.SetFiles(source->GetFiles());
}

void TBasicSizeData::Assign(const IMetaDataFormatter* source, IBasicSizeData& destination,
                            const TMetaDataArray& excludeTypes) {
  if (source == nullptr) {
    destination.Reset(0);
    return;
  }
  for (const TViewType viewType : {TViewType::vt_Size, TViewType::vt_Allocated, TViewType::vt_Files}) {
    // Skipping comes before the query, so a source need not be able to answer an excluded column.
    // If GetPlainValue raises later in the loop, the counters already set keep their new values.
    if (SizeDataExcludes(excludeTypes, viewType)) continue;
    const std::int64_t value = source->GetPlainValue(SizeDataColumn(viewType));
    if (viewType == TViewType::vt_Size) destination.SetSize(value);
    else if (viewType == TViewType::vt_Allocated) destination.SetAllocated(value);
    else destination.SetFiles(value);
  }
}

bool TBasicSizeData::IsZero(const IBasicSizeData& sizeData) {
  // Folders and compression states are not looked at, so a record that holds nothing but folders
  // still counts as zero.
  return sizeData.GetSize() == 0 && sizeData.GetAllocated() == 0 && sizeData.GetFiles() == 0;
}

std::string TBasicSizeData::ToString() const {
  return Format("%s: %s    %s: %s    %s: %d", {Translate("Size"), FormatKBSize(fSize), Translate("Allocated"),
                                                FormatKBSize(fAllocated), Translate("Files"), fFiles});
}

double TBasicSizeData::CompressionRate() const noexcept {
  // The test for 0 matters when the size is 0 and the allocated value negative. 250 of 1000 bytes
  // give 0.75; negative counters can leave the 0 to 1 range, as -20 of -10 gives -1.
  if (fAllocated < fSize && fSize != 0) return 1.0 - static_cast<double>(fAllocated) / static_cast<double>(fSize);
  return 0.0;
}

double TBasicSizeData::GetValueAsDouble(TViewType viewType, const TSizeFormat& sizeFormat, TSizeUnit& usedUnit,
                                        TViewType referenceColumn, double referenceValue) const {
  // Set before the switch because only the size branch passes usedUnit on to FormatValue; the
  // other branches return with suDefault.
  usedUnit = TSizeUnit::suDefault;
  switch (viewType) {
    case TViewType::vt_Percent: {
      const double share = static_cast<double>(GetPlainValue(SizeDataColumn(referenceColumn))) /
                           (referenceValue + kSizeDataPercentOffset);
      // Shares of other columns may exceed 1: 1,048,576 bytes against a reference of 524,288 give
      // 2.0.
      if (referenceColumn == TViewType::vt_Wasted || referenceColumn == TViewType::vt_CDSize)
        return std::clamp(share, 0.0, 1.0);
      return share;
    }
    case TViewType::vt_CompressionRate:
      return CompressionRate();
    case TViewType::vt_Size:
    case TViewType::vt_Allocated:
    case TViewType::vt_Wasted:
    case TViewType::vt_CDSize:
    case TViewType::vt_AverageFileSize:
    // TBasicSizeData and TSizeData have no plain value for vt_ADS and the size changes, so these
    // raise unless a derived record's GetPlainValue answers them.
    case TViewType::vt_ADS:
    case TViewType::vt_SizeChange:
    case TViewType::vt_SizeChangeLastWeek:
    case TViewType::vt_SizeChangeLastMonth:
      return FormatValue(sizeFormat, GetPlainValue(SizeDataColumn(viewType)), usedUnit);
    default:
      return static_cast<double>(GetPlainValue(SizeDataColumn(viewType)));
  }
}

std::int64_t TBasicSizeData::GetPlainValue(const TShellColumnId& viewType) const {
  // The compression column is matched by its whole id before any view type is derived; a basic
  // record holds no states and answers 0.
  if (viewType == CompressionStateColumn) return 0;
  const auto type = TMetaDataHelper::GetViewType(viewType);
  switch (type) {
    case TViewType::vt_Size: return fSize;
    case TViewType::vt_Allocated: return fAllocated;
    // Compressed or sparse files occupy less than their size; 250 allocated for 1000 bytes would
    // be -750 and becomes 0.
    case TViewType::vt_Wasted: return std::max<std::int64_t>(SizeDataSaturatingSub(fAllocated, fSize), 0);
    // An estimate of 1 KB on top for each file: 10,000,000 bytes in 1,234 files give 11,263,616.
    // TSizeData replaces it with a count of sectors.
    case TViewType::vt_CDSize: return SizeDataSaturatingAdd(fSize, SizeDataSaturatingMul(fFiles, 1024));
    case TViewType::vt_Files: return fFiles;
    case TViewType::vt_Folders: return 0;
    case TViewType::vt_CompressionRate: {
      TSizeUnit unit{};
      // The reference column and the -1.0 play no part for this view type, and the call does not
      // come back to GetPlainValue, so there is no recursion.
      return SizeDataRound(GetValueAsDouble(type, TSizeFormat::Plain(), unit, TViewType::vt_Size, -1.0) *
                           kSizeDataPartsPerMillion);
    }
    case TViewType::vt_DirLevel: return std::numeric_limits<std::int64_t>::min();
    case TViewType::vt_AverageFileSize:
      // Requiring at least one file avoids dividing by zero and gives 0 for a negative count.
      // Halves go to even: 5 bytes in 2 files average 2, 7 bytes in 2 files average 4.
      return fFiles >= 1 ? SizeDataRound(static_cast<double>(fSize) / static_cast<double>(fFiles)) : 0;
    default: break;
  }
  // vt_Percent ends here as well, since a share needs the reference that only GetValueAsDouble
  // takes.
  throw EUnknownEnumException::CreateFor(type);
}

std::string TBasicSizeData::GetFormattedString(const TShellColumnId& viewType) const {
  const TSizeFormat format = SizeDataDisplayFormat();
  const auto type = TMetaDataHelper::GetViewType(viewType);
  if (IsSizeDataSizeColumn(type)) return qel::Format(format, GetPlainValue(viewType));
  switch (type) {
    case TViewType::vt_Files:
    case TViewType::vt_Folders: {
      const auto count = static_cast<double>(GetPlainValue(viewType));
      if (format.IncludeUnit == TIncludeUnit::iuAlways)
        return qel::Format("%.0n %s", {count, TMetaDataHelper::GetDisplayName(viewType)});
      return qel::Format("%.0n", {count});
    }
    case TViewType::vt_CompressionRate: {
      const double rate = CompressionRate();
      // Counters made negative by subtraction can yield such a rate; it is shown as an empty text.
      if (rate < 0.0 || rate > 1.0) return {};
      return FormatPercent(rate * 100.0, format.Decimals, format.IncludeUnit != TIncludeUnit::iuNoUnit);
    }
    case TViewType::vt_LongHintText: {
      std::string text;
      for (const TViewType line : {TViewType::vt_Size, TViewType::vt_Allocated, TViewType::vt_Files}) {
        const TShellColumnId column = SizeDataColumn(line);
        // Calls itself once for each of three columns, none of which is the hint text, so the
        // recursion stops after one level.
        text += SizeDataHintLine(TMetaDataHelper::GetDisplayName(column), GetFormattedString(column));
      }
      // Removes the "\r\n" of the last line. Three lines have been added by now, so the text is at
      // least two characters long.
      text.resize(text.size() - 2);
      return text;
    }
    default:
      // Serves the compression column and vt_DirLevel; for a column without a value GetPlainValue
      // raises, and the exception passes through to the caller.
      return qel::Format("%.0n", {static_cast<double>(GetPlainValue(viewType))});
  }
}

// --- TSizeData ------------------------------------------------------------------

TSizeData::TSizeData(std::int64_t initialValue) : TBasicSizeData(initialValue), fFolders(initialValue) {}

// The pointer fits both Assign overloads; the one for IBasicSizeData is chosen as the nearer base,
// and its dynamic_cast finds the folders and states again.
TSizeData::TSizeData(const ISizeData& sizeData) : TSizeData(0) { TSizeData::Assign(&sizeData, *this, {}); }

TSizeData::TSizeData(const IMetaDataFormatter& formattable, const TMetaDataArray& excludeTypes) : TSizeData(0) {
  TSizeData::Assign(&formattable, *this, excludeTypes);
}

std::int64_t TSizeData::GetPlainValue(const TShellColumnId& viewType) const {
  if (viewType == CompressionStateColumn) return static_cast<std::int64_t>(fCompression.Bits());
  switch (TMetaDataHelper::GetViewType(viewType)) {
    case TViewType::vt_Folders: return fFolders;
    case TViewType::vt_CDSize:
      // An empty tree still needs a sector for each folder and one for the root: 4 folders give 5
      // * 2048 bytes.
      if (fFiles == 0) return SizeDataSaturatingMul(SizeDataSaturatingAdd(fFolders, 1), kSizeDataCDSector);
      // A single file takes its own size in whole sectors, and folders are not counted: 4097 bytes
      // give 6144.
      if (fFiles == 1) return RoundUpToMultiple(fSize, kSizeDataCDSector);
      // Every file and folder starts a sector of its own, and one more for the
      // root.
      {
        // The division drops the remainder, which the one sector per file makes up for: 10,000,000
        // bytes, 1,234 files and 56 folders give 4882 + 1234 + 57 = 6173 sectors.
        const std::int64_t sectors = SizeDataSaturatingAdd(SizeDataSaturatingAdd(fSize / kSizeDataCDSector, fFiles),
                                                           SizeDataSaturatingAdd(fFolders, 1));
        return SizeDataSaturatingMul(sectors, kSizeDataCDSector);
      }
    default: return TBasicSizeData::GetPlainValue(viewType);
  }
}

void TSizeData::Add(const IBasicSizeData& other) {
  // The argument's real type decides, so a caller that sees just the basic interface still gets
  // folders and compression states added.
  if (const auto* extended = dynamic_cast<const ISizeData*>(&other))
    Add(*extended);
  else
    TBasicSizeData::Add(other);
}

void TSizeData::Add(const ISizeData& other) {
  // The qualified call runs the base version directly; a virtual call with a basic reference would
  // land in the override above and come back here without end.
  TBasicSizeData::Add(static_cast<const IBasicSizeData&>(other));
  fFolders = SizeDataSaturatingAdd(fFolders, other.GetFolders());
  fCompression = fCompression | other.GetCompression();
}

void TSizeData::Sub(const ISizeData& other) {
  TBasicSizeData::Sub(static_cast<const IBasicSizeData&>(other));
  fFolders = SizeDataSaturatingSub(fFolders, other.GetFolders());
  // A set does not count how many items brought in a state, so subtraction cannot tell whether one
  // should go and keeps them all.
  fCompression = fCompression | other.GetCompression();
}

void TSizeData::Reset(std::int64_t value) {
  TBasicSizeData::Reset(value);
  fFolders = value;
  fCompression = {};
}

void TSizeData::Assign(const IBasicSizeData* source, IBasicSizeData& destination,
                       const TMetaDataArray& excludeTypes) {
  TBasicSizeData::Assign(source, destination, excludeTypes);
  // A null source has already been handled by the basic Assign, whose Reset clears folders and
  // states even if they are excluded.
  if (SizeDataExcludesExtended(excludeTypes)) return;
  const auto* extendedSource = dynamic_cast<const ISizeData*>(source);
  auto* extendedDestination = dynamic_cast<ISizeData*>(&destination);
  // When either side is a basic record, the destination keeps the folders and states it had.
  if (extendedSource == nullptr || extendedDestination == nullptr) return;
  extendedDestination->SetFolders(extendedSource->GetFolders());
  extendedDestination->SetCompression(extendedSource->GetCompression());
}

void TSizeData::Assign(const IMetaDataFormatter* source, IBasicSizeData& destination,
                       const TMetaDataArray& excludeTypes) {
  TBasicSizeData::Assign(source, destination, excludeTypes);
  if (SizeDataExcludesExtended(excludeTypes)) return;
  auto* extendedDestination = dynamic_cast<ISizeData*>(&destination);
  if (source == nullptr || extendedDestination == nullptr) return;
  extendedDestination->SetFolders(source->GetPlainValue(SizeDataColumn(TViewType::vt_Folders)));
  extendedDestination->SetCompression(
      TCompressionStates::FromBits(static_cast<std::uint64_t>(source->GetPlainValue(CompressionStateColumn)) & 0xFF));
}

std::string TSizeData::GetUnitString(TSizeUnit unit, TViewType showType) {
  if (IsSizeDataSizeColumn(showType)) return TSizeUnitHelper::GetUnitText(unit);
  switch (showType) {
    case TViewType::vt_Percent:
    case TViewType::vt_CompressionRate: return " %";
    case TViewType::vt_Files: return " " + Translate("Files");
    default: return {};
  }
}

void TSizeData::ReadFromXML(pugi::xml_node pAttributes) {
  // Counts are read in 64 bits: the files of a large volume pass 2^31.
  for (pugi::xml_attribute attribute = pAttributes.first_attribute(); attribute;
       attribute = attribute.next_attribute()) {
    // Values are stored as they are read: attributes that are absent leave their counters alone,
    // and when one raises, those read before it stay changed. Compression keeps its low byte, so
    // 258 (0x102) is read as 2.
    const std::string_view name = attribute.name();
    const std::string_view value = attribute.value();
    if (SameTextAscii(name, "Size"))
      fSize = XmlTextToInt64(value);
    else if (SameTextAscii(name, "Allocated"))
      fAllocated = XmlTextToInt64(value);
    else if (SameTextAscii(name, "Files"))
      fFiles = XmlTextToInt64(value);
    else if (SameTextAscii(name, "Compression"))
      fCompression = TCompressionStates::FromBits(static_cast<std::uint32_t>(XmlTextToInt32(value)) & 0xFF);
  }
}

void TSizeData::WriteToXML(TXMLFileStream&, std::string_view) {
  throw sys::ENotImplemented("TSizeData.WriteToXML not implemented.");
}

}  // namespace qel
