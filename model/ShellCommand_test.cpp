/*
 * Checks how shell actions, captions, verb texts and TShellCommand turn into one another. Text
 * lookup resolves verbs and captions alike, and a command made from text that matches neither is a
 * free verb whose action is saUnknown. Several tests lean on saDelete and saDeleteNoUndo, which
 * share verb and caption and so show where lookup order, the undo option and comparison tell them
 * apart.
 */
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
    // The reverse check accepts captions as well as verbs: "Cop&y as Path" must match saCopyPath
    // just as "copypath" does.
    EXPECT_TRUE(ShellActionMatchesVerb(c.Expected, c.Text)) << c.Text;
  }
  // The ampersand is part of the caption being matched, so the same words without it name no
  // action and the lookup raises.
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
  // The given spelling survives: this verb stays lower case, while a command built from the delete
  // action above yields "DELETE".
  EXPECT_EQ(known.ToCommand(), "delete");

  const auto custom = TShellCommand::FromVerb("set_owner");
  EXPECT_EQ(custom, saUnknown);
  // A free verb has no caption of its own, so one is derived: the underscore turns into a space
  // and an ampersand goes in front.
  EXPECT_EQ(custom.ToString(true), "&set owner");
  EXPECT_TRUE(custom == TShellCommand::FromVerb("SET_OWNER"));
  EXPECT_FALSE(custom == TShellCommand::FromVerb("compress"));
  EXPECT_TRUE(custom.Equals("Set_Owner"));
  EXPECT_TRUE(custom.In({saUnknown}));
  // The command answers an empty verb here, whereas GetShellActionVerb raises for the same action.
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

TEST(ShellCommandTest, TextsConvertImplicitlyKeepingTheTextAsVerb) {
  struct Case {
    std::string_view Text;
    TShellAction Expected;
  };
  const Case cases[] = {
      {"open", saOpen},      // verbs match ignoring case
      {"&Open", saOpen},     // a caption names its action too
      {"runas", saUnknown},  // a verb of no known action stays free
      {"delete", saDelete},  // never the permanent delete
      {"", saUnknown},
  };
  for (const auto& c : cases) {
    // This form compiles only while the constructor from text and the two conversions below stay
    // non-explicit.
    const TShellCommand command = c.Text;
    const TShellAction action = command;
    const std::string verb = command;
    EXPECT_EQ(action, c.Expected) << c.Text;
    EXPECT_EQ(verb, c.Text);
    EXPECT_TRUE(command.OperationOptions == kDefaultOperationOptions) << c.Text;
    EXPECT_EQ(command.Destination, "");
  }
  // An action converts the other way: its verb.
  const std::string verb = TShellCommand(saOpenWith);
  EXPECT_EQ(verb, "openas");
}

TEST(ShellCommandTest, TheLeftOperandDecidesHowCommandsCompare) {
  // FreeVerb skips the lookup; converting the text "OPEN" would have given saOpen.
  const TShellCommand freeOpen = TShellCommand::FreeVerb("OPEN");
  const TShellCommand open(saOpen);
  EXPECT_EQ(freeOpen.Action(), saUnknown);
  // A free verb compares verbs; an action compares actions.
  EXPECT_TRUE(freeOpen == open);
  EXPECT_FALSE(open == freeOpen);
  EXPECT_TRUE(open != freeOpen);
  EXPECT_TRUE(TShellCommand::FreeVerb("runas") == TShellCommand(std::string_view("RUNAS")));
  // saDelete and saDeleteNoUndo share the verb but are different actions.
  EXPECT_FALSE(TShellCommand(saDelete) == TShellCommand(saDeleteNoUndo));
  EXPECT_TRUE(TShellCommand::FreeVerb("delete") == TShellCommand(saDeleteNoUndo));
  EXPECT_TRUE(open == std::string_view("Open"));
  // Comparing with text looks at the verb alone, although converting "&Open" to a command does
  // find saOpen.
  EXPECT_FALSE(open == std::string_view("&Open"));
  EXPECT_TRUE(open != saExplore);
}

TEST(ShellCommandTest, APermanentDeleteCannotBeUndoneAndKeepsTheOtherDefaults) {
  const TShellCommand command(saDeleteNoUndo);
  // 0x0109 less its lowest bit is 0x0108, so soAllowUndo is the one option in which the two
  // deletes differ.
  EXPECT_EQ(command.OperationOptions.Bits(), 0x0108U);
  EXPECT_EQ(TShellCommand(saDelete).OperationOptions.Bits(), 0x0109U);
  EXPECT_EQ(command.ToString(true), "&Delete");
  EXPECT_EQ(command.ToString(false), "Delete");
  EXPECT_EQ(TShellCommand(saCreateNewFolder).ToString(true), "New Folder");
  EXPECT_EQ(TShellCommand(saCreateNewFolder).ToString(false), "New Folder");
  EXPECT_TRUE(command.In({saDelete, saDeleteNoUndo}));
  EXPECT_FALSE(command.In({saDelete}));
}

TEST(ShellCommandTest, ShellOperationsFormASet) {
  const TQelShellOperations operations{TQelShellOperation::sopCopy, TQelShellOperation::sopRename};
  EXPECT_TRUE(operations.Contains(TQelShellOperation::sopRename));
  EXPECT_FALSE(operations.Contains(TQelShellOperation::sopMove));
  // 0x201 sets bits 0 and 9, one for each element, which pins the ordinals of both enumerators.
  EXPECT_EQ(operations.Bits(), 0x201U);
}

}  // namespace
}  // namespace qel
