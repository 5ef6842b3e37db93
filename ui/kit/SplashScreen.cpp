#include "ui/kit/SplashScreen.h"

#include <memory>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "core/Translate.h"

namespace qel {
namespace {

constexpr int kSplashHeight = 350;

// The one splash form. It ends with Hide, when the application is about to
// quit, or at the latest here at exit; a form that outlived its application
// is let go rather than destroyed without one.
struct TSplashFormHolder {
  std::unique_ptr<TSplashAboutForm> Form;

  TSplashFormHolder() = default;
  TSplashFormHolder(const TSplashFormHolder&) = delete;
  TSplashFormHolder& operator=(const TSplashFormHolder&) = delete;
  ~TSplashFormHolder() {
    if (QCoreApplication::instance() == nullptr) static_cast<void>(Form.release());
  }
};

TSplashFormHolder& SplashHolder() {
  static TSplashFormHolder holder;
  return holder;
}

// No splash without a window system, or when the command line asks for no
// user interface, no splash, or only the installation of a certificate.
bool SplashIsWanted() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
  for (const char* const name : {"NOGUI", "NOSPLASH", "INSTALLCERTIFICATE"})
    if (HasSwitch(name)) return false;
  return true;
}

TSplashAboutForm& SplashCreateForm() {
  auto& holder = SplashHolder();
  if (!holder.Form) {
    holder.Form = std::make_unique<TSplashAboutForm>();
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, holder.Form.get(),
                     [] { SplashHolder().Form.reset(); });
  }
  return *holder.Form;
}

void SplashCloseNow(const TSplashAboutForm* form) {
  auto& holder = SplashHolder();
  if (holder.Form && holder.Form.get() == form) holder.Form.reset();
}

}  // namespace

TSplashAboutForm::TSplashAboutForm(QWidget* parent) : TQelAboutForm(parent) {
  // A splash window has no taskbar button.
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  setFixedSize(width(), Scaled(kSplashHeight));
  ArrangeControls();
}

void TSplashAboutForm::ArrangeControls() {
  for (QWidget* const control : {static_cast<QWidget*>(&AboutLabel()), &CloseImage(),
                                 static_cast<QWidget*>(&ProductHomeLink()), static_cast<QWidget*>(&Support()),
                                 static_cast<QWidget*>(&Contact()), &ClosePanel()})
    control->hide();
  TQelAboutForm::ArrangeControls();
  QLabel& loading = BitnessLabel();
  loading.setText(QString::fromStdString(Translate("Loading...")));
  loading.adjustSize();
  loading.move(loading.x(), VersionLabel().y() + VersionLabel().height() + Scaled(10));
  loading.show();
}

void TSplashScreen::InitSplashScreen() {
  if (!IsMainThread()) {
    QueueToMainThread([] { InitSplashScreen(); });
    return;
  }
  if (SplashIsWanted()) static_cast<void>(SplashCreateForm());
}

void TSplashScreen::Show() {
  if (!IsMainThread()) {
    QueueToMainThread([] { Show(); });
    return;
  }
  if (!SplashIsWanted()) return;
  TSplashAboutForm& form = SplashCreateForm();
  form.show();
  form.raise();
  form.activateWindow();
  form.repaint();
}

void TSplashScreen::Hide(int pDelay) {
  if (!IsMainThread()) {
    QueueToMainThread([pDelay] { Hide(pDelay); });
    return;
  }
  const QPointer<TSplashAboutForm> form = SplashHolder().Form.get();
  if (form.isNull()) return;
  if (pDelay <= 0) {
    SplashCloseNow(form);
    return;
  }
  // Tied to the form: a form closed meanwhile cancels the timer, and a later
  // splash is not closed by an earlier request.
  QTimer::singleShot(pDelay, form, [form] { SplashCloseNow(form); });
}

}  // namespace qel
