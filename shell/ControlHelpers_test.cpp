#include "shell/ControlHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QImage>

namespace qel {
namespace {

// An image is a paint device whose resolution can be set.
QImage ControlAtPPI(int ppi) {
  QImage image(1, 1, QImage::Format_ARGB32);
  const int dotsPerMeter = qRound(ppi / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  return image;
}

TEST(ControlHelpers, ValuesScaleToTheControlsResolutionRoundingHalvesToEven) {
  struct TCase {
    int PPI;
    std::int64_t Value;
    std::int64_t To;
    std::int64_t From;
  };
  const TCase cases[] = {
      {96, 10, 10, 10},   {144, 10, 15, 7},  // 6.67 rounds up
      {120, 10, 12, 8},                       // 12.5 rounds to even
      {120, 30, 38, 24},                      // 37.5 rounds to even
      {144, 15, 22, 10},                      // 22.5 rounds to even
      {192, -5, -10, -2},                     // -2.5 rounds to even
      {72, 9, 7, 12},                         // 6.75
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::to_string(test.PPI) + " PPI, " + std::to_string(test.Value));
    const QImage control = ControlAtPPI(test.PPI);
    ASSERT_EQ(GetControlPPI(control), test.PPI);
    EXPECT_EQ(ScaleToControlPPI(control, test.Value), test.To);
    EXPECT_EQ(ScaleFromControlPPI(control, test.Value), test.From);
  }
}

TEST(ControlHelpers, TextComesFromTheFirstTextPropertyTheControlHas) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<const char*, QString>> Properties;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {"Caption", {{"text", QStringLiteral("Öffnen")}}, "Öffnen"},
      {"EditTextBeforeWindowTitle", {{"windowTitle", QStringLiteral("Dialog")}, {"text", QStringLiteral("a.txt")}},
       "a.txt"},
      {"EmptyTextIsTheText", {{"text", QString()}, {"title", QStringLiteral("Window")}}, ""},
      {"MultiLineEdit", {{"plainText", QStringLiteral("line 1\nline 2")}}, "line 1\nline 2"},
      {"ComboBox", {{"currentText", QStringLiteral("Documents")}, {"windowTitle", QStringLiteral("x")}},
       "Documents"},
      {"Window", {{"title", QStringLiteral("Results")}, {"windowTitle", QStringLiteral("x")}}, "Results"},
      {"Widget", {{"windowTitle", QStringLiteral("Options")}}, "Options"},
      {"NoText", {{"objectName2", QStringLiteral("x")}}, ""},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    QObject control;
    for (const auto& [name, value] : test.Properties) control.setProperty(name, value);
    EXPECT_EQ(GetControlText(control), test.Expected);
  }
}

}  // namespace
}  // namespace qel
