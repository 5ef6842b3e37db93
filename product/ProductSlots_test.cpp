#include <gtest/gtest.h>

#include <string>

#include "core/system/ElevatedStart.h"
#include "product/SystemColorScheme.h"

namespace qel {
namespace {

TEST(ProductSlotsTest, ElevatedStartAnswersNotStartedUntilInstalled) {
  EXPECT_FALSE(StartElevated("", "/SCAN /data"));
  std::string given;
  SetElevatedStart([&](std::string_view program, std::string_view parameters) {
    given = std::string(program) + "|" + std::string(parameters);
    return true;
  });
  EXPECT_TRUE(StartElevated("", "/SCAN /data"));
  EXPECT_EQ(given, "|/SCAN /data");
  SetElevatedStart({});
  EXPECT_FALSE(StartElevated("", "/SCAN /data"));
}

TEST(ProductSlotsTest, ColorSchemeIsLightUntilTheDesktopIsAsked) {
  EXPECT_FALSE(SystemUsesDarkColorScheme());
  SetDarkColorSchemeQuery([] { return true; });
  EXPECT_TRUE(SystemUsesDarkColorScheme());
  SetDarkColorSchemeQuery({});
  EXPECT_FALSE(SystemUsesDarkColorScheme());
}

}  // namespace
}  // namespace qel
