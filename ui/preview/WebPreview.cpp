/*
 * Shows a web address in a browser view or a local PDF in a PDF view, and signs requests to the
 * Drive site with the user's token. Load picks the view; for a Drive address it first fetches the
 * token in the background, and Navigate then installs the signing and opens the page. Other
 * addresses go to Navigate at once with no token. Work that finishes later holds the handler
 * weakly and checks the cancellation token, which Unload cancels, before it touches anything.
 */
#include "ui/preview/WebPreview.h"

#include <mutex>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineWidgets/QWebEngineView>

#include "core/Slot.h"
#include "core/logging/DebugLog.h"
#include "core/threading/AsyncProcedure.h"
#include "ui/preview/BuiltinPreviewHandlers.h"
#include "ui/preview/FilePreview.h"

namespace qel {
namespace {

constinit TSlot<TGoogleAccessTokenSource> gGoogleAccessTokenSource;
constinit TSlot<std::string> gGoogleDriveAddress;

constexpr const char* kDefaultDriveAddress = "https://drive.google.com";

int PortOf(const QUrl& url) { return url.port(url.scheme() == QStringLiteral("https") ? 443 : 80); }

// Signs the requests to the Drive site with the access token; every other
// request goes out as it was.
class TDriveAuthorization final : public QWebEngineUrlRequestInterceptor {
 public:
  TDriveAuthorization(QUrl drive, std::string token, QObject* parent)
      : QWebEngineUrlRequestInterceptor(parent), fDrive(std::move(drive)), fHeader(QByteArray::fromStdString("Bearer " + token)) {}

  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    // Tested for each request by its own address, not by the page it belongs to: a style sheet
    // that a Drive page takes from another host goes out unsigned.
    if (IsDriveRequest(info.requestUrl(), fDrive)) info.setHttpHeader("Authorization", fHeader);
  }

 private:
  const QUrl fDrive;
  const QByteArray fHeader;
};

// One profile for every preview, kept in memory only: a preview keeps no
// cookies or cache on disk, least of all in the shared temporary folder.
QWebEngineProfile& PreviewProfile() {
  // Made on first use with the application as its parent, so the application object must exist by
  // then. A profile built without a storage name is off the record.
  static QWebEngineProfile* const profile = [] {
    auto* const made = new QWebEngineProfile(QCoreApplication::instance());
    made->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    made->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    return made;
  }();
  return *profile;
}

bool IsPdfPath(const std::string& path) {
  // The length test comes first because size() - 4 would wrap around on a shorter path and make
  // substr throw.
  return path.size() >= 4 && QString::fromStdString(path.substr(path.size() - 4)).compare(".pdf", Qt::CaseInsensitive) == 0;
}

}  // namespace

void SetGoogleAccessTokenSource(TGoogleAccessTokenSource source) { gGoogleAccessTokenSource.Install(std::move(source)); }

std::string GoogleDriveAddress() {
  const std::string address = gGoogleDriveAddress.Get();
  // An empty address stands for the default, so setting an empty one restores it.
  return address.empty() ? kDefaultDriveAddress : address;
}

void SetGoogleDriveAddress(std::string address) { gGoogleDriveAddress.Install(std::move(address)); }

bool IsDriveRequest(const QUrl& request, const QUrl& drive) {
  // Without the host test, two addresses that both lack a host could compare as equal.
  if (!request.isValid() || !drive.isValid() || drive.host().isEmpty()) return false;
  return request.scheme() == drive.scheme() && request.host() == drive.host() && PortOf(request) == PortOf(drive);
}

bool IsWebAddress(const std::string& path) {
  const QUrl url(QString::fromStdString(path), QUrl::StrictMode);
  return url.isValid() && (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https")) &&
         !url.host().isEmpty();
}

TEdgePreviewHandler::TEdgePreviewHandler() = default;

TEdgePreviewHandler::~TEdgePreviewHandler() { Unload(); }

bool TEdgePreviewHandler::Load(QWidget& host, const std::string& path) {
  fPath = path;
  fCancellationToken.Reset();
  if (!IsWebAddress(path)) {
    if (!IsPdfPath(path)) return false;
    fPdf = std::make_unique<TPdfDocumentView>(host, path, [](bool) {});
    return true;
  }
  auto* const browser = new QWebEngineView(&host);
  browser->setObjectName(QStringLiteral("PreviewBrowser"));
  // The page is set explicitly because a view's own page would use the default profile. As a child
  // of the view it goes when the view does.
  browser->setPage(new QWebEnginePage(&PreviewProfile(), browser));
  fBrowser = browser;
  if (auto* const preview = dynamic_cast<TQelFilePreview*>(&host))
    preview->AddHandlerWidget(browser);
  else
    browser->setGeometry(host.rect());
  browser->show();
  const QUrl address(QString::fromStdString(path));
  if (!IsDriveRequest(address, QUrl(QString::fromStdString(GoogleDriveAddress())))) {
    Navigate({});
    return true;
  }
  // The sign-in may refresh its token over the network: asked on the pool,
  // and the page loads once the answer is back.
  const TGoogleAccessTokenSource source = gGoogleAccessTokenSource.Get();
  auto token = std::make_shared<std::string>();
  const std::weak_ptr<TEdgePreviewHandler> self = weak_from_this();
  const std::shared_ptr<ICancellationIndicator> cancellation = fCancellationToken;
  TAsyncProcedure::CreateAndQueue(
      [source, token] {
        if (!source) return;
        try {
          *token = source();
        } catch (const std::exception& error) {
          TDebugLog::LogException("The Google access token could not be refreshed", error);
          // An empty token is also what a missing source leaves, so both cases end in an unsigned
          // page load.
          token->clear();
        }
      },
      cancellation,
      [self, token, cancellation] {
        // Both tests are needed: after Unload the handler may still be alive but must not
        // navigate, and after its destruction lock() gives null.
        if (cancellation->IsCancellationRequested()) return;
        if (const auto handler = self.lock()) handler->Navigate(*token);
      });
  return true;
}

// The interceptor must be in place before setUrl, or the request for the page itself would go out
// unsigned. The page does not take ownership of it; its parent, the browser view, does.
void TEdgePreviewHandler::Navigate(const std::string& token) {
  if (!fBrowser) return;
  if (!token.empty()) {
    auto* const interceptor =
        new TDriveAuthorization(QUrl(QString::fromStdString(GoogleDriveAddress())), token, fBrowser);
    fInterceptor = interceptor;
    fBrowser->page()->setUrlRequestInterceptor(interceptor);
  }
  fBrowser->setUrl(QUrl(QString::fromStdString(fPath)));
}

// Can be called repeatedly, and the destructor calls it again. The view is hidden at once but
// deleted later by the event loop, so it is not destroyed inside one of its own event handlers.
void TEdgePreviewHandler::Unload() {
  fCancellationToken.Cancel();
  fPdf.reset();
  if (fBrowser) {
    fBrowser->hide();
    fBrowser->deleteLater();
  }
  fBrowser = nullptr;
}

int TEdgePreviewHandler::SelectString(const std::string& phrase, const TSelectionOptions& options) {
  fPhraseFound = false;
  if (fPath.empty() || IsWebAddress(fPath) || options.RegEx || !fPdf) return -1;
  if (!fPdf->IsReady()) {
    const std::weak_ptr<TEdgePreviewHandler> self = weak_from_this();
    const std::shared_ptr<ICancellationIndicator> cancellation = fCancellationToken;
    // The caller already has its -1, so a retry's result shows only in PhraseFound. Each retry is
    // a full call that queues the next one while the document is still loading; cancelling or
    // destroying the handler ends the chain.
    QTimer::singleShot(kSelectRetryMs, QCoreApplication::instance(), [self, cancellation, phrase, options] {
      if (cancellation->IsCancellationRequested()) return;
      if (const auto handler = self.lock()) handler->SelectString(phrase, options);
    });
    return -1;
  }
  const int found = fPdf->SelectString(phrase);
  fPhraseFound = found >= 0;
  return found;
}

}  // namespace qel
