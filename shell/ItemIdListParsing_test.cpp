/*
 * Checks how texts become shell items, and how those items know the special folder they stand for,
 * against a made-up home in a temporary folder. The fixture points HOME and XDG_CONFIG_HOME at
 * that folder and empties the special-folder cache around each test, because the cache is shared
 * by the whole process and would otherwise hold paths of another home. A table drives
 * TQelItemIdList::Parse through its outcomes; further tests cover the cache, threads asking at
 * once and the questions put to items. The last test takes the same texts through the command-line
 * parser and its callbacks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/logging/Debug.h"
#include "core/logging/LoggingTesting.h"
#include "core/threading/QuietEnvironment.h"
#include "options/commandline/CommandLineParser.h"
#include "options/commandline/ShellItemParsing.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellItemParser.h"
#include "shell/ShellVersion.h"
#include "tests/ConcurrentTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using enum TQelShellFolder;

// A user whose home lies in a temporary folder: documents in "Docs",
// downloads in "Down load", the desktop in "Desktop"; no public folder.
class ItemIdListParsingTest : public ::testing::Test {
 protected:
  // The environment members are already built when this runs, so after the reset the folders are
  // looked up through the new HOME and the user-dirs.dirs written here. No public folder is
  // configured, which is why "shell:Public" ends invalid below. The blanks in "Down load" and "a
  // b" are there for the quoted, percent-encoded and "shell:" texts.
  void SetUp() override {
    for (const char* folder : {"home/Docs/sub", "home/Down load/sub", "home/Desktop", "config", "t", "a b"})
      std::filesystem::create_directories(fRoot / folder);
    fRoot.WriteFile("config/user-dirs.dirs",
                    "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DOWNLOAD_DIR=\"$HOME/Down load\"\n"
                    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    TQelItemIdList::ResetSpecialFolderCache();
  }
  // Runs before the members are destroyed, so kept items that name paths below fRoot are dropped
  // before that folder and the environment go.
  void TearDown() override { TQelItemIdList::ResetSpecialFolderCache(); }

  // The text with "$T" for the temporary folder and "$H" for the home.
  std::string Expand(std::string text) const {
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"$H", fRoot / "home"}, {"$T", fRoot.Path()}}) {
      // The search goes on behind the inserted value, so a value that held the mark itself would
      // not be replaced again without end.
      for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    }
    return text;
  }

  // The order of these members matters: fHome and fConfig are built from fRoot, and being
  // destroyed in reverse they end before it does.
  testing::TTemporaryFolder fRoot;
  testing::TQuietScopedEnvironment fHome{"HOME", fRoot / "home"};
  testing::TQuietScopedEnvironment fConfig{"XDG_CONFIG_HOME", fRoot / "config"};
};

// What Parse may hand back: the shared null item, a path not looked up yet, an item found, or an
// item known to name nothing.
enum class TParsed { Null, Unresolved, Valid, Invalid };

// Text and Path both pass through Expand, so a row can use "$T" and "$H" although the temporary
// folder is known only at run time.
struct TParseCase {
  const char* Text;
  TParsed Expected;
  const char* Path;  // the item's path
  TQelShellFolder Folder = SF_INVALID;  // the special folder of a valid item; SF_INVALID: not checked
};

TEST_F(ItemIdListParsingTest, TextsGiveTheItemsTheyName) {
  const std::vector<TParseCase> cases = {
      {"", TParsed::Null, ""},
      {"\"\"", TParsed::Null, ""},
      // Absolute paths are taken as they stand and resolved when used.
      {"$T/t/", TParsed::Unresolved, "$T/t"},
      {"$T/gone/", TParsed::Unresolved, "$T/gone"},
      {"\"$T/a b\"", TParsed::Unresolved, "$T/a b"},
      // A trailing blank is looked for further, and not found it ends invalid.
      {"$T/t ", TParsed::Invalid, "$T/t "},
      {"\\\\*", TParsed::Valid, "\\\\*", SF_NETWORK},
      {"file://$T/a%20b/", TParsed::Valid, "$T/a b", SF_FILESYSTEMFOLDER},
      {"file://elsewhere/a", TParsed::Invalid, "file://elsewhere/a"},
      {"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", TParsed::Valid, "", SF_DRIVES},
      // A known folder's id is no class id, so it is tried as a "shell:" name.
      {"::{374DE290-123F-4565-9164-39C4925E467B}", TParsed::Valid, "$H/Down load", SF_DOWNLOADS},
      {"::{00000000-0000-0000-0000-000000000001}", TParsed::Invalid, "::{00000000-0000-0000-0000-000000000001}"},
      {"::{not a guid}", TParsed::Invalid, "::{not a guid}"},
      {"shell:::{679f85cb-0220-4080-b29b-5540cc05aab6}", TParsed::Valid, "", SF_QUICKACCESS},
      {"shell:Downloads", TParsed::Valid, "$H/Down load", SF_DOWNLOADS},
      {"SHELL:downloads\\sub\\", TParsed::Valid, "$H/Down load/sub", SF_FILESYSTEMFOLDER},
      {"shell:Downloads/gone", TParsed::Invalid, "shell:Downloads/gone"},
      {"shell:Public", TParsed::Invalid, "shell:Public"},
      {"shell:NoSuchFolder", TParsed::Invalid, "shell:NoSuchFolder"},
      {"shell:MyComputerFolder", TParsed::Valid, "", SF_DRIVES},
      {"Documents", TParsed::Valid, "$H/Docs", SF_PERSONAL},
      {"documents\\sub", TParsed::Valid, "$H/Docs/sub", SF_FILESYSTEMFOLDER},
      {"Documents/gone", TParsed::Invalid, "Documents/gone"},
      {"Desktop", TParsed::Valid, "$H/Desktop", SF_DESKTOPDIRECTORY},
      {"nothing at all", TParsed::Invalid, "nothing at all"},
  };
  for (const TParseCase& parseCase : cases) {
    const std::string text = Expand(parseCase.Text);
    SCOPED_TRACE(text);
    const std::shared_ptr<IItemIdList> item = TQelItemIdList::Parse(text);
    ASSERT_NE(item, nullptr);
    switch (parseCase.Expected) {
      case TParsed::Null:
        // Compares pointers: the null item is one shared object. A text of just two quotes gets
        // here too, since Parse strips them and finds nothing left.
        EXPECT_EQ(item, TQelItemIdList::NullItem());
        break;
      case TParsed::Unresolved:
        // Parse returns a drive path before it asks whether the item is invalid, so "$T/gone/"
        // loses its last slash and comes back unresolved although no such folder exists. This is
        // checked before Path() is read below, so it speaks of Parse alone.
        EXPECT_FALSE(item->IsResolved());
        break;
      case TParsed::Valid:
        // For example "SHELL:downloads\sub\" loses its last backslash, matches the prefix in any
        // case, splits into "downloads" and "sub", and is joined to "$H/Down load/sub", an
        // ordinary folder.
        EXPECT_FALSE(item->IsInvalid());
        if (parseCase.Folder != SF_INVALID) {
          EXPECT_EQ(item->SpecialFolder(), parseCase.Folder);
        }
        break;
      case TParsed::Invalid:
        // An invalid item counts as resolved, and its path is the text Parse gave up on: "$T/t "
        // keeps its blank.
        EXPECT_TRUE(item->IsResolved());
        EXPECT_TRUE(item->IsInvalid());
        EXPECT_EQ(item->SpecialFolder(), SF_INVALID);
        break;
    }
    EXPECT_EQ(item->Path(), Expand(parseCase.Path));
  }
  // "\\*" is the one kept network folder.
  EXPECT_EQ(TQelItemIdList::Parse("\\\\*"), TQelItemIdList::CreateForSpecialFolder(SF_NETWORK, true));
}

TEST_F(ItemIdListParsingTest, TheCacheKeepsFoldersThatExist) {
  // An ordinary folder is no special one: its slot holds the null item.
  EXPECT_EQ(TQelItemIdList::CreateForSpecialFolder(SF_FILESYSTEMFOLDER, true), TQelItemIdList::NullItem());
  // The computer folder is made at each call.
  const auto drives = TQelItemIdList::CreateForSpecialFolder(SF_DRIVES, true);
  const auto drivesAgain = TQelItemIdList::CreateForSpecialFolder(SF_DRIVES, true);
  // Two objects with the same content, so callers must compare computer folders with Equals and
  // not by pointer.
  EXPECT_NE(drives, drivesAgain);
  EXPECT_TRUE(drives->Equals(drivesAgain, TItemIdListComparison::ilcExact));

  const auto documents = TQelItemIdList::CreateForSpecialFolder(SF_PERSONAL, true);
  EXPECT_EQ(TQelItemIdList::CreateForSpecialFolder(SF_PERSONAL, true), documents);
  // Passing false gives an item apart from the kept one.
  EXPECT_NE(TQelItemIdList::CreateForSpecialFolder(SF_PERSONAL, false), documents);
  EXPECT_EQ(TQelItemIdList::CreateForSpecialFolder("DOCUMENTS"), documents);
  // "Docs" is the folder's name on disk, not its canonical name. The answer is nullptr and not an
  // invalid item; ParseSpecialFolderNamed relies on that to go on to the displayed names.
  EXPECT_EQ(TQelItemIdList::CreateForSpecialFolder("Docs"), nullptr);

  // A missing folder is not kept: made once it exists, it is found.
  std::filesystem::remove_all(fRoot / "home/Desktop");
  // This test has not asked for the desktop's folder before, so no item made while it existed can
  // answer here.
  EXPECT_TRUE(TQelItemIdList::CreateForSpecialFolder(SF_DESKTOPDIRECTORY, true)->IsInvalid());
  std::filesystem::create_directories(fRoot / "home/Desktop");
  EXPECT_FALSE(TQelItemIdList::CreateForSpecialFolder(SF_DESKTOPDIRECTORY, true)->IsInvalid());

  // Folders without a counterpart here, and the invalid value.
  for (const TQelShellFolder folder : {SF_WINDOWS, SF_LIBRARIES, SF_COMMON_DOCUMENTS, SF_INVALID})
    EXPECT_TRUE(TQelItemIdList::CreateForSpecialFolder(folder, true)->IsInvalid()) << EnumToString(folder);
  {
    // Before Quick Access there were the links, which have no folder here.
    const TScopedShellVersionFacts older({6, 1, 7601});
    EXPECT_TRUE(TQelItemIdList::CreateForSpecialFolder(SF_QUICKACCESS, true)->IsInvalid());
  }
  // Stands outside the block, where the older version facts no longer hold; the invalid answer
  // given under them must not have been kept.
  EXPECT_FALSE(TQelItemIdList::CreateForSpecialFolder(SF_QUICKACCESS, true)->IsInvalid());
}

TEST_F(ItemIdListParsingTest, ThreadsThatAskAtOnceShareOneFolderItem) {
  // Sized before the threads start: each writes its own element, so the vector needs no lock and
  // never moves.
  std::vector<std::shared_ptr<IItemIdList>> found(8);
  testing::RunConcurrently(8, [&found](const int index) {
    found[index] = TQelItemIdList::CreateForSpecialFolder(SF_DOWNLOADS, true);
    (void)found[index]->SpecialFolder();
  });
  // Pointer equality: with the cache emptied in SetUp the threads may race to make the item, yet
  // all must end up with the same one.
  for (const auto& item : found) EXPECT_EQ(item, found.front());
  EXPECT_EQ(found.front()->SpecialFolder(), SF_DOWNLOADS);
}

TEST_F(ItemIdListParsingTest, ItemsKnowWhichSpecialFolderTheyAre) {
  // An empty id list is the desktop, the root of the namespace.
  const std::shared_ptr<IItemIdList> desktop = TQelItemIdList::Create(TItemIdList());
  EXPECT_TRUE(desktop->IsSpecialFolder(SF_DESKTOP));
  EXPECT_EQ(desktop->SpecialFolder(), SF_DESKTOP);

  // Not resolved yet, an item is not the desktop, and asking does not resolve it.
  const std::shared_ptr<IItemIdList> unresolved = TQelItemIdList::CreateFromPath(fRoot / "t");
  EXPECT_FALSE(unresolved->IsSpecialFolder(SF_DESKTOP));
  EXPECT_FALSE(unresolved->IsResolved());
  EXPECT_EQ(unresolved->SpecialFolder(), SF_FILESYSTEMFOLDER);

  const std::shared_ptr<IItemIdList> documents = TQelItemIdList::CreateFromPath(fRoot / "home/Docs/");
  // Downloads is asked about first, so a "no" for one folder must not spoil the later "yes" for
  // another.
  EXPECT_FALSE(documents->IsSpecialFolder(SF_DOWNLOADS));
  EXPECT_TRUE(documents->IsSpecialFolder(SF_PERSONAL));
  EXPECT_EQ(documents->SpecialFolder(), SF_PERSONAL);

  const std::shared_ptr<IItemIdList> other =
      TQelItemIdList::Create(TItemIdList::FromId(MakeVirtualFolderItemId(StringToGUID("{12345678-0000-0000-0000-000000000000}"))));
  // A class id that belongs to no special folder gives SF_UNKNOWN, while a path that does not
  // exist gives SF_INVALID.
  EXPECT_EQ(other->SpecialFolder(), SF_UNKNOWN);
  const std::shared_ptr<IItemIdList> gone = TQelItemIdList::CreateFromPath(fRoot / "gone");
  EXPECT_EQ(gone->SpecialFolder(), SF_INVALID);
  EXPECT_FALSE(gone->IsSpecialFolder(SF_DESKTOP));

  const std::shared_ptr<IItemIdList> below = TQelItemIdList::CreateFromPath(fRoot / "home/Docs/sub");
  EXPECT_TRUE(TQelItemIdList::IsParentOf(SF_PERSONAL, below, false));
  EXPECT_FALSE(TQelItemIdList::IsParentOf(SF_DOWNLOADS, below, true));
  EXPECT_FALSE(TQelItemIdList::IsParentOf(SF_UNKNOWN, below, true));
  // With true as the last argument the folder itself also counts as lying in it.
  EXPECT_TRUE(TQelItemIdList::IsParentOf(SF_PERSONAL, TQelItemIdList::CreateFromPath(fRoot / "home/Docs"), true));
  EXPECT_TRUE(TQelItemIdList::IsNetworkPidl(TQelItemIdList::CreateFromPath("\\\\*")));
  EXPECT_FALSE(TQelItemIdList::IsNetworkPidl(below));
}

// The command line hands parameters that are neither a file nor a folder
// to the shell layer.
TEST_F(ItemIdListParsingTest, CommandLineParametersBecomeShellItems) {
  // Installs the parser for the whole process; the empty one set at the end takes it out again for
  // later tests.
  InstallShellItemParser();
  const std::shared_ptr<IQelCommandLineParser> parser = TQelCommandLineParser::Construct();
  std::vector<std::string> seen;
  parser->SetOnItemIdListFound([&seen](std::string_view text, int, const std::shared_ptr<IInterface>& item) {
    // The item arrives as a bare IInterface; one of another kind would show up as "?" in the
    // comparison.
    const auto itemIdList = std::dynamic_pointer_cast<IItemIdList>(item);
    seen.push_back("item:" + std::string(text) + "=" + (itemIdList ? itemIdList->Path() : "?"));
  });
  parser->SetOnParameterNotKnown(
      [&seen](std::string_view text, int) { seen.push_back("unknown:" + std::string(text)); });
  const std::string url = "file://" + fRoot.Path() + "/a%20b/";
  // "tolvane" stands where a program's name does and reaches neither callback. The other four are
  // reported in the order given.
  parser->SetParams({"tolvane", url, "shell:Downloads", "file://elsewhere/x", "::{bad"});
  const std::string debugLog = fRoot / "debug.txt";
  TDebug::Restart();
  {
    const testing::TScopedArguments arguments({"/DEBUGLOG", debugLog});
    // Texts that name no item must come back as unknown parameters, not as exceptions.
    EXPECT_NO_THROW(parser->FireMoment(TTimeMoment::tmInitialize));
  }
  TDebug::Restart();
  // The callback gets the text as typed, "%20" included, while the item's path has the blank
  // decoded.
  EXPECT_EQ(seen, (std::vector<std::string>{"item:" + url + "=" + (fRoot / "a b"),
                                            "item:shell:Downloads=" + (fRoot / "home/Down load"),
                                            "unknown:file://elsewhere/x", "unknown:::{bad"}));
  EXPECT_NE(testing::ReadFile(debugLog).find("ParseShellItem: \"file://elsewhere/x\" names no shell item"),
            std::string::npos);
  SetShellItemParser({});
}

}  // namespace
}  // namespace qel
