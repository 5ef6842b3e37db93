/*
 * Drives a command-line parser through its whole cycle: switches are registered with an action, a
 * parameter list is set, a moment is fired, and the recorded effects are compared. Switch actions
 * append to one list and the handlers for other parameters to another, so order and positions can
 * be checked together. Errors are seen as a raised critical exception, as a call to the installed
 * handler, or as text in the captured log. Some tests also touch process-wide state, such as the
 * exit code, the terminating flag and the registered secrets, and put it back before they end.
 */
#include "options/commandline/CommandLineParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/CommandLine.h"
#include "core/logging/SecretMask.h"
#include "core/threading/ThreadUtils.h"
#include "options/commandline/CommandLineTesting.h"
#include "options/commandline/ShellItemParsing.h"

namespace qel {
namespace {

using testing::ParamsOf;
using enum TTimeMoment;
using enum TValueExpected;
using Entries = std::vector<std::string>;

// Each test gets a fixture of its own, and with it a new parser from Construct(), so registrations
// do not leak from one test to the next. The base class supplies the log that LogText() reads.
class CommandLineParserTest : public testing::CommandLineLogTest {
 protected:
  // A switch that records "<name>=<value>" each time its action runs.
  void Record(std::string_view name, TTimeMoments moments, TValueExpected hasValue = veNo, bool isParent = true) {
    // A switch without a value leaves an empty text after the equals sign, so a run of /A is
    // recorded as "A=".
    fParser->RegisterCmdLineSwitch(
        name, [this](const auto& item) { fRuns.push_back(item->Parameter() + "=" + item->Value()); }, moments, hasValue,
        isParent);
  }
  // Handlers that record "<kind>:<text>@<position>".
  void WatchParameters() {
    // Builds one handler per kind. The inner lambda copies kind because the parameter of the outer
    // one is gone once the handler has been returned.
    const auto watch = [this](std::string kind) {
      return [this, kind](std::string_view text, int position) {
        // Positions count from 1 for the first real argument, because ParamsOf puts the program's
        // path at index 0.
        fParameters.push_back(kind + ":" + std::string(text) + "@" + std::to_string(position));
      };
    };
    fParser->SetOnFolderFound(watch("folder"));
    fParser->SetOnFileFound(watch("file"));
    fParser->SetOnParameterNotKnown(watch("unknown"));
  }
  // The critical error FireMoment raises, or "none".
  std::string CriticalError(TTimeMoment moment) {
    // Only the critical exception is turned into text; any other exception leaves the helper and
    // fails the test. The return value of FireMoment is dropped, so tests that need it call
    // FireMoment themselves.
    try {
      fParser->FireMoment(moment);
    } catch (const ECommandLineParserCriticalException& error) {
      // Message and code are joined so that one comparison covers both, as in "Mandatory value
      // missing (160)".
      return error.Message() + " (" + std::to_string(error.ExitCode()) + ")";
    }
    return "none";
  }

  // Construct() gives an instance apart from the shared one; Create() is refused with an
  // exception, which RegistrationConflicts checks.
  std::shared_ptr<IQelCommandLineParser> fParser = TQelCommandLineParser::Construct();
  Entries fRuns;
  Entries fParameters;
};

TEST_F(CommandLineParserTest, MomentsFireInOrderOncePerParameterList) {
  Record("A", {tmInitialize});
  Record("B", {tmCreate});
  Record("F", {tmFinalize});
  fParser->SetParams(ParamsOf({"/A", "-b", "/F"}));
  // tmInitialize has not been fired yet, so firing tmCreate runs it first: A is recorded before B
  // although only tmCreate was asked for.
  EXPECT_EQ(fParser->FireMoment(tmCreate), 0);
  EXPECT_EQ(fRuns, (Entries{"A=", "B="}));
  // Both moments have already passed for this list, so firing them again must add nothing.
  EXPECT_EQ(fParser->FireMoment(tmInitialize), 0);
  EXPECT_EQ(fParser->FireMoment(tmCreate), 0);
  EXPECT_EQ(fRuns.size(), 2u);
  // A new parameter list starts the moments afresh, which is why /A runs a second time on the same
  // parser.
  fParser->SetParams(ParamsOf({"/A"}));
  fParser->FireMoment(tmInitialize);
  EXPECT_EQ(fRuns, (Entries{"A=", "B=", "A="}));
  // The answer comes from the registrations: F is still registered for tmFinalize, though the
  // current list has no /F and that moment was never fired.
  EXPECT_TRUE(fParser->IsTimeMomentUsed(tmFinalize));
  EXPECT_FALSE(fParser->IsTimeMomentUsed(tmShow));
}

// Whether the entry after /A becomes its value depends on what the parser knows. An unregistered
// /B is taken as the value, a registered /B is a switch of its own, and /A is then left empty or,
// with veYes, fails. Surrounding quotes are removed from a value, but a bare pair of quotes is
// kept as it stands.
TEST_F(CommandLineParserTest, ValuesFollowTheirSwitches) {
  struct Case {
    Entries arguments;
    bool bRegistered;
    TValueExpected aValue;
    std::string expected;
  } const cases[] = {
      {{"/A", "/B"}, false, veOptional, "A=/B"},
      {{"/A", "/B"}, true, veOptional, "A= B="},
      {{"/A", "/B"}, true, veYes, "Mandatory value missing (160)"},
      {{"/A", "/home/me/x"}, true, veYes, "A=/home/me/x"},
      {{"/A", "\"two words\""}, false, veYes, "A=two words"},
      {{"/A", "\"\""}, false, veYes, "A=\"\""},
      {{"/A", "/DEBUGLOG"}, false, veOptional, "A="},  // an ignorable switch is no value
  };
  for (const auto& c : cases) {
    // Registrations stay with a parser, so each case needs a new one; otherwise B from one case
    // would change how the next case reads "/B".
    fParser = TQelCommandLineParser::Construct();
    fParser->RegisterParametersToIgnore({"DEBUGLOG"});
    fRuns.clear();
    Record("A", {tmInitialize}, c.aValue);
    if (c.bRegistered) Record("B", {tmInitialize});
    fParser->SetParams(ParamsOf(c.arguments));
    auto result = CriticalError(tmInitialize);
    // Without an error the runs are joined with blanks, so that one expected text can describe
    // either outcome: "A= B=" for two runs, or the error with its code.
    if (result == "none") {
      result.clear();
      for (const auto& run : fRuns) result += (result.empty() ? "" : " ") + run;
    }
    EXPECT_EQ(result, c.expected) << c.arguments.back();
  }
}

// USER would run at tmShow, yet firing tmInitialize already raises the error. A bad command line
// is thus refused before the program has started its work.
TEST_F(CommandLineParserTest, MandatoryValueOfALaterMomentIsMissedAtTheFirstMoment) {
  Record("USER", {tmShow}, veYes);
  fParser->SetParams(ParamsOf({"/x", "/USER"}));
  EXPECT_EQ(CriticalError(tmInitialize), "Mandatory value missing (160)");
  EXPECT_NE(LogText().find("Mandatory value missing"), std::string::npos);
}

TEST_F(CommandLineParserTest, ChildSwitchesBelongToTheParentBeforeThem) {
  Entries childValues;
  // The parent's action reads the children from its own item, so they must have been attached
  // before it runs. In the list below /P is at 1, the two /C at 2 and 4, and their values at 3 and
  // 5; a child reports the position of its switch, hence "1@2" and "2@4".
  fParser->RegisterCmdLineSwitch("P",
                                 [&](const auto& item) {
                                   for (const auto& child : item->Children())
                                     childValues.push_back(child->Value() + "@" + std::to_string(child->Position()));
                                 },
                                 {tmInitialize});
  // The last argument makes C a child switch. Its recording action is there to show that it is not
  // called.
  Record("C", {tmInitialize}, veYes, false);
  fParser->SetParams(ParamsOf({"/P", "/C", "1", "/C", "2"}));
  EXPECT_EQ(fParser->FireMoment(tmInitialize), 0);
  EXPECT_EQ(childValues, (Entries{"1@2", "2@4"}));
  EXPECT_TRUE(fRuns.empty());  // children run no action of their own

  // The new list holds no /P, so the child has nothing to attach to; the parent seen in the
  // previous list does not count.
  fParser->SetParams(ParamsOf({"/C", "1"}));
  EXPECT_EQ(CriticalError(tmInitialize), "Child-switch without parent detected: C (87)");
}

// Folders and files are told apart by what exists on disk, so real ones are created first. Entries
// that belong to ignored or registered switches must reach none of the handlers.
TEST_F(CommandLineParserTest, OtherParametersGoToTheHandlerOfTheirKind) {
  const auto folder = std::filesystem::temp_directory_path() / "tolvane-cmdline-folder";
  std::filesystem::create_directories(folder);
  const auto file = folder / "file.txt";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the parser looks at it.
  std::ofstream(file) << "x";
  // The shell item parser is set through a free function and not on fParser, so it outlives this
  // test's parser and has to be taken out again at the end.
  SetShellItemParser([](std::string_view text) -> std::shared_ptr<IInterface> {
    return text == "shell:Desktop" ? New<TInterfacedObject>() : nullptr;
  });
  // LATER does not run at tmInitialize, but its value is already claimed: /tmp at position 12 must
  // not be reported as a folder.
  Record("LATER", {tmCreate}, veYes);
  // The name is given with its indicator here and without it in the next call; both spellings are
  // accepted, and the one registration covers /DEBUGLOG and -DEBUGLOG.
  fParser->RegisterParametersToIgnore({"/DEBUGLOG"});
  // With true the entry after the switch is ignored as well, so "skipped" at position 9 is not
  // reported as unknown.
  fParser->RegisterParametersToIgnore({"SKIP"}, true);
  WatchParameters();
  // An exclamation mark is added when no item object comes along, so the expected text without it
  // also proves that the object was passed.
  fParser->SetOnItemIdListFound([this](std::string_view text, int position, const std::shared_ptr<IInterface>& item) {
    fParameters.push_back("item:" + std::string(text) + "@" + std::to_string(position) + (item ? "" : "!"));
  });
  fParser->SetParams(ParamsOf({folder.string(), file.string(), "nothing here", "/DEBUGLOG", "-DEBUGLOG",
                               "/QEL_Anything", "5", "/SKIP", "skipped", "shell:Desktop", "/LATER", "/tmp"}));
  EXPECT_EQ(fParser->FireMoment(tmInitialize), 0);
  // Positions refer to the whole list: entries 4 to 9 are passed over in silence, yet
  // shell:Desktop keeps its position 10.
  EXPECT_EQ(fParameters, (Entries{"folder:" + folder.string() + "@1", "file:" + file.string() + "@2",
                                  "unknown:nothing here@3", "item:shell:Desktop@10"}));
  // Parameters nobody knows are reported during the first moment only.
  fParameters.clear();
  fParser->SetParams(ParamsOf({"nothing here"}));
  fParser->FireMoment(tmInitialize);
  EXPECT_TRUE(fParameters.empty());
  SetShellItemParser({});
  std::filesystem::remove_all(folder);
}

// An action may decline its optional value by clearing the flag on the item. The value is then
// treated as a parameter of its own at its original position: /tmp at 2 goes to the folder handler
// and "elsewhere" at 4 to the unknown one.
TEST_F(CommandLineParserTest, AnUnusedOptionalValueIsHandedBack) {
  fParser->RegisterCmdLineSwitch(
      "O", [](const auto& item) { item->SetWasOptionalValueUsed(false); }, {tmInitialize}, veOptional);
  WatchParameters();
  fParser->SetParams(ParamsOf({"/O", "/tmp", "/O", "elsewhere"}));
  EXPECT_EQ(fParser->FireMoment(tmInitialize), 0);
  EXPECT_EQ(fParameters, (Entries{"folder:/tmp@2", "unknown:elsewhere@4"}));
}

TEST_F(CommandLineParserTest, LateRegistrationRunsEveryOccurrenceAtOnce) {
  fParser->SetParams(ParamsOf({"/L", "1", "x", "/L", "2"}));
  fParser->FireMoment(tmCreate);
  // tmInitialize has already passed, as firing tmCreate included it, so registering runs the
  // action immediately for both /L entries. The second moment, tmShow, has not been fired and adds
  // no run.
  Record("L", {tmInitialize, tmShow}, veYes);
  EXPECT_EQ(fRuns, (Entries{"L=1", "L=2"}));

  // The exit code belongs to the process, so it is cleared first to make sure that the value
  // checked below comes from this registration.
  SetProcessExitCode(0);
  fParser = TQelCommandLineParser::Construct();
  fParser->SetParams(ParamsOf({"/CHILD"}));
  fParser->FireMoment(tmInitialize);
  Record("CHILD", {tmInitialize}, veNo, false);  // a failure there sets the exit code and does not raise
  EXPECT_EQ(ProcessExitCode(), kExitCodeInvalidParameter);
  EXPECT_NE(LogText().find("Child-switches are not allowed in TimeMoment tmInitialize"), std::string::npos);
  SetProcessExitCode(0);
}

// Walks through the ways in which a name can be registered twice. A normal registration beats a
// low-priority one in either order and without a log line, an equal priority is logged and the
// newer handler wins, and between normal and ignorable switches the earlier registration stays.
TEST_F(CommandLineParserTest, RegistrationConflicts) {
  fParser->RegisterCmdLineSwitch("S", [this](const auto&) { fRuns.push_back("normal"); }, {tmInitialize});
  // The last argument marks the low priority; coming after the normal S, this handler must not
  // replace it.
  fParser->RegisterCmdLineSwitch(
      "s", [this](const auto&) { fRuns.push_back("low"); }, {tmInitialize}, veNo, true, {}, true);
  fParser->RegisterCmdLineSwitch(
      "T", [this](const auto&) { fRuns.push_back("low T"); }, {tmInitialize}, veNo, true, {}, true);
  // The reverse order: the normal handler takes the place of the low-priority one registered just
  // before.
  fParser->RegisterCmdLineSwitch("T", [this](const auto&) { fRuns.push_back("normal T"); }, {tmInitialize});
  EXPECT_EQ(LogText().find("already registered"), std::string::npos);
  fParser->RegisterCmdLineSwitch("S", [this](const auto&) { fRuns.push_back("newer"); }, {tmInitialize});
  EXPECT_NE(LogText().find("Parameter S was already registered with same priority. Will now register new handler!"),
            std::string::npos);
  fParser->RegisterParametersToIgnore({"/IGN"});
  // The name is already ignorable, so this action is not taken over; "ign" is missing from the
  // runs below.
  fParser->RegisterCmdLineSwitch("IGN", [this](const auto&) { fRuns.push_back("ign"); }, {tmInitialize});
  EXPECT_NE(LogText().find("Parameter IGN was already registered as an ignorable switch."), std::string::npos);
  // T is a normal switch, so the call stops there and does not get as far as LOST.
  fParser->RegisterParametersToIgnore({"T", "LOST"});
  EXPECT_NE(LogText().find("Parameter T was already registered as a normal switch."), std::string::npos);

  fParser->SetParams(ParamsOf({"/S", "/T", "/IGN", "/LOST"}));
  WatchParameters();
  fParser->FireMoment(tmInitialize);
  EXPECT_EQ(fRuns, (Entries{"newer", "normal T"}));
  EXPECT_EQ(fParameters, (Entries{"unknown:/LOST@4"}));  // the names after the conflict were not taken

  // An empty set of moments would give a switch that can never run, so it is refused with an
  // exception.
  EXPECT_THROW(fParser->RegisterCmdLineSwitch("NEVER", {}, TTimeMoments{}), EInvalidArgumentValue);
  EXPECT_THROW(TQelCommandLineParser::Create(), EInvalidOperation);
}

TEST_F(CommandLineParserTest, CriticalErrorsGoToTheHandler) {
  // The last argument checks the item before the action may run. "bad" fails the check, so the
  // action that would record "V=bad" is not called.
  fParser->RegisterCmdLineSwitch(
      "V", [this](const auto& item) { fRuns.push_back("V=" + item->Value()); }, {tmInitialize}, veYes, true,
      [](const auto& item) { return item->Value() == "good"; });
  Record("NEXT", {tmInitialize});
  fParser->SetParams(ParamsOf({"/V", "bad", "/NEXT"}));
  EXPECT_EQ(CriticalError(tmInitialize), "Commandline arguments invalid for parameter:\"V\" (160)");

  std::vector<int> seenCodes;
  bool handle = true;
  // The handler decides through its last parameter: true lets the firing go on, false still raises
  // the exception. It refers to locals of this test, so changing handle below changes the answer
  // of the handler already installed.
  fParser->SetOnCriticalException([&](const auto& item, std::string_view, int exitCode, bool& handled) {
    seenCodes.push_back(exitCode);
    EXPECT_EQ(item->Parameter(), "V");
    EXPECT_EQ(item->Position(), -1);  // reset before the handler runs
    handled = handle;
  });
  fParser->SetParams(ParamsOf({"/V", "bad", "/NEXT"}));
  // The error counts as dealt with, so firing returns 0 and goes on to /NEXT.
  EXPECT_EQ(fParser->FireMoment(tmInitialize), 0);
  EXPECT_EQ(fRuns, (Entries{"NEXT="}));  // "bad" was then a parameter of its own

  handle = false;
  fParser->SetParams(ParamsOf({"/V", "bad"}));
  EXPECT_THROW(fParser->FireMoment(tmInitialize), ECommandLineParserCriticalException);

  // This handler leaves the flag alone but asks the application to terminate. FireMoment then
  // returns an exit code and raises nothing, and /NEXT is not run.
  fParser->SetOnCriticalException([](const auto&, std::string_view, int, bool&) { SetApplicationTerminating(true); });
  fParser->SetParams(ParamsOf({"/V", "bad", "/NEXT"}));
  fRuns.clear();
  EXPECT_EQ(fParser->FireMoment(tmInitialize), kExitCodeBadArguments);
  // The flag is process-wide; left set, it would affect the tests that run after this one.
  SetApplicationTerminating(false);
  EXPECT_TRUE(fRuns.empty());
  // Two entries, from the handled and the unhandled call; the third error went to the handler that
  // replaced this one.
  EXPECT_EQ(seenCodes, (std::vector<int>{160, 160}));
}

// An ordinary parser exception thrown by an action is logged and does not stop the firing. The
// switch gives up its value, so "value" is reported as unknown at 2, and /tmp after it is still
// handled.
TEST_F(CommandLineParserTest, NonCriticalErrorsArePassedOver) {
  fParser->RegisterCmdLineSwitch(
      "W", [](const auto&) { throw ECommandLineParserException("W refused"); }, {tmInitialize}, veYes);
  WatchParameters();
  fParser->SetParams(ParamsOf({"/W", "value", "/tmp"}));
  EXPECT_EQ(fParser->FireMoment(tmInitialize), 0);
  EXPECT_EQ(fParameters, (Entries{"unknown:value@2", "folder:/tmp@3"}));
  EXPECT_NE(LogText().find("W refused"), std::string::npos);
}

TEST_F(CommandLineParserTest, SecretValuesNeverReachTheLogInClear) {
  fParser->RegisterCmdLineSwitch(
      "PASSWORD", [](const auto& item) { throw ECommandLineParserException("refused " + item->Value()); },
      {tmInitialize}, veYes);
  Record("V", {tmInitialize}, veYes);
  // Two ways for a secret to reach a log line: an action that puts the password in its message,
  // and the parser's own refusal of typographic quotes, which quotes the text.
  fParser->SetParams(ParamsOf({"/PASSWORD", "hunter2x", "/V", "\u201Esecret1\u201C"}));
  // The exception itself keeps the clear text, since the user has to see what was refused; the
  // masking applies to the log.
  EXPECT_EQ(CriticalError(tmInitialize), "Unsupported quotation marks: \u201Esecret1\u201C (160)");
  const auto log = LogText();
  EXPECT_NE(log.find("refused ********"), std::string::npos) << log;
  EXPECT_NE(log.find("Unsupported quotation marks: ********"), std::string::npos) << log;
  EXPECT_EQ(log.find("hunter2x"), std::string::npos) << log;
  EXPECT_EQ(log.find("secret1"), std::string::npos) << log;
  // Registered secrets outlive the parser. Each is taken back, the quoted text and its inner part
  // separately, so that later logs are not masked by them.
  UnregisterSecret("hunter2x");
  UnregisterSecret("secret1");
  UnregisterSecret("\u201Esecret1\u201C");
}

}  // namespace
}  // namespace qel
