/*
 * Checks the behaviour of TQelGlobalOptions through TSampleOptions objects: the process-wide
 * instance, change events in batches, properties set by path, reading, copying and validation.
 * Much of what is tested happens in the destructor, where an options object may delete a
 * downloaded installer and save its file, so many tests end an object's life in an inner block and
 * then look at the disk. The instance pointer, the command line, the language, the main-window
 * query and the cached application-data path outlive a single object. Tests that change them
 * therefore depend on the order of their steps and mostly put the state back at the end.
 */
#include "options/global/GlobalOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "core/Exceptions.h"
#include "core/localization/Localization.h"
#include "core/logging/ErrorDialog.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "options/global/EncipheredProperties.h"
#include "options/global/GlobalOptionsTesting.h"
#include "core/text/DateTimeConvert.h"
#include "tests/TestSupport.h"

namespace qel::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The first check also fails if an earlier test left an options object alive. A second object
// neither takes over the pointer nor clears it when it is destroyed at the end of the inner block.
TEST_F(GlobalOptionsTest, FirstObjectIsTheInstanceUntilItGoes) {
  ASSERT_EQ(TQelGlobalOptions::Instance(), nullptr);
  auto first = MakeOptions();
  EXPECT_EQ(TQelGlobalOptions::Instance(), first.get());
  {
    auto second = MakeOptions();
    EXPECT_EQ(TQelGlobalOptions::Instance(), first.get());
  }
  EXPECT_EQ(TQelGlobalOptions::Instance(), first.get());
  EXPECT_EQ(first->GetName(), "GlobalOptions");
  // A virtual call made in a base constructor would not reach the override, so a count of 1 shows
  // that the defaults are set once the whole object exists.
  EXPECT_EQ(first->SetDefaultValuesCalls, 1);
  EXPECT_TRUE(first->GetInitialized());
  first.reset();
  EXPECT_EQ(TQelGlobalOptions::Instance(), nullptr);
}

TEST_F(GlobalOptionsTest, OneChangeEventPerOutermostBatchWithTheHighestLevel) {
  auto options = MakeOptions();
  std::vector<TUpdateLevel> levels;
  // The handler captures levels and options by reference; both live as long as the events that are
  // fired here.
  options->OnChange().Add([&](TObject* sender, TUpdateLevel level) {
    EXPECT_EQ(sender, options.get());
    levels.push_back(level);
  });

  options->Changed(TUpdateLevel::ualQuick);
  EXPECT_THAT(levels, ElementsAre(TUpdateLevel::ualQuick)) << "outside a batch at once";

  levels.clear();
  options->BeginUpdate();
  options->BeginUpdate();
  options->Changed(TUpdateLevel::ualQuick);
  // The highest level comes second on purpose of the check: after Quick, Full, Repaint the single
  // event must carry Full, which neither "first wins" nor "last wins" would give.
  options->Changed(TUpdateLevel::ualFull);
  options->Changed(TUpdateLevel::ualRepaint);
  // The depth goes from 2 to 1 here, so the event has to wait for the next EndUpdate.
  options->EndUpdate();
  EXPECT_TRUE(levels.empty()) << "nested batches fire nothing";
  options->EndUpdate();
  EXPECT_THAT(levels, ElementsAre(TUpdateLevel::ualFull));

  levels.clear();
  // A batch without any Changed call still fires, with the lowest level. Full from the batch
  // before must not be carried over.
  options->BeginUpdate();
  options->EndUpdate();
  EXPECT_THAT(levels, ElementsAre(TUpdateLevel::ualRepaint)) << "the level starts afresh per batch";

  levels.clear();
  // The depth is already 0. The extra call must be ignored.
  options->EndUpdate();
  EXPECT_TRUE(levels.empty()) << "an unbalanced EndUpdate fires nothing";
}

TEST_F(GlobalOptionsTest, BatchesFromWorkerThreadsFireOncePerOutermostEnd) {
  auto options = MakeOptions();
  // Atomic because a handler runs on the thread that fires the event, which would be a worker if a
  // nested batch fired too early.
  std::atomic<int> fired{0};
  options->OnChange().Add([&](TObject*, TUpdateLevel level) {
    ++fired;
    EXPECT_EQ(level, TUpdateLevel::ualConfigChanged);
  });
  // This outer batch stays open while the workers run, so their own BeginUpdate and EndUpdate
  // pairs are nested and can never bring the depth to 0.
  options->BeginUpdate();
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i)
    workers.emplace_back([&options, i] {
      options->BeginUpdate();
      // Only worker 2 reports ualConfigChanged. The threads run in no fixed order, so the expected
      // level holds only if a later ualQuick does not lower it.
      options->Changed(i == 2 ? TUpdateLevel::ualConfigChanged : TUpdateLevel::ualQuick);
      options->EndUpdate();
    });
  // Joining first makes sure that every level has been reported before the outer batch ends, and
  // that no thread still uses options afterwards.
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(fired.load(), 0);
  options->EndUpdate();
  EXPECT_EQ(fired.load(), 1);
}

TEST_F(GlobalOptionsTest, ReadingIsOneBatch) {
  // MakeOptions does not read at creation, so this file is first read by ReadOptions below, when
  // the handler is already attached and can count the event.
  fFolder.WriteFile("Settings.xml", "<GlobalOptions><Count>2</Count></GlobalOptions>");
  auto options = MakeOptions();
  int fired = 0;
  options->OnChange().Add([&](TObject*, TUpdateLevel) { ++fired; });
  EXPECT_TRUE(options->ReadOptions(true));
  EXPECT_EQ(fired, 1);
  EXPECT_NE(options->GetLastReadTime(), 0);
}

// A path names nested properties with a backslash between the parts. An object such as Child is
// not settable as a whole, but Child\Caption is, since the path ends at a plain value.
TEST_F(GlobalOptionsTest, CommandLineSetsWritableOptionsByName) {
  auto options = MakeOptions();
  const std::vector<std::string> settable = options->GetCommandLineSettableProperties();
  EXPECT_THAT(settable, Contains("Count"));
  EXPECT_THAT(settable, Contains("Kinds"));
  EXPECT_THAT(settable, Contains("Language"));
  EXPECT_THAT(settable, Not(Contains("LastDownloadedInstallerFullPath")));
  EXPECT_THAT(settable, Not(Contains("Name"))) << "the root element's name is not an option";
  EXPECT_THAT(settable, Not(Contains("OldName")));
  EXPECT_THAT(settable, Not(Contains("Child")));

  options->SetPropertyValue("Count", "12");
  options->SetPropertyValue("Enabled", "true");
  options->SetPropertyValue("Kind", "skFast");
  // A set is written as enum names in square brackets, separated by commas.
  options->SetPropertyValue("Kinds", "[skNone,skThorough]");
  options->SetPropertyValue("Id", "{0D152F90-A31E-4091-AD70-7D027A7CBB81}");
  options->SetPropertyValue("CheckForUpdateOptions\\CheckForUpdatesAutomatically", "False");
  options->SetPropertyValue("Child\\Caption", "from switch");
  EXPECT_EQ(options->Count, 12);
  EXPECT_TRUE(options->Enabled);
  EXPECT_EQ(options->Kind, TSampleKind::skFast);
  EXPECT_EQ(options->Kinds, (EnumSet<TSampleKind>{TSampleKind::skNone, TSampleKind::skThorough}));
  EXPECT_EQ(GUIDToString(options->Id), "{0D152F90-A31E-4091-AD70-7D027A7CBB81}");
  EXPECT_EQ(options->Child->Caption, "from switch");
  // An enum property comes back as its name, not as a number, in the same form that
  // SetPropertyValue takes.
  EXPECT_EQ(std::get<std::string>(options->GetProperty("Kind", true)), "skFast");
}

TEST_F(GlobalOptionsTest, DatesAndTimesFollowTheLocale) {
  // Has to stay alive for the whole test, because the date order, the dots and the decimal comma
  // are read from these settings at each conversion.
  const tolvane::testing::ScopedFormatSettings german(tolvane::testing::GermanFormatSettings());
  auto options = MakeOptions();
  options->SetPropertyValue("Stamp", "31.12.2026");
  EXPECT_DOUBLE_EQ(options->Stamp, EncodeDate(2026, 12, 31));
  options->SetPropertyValue("Stamp", "31.12.2026 12:00");
  // A TDateTime counts days, with the time as the fraction: 12:00 is half a day, hence + 0.5.
  EXPECT_DOUBLE_EQ(options->Stamp, EncodeDate(2026, 12, 31) + 0.5);
  options->SetPropertyValue("Ratio", "2,5");
  EXPECT_DOUBLE_EQ(options->Ratio, 2.5);
}

// Runs each bad path or value through both entry points: SetPropertyValue throws
// EUnknownValueException, while TrySetPropertyValue returns false. The message names the full path
// as given, so "Child\Missing" is reported whole and not just as "Missing".
TEST_F(GlobalOptionsTest, RefusedOverridesSayWhy) {
  struct TCase {
    std::string Path;
    std::string Value;
    std::string Message;
  };
  const std::vector<TCase> cases = {
      {"Missing", "1", "The given property \"Missing\" does not exist"},
      {"Count", "twelve", "Unable to convert \"twelve\" to a valid value of for \"Count\"."},
      {"Kind", "skSlow", "Unable to convert \"skSlow\" to a valid value of for \"Kind\"."},
      {"Nothing\\Caption", "x", "The given property \"Nothing\\Caption\" does not exist"},
      {"Child\\Missing", "x", "The given property \"Child\\Missing\" does not exist"},
      // Deleted at exit: the command line must not choose which file.
      {"LastDownloadedInstallerFullPath", "/etc/passwd",
       "The given property \"LastDownloadedInstallerFullPath\" does not exist"},
  };
  auto options = MakeOptions();
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Path);
    try {
      options->SetPropertyValue(test.Path, test.Value);
      // ADD_FAILURE records the failure without leaving the loop, so the remaining cases still
      // run.
      ADD_FAILURE() << "no exception";
    } catch (const EUnknownValueException& error) {
      EXPECT_EQ(error.Message(), test.Message);
    }
    std::vector<std::string> dialogs;
    // The handler refers to the local dialogs vector, so it must be taken out again before the
    // vector goes at the end of this round.
    SetErrorDialogHandler([&](const std::exception& error, std::string_view, bool) { dialogs.emplace_back(error.what()); });
    // The last argument decides whether the error is shown. Two failing calls, one with true and
    // one with false, must leave exactly one dialog.
    EXPECT_FALSE(options->TrySetPropertyValue(test.Path, test.Value, true));
    EXPECT_FALSE(options->TrySetPropertyValue(test.Path, test.Value, false));
    SetErrorDialogHandler({});
    EXPECT_THAT(dialogs, ElementsAre(test.Message));
  }
  // Still the default from SetDefaultValues: the refused "twelve" has not changed the value.
  EXPECT_EQ(options->Count, 5);
  EXPECT_TRUE(options->GetLastDownloadedInstallerFullPath().empty());
  options->Child.reset();
  EXPECT_FALSE(options->TrySetPropertyValue("Child\\Caption", "x", false)) << "a nil object has no properties";
}

// The clean-up runs when the options object is destroyed, so each part ends the object first and
// looks for the file afterwards.
TEST_F(GlobalOptionsTest, DownloadedInstallerIsDeletedOnlyInsideTheDownloadFolder) {
  const std::string downloads = fFolder / "downloads";
  std::filesystem::create_directories(downloads);
  const std::string inside = fFolder.WriteFile("downloads/setup.run", "installer");
  const std::string outside = fFolder.WriteFile("precious.txt", "keep");
  {
    auto options = MakeOptions();
    options->SetInstallerDownloadFolder(downloads);
    options->SetLastDownloadedInstallerFullPath(inside);
  }
  EXPECT_FALSE(FileExists(inside));
  // Both paths name the same file. The second begins with the text of the download folder but
  // leaves it through "..", so comparing prefixes of the raw string would wrongly accept it.
  for (const std::string& path : {outside, downloads + "/../precious.txt"}) {
    auto options = MakeOptions();
    options->SetInstallerDownloadFolder(downloads);
    options->SetLastDownloadedInstallerFullPath(path);
    // Destroys the object now; otherwise it would live until the end of the round and the check
    // would come before the clean-up.
    options.reset();
    EXPECT_TRUE(FileExists(outside)) << path;
  }
  {
    // Only the instance cleans up.
    auto instance = MakeOptions();
    const std::string again = fFolder.WriteFile("downloads/setup2.run", "installer");
    // Created while instance is alive, so it does not become the instance, although its folder and
    // path would otherwise qualify.
    auto other = MakeOptions();
    other->SetInstallerDownloadFolder(downloads);
    other->SetLastDownloadedInstallerFullPath(again);
    other.reset();
    EXPECT_TRUE(FileExists(again));
  }
}

TEST_F(GlobalOptionsTest, WithoutAGivenFolderOnlyTheSetupFolderIsCleanedUp) {
  const TScopedEnvironment config("XDG_CONFIG_HOME", fFolder / "config");
  // The path is cached, so it has to be dropped after the variable is changed; otherwise
  // GetAppDataPath could still answer with the folder found earlier.
  TPath::InvalidateCommonAppDataPath();
  const std::string appData = TPath::GetAppDataPath();
  std::filesystem::create_directories(appData + "Temporary Setups");
  const std::string setup = fFolder.WriteFile("config/Tolvane/Temporary Setups/Tolvane-Setup.run", "x");
  const std::string settings = fFolder.WriteFile("config/Tolvane/Settings.xml", "<GlobalOptions/>");
  // Stops the test unless the application-data path really lies in the fixture's folder, before
  // anything that deletes files runs.
  ASSERT_TRUE(setup.starts_with(appData) && FileExists(setup) && FileExists(settings));
  // No download folder is set here, so the default applies. Settings.xml lies directly in the
  // application-data folder and must survive; the setup lies in "Temporary Setups" and must go.
  for (const std::string& path : {settings, setup}) {
    auto options = MakeOptions();
    options->SetLastDownloadedInstallerFullPath(path);
  }
  EXPECT_TRUE(FileExists(settings)) << "the application-data folder as a whole is no download folder";
  EXPECT_FALSE(FileExists(setup));
  // Drops the path of the temporary folder so that later tests do not get it. The variable itself
  // is restored just after, when config is destroyed.
  TPath::InvalidateCommonAppDataPath();
}

TEST_F(GlobalOptionsTest, DeletedInstallerPathIsNotSavedAgain) {
  const std::string downloads = fFolder / "downloads";
  std::filesystem::create_directories(downloads);
  const std::string inside = fFolder.WriteFile("downloads/setup.run", "installer");
  {
    auto options = MakeOptions(false, 0, TSaveBeforeDestroy::sbdIntelligent);
    options->SetInstallerDownloadFolder(downloads);
    options->SetLastDownloadedInstallerFullPath(inside);
  }
  EXPECT_FALSE(FileExists(inside));
  // The element is present but empty, so the path was cleared before the file got its final
  // content. Otherwise the next start would read the path of a file that is gone.
  EXPECT_THAT(ReadText(SettingsPath()), HasSubstr("<LastDownloadedInstallerFullPath />"));
}

// Asks the static decision for several argument lists first, then checks that the destructor
// follows it. Switches appear with a slash as well as with a dash.
TEST_F(GlobalOptionsTest, SavingAtExitFollowsTheCommandLine) {
  struct TCase {
    std::vector<std::string> Arguments;
    bool Saved;
  };
  const std::vector<TCase> cases = {
      {{}, true},
      {{"/ForgetSettings"}, false},
      {{"-UNINSTALL"}, false},
      {{"/NOGUI", "/SaveSettings"}, true},
  };
  for (const TCase& test : cases) {
    SetProcessArguments(test.Arguments);
    EXPECT_EQ(TQelGlobalOptions::CheckIfOptionsShouldBySaved(), test.Saved) << ::testing::PrintToString(test.Arguments);
  }
  SetProcessArguments({"/ForgetSettings"});
  { auto options = MakeOptions(false, 0, TSaveBeforeDestroy::sbdIntelligent); }
  // The case that must not save comes first: once the file exists, its absence could no longer be
  // shown.
  EXPECT_FALSE(FileExists(SettingsPath()));
  SetProcessArguments({});
  { auto options = MakeOptions(false, 0, TSaveBeforeDestroy::sbdIntelligent); }
  EXPECT_TRUE(FileExists(SettingsPath()));
}

// A program that never showed its main window (a start that handed its
// command line over, an uninstaller's clean-up) leaves the options file
// alone unless "SaveSettings" says otherwise.
TEST_F(GlobalOptionsTest, SavingAtExitNeedsAShownMainWindow) {
  struct TCase {
    std::vector<std::string> Arguments;
    bool Shown;
    bool Saved;
  };
  const std::vector<TCase> cases = {
      {{}, true, true},
      {{}, false, false},
      {{"/SaveSettings"}, false, true},
      {{"/ForgetSettings"}, true, false},
  };
  for (const TCase& test : cases) {
    SetProcessArguments(test.Arguments);
    // The query is static and replaces the one before. It refers to an element of cases, which
    // outlives the loop; the call after the loop puts in one without a reference.
    TQelGlobalOptions::SetMainFormShownQuery([&test] { return test.Shown; });
    EXPECT_EQ(TQelGlobalOptions::CheckIfOptionsShouldBySaved(), test.Saved)
        << ::testing::PrintToString(test.Arguments) << " shown " << test.Shown;
  }
  SetProcessArguments({});
  TQelGlobalOptions::SetMainFormShownQuery([] { return false; });
  { auto options = MakeOptions(false, 0, TSaveBeforeDestroy::sbdIntelligent); }
  EXPECT_FALSE(FileExists(SettingsPath()));
  // An empty query removes the condition, after which the object below saves as usual. Left in
  // place, the query returning false would also stop saving in later tests.
  TQelGlobalOptions::SetMainFormShownQuery({});
  { auto options = MakeOptions(false, 0, TSaveBeforeDestroy::sbdIntelligent); }
  EXPECT_TRUE(FileExists(SettingsPath()));
}

// The file says "de" and the switch says "en", so a stored language that won would show at once.
// The arguments have to be set before MakeOptions(true), which reads the file during creation.
TEST_F(GlobalOptionsTest, LanguageSwitchWinsOverTheStoredLanguageOnTheFirstRead) {
  fFolder.WriteFile("Settings.xml", "<GlobalOptions><Language>de</Language></GlobalOptions>");
  TLocalization::SetCurrentLanguage("en");
  SetProcessArguments({"/Language", "en"});
  auto options = MakeOptions(true);
  EXPECT_EQ(TLocalization::GetCurrentLanguage(), "en");
  SetProcessArguments({});
}

TEST_F(GlobalOptionsTest, BareFileNameLiesBesideTheProgramOnlyWhenItExistsThere) {
  // The process id keeps parallel runs apart, since the file is put into the program's own folder
  // and not into the fixture's.
  const std::string name = "tolvane-options-test-" + std::to_string(::getpid()) + ".xml";
  const std::string beside = TPath::Combine(TSystem::GetExecutingDir(), name);
  auto options = MakeOptions();
  options->SetXMLFileName(name);
  EXPECT_EQ(options->GetXMLFileName(), TPath::Combine(TPath::GetAppDataPath(), name));
  std::ofstream(beside) << "<GlobalOptions/>";
  // The detour through another name makes the next call a real change, so the lookup takes place
  // with the file now present.
  options->SetXMLFileName(fFolder / "x.xml");
  options->SetXMLFileName(name);
  EXPECT_EQ(options->GetXMLFileName(), beside);
  // The fixture's temporary folder does not cover this file, so the test removes it itself.
  std::filesystem::remove(beside);
}

TEST_F(GlobalOptionsTest, EncipheredOptionsAreListedForLogMasking) {
  // The names come from the class information alone; no options object is needed.
  EXPECT_THAT(EncipheredPropertyNames(TSampleOptions::StaticClassInfo()), ElementsAre("Password"));
  EXPECT_TRUE(EncipheredPropertyNames(TQelGlobalOptions::StaticClassInfo()).empty());
}

TEST_F(GlobalOptionsTest, AssignCopiesOptionsAnswersAndRegistrations) {
  auto source = MakeOptions();
  source->Count = 99;
  source->Child->Caption = "copied";
  source->GetDoNotAskAgainList()->AddOrSetValue("Q", 1);
  auto control = New<TFakeControl>();
  source->RegisterProperty(control, "Width", "Probe.Width");
  auto target = MakeOptions();
  target->GetDoNotAskAgainList()->AddOrSetValue("Other", 2);
  int fired = 0;
  target->OnChange().Add([&](TObject*, TUpdateLevel) { ++fired; });
  // Assign merges the answers: "Other" was already in the target and "Q" joins it, giving 2. The
  // registration of Probe.Width comes along as well, and all of this makes one change event.
  target->Assign(*source);
  EXPECT_EQ(target->Count, 99);
  EXPECT_EQ(target->Child->Caption, "copied");
  EXPECT_NE(target->Child, source->Child) << "objects are copied into, not shared";
  EXPECT_EQ(target->GetDoNotAskAgainList()->Items().size(), 2U);
  EXPECT_EQ(target->GetRegisteredProperties().Values().size(), 1U);
  EXPECT_EQ(fired, 1);
}

// Valid as soon as Caption is not empty. ErrorMessage returns its text even then, so an empty
// message from the options shows that they ask IsValid before taking the text.
class TInvalidChild : public TSampleChild, public virtual IValidate {
 public:
  [[nodiscard]] std::string ErrorMessage() override { return "Caption missing"; }
  [[nodiscard]] bool IsValid() override { return !Caption.empty(); }
};

TEST_F(GlobalOptionsTest, ValidationAsksEveryValidatingObject) {
  auto options = MakeOptions();
  auto child = New<TInvalidChild>();
  options->Child = child;
  EXPECT_EQ(options->ErrorMessage(), "Caption missing");
  EXPECT_FALSE(options->IsValid());
  child->Caption = "now";
  EXPECT_TRUE(options->IsValid());
  EXPECT_EQ(options->ErrorMessage(), "");

  auto registered = New<TInvalidChild>();
  // Child is valid by now, so the failure can come only from this object, which the options know
  // through its registration and not through a property.
  options->RegisterObject(registered, "Extra");
  EXPECT_FALSE(options->IsValid());
  EXPECT_EQ(options->ErrorMessage(), "Caption missing");
}

}  // namespace
}  // namespace qel::testing
