#include <gtest/gtest.h>

#include <map>

#include "core/CommandLine.h"
#include "core/logging/LoggingTesting.h"
#include "options/commandline/CommandLineParser.h"
#include "options/commandline/CommandLineTesting.h"

namespace qel {
namespace {

using testing::ParamsOf;
using enum TTimeMoment;

// Two options: a Boolean and a text; "DEBUGLOG" is a name the command line
// reserves for another purpose.
class TFakeOptions final : public TInterfacedObject, public virtual ICommandLineOptionsTarget {
 public:
  std::vector<std::string> GetCommandLineSettableProperties() const override {
    return {"ShowGrid", "Language", "DEBUGLOG", "Threads"};
  }
  void SetPropertyValue(std::string_view path, std::string_view valueText) override {
    const std::string name(path);
    // A setter that checks its value itself.
    if (name == "Threads" && valueText.starts_with('-'))
      throw EArgumentOutOfRangeException("Threads must not be negative");
    if (name != "ShowGrid" && name != "Language" && name != "Threads")
      throw EUnknownValueException("The given property \"" + name + "\" does not exist");
    if (name == "ShowGrid" && valueText != "True" && valueText != "False" && valueText != "true" &&
        valueText != "false")
      throw EUnknownValueException("Unable to convert \"" + std::string(valueText) + "\" to a valid value of for \"" +
                                   name + "\".");
    Values[name] = valueText;
  }
  bool TrySetPropertyValue(std::string_view path, std::string_view valueText, bool showErrorDialogs) override {
    LastShowErrorDialogs = showErrorDialogs;
    try {
      SetPropertyValue(path, valueText);
      return true;
    } catch (const EUnknownValueException&) {
      return false;
    }
  }
  std::map<std::string, std::string> Values;
  bool LastShowErrorDialogs = false;
};

class OptionOverridesTest : public testing::CommandLineLogTest {
 protected:
  void SetUp() override {
    testing::CommandLineLogTest::SetUp();
    TQelCommandLineParser::RegisterGlobalOptionsProperties(fOptions);
    SetProcessExitCode(0);
  }
  void TearDown() override {
    TQelCommandLineParser::RegisterGlobalOptionsProperties(nullptr);
    TQelCommandLineParser::FinalizeSharedInstance();
    SetProcessExitCode(0);
    testing::CommandLineLogTest::TearDown();
  }
  std::shared_ptr<TFakeOptions> fOptions = New<TFakeOptions>();
};

TEST_F(OptionOverridesTest, SwitchesNamedAfterOptionsSetThemAtCreate) {
  const auto parser = TQelCommandLineParser::GetInstance();
  parser->SetParams(ParamsOf({"/ShowGrid", "false", "-language", "de"}));
  EXPECT_EQ(parser->FireMoment(tmInitialize), 0);
  EXPECT_TRUE(fOptions->Values.empty());
  EXPECT_EQ(parser->FireMoment(tmCreate), 0);
  EXPECT_EQ(fOptions->Values, (std::map<std::string, std::string>{{"ShowGrid", "false"}, {"Language", "de"}}));
  EXPECT_FALSE(parser->IsTimeMomentUsed(tmShow));
}

TEST_F(OptionOverridesTest, AnExplicitSwitchOfTheSameNameWins) {
  const auto parser = TQelCommandLineParser::GetInstance();
  std::string seen;
  parser->RegisterCmdLineSwitch(
      "Language", [&](const auto& item) { seen = item->Value(); }, {tmInitialize}, TValueExpected::veYes);
  TQelCommandLineParser::RegisterGlobalOptionsProperties(fOptions);
  parser->SetParams(ParamsOf({"/LANGUAGE", "fr", "/DEBUGLOG", "x"}));
  EXPECT_EQ(parser->FireMoment(tmCreate), 0);
  EXPECT_EQ(seen, "fr");
  EXPECT_TRUE(fOptions->Values.empty());  // DEBUGLOG is ignorable, not an option switch
}

TEST_F(OptionOverridesTest, AnUnknownValueIsACriticalErrorWithExitCode) {
  const auto parser = TQelCommandLineParser::GetInstance();
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } const cases[] = {
      {{"/ShowGrid", "maybe"}, "Unable to convert \"maybe\" to a valid value of for \"ShowGrid\"."},
      {{"/Threads", "-2"}, "Threads must not be negative"},
  };
  for (const auto& c : cases) {
    parser->SetParams(ParamsOf(c.arguments));
    try {
      parser->FireMoment(tmCreate);
      ADD_FAILURE() << "no error";
    } catch (const ECommandLineParserCriticalException& error) {
      EXPECT_EQ(error.Message(), c.message);
      EXPECT_EQ(error.ExitCode(), kExitCodeBadArguments);
    }
  }
  int seenCode = 0;
  parser->SetOnCriticalException([&](const auto&, std::string_view, int exitCode, bool& handled) {
    seenCode = exitCode;
    handled = true;
  });
  parser->SetParams(ParamsOf({"/ShowGrid", "maybe", "/Language", "it"}));
  EXPECT_EQ(parser->FireMoment(tmCreate), 0);
  EXPECT_EQ(seenCode, kExitCodeBadArguments);
  EXPECT_EQ(fOptions->Values.at("Language"), "it");
}

// The command line also carries switches that are read elsewhere (installer
// and administration switches, paths beginning with "/"), so a name that is
// no option is no error: it reaches the handler of unknown parameters, and
// the options stay as they are.
TEST_F(OptionOverridesTest, AnUnknownNameIsPassedOnAndChangesNothing) {
  const auto parser = TQelCommandLineParser::GetInstance();
  std::vector<std::string> unknown;
  parser->SetOnParameterNotKnown([&](std::string_view text, int) { unknown.emplace_back(text); });
  bool critical = false;
  parser->SetOnCriticalException([&](const auto&, std::string_view, int, bool& handled) { critical = handled = true; });
  parser->SetParams(ParamsOf({"/ShowGrd", "false", "/NoSuchOption", "5", "/Language", "de"}));
  EXPECT_EQ(parser->FireMoment(tmCreate), 0);
  EXPECT_FALSE(critical);
  EXPECT_EQ(ProcessExitCode(), 0);
  EXPECT_EQ(unknown, (std::vector<std::string>{"/ShowGrd", "false", "/NoSuchOption", "5"}));
  EXPECT_EQ(fOptions->Values, (std::map<std::string, std::string>{{"Language", "de"}}));
}

TEST_F(OptionOverridesTest, TryApplyTellsHowManyParametersItUsed) {
  struct Case {
    std::string param;
    std::string value;
    int used;
    int exitCode;
    std::string showGrid;
  } const cases[] = {
      {"ShowGrid", "false", 0, 0, ""},       {"/home/me/ShowGrid", "false", 0, 0, ""},  // a path, not an option
      {"/QEL_Anything", "5", 2, 0, ""},      {"/QEL_Anything", "/X", 1, 0, ""},
      {"/ShowGrid", "false", 2, 0, "false"}, {"//ShowGrid", "/NOSPLASH", 1, 0, "True"},
      {"/Nothing", "1", 0, 1, ""},
  };
  for (const auto& c : cases) {
    fOptions->Values.clear();
    SetProcessExitCode(0);
    EXPECT_EQ(TQelCommandLineParser::TryApplyCommandLineOptionToGlobalOptions(c.param, c.value), c.used) << c.param;
    EXPECT_EQ(ProcessExitCode(), c.exitCode) << c.param;
    EXPECT_EQ(fOptions->Values["ShowGrid"], c.showGrid) << c.param;
  }
  EXPECT_TRUE(fOptions->LastShowErrorDialogs);
}

TEST_F(OptionOverridesTest, TryApplyByIndexReadsTheProcessArguments) {
  {
    const testing::TScopedArguments arguments({"/ShowGrid", "true"});
    EXPECT_EQ(TQelCommandLineParser::TryApplyCommandLineOptionToGlobalOptions(1), 2);
    EXPECT_EQ(TQelCommandLineParser::TryApplyCommandLineOptionToGlobalOptions(2), 0);
  }
  EXPECT_EQ(fOptions->Values["ShowGrid"], "true");
}

}  // namespace
}  // namespace qel
