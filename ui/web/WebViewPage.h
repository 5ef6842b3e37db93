#pragma once
// The page under every web view: it shows web pages only (frames inside
// it also the engine's own content); a link to a mail address goes to the
// user's mail program, any other scheme is ignored and never reaches the
// desktop. A window the page asks for (a link with a target, a
// script's window.open after a click) opens in the default browser; one a
// script opens on its own is dropped. GUI thread only.

#include <QtWebEngineCore/QWebEnginePage>

namespace qel {

class TWebViewPage : public QWebEnginePage {
 public:
  TWebViewPage(QWebEngineProfile& profile, QObject* parent);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

}  // namespace qel
