#include "model/ShellCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

using enum TShellAction;

TEST(ShellCommandTest, TextsNameTheFirstMatchingActionByCaptionOrVerbIgnoringCase) {
  struct Case {
    const char* Text;
    TShellAction Expected;
  };
  const Case cases[] = {
      {"DELETE", saDelete},  // never the permanent delete, which shares verb and caption
      {"delete", saDelete},          {"copypath", saCopyPath},   {"COPYPATH", saCopyPath},
      {"Cop&y as Path", saCopyPath}, {"&open", saOpen},          {"NewFolder", saCreateNewFolder},
      {"openas", saOpenWith},        {"default", saDefault},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShellActionFromText(c.Text), c.Expected) << c.Text;
    EXPECT_TRUE(ShellActionMatchesVerb(c.Expected, c.Text)) << c.Text;
  }
  EXPECT_THROW((void)ShellActionFromText("Copy as Path"), EInvalidCast);
  EXPECT_FALSE(ShellActionMatchesVerb(saDeleteNoUndo, "DELETE"));
  EXPECT_FALSE(ShellActionMatchesVerb(saUnknown, "compress"));
}

TEST(ShellCommandTest, CommandsOfActionsAndFreeVerbs) {
  const TShellCommand copy(saCopy, "/target");
  EXPECT_EQ(copy.ToCommand(), "COPY");
  EXPECT_EQ(copy.ToString(true), "&Copy");
  EXPECT_EQ(copy.ToString(false), "Copy");
  EXPECT_EQ(copy.Destination, "/target");
  EXPECT_TRUE(copy.OperationOptions.Contains(TOperationOption::soAllowUndo));
  EXPECT_FALSE(TShellCommand(saDeleteNoUndo).OperationOptions.Contains(TOperationOption::soAllowUndo));
  EXPECT_EQ(TShellCommand(saDeleteNoUndo).ToCommand(), "DELETE");

  const auto known = TShellCommand::FromVerb("delete");
  EXPECT_EQ(known, saDelete);
  EXPECT_EQ(known.ToCommand(), "delete");

  const auto custom = TShellCommand::FromVerb("set_owner");
  EXPECT_EQ(custom, saUnknown);
  EXPECT_EQ(custom.ToString(true), "&set owner");
  EXPECT_TRUE(custom == TShellCommand::FromVerb("SET_OWNER"));
  EXPECT_FALSE(custom == TShellCommand::FromVerb("compress"));
  EXPECT_TRUE(custom.Equals("Set_Owner"));
  EXPECT_TRUE(custom.In({saUnknown}));
  EXPECT_EQ(TShellCommand(saUnknown).ToCommand(), "");
}

TEST(ShellCommandTest, SaUnknownHasNeitherCaptionNorVerb) {
  try {
    (void)GetShellActionCaption(saUnknown, true);
    FAIL() << "saUnknown has no caption";
  } catch (const EInvalidOperation& error) {
    EXPECT_STREQ(error.what(), "No string for TShellAction 17");
  }
  EXPECT_THROW((void)GetShellActionVerb(saUnknown), EInvalidOperation);
  EXPECT_EQ(GetShellActionCaption(saOpenWith, false), "Open with...");
}

}  // namespace
}  // namespace qel
