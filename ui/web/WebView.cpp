/*
 * Shows web pages in the engine and falls back when it cannot. ShowWebViewDialog asks
 * IsWebView2Available, which loads a trial page once and remembers the outcome, then runs
 * CreateWebViewDialog. An EInvalidOperation from there sends the page to ShowWebFallback.
 * Addresses reach an engine view through NavigateWebView, which lets only web pages pass.
 */
#include "ui/web/WebView.h"

#include <string>

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/ProductInfo.h"
#include "core/logging/MessageManager.h"
#include "core/paths/URL.h"
#include "core/system/WebLinks.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/Form.h"
#include "ui/kit/WebFallback.h"
#include "ui/web/WebEngineCheck.h"
#include "ui/web/WebNavigation.h"
#include "ui/web/WebProfile.h"
#include "ui/web/WebViewForm.h"
#include "ui/web/WebViewPage.h"

namespace qel {
namespace {

// The engine starts its processes with the first page; a slow machine
// under load takes some seconds.
constexpr int kFirstPageLimitMilliseconds = 30'000;
// In percent: CreateWebViewDialog divides by 100.0, so the form gets a factor of 0.7.
constexpr unsigned kDialogZoom = 70;

// A page without view loads a small document; the window goes on in the
// meantime.
bool FirstPageLoads() {
  QWebEnginePage page(&WebViewProfile());
  bool loaded = false;
  // The loop is declared last and is the context of every connection below, so it is destroyed
  // first and no handler can run once loaded or page is going away.
  QEventLoop loop;
  QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](const bool ok) {
    loaded = ok;
    loop.quit();
  });
  QObject::connect(&page, &QWebEnginePage::renderProcessTerminated, &loop, [&] {
    loaded = false;
    loop.quit();
  });
  // When the time runs out loaded is still false, so silence counts as a failure like a failed
  // load or an ended page process.
  QTimer::singleShot(kFirstPageLimitMilliseconds, &loop, [&] { loop.quit(); });
  page.setHtml(QStringLiteral("<!DOCTYPE html><title>.</title><p>.</p>"));
  loop.exec();
  return loaded;
}

std::string WebSiteDomain(const std::string& homeUrl) {
  TURL url;
  if (!TURL::TryParse(homeUrl, url)) return {};
  std::string host = url.Host;
  if (host.rfind("www.", 0) == 0) host.erase(0, 4);
  return host;
}

void ShowWebFallback(const std::string& url, const std::string& caption, const bool showModal) {
  if (IsMakersWebPage(url)) {
    OpenWebAddress(url);
    return;
  }
  TQelWebFallback::CreateDialog(url, caption, showModal);
}

void PlaceWebViewForm(TWebViewForm& form, const int width, const int height, const std::string& caption) {
  const QWidget* const active = QApplication::activeWindow();
  // Without an active window the form's own scale is used.
  const QWidget& scale = active != nullptr ? *active : form;
  form.resize(ScaleValue(scale, width), ScaleValue(scale, height));
  form.setWindowTitle(QString::fromStdString(caption));
}

}  // namespace

bool TQelWebView::IsWebView2Available() {
  // Asked on every call, before the remembered probe, so the answer can turn to no even after the
  // engine has shown a page.
  if (!MayStartWebEngine()) return false;
  // The probe runs an event loop: a question asked meanwhile is answered no.
  enum class TProbe { NotAsked, Running, Loads, Fails };
  static TProbe probe = TProbe::NotAsked;
  if (probe == TProbe::NotAsked) {
    // Set before the probe starts: a nested call from its event loop then finds Running, starts no
    // second probe and returns false.
    probe = TProbe::Running;
    probe = FirstPageLoads() ? TProbe::Loads : TProbe::Fails;
  }
  return probe == TProbe::Loads;
}

QWebEngineView* TQelWebView::CreateWebViewControl(QWidget& parent, const std::string& url) {
  auto* const view = new QWebEngineView(&parent);
  view->setPage(new TWebViewPage(WebViewProfile(), view));
  // A layout the parent already has is reused, since a widget takes only one; its margins are
  // overwritten.
  auto* layout = parent.layout();
  if (layout == nullptr) layout = new QVBoxLayout(&parent);
  const int margin = ScaleValue(parent, 3);
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->addWidget(view);
  // The address is copied into the queued call and the view is held by a QPointer, because the
  // view may be destroyed before the call runs.
  if (!url.empty())
    QueueToMainThread([guard = QPointer<QWebEngineView>(view), url] {
      if (guard) NavigateWebView(*guard, url);
    });
  return view;
}

void NavigateWebView(QWebEngineView& view, const std::string& url) {
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  if (!address.isValid() || WebLinkTarget(url) != TWebLinkTarget::View) {
    const std::string reason = address.isValid() ? "not a web page: " + url : address.errorString().toStdString();
    TMessageManager::Write("Edge navigation error: " + reason, TMessageLevel::mlError);
    return;
  }
  view.load(address);
}

TModalResult TQelWebView::CreateWebViewDialog(const std::string& url, const unsigned zoom, const int width,
                                              const int height, const std::string& caption, const bool showModal) {
  if (!IsWebView2Available()) throw EInvalidOperation("EdgeBrowser is not available.");
  QWidget* const owner = TQELFormCore::MainForm();
  // The modeless form must live on the heap and delete itself on closing, as this function returns
  // at once; mrOk then says only that it was shown. The modal form below lives on the stack and
  // must not get that attribute.
  if (!showModal) {
    auto* const form = new TWebViewForm(url, zoom / 100.0, owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    PlaceWebViewForm(*form, width, height, caption);
    form->show();
    return TModalResult::mrOk;
  }
  TWebViewForm form(url, zoom / 100.0, owner);
  PlaceWebViewForm(form, width, height, caption);
  form.exec();
  // Checked before the result: a page process that ends early closes the form without a choice,
  // which would otherwise be reported as mrCancel.
  if (form.BrowserError() != 0)
    throw EInvalidOperation("Edge Browser failed to initialize with error code " +
                            std::to_string(form.BrowserError()));
  return form.ModalResult() == TModalResult::mrNone ? TModalResult::mrCancel : form.ModalResult();
}

bool TQelWebView::ShowWebViewDialog(const std::string& url, const int width, const int height,
                                    const std::string& caption, const bool showModal) {
  // True means that the dialog was shown, whatever the user did in it; its result is dropped. Only
  // EInvalidOperation leads to the fallback, other exceptions pass through to the caller.
  if (IsWebView2Available()) {
    try {
      (void)CreateWebViewDialog(url, kDialogZoom, width, height, caption, showModal);
      return true;
    } catch (const EInvalidOperation& error) {
      TMessageManager::Write(std::string("The web view failed, the page goes to the fallback: ") + error.what(),
                             TMessageLevel::mlWarning);
    }
  }
  ShowWebFallback(url, caption, showModal);
  return false;
}

bool TQelWebView::ShowWebViewDialog(const std::string& url, const std::string& caption, const bool showModal) {
  const QScreen* const screen = QGuiApplication::primaryScreen();
  // A 1920 x 1080 screen gives 960 x 640; without a screen the assumed 800 x 600 gives 400 x 400.
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 800, 600);
  return ShowWebViewDialog(url, area.width() / 2, area.height() / 2 + 100, caption, showModal);
}

bool IsMakersWebPage(const std::string& url) {
  const TProductInfoData data = TProductInfo::Data();
  for (const std::string& home : {data.HomeURL, data.HomeURLGerman}) {
    const std::string domain = WebSiteDomain(home);
    if (!domain.empty() && IsMakersWebAddress(url, domain)) return true;
  }
  return false;
}

}  // namespace qel
