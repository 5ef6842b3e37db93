#pragma once
// Web pages in the browser engine: whether the engine can show one here,
// browser controls inside the program's windows, and a dialog that shows a
// page and tells whether the user went on from it (a survey answered, a
// link followed). Where the engine cannot start, ShowWebViewDialog shows
// the page in the fallback window, or the maker's own pages in the default
// browser. GUI thread only.

#include <string>

#include "model/search/ContentReaderCheck.h"

class QWebEngineView;
class QWidget;

namespace qel {

class TQelWebView {
 public:
  TQelWebView() = delete;

  // Whether the engine shows a first page: it may start in this process
  // (WebEngineCheck.h) and a small page loads within a time limit, while
  // the window goes on. Asked of the engine once per process.
  [[nodiscard]] static bool IsWebView2Available();

  // A browser control filling the parent, on the shared profile; a
  // non-empty address is loaded once the current event has been handled.
  // An address that is no web page is only logged.
  static QWebEngineView* CreateWebViewControl(QWidget& parent, const std::string& url);

  // A TWebViewForm on the address, zoomed to zoom percent, width and height
  // at 96 DPI scaled to the active window's, under the caption. Modal: its
  // result, mrCancel when it has none; otherwise shown without waiting (it
  // goes when closed) and mrOk. Raises EInvalidOperation when the engine
  // is not available or failed to start.
  static TModalResult CreateWebViewDialog(const std::string& url, unsigned zoom, int width, int height,
                                          const std::string& caption, bool showModal);

  // The dialog at 70 % zoom and true; false after showing the fallback
  // instead, when the engine is not available or failed to start.
  static bool ShowWebViewDialog(const std::string& url, int width, int height, const std::string& caption,
                                bool showModal);
  // The same half the primary screen wide and half high plus 100 pixels.
  static bool ShowWebViewDialog(const std::string& url, const std::string& caption, bool showModal);
};

// Loads the address into the control; one that is no web page is only
// logged ("Edge navigation error: ").
void NavigateWebView(QWebEngineView& view, const std::string& url);

// The hosts of the maker's web sites, without "www." (TProductInfo's
// addresses): their pages open in the default browser, not in the fallback.
[[nodiscard]] bool IsMakersWebPage(const std::string& url);

}  // namespace qel
