/*
 * Drives TPaneview from the outside and checks what it lists, names, answers and raises. Three
 * kinds of ground serve for that: a real folder tree that PaneviewTest builds, where the find
 * command gives the expected lists; the desktop with its virtual folders; and the fake folder of
 * PaneviewFakeTest, whose attributes and failures the test sets. A test usually sets the
 * file-system mode and the filter, then the folder, and then names an object or calls Next until
 * it returns false. Setting the folder again starts the listing over, which lets the fake folder's
 * tests run one navigator through many cases.
 */
#include "shell/Paneview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "platform/OsError.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellFolderTesting.h"
#include "shell/VirtualFolders.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using enum TQelShellFolder;
using testing::TFakeFolderCall;
using testing::TFakeShellFolder;

// The sorted lines that a command line prints.
std::set<std::string> PaneviewTestLines(const std::string& command) {
  // The deleter closes the pipe on each way out. A command that cannot be started gives an empty
  // set, which the caller has to tell from a real answer.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::set<std::string> lines;
  if (!pipe) return lines;
  std::string output;
  char buffer[4096];
  // A block of 4096 bytes can end in the middle of a name, so the whole output is collected before
  // it is cut into lines.
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) output.append(buffer, read);
  std::size_t at = 0;
  while (at < output.size()) {
    // The clamp serves a last line without a line break. For "a\nb" the ends are 1 and 3: the
    // first find stops at 1, the second finds nothing and is cut to the size 3, and the next
    // start, 4, ends the loop.
    const std::size_t end = std::min(output.find('\n', at), output.size());
    lines.insert(output.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The names of the objects that Next makes current, in order.
std::vector<std::string> PaneviewTestListed(TPaneview& navigator) {
  // Listing goes on from wherever the navigator stands, so a caller that wants everything sets the
  // folder first. Afterwards the navigator is at the end of its listing.
  std::vector<std::string> names;
  while (navigator.Next()) names.push_back(navigator.GetObjectName());
  return names;
}

// A folder of files, folders, hidden entries, links and archives, with
// names that differ only in case.
// What the navigator answers of its object, with and without FileSystemOnly.
struct TPaneviewPredicateCase {
  const char* Name;
  bool Folder;
  // Differs from Folder for archives such as "x.ZIP": a folder to the user, a plain file once only
  // the file system counts.
  bool FolderFileSystemOnly;
  bool SubFolders;
  // Differs from SubFolders where the archive name alone made that true. With FileSystemOnly the
  // folder must really hold a folder.
  bool SubFoldersFileSystemOnly;
  bool Hidden;
  bool Link;
};

// The navigator must already be in the mode that fileSystemOnly names; the flag here just picks
// the column to compare with. Hidden and link have a single column because the mode must not
// change them.
void ExpectPaneviewPredicates(TPaneview& navigator, const TPaneviewPredicateCase& expected, const bool fileSystemOnly,
                              const std::string& fullPath) {
  EXPECT_EQ(navigator.GetObjectName(), expected.Name);
  EXPECT_EQ(navigator.GetFullPath(), fullPath);
  EXPECT_EQ(navigator.IsFolder(), fileSystemOnly ? expected.FolderFileSystemOnly : expected.Folder);
  EXPECT_EQ(navigator.HasSubFolders(), fileSystemOnly ? expected.SubFoldersFileSystemOnly : expected.SubFolders);
  EXPECT_EQ(navigator.IsHidden(), expected.Hidden);
  EXPECT_EQ(navigator.IsLink(), expected.Link);
}

// Gives each test a tree of its own, so a test may add to it, as the one with the locked folder
// does, without disturbing the others.
class PaneviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "Case" and "case" need a file system that tells case apart. "sub" is the one folder here
    // that holds another folder, and "dir.ZIP" is a real, empty folder with an archive's name.
    for (const char* folder : {"sub/inner", "empty", "Case", "case", "dir.ZIP"}) std::filesystem::create_directories(fRoot / folder);
    // The four bytes of "data" are the size that PredicatesOfRealObjects expects of "a.txt".
    for (const char* file : {"a", "b", "a.txt", "B.TXT", ".hidden", "x.ZIP", "y.zip", "name with blank"})
      fRoot.WriteFile(file, "data");
    // The targets are relative and so resolve from the folder that holds the link. "nowhere" does
    // not exist, which leaves one link that leads to nothing.
    std::filesystem::create_symlink("a.txt", fRoot / "link");
    std::filesystem::create_symlink("sub", fRoot / "folderlink");
    std::filesystem::create_symlink("nowhere", fRoot / "dangling");
  }

  testing::TTemporaryFolder fRoot;
};

struct TPaneviewListCase {
  const char* Filter;
  bool FileSystemOnly;
  const char* FindExpression;  // selects what the navigator must list
};

// The find command acts as an independent judge. Its -xtype d follows links, so "folderlink"
// counts as a folder while "dangling" does not, and -iname ignores case, so "*.txt" takes "B.TXT"
// too. The filter "nothing" matches no file and leaves the six folders: sub, empty, Case, case,
// dir.ZIP and folderlink.
TEST_F(PaneviewTest, ListsWhatFindListsThroughFilterAndFileSystemOnly) {
  // Folders always pass the filter; a ".zip" file shows as a folder except
  // where only the file system counts.
  const std::vector<TPaneviewListCase> cases = {
      {"*", false, ""},
      {"", false, ""},
      {"*", true, ""},
      {"*.txt", false, "\\( -xtype d -o -iname '*.txt' -o -iname '*.zip' \\)"},
      {"*.txt", true, "\\( -xtype d -o -iname '*.txt' \\)"},
      {"a;;b", true, "\\( -xtype d -o -iname a -o -iname b \\)"},
      {"nothing", true, "-xtype d"},
  };
  for (const TPaneviewListCase& listCase : cases) {
    SCOPED_TRACE(std::string(listCase.Filter) + (listCase.FileSystemOnly ? " file system only" : ""));
    TPaneview navigator;
    // Mode and filter are in place before the folder is set, so the whole listing runs under them.
    navigator.SetFileSystemOnly(listCase.FileSystemOnly);
    navigator.SetFilter(listCase.Filter);
    navigator.SetFolder(fRoot.Path());
    const std::vector<std::string> listed = PaneviewTestListed(navigator);
    // The depth limits leave out the folder itself and whatever lies below its direct children.
    // The doubled backslash lets find, not the C++ string, turn the escape into a line break.
    const std::set<std::string> expected = PaneviewTestLines("find '" + fRoot.Path() + "' -mindepth 1 -maxdepth 1 " +
                                                             listCase.FindExpression + " -printf '%f\\n'");
    // Guards against a find that failed: two empty sets would compare as equal and the case would
    // pass without having tested anything.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
    // A set swallows duplicates, so the comparison above cannot see an object listed twice; the
    // count of the raw list can.
    EXPECT_EQ(listed.size(), expected.size()) << "an object listed twice";
  }
}

// An empty filter reads back as "*" and the semicolon at the end of "a;b;" is dropped, while an
// empty pattern in the middle and blanks around a pattern are kept.
TEST_F(PaneviewTest, FilterTextRoundTrips) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"*", "*"}, {"", "*"}, {"*.txt", "*.txt"}, {"a;;b", "a;;b"}, {"a;b;", "a;b"}, {" a ; b", " a ; b"}};
  for (const auto& [text, expected] : cases) {
    TPaneview navigator;
    navigator.SetFilter(text);
    EXPECT_EQ(navigator.GetFilter(), expected) << text;
  }
  // Patterns are taken as written: " a" is no "a".
  TPaneview navigator;
  // The file "a" fails this filter, but the folder "sub" passes it, since folders are not held to
  // the patterns.
  navigator.SetFilter(" a");
  navigator.SetFolder(fRoot.Path());
  navigator.SetObjectName("a");
  EXPECT_FALSE(navigator.FilterMatch());
  navigator.SetObjectName("sub");
  EXPECT_TRUE(navigator.FilterMatch());
}

TEST_F(PaneviewTest, PredicatesOfRealObjects) {
  // A name ending in ".ZIP" in any case decides HasSubFolders by itself.
  const std::vector<TPaneviewPredicateCase> cases = {
      {"sub", true, true, true, true, false, false},
      {"empty", true, true, false, false, false, false},
      {"a.txt", false, false, false, false, false, false},
      {"x.ZIP", true, false, true, false, false, false},
      {"y.zip", true, false, true, false, false, false},
      {"dir.ZIP", true, true, true, false, false, false},
      {".hidden", false, false, false, false, true, false},
      {"link", false, false, false, false, false, true},
      {"folderlink", true, true, true, true, false, true},
  };
  for (const TPaneviewPredicateCase& predicateCase : cases) {
    SCOPED_TRACE(predicateCase.Name);
    // A new navigator for each mode keeps an answer cached under one mode from showing up in the
    // other.
    for (const bool fileSystemOnly : {false, true}) {
      TPaneview navigator;
      navigator.SetFileSystemOnly(fileSystemOnly);
      navigator.SetFolder(fRoot.Path());
      navigator.SetObjectName(predicateCase.Name);
      ExpectPaneviewPredicates(navigator, predicateCase, fileSystemOnly, fRoot / predicateCase.Name);
      EXPECT_TRUE(navigator.CheckIfValid(false));
    }
  }
  TPaneview navigator;
  navigator.SetFolder(fRoot.Path());
  EXPECT_TRUE(navigator.IsFileSystemFolder());
  navigator.SetObjectName("a.txt");
  EXPECT_EQ(navigator.GetFileSize(), 4);
  EXPECT_GT(navigator.GetLastChangeDate(), 40000.0);  // a day of this century
  navigator.SetObjectName("sub");
  // Browsing goes into the current object: "sub" becomes the folder, shown with its closing slash,
  // and the listing that follows starts inside it.
  EXPECT_TRUE(navigator.BrowseObject());
  EXPECT_EQ(navigator.GetFolder(), fRoot / "sub/");
  EXPECT_EQ(PaneviewTestListed(navigator), std::vector<std::string>{"inner"});
}

// If the second call took "case" for the folder already open, GetFolder would still answer with
// "Case/".
TEST_F(PaneviewTest, FoldersDifferingInCaseAreTwoFolders) {
  TPaneview navigator;
  navigator.SetFolder(fRoot / "Case");
  navigator.SetFolder(fRoot / "case");
  EXPECT_EQ(navigator.GetFolder(), fRoot / "case/");
}

TEST_F(PaneviewTest, ObjectAndFolderFromOneItem) {
  // The constructor splits the item into the parent, which becomes the folder, and the last part,
  // which becomes the object.
  TPaneview navigator(fRoot / "sub/inner");
  EXPECT_EQ(navigator.GetFolder(), fRoot / "sub/");
  EXPECT_EQ(navigator.GetObjectName(), "inner");
  EXPECT_EQ(navigator.GetAbsoluteItemIdList()->Path(), fRoot / "sub/inner");

  // The folder becomes the object, its parent the folder.
  ASSERT_TRUE(navigator.SelectParent());
  EXPECT_EQ(navigator.GetFolder(), fRoot.Path() + "/");
  EXPECT_EQ(navigator.GetObjectName(), "sub");

  // A copy takes the settings and the folder, not the object nor the owner.
  navigator.SetFileSystemOnly(true);
  navigator.SetFilter("*.txt");
  navigator.SetOwnerWindow(77);
  const TPaneview copy(&navigator);
  EXPECT_TRUE(copy.FileSystemOnly());
  EXPECT_EQ(copy.GetFilter(), "*.txt");
  EXPECT_EQ(copy.OwnerWindow(), 0u);
  EXPECT_EQ(copy.GetFolder(), fRoot.Path() + "/");
  EXPECT_EQ(copy.GetItemIdList(), TQelItemIdList::NullItem());

  // The desktop is a folder without an object.
  TPaneview desktop(TQelItemIdList::CreateForSpecialFolder(SF_DESKTOP, true));
  EXPECT_TRUE(desktop.GetFolderIdList()->IsSpecialFolder(SF_DESKTOP));
  EXPECT_EQ(desktop.GetItemIdList(), TQelItemIdList::NullItem());
  EXPECT_TRUE(desktop.CheckIfValid(false));
  EXPECT_TRUE(desktop.HasSubFolders());
  EXPECT_FALSE(desktop.IsFileSystemFolder());
}

// Two objects are read before the folder is set again, so a listing that merely went on would give
// the third and not the first. The check counts on an unchanged folder being listed in the same
// order twice.
TEST_F(PaneviewTest, TheSameFolderAgainRestartsTheListing) {
  TPaneview navigator;
  navigator.SetFolder(fRoot.Path());
  ASSERT_TRUE(navigator.Next());
  const std::string first = navigator.GetObjectName();
  ASSERT_TRUE(navigator.Next());
  navigator.SetFolderIdList(navigator.GetFolderIdList());
  EXPECT_EQ(navigator.GetItemIdList(), TQelItemIdList::NullItem());
  ASSERT_TRUE(navigator.Next());
  EXPECT_EQ(navigator.GetObjectName(), first);
}

TEST_F(PaneviewTest, MisuseRaisesWithItsMessage) {
  TPaneview navigator;
  // A null list is the caller's mistake and has an exception type of its own; a path that does not
  // exist raises EPaneviewError with a code.
  EXPECT_THROW(navigator.SetAbsoluteItemIdList(nullptr), EArgumentException);
  try {
    navigator.SetAbsoluteItemIdList(TQelItemIdList::CreateFromPath(fRoot / "gone"));
    // Reached when nothing was thrown. It records a failure without leaving the test, so the later
    // checks still run.
    ADD_FAILURE() << "an invalid item was taken";
  } catch (const EPaneviewError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_PATH_NOT_FOUND);
    EXPECT_NE(error.Message().find(fRoot / "gone"), std::string::npos) << error.Message();
  }
  EXPECT_THROW(navigator.SetFolder(fRoot / "gone"), EPaneviewError);
  // The calls above failed and left no folder behind, so even a name that exists in the tree
  // cannot be looked up.
  EXPECT_THROW(navigator.SetObjectName("a"), EPaneviewError);  // no folder
  EXPECT_THROW((void)navigator.GetShellObjectName(true), EInvalidOperation);

  navigator.SetFolder(fRoot.Path());
  EXPECT_THROW((void)navigator.HasSubFolders(), EInvalidOperation);  // no object
  try {
    navigator.SetObjectName("missing");
    ADD_FAILURE() << "a missing object was found";
  } catch (const EPaneviewError& error) {
    EXPECT_EQ(error.Message(), "Error: Cannot find Object \"missing\" in Folder \"" + fRoot.Path() + "/\"");
  }
  EXPECT_THROW(navigator.SetObjectName(""), EPaneviewError);
  // After a failed lookup the object is a null pointer, not the NullItem that stands for having no
  // object, so the two states can be told apart.
  EXPECT_EQ(navigator.GetItemIdList(), nullptr);
  // The object named by a path anywhere.
  navigator.SetObjectName(fRoot / "sub/inner");
  // A full path moves the navigator to the object's parent, and it works even straight after a
  // failed lookup.
  EXPECT_EQ(navigator.GetFolder(), fRoot / "sub/");
}

TEST_F(PaneviewTest, AFolderThatCannotBeReadRaisesItsCodeAsUser) {
  // Permission bits do not stop the superuser from reading, so the error under test could not
  // occur.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every folder";
  const std::string locked = fRoot / "locked";
  ASSERT_EQ(::mkdir(locked.c_str(), 0000), 0);
  TPaneview navigator;
  // Setting the folder succeeds although it cannot be read; the error comes with the first Next,
  // which has to open it.
  navigator.SetFolder(locked);
  try {
    (void)navigator.Next();
    ADD_FAILURE() << "a locked folder was listed";
  } catch (const EPaneviewError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_ACCESS_DENIED);
    EXPECT_NE(error.Message().find(locked), std::string::npos) << error.Message();
  }
  // Gives the rights back, since a recursive delete must be able to open the folder. The checks
  // above do not end the test when they fail, so this line is reached after them too.
  ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
}

// The desktop's children by their class.
std::set<std::string> PaneviewTestDesktopClasses(const bool fileSystemOnly) {
  TPaneview navigator;
  navigator.SetFileSystemOnly(fileSystemOnly);
  navigator.SetSpecialFolder(SF_DESKTOP);
  std::set<std::string> classes;
  while (navigator.Next()) {
    // The list is absolute, so its last id is the child itself. A child that is no virtual folder
    // yields no class and is entered as "?", which makes the comparison in the test fail.
    const std::optional<TGUID> classId = ReadVirtualFolderItemId(navigator.GetItemIdList()->WindowsPointer()->LastId());
    if (!classId) {
      classes.insert("?");
    } else if (*classId == ComputerFolderClassId()) {
      classes.insert("computer");
    } else if (*classId == HomeFolderClassId()) {
      classes.insert("home");
    } else if (*classId == NetworkFolderClassId()) {
      classes.insert("network");
    } else if (*classId == TrashFolderClassId()) {
      classes.insert("trash");
    } else if (*classId == QuickAccessFolderClassId()) {
      classes.insert("quick access");
    }
  }
  return classes;
}

TEST(PaneviewDesktopTest, FileSystemOnlyKeepsTheWaysToFiles) {
  EXPECT_EQ(PaneviewTestDesktopClasses(false),
            (std::set<std::string>{"computer", "home", "network", "trash", "quick access"}));
  // Quick access is the one entry that drops out. The computer and the network stay because files
  // are reached through them.
  EXPECT_EQ(PaneviewTestDesktopClasses(true), (std::set<std::string>{"computer", "home", "network", "trash"}));
}

// A fake folder whose own list is a real folder's, so the children's names
// come from their paths while listing and attributes come from the fake.
class PaneviewFakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Of the fake's children only "dir" exists on disk. The fallback test needs that, for it asks
    // the real item once the fake has failed.
    std::filesystem::create_directories(fRoot / "dir");
    // The order of the children is the order in which Next gives them, and the tests below rely on
    // it. "virtual" is the one child without SFGAO_FILESYSTEM.
    fFake = std::make_shared<TFakeShellFolder>(
        std::vector<TFakeShellFolder::TChild>{
            {"dir", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER},
            {"file.txt", SFGAO_FILESYSTEM | SFGAO_STREAM},
            {".h", SFGAO_FILESYSTEM | SFGAO_HIDDEN},
            {"ln", SFGAO_FILESYSTEM | SFGAO_LINK},
            {"virtual", SFGAO_FOLDER | SFGAO_HASSUBFOLDER},
            {"pack.zip", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_STREAM},
        },
        *FileSystemPathToItemIdList(fRoot.Path()));
    // Navigator and test share the one fake, so a result injected through fFake reaches the
    // navigator's next call.
    fNavigator.SetShellFolder(fFake);
  }

  testing::TTemporaryFolder fRoot;
  std::shared_ptr<TFakeShellFolder> fFake;
  // Declared last and so destroyed first, before the fake and the folder on disk that it works
  // with.
  TPaneview fNavigator;
};

TEST_F(PaneviewFakeTest, NamesAndPredicatesComeFromTheFolder) {
  const std::vector<TPaneviewPredicateCase> cases = {
      {"dir", true, true, true, true, false, false},
      {"file.txt", false, false, false, false, false, false},
      {".h", false, false, false, false, true, false},
      {"ln", false, false, false, false, false, true},
      {"virtual", true, false, true, false, false, false},
      {"pack.zip", true, false, true, false, false, false},
  };
  EXPECT_EQ(fNavigator.GetFolder(), fRoot.Path() + "/");
  for (const bool fileSystemOnly : {false, true}) {
    fNavigator.SetFileSystemOnly(fileSystemOnly);
    // The loop before ran to the end of the listing; setting the same folder starts it over under
    // the new mode.
    fNavigator.SetFolderIdList(fNavigator.GetFolderIdList());
    for (const TPaneviewPredicateCase& predicateCase : cases) {
      SCOPED_TRACE(std::string(predicateCase.Name) + (fileSystemOnly ? " file system only" : ""));
      // Without the file-system attribute this child is left out of the listing. Calling Next for
      // it would fetch "pack.zip" and shift the comparison by one.
      if (fileSystemOnly && std::string_view(predicateCase.Name) == "virtual") continue;  // not listed
      ASSERT_TRUE(fNavigator.Next());
      EXPECT_EQ(fNavigator.GetShellObjectName(true), predicateCase.Name);
      ExpectPaneviewPredicates(fNavigator, predicateCase, fileSystemOnly, fRoot / predicateCase.Name);
    }
    EXPECT_FALSE(fNavigator.Next());
  }
}

// The codes test both edges of what raises: 3 and 12175 raise, their neighbours 2 and 12176 do
// not. A case without a Raised value expects the listing to end quietly, as if the folder were
// empty.
TEST_F(PaneviewFakeTest, ListingFailuresRaiseOnlyForReadErrors) {
  struct TCase {
    HRESULT Result;
    std::optional<std::uint32_t> Raised;
  };
  const std::vector<TCase> cases = {
      {E_FAIL, std::nullopt},
      {HResultFromWin32(2), std::nullopt},
      {HResultFromWin32(3), 3u},
      {HResultFromWin32(platform::winerror::ERROR_ACCESS_DENIED), 5u},
      {HResultFromWin32(12175), 12175u},
      {HResultFromWin32(12176), std::nullopt},
  };
  for (const TCase& failure : cases) {
    SCOPED_TRACE(failure.Result);
    // The failure is injected before the listing is restarted, so that it meets the enumeration
    // that the next call to Next needs.
    fFake->InjectResult(TFakeFolderCall::Enumerate, failure.Result);
    fNavigator.SetFolderIdList(fNavigator.GetFolderIdList());
    try {
      EXPECT_FALSE(fNavigator.Next());
      // Reached when Next came back without throwing, which is wrong for a case that names a code.
      EXPECT_FALSE(failure.Raised) << "no error raised";
    } catch (const EPaneviewError& error) {
      ASSERT_TRUE(failure.Raised) << error.Message();
      EXPECT_EQ(error.ErrorCode(), *failure.Raised);
      EXPECT_NE(error.Message().find(fRoot.Path()), std::string::npos) << error.Message();
    }
    // The failure ended that listing only: the next one lists everything.
    EXPECT_EQ(PaneviewTestListed(fNavigator).size(), 6u);
  }
}

TEST_F(PaneviewFakeTest, AttributesFallBackToTheItemWhenTheFolderFails) {
  ASSERT_TRUE(fNavigator.Next());
  ASSERT_EQ(fNavigator.GetObjectName(), "dir");
  fFake->InjectResult(TFakeFolderCall::Attributes, E_FAIL);
  // "dir" exists on disk as a folder, so its own item still says so.
  EXPECT_TRUE(fNavigator.IsFolder());
  // One call shows that the folder was asked first and that its failure led to the item and not to
  // a second try.
  EXPECT_EQ(fFake->CallCount(TFakeFolderCall::Attributes), 1);
  // On the desktop without an object, the desktop itself is asked about:
  // a folder asked about none of its children would grant every bit.
  TPaneview onDesktop;
  onDesktop.SetShellFolder(std::make_shared<TFakeShellFolder>(std::vector<TFakeShellFolder::TChild>{}));
  ASSERT_TRUE(onDesktop.CheckIfValid(false));
  // Three bits are asked for and one comes back. An answer that granted everything would bring the
  // link and hidden bits along.
  EXPECT_EQ(onDesktop.GetAttributes(SFGAO_LINK | SFGAO_HIDDEN | SFGAO_FOLDER), SFGAO_FOLDER);
}

TEST(PaneviewWindowTest, OnlyAskedForOrNetworkFoldersOnTheMainThreadGetAWindow) {
  // The application window is shared by the whole process. The numbers 5 and 9 are just different
  // enough to show which window was chosen.
  SetPaneviewApplicationWindow(5);
  TPaneview navigator;
  EXPECT_EQ(navigator.GetOwnerWindow(false), 5u);  // error messages shown by default
  navigator.SetOwnerWindow(9);
  EXPECT_EQ(navigator.GetOwnerWindow(false), 9u);
  // With messages off, a window is given to a caller that asks for it with true, and to others
  // only for the network folder.
  navigator.SetShowErrorMessages(false);
  EXPECT_EQ(navigator.GetOwnerWindow(false), 0u);
  EXPECT_EQ(navigator.GetOwnerWindow(true), 9u);

  // The network folder may ask for a logon, from the main thread only.
  navigator.SetFolderIdList(TQelItemIdList::CreateForSpecialFolder(SF_NETWORK, true));
  EXPECT_EQ(navigator.GetOwnerWindow(false), 9u);
  TWindowId fromWorker = 1;
  // The thread is joined before its result is read. The start value 1 makes sure that a 0 was
  // really written by it.
  std::thread([&] { fromWorker = navigator.GetOwnerWindow(false); }).join();
  EXPECT_EQ(fromWorker, 0u);
  navigator.SetSpecialFolder(SF_DESKTOP);
  EXPECT_EQ(navigator.GetOwnerWindow(false), 0u);
  // Takes the shared window back, so tests that run later do not see it.
  SetPaneviewApplicationWindow(0);
}

}  // namespace
}  // namespace qel
