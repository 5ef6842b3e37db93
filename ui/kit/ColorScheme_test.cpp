#include "ui/kit/ColorScheme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QtDBus/QDBusVariant>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

TEST(ColorScheme, PortalValues) {
  struct Case {
    const char* Name;
    QVariant Value;
    TColorSchemePreference Preference;
  };
  const Case cases[] = {
      {"dark", QVariant(1u), TColorSchemePreference::Dark},
      {"light", QVariant(2u), TColorSchemePreference::Light},
      {"no preference", QVariant(0u), TColorSchemePreference::NoPreference},
      {"unknown value", QVariant(7u), TColorSchemePreference::NoPreference},
      {"ReadOne's variant", QVariant::fromValue(QDBusVariant(QVariant(1u))), TColorSchemePreference::Dark},
      {"Read's variant in a variant",
       QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(1u))))), TColorSchemePreference::Dark},
      {"a text", QVariant(QString("1")), TColorSchemePreference::NoPreference},
      {"nothing", QVariant(), TColorSchemePreference::NoPreference},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorSchemeFromPortalValue(c.Value), c.Preference) << c.Name;
}

// "contrast": 1 is high contrast; no preference, other values, texts and no
// value at all leave it off.
TEST(ColorScheme, PortalContrastValues) {
  struct Case {
    const char* Name;
    QVariant Value;
    bool High;
  };
  const Case cases[] = {
      {"high", QVariant(1u), true},
      {"no preference", QVariant(0u), false},
      {"unknown value", QVariant(2u), false},
      {"Read's variant in a variant",
       QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(1u))))), true},
      {"a text", QVariant(QString("1")), false},
      {"nothing", QVariant(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(HighContrastFromPortalValue(c.Value), c.High) << c.Name;
}

// Without a session bus the read answers at once, with no value.
TEST(ColorScheme, AppearanceReadWithoutBusAnswersNothingAtOnce) {
  const char* const saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string previous = saved != nullptr ? saved : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  QObject context;
  int answers = 0;
  bool hadValue = true;
  ReadPortalAppearanceSetting("contrast", context, [&](std::optional<QVariant> value) {
    ++answers;
    hadValue = value.has_value();
  });
  if (saved != nullptr)
    setenv("DBUS_SESSION_BUS_ADDRESS", previous.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(hadValue);
}

// A bus that answers what the test says and counts the questions.
struct TFakePortal {
  std::optional<QVariant> Answer;
  int Reads = 0;
  std::chrono::milliseconds Timeout{0};
  std::chrono::steady_clock::time_point Now{};

  TDesktopColorSchemeQuery Query() {
    return TDesktopColorSchemeQuery(
        [this](std::chrono::milliseconds timeout) {
          ++Reads;
          Timeout = timeout;
          return Answer;
        },
        [this] { return Now; });
  }
};

TEST(ColorScheme, QueryIsDarkOnlyWhenThePortalSaysSo) {
  struct Case {
    const char* Name;
    std::optional<QVariant> Answer;
    bool Dark;
  };
  const Case cases[] = {
      {"dark", QVariant::fromValue(QDBusVariant(QVariant(1u))), true},
      {"light", QVariant::fromValue(QDBusVariant(QVariant(2u))), false},
      {"no preference", QVariant::fromValue(QDBusVariant(QVariant(0u))), false},
      {"no bus", std::nullopt, false},
  };
  for (const Case& c : cases) {
    TFakePortal portal{c.Answer};
    TDesktopColorSchemeQuery query = portal.Query();
    EXPECT_EQ(query.IsDark(), c.Dark) << c.Name;
    EXPECT_EQ(portal.Timeout, TDesktopColorSchemeQuery::kReadTimeout) << c.Name;
  }
}

TEST(ColorScheme, QueryRereadsOnlyAfterAWhile) {
  TFakePortal portal{QVariant(1u)};
  TDesktopColorSchemeQuery query = portal.Query();
  EXPECT_TRUE(query.IsDark());
  portal.Answer = QVariant(2u);
  portal.Now += TDesktopColorSchemeQuery::kRereadAfter - 1ms;
  EXPECT_TRUE(query.IsDark());
  EXPECT_EQ(portal.Reads, 1);
  portal.Now += 1ms;
  EXPECT_FALSE(query.IsDark());
  EXPECT_EQ(portal.Reads, 2);
  // A bus that stopped answering is not asked again at once either.
  portal.Answer.reset();
  portal.Now += TDesktopColorSchemeQuery::kRereadAfter;
  EXPECT_FALSE(query.IsDark());
  EXPECT_FALSE(query.IsDark());
  EXPECT_EQ(portal.Reads, 3);
}

// Sets an environment variable for the test's length.
class TScopedEnvironment {
 public:
  TScopedEnvironment(const char* name, const char* value) : fName(name) {
    if (const char* old = std::getenv(name)) fOld = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~TScopedEnvironment() {
    if (fOld)
      setenv(fName, fOld->c_str(), 1);
    else
      unsetenv(fName);
  }
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

 private:
  const char* fName;
  std::optional<std::string> fOld;
};

TEST(ColorScheme, WithoutABusTheSessionReaderAnswersNothingAtOnce) {
  for (const char* address : {"disabled:", static_cast<const char*>(nullptr)}) {
    const TScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", address);
    const TScopedEnvironment runtime("XDG_RUNTIME_DIR", "/nonexistent-runtime");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SessionBusColorSchemeReader()(5s).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(DesktopDarkColorSchemeQuery()());
  }
}

}  // namespace
}  // namespace qel
