#pragma once
// The dialog that shows a web page and tells whether the user got beyond
// it: a page on another host or path, a window the page opened, or a page
// that closed itself ends it with mrOk, even when the user then closes the
// window; Escape on the start page, or closing it, ends it with mrCancel.
// The page is loaded when the dialog is first shown. GUI thread only.

#include <string>

#include <QtCore/QMetaObject>
#include <QtWidgets/QDialog>

#include "model/search/ContentReaderCheck.h"

class QWebEngineView;

namespace qel {

class TWebViewForm : public QDialog {
 public:
  // zoom: the page's zoom factor, 1.0 for 100 %.
  TWebViewForm(std::string url, double zoom, QWidget* parent = nullptr);
  ~TWebViewForm() override;

  [[nodiscard]] QWebEngineView& WebBrowser() const { return *fWebBrowser; }
  [[nodiscard]] const std::string& URL() const noexcept { return fURL; }
  [[nodiscard]] double Zoom() const noexcept { return fZoom; }
  // Whether the user got beyond the start page.
  [[nodiscard]] bool Success() const noexcept { return fSuccess; }
  // mrNone while open and when closed without a choice.
  [[nodiscard]] TModalResult ModalResult() const noexcept { return fModalResult; }
  // The engine's exit code when its page process ended before the first
  // page was shown; 0 while it runs.
  [[nodiscard]] int BrowserError() const noexcept { return fBrowserError; }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void DoOnKeyDownEscape();
  void WebBrowserNavigationCompleted(bool isSuccess);
  void WebBrowserNewWindowRequested();
  void WebBrowserWindowCloseRequested();
  void WebBrowserProcessTerminated(int exitCode);
  void RemoveBrowserHandlers();

  QWebEngineView* fWebBrowser;
  double fZoom;
  int fBrowserError = 0;
  std::string fURL;
  bool fSuccess = false;
  TModalResult fModalResult = TModalResult::mrNone;
  bool fShown = false;
  bool fFirstPageShown = false;
  QMetaObject::Connection fNavigationCompleted;
  QMetaObject::Connection fNewWindowRequested;
  QMetaObject::Connection fProcessTerminated;
};

}  // namespace qel
