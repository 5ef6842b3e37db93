/*
 * Shows a short title and message as a desktop notification, or beeps in its place. A request is
 * dropped first if the options are absent or forbid it, then runs on the main thread, directly or
 * through the queue. There the active window decides whether it is shown, and a sender that has
 * been set takes it in place of the D-Bus call. The sender and the beep are shared state behind
 * one lock, which is released before either is called.
 */
#include "ui/kit/Notification.h"

#include <mutex>
#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtWidgets/QApplication>

#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "options/global/GlobalOptions.h"

namespace qel {
namespace {

std::mutex gNotificationSenderLock;
TQELNotification::TSender gNotificationSender;
std::function<void()> gNotificationBeep;

void NotificationBeep() {
  std::function<void()> beep;
  {
    const std::lock_guard lock(gNotificationSenderLock);
    // Copied under the lock and called after it: a beep that itself calls SetBeep would otherwise
    // lock the same non-recursive mutex twice.
    beep = gNotificationBeep;
  }
  if (beep)
    beep();
  else
    QApplication::beep();
}

// Notify(app_name, replaces_id, app_icon, summary, body, actions, hints,
// expire_timeout), sent without waiting for the answer.
void NotificationSendOverDBus(const TNotificationRequest& pRequest) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    if (pRequest.WithSound) NotificationBeep();
    return;
  }
  QDBusMessage message =
      QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                     "org.freedesktop.Notifications", "Notify");
  QVariantMap hints;
  hints.insert("suppress-sound", !pRequest.WithSound);
  // The literals fix the D-Bus argument types: 0U travels as unsigned, -1 as signed.
  message << QCoreApplication::applicationName() << 0U << QString() << QString::fromStdString(pRequest.Title)
          << QString::fromStdString(pRequest.Message) << QStringList() << hints << -1;
  // A missing service answers with an error later: then the beep.
  auto* const watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
  // The handler runs after pRequest may be gone, so it keeps its own copy of the flag. The watcher
  // has no parent and is released here, later, because it is still emitting.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [withSound = pRequest.WithSound](QDBusPendingCallWatcher* const pCall) {
                     const QDBusPendingReply<> reply = *pCall;
                     if (reply.isError() && withSound) NotificationBeep();
                     pCall->deleteLater();
                   });
}

void NotificationShow(const TNotificationRequest& pRequest, bool pOnlyIfInBackground) {
  // Without a QApplication there are no windows to ask about, and the program counts as inactive.
  const bool active = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
                      QApplication::activeWindow() != nullptr;
  if (!TQELNotification::ShouldShow(pOnlyIfInBackground, active)) {
    if (pRequest.WithSound) NotificationBeep();
    return;
  }
  TQELNotification::TSender sender;
  {
    const std::lock_guard lock(gNotificationSenderLock);
    sender = gNotificationSender;
  }
  if (sender)
    sender(pRequest);
  else
    NotificationSendOverDBus(pRequest);
}

}  // namespace

bool TQELNotification::ShouldShow(bool pOnlyIfInBackground, bool pApplicationActive) noexcept {
  return !pOnlyIfInBackground || !pApplicationActive;
}

void TQELNotification::SetSender(TSender pSender) {
  const std::lock_guard lock(gNotificationSenderLock);
  gNotificationSender = std::move(pSender);
}

void TQELNotification::SetBeep(std::function<void()> pBeep) {
  const std::lock_guard lock(gNotificationSenderLock);
  gNotificationBeep = std::move(pBeep);
}

void TQELNotification::Notify(const std::string& pTitle, const std::string& pMessage, bool pSoundEnabled,
                              bool pOnlyIfInBackground) {
  const TQelGlobalOptions* const options = TQelGlobalOptions::Instance();
  if (options == nullptr || !options->GetEnableNotifications()) return;
  TNotificationRequest request{pTitle, pMessage, pSoundEnabled};
  if (IsMainThread()) {
    NotificationShow(request, pOnlyIfInBackground);
    return;
  }
  // The closure owns the texts, since the caller's may be gone when it runs. Whether a window is
  // active is judged then, not now.
  QueueToMainThread([request = std::move(request)] { NotificationShow(request, true); });
}

}  // namespace qel
