/*
 * Checks how wildcard patterns with different targets get the tested value from a plain path, from
 * a folder-tree item or from an object that offers only a stream. Each test builds a pattern for
 * one target and calls Matches on real temporary files or on fakes whose fields are changed
 * between calls. The fakes stay the same objects throughout such a test, so a changed result comes
 * from the pattern reading the item again. The last test covers the variables expanded inside a
 * pattern's text.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <map>
#include <string>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/streams/HandleStream.h"
#include "core/text/FormatSettings.h"
#include "filters/FilterTesting.h"
#include "filters/WildcardPattern.h"
#include "tests/PathsTesting.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

TShellColumnId PatternTestTarget(TPatternTarget target) { return TPatternTargetHelper::ToMetaData(target); }

using TFakeHierarchicalItem = testing::TFakeFilterItem;

TEST(PatternTargets, PathDispatch) {
  struct TCase {
    std::string Text;
    TPatternTarget Target;
    std::string Path;
    bool Expected;
  };
  // The two "home" rows differ only in target: for "/home/src/a.c" the parent folder is "src"
  // alone, while the any-parent target also reaches "home". The last row shows that the file's own
  // name does not count as one of its parents.
  const TCase cases[] = {
      {"Makefile", TPatternTarget::ptaFileType, "/src/Makefile", true},
      {".txt", TPatternTarget::ptaFileType, "/src/notes.txt", true},
      {".txt", TPatternTarget::ptaFileType, "/src/notes.md", false},
      {"src", TPatternTarget::ptaParentFolderName, "/home/src/a.c", true},
      {"home", TPatternTarget::ptaParentFolderName, "/home/src/a.c", false},
      {"home", TPatternTarget::ptaAnyParentFolderName, "/home/src/a.c", true},
      {"\"c:\"", TPatternTarget::ptaAnyParentFolderName, "/mnt/c:/a.c", true},  // ":" is no drive here
      {"a.c", TPatternTarget::ptaAnyParentFolderName, "/home/src/a.c", false},
  };
  for (const TCase& c : cases) {
    const auto pattern = New<TWildcardPattern>(c.Text, PatternTestTarget(c.Target), TPatternType::ptyInclude);
    EXPECT_EQ(pattern->Matches(c.Path, false), c.Expected) << c.Text << " on " << c.Path;
  }
}

// A file type is tested on the name first, then on the extension, whether
// the pattern is given a path or an item.
TEST(PatternTargets, FileTypesOfPathsAndItemsAlike) {
  struct TCase {
    std::string Text;
    std::string Path;
    bool Expected;
  };
  // "Makefile" has no extension, so the name has to decide. "*.dll*" on "a.dll.bak" also needs the
  // name, because the extension is just ".bak". "*.env.local" must see both parts of the ending,
  // hence the refusal of "x.local".
  const TCase cases[] = {
      {"Makefile", "/src/Makefile", true},       {".txt", "/src/notes.txt", true},
      {".txt", "/src/notes.md", false},          {"*.env.local", "/src/x.env.local", true},
      {"*.env.local", "/src/x.local", false},    {"*mbox", "/mail/Inbox.mbox", true},
      {"*.dll*", "/bin/a.dll.bak", true},        {"*.txt", "/src/notes.txt", true},
  };
  for (const TCase& c : cases) {
    const auto pattern =
        New<TWildcardPattern>(c.Text, PatternTestTarget(TPatternTarget::ptaFileType), TPatternType::ptyInclude);
    EXPECT_EQ(pattern->Matches(c.Path, false), c.Expected) << c.Text << " on the path " << c.Path;
    // Same text and same expectation as for the path, so a difference between the two overloads
    // shows up as a failure of just one of these lines.
    EXPECT_EQ(pattern->Matches(TFakeHierarchicalItem(c.Path), false), c.Expected) << c.Text << " on the item " << c.Path;
  }
}

// The owner is not part of the path text, so this test needs files that exist on disk.
TEST(PatternTargets, OwnerOfAPathIsLookedUp) {
  const testing::TTemporaryFolder folder;
  const std::string file = folder.WriteFile("mine.txt", "x");
  // New files belong to the effective user, which can differ from the real one, so the expected
  // name comes from geteuid.
  const passwd* account = ::getpwuid(::geteuid());
  ASSERT_NE(account, nullptr);
  const auto owner = [](const std::string& text) {
    return New<TWildcardPattern>(text, PatternTestTarget(TPatternTarget::ptaOwner), TPatternType::ptyInclude);
  };
  EXPECT_TRUE(owner(account->pw_name)->Matches(file, false));
  EXPECT_TRUE(owner(account->pw_name)->Matches(folder.Path(), false));
  EXPECT_FALSE(owner("nobody-else-owns-this")->Matches(file, false));
  // A missing file has no owner to compare, so even a mask that accepts any text must give false.
  EXPECT_FALSE(owner("*")->Matches(folder / "missing.txt", false));
}

// One item is tested as a file and then as a folder under the same name, so only the Folder flag
// can account for the swapped results.
TEST(PatternTargets, FileAndFolderNamesOfItems) {
  const auto item = New<TFakeHierarchicalItem>();
  item->Values[TViewTypeHelper::ToMetaData(TViewType::vt_Name)] = "music";
  const auto fileName = New<TWildcardPattern>("music", PatternTestTarget(TPatternTarget::ptaFileName),
                                              TPatternType::ptyInclude);
  const auto folderName = New<TWildcardPattern>("music", PatternTestTarget(TPatternTarget::ptaFolderName),
                                                TPatternType::ptyInclude);
  EXPECT_TRUE(fileName->Matches(*item, false));
  EXPECT_FALSE(folderName->Matches(*item, false));
  // From here the file-name pattern must refuse the item and the folder-name pattern accept it,
  // although "music" matches in both cases.
  item->Folder = true;
  EXPECT_FALSE(fileName->Matches(*item, false));
  EXPECT_TRUE(folderName->Matches(*item, false));
}

TEST(PatternTargets, ContentOfFilesAndItems) {
  const testing::TTemporaryFolder folder;
  const std::string onlyAlpha = folder.WriteFile("alpha.txt", "one alpha here");
  const std::string both = folder.WriteFile("both.txt", "alpha and beta");
  const auto content = [](const std::string& text) {
    return New<TWildcardPattern>(text, PatternTestTarget(TPatternTarget::ptaFileContentCaseInsensitive),
                                 TPatternType::ptyInclude);
  };
  // Terms in braces separated by ";" must all occur: this file has "alpha" but no "beta", while
  // the next one has both.
  EXPECT_FALSE(content("{alpha;beta}")->Matches(onlyAlpha, false));
  EXPECT_TRUE(content("{alpha;beta}")->Matches(both, false));
  EXPECT_FALSE(content("{alpha}")->Matches(both, false));  // one term, braces included

  const auto item = New<TFakeHierarchicalItem>();
  // The item carries no content itself; the full-path column leads the pattern to the file on
  // disk. "BETA" then finds "beta" because this target ignores case.
  item->Values[TViewTypeHelper::ToMetaData(TViewType::vt_FullPath)] = both;
  EXPECT_TRUE(content("BETA")->Matches(*item, false));
  item->Folder = true;
  // A folder has no content to search, so the answer is false and not an error, even though the
  // path still names a readable file.
  EXPECT_FALSE(content("BETA")->Matches(*item, false));
  item->Folder = false;
  // With another protocol prefix the content cannot be read as a local file. The pattern has to
  // raise an error here, since a plain false would look like a file that was searched without a
  // hit.
  item->Protocol = "ftp:";
  EXPECT_THROW((void)content("BETA")->Matches(*item, false), EOSError);
}

// An item of an archive: its content only as a stream.
class TFakeStreamItem : public TInterfacedObject, public IMetaDataFormatter, public IContentStream {
 public:
  std::string Content;
  // When set, the next attempt to open the content raises the error that the last part of the
  // stream test looks for.
  bool FailToOpen = false;

  // Column values are empty or zero, so a match can come only from the stream.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return {}; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::unique_ptr<TStream> OpenContentStream() override {
    if (FailToOpen) throw EFOpenError("Cannot open file \"x\".", 5);
    // Builds a new stream on each call, so a pattern used several times starts at the beginning
    // and sees the current Content.
    return std::make_unique<TBytesStream>(Content);
  }
};

TEST(PatternTargets, ContentOfStreamItems) {
  const auto item = New<TFakeStreamItem>();
  item->Content = "alpha and beta";
  const TShellColumnId target = PatternTestTarget(TPatternTarget::ptaFileContentCaseInsensitive);
  // The same pattern serves all three steps. "{alpha;BETA}" matches "alpha and beta", then fails
  // once the content shrinks to "alpha", which shows that no earlier result is kept.
  const auto pattern = New<TWildcardPattern>("{alpha;BETA}", target, TPatternType::ptyInclude);
  EXPECT_TRUE(pattern->Matches(*item, false));
  item->Content = "alpha";
  EXPECT_FALSE(pattern->Matches(*item, false));
  // A failure to open must reach the caller with its code and message unchanged, not be turned
  // into "no match".
  item->FailToOpen = true;
  try {
    (void)pattern->Matches(*item, false);
    // Reached only if Matches returned normally, so a swallowed error fails the test.
    FAIL() << "no error";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), 5u);
    EXPECT_STREQ(error.what(), "Cannot open file \"x\".");
  }
}

TEST(PatternTargets, DateAndEnvironmentVariablesInWildcards) {
  TFormatSettings settings = TFormatSettings::Invariant();
  // Reduces the date to its year, which avoids separators in the expected name and makes the
  // comparison independent of the day.
  settings.ShortDateFormat = "yyyy";
  // A named object, so the settings stay in force until the test ends; a temporary would be gone
  // before the pattern is built.
  const tolvane::testing::ScopedFormatSettings scoped(settings);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900: a value of 124 gives "2024", and the mask then has to accept
  // "Backup_2024.zip".
  const std::string year = std::to_string(local.tm_year + 1900);
  const auto dated = New<TWildcardPattern>("Backup_%date%", TPatternType::ptyInclude);
  EXPECT_TRUE(dated->MatchesString("Backup_" + year + ".zip"));
  // The variable is replaced, not offered as an alternative, so a name with the literal "%date%"
  // no longer matches.
  EXPECT_FALSE(dated->MatchesString("Backup_%date%.zip"));
  const testing::TScopedEnvironment set("TOLVANE_PATTERN_FOLDER", "docs");
  const testing::TScopedEnvironment unset("TOLVANE_PATTERN_UNSET", std::nullopt);
  // A set variable is replaced, an unset one stays as written with its percent signs, and the
  // single "%" at the end is kept too. Thus only the first of the two names changes, to "docs".
  EXPECT_EQ(ExpandPatternVariables("%TOLVANE_PATTERN_FOLDER%/x/%TOLVANE_PATTERN_UNSET%%", false),
            "docs/x/%TOLVANE_PATTERN_UNSET%%");
}

}  // namespace
}  // namespace qel
