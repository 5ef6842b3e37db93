#include "ui/kit/Notification.h"

#include <mutex>
#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtWidgets/QApplication>

#include "core/Core.h"
#include "core/MainThreadQueue.h"

namespace qel {
namespace {

std::mutex gNotificationSenderLock;
TQELNotification::TSender gNotificationSender;

// Notify(app_name, replaces_id, app_icon, summary, body, actions, hints,
// expire_timeout), sent without waiting for the answer.
void NotificationSendOverDBus(const TNotificationRequest& pRequest) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage message =
      QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                     "org.freedesktop.Notifications", "Notify");
  QVariantMap hints;
  hints.insert("suppress-sound", !pRequest.WithSound);
  message << QCoreApplication::applicationName() << 0U << QString() << QString::fromStdString(pRequest.Title)
          << QString::fromStdString(pRequest.Message) << QStringList() << hints << -1;
  // A missing service answers with an error later, which nobody reads.
  static_cast<void>(bus.asyncCall(message));
}

void NotificationShow(const TNotificationRequest& pRequest, bool pOnlyIfInBackground) {
  const bool active = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
                      QApplication::activeWindow() != nullptr;
  if (!TQELNotification::ShouldShow(pOnlyIfInBackground, active)) return;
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

void TQELNotification::Notify(const std::string& pTitle, const std::string& pMessage, bool pSoundEnabled,
                              bool pOnlyIfInBackground) {
  TNotificationRequest request{pTitle, pMessage, pSoundEnabled};
  if (IsMainThread()) {
    NotificationShow(request, pOnlyIfInBackground);
    return;
  }
  QueueToMainThread([request = std::move(request), pOnlyIfInBackground] {
    NotificationShow(request, pOnlyIfInBackground);
  });
}

}  // namespace qel
