/*
 * Checks the translation tables and the choice of the default button without opening a window.
 * Most tests run a list of cases through one function, with SCOPED_TRACE naming the case that
 * failed. Expected icon numbers and some modal results are written as plain numbers, so a changed
 * constant fails here as well. Values cast from outside an enumeration reach the throws behind the
 * switches.
 */
#include "ui/kit/DialogsTables.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/Exceptions.h"

namespace qel {
namespace {

using enum TQelDialogButton;

TEST(DialogsTables, IconsMapToTheTaskDialogsMainIcons) {
  const struct {
    TQelDialogIcon Icon;
    int MainIcon;
  } cases[] = {
      {TQelDialogIcon::diBlank, 0},       {TQelDialogIcon::diUser, 0},
      {TQelDialogIcon::diHand, 2},        {TQelDialogIcon::diError, 2},
      {TQelDialogIcon::diStop, 2},        {TQelDialogIcon::diWarning, 1},
      {TQelDialogIcon::diExclamation, 1}, {TQelDialogIcon::diInformation, 3},
      {TQelDialogIcon::diAsterisk, 3},    {TQelDialogIcon::diShield, 4},
      {TQelDialogIcon::diQuestion, 99},   {TQelDialogIcon::diShieldError, 105},
      {TQelDialogIcon::diShieldOk, 106},  {TQelDialogIcon::diShieldWarning, 107},
  };
  // Several icons share one number, for example diHand, diError and diStop all give 2, so the
  // mapping cannot be reversed.
  for (const auto &c : cases) {
    SCOPED_TRACE(EnumToString(c.Icon));
    EXPECT_EQ(TaskDialogMainIcon(c.Icon), c.MainIcon);
  }
}

TEST(DialogsTables, TaskAndMessageDialogsKeepTheButtonsTheyCanShow) {
  // Sets the fifteen low bits, so each expected set below is what the intersection leaves over.
  const TQelDialogButtons all = TQelDialogButtons::FromBits(0x7FFF);
  EXPECT_EQ(TaskDialogCommonButtons(all), (TQelDialogButtons{dbOk, dbYes, dbNo, dbCancel, dbRetry, dbClose}));
  EXPECT_EQ(MessageDialogButtons(all), (TQelDialogButtons{dbYes, dbNo, dbOk, dbCancel, dbAbort, dbRetry, dbIgnore,
                                                          dbClose, dbYesToAll, dbNoToAll}));
  // None of these three is a common button, and the result is an empty set, not an error.
  EXPECT_TRUE(TaskDialogCommonButtons({dbHelp, dbIgnore, dbYesToAll}).Empty());
  // The bottom row: accepting answers first, with the predefined captions.
  std::vector<std::string> captions;
  std::vector<int> results;
  // The buttons are given in the reverse of the expected order, which shows that the row order
  // comes from the table and not from the caller.
  for (const auto &button : DialogButtonRow({dbClose, dbCancel, dbNo, dbYes})) {
    captions.push_back(button.Caption);
    results.push_back(button.ModalResult);
    EXPECT_TRUE(button.Hint.empty());
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"&Yes", "&No", "&Cancel", "&Close"}));
  // These are the modal results of Yes, No, Cancel and Close, in the same order as the captions.
  EXPECT_EQ(results, (std::vector<int>{6, 7, 2, 8}));
}

TEST(DialogsTables, MessageDialogKindsGiveIconsAndEventTypes) {
  using platform::TEventType;
  const struct {
    TQelDialogType Type;
    TQelDialogIcon Icon;
    TEventType Event;
  } cases[] = {
      {TQelDialogType::dtWarning, TQelDialogIcon::diWarning, TEventType::Warning},
      {TQelDialogType::dtError, TQelDialogIcon::diError, TEventType::Error},
      {TQelDialogType::dtInformation, TQelDialogIcon::diInformation, TEventType::Information},
      {TQelDialogType::dtConfirmation, TQelDialogIcon::diQuestion, TEventType::Information},
      {TQelDialogType::dtCustom, TQelDialogIcon::diBlank, TEventType::Error},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(EnumToString(c.Type));
    EXPECT_EQ(MessageDialogIcon(c.Type), c.Icon);
    EXPECT_EQ(MessageDialogEventType(c.Type), c.Event);
  }
  // The switch names five kinds and 9 is none of them. The cast to void discards a result that is
  // marked nodiscard.
  EXPECT_THROW(static_cast<void>(MessageDialogIcon(static_cast<TQelDialogType>(9))), EUnknownEnumException);
  // Task dialogs written to the event log: only warnings and errors stand out.
  EXPECT_EQ(TaskDialogEventType(TQelDialogIcon::diWarning), TEventType::Warning);
  EXPECT_EQ(TaskDialogEventType(TQelDialogIcon::diError), TEventType::Error);
  // diStop has the same main icon as diError, yet its entry type is Information.
  EXPECT_EQ(TaskDialogEventType(TQelDialogIcon::diStop), TEventType::Information);
}

TEST(DialogsTables, TheDefaultButtonIsTheAskedOneTheFirstOfTheRowOrNone) {
  using TKind = TDialogDefaultButton::TKind;
  EXPECT_EQ(MessageDialogDefault(TQelDialogResult::drOk).Kind, TKind::OwnRule);
  EXPECT_EQ(MessageDialogDefault(TQelDialogResult::drNone).Kind, TKind::None);
  // A result other than drOk and drNone carries its modal result along, which ChooseDefaultButton
  // later looks for.
  const TDialogDefaultButton no = MessageDialogDefault(TQelDialogResult::drNo);
  EXPECT_EQ(no.Kind, TKind::ModalResult);
  EXPECT_EQ(no.ModalResult, mrNo);
  EXPECT_EQ(MessageDialogDefault(TQelDialogResult::drYesToAll).ModalResult, mrYesToAll);
  // Caught by hand because the text is compared too; without the ADD_FAILURE a call that does not
  // throw would pass unnoticed.
  try {
    static_cast<void>(MessageDialogDefault(static_cast<TQelDialogResult>(40)));
    ADD_FAILURE() << "no exception";
  } catch (const EUnknownEnumException &error) {
    EXPECT_EQ(std::string(error.what()), "Cannot convert button \"40\" to TMsgDlgBtn. Not a known tpye.");
  }

  // Shown: a command link (100), then the row Yes, No.
  const std::vector<int> shown = {100, mrYes, mrNo};
  const struct {
    const char *Name;
    TDialogDefaultButton Default;
    std::optional<std::size_t> Chosen;
  } cases[] = {
      {"asked and shown", TDialogDefaultButton::ForResult(mrNo), 2},
      {"asked command link", TDialogDefaultButton::ForResult(100), 0},
      {"asked but not shown: the row's first", TDialogDefaultButton::ForResult(mrClose), 1},
      {"own rule: the row's first", TDialogDefaultButton::OwnRule(), 1},
      {"none", TDialogDefaultButton::NoButton(), std::nullopt},
  };
  // The 1 passed as firstRowButton skips the single command link, so a fallback lands on Yes at
  // index 1 and not on the link at index 0.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ChooseDefaultButton(shown, 1, c.Default), c.Chosen);
  }
  // Without a bottom row the first button; without buttons none.
  EXPECT_EQ(ChooseDefaultButton({100, 101}, 2, TDialogDefaultButton::OwnRule()), 0u);
  // An empty list has no valid index, not even 0, so the own rule gives nothing here.
  EXPECT_EQ(ChooseDefaultButton({}, 0, TDialogDefaultButton::OwnRule()), std::nullopt);
}

}  // namespace
}  // namespace qel
