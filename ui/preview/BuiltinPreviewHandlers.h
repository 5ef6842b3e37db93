#pragma once
// The preview control's own handlers: text in a highlighting text box, the
// item's thumbnail, and PDF documents in Qt's PDF view. Text and PDF bytes
// are read on the global pool; the widgets are filled on the main thread
// when the bytes arrive, and a handler unloaded meanwhile gets nothing.

#include <memory>
#include <string>

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>

#include "core/threading/CancellationToken.h"
#include "shell/controls/ThumbnailImage.h"
#include "ui/preview/HighlightableTextEdit.h"
#include "ui/preview/PreviewHandlers.h"

namespace qel {

// What a background read of a text file gave.
struct TTextPreviewRead {
  // The file is no text (control bytes, too large, unreadable).
  bool Refused = false;
  // The bytes are no valid text in their encoding.
  bool EncodingError = false;
  QString Text;
};
// Reads at most 5 MiB of the file and decodes them. Any thread.
[[nodiscard]] TTextPreviewRead ReadTextPreview(const std::string& path);

// Larger PDF documents are not previewed.
inline constexpr std::int64_t kPdfPreviewMaxBytes = 268'435'456;

inline constexpr const char* kEncodingErrorMessage = "Encoding error. File doesn't seem to be a valid text file.";

class TTextPreviewHandler final : public TBasePreviewHandler, public virtual IPreviewHighlightable {
 public:
  // errorState: what the control's fallback goes on with when the file
  // turns out to be no text.
  TTextPreviewHandler(TQelFilePreview& host, bool errorState);
  ~TTextPreviewHandler() override;

  // Starts reading; true. The outcome arrives through the control.
  bool Load(const std::shared_ptr<IItemIdList>& absolutePidl, const TGUID& previewHandlerGuid) override;
  void Unload() override;
  void Resize() override {}
  int SelectString(const std::string& term, const TSelectionOptions& options) override;
  void UnselectAll() override;
  void ScrollTo(int charPos) override;

  [[nodiscard]] THighlightableRichEdit* TextBox() const noexcept { return fTextBox.data(); }
  // Whether the text has arrived.
  [[nodiscard]] bool IsLoaded() const noexcept { return fLoaded; }

 private:
  void TextArrived(const TTextPreviewRead& read);

  QPointer<THighlightableRichEdit> fTextBox;
  CancellationToken fCancellation;
  bool fErrorState;
  bool fLoaded = false;
};

class TImagePreviewHandler final : public TBasePreviewHandler {
 public:
  using TBasePreviewHandler::TBasePreviewHandler;
  ~TImagePreviewHandler() override;

  // Shows the item's thumbnail; true. The outcome arrives through the
  // control once the thumbnail is made.
  bool Load(const std::shared_ptr<IItemIdList>& absolutePidl, const TGUID& previewHandlerGuid) override;
  void Unload() override;
  void Resize() override {}
  [[nodiscard]] TQelThumbnailImage* Thumbnail() const noexcept { return fThumbnail.data(); }

 private:
  QPointer<TQelThumbnailImage> fThumbnail;
};

// A PDF document in a QPdfView; shared by the PDF fallback and the web
// preview's local PDFs. The document is read on the global pool.
class TPdfDocumentView {
 public:
  using TOnLoaded = std::function<void(bool success)>;

  TPdfDocumentView(QWidget& host, const std::string& path, TOnLoaded onLoaded);
  ~TPdfDocumentView();
  TPdfDocumentView(const TPdfDocumentView&) = delete;
  TPdfDocumentView& operator=(const TPdfDocumentView&) = delete;

  [[nodiscard]] bool IsReady() const;
  // Highlights the first hit of the phrase through the document's search;
  // 0 with a hit, -1 without.
  int SelectString(const std::string& phrase);
  [[nodiscard]] QPdfView* View() const noexcept { return fView.data(); }
  [[nodiscard]] QPdfDocument* Document() const noexcept { return fDocument.data(); }

 private:
  QPointer<QPdfView> fView;
  QPointer<QPdfDocument> fDocument;
  QPointer<QBuffer> fBuffer;
  CancellationToken fCancellation;
};

class TPdfPreviewHandler final : public TBasePreviewHandler {
 public:
  using TBasePreviewHandler::TBasePreviewHandler;
  ~TPdfPreviewHandler() override;

  // A ".pdf" path starts loading: true; anything else false.
  bool Load(const std::shared_ptr<IItemIdList>& absolutePidl, const TGUID& previewHandlerGuid) override;
  void Unload() override;
  void Resize() override {}
  [[nodiscard]] TPdfDocumentView* DocumentView() const noexcept { return fDocument.get(); }

 private:
  std::unique_ptr<TPdfDocumentView> fDocument;
};

}  // namespace qel
