#pragma once
// Whether the desktop prefers a dark colour scheme, for the "Auto" interface
// style. Qt 6.4 has no colour-scheme hint, so the freedesktop appearance
// setting ("org.freedesktop.appearance" "color-scheme") is read from the
// desktop portal over the session bus. Without a bus, a portal or an answer
// in a short time the scheme is light.
//
// The program installs it with
//   qel::SetDarkColorSchemeQuery(qel::DesktopDarkColorSchemeQuery());
// (product/SystemColorScheme.h, which this library does not link).

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include <QtCore/QString>
#include <QtCore/QVariant>

class QObject;

namespace qel {

enum class TColorSchemePreference { NoPreference, Dark, Light };

// The preference in a portal reply: 1 dark, 2 light, anything else none.
// Bus variants inside variants (as the older "Read" answers) are unwrapped.
[[nodiscard]] TColorSchemePreference ColorSchemeFromPortalValue(const QVariant& value);

// Whether a portal reply of the appearance's "contrast" asks for high
// contrast: 1 does; 0 (no preference), anything else and no reply do not.
[[nodiscard]] bool HighContrastFromPortalValue(const QVariant& value);

// Reads an appearance setting ("contrast", ...) without waiting: done runs
// on the context's thread with the reply, or with no value when there is no
// bus, no portal or no answer. The context ends the read when it goes.
void ReadPortalAppearanceSetting(const QString& key, QObject& context,
                                 std::function<void(std::optional<QVariant> value)> done);

// Reads the setting's value, waiting at most `timeout`; no value when there
// is no bus, no portal or no answer in time.
using TPortalColorSchemeReader = std::function<std::optional<QVariant>(std::chrono::milliseconds timeout)>;
// The reader over the session bus: "ReadOne" of org.freedesktop.portal.Settings,
// "Read" for portals older than it. No session bus address: no value, at once.
[[nodiscard]] TPortalColorSchemeReader SessionBusColorSchemeReader();

// The answer, read again at most every few seconds so that a change of the
// desktop's setting shows without asking the bus for every window painted.
// Safe on any thread; the bus is asked without a lock held.
class TDesktopColorSchemeQuery {
 public:
  using TClock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kReadTimeout{200};
  static constexpr std::chrono::seconds kRereadAfter{5};

  explicit TDesktopColorSchemeQuery(TPortalColorSchemeReader reader, TClock clock = std::chrono::steady_clock::now);

  [[nodiscard]] bool IsDark();

 private:
  const TPortalColorSchemeReader fReader;
  const TClock fClock;
  std::mutex fLock;
  std::optional<std::chrono::steady_clock::time_point> fReadAt;
  bool fDark = false;
};

// A query for SetDarkColorSchemeQuery over the session bus.
[[nodiscard]] std::function<bool()> DesktopDarkColorSchemeQuery();

}  // namespace qel
