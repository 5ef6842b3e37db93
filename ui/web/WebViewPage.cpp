#include "ui/web/WebViewPage.h"

#include <string>

#include <QtWebEngineCore/QWebEngineNewWindowRequest>

#include "core/logging/Debug.h"
#include "core/system/WebLinks.h"
#include "ui/web/WebNavigation.h"

namespace qel {

TWebViewPage::TWebViewPage(QWebEngineProfile& profile, QObject* parent) : QWebEnginePage(&profile, parent) {
  connect(this, &QWebEnginePage::newWindowRequested, this, [](QWebEngineNewWindowRequest& request) {
    const std::string address = request.requestedUrl().toString().toStdString();
    if (!request.isUserInitiated()) {
      TDebug::DebugLog("Window not opened, the page asked for it without the user: " + address);
      return;
    }
    OpenWebAddress(address);
  });
}

bool TWebViewPage::acceptNavigationRequest(const QUrl& url, const NavigationType type, const bool isMainFrame) {
  const std::string address = url.toString().toStdString();
  switch (WebLinkTarget(address)) {
    case TWebLinkTarget::View: return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    case TWebLinkTarget::Shell: OpenWebAddress(address); return false;
    case TWebLinkTarget::Ignore: break;
  }
  // Frames inside a page also hold the engine's own content.
  if (!isMainFrame && IsWebFrameContent(address)) return true;
  // Refused here, the engine neither shows the address nor hands it to
  // the desktop.
  TDebug::DebugLog("Link not followed, its scheme is not a web scheme: " + address);
  return false;
}

}  // namespace qel
