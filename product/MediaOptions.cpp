/*
 * Builds the default export settings for each output medium and copies them, reads them and writes
 * them. Constructing the options makes one settings object per medium ordinal. After that, lookup,
 * assignment and storage all use the ordinal as index, so the array order and the stored "Key"
 * must agree. The property tables name what goes to the file. The screen medium is the exception:
 * its unit settings pass through to the process-wide options, while the other media keep their own
 * fields and use the options only as the base of their size format.
 */
#include "product/MediaOptions.h"

#include <algorithm>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/text/FormatSettings.h"
#include "core/xml/OptionsWalker.h"
#include "options/common/CommonGlobalOptions.h"

namespace qel {

namespace {

// The constructor sets this column and SetPresenterIDs compares with it, so both must use the same
// constant for the -1 rule to apply.
constexpr TShellColumnId kDirLevelColumn = TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel);

// Only what differs between media is listed here. The remaining defaults are the member
// initializers and the constructor's fixed values.
struct TMediumDefaults {
  std::string Separator;
  bool IncludeExpandedOnly;
  bool UseDetailsViewColumns;
  bool ExpandableReport;
  bool WithPieChart;
};

// The switch has no default label, so a value cast from outside the enumeration falls through to
// the throw.
TMediumDefaults DefaultsOf(TMediaType pMediaType) {
  switch (pMediaType) {
    case TMediaType::cmScreen: return {"\t", false, false, false, false};
    case TMediaType::cmExcel: return {"\t", true, true, false, false};
    case TMediaType::cmText: return {" ", true, true, false, false};
    case TMediaType::cmPrinter: return {"\t", true, true, false, true};
    case TMediaType::cmHTML: return {"</td><td>", false, true, true, true};
    case TMediaType::cmCSV:
      // The locale is read when the settings are constructed; a list separator of ';' gives the
      // one-character text ";".
      return {std::string(1, TFormatSettings::FromUserLocale().ListSeparator), true, true, false, false};
    case TMediaType::cmXML: return {"\r\n", false, false, false, false};
    case TMediaType::cmMail: return {" ", true, true, false, false};
    case TMediaType::cmTouchUI: return {"\t", true, true, false, false};
    case TMediaType::cmPDF: return {"\t", true, true, false, true};
  }
  throw EUnknownEnumException::CreateFor(pMediaType);
}

// Gives null when there is no options instance, so callers test the result before using it.
TQELCommonGlobalOptions* Options() noexcept { return TQELCommonGlobalOptions::Instance(); }

TSizeFormat OptionsSizeFormat() {
  const auto* options = Options();
  return options != nullptr ? options->GetSizeFormat() : TSizeFormat::Default();
}

// The pointer must have been converted to void* from a TPersistent*, because the static_cast back
// is only defined for that type. The reference form of dynamic_cast throws for an instance that is
// no TMediaSettings.
bool IsScreen(const void* pInstance) {
  return dynamic_cast<const TMediaSettings&>(*static_cast<const TPersistent*>(pInstance)).GetMediaType() ==
         TMediaType::cmScreen;
}

}  // namespace

std::string ListSeparatorText(TListSeparatorType pType, std::string_view pDefault) {
  switch (pType) {
    case TListSeparatorType::lsDefault: return std::string(pDefault);
    case TListSeparatorType::lsSemicolon: return ";";
    case TListSeparatorType::lsComma: return ",";
    case TListSeparatorType::lsTab: return "\t";
    case TListSeparatorType::lsSpace: return " ";
    case TListSeparatorType::lsPipe: return "|";
  }
  // Reached by a number that names no enumerator, such as 6, one past lsPipe.
  throw EUnknownEnumException::CreateFor(pType);
}

// The strings are the element names in the options file, so renaming one stops existing files from
// being read into that member.
void TStoredRect::DeclareProperties(TPropertyTable<TStoredRect>& table) {
  table.Add("Left", &TRect::Left);
  table.Add("Top", &TRect::Top);
  table.Add("Right", &TRect::Right);
  table.Add("Bottom", &TRect::Bottom);
}

void TStoredRecursionLevel::DeclareProperties(TPropertyTable<TStoredRecursionLevel>& table) {
  table.Add("MetaData", &TRecursionLevel::MetaData);
  table.Add("Value", &TRecursionLevel::Value);
  table.Add("IncludeExpandedOnly", &TRecursionLevel::IncludeExpandedOnly);
  table.Add("IncludeInitializedOnly", &TRecursionLevel::IncludeInitializedOnly);
  table.Add("MarkState", &TRecursionLevel::MarkState);
  table.Add("HierarchicalObjectTypes", &TRecursionLevel::HierarchicalObjectTypes);
  table.Add("FilterSmallerThan", &TRecursionLevel::FilterSmallerThan);
  table.Add("FilterSmallerThanMetaData", &TRecursionLevel::FilterSmallerThanMetaData);
  table.Add("FlatListOnly", &TRecursionLevel::FlatListOnly);
}

// The medium and its default separator are not declared. On reading, the medium follows from the
// item's key and the separator from the constructor.
void TMediaSettings::DeclareProperties(TPropertyTable<TMediaSettings>& table) {
  using T = TMediaSettings;
  table.Add("HeaderSettings", &T::fHeaderSettings);
  // The screen's unit settings are the options' own.
  table.Add("IncludeUnits", &T::GetIncludeUnits, &T::SetIncludeUnits).Stored([](const void* instance) {
    return !IsScreen(instance);
  });
  // Bound to the accessors like IncludeUnits; for media other than the screen these simply read
  // and write the field.
  table.Add("SizeUnit", &T::GetSizeUnit, &T::SetSizeUnit).Stored([](const void* instance) {
    return !IsScreen(instance);
  });
  table.Add("UseHyperLinks", &T::fUseHyperLinks);
  table.Add("AppendtoFiles", &T::fAppendtoFiles);
  table.Add("ExpandableReport", &T::fExpandableReport);
  table.Add("ListSeparatorEnum", &T::fListSeparator);
  table.Add("UseDetailsViewColumns", &T::fUseDetailsViewColumns);
  table.Add("PresenterIDs", &T::fPresenterIDs);
  table.Add("UseBoldTextAndColors", &T::fUseBoldTextAndColors);
  table.Add("PrintMargins", &T::fPrintMargins);
  table.Add("RecursionLevel", &T::fRecursionLevel);
}

TMediaSettings::TMediaSettings(TMediaType pMediaType) : fMediaType(pMediaType) {
  // Raises for an unknown medium before any other setting is made.
  const TMediumDefaults defaults = DefaultsOf(pMediaType);
  fDefaultSeperator = defaults.Separator;
  fUseDetailsViewColumns = defaults.UseDetailsViewColumns;
  fExpandableReport = defaults.ExpandableReport;
  // The member initializer already holds Scantree, so the printer, HTML and PDF media end up with
  // Scantree followed by PieChart.
  if (defaults.WithPieChart) fPresenterIDs.push_back(presenter_ids::PieChart);
  fPrintMargins.Left = fPrintMargins.Top = fPrintMargins.Right = fPrintMargins.Bottom = 100;
  SetRecursionLevel(TRecursionLevel::Create(
      kDirLevelColumn, TRecursionLevel::kUnlimited, defaults.IncludeExpandedOnly,
      {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFileCollection}, nullptr));
}

// The medium has to go through the constructor because Assign leaves it alone. The copy's default
// separator is therefore the medium's own, not a text given to SetListSeparator.
std::shared_ptr<TMediaSettings> TMediaSettings::CreateCopy(const TMediaSettings& pSource) {
  auto copy = New<TMediaSettings>(pSource.GetMediaType());
  copy->Assign(pSource);
  return copy;
}

std::string TMediaSettings::GetListSeparator() const { return ListSeparatorText(fListSeparator, fDefaultSeperator); }

void TMediaSettings::SetListSeparator(const std::string& pValue) {
  // Without this an earlier choice such as lsPipe would still win in GetListSeparator and pValue
  // would have no effect.
  fListSeparator = TListSeparatorType::lsDefault;
  fDefaultSeperator = pValue;
}

bool TMediaSettings::IncludeHeader() const noexcept {
  return fHeaderSettings.Contains(THeaderSetting::SummaryInformation);
}

// Switching off turns the full set into {ColumnHeaders} on cmText, but into the empty set on
// cmCSV. Settings outside the affected set stay as they are.
void TMediaSettings::SetIncludeHeader(bool pValue) noexcept {
  THeaderSettings affected{THeaderSetting::SummaryInformation};
  if (fMediaType == TMediaType::cmCSV) affected.Include(THeaderSetting::ColumnHeaders);
  for (const THeaderSetting setting : {THeaderSetting::ColumnHeaders, THeaderSetting::SummaryInformation}) {
    if (!affected.Contains(setting)) continue;
    if (pValue)
      fHeaderSettings.Include(setting);
    else
      fHeaderSettings.Exclude(setting);
  }
}

bool TMediaSettings::GetIncludeUnits() const {
  if (fMediaType == TMediaType::cmScreen) return OptionsSizeFormat().IncludeUnit == TIncludeUnit::iuSizeValues;
  return fIncludeUnits;
}

void TMediaSettings::SetIncludeUnits(bool pValue) {
  // The screen's field is set too, but GetIncludeUnits does not read it there; the options decide.
  fIncludeUnits = pValue;
  if (fMediaType != TMediaType::cmScreen) return;
  if (auto* options = Options()) {
    // The whole format is fetched, changed in one member and set again, so its other members
    // survive.
    TSizeFormat format = options->GetSizeFormat();
    format.IncludeUnit = pValue ? TIncludeUnit::iuSizeValues : TIncludeUnit::iuNoUnit;
    options->SetSizeFormat(format);
  }
}

TSizeUnit TMediaSettings::GetSizeUnit() const {
  if (fMediaType == TMediaType::cmScreen) return OptionsSizeFormat().SizeUnit;
  return fSizeUnit;
}

void TMediaSettings::SetSizeUnit(TSizeUnit pValue) {
  if (fMediaType != TMediaType::cmScreen) {
    fSizeUnit = pValue;
    return;
  }
  auto* options = Options();
  // On the screen suDefault leaves the options unchanged. The field just records their present
  // unit, which GetSizeUnit does not consult for this medium.
  if (pValue == TSizeUnit::suDefault) {
    fSizeUnit = OptionsSizeFormat().SizeUnit;
    return;
  }
  fSizeUnit = pValue;
  if (options != nullptr) {
    TSizeFormat format = options->GetSizeFormat();
    format.SizeUnit = pValue;
    options->SetSizeFormat(format);
  }
}

// Starts from the options' format and overrides only the units. With the options at suAuto, a
// medium at suDefault without units gets suByte and iuNoUnit; with units it keeps suAuto.
TSizeFormat TMediaSettings::GetSizeFormat() const {
  TSizeFormat format = OptionsSizeFormat();
  if (fMediaType == TMediaType::cmScreen) return format;
  const bool includeUnits = GetIncludeUnits();
  const TSizeUnit unit = GetSizeUnit();
  format.IncludeUnit = includeUnits ? TIncludeUnit::iuSizeValues : TIncludeUnit::iuNoUnit;
  if (unit != TSizeUnit::suDefault)
    format.SizeUnit = unit;
  else if (!includeUnits && format.SizeUnit == TSizeUnit::suAuto)
    // Numbers without a unit text in an automatic unit could not be read back.
    format.SizeUnit = TSizeUnit::suByte;
  return format;
}

// Tests the medium's own choice, not the resolved format: suDefault gives false even where
// GetSizeFormat arrives at suByte.
bool TMediaSettings::UsePlainByteValues() const { return GetSizeUnit() == TSizeUnit::suByte && !GetIncludeUnits(); }

void TMediaSettings::SetPresenterIDs(const TPresenterIDs& pValue) {
  fPresenterIDs = pValue;
  // Only a level counted in directory depth depends on the tree, so a limit on another column
  // keeps its value. Adding Scantree again later does not bring the old depth back.
  if (fRecursionLevel.MetaData == kDirLevelColumn &&
      std::find(pValue.begin(), pValue.end(), presenter_ids::Scantree) == pValue.end())
    fRecursionLevel.Value = -1.0;
}

void TMediaSettings::Assign(const TInterfacedPersistentRefCount& pSource) {
  const auto* settings = dynamic_cast<const TMediaSettings*>(&pSource);
  // A source of another type is left to the base class, which raises the conversion error.
  if (settings == nullptr) {
    TPersistent::Assign(pSource);
    return;
  }
  if (settings == this) return;
  const TMediaSettings& source = *settings;
  fListSeparator = source.fListSeparator;
  fHeaderSettings = source.fHeaderSettings;
  // The unit fields are copied directly, not through the setters, so assigning to the screen's
  // settings does not alter the process-wide options.
  fIncludeUnits = source.fIncludeUnits;
  fSizeUnit = source.fSizeUnit;
  fUseHyperLinks = source.fUseHyperLinks;
  fAppendtoFiles = source.fAppendtoFiles;
  fExpandableReport = source.fExpandableReport;
  fUseDetailsViewColumns = source.fUseDetailsViewColumns;
  fPresenterIDs = source.fPresenterIDs;
  fUseBoldTextAndColors = source.fUseBoldTextAndColors;
  fPrintMargins = source.fPrintMargins;
  fRecursionLevel = source.fRecursionLevel;
}

// Relies on the media being numbered without gaps from 0 to cmPDF; a gap would make the settings
// constructor throw.
TMediaOptions::TMediaOptions() {
  for (std::size_t ordinal = 0; ordinal < kMediaCount; ++ordinal)
    fSettings[ordinal] = New<TMediaSettings>(static_cast<TMediaType>(ordinal));
}

std::shared_ptr<TMediaSettings> TMediaOptions::GetItem(TMediaType pMediaType) const {
  // A negative value becomes a huge unsigned one, so the single comparison below rejects both
  // ends. The returned pointer shares the stored object, and changes made through it are changes
  // to these options.
  const auto ordinal = static_cast<std::size_t>(pMediaType);
  if (ordinal >= kMediaCount) throw EUnknownEnumException::CreateFor(pMediaType);
  return fSettings[ordinal];
}

// Copies contents into the existing objects instead of exchanging pointers, so anyone holding a
// result of GetItem sees the new values.
void TMediaOptions::Assign(const IMediaOptions& pSource) {
  if (&pSource == this) return;
  for (std::size_t ordinal = 0; ordinal < kMediaCount; ++ordinal)
    fSettings[ordinal]->Assign(*pSource.GetItem(static_cast<TMediaType>(ordinal)));
}

std::shared_ptr<TMediaSettings> TMediaOptions::GetSettingsForFileType(TFileFilter pFileType) const {
  switch (pFileType) {
    case TFileFilter::ffHtml: return GetItem(TMediaType::cmHTML);
    case TFileFilter::ffCsv: return GetItem(TMediaType::cmCSV);
    case TFileFilter::ffxmlZippedSave:
    case TFileFilter::ffXmlZippedOpen:
    case TFileFilter::ffXml: return GetItem(TMediaType::cmXML);
    case TFileFilter::ffExcelSave: return GetItem(TMediaType::cmExcel);
    default: return GetItem(TMediaType::cmText);
  }
}

void TMediaOptions::WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) {
  const TSectionScope section(pWriter, pPrefix, TCreationOption::coIfNotExists);
  // Old items must go first, since the loop adds a new "Item" for every medium and a second write
  // would otherwise leave duplicates.
  pWriter.EraseCurrentSection();
  pWriter.WriteObjectType("TMediaOptions");
  for (std::size_t ordinal = 0; ordinal < kMediaCount; ++ordinal) {
    pWriter.MoveToChildSection("Item", TCreationOption::coAlways);
    pWriter.WriteInteger("Key", static_cast<std::int32_t>(ordinal));
    WriteObjectToWriter(fSettings[ordinal], pWriter, "Value");
    // Returns to the section so that the next "Item" becomes a sibling and not a child of this
    // one.
    pWriter.MoveToParentSection();
  }
}

bool TMediaOptions::ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) {
  // An empty prefix means the reader's current section, for which there is no name to look up.
  if (!pPrefix.empty() && !pReader.SectionExists(pPrefix)) return false;
  const TSectionScope section(pReader, pPrefix, TCreationOption::coNever);
  if (!section.Entered() || !pReader.MoveToFirstChild()) return false;
  bool anyRead = false;
  do {
    std::int32_t key = 0;
    // Key 0 is the screen, so an item with a missing or unreadable key is read into the screen's
    // settings.
    if (!pReader.ReadInteger("Key", key)) key = 0;
    // The sign is tested before the cast. The read stands left of the "||" so that it runs for
    // every valid item, even after an earlier one has succeeded.
    if (key >= 0 && static_cast<std::size_t>(key) < kMediaCount)
      anyRead = ReadObjectFromReader(fSettings[static_cast<std::size_t>(key)], pReader, "Value") || anyRead;
  } while (pReader.MoveToNextSibling());
  // Undoes MoveToFirstChild, so that the section scope ends at the level it entered.
  pReader.MoveToParentSection();
  return anyRead;
}

}  // namespace qel
