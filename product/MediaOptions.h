#pragma once
// The export settings of the output media as the options keep them: one
// settings object per medium with its separator, header and summary flags,
// size format, links, append flag, presenters, columns, page margins and the
// level of items exported. The options file holds them as the section
// "Media": one "Item" per medium with its ordinal as "Key" and the settings
// as "Value".

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/Core.h"
#include "core/EnumTexts.h"
#include "core/paths/Path.h"
#include "core/xml/OptionsReaderWriter.h"
#include "core/xml/RTTIUtils.h"
#include "model/PresenterIDs.h"
#include "model/RecursionLevel.h"
#include "model/ResultModelTypes.h"
#include "options/common/SizeFormat.h"
#include "options/global/OptionGeometry.h"

namespace qel {

QEL_ENUM_TYPED(TListSeparatorType, std::uint8_t, lsDefault, lsSemicolon, lsComma, lsTab, lsSpace, lsPipe);
// ColumnHeaders: the line of column captions; SummaryInformation: the title,
// header and drive lines (and a presenter's title line in text exports).
QEL_ENUM_TYPED(THeaderSetting, std::uint8_t, ColumnHeaders, SummaryInformation);
using THeaderSettings = EnumSet<THeaderSetting>;

// The text of a separator choice; lsDefault gives pDefault. A value outside
// the enumeration raises EUnknownEnumException.
[[nodiscard]] std::string ListSeparatorText(TListSeparatorType pType, std::string_view pDefault);

// The page margins as the options file holds them.
struct TStoredRect : TRect {
  QEL_PERSISTENT_RECORD(TStoredRect)
  static void DeclareProperties(TPropertyTable<TStoredRect>& table);
};

// A medium's level as the options file holds it (the presenter is not stored).
struct TStoredRecursionLevel : TRecursionLevel {
  QEL_PERSISTENT_RECORD(TStoredRecursionLevel)
  static void DeclareProperties(TPropertyTable<TStoredRecursionLevel>& table);
};

class TMediaSettings : public TPersistent {
  QEL_PERSISTENT_CLASS(TMediaSettings, TPersistent)

 public:
  static void DeclareProperties(TPropertyTable<TMediaSettings>& table);

  // The medium's defaults; EUnknownEnumException outside cmScreen..cmPDF.
  explicit TMediaSettings(TMediaType pMediaType);
  // The medium of pSource with every setting of it.
  [[nodiscard]] static std::shared_ptr<TMediaSettings> CreateCopy(const TMediaSettings& pSource);

  [[nodiscard]] TMediaType GetMediaType() const noexcept { return fMediaType; }

  // The text joining cells: that of ListSeparatorEnum, or the medium's default.
  [[nodiscard]] std::string GetListSeparator() const;
  // Makes pValue the default separator (kept in memory only) and selects it.
  void SetListSeparator(const std::string& pValue);
  [[nodiscard]] TListSeparatorType GetListSeparatorEnum() const noexcept { return fListSeparator; }
  void SetListSeparatorEnum(TListSeparatorType pValue) noexcept { fListSeparator = pValue; }

  [[nodiscard]] THeaderSettings GetHeaderSettings() const noexcept { return fHeaderSettings; }
  void SetHeaderSettings(THeaderSettings pValue) noexcept { fHeaderSettings = pValue; }
  // Whether the summary block is written.
  [[nodiscard]] bool IncludeHeader() const noexcept;
  // The summary block; on cmCSV also the column headers.
  void SetIncludeHeader(bool pValue) noexcept;

  // The screen medium mirrors the options' size format in these two.
  [[nodiscard]] bool GetIncludeUnits() const;
  void SetIncludeUnits(bool pValue);
  [[nodiscard]] TSizeUnit GetSizeUnit() const;
  void SetSizeUnit(TSizeUnit pValue);
  // The options' size format adjusted to this medium's unit settings.
  [[nodiscard]] TSizeFormat GetSizeFormat() const;
  // Sizes are written as plain byte counts.
  [[nodiscard]] bool UsePlainByteValues() const;

  [[nodiscard]] THyperLinkExportType GetUseHyperLinks() const noexcept { return fUseHyperLinks; }
  void SetUseHyperLinks(THyperLinkExportType pValue) noexcept { fUseHyperLinks = pValue; }
  [[nodiscard]] bool GetAppendtoFiles() const noexcept { return fAppendtoFiles; }
  void SetAppendtoFiles(bool pValue) noexcept { fAppendtoFiles = pValue; }
  [[nodiscard]] bool GetExpandableReport() const noexcept { return fExpandableReport; }
  void SetExpandableReport(bool pValue) noexcept { fExpandableReport = pValue; }
  [[nodiscard]] bool GetUseDetailsViewColumns() const noexcept { return fUseDetailsViewColumns; }
  void SetUseDetailsViewColumns(bool pValue) noexcept { fUseDetailsViewColumns = pValue; }
  [[nodiscard]] const TPresenterIDs& GetPresenterIDs() const noexcept { return fPresenterIDs; }
  // Without the directory tree a DirLevel limit means nothing: the level
  // value then becomes -1.
  void SetPresenterIDs(const TPresenterIDs& pValue);
  [[nodiscard]] bool GetUseBoldTextAndColors() const noexcept { return fUseBoldTextAndColors; }
  void SetUseBoldTextAndColors(bool pValue) noexcept { fUseBoldTextAndColors = pValue; }
  // Left, top, right and bottom.
  [[nodiscard]] const TRect& GetPrintMargins() const noexcept { return fPrintMargins; }
  void SetPrintMargins(const TRect& pValue) noexcept { static_cast<TRect&>(fPrintMargins) = pValue; }
  [[nodiscard]] const TRecursionLevel& GetRecursionLevel() const noexcept { return fRecursionLevel; }
  void SetRecursionLevel(const TRecursionLevel& pValue) { static_cast<TRecursionLevel&>(fRecursionLevel) = pValue; }

  [[nodiscard]] bool IncludeExpandedOnly() const noexcept { return fRecursionLevel.IncludeExpandedOnly; }
  void SetIncludeExpandedOnly(bool pValue) noexcept { fRecursionLevel.IncludeExpandedOnly = pValue; }
  [[nodiscard]] THierarchicalObjectTypes GetIncludedObjectTypes() const noexcept {
    return fRecursionLevel.HierarchicalObjectTypes;
  }
  void SetIncludedObjectTypes(THierarchicalObjectTypes pValue) noexcept {
    fRecursionLevel.HierarchicalObjectTypes = pValue;
  }

  // From another TMediaSettings every stored setting (the medium and its
  // default separator stay); any other source raises EConvertError.
  void Assign(const TInterfacedPersistentRefCount& pSource) override;

 private:
  TMediaType fMediaType;
  std::string fDefaultSeperator;
  TListSeparatorType fListSeparator = TListSeparatorType::lsDefault;
  THeaderSettings fHeaderSettings{THeaderSetting::ColumnHeaders, THeaderSetting::SummaryInformation};
  bool fIncludeUnits = true;
  TSizeUnit fSizeUnit = TSizeUnit::suDefault;
  THyperLinkExportType fUseHyperLinks = THyperLinkExportType::hetClickable;
  bool fAppendtoFiles = true;
  bool fExpandableReport = false;
  bool fUseDetailsViewColumns = false;
  TPresenterIDs fPresenterIDs{presenter_ids::Scantree};
  bool fUseBoldTextAndColors = false;
  TStoredRect fPrintMargins;
  TStoredRecursionLevel fRecursionLevel;
};

// Exactly one settings object per medium, cmScreen to cmPDF, for its whole life.
class IMediaOptions : public virtual IQELSerializable {
 public:
  // The settings of the medium; EUnknownEnumException outside cmScreen..cmPDF.
  [[nodiscard]] virtual std::shared_ptr<TMediaSettings> GetItem(TMediaType pMediaType) const = 0;
  // Every medium's settings take those of the source's same medium.
  virtual void Assign(const IMediaOptions& pSource) = 0;
  // ffHtml: HTML; ffCsv: CSV; the XML types: XML; ffExcelSave: Excel; any other: text.
  [[nodiscard]] virtual std::shared_ptr<TMediaSettings> GetSettingsForFileType(TFileFilter pFileType) const = 0;
};

class TMediaOptions : public TInterfacedObject, public virtual IMediaOptions {
 public:
  TMediaOptions();

  [[nodiscard]] std::shared_ptr<TMediaSettings> GetItem(TMediaType pMediaType) const override;
  void Assign(const IMediaOptions& pSource) override;
  [[nodiscard]] std::shared_ptr<TMediaSettings> GetSettingsForFileType(TFileFilter pFileType) const override;

  void WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) override;
  // Items are matched by "Key"; an item whose key is no medium is skipped,
  // media without an item keep their settings.
  bool ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) override;

 private:
  static constexpr std::size_t kMediaCount = static_cast<std::size_t>(TMediaType::cmPDF) + 1;
  std::array<std::shared_ptr<TMediaSettings>, kMediaCount> fSettings;
};

}  // namespace qel
