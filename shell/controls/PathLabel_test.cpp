#include "shell/controls/PathLabel.h"

#include <gtest/gtest.h>

#include <string>

#include <QtWidgets/QCheckBox>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(PathLabel, ShowsTheLastNameOfAPathAndWholeRootsAndAddresses) {
  struct {
    std::string path;
    TDisplayType type;
    std::string expected;
  } const cases[] = {
      {"/home/user/Documents", TDisplayType::dtDisplayName, "Documents"},
      {"/home/user/Documents/", TDisplayType::dtDisplayName, "Documents"},
      {"/", TDisplayType::dtDisplayName, "/"},
      {"//", TDisplayType::dtDisplayName, "/"},
      {"sftp://host/data", TDisplayType::dtDisplayName, "sftp://host/data"},
      {"/home/user/Documents", TDisplayType::dtAuto, "/home/user/Documents"},
  };
  for (const auto& each : cases) EXPECT_EQ(PathLabelText(each.path, each.type), each.expected) << each.path;
}

TEST(PathLabel, StaysOneLineWideAtMostAndReportsOnlyTheUsersTicks) {
  TQelPathLabel label;
  label.setMaximumWidth(300);
  int reported = 0;
  label.OnCheckStateChanged = [&](TQelPathLabel&) { ++reported; };
  label.SetPath("/data/" + std::string(5000, 'x'));
  EXPECT_LE(label.width(), 300);
  EXPECT_TRUE(label.ShownText().endsWith(QChar(0x2026)));  // elided
  label.SetPath("/data/two\nlines");
  EXPECT_EQ(label.ShownText(), "two lines");
  EXPECT_EQ(label.toolTip(), "/data/two\nlines");
  label.SetPath(std::string("/data/\xff\xfe"));  // invalid UTF-8 shows, replaced
  EXPECT_FALSE(label.ShownText().isEmpty());

  label.SetChecked(true);
  EXPECT_EQ(reported, 0);
  label.CheckBox().click();
  EXPECT_EQ(reported, 1);
  EXPECT_FALSE(label.GetChecked());
}

}  // namespace
}  // namespace qel
