#include "ui/kit/ColorScheme.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <QtCore/QFileInfo>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

namespace qel {
namespace {

constexpr int kColorSchemeMaxNesting = 4;

// The session bus's address as libdbus would take it, without its last
// resort of starting a bus ("autolaunch:"); empty when there is none.
QString ColorSchemeBusAddress() {
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (!address.isEmpty()) return address.startsWith("disabled:") ? QString() : address;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !QFileInfo::exists(runtime + "/bus")) return {};
  return "unix:path=" + runtime + "/bus";
}

QDBusMessage AppearanceMessage(const char* method, const QString& key) {
  QDBusMessage message = QDBusMessage::createMethodCall(
      "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", method);
  message << QString("org.freedesktop.appearance") << key;
  return message;
}

QDBusMessage ColorSchemeCall(const QDBusConnection& bus, const char* method, std::chrono::milliseconds timeout) {
  return bus.call(AppearanceMessage(method, "color-scheme"), QDBus::Block, static_cast<int>(timeout.count()));
}

QVariant UnwrapPortalVariant(const QVariant& value) {
  QVariant inner = value;
  for (int depth = 0; depth < kColorSchemeMaxNesting && inner.metaType() == QMetaType::fromType<QDBusVariant>();
       ++depth)
    inner = inner.value<QDBusVariant>().variant();
  return inner;
}

using TAppearanceDone = std::function<void(std::optional<QVariant>)>;

// One asynchronous call; "ReadOne" falls back to "Read" for older portals.
void AppearanceAsyncCall(const QDBusConnection& bus, const char* method, const QString& key, QObject& context,
                         TAppearanceDone done) {
  auto* const watcher = new QDBusPendingCallWatcher(bus.asyncCall(AppearanceMessage(method, key)), &context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context,
                   [bus, method, key, &context, done = std::move(done)](QDBusPendingCallWatcher* call) mutable {
                     call->deleteLater();
                     const QDBusMessage reply = call->reply();
                     if (reply.type() == QDBusMessage::ErrorMessage &&
                         reply.errorName() == "org.freedesktop.DBus.Error.UnknownMethod" &&
                         std::string_view(method) == "ReadOne") {
                       AppearanceAsyncCall(bus, "Read", key, context, std::move(done));
                       return;
                     }
                     if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                       done(std::nullopt);
                       return;
                     }
                     done(reply.arguments().front());
                   });
}

}  // namespace

TColorSchemePreference ColorSchemeFromPortalValue(const QVariant& value) {
  const QVariant inner = UnwrapPortalVariant(value);
  bool isNumber = false;
  const uint number = inner.toUInt(&isNumber);
  if (!isNumber || inner.metaType() == QMetaType::fromType<QString>()) return TColorSchemePreference::NoPreference;
  if (number == 1) return TColorSchemePreference::Dark;
  if (number == 2) return TColorSchemePreference::Light;
  return TColorSchemePreference::NoPreference;
}

bool HighContrastFromPortalValue(const QVariant& value) {
  const QVariant inner = UnwrapPortalVariant(value);
  bool isNumber = false;
  const uint number = inner.toUInt(&isNumber);
  return isNumber && inner.metaType() != QMetaType::fromType<QString>() && number == 1;
}

void ReadPortalAppearanceSetting(const QString& key, QObject& context, TAppearanceDone done) {
  const QString address = ColorSchemeBusAddress();
  if (address.isEmpty()) {
    done(std::nullopt);
    return;
  }
  const QDBusConnection bus = QDBusConnection::connectToBus(address, "tolvane-appearance");
  if (!bus.isConnected()) {
    done(std::nullopt);
    return;
  }
  AppearanceAsyncCall(bus, "ReadOne", key, context, std::move(done));
}

TPortalColorSchemeReader SessionBusColorSchemeReader() {
  return [](std::chrono::milliseconds timeout) -> std::optional<QVariant> {
    const QString address = ColorSchemeBusAddress();
    if (address.isEmpty()) return std::nullopt;
    // A connection of its own, so that the program's other bus users and
    // this one never share a blocking call.
    const QDBusConnection bus = QDBusConnection::connectToBus(address, "tolvane-color-scheme");
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage reply = ColorSchemeCall(bus, "ReadOne", timeout);
    if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == "org.freedesktop.DBus.Error.UnknownMethod")
      reply = ColorSchemeCall(bus, "Read", timeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply.arguments().front();
  };
}

TDesktopColorSchemeQuery::TDesktopColorSchemeQuery(TPortalColorSchemeReader reader, TClock clock)
    : fReader(std::move(reader)), fClock(std::move(clock)) {}

bool TDesktopColorSchemeQuery::IsDark() {
  {
    const std::lock_guard lock(fLock);
    if (fReadAt && fClock() - *fReadAt < kRereadAfter) return fDark;
  }
  const std::optional<QVariant> value = fReader(kReadTimeout);
  const bool dark = value && ColorSchemeFromPortalValue(*value) == TColorSchemePreference::Dark;
  const std::lock_guard lock(fLock);
  // Also a failed read is kept for a while: a bus that does not answer is
  // not asked again for every question.
  fReadAt = fClock();
  fDark = dark;
  return dark;
}

std::function<bool()> DesktopDarkColorSchemeQuery() {
  auto query = std::make_shared<TDesktopColorSchemeQuery>(SessionBusColorSchemeReader());
  return [query] { return query->IsDark(); };
}

}  // namespace qel
