/*
 * Turns a list, a folder tree or a presenter's picture into one HTML page, written from top to
 * bottom through the shared text writer. Initialize opens the page and writes the head, the list
 * and item calls add rows, and Dispose writes the closing tags. Static pages keep one table open
 * for the whole list; dynamic pages give a row its own table, so that blocks of children can stand
 * between rows. Icons and pictures are first written as files beside the page and noted in
 * fAdditionalFiles. For a stand-alone page Dispose then moves the embedded style block into the
 * head and deletes those files.
 */
#include "export/HtmlExports.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "core/paths/URL.h"
#include "export/ExportOptionsAccess.h"
#include "export/HtmlPageParts.h"
#include "export/TextCells.h"
#include "model/CustomStyleSettings.h"
#include "model/results/PresenterExports.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

namespace {

// OpenPageEnd compares these bytes with the end of an existing file, and Dispose writes them last.
// A change here means that pages saved earlier are no longer recognised and continued.
constexpr std::string_view kPageEnd = "</BODY></HTML>";
// WriteHead writes this marker and MoveDeclarationIntoHead searches for it, so both must use the
// same spelling, capitals included.
constexpr std::string_view kHeadEnd = "</HEAD>";

// Banding continues across the exports of one program run.
std::atomic<std::uint64_t> gRowCounter{0};

// The header row and the item rows both take their columns from here, which keeps their cells in
// step. A null column set gives an empty list, and null columns are dropped.
std::vector<IColumnPtr> HtmlVisibleColumns(const IViewTypeColumnsPtr& pColumns) {
  std::vector<IColumnPtr> columns;
  if (!pColumns) return columns;
  const auto enumerator = pColumns->GetVisibleEnumerator(TMediaType::cmHTML);
  while (enumerator && enumerator->MoveNext())
    if (const auto column = enumerator->GetCurrent()) columns.push_back(column);
  return columns;
}

// Missing settings and negative widths both become 0, so the style attribute gets a valid pixel
// width.
int HtmlColumnWidth(const IColumnPtr& pColumn) {
  const auto settings = pColumn->GetSettings(TMediaType::cmHTML);
  return settings ? std::max(0, settings->GetWidth()) : 0;
}

std::string AlignmentName(TAlignment pAlignment) {
  switch (pAlignment) {
    case TAlignment::taRightJustify: return "right";
    case TAlignment::taCenter: return "center";
    default: return "left";
  }
}

// Columns that show a name or a path can become links; dates, sizes and the like stay plain text.
// The set is built once, on the first call.
bool IsLinkedColumn(const TShellColumnId& pColumn) {
  static const TViewTypes paths{TViewType::vt_Name,        TViewType::vt_DisplayPath,
                                TViewType::vt_DisplayPathWithoutName, TViewType::vt_LocalPathOnRemoteSystem,
                                TViewType::vt_FullPath,    TViewType::vt_PathWithoutName};
  return TMetaDataHelper::IsViewTypeIn(pColumn, paths);
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as an empty one matches at every
// position.
void ReplaceAllIn(std::string& pText, std::string_view pFrom, std::string_view pTo) {
  for (std::size_t position = pText.find(pFrom); position != std::string::npos;
       position = pText.find(pFrom, position + pTo.size()))
    pText.replace(position, pFrom.size(), pTo);
}

// Short values never wrap.
void MakeNonBreaking(std::string& pText) {
  // Expects text that is already encoded, since encoding afterwards would escape the ampersands
  // added here. The two steps do not disturb each other: neither replacement contains a space or a
  // hyphen.
  ReplaceAllIn(pText, " ", "&nbsp;");
  ReplaceAllIn(pText, "-", "&#8209;");
}

// An existing page ends in the closing tags the last export wrote; the new
// content continues it there. Anything else stays as it is.
void OpenPageEnd(const std::string& pPath) {
  std::error_code error;
  const auto size = std::filesystem::file_size(pPath, error);
  // A missing file reports an error and a short one cannot hold the closing tags; both are left
  // alone. The size check also keeps the subtraction below from wrapping around.
  if (error || size < kPageEnd.size()) return;
  std::string tail(kPageEnd.size(), '\0');
  {
    // The inner block closes the stream before the file is resized, because some platforms refuse
    // to shorten an open file. With 14 bytes of closing tags, a file of 100 bytes is read from
    // offset 86 and cut back to 86.
    std::ifstream file(pPath, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(size - kPageEnd.size()));
    if (!file.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return;
  }
  if (tail == kPageEnd) std::filesystem::resize_file(pPath, size - kPageEnd.size());
}

}  // namespace

THTMLExport::THTMLExport(std::string pFilename, bool pUseFileFolderIcons)
    : THTMLExport(std::move(pFilename), pUseFileFolderIcons, false) {}

// With three arguments a dynamic page is also a stand-alone one and a static page is not. The
// constructor with four arguments sets the two apart.
THTMLExport::THTMLExport(std::string pFilename, bool pUseFileFolderIcons, bool pDynamic)
    : THTMLExport(std::move(pFilename), pUseFileFolderIcons, pDynamic, pDynamic) {}

THTMLExport::THTMLExport(std::string pFilename, bool pUseFileFolderIcons, bool pDynamic, bool pStandAloneDocument)
    : TFileStreamExport(std::move(pFilename)),
      fIsDynamic(pDynamic),
      fIsStandAloneDocument(pStandAloneDocument),
      fUseFileFolderIcons(pUseFileFolderIcons) {}

void THTMLExport::Initialize() {
  // The old closing tags must go before the base class sets up the writer, so that new text lands
  // inside the body.
  if (MediaSettings()->GetAppendtoFiles()) OpenPageEnd(GetFilePath());
  TFileStreamExport::Initialize();
  // Created before the first row is written, as CellContent and ExportPresenter use the store
  // without checking it. Dispose also reads its presence as the sign that the page was begun.
  fEmbeddedImageStore = std::make_unique<TEmbeddedImageStore>(GetFilePath(), fIsStandAloneDocument);
  // Text that is already there means an appended export: a rule divides the two, and no second
  // head or body tag is written.
  if (Writer().HoldsText()) {
    Writer().WriteLine("<HR>");
    return;
  }
  WriteHead();
}

void THTMLExport::WriteHead() {
  auto& writer = Writer();
  writer.Write("<!DOCTYPE HTML><HTML><HEAD><TITLE>" + THTMLUtils::Encode(GetExportTitleLine()) + "</TITLE>");
  writer.WriteLine(R"(<meta http-equiv="Content-Type" content="text/html; charset=UTF-8">)");
  const auto* options = ExportProgramOptions();
  // The user's sheet comes before the built-in one, so where two rules have equal weight the
  // built-in rule wins.
  if (const std::string sheet = options ? options->GetHTMLStyleSheet() : std::string(); !sheet.empty()) {
    std::ifstream file(sheet, std::ios::binary);
    // Addresses with a scheme and files that cannot be opened are linked instead of copied. Only
    // the local path gets the file prefix and percent encoding; an address is just escaped for the
    // attribute, so its query stays intact.
    if (sheet.find("://") != std::string::npos || !file) {
      const std::string target = sheet.find("://") != std::string::npos ? THTMLUtils::Encode(sheet)
                                                                          : "file://" + THTMLUtils::PercentEncodePath(sheet);
      writer.WriteLine(R"(<link rel="stylesheet" href=")" + target + R"(" type="text/css">)");
    } else {
      std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      // The byte order mark belongs at the start of a file and would become part of the first
      // selector in the middle of a page.
      if (text.starts_with(kUtf8Mark)) text.erase(0, kUtf8Mark.size());
      // A style sheet cannot end the element early.
      ReplaceAllIn(text, "</", "<\\/");
      writer.WriteLine("<style>\r\n" + text + "\r\n</style>");
    }
  }
  writer.Write("<style>");
  writer.Write(kHtmlStyleSheet);
  writer.WriteLine("</style>");
  writer.WriteLine(kHtmlFoldingScript);
  const bool prominent = MediaSettings()->GetUseHyperLinks() == THyperLinkExportType::hetClickableAndColorized;
  writer.WriteLine(std::string(kHeadEnd) + "<BODY " + (prominent ? R"(class="prominent-links")" : "") + ">");
}

void THTMLExport::ExportSummaryHeader(const std::shared_ptr<IHierarchicalObject>& pRootFolder) {
  auto& writer = Writer();
  writer.WriteLine("<h1>" + THTMLUtils::Encode(GetExportTitleLine()) + "</h1>");
  if (const std::string header = GetExportHeaderLine(pRootFolder); !header.empty())
    writer.WriteLine("<h1>" + THTMLUtils::Encode(header) + "</h1>");
  // The text is encoded first and its spaces are replaced afterwards, as a browser would otherwise
  // collapse the run of five spaces passed here into one.
  std::string drive = THTMLUtils::Encode(GetDriveInformationString(pRootFolder, "     "));
  if (drive.empty()) return;
  ReplaceAllIn(drive, " ", "&nbsp;");
  writer.WriteLine("<h3>" + drive + "</h3>");
}

void THTMLExport::BeginChildren(const TExportItem&, const TExportItemFlags& pFlags) {
  // One entry is pushed for each call, even an empty one at the top, so that the pop in
  // EndChildren stays balanced. A vertical line is drawn under a folder with later siblings; under
  // the last one the branch has ended, so blanks keep the indent.
  if (GetLevel() <= 0)
    fIndents.emplace_back();
  else if (!fIsDynamic || pFlags.IsLast)
    fIndents.emplace_back("&nbsp;&nbsp;");
  else
    fIndents.emplace_back("&nbsp;\u2502");
  if (FoldsChildren(pFlags)) Writer().WriteLine(R"(<div class="leaf">)");
}

void THTMLExport::EndChildren(const TExportItem&, const TExportItemFlags& pFlags) {
  if (!fIndents.empty()) fIndents.pop_back();
  // Uses the same test as BeginChildren, so the block is closed exactly when it was opened,
  // provided that level and flags are the same at both calls.
  if (FoldsChildren(pFlags)) Writer().WriteLine("</div>");
}

void THTMLExport::BeginList(const IViewTypeColumnsPtr& pColumns, const TExportViewModel& pViewModelProvider) {
  auto& writer = Writer();
  fIndents.clear();
  const std::string title = pViewModelProvider ? pViewModelProvider->GetTitle(TMarkState::ms_UnSpecified) : std::string();
  if (!title.empty()) {
    writer.WriteLine("<p>&nbsp;</p>");
    const auto root = GetExportSettings().HierarchicalObject();
    const std::string rootName =
        root ? root->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name)) : std::string();
    writer.WriteLine("<h3><b>" +
                     (root ? THTMLUtils::Encode(rootName) + " - " + THTMLUtils::Encode(title) : THTMLUtils::Encode(title)) +
                     "</b></h3>");
  }
  // A div may not stand between the rows of a table, so the dynamic header gets a complete table
  // of its own inside the container. The static table stays open until EndList.
  if (fIsDynamic) {
    writer.WriteLine(R"(<div class="container">)");
    if (IncludeColumnHeaders()) {
      writer.Write("<table>");
      WriteHeaderRow(pColumns);
      writer.WriteLine("</table>");
    }
    return;
  }
  writer.WriteLine("<table>");
  if (IncludeColumnHeaders()) {
    WriteHeaderRow(pColumns);
    writer.WriteLine();
  }
}

void THTMLExport::WriteHeaderRow(const IViewTypeColumnsPtr& pColumns) {
  std::string row = "<tr>";
  bool first = true;
  for (const auto& column : HtmlVisibleColumns(pColumns)) {
    // The first column of a dynamic page is 60 pixels wider, which leaves room for tree lines and
    // toggle. ExportItem adds the same 60; as header and rows are separate tables there, different
    // widths would put the columns out of line.
    const int width = HtmlColumnWidth(column) + (first && fIsDynamic ? 60 : 0);
    row += first ? R"(<th class="first-col")" : "<th";
    row += " style=\"width:" + std::to_string(width) + "px;text-align:" + AlignmentName(column->GetAlignment()) + "\">";
    row += THTMLUtils::Encode(GetColumnCaption(column)) + "</th>";
    first = false;
  }
  Writer().Write(row + "</tr>");
}

void THTMLExport::EndList(const IViewTypeColumnsPtr&) {
  Writer().WriteLine(fIsDynamic ? "</div>" : "</table>");
  fIndents.clear();
}

void THTMLExport::ExportItem(const TExportItem& pItem, const TExportItemFlags& pFlags,
                             const IViewTypeColumnsPtr& pColumns, const TExportViewModel& pViewModelProvider) {
  const auto columns = HtmlVisibleColumns(pColumns);
  // A row without cells is no row.
  if (!Accepts(pItem) || columns.empty()) return;
  // Dynamic rows leave the counter untouched. Odd counts are grey: after an export of three static
  // rows the next one starts at 4, with a white row.
  const bool banded = !fIsDynamic && (++gRowCounter % 2) == 1;
  const auto rootFolder = GetExportSettings().HierarchicalObject();
  const bool boldAndColors = MediaSettings()->GetUseBoldTextAndColors();
  std::string line = fIsDynamic ? "<table><tr>" : "<tr>";
  bool first = true;
  for (const auto& column : columns) {
    std::string cellStyle;
    if (boldAndColors && pViewModelProvider) {
      TCustomStyleSettings styles;
      pViewModelProvider->CalculateStyleSettings(pItem, column->GetMetaData(), rootFolder, styles);
      if (styles.FontStyle.Contains(TFontStyle::fsBold)) cellStyle += "font-weight:bold;";
      // System colours follow the reader's browser.
      if ((styles.FontColor & clSystemColor) == 0) {
        // Eight bytes hold the hash sign, six digits and the terminator. Red sits in the lowest
        // byte, so 0x0000FF becomes #ff0000. Black is left out below, which lets the page's own
        // text colour apply.
        char color[8];
        std::snprintf(color, sizeof color, "#%.2x%.2x%.2x", styles.FontColor & 255, (styles.FontColor >> 8) & 255,
                      (styles.FontColor >> 16) & 255);
        if (std::string_view(color) != "#000000") cellStyle += std::string("color:") + color + ";";
      }
    }
    const int width = HtmlColumnWidth(column) + (first && fIsDynamic ? 60 : 0);
    std::string style = "width:" + std::to_string(width) + "px;";
    if (!first && column->GetAlignment() != TAlignment::taLeftJustify)
      style += "text-align:" + AlignmentName(column->GetAlignment()) + ";";
    if (banded) style += "background-color:#f2f2f2;";
    style += cellStyle;
    line += "<td";
    if (first && !banded) line += R"( class="first-col")";
    line += " style=\"" + style + "\">";
    // Rows at the top level have no tree prefix. Deeper rows join the entries of their ancestors
    // and end in a corner for the last child or a branch for the others; the toggle appears only
    // where BeginChildren will open a block.
    if (first && GetLevel() > 0) {
      std::string prefix;
      for (const auto& indent : fIndents) prefix += indent;
      prefix += !fIsDynamic ? "&nbsp;" : pFlags.IsLast ? "&nbsp;\u2514" : "&nbsp;\u251C";
      line += "<span>" + prefix + "</span>&nbsp;";
      if (FoldsChildren(pFlags)) line += R"html(<span onclick="toggleFolding(this)">+</span>&nbsp;)html";
    }
    // The cell's style is handed on for the link as well, because browsers give links a colour of
    // their own that would hide the cell's.
    line += CellContent(pItem, column, first, pViewModelProvider,
                        cellStyle.empty() ? std::string() : "style=\"" + cellStyle + "\"");
    line += "</td>";
    first = false;
  }
  line += fIsDynamic ? "</tr></table>" : "</tr>";
  Writer().WriteLine(line);
}

std::string THTMLExport::CellContent(const TExportItem& pItem, const IColumnPtr& pColumn, bool pFirst,
                                     const TExportViewModel& pViewModelProvider, const std::string& pStyle) {
  const auto rootFolder = GetExportSettings().HierarchicalObject();
  std::string plain = GetCellText(pItem, pColumn->GetMetaData(), pViewModelProvider, rootFolder);
  std::string text;
  if (pFirst && fUseFileFolderIcons) {
    // Shortened before encoding, so that an entity is not cut in half. A column of 200 pixels
    // allows 200 / 8 + 30 = 55 characters.
    plain = TPath::ShortenPath(plain, static_cast<std::size_t>(HtmlColumnWidth(pColumn) / 8 + 30), U'\u2026');
    text = THTMLUtils::Encode(plain);
    MakeNonBreaking(text);
    if (const std::string icon = IconPath(pItem, pViewModelProvider); !icon.empty())
      text = fEmbeddedImageStore->ProcessLine("<img src=\"" + icon + "\" alt=\"\">&nbsp;" + text);
  } else {
    text = THTMLUtils::Encode(plain);
    // Without icons the first column may wrap. In other columns the limit is 32 characters: a date
    // such as 2024-01-02 10:00 stays on one line, while a long path can still break.
    if (!pFirst && CharacterCount(text) < 32) MakeNonBreaking(text);
  }
  if (MediaSettings()->GetUseHyperLinks() == THyperLinkExportType::hetNotClickable || !IsLinkedColumn(pColumn->GetMetaData()))
    return text;
  const auto object = std::dynamic_pointer_cast<IHierarchicalObject>(pItem);
  // An item that is no hierarchical object has no full path to link to, so it keeps its plain
  // text.
  if (!object) return text;
  const std::string fullPath = object->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_FullPath));
  return THTMLUtils::FormatAsHyperLink(TPath::ToUNC(fullPath), text, pStyle);
}

std::string THTMLExport::IconPath(const TExportItem& pItem, const TExportViewModel& pViewModelProvider) {
  if (!pViewModelProvider) return {};
  auto image = pViewModelProvider->GetImageIndex(pItem, TImageKind::ikState, 16);
  // A state image takes precedence; the normal image is asked for when there is none. A negative
  // index from both means a row without an icon.
  if (image.Index < 0) image = pViewModelProvider->GetImageIndex(pItem, TImageKind::ikNormal, 16);
  if (image.Index < 0) return {};
  if (const auto cached = fIconsCache.find(image.Index); cached != fIconsCache.end()) return cached->second;
  const std::filesystem::path page(GetFilePath());
  std::string name = page.filename().string();
  std::string iconName;
  // The page's name goes into the icon's name, so that pages in one folder keep separate icons.
  // "stand alone.v1.html" with icon 3 gives "stand_alonev1html_icon3.png".
  for (const char c : name)
    if (c != '.') iconName += c == ' ' ? '_' : c;
  iconName += "_icon" + std::to_string(image.Index) + ".png";
  const std::string iconPath = (page.parent_path() / iconName).string();
  std::string source;
  if (ExportWriteFileTypeIcon(image.Index, iconPath)) {
    fAdditionalFiles.push_back(iconPath);
    source = THTMLUtils::PercentEncodePath(iconName);
  }
  // A failed write is cached too, as an empty source, so later rows with that index do without an
  // icon and do not try again.
  fIconsCache.emplace(image.Index, source);
  return source;
}

void THTMLExport::ExportPresenter(const std::shared_ptr<IInterface>& pPresenter) {
  const auto titled = Supports<IHasTitle>(pPresenter);
  const std::string title = titled ? titled->GetTitle() : std::string();
  Writer().WriteLine("<h2>" + THTMLUtils::Encode(title) + "</h2>");
  const auto picture = Supports<IImageFileExportable>(pPresenter);
  // The heading is already on the page when this is thrown; Dispose still closes the page behind
  // it.
  if (!picture) throw EInvalidOperation(title + " could not be exported to HTML as no compatible format was found.");
  const std::string imageFile = GetImageFileName(title);
  // A presenter that drew nothing leaves no picture naming a missing file.
  if (!picture->ExportImage(TExportOptions::Create(GetExportSettings().HierarchicalObject(), imageFile))) return;
  fAdditionalFiles.push_back(imageFile);
  // The picture lies beside the page; a stand-alone page embeds it.
  const std::string source = THTMLUtils::PercentEncodePath(std::filesystem::path(imageFile).filename().string());
  Writer().WriteLine(fEmbeddedImageStore->ProcessLine(R"(<p style="text-align:center"><img src=")" + source +
                                                      R"(" alt=""></p>)"));
}

void THTMLExport::SeparatePresenters() {
  Writer().WriteLine("<p>&nbsp;</p>");
  Writer().WriteLine();
  Writer().WriteLine();
}

// The page must be closed before this runs. It is copied to a file beside it, with the declaration
// put before the first head end tag, and the copy then replaces the page, so a failed copy leaves
// the page as it was.
void THTMLExport::MoveDeclarationIntoHead(const std::string& pDeclaration) const {
  const std::string path = GetFilePath();
  const std::string part = path + ".part";
  {
    std::ifstream in(path, std::ios::binary);
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!in || !out) throw EInOutError("Cannot rewrite file \"" + path + "\".");
    std::string pending;
    bool inserted = false;
    std::vector<char> buffer(1 << 16);
    // The last read usually comes up short and fails, yet still delivers bytes; the count keeps
    // them from being lost.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
      const std::string_view chunk(buffer.data(), static_cast<std::size_t>(in.gcount()));
      if (inserted) {
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        continue;
      }
      pending.append(chunk);
      if (const std::size_t position = pending.find(kHeadEnd); position != std::string::npos) {
        out.write(pending.data(), static_cast<std::streamsize>(position));
        out << pDeclaration;
        out.write(pending.data() + position, static_cast<std::streamsize>(pending.size() - position));
        pending.clear();
        inserted = true;
      } else if (pending.size() > kHeadEnd.size()) {
        // The marker can be split between two chunks, so its length of 7 bytes is held back. If
        // one chunk ends in "</HE" and the next starts with "AD>", the joined text is found on the
        // next pass.
        const std::size_t keep = kHeadEnd.size();
        out.write(pending.data(), static_cast<std::streamsize>(pending.size() - keep));
        pending.erase(0, pending.size() - keep);
      }
    }
    out << pending;
    if (!out.flush()) throw EInOutError("Cannot write file \"" + part + "\".");
  }
  std::filesystem::rename(part, path);
}

void THTMLExport::Dispose() {
  // Without a store the page was not begun or has already been finished, so there are no closing
  // tags to write. Moving the store out below makes a second call end here.
  if (!fEmbeddedImageStore) {
    TFileStreamExport::Dispose();
    return;
  }
  const std::unique_ptr<TEmbeddedImageStore> store = std::move(fEmbeddedImageStore);
  // The picture files of a stand-alone page go on every way out.
  const std::shared_ptr<void> cleanUp(nullptr, [this](void*) {
    if (!fIsStandAloneDocument) return;
    for (const auto& file : fAdditionalFiles) {
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
    }
    fAdditionalFiles.clear();
  });
  {
    // The inner guard closes the file at the end of this block, also when writing the closing tags
    // throws. The file has to be closed before the page is rewritten below.
    const std::shared_ptr<void> close(nullptr, [this](void*) { TFileStreamExport::Dispose(); });
    Writer().Write(kPageEnd);
  }
  // The rules are known only once every row is written; they go into the
  // head of the finished page, where style blocks belong.
  if (store->HasImages()) MoveDeclarationIntoHead(store->GetCSSDeclaration());
}

void RegisterHtmlExporters() {
  // Both extensions lead to the dynamic page; the static exporter has to be created directly.
  TQelGlobalContainer::RegisterType<IExportMaster, TDynamicHTMLExport, std::string>("html");
  TQelGlobalContainer::RegisterType<IExportMaster, TDynamicHTMLExport, std::string>("htm");
}

}  // namespace qel
