#include "ui/web/WebViewForm.h"

#include <string>
#include <utility>

#include <QtGui/QKeySequence>
#include <QtGui/QShowEvent>
#include <QtGui/QShortcut>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>

#include "ui/kit/ExecuteLater.h"
#include "ui/web/WebNavigation.h"
#include "ui/web/WebView.h"

namespace qel {

TWebViewForm::TWebViewForm(std::string url, const double zoom, QWidget* parent)
    : QDialog(parent),
      fWebBrowser(TQelWebView::CreateWebViewControl(*this, {})),
      fZoom(zoom),
      fURL(std::move(url)) {
  QWebEnginePage& page = *fWebBrowser->page();
  fWebBrowser->setContextMenuPolicy(Qt::NoContextMenu);
  page.setZoomFactor(fZoom);
  fNavigationCompleted = connect(fWebBrowser, &QWebEngineView::loadFinished, this,
                                 [this](const bool ok) { WebBrowserNavigationCompleted(ok); });
  fNewWindowRequested = connect(&page, &QWebEnginePage::newWindowRequested, this,
                                [this](const QWebEngineNewWindowRequest&) { WebBrowserNewWindowRequested(); });
  fProcessTerminated =
      connect(&page, &QWebEnginePage::renderProcessTerminated, this,
              [this](QWebEnginePage::RenderProcessTerminationStatus, const int code) { WebBrowserProcessTerminated(code); });
  connect(&page, &QWebEnginePage::windowCloseRequested, this, [this] { WebBrowserWindowCloseRequested(); });
  // Escape reaches the dialog also while the page has the focus: the
  // shortcut is heard before the key goes to the page.
  auto* const escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] { DoOnKeyDownEscape(); });
}

TWebViewForm::~TWebViewForm() { RemoveBrowserHandlers(); }

void TWebViewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (fShown) return;
  fShown = true;
  NavigateWebView(*fWebBrowser, fURL);
}

void TWebViewForm::DoOnKeyDownEscape() {
  fModalResult = TModalResult::mrCancel;
  close();
}

void TWebViewForm::WebBrowserNavigationCompleted(const bool isSuccess) {
  fFirstPageShown = true;
  if (!isSuccess || fSuccess) return;
  if (HasLeftStartPage(fWebBrowser->url().toString().toStdString(), fURL)) fSuccess = true;
}

void TWebViewForm::WebBrowserNewWindowRequested() { fSuccess = true; }

void TWebViewForm::WebBrowserWindowCloseRequested() {
  fSuccess = true;
  fModalResult = TModalResult::mrOk;
  done(Accepted);
}

void TWebViewForm::WebBrowserProcessTerminated(const int exitCode) {
  // Only a page process that ends before the first page counts as an
  // engine that failed to start; a later end leaves the engine's own page.
  if (fFirstPageShown) return;
  fBrowserError = exitCode != 0 ? exitCode : -1;
  ExecuteLater(this, [this] { close(); });
}

void TWebViewForm::RemoveBrowserHandlers() {
  disconnect(fNavigationCompleted);
  disconnect(fNewWindowRequested);
  disconnect(fProcessTerminated);
}

void TWebViewForm::done(const int result) {
  RemoveBrowserHandlers();
  if (fModalResult == TModalResult::mrNone && result == Accepted) fModalResult = TModalResult::mrOk;
  // A page the user left, or one that opened a window or closed itself,
  // counts however the window was closed.
  if (fSuccess && (fModalResult == TModalResult::mrNone || fModalResult == TModalResult::mrCancel))
    fModalResult = TModalResult::mrOk;
  QDialog::done(fModalResult == TModalResult::mrOk ? Accepted : Rejected);
}

}  // namespace qel
