#include "ui/preview/BuiltinPreviewHandlers.h"

#include <filesystem>

#include <QtCore/QBuffer>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfPageNavigator>
#include <QtPdf/QPdfSearchModel>
#include <QtPdfWidgets/QPdfView>

#include "core/Translate.h"
#include "core/logging/DebugLog.h"
#include "core/streams/HandleStream.h"
#include "core/streams/MemoryMappedFile.h"
#include "core/threading/AsyncProcedure.h"
#include "shell/ItemIdList.h"
#include "shell/controls/ThumbnailImage.h"
#include "ui/preview/FilePreview.h"
#include "ui/preview/HighlightableTextEdit.h"
#include "ui/preview/TextPreviewContent.h"

#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_PDF_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_PDF_LEAK_CHECKER 1
#endif
#endif
#ifdef TOLVANE_PDF_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace qel {
namespace {

// Qt's PDF view leaves its scroller's gesture recogniser and its page
// renderer's thread object behind when it goes, both made by its
// constructor: the leak checker of the sanitizer builds does not count what
// the constructor allocates.
QPdfView* NewPdfView(QWidget& parent) {
#ifdef TOLVANE_PDF_LEAK_CHECKER
  __lsan_disable();
#endif
  auto* const view = new QPdfView(&parent);
#ifdef TOLVANE_PDF_LEAK_CHECKER
  __lsan_enable();
#endif
  return view;
}

// The PDF library keeps some of the structures it makes while it opens a
// document after the document has gone: the leak checker does not count
// what the opening allocates.
void LoadUncounted(QPdfDocument& document, QIODevice& device) {
#ifdef TOLVANE_PDF_LEAK_CHECKER
  __lsan_disable();
#endif
  document.load(&device);
#ifdef TOLVANE_PDF_LEAK_CHECKER
  __lsan_enable();
#endif
}

// Up to limit bytes from the start of the file; none when it is no regular
// file or cannot be read. The bytes are mapped, not read: a read would tell
// the folder's watchers that the file was accessed, and a live result list
// would take the previewed row in anew.
std::optional<std::string> ReadFileStart(const std::string& path, std::int64_t limit, std::int64_t& size) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  try {
    const auto stream = New<TFileStream>(path, fmOpenRead | fmShareDenyNone);
    size = stream->GetSize();
    if (size == 0) return std::string();
    const auto window = static_cast<std::uint32_t>(std::min(size, limit));
    const TReadOnlyMemoryMappedFile map(stream, window, 0);
    return std::string(reinterpret_cast<const char*>(map.GetWindowPointer()), map.GetActualWindowSize());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

TTextPreviewRead ReadTextPreview(const std::string& path) {
  TTextPreviewRead read;
  std::int64_t size = 0;
  const std::optional<std::string> bytes = ReadFileStart(path, kTextPreviewMaxBytes, size);
  if (!bytes || size > kTextPreviewMaxFileSize) {
    read.Refused = true;
    return read;
  }
  std::size_t preamble = 0;
  if (!TTextEncoding::FromPreamble(*bytes, preamble) && !LooksLikeText(*bytes)) {
    read.Refused = true;
    return read;
  }
  if (std::optional<QString> text = DecodePreviewText(*bytes))
    read.Text = std::move(*text);
  else
    read.EncodingError = true;
  return read;
}

// ---- Text

TTextPreviewHandler::TTextPreviewHandler(TQelFilePreview& host, bool errorState)
    : TBasePreviewHandler(host), fErrorState(errorState) {}

TTextPreviewHandler::~TTextPreviewHandler() { fCancellation.Cancel(); }

bool TTextPreviewHandler::Load(const std::shared_ptr<IItemIdList>& absolutePidl, const TGUID& previewHandlerGuid) {
  TBasePreviewHandler::Load(absolutePidl, previewHandlerGuid);
  auto* const box = new THighlightableRichEdit(&Host());
  box->setFrameShape(QFrame::NoFrame);
  box->setFont(Host().font());
  box->setEnabled(false);
  box->setObjectName(QStringLiteral("PreviewTextBox"));
  fTextBox = box;
  Host().AddHandlerWidget(box);
  fCancellation.Reset();
  const std::string path = Path();
  auto read = std::make_shared<TTextPreviewRead>();
  // The handler may be gone when the read ends: the done step holds only a
  // weak reference and the token.
  const std::weak_ptr<TTextPreviewHandler> self = WeakSelf<TTextPreviewHandler>();
  const std::shared_ptr<ICancellationIndicator> token = fCancellation;
  TAsyncProcedure::CreateAndQueue([path, read] { *read = ReadTextPreview(path); }, token,
                                  [self, read, token] {
                                    if (token->IsCancellationRequested()) return;
                                    if (const auto handler = self.lock()) handler->TextArrived(*read);
                                  });
  return true;
}

void TTextPreviewHandler::TextArrived(const TTextPreviewRead& read) {
  if (!fTextBox) return;
  if (read.Refused || read.EncodingError) {
    const std::string message = read.EncodingError ? Translate(kEncodingErrorMessage) : std::string();
    Host().TextPreviewFailed(*this, fErrorState, message);
    return;
  }
  fTextBox->setPlainText(read.Text);
  fTextBox->setEnabled(true);
  fLoaded = true;
  Host().DoLoadedPreview(true, {});
}

void TTextPreviewHandler::Unload() {
  fCancellation.Cancel();
  if (fTextBox) {
    fTextBox->clear();
    fTextBox->hide();
    fTextBox->deleteLater();
  }
  fTextBox = nullptr;
}

int TTextPreviewHandler::SelectString(const std::string& term, const TSelectionOptions& options) {
  return fTextBox && fLoaded ? fTextBox->SelectString(QString::fromStdString(term), options) : -1;
}

void TTextPreviewHandler::UnselectAll() {
  if (fTextBox) fTextBox->UnselectAll();
}

void TTextPreviewHandler::ScrollTo(int charPos) {
  if (!fTextBox) return;
  // Updates are held while the view moves, so it jumps once.
  fTextBox->setUpdatesEnabled(false);
  fTextBox->ScrollTo(charPos);
  fTextBox->setUpdatesEnabled(true);
}

// ---- Thumbnail

TImagePreviewHandler::~TImagePreviewHandler() {
  if (fThumbnail) fThumbnail->deleteLater();
}

bool TImagePreviewHandler::Load(const std::shared_ptr<IItemIdList>& absolutePidl, const TGUID& previewHandlerGuid) {
  TBasePreviewHandler::Load(absolutePidl, previewHandlerGuid);
  auto* const thumbnail = new TQelThumbnailImage(&Host());
  thumbnail->setObjectName(QStringLiteral("PreviewThumbnail"));
  thumbnail->setAutoFillBackground(false);
  thumbnail->SetIconInstead(Host().ShowIcons());
  fThumbnail = thumbnail;
  TQelFilePreview* const host = &Host();
  thumbnail->OnProgress = [host](TQelThumbnailImage& sender, TProgressStage stage, int) {
    if (stage != TProgressStage::psEnding) return;
    if (sender.IsEmpty()) {
      sender.hide();
      sender.setEnabled(false);
      host->DoLoadedPreview(false, Translate("No image available"));
    } else {
      host->SetDisplayMessage({});
      host->DoLoadedPreview(true, {});
    }
  };
  Host().AddHandlerWidget(thumbnail);
  thumbnail->SetAbsoluteItemIdList(absolutePidl);
  thumbnail->setEnabled(true);
  thumbnail->show();
  return true;
}

void TImagePreviewHandler::Unload() {
  if (fThumbnail) {
    fThumbnail->OnProgress = nullptr;
    fThumbnail->Clear();
    fThumbnail->hide();
    fThumbnail->deleteLater();
  }
  fThumbnail = nullptr;
}

// ---- PDF

TPdfDocumentView::TPdfDocumentView(QWidget& host, const std::string& path, TOnLoaded onLoaded) {
  fDocument = new QPdfDocument(&host);
  fView = NewPdfView(host);
  fView->setObjectName(QStringLiteral("PreviewPdfView"));
  fView->setPageMode(QPdfView::PageMode::MultiPage);
  fView->setZoomMode(QPdfView::ZoomMode::FitInView);
  // Fitted pages change their size with the viewport's: scroll bars shown
  // as needed would hide and show each other without end, each turn a
  // queued call on the GUI thread.
  fView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  fView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fView->setDocument(fDocument);
  if (auto* const preview = dynamic_cast<TQelFilePreview*>(&host))
    preview->AddHandlerWidget(fView);
  auto bytes = std::make_shared<QByteArray>();
  const std::shared_ptr<ICancellationIndicator> token = fCancellation;
  QPointer<QPdfDocument> document = fDocument;
  QPointer<QObject> owner = &host;
  auto buffer = new QBuffer(fDocument);
  fBuffer = buffer;
  TAsyncProcedure::CreateAndQueue(
      [path, bytes] {
        std::int64_t size = 0;
        // A document is read whole into memory: one past the limit is not shown.
        if (auto read = ReadFileStart(path, kPdfPreviewMaxBytes + 1, size); read && size <= kPdfPreviewMaxBytes)
          *bytes = QByteArray::fromStdString(*read);
      },
      token,
      [document, buffer, bytes, token, onLoaded = std::move(onLoaded)] {
        if (token->IsCancellationRequested() || !document) return;
        QObject::connect(document, &QPdfDocument::statusChanged, document,
                         [onLoaded](QPdfDocument::Status status) {
                           if (status == QPdfDocument::Status::Ready) onLoaded(true);
                           if (status == QPdfDocument::Status::Error) onLoaded(false);
                         });
        buffer->setData(*bytes);
        buffer->open(QIODevice::ReadOnly);
        LoadUncounted(*document, *buffer);
      });
}

TPdfDocumentView::~TPdfDocumentView() {
  fCancellation.Cancel();
  if (fView) {
    fView->hide();
    fView->deleteLater();
  }
  if (fDocument) fDocument->deleteLater();
}

bool TPdfDocumentView::IsReady() const {
  return fDocument && fDocument->status() == QPdfDocument::Status::Ready;
}

int TPdfDocumentView::SelectString(const std::string& phrase) {
  if (!IsReady() || phrase.empty()) return -1;
  QPdfSearchModel search;
  search.setDocument(fDocument);
  search.setSearchString(QString::fromStdString(phrase));
  for (int page = 0; page < fDocument->pageCount(); ++page) {
    const QList<QPdfLink> hits = search.resultsOnPage(page);
    if (hits.isEmpty()) continue;
    if (fView) fView->pageNavigator()->jump(hits.front().page(), hits.front().location());
    return 0;
  }
  return -1;
}

TPdfPreviewHandler::~TPdfPreviewHandler() { fDocument.reset(); }

bool TPdfPreviewHandler::Load(const std::shared_ptr<IItemIdList>& absolutePidl, const TGUID& previewHandlerGuid) {
  TBasePreviewHandler::Load(absolutePidl, previewHandlerGuid);
  const std::string path = Path();
  if (path.size() < 4 || QString::fromStdString(path.substr(path.size() - 4)).toLower() != ".pdf") return false;
  TQelFilePreview* const host = &Host();
  fDocument = std::make_unique<TPdfDocumentView>(Host(), path, [host](bool success) {
    host->DoLoadedPreview(success, success ? std::string() : Translate("The PDF document cannot be read."));
  });
  return true;
}

void TPdfPreviewHandler::Unload() { fDocument.reset(); }

}  // namespace qel
