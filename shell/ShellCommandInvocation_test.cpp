/*
 * Drives InvokeContextMenuVerb against a recording handler that keeps its queries and invocations,
 * then compares what arrived with what the command asked for. The first test walks the whole path
 * from command to recorded run, the second looks at the filled info itself, and the third makes
 * the query or the run fail. One info is reused across calls in the last two tests, so they also
 * rely on each fill starting from nothing.
 */
#include "shell/ShellCommandInvocation.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ShellErrors.h"
#include "shell/ContextMenuTesting.h"

namespace qel {
namespace {

using enum TShellAction;
using testing::TRecordingContextMenu;

// The command comes by value, so the change stays in the returned copy.
TShellCommand ShellCommandInvocationTestWithout(TShellCommand command, TOperationOption option) {
  command.OperationOptions.Exclude(option);
  return command;
}

TShellCommand ShellCommandInvocationTestWith(TShellCommand command, TOperationOption option) {
  command.OperationOptions.Include(option);
  return command;
}

TEST(ShellCommandInvocationTest, CommandsReachTheMenuWithShiftSilenceAndWorkingFolderAsTheyAsk) {
  struct Case {
    const char* Name;
    TShellCommand Command;
    const char* Ran;
    bool ShiftDown;
    bool NoUi;
    const char* Directory;
  };
  // The first two rows run the same verb and differ only in soAllowUndo, which alone decides the
  // Shift key. A destination becomes the working folder for open and default, while the copy row
  // expects an empty one although it has a destination.
  const Case cases[] = {
      {"delete to the trash", TShellCommand(saDelete), "delete", false, false, ""},
      {"delete without undo", ShellCommandInvocationTestWithout(saDelete, TOperationOption::soAllowUndo), "delete",
       true, false, ""},
      {"permanent delete", TShellCommand(saDeleteNoUndo), "delete", true, false, ""},
      {"silent copy", ShellCommandInvocationTestWith(saCopy, TOperationOption::soSilent), "copy", false, true, ""},
      {"open in a folder", TShellCommand(saOpen, "/srv/a b"), "open", false, false, "/srv/a b"},
      {"default in a folder", TShellCommand(saDefault, "/srv"), "open", false, false, "/srv"},
      {"copy to a folder", TShellCommand(saCopy, "/srv/target"), "copy", false, false, ""},
      {"a free verb", TShellCommand(std::string_view("zip")), "zip", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordingContextMenu handler;
    TCMInvokeCommandInfo info;
    // Must vanish: the rows that expect an empty directory fail if the fill keeps old fields.
    info.Directory = "left over";
    InvokeContextMenuVerb(info, handler, c.Command);
    ASSERT_EQ(handler.Queries.size(), 1U);
    EXPECT_EQ(handler.Queries[0].Flags, CMF_OPTIMIZEFORINVOKE);
    EXPECT_EQ(handler.Queries[0].IdCmdFirst, 1U);
    EXPECT_EQ(handler.Queries[0].IdCmdLast, 0x7FFFU);
    ASSERT_EQ(handler.Invocations.size(), 1U);
    const TContextMenuInvocation& ran = handler.Invocations[0];
    EXPECT_EQ(ran.Verb, c.Ran);
    EXPECT_EQ(ran.ShiftDown, c.ShiftDown);
    EXPECT_EQ(ran.NoUi, c.NoUi);
    EXPECT_TRUE(ran.AsyncOk);
    EXPECT_EQ(ran.Directory, c.Directory);
    EXPECT_EQ(ran.Show, SW_SHOWNORMAL);
  }
}

TEST(ShellCommandInvocationTest, FillStartsAfreshAndNeverTurnsAMissingVerbIntoAnOffset) {
  TCMInvokeCommandInfo info;
  info.Parameters = "stale";
  info.Window = 7;
  FillInvokeCommandInfo(info, TShellCommand(saCut));
  // CMIC_MASK_UNICODE (0x4000) plus CMIC_MASK_ASYNCOK (0x100000); a cut adds no Shift bit.
  EXPECT_EQ(info.Mask, 0x00104000U);
  // std::get throws when Verb holds another alternative, so this also proves that the verb is text
  // and not an offset.
  EXPECT_EQ(std::get<std::string>(info.Verb), "CUT");
  EXPECT_EQ(info.Parameters, "");
  EXPECT_EQ(info.Window, 0U);

  FillDefaultInvokeCommandInfo(info);
  EXPECT_EQ(std::get<std::string>(info.Verb), "DEFAULT");

  // A command without verb must not run whatever entry comes first.
  TRecordingContextMenu handler;
  // The info still holds "DEFAULT" from the fill above, so the empty verb has to replace it for
  // this to raise.
  EXPECT_THROW(InvokeContextMenuVerb(info, handler, TShellCommand(saUnknown)), EPaneviewError);
  EXPECT_TRUE(handler.Invocations.empty());
}

TEST(ShellCommandInvocationTest, FailuresOfQueryOrInvocationRaise) {
  TRecordingContextMenu failingQuery;
  failingQuery.QueryResult = E_FAIL;
  TCMInvokeCommandInfo info;
  EXPECT_THROW(InvokeContextMenuVerb(info, failingQuery, TShellCommand(saOpen)), EPaneviewError);
  // The query fails before the info is filled, so nothing may have run.
  EXPECT_TRUE(failingQuery.Invocations.empty());

  TRecordingContextMenu refusing;
  refusing.OnRun = [](const TContextMenuInvocation&) { return HResultFromWin32(5); };
  try {
    InvokeContextMenuVerb(info, refusing, TShellCommand(saCopy));
    FAIL() << "a refused command must raise";
  } catch (const EPaneviewError& error) {
    // The Win32 code 5 is wrapped into a failure HRESULT by the handler and has to come out of the
    // exception as 5 again.
    EXPECT_EQ(error.ErrorCode(), 5U);
  }
}

}  // namespace
}  // namespace qel
