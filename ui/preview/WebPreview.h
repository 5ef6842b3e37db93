#pragma once
// The web preview: an address (a cloud item's web page) in the browser
// engine, or a local PDF document in Qt's PDF view. Pages of the Google
// Drive site carry the user's access token, and only they: a request gets
// the "Authorization" header only when its scheme, host and port are the
// Drive address's, never on a prefix match of the text. The token is asked
// of the cloud sign-in off the main thread; without one the page loads
// without it. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineWidgets/QWebEngineView>

#include "core/threading/CancellationToken.h"
#include "ui/preview/PreviewHandlers.h"

namespace qel {

class TPdfDocumentView;

// The access token of the user's Google sign-in, refreshed; empty without
// a sign-in. Raises when the refresh fails. Called on a worker thread.
using TGoogleAccessTokenSource = std::function<std::string()>;
// The cloud sign-in installs it; empty: no sign-in (the default).
void SetGoogleAccessTokenSource(TGoogleAccessTokenSource source);

// The address of the Google Drive web site ("https://drive.google.com"),
// shared by the web preview and the preview presenter; tests set another.
[[nodiscard]] std::string GoogleDriveAddress();
void SetGoogleDriveAddress(std::string address);

// Whether a request goes to the Drive site: same scheme, host and port
// (default ports filled in), whatever the path.
[[nodiscard]] bool IsDriveRequest(const QUrl& request, const QUrl& drive);
// Whether a text is a web address (http or https) rather than a path.
[[nodiscard]] bool IsWebAddress(const std::string& path);

class TEdgePreviewHandler final : public TInterfacedObject,
                                  public virtual ICustomPreviewHandler,
                                  public virtual IPreviewHighlightable,
                                  public std::enable_shared_from_this<TEdgePreviewHandler> {
 public:
  TEdgePreviewHandler();
  ~TEdgePreviewHandler() override;

  // A web address opens in the browser; a local ".pdf" in the PDF view.
  bool Load(QWidget& host, const std::string& path) override;
  void Unload() override;
  void Resize() override {}

  // PDFs only: until the document is ready the search is tried again every
  // 300 ms (and -1 answered); then 0 with a hit, -1 without. Web pages and
  // regular expressions are not searched (-1).
  int SelectString(const std::string& phrase, const TSelectionOptions& options) override;
  void UnselectAll() override {}
  void ScrollTo(int) override {}

  [[nodiscard]] QWebEngineView* Browser() const noexcept { return fBrowser.data(); }
  [[nodiscard]] TPdfDocumentView* PdfView() const noexcept { return fPdf.get(); }
  // Whether the last SelectString found the phrase (after its retries).
  [[nodiscard]] bool PhraseFound() const noexcept { return fPhraseFound; }

  static constexpr int kSelectRetryMs = 300;

 private:
  void Navigate(const std::string& token);

  std::string fPath;
  CancellationToken fCancellationToken;
  QPointer<QWebEngineView> fBrowser;
  QPointer<QWebEngineUrlRequestInterceptor> fInterceptor;
  std::unique_ptr<TPdfDocumentView> fPdf;
  bool fPhraseFound = false;
};

}  // namespace qel
