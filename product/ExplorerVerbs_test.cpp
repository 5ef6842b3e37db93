/*
 * Runs the classic-verb functions against a scoped test registry and reads the keys back as text,
 * so the stored layout itself is checked. The base fixture holds that registry and, after each
 * test, clears two process-wide hooks: the new-style slot and the error dialog handler. A derived
 * fixture fills the slot with functions that only record, so the order of new-style removals and
 * writes can be compared with the classic keys. Expected command lines start from the path of the
 * running test program.
 */
#include "product/ExplorerVerbs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/logging/ErrorDialog.h"
#include "core/logging/LoggingTesting.h"
#include "core/registry/RegUtils.h"
#include "core/system/SysUtils.h"
#include "platform/RegistryTesting.h"

namespace qel {
namespace {

// Handed to the registry read as its default and expected wherever a value must be absent; an
// empty string could not tell that from a value stored empty.
constexpr std::string_view kVerbMissing = "<missing>";
// These keys end in a backslash so that a test can append a verb name, and then "\\command",
// directly.
const std::string kVerbTestFolderShell = "Software\\Classes\\Folder\\shell\\";
const std::string kVerbTestBackgroundShell = "Software\\Classes\\Directory\\Background\\shell\\";
const std::string kVerbTestDirectoryShell = "Software\\Classes\\Directory\\shell\\";
const std::string kVerbTestDriveShell = "Software\\Classes\\Drive\\shell\\";
// Compared as one whole text, so the order of the terms and the blanks around each AND count as
// well.
const std::string kVerbTestFolderCondition =
    "System.ParsingName:<>\"::{645FF040-5081-101B-9F08-00AA002F954E}\" AND "
    "System.ParsingName:<>\"::{679f85cb-0220-4080-b29b-5540cc05aab6}\" AND "
    "System.ParsingPath:~!\"::{26EE0668-A00A-44D7-9371-BEB064C98683}\" AND "
    "System.IsFolder:=System.StructuredQueryType.Boolean#True";

// Without a name this reads the key's default value: the caption on a verb key, the command line
// on its "command" subkey.
std::string VerbValue(std::string_view key, std::string_view name = "") {
  return TRegUtils::GetKeyString(key, name, kVerbMissing, HKEY_CURRENT_USER);
}

// Looks for the key alone, so a verb key left behind without values still counts as existing.
bool VerbKeyExists(std::string_view key) {
  TRegistry registry;
  return registry.KeyExists("\\" + std::string(key));
}

std::string QuotedVerbProgram(std::string_view text) { return "\"" + std::string(text) + "\""; }

// One expected registry value. An empty Name means the default value, and kVerbMissing as Expected
// demands that the value is absent.
struct TVerbValueCase {
  std::string Key;
  std::string Name;
  std::string Expected;
};

// Uses EXPECT and not ASSERT, so one run reports each wrong value of the table, with its key and
// name.
void ExpectVerbValues(const std::vector<TVerbValueCase>& cases) {
  for (const auto& test : cases)
    EXPECT_EQ(VerbValue(test.Key, test.Name), test.Expected) << test.Key << " value \"" << test.Name << "\"";
}

class ExplorerVerbsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes while the
  // scoped registry is not ready.
  void SetUp() override { ASSERT_TRUE(fRegistry.IsReady()); }
  // The functions that tests install capture the fixture or a test's local variables; one left in
  // place could be called by a later test after those are gone.
  void TearDown() override {
    SetNewStyleContextMenu({});
    SetErrorDialogHandler({});
  }

  const std::string fProgram = TSystem::GetExecutingFile();
  // GoogleTest builds a new fixture object for each test, so this member also gives each test its
  // own registry root.
  platform::testing::TScopedRegistryRoot fRegistry;
};

TEST_F(ExplorerVerbsTest, TheEmptySetOnTheGlobalOptionsWritesBothVerbs) {
  using enum TContextMenuEntry;
  // The answer is the set to store, so the empty input comes back as both entries.
  EXPECT_EQ(ApplyContextMenuEntriesToRegistry({}, {}, true), (TContextMenuEntries{Main, FileSearch}));
  // Ends in a blank so that the placeholder can follow: "%1" below the folder key, "%W" below the
  // background key.
  const std::string search = QuotedVerbProgram(fProgram) + " /SEARCH /TABS CustomSearch ";
  ExpectVerbValues({
      {kVerbTestFolderShell + "Tolvane", "", "&Tolvane"},
      {kVerbTestFolderShell + "Tolvane\\command", "", QuotedVerbProgram(fProgram) + " \"%1\""},
      {kVerbTestFolderShell + "Tolvane", "AppliesTo", kVerbTestFolderCondition},
      {kVerbTestFolderShell + "Tolvane", "Icon", fProgram + ",0"},
      {kVerbTestFolderShell + "Tolvane", "MultiSelectModel", std::string(kVerbMissing)},
      {kVerbTestBackgroundShell + "Tolvane", "", "&Tolvane"},
      {kVerbTestBackgroundShell + "Tolvane\\command", "", QuotedVerbProgram(fProgram) + " \"%W\""},
      {kVerbTestBackgroundShell + "Tolvane", "AppliesTo", std::string(kVerbMissing)},
      {kVerbTestFolderShell + "Tolvane_fs", "", "Tolvane &File Search"},
      {kVerbTestFolderShell + "Tolvane_fs\\command", "", search + "\"%1\""},
      {kVerbTestFolderShell + "Tolvane_fs", "AppliesTo", kVerbTestFolderCondition},
      {kVerbTestBackgroundShell + "Tolvane_fs\\command", "", search + "\"%W\""},
      {kVerbTestBackgroundShell + "Tolvane_fs", "Icon", fProgram + ",0"},
  });
}

TEST_F(ExplorerVerbsTest, SetsAreNormalisedBeforeTheyAreWritten) {
  using enum TContextMenuEntry;
  // Stored is the answer expected from the call, not the previously stored set; that argument is
  // empty in each case.
  struct TCase {
    TContextMenuEntries Entries;
    bool Global;
    TContextMenuEntries Stored;
    bool MainVerb;
    bool SearchVerb;
  };
  // For example {None, Main} is answered as {Main} and writes the main verb only, while {None}
  // alone stays {None} and leaves neither verb.
  const std::vector<TCase> cases = {
      {{}, true, {Main, FileSearch}, true, true},
      {{None, Main}, true, {Main}, true, false},
      {{None, FileSearch}, false, {FileSearch}, false, true},
      {{None}, true, {None}, false, false},
      {{}, false, {}, false, false},  // undecided on a copy: equal to the stored set
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& test = cases[i];
    // Each case gets its own registry, so verbs of an earlier case cannot disturb a later one. The
    // last case depends on it most, as it neither writes nor removes anything.
    const platform::testing::TScopedRegistryRoot registry;
    EXPECT_EQ(ApplyContextMenuEntriesToRegistry(test.Entries, {}, test.Global).Bits(), test.Stored.Bits())
        << "case " << i;
    for (const auto& shell : {kVerbTestFolderShell, kVerbTestBackgroundShell}) {
      EXPECT_EQ(VerbKeyExists(shell + "Tolvane"), test.MainVerb) << "case " << i << " " << shell;
      EXPECT_EQ(VerbKeyExists(shell + "Tolvane_fs"), test.SearchVerb) << "case " << i << " " << shell;
    }
  }
}

// Deletes one verb key behind the function's back and uses it as a probe: the key can only come
// back if the call really writes.
TEST_F(ExplorerVerbsTest, TheStoredSetIsWrittenAgainOnlyWithInstall) {
  using enum TContextMenuEntry;
  ASSERT_EQ(ApplyContextMenuEntriesToRegistry({Main}, {}, true), TContextMenuEntries{Main});
  TRegistry registry;
  ASSERT_TRUE(registry.DeleteKey("\\" + kVerbTestFolderShell + "Tolvane"));

  EXPECT_EQ(ApplyContextMenuEntriesToRegistry({Main}, {Main}, true), TContextMenuEntries{Main});
  EXPECT_FALSE(VerbKeyExists(kVerbTestFolderShell + "Tolvane")) << "nothing is written for the stored set";
  {
    // The block limits the argument to this one call. The header's "/INSTALL" is given here as
    // "-install", so the dash and the lower case must be accepted too.
    const testing::TScopedArguments arguments({"-install"});
    EXPECT_EQ(ApplyContextMenuEntriesToRegistry({Main}, {Main}, true), TContextMenuEntries{Main});
  }
  EXPECT_EQ(VerbValue(kVerbTestFolderShell + "Tolvane"), "&Tolvane");

  // Switching off removes both verbs with everything below them.
  EXPECT_EQ(ApplyContextMenuEntriesToRegistry({None}, {Main}, true), TContextMenuEntries{None});
  // {None} differs from the stored {Main}, so this removal takes place without the install
  // argument.
  EXPECT_FALSE(VerbKeyExists(kVerbTestFolderShell + "Tolvane"));
  EXPECT_FALSE(VerbKeyExists(kVerbTestBackgroundShell + "Tolvane"));
}

// Both calls pass the same set and the same empty stored set; only the last argument differs, so
// it alone decides whether the key appears.
TEST_F(ExplorerVerbsTest, ACopyBeingEditedOnlyStoresTheSet) {
  using enum TContextMenuEntry;
  EXPECT_EQ(SetContextMenuEntries({FileSearch}, {}, false), TContextMenuEntries{FileSearch});
  EXPECT_FALSE(VerbKeyExists(kVerbTestFolderShell + "Tolvane_fs"));
  EXPECT_EQ(SetContextMenuEntries({FileSearch}, {}, true), TContextMenuEntries{FileSearch});
  EXPECT_TRUE(VerbKeyExists(kVerbTestFolderShell + "Tolvane_fs"));
}

TEST_F(ExplorerVerbsTest, ARegistryFailureIsShownAndStoresNone) {
  using enum TContextMenuEntry;
  // A plain file where the user's hive folder belongs: nothing can be written.
  std::ofstream(std::filesystem::path(fRegistry.UserHive()).parent_path()) << "not a folder";
  std::vector<std::string> shown;
  // The handler stands in for the dialog and collects its messages. It captures a local variable,
  // which is why TearDown has to replace it.
  SetErrorDialogHandler([&](const std::exception& error, std::string_view message, bool) {
    // The pointer form of dynamic_cast yields null for another type, so a wrong exception fails
    // the test instead of throwing out of the handler.
    EXPECT_NE(dynamic_cast<const ERegistryException*>(&error), nullptr) << error.what();
    shown.emplace_back(message);
  });
  // None is answered although both were requested, so the options do not store entries that the
  // registry does not hold.
  EXPECT_EQ(ApplyContextMenuEntriesToRegistry({Main, FileSearch}, {}, true), TContextMenuEntries{None});
  // Exactly one message for two requested verbs: the failure is reported per call, not per verb.
  // ASSERT guards the access to shown[0] below.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "An error occurred while trying to write to the Windows Registry. The context menu entries could not be "
            "created.\n\nPlease check for access rights, or other limitations which may prevent the application "
            "from accessing the registry.");
}

TEST_F(ExplorerVerbsTest, VerbNamesFlagsAndCommandsFollowTheirKeys) {
  // With an empty command name the key name comes from the caption: the "&" and the trailing dots
  // go and the underscore becomes a blank, while the caption itself is stored unchanged.
  SetExplorerContextMenuEntries(true, DirectoryVerbKeys(), "\"/opt/t\" /X \"%1\" \"%1\"", "Open &with_Tolvane...",
                                kVerbSingleSelection, "");
  const std::string verb = "Open with Tolvane";
  // Both "%1" of the command become "%W" below the background key, not just the first. That key
  // also gets no "MultiSelectModel" although the single-selection flag is set.
  ExpectVerbValues({
      {kVerbTestDirectoryShell + verb, "", "Open &with_Tolvane..."},
      {kVerbTestDirectoryShell + verb + "\\command", "", "\"/opt/t\" /X \"%1\" \"%1\""},
      {kVerbTestDirectoryShell + verb, "MultiSelectModel", "Single"},
      {kVerbTestDriveShell + verb, "MultiSelectModel", "Single"},
      {kVerbTestBackgroundShell + verb + "\\command", "", "\"/opt/t\" /X \"%W\" \"%W\""},
      {kVerbTestBackgroundShell + verb, "MultiSelectModel", std::string(kVerbMissing)},
      {kVerbTestDirectoryShell + verb, "AppliesTo", std::string(kVerbMissing)},
      {kVerbTestDriveShell + verb, "AppliesTo", std::string(kVerbMissing)},
  });
  // A key two levels below the verb makes sure that removal takes the whole tree. The removing
  // call passes no command line and no flag, since the caption is enough to find the verb.
  TRegUtils::SetKeyString(kVerbTestDriveShell + verb + "\\command\\extra", "x", "1");
  SetExplorerContextMenuEntries(false, DirectoryVerbKeys(), "", "Open &with_Tolvane...", 0, "");
  for (const auto& shell : {kVerbTestDirectoryShell, kVerbTestDriveShell, kVerbTestBackgroundShell})
    EXPECT_FALSE(VerbKeyExists(shell + verb)) << shell;

  // The final true adds the "Directory" term to the folder condition, and the given command name
  // is used as the key name.
  SetExplorerContextMenuEntries(true, FolderVerbKeys(), "", "", 0, "Named", HKEY_CURRENT_USER, true);
  EXPECT_EQ(VerbValue(kVerbTestFolderShell + "Named", "AppliesTo"),
            kVerbTestFolderCondition + " AND System.ItemType:<>\"Directory\"");
}

class ExplorerMenuItemTest : public ExplorerVerbsTest {
 protected:
  void SetUp() override {
    // The override hides the base version, so the registry check has to be called explicitly.
    ExplorerVerbsTest::SetUp();
    SetNewStyleContextMenu({[this](bool install, std::string_view product, std::string_view program,
                                   const TContextMenuData& entry, HKEY root) {
                              EXPECT_EQ(product, "Tolvane");
                              EXPECT_EQ(program, fProgram);
                              EXPECT_EQ(root, HKEY_CURRENT_USER);
                              // Only records the call. HasEntry below answers from fNewStyleEntry
                              // instead, so a recorded installation does not make an entry exist.
                              fNewStyle.emplace_back(install, entry.CommandName);
                            },
                            [this](std::string_view, const TContextMenuData& entry, HKEY) {
                              return entry.CommandName == fNewStyleEntry;
                            }});
  }

  // Its parameters are just the quoted "%1", so the full command line is the quoted program path,
  // a blank and that placeholder.
  const TContextMenuData fSearch{
      "Tolvane2", "Search with Tolvane", "{24F6AE64-40A4-4EF1-82B3-089BBD61B978}", "\"%1\"", "", false};
  std::vector<std::pair<bool, std::string>> fNewStyle;
  std::string fNewStyleEntry;
};

TEST_F(ExplorerMenuItemTest, AnEntryIsRewrittenAsItsClassicVerb) {
  // The writer never sets this value, so its absence afterwards shows that the old verb key was
  // removed and not merely overwritten.
  TRegUtils::SetKeyString(kVerbTestFolderShell + "Tolvane2", "Stale", "left from an older version");
  RegisterExplorerMenuItem(true, fSearch, kVerbSingleSelection);
  ExpectVerbValues({
      {kVerbTestFolderShell + "Tolvane2", "", "Search with Tolvane"},
      {kVerbTestFolderShell + "Tolvane2\\command", "", QuotedVerbProgram(fProgram) + " \"%1\""},
      {kVerbTestFolderShell + "Tolvane2", "MultiSelectModel", "Single"},
      {kVerbTestFolderShell + "Tolvane2", "Stale", std::string(kVerbMissing)},
      {kVerbTestBackgroundShell + "Tolvane2\\command", "", QuotedVerbProgram(fProgram) + " \"%W\""},
  });
  EXPECT_EQ(fNewStyle, (std::vector<std::pair<bool, std::string>>{{false, "Tolvane2"}}))
      << "the new-style entry is removed first";
  EXPECT_TRUE(MenuItemRegistered(fSearch, kVerbTestFolderShell));
  // The class key is accepted with and without its trailing backslash.
  EXPECT_TRUE(MenuItemRegistered(fSearch, "Software\\Classes\\Folder\\shell"));
  EXPECT_FALSE(MenuItemRegistered(fSearch, kVerbTestDirectoryShell));

  RegisterExplorerMenuItem(false, fSearch, 0);
  EXPECT_FALSE(VerbKeyExists(kVerbTestFolderShell + "Tolvane2"));
  EXPECT_FALSE(MenuItemRegistered(fSearch, kVerbTestFolderShell));

  // The provider's keys replace the folder list and do not add to it: the entry ends up below
  // Drive only.
  RegisterExplorerMenuItem(true, fSearch, 0,
                           [] { return std::vector<std::string>{"Software\\Classes\\Drive\\shell"}; });
  EXPECT_TRUE(MenuItemRegistered(fSearch, kVerbTestDriveShell));
  EXPECT_FALSE(MenuItemRegistered(fSearch, kVerbTestFolderShell));
}

TEST_F(ExplorerMenuItemTest, NewStyleEntriesReplaceTheClassicVerb) {
  TContextMenuData newStyleOnly = fSearch;
  newStyleOnly.Windows11Only = true;
  // The new-style menus are switched off here and the entry allows nothing else, so neither kind
  // is written.
  RegisterExplorerMenuItem(true, newStyleOnly, 0);
  EXPECT_FALSE(VerbKeyExists(kVerbTestFolderShell + "Tolvane2")) << "only the new-style menus show it";

  // Puts a classic verb in place for the next call to remove; without the ASSERT the later check
  // could pass with nothing to remove.
  RegisterExplorerMenuItem(true, fSearch, 0);
  ASSERT_TRUE(VerbKeyExists(kVerbTestFolderShell + "Tolvane2"));
  // Drops the removals recorded by the two calls above, leaving only the next call's pair: removal
  // first, then writing.
  fNewStyle.clear();
  RegisterExplorerMenuItem(true, fSearch, 0, {}, HKEY_CURRENT_USER, true);
  EXPECT_EQ(fNewStyle, (std::vector<std::pair<bool, std::string>>{{false, "Tolvane2"}, {true, "Tolvane2"}}));
  EXPECT_FALSE(VerbKeyExists(kVerbTestFolderShell + "Tolvane2")) << "the classic verb is removed";

  EXPECT_FALSE(MenuItemRegistered(fSearch, kVerbTestFolderShell, HKEY_CURRENT_USER, true));
  fNewStyleEntry = "Tolvane2";
  EXPECT_TRUE(MenuItemRegistered(fSearch, kVerbTestFolderShell, HKEY_CURRENT_USER, true));
  // fNewStyleEntry still matches, so the answer changes only because the slot is empty.
  SetNewStyleContextMenu({});
  EXPECT_FALSE(MenuItemRegistered(fSearch, kVerbTestFolderShell, HKEY_CURRENT_USER, true)) << "none without the slot";
}

}  // namespace
}  // namespace qel
