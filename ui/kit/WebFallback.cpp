/*
 * Shows a web page's content in a plain dialog and decides whether an address lies in a given
 * domain. LoadUrl fetches on a worker, and the text returns through the main thread queue. A
 * shared TFetch links the two sides: the result is shown only while the record still points to a
 * window.
 */
#include "ui/kit/WebFallback.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QVBoxLayout>

#include "core/MainThreadQueue.h"
#include "core/net/URLContent.h"
#include "core/paths/URL.h"
#include "core/threading/AsyncProcedure.h"
#include "ui/kit/HtmlLabel.h"

namespace qel {

// One fetch: the window clears fWindow when it goes or starts another, and
// the worker's result is dropped then. Read and written on the GUI thread only.
struct TQelWebFallback::TFetch {
  TQelWebFallback* fWindow = nullptr;
};

TQelWebFallback::TQelWebFallback(QWidget* parent) : QDialog(parent), fLabel(new THtmlLabel(this)) {
  const QScreen* const screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 800, 600);
  // A quarter of the screen's width and a third of its height: 480 by 360 on 1920 by 1080. The
  // move below centres with the new size, so it must follow.
  resize(area.width() / 4, area.height() / 3);
  move(area.center() - rect().center());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fLabel);
}

TQelWebFallback::~TQelWebFallback() {
  // The worker may still hold the record; clearing the pointer keeps a late result from reaching a
  // destroyed window.
  if (fFetch) fFetch->fWindow = nullptr;
}

void TQelWebFallback::LoadUrl(const std::string& url) {
  // Detaches an earlier fetch, so its text cannot replace the newer page even if it arrives last.
  if (fFetch) fFetch->fWindow = nullptr;
  fFetch = std::make_shared<TFetch>();
  fFetch->fWindow = this;
  // Captures the record and not the window, which may be gone before the worker ends.
  TAsyncProcedure::CreateAndQueue([fetch = fFetch, url] {
    std::string text;
    try {
      text = GetURLContent(url, false, kWebFallbackMaxPageLength);
    } catch (const std::exception& error) {
      text = std::string("Error: ") + error.what();
    }
    QueueToMainThread([fetch, text = std::move(text)] {
      if (fetch->fWindow != nullptr) fetch->fWindow->fLabel->SetText(text);
    });
  });
}

namespace {

std::string WebFallbackLowerCase(std::string text) {
  // Taken as unsigned char because tolower is undefined for negative values, which bytes above 127
  // can be as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](const unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return text;
}

}  // namespace

bool IsMakersWebAddress(const std::string& address, const std::string& domain) {
  std::string wanted = WebFallbackLowerCase(domain);
  while (!wanted.empty() && wanted.back() == '.') wanted.pop_back();
  if (wanted.empty()) return false;
  TURL url;
  try {
    if (!TURL::TryParse(address, url)) return false;
  } catch (const std::exception&) {
    return false;  // a broken percent escape
  }
  const std::string scheme = WebFallbackLowerCase(url.Protocol);
  if (scheme != "http" && scheme != "https") return false;
  std::string host = WebFallbackLowerCase(url.Host);
  while (!host.empty() && host.back() == '.') host.pop_back();
  return host == wanted || (host.size() > wanted.size() && host.ends_with("." + wanted));
}

void TQelWebFallback::CreateDialog(const std::string& url, const std::string& caption, const bool showModal) {
  if (showModal) {
    TQelWebFallback window;
    // The text can arrive during exec, whose event loop runs on this thread.
    window.LoadUrl(url);
    window.setWindowTitle(QString::fromStdString(caption));
    window.exec();
    return;
  }
  auto* const window = new TQelWebFallback();
  // Nothing else owns this window, so closing it deletes it, and its destructor detaches a running
  // fetch.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->LoadUrl(url);
  window->setWindowTitle(QString::fromStdString(caption));
  window->show();
}

}  // namespace qel
