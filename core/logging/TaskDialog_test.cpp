/*
 * Pins down how a dialog question gets its answer and which numbers and texts its buttons carry.
 * ShowTaskDialog passes a question to the installed handler; without one it logs the question and
 * answers kTaskDialogClosed. The remaining tests compare the mapping between dialog results and
 * modal results, the button list and the presets with written-out values. The handler and the
 * message manager outlive a single test, so a test that changes them puts them back at its end.
 */
#include "core/logging/TaskDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/logging/MessageManager.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

TTaskDialogProperties ElevationQuestion() {
  TTaskDialogProperties properties;
  properties.MessageTitle = "Insufficient rights";
  properties.MessageText = "The elevation failed.";
  properties.CustomButtons().Add("Start", "Continue for now.", 100);
  properties.CustomButtons().Add("Close", "Close the application.", 102);
  properties.DefaultButton = 102;
  return properties;
}

TEST(TaskDialogTest, WithoutADialogTheQuestionIsLoggedAndAnsweredAsClosed) {
  TMessageManager::Clear();
  const auto log = New<testing::TTestMessageHandler>();
  log->SetMessageLevel(TMessageLevel::mlDebug);
  TMessageManager::Enregister(log);
  EXPECT_EQ(ShowTaskDialog(ElevationQuestion()), kTaskDialogClosed) << "not the default button: nobody chose it";
  ASSERT_EQ(log->Messages().size(), 1u);
  EXPECT_NE(log->Messages().front().find("Insufficient rights - The elevation failed."), std::string::npos)
      << log->Messages().front();
  // Drops the registered log, which the message manager would otherwise keep for the tests that
  // follow.
  TMessageManager::Clear();
}

TEST(TaskDialogTest, AnInstalledDialogAnswersUntilItIsRemoved) {
  std::vector<int> shownButtons;
  // The handler holds shownButtons by reference, so it has to be removed before the vector goes
  // out of scope.
  SetTaskDialogHandler([&](const TTaskDialogProperties& properties) {
    for (int index = 0; index < properties.CustomButtons().Count(); ++index)
      shownButtons.push_back(properties.CustomButtons().Get(index).ModalResult);
    // Answers with the first button, 100, while the default is 102, so the 100 expected below
    // shows that the handler's return value is passed on.
    return properties.CustomButtons().Get(0).ModalResult;
  });
  EXPECT_EQ(ShowTaskDialog(ElevationQuestion()), 100);
  EXPECT_EQ(shownButtons, (std::vector<int>{100, 102}));
  SetTaskDialogHandler({});
  EXPECT_EQ(ShowTaskDialog(ElevationQuestion()), kTaskDialogClosed);
}

TEST(TaskDialogTest, DialogResultsAndModalResultsMapBothWays) {
  struct Case {
    TQelDialogResult Result;
    int ModalResult;
  };
  // Each pair is checked in both directions, so no number may occur twice. The numbers 10 to 12
  // are left out here and tested as unmapped below.
  const std::vector<Case> cases = {
      {TQelDialogResult::drOk, 1},       {TQelDialogResult::drCancel, 2},    {TQelDialogResult::drRetry, 4},
      {TQelDialogResult::drAbort, 3},    {TQelDialogResult::drIgnore, 5},    {TQelDialogResult::drYes, 6},
      {TQelDialogResult::drNo, 7},       {TQelDialogResult::drClose, 8},     {TQelDialogResult::drHelp, 9},
      {TQelDialogResult::drNoToAll, 13}, {TQelDialogResult::drYesToAll, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumToString(c.Result));
    EXPECT_EQ(ModalResultOf(c.Result), c.ModalResult);
    EXPECT_EQ(DialogResultOf(c.ModalResult), c.Result);
  }
  // As a default button drNone stands for no button; no modal result maps to it.
  EXPECT_EQ(ModalResultOf(TQelDialogResult::drNone), mrNone);
  // Values around the table's ranges: 0 and -1 below its first number, 10 to 12 in the gap between
  // 9 and 13, and 100, where custom buttons start.
  for (const int unmapped : {0, 10, 11, 12, 100, -1}) {
    SCOPED_TRACE(unmapped);
    try {
      static_cast<void>(DialogResultOf(unmapped));
      // Reached when nothing was thrown. ADD_FAILURE records the failure without leaving the loop,
      // so the other numbers are still tried.
      ADD_FAILURE() << "no exception";
    } catch (const EUnknownEnumException& error) {
      EXPECT_EQ(std::string(error.what()),
                "No appropriate analogy found for given Result type. (" + std::to_string(unmapped) + ")");
    }
  }
}

TEST(TaskDialogTest, PredefinedButtonsAreAddedInOrdinalOrderWithTheirTextsAndResults) {
  TQelDialogCustomButtons buttons;
  // All buttons but dbNone, given out of order.
  buttons.Add(TQelDialogButtons::FromBits(0x7FFE));
  // The mask 0x7FFE has bits 1 to 14 set and bit 0 clear: 14 buttons, one for each row here. The
  // rows follow the buttons' ordinals, not their results, which is why 14 stands before 13 near
  // the end.
  const std::vector<TQelDialogCustomButton> expected = {
      {"&OK", "Accept", 1},
      {"&Cancel", "Cancel the current operation", 2},
      {"&Abort", "Abort the current operation", 3},
      {"&Retry", "Retry the current operation", 4},
      {"&Ignore", "Ignore this error and continue the current operation", 5},
      {"&Yes", "Accept", 6},
      {"&No", "Reject", 7},
      {"&Close", "Close this dialog", 8},
      {"&Help", "Show additional help", 9},
      {"Try Again", "Try to execute this operation again", 10},
      {"Continue", "Continue the execution of this operation", 11},
      {"Yes to &All", "Accept this and all equal following questions and continue the current operation", 14},
      {"N&o to All", "Reject this and all equal following questions and continue the current operation", 13},
      {"Ignore all", "Ignore this and all following errors and continue the current operation", 1000},
  };
  // A count that differs ends the test before expected is indexed past its end.
  ASSERT_EQ(buttons.Count(), static_cast<int>(expected.size()));
  for (int index = 0; index < buttons.Count(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(buttons.Get(index), expected[static_cast<std::size_t>(index)]);
  }
  // dbNone in a set is skipped; asked for alone it has no button.
  TQelDialogCustomButtons withNone;
  // dbNo is named before dbYes, yet the captions come out as Yes, No: the set keeps no order of
  // naming.
  withNone.Add({TQelDialogButton::dbNone, TQelDialogButton::dbNo, TQelDialogButton::dbYes});
  EXPECT_EQ(withNone.GetCaptions(), (std::vector<std::string>{"&Yes", "&No"}));
  EXPECT_THROW(static_cast<void>(PredefinedCustomButton(TQelDialogButton::dbNone)), EUnknownEnumException);
  EXPECT_THROW(static_cast<void>(buttons.Get(buttons.Count())), EArgumentOutOfRangeException);
}

TEST(TaskDialogTest, CustomButtonsFromCaptionsGetResultsFrom100AndTheHintOfTheirIndex) {
  // Three captions with two hints: the missing third hint becomes an empty string. Results are 100
  // plus the index, so "Skip" at index 2 gets 102.
  TQelDialogCustomButtons buttons({"Keep", "Replace", "Skip"}, {"Keep both files", ""});
  EXPECT_EQ(buttons.GetCaptions(), (std::vector<std::string>{"Keep", "Replace", "Skip"}));
  EXPECT_EQ(buttons.GetHints(), (std::vector<std::string>{"Keep both files", "", ""}));
  EXPECT_EQ(buttons.Get(2).ModalResult, 102);
  EXPECT_FALSE(buttons.AllHintsEmpty());
  // This is the one button with a hint; the two that stay have empty ones.
  buttons.Remove({"Keep", "Keep both files", 100});
  EXPECT_TRUE(buttons.AllHintsEmpty());
  // Assign replaces what was there.
  buttons.Assign({"One"}, {});
  ASSERT_EQ(buttons.Count(), 1);
  // Numbering starts again at 100 after Assign instead of going on from the earlier buttons.
  EXPECT_EQ(buttons.Get(0), (TQelDialogCustomButton{"One", "", 100}));
  buttons.Clear();
  EXPECT_EQ(buttons.Count(), 0);
  EXPECT_TRUE(buttons.AllHintsEmpty());
}

TEST(TaskDialogTest, PresetsStartFromTheMinimalDialog) {
  struct Case {
    const char* Name;
    TTaskDialogProperties Properties;
    TQelDialogIcon Icon;
    std::vector<int> CustomResults;
    TQelDialogButtons CommonButtons;
    std::string CheckBox;
  };
  const std::vector<Case> cases = {
      {"Minimal", TTaskDialogProperties::Minimal("T", "M"), TQelDialogIcon::diBlank, {}, {}, ""},
      {"DoNotShowAgain",
       TTaskDialogProperties::DoNotShowAgain("T", "M"),
       TQelDialogIcon::diQuestion,
       {},
       {TQelDialogButton::dbOk},
       "&Do not show again"},
      {"Question", TTaskDialogProperties::Question("T", "M"), TQelDialogIcon::diQuestion, {2, 6, 7}, {}, ""},
      {"Error", TTaskDialogProperties::Error("T", "M"), TQelDialogIcon::diError, {1}, {}, ""},
      {"Information", TTaskDialogProperties::Information("T", "M"), TQelDialogIcon::diInformation, {1}, {}, ""},
      {"Warning", TTaskDialogProperties::Warning("T", "M"), TQelDialogIcon::diWarning, {1, 2}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TTaskDialogProperties& properties = c.Properties;
    EXPECT_EQ(properties.MessageTitle, "T");
    EXPECT_EQ(properties.MessageText, "M");
    // Question alone has a caption of its own; the others take the product's title. Wrapping the
    // name in std::string compares the text instead of the pointers.
    EXPECT_EQ(properties.DialogCaption, std::string(c.Name) == "Question" ? "Question" : TProductInfo::Title());
    EXPECT_EQ(properties.IconType, c.Icon);
    EXPECT_EQ(properties.CommonButtons, c.CommonButtons);
    EXPECT_EQ(properties.CheckBoxMessage, c.CheckBox);
    EXPECT_FALSE(properties.CheckState);
    EXPECT_EQ(properties.DefaultButton, mrOk);
    EXPECT_EQ(properties.DialogResult, TQelDialogResult::drNone);
    std::vector<int> results;
    for (int index = 0; index < properties.CustomButtons().Count(); ++index)
      results.push_back(properties.CustomButtons().Get(index).ModalResult);
    EXPECT_EQ(results, c.CustomResults);
  }
  const TTaskDialogProperties created = TTaskDialogProperties::Create("Title");
  EXPECT_EQ(created.IconType, TQelDialogIcon::diWarning);
  EXPECT_EQ(created.CommonButtons, (TQelDialogButtons{TQelDialogButton::dbOk}));
  EXPECT_TRUE(created.MessageText.empty());
  EXPECT_FALSE(created.HasCustomButtons());
}

TEST(TaskDialogTest, ACopyHasCustomButtonsOfItsOwn) {
  TTaskDialogProperties original = TTaskDialogProperties::Warning("T", "M");
  // Copy construction is tried here and copy assignment below, since each has to duplicate the
  // button list by itself.
  TTaskDialogProperties copy = original;
  copy.CustomButtons().Add("Later", 100);
  EXPECT_EQ(original.CustomButtons().Count(), 2);
  EXPECT_EQ(copy.CustomButtons().Count(), 3);
  // Warning brings two buttons and the copy added a third, so the original now has 3 and must keep
  // them when the copy is cleared.
  original = copy;
  copy.CustomButtons().Clear();
  EXPECT_EQ(original.CustomButtons().Count(), 3);
}

}  // namespace
}  // namespace qel
