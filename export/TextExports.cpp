/*
 * Turns result lists and panels into lines of text: tab-separated, CSV, fixed-width or a bare list
 * of paths. The shared base writes the summary, the start of a list and its rows, and asks the
 * virtual GetItemLine for a row's text, so a derived exporter changes the row or what stands above
 * it while the writing stays in one place. An empty row text means that no line is written. The
 * BeginList overrides here call the base first, which puts captions below the title or rule.
 * Output goes to Writer(), whose HoldsText() tells an appended export from a fresh one.
 */
#include "export/TextExports.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/paths/Path.h"
#include "core/text/Format.h"
#include "core/text/FormatSettings.h"
#include "export/TextCells.h"
#include "model/PresenterInterfaces.h"
#include "model/ResultGroups.h"
#include "model/results/PresenterExports.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

namespace {

// U+200E keeps the cells of a line in left-to-right order even when a name holds right-to-left
// letters. It is a code point itself, so it is added after a cell is fitted: a cell of width 20
// comes to 21 code points.
constexpr std::string_view kLeftToRightMark = "\xE2\x80\x8E";

// Tells the columns whose overlong text is shortened as a path from those cut at one end. The set
// is built once, on the first call.
bool IsPathColumn(const TShellColumnId& pColumn) {
  static const TViewTypes paths{TViewType::vt_Name,        TViewType::vt_DisplayPath,
                                TViewType::vt_DisplayPathWithoutName, TViewType::vt_LocalPathOnRemoteSystem,
                                TViewType::vt_FullPath,    TViewType::vt_PathWithoutName};
  return TMetaDataHelper::IsViewTypeIn(pColumn, paths);
}

// A negative width is raised to 0 before the cast, as -1 would become a huge unsigned number. A
// column without settings for the medium counts as width 0 too.
std::size_t ColumnWidth(const IColumnPtr& pColumn, TMediaType pMediaType) {
  const auto settings = pColumn->GetSettings(pMediaType);
  return settings ? static_cast<std::size_t>(std::max(0, settings->GetWidth())) : 0;
}

// Null columns or a null enumerator give an empty list and null entries are skipped, so the caller
// can use each column without a check.
std::vector<IColumnPtr> VisibleColumns(const IViewTypeColumnsPtr& pColumns, TMediaType pMediaType) {
  std::vector<IColumnPtr> columns;
  if (!pColumns) return columns;
  const auto enumerator = pColumns->GetVisibleEnumerator(pMediaType);
  while (enumerator && enumerator->MoveNext())
    if (const auto column = enumerator->GetCurrent()) columns.push_back(column);
  return columns;
}

}  // namespace

void TBaseTextExport::ExportSummaryHeader(const std::shared_ptr<IHierarchicalObject>& pRootFolder) {
  auto& writer = Writer();
  // Text already there means that this export is appended, so two blank lines and the rule part it
  // from the one before.
  if (writer.HoldsText()) {
    writer.WriteLine();
    writer.WriteLine();
    writer.WriteLine(kTextExportRule);
  }
  writer.WriteLine(GetExportTitleLine());
  writer.WriteLine("  " + GetExportHeaderLine(pRootFolder));
  writer.WriteLine(GetDriveInformationString(pRootFolder, "     "));
  writer.WriteLine();
}

void TBaseTextExport::BeginList(const IViewTypeColumnsPtr&, const TExportViewModel& pViewModelProvider) {
  auto& writer = Writer();
  const bool summary = MediaSettings()->GetHeaderSettings().Contains(THeaderSetting::SummaryInformation);
  if (summary) {
    const std::string title = pViewModelProvider ? pViewModelProvider->GetTitle(TMarkState::ms_UnSpecified) : std::string();
    if (!title.empty()) {
      writer.WriteLine(title);
      writer.WriteLine();
    }
  } else if (MediaType() != TMediaType::cmCSV && writer.HoldsText()) {
    // ExportSummaryHeader writes a rule of its own, so this one serves lists without a summary.
    // CSV is excepted because a reader would take the rule for a row of data.
    writer.WriteLine();
    writer.WriteLine();
    writer.WriteLine(kTextExportRule);
  }
}

void TBaseTextExport::ExportItem(const TExportItem& pItem, const TExportItemFlags&, const IViewTypeColumnsPtr& pColumns,
                                 const TExportViewModel& pViewModelProvider) {
  if (!Accepts(pItem)) return;
  const std::string line = GetItemLine(pItem, MediaType(), pColumns, pViewModelProvider, GetSeparator());
  if (!line.empty()) Writer().WriteLine(line);
}

// Text wins over a picture: a presenter that offers both is written as text and the method
// returns. One that offers neither ends in EInvalidOperation.
void TBaseTextExport::ExportPresenter(const std::shared_ptr<IInterface>& pPresenter) {
  const auto titled = Supports<IHasTitle>(pPresenter);
  const std::string title = titled ? titled->GetTitle() : std::string();
  const auto rootFolder = GetExportSettings().HierarchicalObject();
  if (const auto textual = Supports<IHasTextualRepresentation>(pPresenter)) {
    // Shown the export's root while its text is taken; an export without one
    // (of search results) takes what it shows, which an update to nothing would clear.
    const auto presenter = rootFolder ? Supports<IPresenter<IHierarchicalObject>>(pPresenter) : nullptr;
    if (presenter) presenter->Update(rootFolder, TUpdateLevel::ualFull);
    // The presenter shows the window's object again on every way out.
    const std::shared_ptr<void> showCurrent(nullptr, [&presenter](void*) {
      // A shared_ptr made from nullptr with a deleter still runs that deleter, so this happens at
      // the return below and also when taking the text throws.
      if (!presenter) return;
      const auto manager = presenter->GetPresenterManager();
      presenter->Update(manager ? manager->GetCurrentHierarchicalObject() : nullptr, TUpdateLevel::ualFull);
    });
    if (MediaSettings()->GetHeaderSettings().Contains(THeaderSetting::SummaryInformation)) {
      Writer().WriteLine(title);
      Writer().WriteLine();
    }
    TFileFilter fileType = MediaTypeToFileType(MediaType());
    if (fileType == TFileFilter::ffUndefined) fileType = TFileFilter::ffText;
    Writer().Write(textual->GetTextualRepresentation(fileType));
    return;
  }
  const auto picture = Supports<IImageFileExportable>(pPresenter);
  if (!picture) {
    // Stays empty for a null presenter: typeid of a dereferenced null pointer would throw
    // std::bad_typeid in place of the message below.
    std::string className;
    if (const IInterface* presenter = pPresenter.get()) className = ShortTypeName(typeid(*presenter));
    throw EInvalidOperation(Format(
        Translate("The presenter %s of class %s does not support the interface IHasTextualRepresentation or "
                  "IImageFileExportable"),
        {title, className}));
  }
  // The full path goes to ExportImage, while the line in the text names just the last component,
  // so both files can be moved together.
  const std::string imageFile = GetImageFileName(title);
  // A presenter that drew nothing leaves no line naming a missing file.
  if (!picture->ExportImage(TExportOptions::Create(rootFolder, imageFile))) return;
  // The picture lies beside the export file.
  Writer().WriteLine(Format("%s: %s", {title, std::filesystem::path(imageFile).filename().string()}));
}

void TTextExport::BeginList(const IViewTypeColumnsPtr& pColumns, const TExportViewModel& pViewModelProvider) {
  TBaseTextExport::BeginList(pColumns, pViewModelProvider);
  if (IncludeColumnHeaders()) Writer().WriteLine(GetColumnHeaderLine(pColumns, GetSeparator()));
}

void TCSVExport::PerformExport(const TExportSettings& pExportSettings) {
  // Grouped sizes would read as several cells, or as decimals.
  TFormatSettings settings = TFormatSettings::Current();
  // With ',' for both thousands and lists, 1,234,567 is written as 1234567; with '.' for
  // thousands, ',' for decimals and ';' for lists the grouping stays.
  if (settings.ThousandSeparator == settings.ListSeparator || settings.ThousandSeparator == settings.DecimalSeparator)
    settings.ThousandSeparator = '\0';
  const std::string separator = MediaSettings()->GetListSeparator();
  // The medium's separator can differ from the one in the format settings, so it is compared as
  // well.
  if (separator.size() == 1 && settings.ThousandSeparator == separator[0]) settings.ThousandSeparator = '\0';
  // Needs a name: an unnamed object would be destroyed at the end of this statement, before the
  // export runs.
  const TThreadFormatSettings scope(settings);
  TTextExport::PerformExport(pExportSettings);
}

// Works in two passes: the first wraps each caption and finds the largest number of lines, the
// second prints line by line across the columns. The underline grows along with the first pass and
// is written last.
void TFormattedTextExport::BeginList(const IViewTypeColumnsPtr& pColumns, const TExportViewModel& pViewModelProvider) {
  TBaseTextExport::BeginList(pColumns, pViewModelProvider);
  if (!IncludeColumnHeaders()) return;
  const std::string separator = MediaSettings()->GetListSeparator();
  struct TCaption {
    std::string Text;
    std::size_t Width;
  };
  std::vector<TCaption> captions;
  std::string underline;
  std::size_t lines = 1;
  for (const auto& column : VisibleColumns(pColumns, MediaType())) {
    const std::size_t width = ColumnWidth(column, MediaType());
    if (!captions.empty()) underline += separator;
    underline += std::string(width, '-');
    std::string padded = PadCell(GetColumnCaption(column), width, column->GetAlignment());
    // No wrapped line starts with a blank.
    std::string wrapped;
    // Counts the characters kept, not those read, so a skipped blank does not shift the later line
    // breaks.
    std::size_t position = 0;
    const std::size_t length = CharacterCount(padded);
    for (std::size_t index = 0; index < length; ++index) {
      const std::string character = CharacterSlice(padded, index, 1);
      // "Size total" at width 4 loses its blank at position 4 and becomes "Size", "tota", "l".
      // Position 0 is exempt, so the blanks that pad a right-aligned caption on the left survive.
      if (width > 0 && position > 0 && position % width == 0 && character == " ") continue;
      wrapped += character;
      ++position;
    }
    // A column of width 0 counts as one line.
    if (width > 0) lines = std::max(lines, (CharacterCount(wrapped) + width - 1) / width);
    captions.push_back({std::move(wrapped), width});
  }
  for (std::size_t line = 0; line < lines; ++line) {
    std::string text;
    for (std::size_t index = 0; index < captions.size(); ++index) {
      if (index > 0) text += separator;
      const TCaption& caption = captions[index];
      // A caption with fewer lines yields an empty slice here, which is padded to blanks and keeps
      // the following columns in place. Alignment was applied before wrapping, so the rest of a
      // line is filled on the right.
      text += PadCell(CharacterSlice(caption.Text, line * caption.Width, caption.Width), caption.Width,
                      TAlignment::taLeftJustify);
    }
    Writer().WriteLine(text);
  }
  Writer().WriteLine(underline);
}

// A cell is fetched, indented if it opens a group member's row, shortened if it is a path, fitted
// to its width and then marked. The order matters, since the fitting must see the indent but not
// the mark.
std::string TFormattedTextExport::GetItemLine(const TExportItem& pItem, TMediaType pMediaType,
                                              const IViewTypeColumnsPtr& pColumns,
                                              const TExportViewModel& pViewModelProvider,
                                              const std::string& pSeparator) const {
  const auto rootFolder = GetExportSettings().HierarchicalObject();
  std::string line;
  bool first = true;
  // An indented row keeps its paths whole up to the cut: shortening in the
  // middle would eat the indent.
  bool indented = false;
  for (const TVisibleColumn& column : VisibleColumnsOf(pColumns, pMediaType)) {
    const auto width = static_cast<std::size_t>(column.Width);
    std::string text = GetCellText(pItem, column.Id, pViewModelProvider, rootFolder);
    // The indent counts towards the width: in a column of 20, a member's text has 16 characters
    // left.
    if (first && IsGroupMember(pItem)) {
      text = "    " + text;
      indented = true;
    }
    // ShortenPath may return fewer characters than allowed. Padding on the right gives the text
    // its exact width, so FitCell adds no blanks on the left in a right-aligned column.
    if (!indented && IsPathColumn(column.Id) && width > 0 && CharacterCount(text) > width)
      text = PadCell(TPath::ShortenPath(text, width, U'\u2026'), width, TAlignment::taLeftJustify);
    text = FitCell(text, width, column.Alignment);
    if (!first) line += pSeparator;
    first = false;
    line += kLeftToRightMark;
    line += text;
  }
  return line;
}

// The separator serves as the indent of group members, as there is just one cell: "/d/x" becomes "
// /d/x". A null item, or a heading when groups are not saved, returns an empty string and so
// leaves no blank line.
std::string TPathListExport::GetItemLine(const TExportItem& pItem, TMediaType, const IViewTypeColumnsPtr&,
                                         const TExportViewModel&, const std::string& pSeparator) const {
  if (!pItem) return {};
  if (Supports<IResultGroup>(pItem))
    return fSaveDuplicatesWithGroups ? pItem->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name))
                                     : std::string();
  const std::string path = pItem->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_FullPath));
  return fSaveDuplicatesWithGroups && IsGroupMember(pItem) ? pSeparator + path : path;
}

// The std::string argument stands for the file path that both constructors take.
void RegisterTextExporters() {
  TQelGlobalContainer::RegisterType<IExportMaster, TFormattedTextExport, std::string>("txt");
  TQelGlobalContainer::RegisterType<IExportMaster, TCSVExport, std::string>("csv");
}

}  // namespace qel
