#include "ui/kit/ColorScheme.h"

#include <memory>
#include <utility>

#include <QtCore/QFileInfo>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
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

QDBusMessage ColorSchemeCall(const QDBusConnection& bus, const char* method, std::chrono::milliseconds timeout) {
  QDBusMessage message = QDBusMessage::createMethodCall(
      "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", method);
  message << QString("org.freedesktop.appearance") << QString("color-scheme");
  return bus.call(message, QDBus::Block, static_cast<int>(timeout.count()));
}

}  // namespace

TColorSchemePreference ColorSchemeFromPortalValue(const QVariant& value) {
  QVariant inner = value;
  for (int depth = 0; depth < kColorSchemeMaxNesting && inner.metaType() == QMetaType::fromType<QDBusVariant>();
       ++depth)
    inner = inner.value<QDBusVariant>().variant();
  bool isNumber = false;
  const uint number = inner.toUInt(&isNumber);
  if (!isNumber || inner.metaType() == QMetaType::fromType<QString>()) return TColorSchemePreference::NoPreference;
  if (number == 1) return TColorSchemePreference::Dark;
  if (number == 2) return TColorSchemePreference::Light;
  return TColorSchemePreference::NoPreference;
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
