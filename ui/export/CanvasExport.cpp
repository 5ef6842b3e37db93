/*
 * Lays lists out as pages by moving fYPos down the paper and drawing on fCanvas, which is either
 * the real painter or a small discarded one. BeginFirstPage and NewPage pick the painter through
 * ChoosePageCanvas and draw the footer. ExportSummaryHeader, if used, comes before BeginList,
 * which stores the columns and view model that the rows and repeated column headers need.
 * ExportItem breaks the page once fYPos passes its bottom, and shares fPreviousItemY with
 * BeginChildren to join the tree lines. Within a list, a cancelled walk goes on until the current
 * page is full.
 */
#include "ui/export/CanvasExport.h"

#include <algorithm>
#include <cmath>

#include <QtGui/QFontMetrics>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygon>

#include "columns/ViewTypes.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/dates/DateFormatter.h"
#include "core/dates/FileTime.h"
#include "core/files/TemporaryFiles.h"
#include "core/text/Format.h"
#include "core/text/FormatSettings.h"
#include "export/ExportOptionsAccess.h"
#include "model/results/PresenterExports.h"
#include "ui/kit/Drawing.h"
#include "ui/kit/SystemImageList.h"

namespace qel {

namespace {

std::vector<IColumnPtr> CanvasVisibleColumns(const IViewTypeColumnsPtr& pColumns, TMediaType pMediaType) {
  std::vector<IColumnPtr> columns;
  if (!pColumns) return columns;
  const auto enumerator = pColumns->GetVisibleEnumerator(pMediaType);
  // A missing enumerator gives an empty list, and null columns are left out, so callers can use
  // each entry unchecked.
  while (enumerator && enumerator->MoveNext())
    if (const auto column = enumerator->GetCurrent()) columns.push_back(column);
  return columns;
}

int ColumnWidth(const IColumnPtr& pColumn, TMediaType pMediaType) {
  const auto settings = pColumn->GetSettings(pMediaType);
  // A column's width as the screen shows it, in tenths of a millimetre.
  return settings ? std::max(0, settings->GetScaledWidth(254)) : 0;
}

QString Q(const std::string& pText) { return QString::fromStdString(pText); }

std::string Formatted(const std::shared_ptr<IHierarchicalObject>& pObject, TViewType pViewType) {
  return pObject ? pObject->GetFormattedString(TViewTypeHelper::ToMetaData(pViewType)) : std::string();
}

}  // namespace

TCanvasExport::TCanvasExport(bool pShowPrintDialog) : fShowPrintDialog(pShowPrintDialog) {}

// The painter has to stop before the image it draws on is freed. The member order helps too:
// fDummyCanvas is declared after fDummyImage and so is destroyed first.
TCanvasExport::~TCanvasExport() {
  if (fDummyCanvas) fDummyCanvas->end();
}

TCanvasExport::TMetrics TCanvasExport::MetricsFor(int pFontSize) {
  return {ScaledLineLength(pFontSize), ScaledMargin(pFontSize), ScaledSpacing(pFontSize)};
}

// Missing program options, or a size of zero or less in them, give 32, which is 3.2 mm on paper.
int TCanvasExport::FontSize() const {
  const auto* options = ExportProgramOptions();
  return options != nullptr && options->GetExportFontSize() > 0 ? options->GetExportFontSize() : 32;
}

QMargins TCanvasExport::PrintMargins() const {
  const TRect& margins = MediaSettings()->GetPrintMargins();
  return {margins.Left, margins.Top, margins.Right, margins.Bottom};
}

void TCanvasExport::Initialize() {
  TBaseExport::Initialize();
  fLeftOffset = PrintMargins().left();
}

// While fWaitForNewPageToCancel is set, neither a user's cancel nor the end of the page range is
// reported. BeginList sets it and ExportItem clears it at the bottom of a page, so a started page
// is completed first.
bool TCanvasExport::IsCancelled() const {
  return (TBaseExport::IsCancelled() || fBeyondLastPage) && !fWaitForNewPageToCancel;
}

// Font and pen belong to the painter, so this has to be called again whenever fCanvas may have
// changed.
void TCanvasExport::SetReportFont(const char* pFamily, bool pBold) const {
  QFont font{QString::fromLatin1(pFamily)};
  font.setPixelSize(std::max(1, FontSize()));
  font.setBold(pBold);
  fCanvas->setFont(font);
  fCanvas->setPen(QPen(Qt::black, 2));
}

TExportHeaderStrings TCanvasExport::CompileHeaderStrings(const std::shared_ptr<IHierarchicalObject>& pFolder) {
  TExportHeaderStrings header;
  header.TitleLine = GetExportTitleLine();
  header.VersionInfo = "V " + TProductInfo::Version();
  const TFormatSettings settings = TFormatSettings::Current();
  const TDateTime now = TUTCDateTime::Now().ToLocal();
  header.ExportTimeInfo =
      FormatDateTime(settings.ShortDateFormat, now, settings) + "  " + FormatDateTime(settings.ShortTimeFormat, now, settings);
  // Without a folder just the title, version and time are filled in; the multiselection variant
  // builds on that.
  if (!pFolder) return header;
  header.HeaderLine = GetExportHeaderLine(pFolder);
  const std::string divider = "   ";
  const auto root = pFolder->GetRoot();
  std::string line = Translate("This Folder:  Size: ") + Formatted(pFolder, TViewType::vt_Size);
  line += divider + Translate(" Allocated: ") + Formatted(pFolder, TViewType::vt_Allocated);
  if (const std::string percent = Formatted(pFolder, TViewType::vt_Percent); !percent.empty()) {
    std::string label = Translate(" Percent of Drive: ");
    // The translated text starts with a blank that would widen the divider, so leading blanks go:
    // " Percent of Drive: " becomes "Percent of Drive: ".
    label.erase(0, label.find_first_not_of(' '));
    line += divider + label + percent;
  }
  line += divider + Translate("Files") + ": " + Formatted(pFolder, TViewType::vt_Files);
  line += divider + Translate("Folders") + ": " + Formatted(pFolder, TViewType::vt_Folders);
  header.FolderInformation = line;
  // A virtual root gets no drive information. A folder without a root object is treated like one
  // on a real drive.
  if (!root || (root->GetState() & RootStateBit(rsVirtualRoot)) == 0)
    header.DriveInformation = GetDriveInformationString(pFolder, "     ");
  return header;
}

TExportHeaderStrings TCanvasExport::CompileHeaderStringsForMultiSelect(const std::shared_ptr<IHierarchicalObject>& pFolder) {
  TExportHeaderStrings header = CompileHeaderStrings(nullptr);
  header.HeaderLine = "Multiselection";
  const auto root = pFolder ? pFolder->GetRoot() : nullptr;
  if (pFolder && (!root || (root->GetState() & RootStateBit(rsVirtualRoot)) == 0))
    header.DriveInformation = GetDriveInformationString(pFolder, "     ");
  return header;
}

// Decides by page number whether fCanvas is the real painter or the discarded one. With a range of
// 3 to 5 and page 4 skipped, pages 3 and 5 are printed, pages 1, 2 and 4 are only laid out, and
// page 6 sets fBeyondLastPage.
void TCanvasExport::ChoosePageCanvas() {
  const int page = GetPageNumber();
  bool printed = true;
  if (page > fToPage) {
    // The range is done: this page is laid out and the walk ends at its end.
    fBeyondLastPage = true;
    printed = false;
  } else if (page < fFromPage) {
    printed = false;
  } else {
    // The binary search relies on fSkippedPages being in ascending order.
    printed = !std::binary_search(fSkippedPages.begin(), fSkippedPages.end(), page);
  }
  // fOriginalCanvas must keep the real painter while fCanvas points to the discarded one,
  // otherwise there would be no way back after a skipped page. It is therefore taken over only
  // when unset or itself the discarded painter.
  if (fOriginalCanvas == nullptr || fOriginalCanvas == fDummyCanvas.get()) fOriginalCanvas = fCanvas;
  if (printed) {
    fCanvas = fOriginalCanvas;
  } else {
    if (!fDummyCanvas) {
      fDummyImage = std::make_unique<QImage>(16, 16, QImage::Format_ARGB32_Premultiplied);
      fDummyCanvas = std::make_unique<QPainter>(fDummyImage.get());
    }
    fCanvas = fDummyCanvas.get();
  }
  if (PagePrinted()) fFirstPagePrinted = true;
}

void TCanvasExport::DrawFooterLine() {
  const QFont saved = fCanvas->font();
  SetReportFont("Arial", false);
  (void)DrawPageHeaderLine(*fCanvas, QSize(fTotalPageWidth, fTotalPageHeight), fFooterText, PrintMargins(),
                           GetPageNumber());
  fCanvas->setFont(saved);
}

void TCanvasExport::BeginFirstPage() {
  const auto root = GetExportSettings().HierarchicalObject();
  const std::string drive = GetDriveInformationLine("     ");
  if (root) {
    const auto scanRoot = root->GetRoot();
    const std::string display =
        scanRoot ? scanRoot->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath)) : std::string();
    fFooterText = display + "  " + drive;
  } else {
    fFooterText = drive;
  }
  // Position and painter must be set before the footer is drawn. The footer text built above is
  // kept, because NewPage draws it again.
  fYPos = PrintMargins().top();
  fLeftOffset = PrintMargins().left();
  ChoosePageCanvas();
  DrawFooterLine();
  fFirstPageBegun = true;
}

void TCanvasExport::ExportSummaryHeader(const std::shared_ptr<IHierarchicalObject>& pRootFolder) {
  BeginFirstPage();
  TExportHeaderStrings header;
  const auto& rootList = GetExportSettings().RootFolder;
  // A given folder, or the lack of a root list, leads to the ordinary header. Otherwise the first
  // entry of the list supplies the drive information; if there is none, the header stays empty.
  if (pRootFolder || !rootList) {
    header = CompileHeaderStrings(pRootFolder);
  } else if (const auto enumerator = rootList->GetEnumerator(); enumerator && enumerator->MoveNext()) {
    if (const auto first = std::dynamic_pointer_cast<IHierarchicalObject>(enumerator->GetCurrent()))
      header = CompileHeaderStringsForMultiSelect(first);
  }
  SetDocumentTitle(header.TitleLine);
  if (MediaSettings()->GetHeaderSettings().Contains(THeaderSetting::SummaryInformation))
    fYPos = DrawExportHeader(*fCanvas, QSize(fTotalPageWidth, fTotalPageHeight), PrintMargins(), header, FontSize());
}

void TCanvasExport::BeginChildren(const TExportItem&, const TExportItemFlags&) {
  const int index = std::clamp(GetLevel() + 1, 0, 256);
  // This is the slot ExportItem reads for rows one level deeper, so the first child's vertical
  // line starts just below what has been drawn so far.
  fPreviousItemY[static_cast<std::size_t>(index)] = fYPos;
}

void TCanvasExport::DrawColumnHeaders() {
  if (!MediaSettings()->GetHeaderSettings().Contains(THeaderSetting::ColumnHeaders)) return;
  const int fs = FontSize();
  const TMetrics metrics = MetricsFor(fs);
  SetReportFont("Arial", true);
  // Moves the headers to a new page when they do not fit. With font size 32 and a spacing of 10
  // they need 70 units, so on a page height of 2700 this happens once fYPos exceeds 2630.
  if (fPageHeight < fs + metrics.Spacing + fYPos + 28) {
    NewPage();
    SetReportFont("Arial", true);
  }
  int x = fLeftOffset;
  const TShellColumnId sortColumn = fViewModel ? fViewModel->GetSortColumn() : TShellColumnId();
  const int fontHeight = fCanvas->fontMetrics().height();
  for (const auto& column : CanvasVisibleColumns(fColumns, MediaType())) {
    const int width = ColumnWidth(column, MediaType());
    const int content = width - metrics.Margin;
    int arrow = 0;
    const QString caption = Q(GetColumnCaption(column));
    if (sortColumn.IsValid() && column->GetMetaData() == sortColumn) {
      arrow = static_cast<int>(std::lround(fontHeight * 0.35));
      const int textWidth = fCanvas->fontMetrics().horizontalAdvance(caption);
      // The arrow follows the caption but stays inside the column. With content 200, arrow 13 and
      // a caption 90 wide it starts at x + 95 when left-aligned, x + 143 when centred and x + 192
      // when right-aligned.
      int arrowX = x + std::min(content - arrow, textWidth) + 5;
      if (column->GetAlignment() == TAlignment::taRightJustify) arrowX = x + content - arrow + 5;
      if (column->GetAlignment() == TAlignment::taCenter)
        arrowX = x + std::min(content - arrow, (content - arrow + textWidth) / 2) + 5;
      const int arrowY = fYPos + static_cast<int>(std::lround(fontHeight * 0.65));
      QPolygon triangle;
      // As y grows downwards, a negative direction gives a triangle with its tip at the bottom,
      // the other one with its tip at the top.
      if (fViewModel->GetSortDirection() < 0)
        triangle << QPoint(arrowX, arrowY - arrow / 2) << QPoint(arrowX + arrow, arrowY - arrow / 2)
                 << QPoint(arrowX + arrow / 2, arrowY + arrow / 2);
      else
        triangle << QPoint(arrowX, arrowY + arrow / 2) << QPoint(arrowX + arrow, arrowY + arrow / 2)
                 << QPoint(arrowX + arrow / 2, arrowY - arrow / 2);
      const QBrush savedBrush = fCanvas->brush();
      fCanvas->setBrush(Qt::black);
      fCanvas->drawPolygon(triangle);
      fCanvas->setBrush(savedBrush);
    }
    // The caption gives up the arrow's width, which is 0 in unsorted columns, so that text and
    // arrow do not overlap.
    DrawTextInRect(*fCanvas, x, fYPos, caption, content - arrow - 5, column->GetAlignment());
    x += width;
  }
  fYPos += fs + 8;
  fCanvas->drawLine(fLeftOffset - 20, fYPos, x + 20, fYPos);
  fYPos += metrics.Spacing;
}

void TCanvasExport::BeginList(const IViewTypeColumnsPtr& pColumns, const TExportViewModel& pViewModelProvider) {
  fColumns = pColumns;
  fViewModel = pViewModelProvider;
  fVisibleColumns = CanvasVisibleColumns(pColumns, MediaType());
  fRoot = GetExportSettings().HierarchicalObject();
  fUseBoldTextAndColors = GetExportSettings().UseBoldTextAndColors;
  // Without a summary header the first page begins here, with its footer.
  if (!fFirstPageBegun) {
    // Must not run twice for one document, hence the flag: it would reset fYPos and draw over the
    // summary header.
    BeginFirstPage();
    SetDocumentTitle(GetExportTitleLine());
  }
  ChoosePageCanvas();
  fYPos += 100;
  fFontSize = FontSize();
  const int fs = fFontSize;
  const TMetrics metrics = MetricsFor(fs);
  const std::string title =
      pViewModelProvider ? pViewModelProvider->GetTitle(GetExportSettings().RecursionLevel.MarkState) : std::string();
  if (!title.empty()) {
    if (fPageHeight < fs + metrics.Spacing + fYPos + 40) NewPage();
    const auto root = GetExportSettings().HierarchicalObject();
    TExportHeaderStrings header;
    header.HeaderLine = root ? Format(Translate("%s - %s"), {Formatted(root, TViewType::vt_Name), title}) : title;
    QMargins margins = PrintMargins();
    // The top margin is replaced by the current position, so the title is drawn below what is
    // already on the page.
    margins.setTop(fYPos);
    fYPos = DrawExportHeader(*fCanvas, QSize(fTotalPageWidth, fTotalPageHeight), margins, header, fs);
  }
  DrawColumnHeaders();
  fYPos += 20;
  SetReportFont("Arial Narrow", false);
  // The middle of the first row, 15 units below its top at font size 32. ExportItem computes the
  // same y for that row, so its vertical line has no length.
  const int y = fYPos + (fs - 2) / 2;
  const int level = std::clamp(GetLevel(), 0, 255);
  fPreviousItemY[static_cast<std::size_t>(level)] = y;
  fPreviousItemY[static_cast<std::size_t>(level + 1)] = y;
  fWaitForNewPageToCancel = true;
}

QImage TCanvasExport::IconImage(int pIndex, int pPixels) {
  const auto key = std::make_pair(pIndex, pPixels);
  // Icons are cached by index and requested size, since many rows share them. Null images are
  // cached as well and are not asked for again.
  if (const auto found = fIconImages.find(key); found != fIconImages.end()) return found->second;
  QImage image = TQtSystemImageList::GetInstance(std::clamp(pPixels, 16, 256))
                     .GetAsImage(pIndex, -1, -1, clNone, clWhite, true);
  fIconImages.emplace(key, image);
  return image;
}

void TCanvasExport::ExportItem(const TExportItem& pItem, const TExportItemFlags&, const IViewTypeColumnsPtr& pColumns,
                               const TExportViewModel& pViewModelProvider) {
  const int fs = fFontSize;
  // From here to the cells the code runs on unprinted pages too, which keeps fPreviousItemY in
  // step with the layout.
  const TMetrics metrics = MetricsFor(fs);
  // The list's items are one level below it.
  const int level = std::clamp(GetLevel() + 1, 1, 256);
  if (level > 0) {
    const int i = level - 1;
    // With a line length of 40 and font size 32, a row of level 2 has its vertical line at 55 and
    // its branch ending at 75, both from fLeftOffset; its icons start at 80.
    const int x0 = metrics.LineLength * i + fLeftOffset + (fs - 2) / 2;
    const int y0 = fYPos + (fs - 2) / 2;
    fCanvas->drawLine(x0, y0, x0 + metrics.LineLength / 2, y0);
    // Joins this row to the previous one of the same level, or to the start that BeginChildren,
    // BeginList or a page break stored.
    fCanvas->drawLine(x0, y0, x0, fPreviousItemY[static_cast<std::size_t>(i)]);
    fPreviousItemY[static_cast<std::size_t>(i)] = y0;
  }
  // Cells change neither fYPos nor the tree lines, so leaving them out on unprinted pages does not
  // shift later page breaks.
  if (PagePrinted()) {
    const QFont savedFont = fCanvas->font();
    const QPen savedPen = fCanvas->pen();
    const auto& root = fRoot;
    int x = fLeftOffset;
    bool first = true;
    (void)pColumns;
    for (const auto& column : fVisibleColumns) {
      const int width = ColumnWidth(column, MediaType());
      int indent = 0;
      // Undoes the style of the previous column, which would otherwise carry over to this one.
      fCanvas->setFont(savedFont);
      fCanvas->setPen(savedPen);
      if (fUseBoldTextAndColors && pViewModelProvider) {
        TCustomStyleSettings style;
        style.FontColor = clBlack;
        pViewModelProvider->CalculateStyleSettings(pItem, column->GetMetaData(), root, style);
        QFont font = savedFont;
        font.setBold(style.FontStyle.Contains(TFontStyle::fsBold));
        font.setItalic(style.FontStyle.Contains(TFontStyle::fsItalic));
        fCanvas->setFont(font);
        const auto bgr = static_cast<std::uint32_t>(style.FontColor);
        // The lowest byte is red, so 0x0000FF gives pure red. A value with any bit of the top byte
        // set is not used as a colour, and the saved pen remains.
        if ((bgr & 0xFF000000U) == 0) fCanvas->setPen(QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
      }
      if (first) {
        indent = level * metrics.LineLength;
        if (pViewModelProvider) {
          for (const TImageKind kind : {TImageKind::ikState, TImageKind::ikNormal}) {
            const TProvidedImage image = pViewModelProvider->GetImageIndex(pItem, kind, fs - 2);
            // A negative index takes no room, so the next icon or the text moves left. A valid
            // index whose image is null still keeps its space.
            if (image.Index < 0) continue;
            const QImage icon = IconImage(image.Index, fs - 2);
            if (!icon.isNull()) fCanvas->drawImage(QRect(x + indent, fYPos, fs - 2, fs - 2), icon);
            indent += fs - 2;
          }
        }
        indent += (fs - 2) / 2;
        first = false;
      }
      DrawTextInRect(*fCanvas, x + indent, fYPos, Q(GetCellText(pItem, column->GetMetaData(), pViewModelProvider, root)),
                     width - indent - metrics.Margin, column->GetAlignment());
      x += width;
    }
    fCanvas->setFont(savedFont);
    fCanvas->setPen(savedPen);
  }
  fYPos += fs - 2 + metrics.Spacing;
  const int textHeight = fCanvas->fontMetrics().height();
  // The break comes after the row that passes the limit. With page height 2700, top margin 100 and
  // text height 37, that is when fYPos exceeds 2723.
  if (fYPos > fPageHeight + PrintMargins().top() - textHeight - 40) {
    // Extends the lines of the levels above this row to the bottom of the page, for level 3 the
    // slots 1 and 0. The row's own slot was drawn above.
    if (PagePrinted())
      for (int i = level - 2; i >= 0; --i) {
        const int x = metrics.LineLength * i + fLeftOffset + (fs - 2) / 2;
        fCanvas->drawLine(x, fPreviousItemY[static_cast<std::size_t>(i)], x, fYPos);
        fPreviousItemY[static_cast<std::size_t>(i)] = fYPos;
      }
    // Asks the base class, because the override answers false as long as fWaitForNewPageToCancel
    // is set. Clearing the flag lets the walk end here without starting another page.
    if (TBaseExport::IsCancelled() || fBeyondLastPage) {
      fWaitForNewPageToCancel = false;
      return;
    }
    // The order matters: NewPage resets fYPos, the headers move it down, and the row font must
    // replace their bold one because rows take over the painter's font.
    NewPage();
    DrawColumnHeaders();
    SetReportFont("Arial Narrow", false);
    fYPos += 20;
    // The stored positions belong to the finished page. Without this, vertical lines would start
    // at heights that mean nothing on the new one.
    std::fill(fPreviousItemY.begin(), fPreviousItemY.begin() + 256, fYPos);
  }
}

void TCanvasExport::NewPage() {
  if (const auto& progress = Progress())
    progress->SetCaption(Translate("Printing") + " " + Translate("Page ") + std::to_string(GetPageNumber()));
  // A physical page is begun only for a page that is printed after another:
  // pages left out leave no blank sheet, before, between or after.
  const bool printedBefore = fFirstPagePrinted;
  // This call sets fFirstPagePrinted for the new page, so the flag is read before it. Read
  // afterwards, a range starting at page 3 would request a new sheet before anything was printed.
  ChoosePageCanvas();
  if (printedBefore && fOnNewPage && PagePrinted()) {
    // The callback may return another painter. Both pointers must take it, since PagePrinted
    // compares them.
    fOriginalCanvas = fOnNewPage(fOriginalCanvas);
    fCanvas = fOriginalCanvas;
  }
  fYPos = PrintMargins().top();
  SetReportFont("Arial", true);
  DrawFooterLine();
}

void TCanvasExport::ExportPresenter(const std::shared_ptr<IInterface>& pPresenter) {
  ChoosePageCanvas();
  const auto picture = Supports<IImageFileExportable>(pPresenter);
  // Presenters that cannot export a picture add nothing to the page.
  if (!picture) return;
  const auto root = GetExportSettings().HierarchicalObject();
  const auto titled = Supports<IHasTitle>(pPresenter);
  const std::string title = (root ? Formatted(root, TViewType::vt_Name) : std::string()) + " - " +
                            (titled ? titled->GetTitle() : std::string());
  // The picture takes three quarters of the page width at a ratio of 4 to 3: a page width of 1900
  // gives 1425 by 1068.
  const int width = ImageWidth();
  const int height = width * 3 / 4;
  TExportOptions options = TExportOptions::ChartExportOptions(root, TTemporaryFiles::Get(".png"), width, height);
  options.Settings = GetExportSettings();
  options.MediaType = MediaType();
  options.Title = title;
  // A failed export leaves fYPos untouched, so no gap appears.
  if (!picture->ExportImage(options)) return;
  if (fPageHeight < height + fYPos) NewPage();
  if (PagePrinted()) {
    const QImage image(Q(options.FilePath));
    fYPos += 40;
    TExportHeaderStrings header;
    header.HeaderLine = title;
    QMargins margins = PrintMargins();
    margins.setTop(fYPos);
    fYPos = DrawExportHeader(*fCanvas, QSize(fTotalPageWidth, fTotalPageHeight), margins, header, FontSize());
    if (!image.isNull()) fCanvas->drawImage(QRect((fPageWidth - width) / 2 + fLeftOffset, fYPos, width, height), image);
  }
  // Also applied on unprinted pages, so that the picture's height counts in their layout.
  fYPos += height + 40;
}

}  // namespace qel
