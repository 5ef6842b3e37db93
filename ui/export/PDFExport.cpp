/*
 * Draws an export into a temporary PDF beside the target and turns it into the finished file when
 * the export is disposed of. Initialize opens the writer and painter and gives the base class its
 * canvas, page sizes and page-break callback. Dispose closes them in order, has libqpdf write a
 * second temporary file with title and author, and renames that over the target. The target is not
 * touched before the rename, so an earlier failure leaves an existing file as it was.
 */
#include "ui/export/PDFExport.h"

#include <qpdf/qpdf-c.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/security/User.h"
#include "core/system/SysUtils.h"
#include "export/ExportOptionsAccess.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

namespace {

std::string BesideTarget(const std::string& pTarget, const char* pSuffix) {
  // The counter gives each call in this process its own name, even for the same target: "a.pdf"
  // leads to "a.pdf.~1.pdf", then "a.pdf.~2.pdf". Staying in the target's folder lets the final
  // rename work within one file system.
  static std::atomic<unsigned> counter{0};
  return pTarget + ".~" + std::to_string(++counter) + pSuffix;
}

void RemoveQuietly(const std::string& pPath) {
  std::error_code ignored;
  std::filesystem::remove(pPath, ignored);
}

}  // namespace

void SetPdfInformation(const std::string& pSource, const std::string& pTarget, const std::string& pTitle,
                       const std::string& pAuthor) {
  qpdf_data pdf = qpdf_init();
  // A shared_ptr runs its deleter even for a null pointer, so the qpdf data is released on every
  // way out, including a throw from check.
  const std::shared_ptr<void> cleanup(nullptr, [&pdf](void*) { qpdf_cleanup(&pdf); });
  const auto check = [&pdf](QPDF_ERROR_CODE pCode) {
    // The code is a set of flags. Warnings alone pass, so a readable file with small defects is
    // still processed.
    if ((pCode & QPDF_ERRORS) == 0) return;
    const std::string text = qpdf_has_error(pdf) ? qpdf_get_error_full_text(pdf, qpdf_get_error(pdf)) : "qpdf failed";
    throw EInOutError(text);
  };
  check(qpdf_read(pdf, pSource.c_str(), nullptr));
  // A text string: a name beyond ASCII is written as UTF-16.
  const qpdf_oh trailer = qpdf_get_trailer(pdf);
  qpdf_oh info = qpdf_oh_get_key(pdf, trailer, "/Info");
  // The trailer may have no information dictionary. The new one is made indirect because the PDF
  // format expects a reference at this key.
  if (!qpdf_oh_is_dictionary(pdf, info)) {
    info = qpdf_make_indirect_object(pdf, qpdf_oh_new_dictionary(pdf));
    qpdf_oh_replace_key(pdf, trailer, "/Info", info);
  }
  qpdf_oh_replace_key(pdf, info, "/Author", qpdf_oh_new_unicode_string(pdf, pAuthor.c_str()));
  qpdf_oh_replace_key(pdf, info, "/Title", qpdf_oh_new_unicode_string(pdf, pTitle.c_str()));
  check(qpdf_init_write(pdf, pTarget.c_str()));
  check(qpdf_write(pdf));
}

TPDFExport::TPDFExport(std::string pFilePath, bool pShowPrintDialog)
    : TCanvasExport(pShowPrintDialog), fFilePath(std::move(pFilePath)) {}

TPDFExport::~TPDFExport() {
  // The painter draws on the writer, so it has to end before the writer goes. A path still set
  // means Dispose did not take over the file, and it is removed here.
  if (fPainter) fPainter->end();
  fPainter.reset();
  fWriter.reset();
  if (!fTemporaryPath.empty()) RemoveQuietly(fTemporaryPath);
}

void TPDFExport::Initialize() {
  TCanvasExport::Initialize();
  fAuthor = TUser::GetUserFullName(TUser::GetLoggedOnUser());
  fTemporaryPath = BesideTarget(fFilePath, ".pdf");
  fWriter = std::make_unique<QPdfWriter>(QString::fromStdString(fTemporaryPath));
  fWriter->setResolution(254);
  fWriter->setCreator(QString::fromStdString(TProductInfo::Title()));
  fWriter->setPageSize(QPageSize(TSystem::CurrentLocaleIsMetric() ? QPageSize::A4 : QPageSize::Letter));
  const auto* options = ExportProgramOptions();
  fWriter->setPageOrientation(options != nullptr && options->GetOrientationLandscape() ? QPageLayout::Landscape
                                                                                      : QPageLayout::Portrait);
  // With no margins in the writer, its width and height cover the whole sheet. The print margins
  // are subtracted below: about 2100 dots across A4 less 100 left and 200 right leave 1800.
  fWriter->setPageMargins(QMarginsF(0, 0, 0, 0));
  fPainter = std::make_unique<QPainter>();
  if (!fPainter->begin(fWriter.get())) throw EInOutError("Cannot create the file \"" + fFilePath + "\".");
  fCanvas = fPainter.get();
  fTotalPageWidth = fWriter->width();
  fTotalPageHeight = fWriter->height();
  const QMargins margins = PrintMargins();
  fLeftOffset = margins.left();
  fPageWidth = fTotalPageWidth - margins.left() - margins.right();
  fPageHeight = fTotalPageHeight - margins.top() - margins.bottom();
  // The writer opens the first page by itself, so the page count starts at 1 and goes up only
  // here.
  fOnNewPage = [this](QPainter* pCanvas) {
    fWriter->newPage();
    ++fPageCount;
    return pCanvas;
  };
}

void TPDFExport::SetDocumentTitle(const std::string& pTitle) {
  // Qt writes the document information when the document begins: the
  // title goes in with the author at the end.
  fDocumentTitle = pTitle;
}

void TPDFExport::Dispose() {
  TCanvasExport::Dispose();
  // A second call finds no painter and does nothing.
  if (!fPainter) return;
  fPainter->end();
  fPainter.reset();
  // The drawn file has to be complete and closed before libqpdf reads it.
  fWriter.reset();
  // Emptying the member passes the duty of removal from the destructor to this method.
  const std::string drawn = std::exchange(fTemporaryPath, std::string());
  const std::string authored = BesideTarget(fFilePath, ".pdf");
  try {
    SetPdfInformation(drawn, authored, fDocumentTitle, fAuthor);
    RemoveQuietly(drawn);
    std::filesystem::rename(authored, fFilePath);
  } catch (const std::exception& error) {
    // Either file may be missing, depending on which step failed; RemoveQuietly ignores that, so
    // the first error is the one reported.
    RemoveQuietly(drawn);
    RemoveQuietly(authored);
    throw EInOutError("Cannot write the file \"" + fFilePath + "\": " + error.what());
  }
}

void RegisterPdfExporter() { TQelGlobalContainer::RegisterType<IExportMaster, TPDFExport, std::string>("pdf"); }

}  // namespace qel
