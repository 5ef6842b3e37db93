/*
 * Runs the folder routines against a small real tree that each fixture test builds anew in a
 * temporary folder, and the name, share and mount tests against made-up input. The tree holds
 * links that lead out of it, so a routine that follows a link shows up as an extra listed name or
 * a lost file in "outside". The volume-root tests reuse that tree, map it as a volume and answer
 * the confirmation dialog through a handler. The access-rights tests at the end lower the mode of
 * a folder and restore it before they finish.
 */
#include "enumerators/FolderHelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/Exceptions.h"
#include "core/logging/TaskDialog.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/MountTable.h"
#include "core/system/SysUtils.h"
#include "model/ProgressControl.h"
#include "platform/OsError.h"
#include "platform/VolumeSource.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace platform::winerror;
using TFolderHelpersTemp = qel::testing::TTemporaryFolder;

// Folder entries come in no fixed order, so lists are compared as sets. A set hides duplicates,
// and a test that cares about them has to compare the sizes too.
std::set<std::string> FolderHelpersTestSet(const std::vector<std::string>& list) { return {list.begin(), list.end()}; }

// lstat looks at the link itself, so a link whose target is gone still counts as existing. An
// lstat failure for another reason also reads as not existing.
bool FolderHelpersTestExists(const std::string& path) {
  struct stat data {};
  return ::lstat(path.c_str(), &data) == 0;
}

// A tree with a file, sub-folders, a nested file and links to a folder and
// a file outside the tree:
//   top/a.txt, top/b.log, top/sub/c.txt, top/sub/deep/, top/empty/,
//   top/outlink -> outside/, top/filelink -> outside/kept.txt
class FolderHelpersTest : public ::testing::Test {
 protected:
  // "outside" is a sibling of "top", not a part of it: deleting "top" may take both links but has
  // to leave kept.txt, which they lead to.
  void SetUp() override {
    std::filesystem::create_directories(fTemp / "top/sub/deep");
    std::filesystem::create_directories(fTemp / "top/empty");
    std::filesystem::create_directories(fTemp / "outside");
    fTemp.WriteFile("top/a.txt", "a");
    fTemp.WriteFile("top/b.log", "b");
    fTemp.WriteFile("top/sub/c.txt", "c");
    fTemp.WriteFile("outside/kept.txt", "kept");
    std::filesystem::create_directory_symlink(fTemp / "outside", fTemp / "top/outlink");
    std::filesystem::create_symlink(fTemp / "outside/kept.txt", fTemp / "top/filelink");
  }

  [[nodiscard]] std::string Top() const { return fTemp / "top"; }

  TFolderHelpersTemp fTemp;
};

TEST_F(FolderHelpersTest, SubFolderListNamesFoldersAndLinksToFolders) {
  EXPECT_EQ(FolderHelpersTestSet(GetSubFolderList(Top(), false)),
            (std::set<std::string>{"sub", "empty", "outlink"}));
  // With full paths the trailing "/" is part of the answer, for the link to a folder as well;
  // plain names carry none.
  EXPECT_EQ(FolderHelpersTestSet(GetSubFolderList(Top(), true)),
            (std::set<std::string>{Top() + "/sub/", Top() + "/empty/", Top() + "/outlink/"}));
  // Unreadable or missing: an empty list, no error.
  EXPECT_TRUE(GetSubFolderList(fTemp / "missing", true).empty());
  // A path that names a file is handled like a missing folder.
  EXPECT_TRUE(GetSubFolderList(fTemp / "top/a.txt", true).empty());
}

TEST_F(FolderHelpersTest, FileListFollowsTheChoices) {
  struct Case {
    std::string Path;
    bool FullPaths, Recursive, IncludeFolders;
    std::set<std::string> Expected;
  };
  const std::string top = Top();
  // With recursion and plain names, c.txt comes back without its "sub/" part, and kept.txt would
  // appear only if the linked folder were entered. The mask looks at the link's own name: filelink
  // leads to a .txt file but does not match "*.txt".
  const Case cases[] = {
      {top, false, false, false, {"a.txt", "b.log", "filelink"}},
      {top, true, false, false, {top + "/a.txt", top + "/b.log", top + "/filelink"}},
      {top, false, false, true, {"a.txt", "b.log", "filelink", "sub", "empty", "outlink"}},
      // Recursion enters real folders only: nothing of the linked folder.
      {top, false, true, false, {"a.txt", "b.log", "filelink", "c.txt"}},
      {top, true, true, true,
       {top + "/a.txt", top + "/b.log", top + "/filelink", top + "/sub", top + "/sub/c.txt", top + "/sub/deep",
        top + "/empty", top + "/outlink"}},
      // The mask applies to files at every level, never to folders.
      {top + "/*.txt", false, true, true, {"a.txt", "sub", "c.txt", "deep", "empty", "outlink"}},
      {top + "/*.txt", true, false, false, {top + "/a.txt"}},
      {fTemp / "missing", true, true, true, {}},
  };
  for (const auto& item : cases) {
    const auto list = GetFileListRecursive(item.Path, item.FullPaths, item.Recursive, item.IncludeFolders);
    // Catches an entry listed twice, which the set comparison below would miss. This works because
    // no name occurs at two levels of the tree; a second a.txt in "sub" would fail the recursive
    // cases that ask for names.
    EXPECT_EQ(list.size(), FolderHelpersTestSet(list).size()) << item.Path;
    EXPECT_EQ(FolderHelpersTestSet(list), item.Expected)
        << item.Path << " full " << item.FullPaths << " recursive " << item.Recursive << " folders "
        << item.IncludeFolders;
  }
}

TEST_F(FolderHelpersTest, ContentStateTellsEmptyFilledAndUnknown) {
  // A folder whose only entry is a folder separates the two questions: it has entries, yet is
  // empty when only files count.
  std::filesystem::create_directories(fTemp / "onlyfolders/inner");
  struct Case {
    std::string Path;
    bool FilesOnly;
    int Expected;
  };
  // The state of a link to a folder is that of its target, so outlink has entries because of
  // kept.txt. A plain file answers unknown rather than empty, so a caller cannot mistake it for an
  // empty folder.
  const Case cases[] = {
      {Top(), false, kFolderHasEntries},
      {Top(), true, kFolderHasEntries},
      {fTemp / "top/empty", false, kFolderEmpty},
      {fTemp / "top/empty", true, kFolderEmpty},
      {fTemp / "onlyfolders", false, kFolderHasEntries},
      {fTemp / "onlyfolders", true, kFolderEmpty},
      {fTemp / "top/outlink", false, kFolderHasEntries},
      {fTemp / "missing", false, kFolderStateUnknown},
      {fTemp / "top/a.txt", false, kFolderStateUnknown},
      {"", false, kFolderStateUnknown},
  };
  for (const auto& item : cases)
    EXPECT_EQ(GetFolderContentState(item.Path, item.FilesOnly), item.Expected) << item.Path << " " << item.FilesOnly;
}

TEST_F(FolderHelpersTest, DeletingATreeRemovesLinksNotTheirTargets) {
  // The raising form is used here, so an error ends the test with its exception.
  DeleteFolderTree(Top(), false);
  EXPECT_FALSE(FolderHelpersTestExists(Top()));
  // Both links led to this file, one directly and one through its folder.
  EXPECT_TRUE(FolderHelpersTestExists(fTemp / "outside/kept.txt"));
  EXPECT_EQ(TryDeleteFolderTree(fTemp / "missing", false), ERROR_FILE_NOT_FOUND);
}

TEST_F(FolderHelpersTest, DeletingALinkToAFolderRemovesOnlyTheLink) {
  // Here the link is the starting path itself, not an entry met on the way down.
  EXPECT_EQ(TryDeleteFolderTree(fTemp / "top/outlink", false), ERROR_SUCCESS);
  EXPECT_FALSE(FolderHelpersTestExists(fTemp / "top/outlink"));
  EXPECT_TRUE(FolderHelpersTestExists(fTemp / "outside/kept.txt"));
}

// Cancels after the first question.
class TFolderHelpersCancellingProgress : public IQelProgressControl {
 public:
  // The first question answers no and each later one yes. The counter is mutable because the
  // question is a const method.
  bool IsCancellationRequested() const override { return ++fAsked > 1; }
  std::int32_t GetMax() const override { return 0; }
  std::string GetCaption() const override { return {}; }
  void SetMax(std::int32_t) override {}
  void SetCaption(const std::string&) override {}
  void SetPosition(std::int32_t) override {}
  void SetMarquee(bool) override {}
  bool GetMarquee() const override { return false; }
  // Sums the deltas, so the total tells how many files were reported as deleted.
  void StepIt(std::int32_t delta, const std::string&, const std::string&) override { fSteps += delta; }
  void Show() override {}
  void Close() override {}
  void Cancel() override {}

  mutable int fAsked = 0;
  int fSteps = 0;
};

TEST_F(FolderHelpersTest, ACancelStopsTheDeletionWith1223) {
  // Three files and no sub-folder make the count exact: question one lets a file go and steps by
  // one, question two cancels, and two files remain. Which file goes first does not matter.
  std::filesystem::create_directories(fTemp / "flat");
  for (const char* name : {"1", "2", "3"}) fTemp.WriteFile(std::string("flat/") + name, "x");
  const auto progress = std::make_shared<TFolderHelpersCancellingProgress>();
  try {
    DeleteFolderTree(fTemp / "flat", false, progress);
    FAIL() << "no cancel";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_CANCELLED);
    // The error has to name the folder, not just carry the code.
    EXPECT_NE(std::string(error.what()).find(fTemp / "flat"), std::string::npos) << error.what();
  }
  EXPECT_EQ(progress->fSteps, 1);
  EXPECT_EQ(std::filesystem::directory_entry(fTemp / "flat").exists(), true);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fTemp / "flat"), {}), 2);
}

// Maps the temporary tree as a volume root and answers its dialogs.
class FolderHelpersVolumeRootTest : public FolderHelpersTest {
 protected:
  // The base tree has to exist first, since the mapping names its root and one of its files.
  void SetUp() override {
    FolderHelpersTest::SetUp();
    platform::MapVolumeImage(Top(), fTemp / "top/a.txt");
  }
  // The mapping and the dialog handler are set through free functions and would outlast the
  // fixture. The handler also captures this fixture, so it has to be gone before the fixture is
  // destroyed.
  void TearDown() override {
    platform::UnmapVolumeImage(Top());
    SetTaskDialogHandler(nullptr);
  }
  // Records each dialog and answers it with the given button result: 6 is Yes, 7 is No.
  void Answer(int result) {
    SetTaskDialogHandler([this, result](const TTaskDialogProperties& dialog) {
      fShown.push_back(dialog);
      return result;
    });
  }
  std::vector<TTaskDialogProperties> fShown;
};

TEST_F(FolderHelpersVolumeRootTest, NoLeavesTheVolumeAsItWas) {
  Answer(7);
  EXPECT_EQ(TryDeleteFolderTree(Top(), false), ERROR_CANCELLED);
  // Asserted, not just expected, because the lines below read the first dialog; the button count
  // is asserted for the same reason.
  ASSERT_EQ(fShown.size(), 1u);
  EXPECT_EQ(fShown[0].MessageTitle, "Confirm Delete Operation");
  EXPECT_EQ(fShown[0].MessageText, "You are trying to delete all content on drive \"" + Top() +
                                       "\"!\n\nAre you sure you want to proceed?");
  ASSERT_EQ(fShown[0].CustomButtons().Count(), 2);
  EXPECT_EQ(fShown[0].CustomButtons().Get(0).ModalResult, 6);
  EXPECT_EQ(fShown[0].CustomButtons().Get(1).ModalResult, 7);
  EXPECT_EQ(fShown[0].DefaultButton, 7);  // No
  // A nested file is still there, so nothing was deleted before the question was answered.
  EXPECT_TRUE(FolderHelpersTestExists(fTemp / "top/sub/c.txt"));
}

TEST_F(FolderHelpersVolumeRootTest, YesEmptiesTheVolumeButKeepsItsRoot) {
  Answer(6);
  // The trailing "/" must not hide that the path is a volume root; otherwise the root folder
  // itself would be removed.
  EXPECT_EQ(TryDeleteFolderTree(Top() + "/", false), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::is_directory(Top()));
  EXPECT_EQ(GetFolderContentState(Top(), false), kFolderEmpty);
  EXPECT_TRUE(FolderHelpersTestExists(fTemp / "outside/kept.txt"));
}

TEST_F(FolderHelpersTest, RemoveFolderTakesTheParentsThatBecameEmpty) {
  // The file "keep" ends the climb: c, b and a are removed, which makes 3, and "chain" stays
  // because it still holds an entry.
  std::filesystem::create_directories(fTemp / "chain/a/b/c");
  fTemp.WriteFile("chain/keep", "x");
  EXPECT_EQ(RemoveFolder(fTemp / "chain/a/b/c", true), 3);
  EXPECT_FALSE(FolderHelpersTestExists(fTemp / "chain/a"));
  EXPECT_TRUE(FolderHelpersTestExists(fTemp / "chain/keep"));

  std::filesystem::create_directories(fTemp / "single/x");
  // Without the parents option the count is 1 and "single" stays, although it is now empty. The
  // trailing "/" is accepted.
  EXPECT_EQ(RemoveFolder(fTemp / "single/x/", false), 1);
  EXPECT_TRUE(FolderHelpersTestExists(fTemp / "single"));
  // Already gone counts as removed; a folder with entries does not.
  EXPECT_EQ(RemoveDirectoryWithRetry(fTemp / "single/x", true), ERROR_SUCCESS);
  EXPECT_EQ(RemoveDirectoryWithRetry(Top(), false), ERROR_DIR_NOT_EMPTY);
  try {
    (void)RemoveFolder(Top(), true);
    // A filled starting folder has to raise an error; a returned count of 0 would not do.
    FAIL() << "removed a folder with entries";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_DIR_NOT_EMPTY);
  }
}

TEST(FolderHelpersUniquePath, InsertsTheCopyTextBeforeTheExtension) {
  struct Case {
    const char* Path;
    std::set<std::string> Existing;
    const char* Expected;
  };
  // The first copy has no number and the next is 2, so " - Copy 1" never occurs. Only the last
  // extension counts, and a dot in a folder name, as in "/d.x/name", is not one. A free path comes
  // back unchanged.
  const Case cases[] = {
      {"/d/report.txt", {"/d/report.txt", "/d/report - Copy.txt"}, "/d/report - Copy 2.txt"},
      {"/d/report.txt",
       {"/d/report.txt", "/d/report - Copy.txt", "/d/report - Copy 2.txt"},
       "/d/report - Copy 3.txt"},
      {"/d/data", {"/d/data"}, "/d/data - Copy"},
      {"/d/data/", {"/d/data"}, "/d/data - Copy"},
      {"/d/archive.tar.gz", {"/d/archive.tar.gz"}, "/d/archive.tar - Copy.gz"},
      {"/d.x/name", {"/d.x/name"}, "/d.x/name - Copy"},
      {"/d/new.txt", {"/d/report.txt"}, "/d/new.txt"},
      // Of a URL only the path changes: the query stays at the end.
      {"https://host/dav/report.txt?v=1", {"https://host/dav/report.txt?v=1"},
       "https://host/dav/report%20-%20Copy.txt?v=1"},
  };
  for (const auto& item : cases) {
    // The lookup compares exact texts, so the cases also fix the form in which a path is asked
    // for: "/d/data/" is found only because it is asked as "/d/data".
    const auto exists = [&item](const std::string& path) { return item.Existing.contains(path); };
    EXPECT_EQ(GetUniquePath(item.Path, exists), item.Expected) << item.Path;
  }
}

TEST_F(FolderHelpersTest, UniquePathGivesUpWhenEveryNameIsTaken) {
  int asked = 0;
  // Counts the questions and answers yes to each.
  const auto everythingExists = [&asked](const std::string&) { return ++asked > 0; };
  try {
    (void)GetUniquePath("/d/report.txt", everythingExists);
    FAIL() << "a target where every name exists must end with an error";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_ALREADY_EXISTS);
  }
  // One question for the path itself, one for " - Copy" and 99999 for the numbers 2 to 100000 make
  // 100001.
  EXPECT_EQ(asked, kMaxUniquePathNumber + 1);
}

TEST_F(FolderHelpersTest, UniquePathOnDiskCountsLinksAsTaken) {
  // The link leads nowhere, so a test that follows links would call this name free and a copy
  // could be written through the link.
  std::filesystem::create_symlink(fTemp / "nowhere", fTemp / "top/a - Copy.txt");
  EXPECT_EQ(GetUniquePath(fTemp / "top/a.txt"), fTemp / "top/a - Copy 2.txt");
  EXPECT_EQ(GetUniquePath(fTemp / "top/z.txt"), fTemp / "top/z.txt");
}

TEST(FolderHelpersPaths, SharesOfThisComputerAreLocal) {
  const std::string host = TSystem::GetComputerName(COMPUTER_NAME_FORMAT::ComputerNameDnsHostname);
  // An empty host name would turn the host cases below into addresses without a host.
  ASSERT_FALSE(host.empty());
  struct Case {
    std::string Path;
    bool Local;
  };
  // Host names compare without regard to case and as a whole: the host name with an "x" added is
  // another computer. Only the smb and UNC forms count as local, so nfs stays a network path even
  // for localhost.
  const Case cases[] = {
      {"/home/user/file.txt", true},
      {"smb://localhost/share/file.txt", true},
      {"smb://LocalHost/share", true},
      {"\\\\LOCALHOST\\share", true},
      {"smb://" + host + "/share", true},
      {"\\\\" + host + "\\share", true},
      {"smb://" + host + "x/share", false},
      {"smb://fileserver/share", false},
      {"\\\\fileserver\\share", false},
      {"nfs://localhost/export", false},
  };
  for (const auto& item : cases) EXPECT_EQ(IsLocalPath(item.Path), item.Local) << item.Path;
}

TEST(FolderHelpersPaths, OpticalDrivesAreTheMountedDiscs) {
  TFolderHelpersTemp temp;
  std::filesystem::create_directories(temp / "disc/folder");
  std::filesystem::create_directories(temp / "disk");
  // A hand-made mount table makes the test independent of real drives. "disc" and "disk" are
  // siblings that differ only in their mount, and a path under neither belongs to the ext4 root.
  TMountEntries mounts;
  mounts.push_back({8, 1, "/", "rw", "ext4", "/dev/sda1", "rw"});
  mounts.push_back({7, 3, temp / "disc", "ro", "iso9660", "/images/a.iso", "ro"});
  mounts.push_back({8, 17, temp / "disk", "rw", "vfat", "/dev/sdb1", "rw"});
  const TScopedMountTable table(std::move(mounts));
  // file.txt was never created, so the answer comes from the path and the mounts, not from the
  // file.
  EXPECT_TRUE(IsOnOpticalDrive(temp / "disc/folder/file.txt"));
  EXPECT_TRUE(IsOnOpticalDrive(temp / "disc"));
  EXPECT_FALSE(IsOnOpticalDrive(temp / "disk/file.txt"));
  EXPECT_FALSE(IsOnOpticalDrive(temp / "file.txt"));
  EXPECT_FALSE(IsOnOpticalDrive(""));
}

// Access rights: these run as an ordinary user (cmake/run-as-user), since
// the superuser may delete and create anywhere.
bool FolderHelpersTestIsSuperuser() { return ::geteuid() == 0; }

TEST_F(FolderHelpersTest, DeletingNeverTakesOverAnItemAsUser) {
  // The superuser passes the mode checks, so the refusal expected below would not occur.
  if (FolderHelpersTestIsSuperuser()) GTEST_SKIP() << "the superuser may delete anything";
  // A folder whose only entry is a file of the user's own.
  const std::string locked = fTemp / "top/locked";
  // The folder starts out writable because the file has to be put into it first.
  ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
  fTemp.WriteFile("top/locked/c.txt", "c");
  // Deleting an entry needs write permission on its folder, so c.txt cannot go even though the
  // user owns it.
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  // Force is on, which clears read-only states elsewhere but must not open up this folder.
  const auto code = TryDeleteFolderTree(Top(), true);
  struct stat data {};
  ASSERT_EQ(::stat(locked.c_str(), &data), 0);
  const auto mode = data.st_mode & 07777;
  // The mode is read before this and restored before the expectations, so that the temporary tree
  // can be deleted whatever they find.
  ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
  EXPECT_EQ(code, ERROR_ACCESS_DENIED);
  // The folder keeps its mode and its file; deleting stopped at the first error.
  EXPECT_EQ(mode, 0555u);
  EXPECT_TRUE(FolderHelpersTestExists(locked + "/c.txt"));
}

TEST_F(FolderHelpersTest, CreatingInAFolderOfOthersIsDeniedAsUser) {
  if (FolderHelpersTestIsSuperuser()) GTEST_SKIP() << "the superuser may create anywhere";
  const std::string parent = fTemp / "readonly";
  ASSERT_EQ(::mkdir(parent.c_str(), 0555), 0);
  try {
    CreateFolderPath(parent + "/new/deeper");
    // Unlike FAIL, this does not leave the test at once, so the mode is still restored at the end.
    ADD_FAILURE() << "created in a read-only folder";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_ACCESS_DENIED);
  }
  struct stat data {};
  ASSERT_EQ(::stat(parent.c_str(), &data), 0);
  EXPECT_EQ(data.st_mode & 07777, 0555u);
  // Makes the folder writable again for the cleanup.
  ASSERT_EQ(::chmod(parent.c_str(), 0755), 0);
}

}  // namespace
}  // namespace qel
