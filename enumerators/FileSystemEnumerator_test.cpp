// The two file-system enumerators reached through the factory, checked
// against find(1): names, types, sizes, allocation and write times, links,
// large folders, unreadable folders, masks and single objects.

#include "enumerators/FileSystemEnumerator.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "enumerators/FileSystemEnumeratorTesting.h"
#include "enumerators/NTApiEnumerator.h"
#include "platform/OsError.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace platform::winerror;
using testing::ListWithEnumerator;
using testing::ListWithFind;
using testing::TListing;

// The two classes the factory chooses between: the NT API one by default,
// the find-file one when legacy enumeration is asked for.
struct TFileSystemEnumeratorKind {
  // Printed through SCOPED_TRACE, so a failure inside a loop over both kinds says which enumerator
  // it belongs to.
  const char* Name;
  bool Legacy;
};
const TFileSystemEnumeratorKind kFileSystemEnumeratorKinds[] = {{"NT API", false}, {"find-file", true}};

// The flags come in by value, so adding heoLegacy here leaves the caller's own set unchanged for
// the next kind.
THierarchicalEnumeratorOptions FileSystemEnumeratorTestOptions(bool legacy, THierarchicalEnumeratorFlags flags = {}) {
  if (legacy) flags.Include(THierarchicalEnumeratorFlag::heoLegacy);
  return THierarchicalEnumeratorOptions::Create(flags, nullptr);
}

// The enumerator the factory makes, checked to be of the kind asked for.
std::shared_ptr<IHierarchicalEnumerator> CreateFileSystemTestEnumerator(const std::string& path, bool legacy,
                                                                        THierarchicalEnumeratorFlags flags = {}) {
  auto enumerator =
      THierarchicalEnumeratorFactory::CreateForPath(path, FileSystemEnumeratorTestOptions(legacy, flags), true);
  EXPECT_NE(enumerator, nullptr) << path;
  // The cast gives null for an object of the other class. Without this check a wrong choice by the
  // factory could go unnoticed, since both classes are expected to list the same items.
  if (legacy)
    EXPECT_NE(std::dynamic_pointer_cast<qel::TFileSystemEnumerator>(enumerator), nullptr) << path;
  else
    EXPECT_NE(std::dynamic_pointer_cast<qel::TNTApiEnumerator>(enumerator), nullptr) << path;
  return enumerator;
}

// The same class made directly, for a forked child, where the factory's file
// test would wait for a worker pool that the child does not have.
std::shared_ptr<IHierarchicalEnumerator> CreateFileSystemTestEnumeratorInChild(const std::string& path, bool legacy) {
  const auto options = FileSystemEnumeratorTestOptions(legacy);
  if (legacy) return New<qel::TFileSystemEnumerator>(path, options);
  return New<qel::TNTApiEnumerator>(path, options);
}

// Calls Next once and turns a raised EOSError into its code. ERROR_SUCCESS means only that nothing
// was raised, whether Next found an entry or not; exceptions of other types pass through to the
// caller.
std::uint32_t FileSystemTestErrorOfNext(IHierarchicalEnumerator& enumerator) {
  try {
    (void)enumerator.Next();
  } catch (const EOSError& error) {
    return error.ErrorCode();
  }
  return ERROR_SUCCESS;
}

// Builds one folder tree with a sample of each case the tests compare. GoogleTest makes a new
// fixture object for each test, so a test may add files, links or folders without changing what
// the others see.
class FileSystemEnumeratorTest : public ::testing::Test {
 protected:
  FileSystemEnumeratorTest() {
    Mkdir("top");
    // The single-object test expects exactly this size of 1000 bytes.
    fTemp.WriteFile("top/a.txt", std::string(1000, 'a'));
    fTemp.WriteFile("top/empty.dat", "");
    fTemp.WriteFile("top/.hidden", "h");
    ::chmod(fTemp.WriteFile("top/readonly.txt", "r").c_str(), 0444);
    // One byte at the end of a megabyte: a sparse file.
    const int sparse = ::open((Top() + "/sparse.bin").c_str(), O_CREAT | O_WRONLY, 0644);
    // The checks here are EXPECT because the ASSERT macros return from the function they stand in,
    // which a constructor does not allow.
    EXPECT_GE(sparse, 0);
    // The write starts at offset 1,048,576, so the size becomes 1,048,577, while a file system
    // that supports holes allocates only the block around the last byte. An enumerator that
    // derived allocation from size would differ from find(1) here.
    EXPECT_EQ(::pwrite(sparse, "x", 1, 1 << 20), 1);
    ::close(sparse);
    Mkdir("top/sub");
    Mkdir("top/sub/deeper");
    // This has to stay the only entry of "deeper": the test of the current object expects one
    // successful Next and then the end.
    fTemp.WriteFile("top/sub/deeper/file.txt", "deep");
    // With 4096-byte blocks these 5000 bytes take two blocks, 8192 bytes, so size and allocation
    // differ in the other direction from the sparse file.
    fTemp.WriteFile("top/sub/b.doc", std::string(5000, 'b'));
    fOutsideFolder.WriteFile("elsewhere.txt", "e");
    Link("top/sub", "top/in-tree");
    Link(fOutsideFolder.Path(), "top/out-of-tree");
    Link("top/a.txt", "top/file-link");
    // Nothing named "missing" is ever created in the tree, so this link stays without a target.
    Link("missing", "top/dangling");
    // Too long to be kept in the inode: the link takes a block.
    Link(fTemp / ("top/" + std::string(100, 'n')), "top/long-link");
    Mkdir("top/locked");
    // The file has to be written before the mode drops to 0; afterwards a process without the
    // superuser's capabilities could no longer create it.
    fTemp.WriteFile("top/locked/inside.txt", "i");
    ::chmod((fTemp / "top/locked").c_str(), 0);
  }
  // The destructor body runs before the members are destroyed, so the folder can be entered again
  // by the time fTemp's own destructor runs.
  ~FileSystemEnumeratorTest() override { ::chmod((fTemp / "top/locked").c_str(), 0755); }

  [[nodiscard]] std::string Top() const { return fTemp / "top"; }
  // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
  // recorded.
  void Mkdir(const std::string& relative) const { ASSERT_EQ(::mkdir((fTemp / relative).c_str(), 0755), 0); }
  void Link(const std::string& target, const std::string& relative) const {
    // A target without a leading "/" is taken relative to fTemp, not to the folder of the link:
    // "top/sub" is stored as the full path of that folder. The link text is therefore absolute in
    // each case.
    const std::string absolute = target.starts_with('/') ? target : fTemp / target;
    // symlink does not look at its target, which is what makes the dangling links possible.
    ASSERT_EQ(::symlink(absolute.c_str(), (fTemp / relative).c_str()), 0) << relative;
  }

  qel::testing::TTemporaryFolder fTemp;
  qel::testing::TTemporaryFolder fOutsideFolder;
  // Declared last, so the two classes are registered after the folders exist and the registrations
  // go first on destruction. The factory calls in the tests depend on it.
  testing::TScopedFileSystemEnumerators fClasses;
};

TEST_F(FileSystemEnumeratorTest, BothEnumeratorsListWhatFindShows) {
  for (const auto& kind : kFileSystemEnumeratorKinds) {
    SCOPED_TRACE(kind.Name);
    for (const std::string& folder : {Top(), Top() + "/sub", Top() + "/sub/deeper", fOutsideFolder.Path()}) {
      SCOPED_TRACE(folder);
      const TListing expected = ListWithFind(folder);
      // Two empty listings would compare equal, so an empty answer from find must stop the test
      // here.
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(ListWithEnumerator(*CreateFileSystemTestEnumerator(folder, kind.Legacy)), expected);
      // With a trailing delimiter, and as a file URL: the same items.
      EXPECT_EQ(ListWithEnumerator(*CreateFileSystemTestEnumerator(folder + "/", kind.Legacy)), expected);
      EXPECT_EQ(ListWithEnumerator(*CreateFileSystemTestEnumerator("file://" + folder, kind.Legacy)), expected);
    }
  }
}

TEST_F(FileSystemEnumeratorTest, FullPathsHaveOneDelimiterAndFoldersEndWithIt) {
  for (const auto& kind : kFileSystemEnumeratorKinds) {
    SCOPED_TRACE(kind.Name);
    // Both spellings must give the same full paths. Simply joining folder, "/" and name would
    // produce "//" for the second one, which the last check of the loop looks for.
    for (const std::string& folder : {Top(), Top() + "/"}) {
      const auto enumerator = CreateFileSystemTestEnumerator(folder, kind.Legacy);
      std::set<std::string> paths;
      while (enumerator->Next()) paths.insert(enumerator->GetFullPath());
      EXPECT_TRUE(paths.contains(Top() + "/a.txt"));
      EXPECT_TRUE(paths.contains(Top() + "/sub/"));
      // A link to a folder is a folder; a dangling link is none.
      EXPECT_TRUE(paths.contains(Top() + "/in-tree/"));
      EXPECT_TRUE(paths.contains(Top() + "/dangling"));
      for (const auto& path : paths) EXPECT_EQ(path.find("//"), std::string::npos) << path;
    }
  }
}

TEST_F(FileSystemEnumeratorTest, AFolderOfFiveThousandLongNamesIsListedWhole) {
  Mkdir("many");
  const std::string many = fTemp / "many";
  // About 1.2 MB of directory records: many times the 64 KiB buffer.
  for (int i = 0; i < 5000; ++i) {
    // The padding makes each name exactly 220 characters long: 7 gives 219 times "x" and "7", 4999
    // gives 216 times "x" and "4999". The digits keep the names distinct, and the length stays
    // below the usual Linux limit of 255 bytes.
    const std::string number = std::to_string(i);
    const int handle =
        ::open((many + "/" + std::string(220 - number.size(), 'x') + number).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(handle, 0);
    ::close(handle);
  }
  const TListing expected = ListWithFind(many);
  ASSERT_EQ(expected.size(), 5000u);
  for (const auto& kind : kFileSystemEnumeratorKinds) {
    SCOPED_TRACE(kind.Name);
    // Entries lost between two buffer fills show up as a difference from find's listing, and
    // entries repeated there fail inside ListWithEnumerator.
    EXPECT_EQ(ListWithEnumerator(*CreateFileSystemTestEnumerator(many, kind.Legacy)), expected);
  }
}

TEST_F(FileSystemEnumeratorTest, WhatIsNoListableFolderGivesNoEnumeratorOrAnError) {
  struct TCase {
    std::string Path;
    bool Listed;          // a class takes the path
    std::uint32_t Error;  // of the first Next
  };
  // Existing files, also those reached through a link, are refused at creation when the path has
  // no trailing delimiter. Missing paths are accepted, and the first Next reports them. The Error
  // of a row that is not Listed is never read.
  const TCase cases[] = {
      {Top() + "/a.txt", false, 0},
      {Top() + "/file-link", false, 0},
      // A trailing delimiter says "folder": the listing tells it is none.
      {Top() + "/a.txt/", true, ERROR_PATH_NOT_FOUND},
      {Top() + "/missing", true, ERROR_PATH_NOT_FOUND},
      {Top() + "/missing/deeper/", true, ERROR_PATH_NOT_FOUND},
      {Top() + "/dangling", true, ERROR_PATH_NOT_FOUND},
      {"relative/folder", false, 0},
  };
  for (const auto& kind : kFileSystemEnumeratorKinds) {
    for (const auto& item : cases) {
      SCOPED_TRACE(std::string(kind.Name) + " " + item.Path);
      const auto options = FileSystemEnumeratorTestOptions(kind.Legacy);
      // Each class is asked directly rather than through the factory, so a null answer is the
      // refusal of that class alone.
      const auto enumerator = kind.Legacy ? qel::TFileSystemEnumerator::CreateForPath(item.Path, options)
                                          : qel::TNTApiEnumerator::CreateForPath(item.Path, options);
      ASSERT_EQ(enumerator != nullptr, item.Listed);
      if (enumerator) {
        // A file used as a folder and a path that does not exist must both end in the same code.
        EXPECT_EQ(FileSystemTestErrorOfNext(*enumerator), item.Error);
      }
    }
  }
}

TEST_F(FileSystemEnumeratorTest, LegacyEnumerationChoosesTheFindFileClassUnlessTheNtClassIsForced) {
  const auto legacy = FileSystemEnumeratorTestOptions(true);
  EXPECT_EQ(qel::TNTApiEnumerator::CreateForPath(Top(), legacy), nullptr);
  EXPECT_NE(qel::TFileSystemEnumerator::CreateForPath(Top(), legacy), nullptr);
  EXPECT_TRUE(UseNTApiEnumerator({}));
  EXPECT_FALSE(UseNTApiEnumerator({THierarchicalEnumeratorFlag::heoLegacy}));
  // Web addresses are left to the WebDAV class.
  EXPECT_EQ(qel::TNTApiEnumerator::CreateForPath("https://example.com/dav/", FileSystemEnumeratorTestOptions(false)),
            nullptr);

  // The switch is accepted with "/" or "-" in front and in any mix of letter case that these two
  // spellings cover.
  for (const char* forced : {"/QEL_ForceNTEnumerator", "-qel_forcentenumerator"}) {
    SCOPED_TRACE(forced);
    SetProcessArguments({forced});
    // The switch outweighs heoLegacy, which on its own made the same call answer false above.
    EXPECT_TRUE(UseNTApiEnumerator({THierarchicalEnumeratorFlag::heoLegacy}));
    EXPECT_NE(std::dynamic_pointer_cast<qel::TNTApiEnumerator>(
                  THierarchicalEnumeratorFactory::CreateForPath(Top(), legacy, true)),
              nullptr);
  }
  // The arguments outlive this test's objects. Left in place, the switch would go on overriding
  // heoLegacy in the check below and in later tests of the same process.
  SetProcessArguments({});
  // A single object goes through the find-file class as well.
  EXPECT_NE(std::dynamic_pointer_cast<qel::TCustomFileSystemEnumerator>(
                TCustomNTApiEnumerator::CreateForObject(Top() + "/a.txt", legacy)),
            nullptr);
}

TEST_F(FileSystemEnumeratorTest, AMaskListsTheMatchingNamesOfTheFolder) {
  const struct {
    std::string Mask;
    std::set<std::string> Names;
  } cases[] = {
      {"*.txt", {"a.txt", "readonly.txt"}},
      {"?.txt", {"a.txt"}},
      {"*link*", {"file-link", "long-link"}},
      {"*.none", {}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Mask);
    const auto enumerator =
        New<qel::TFileSystemEnumerator>(Top() + "/" + item.Mask, THierarchicalEnumeratorOptions::Empty());
    std::set<std::string> names;
    while (enumerator->Next()) {
      names.insert(enumerator->GetObjectName());
      // The mask is not part of the full path. None of the matching items is a folder or a link to
      // one, so no trailing delimiter is expected.
      EXPECT_EQ(enumerator->GetFullPath(), Top() + "/" + enumerator->GetObjectName());
    }
    EXPECT_EQ(names, item.Names);
    EXPECT_EQ(enumerator->GetEnumeratedPath(), Top() + "/");
    // Listed once more after the end: the same names, the mask kept.
    std::set<std::string> again;
    while (enumerator->Next()) again.insert(enumerator->GetObjectName());
    // The Next that returned false ended the first pass, and the following call started a new one
    // without a Reset.
    EXPECT_EQ(again, item.Names);
  }
}

TEST_F(FileSystemEnumeratorTest, ASingleObjectIsDescribedWithoutListingItsFolder) {
  for (const auto& kind : kFileSystemEnumeratorKinds) {
    SCOPED_TRACE(kind.Name);
    const auto options = FileSystemEnumeratorTestOptions(kind.Legacy);
    const auto file = TCustomNTApiEnumerator::CreateForObject(Top() + "/a.txt", options);
    // The enumerator is already positioned when it is returned, so its values can be read without
    // calling Next.
    EXPECT_EQ(file->GetObjectName(), "a.txt");
    EXPECT_EQ(file->GetFullPath(), Top() + "/a.txt");
    EXPECT_EQ(file->GetSize(), 1000);
    EXPECT_FALSE(file->IsFolder());
    // The object itself was the only entry, so the first Next already reports the end.
    EXPECT_FALSE(file->Next());

    // The trailing delimiter is dropped from the object name but kept in the full path of a
    // folder.
    const auto folder = TCustomNTApiEnumerator::CreateForObject(Top() + "/sub/", options);
    EXPECT_EQ(folder->GetObjectName(), "sub");
    EXPECT_EQ(folder->GetFullPath(), Top() + "/sub/");
    EXPECT_TRUE(folder->IsFolder());

    // The root has no last path component to serve as its name, so "/" itself is expected.
    const auto root = TCustomNTApiEnumerator::CreateForObject("/", options);
    EXPECT_EQ(root->GetObjectName(), "/");
    EXPECT_TRUE(root->IsFolder());

    try {
      (void)TCustomNTApiEnumerator::CreateForObject(Top() + "/missing", options);
      ADD_FAILURE() << "a missing object was described";
    } catch (const EOSError& error) {
      // Creation itself raises here, with ERROR_FILE_NOT_FOUND; listing a missing folder instead
      // gives ERROR_PATH_NOT_FOUND, and only from the first Next.
      EXPECT_EQ(error.ErrorCode(), ERROR_FILE_NOT_FOUND);
    }
  }
  // Described through its own status, the root lists its entries on the next Next.
  const auto root = TCustomNTApiEnumerator::CreateOnObject("/", THierarchicalEnumeratorOptions::Empty());
  ASSERT_TRUE(root->Next());
  EXPECT_NE(root->GetObjectName(), "/");
}

TEST_F(FileSystemEnumeratorTest, TheFindFileEnumeratorHasNoCurrentObjectBeforeNextOrAfterTheEnd) {
  const auto enumerator =
      New<qel::TFileSystemEnumerator>(Top() + "/sub/deeper", THierarchicalEnumeratorOptions::Empty());
  // Used both before the first Next and after the last, since both states must raise the same
  // exception with the same text.
  const auto expectNoCurrent = [&] {
    try {
      (void)enumerator->GetObjectName();
      ADD_FAILURE() << "a name without a current object";
    } catch (const EInvalidOperation& error) {
      EXPECT_STREQ(error.what(), "This enumerator does not have a current object. Did you call Next()?");
    }
  };
  expectNoCurrent();
  ASSERT_TRUE(enumerator->Next());
  EXPECT_EQ(enumerator->GetObjectName(), "file.txt");
  EXPECT_FALSE(enumerator->Next());
  expectNoCurrent();
  // Its link target is the listed folder itself.
  const auto target = enumerator->GetLinkTargetEnumerator();
  // This works although the enumerator is past its end: the answer depends on the listed folder,
  // not on a current entry.
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->GetObjectName(), "deeper");
}

TEST_F(FileSystemEnumeratorTest, HardLinksShareTheAllocationOnlyWhenTracked) {
  const std::string shared = fTemp.WriteFile("top/sub/shared.bin", std::string(10000, 's'));
  ASSERT_EQ(::link(shared.c_str(), (Top() + "/sub/second.bin").c_str()), 0);
  ASSERT_EQ(::link(shared.c_str(), (Top() + "/sub/third.bin").c_str()), 0);
  struct stat status {};
  ASSERT_EQ(::stat(shared.c_str(), &status), 0);
  // st_blocks counts units of 512 bytes whatever the block size of the file system. With 4096-byte
  // blocks the 10000 bytes take 12288, reported as 24 units.
  const std::int64_t allocated = status.st_blocks * 512;
  for (const auto& kind : kFileSystemEnumeratorKinds) {
    for (const bool tracked : {false, true}) {
      SCOPED_TRACE(std::string(kind.Name) + (tracked ? " tracked" : " untracked"));
      THierarchicalEnumeratorFlags flags;
      if (tracked) flags.Include(THierarchicalEnumeratorFlag::heoTrackHardLinksAndADS);
      const auto enumerator = CreateFileSystemTestEnumerator(Top() + "/sub", kind.Legacy, flags);
      while (enumerator->Next()) {
        const std::string name = enumerator->GetObjectName();
        // Only the three names of the shared file end in ".bin"; b.doc and the folder "deeper"
        // serve as the unlinked cases.
        const bool linked = name.ends_with(".bin");
        const std::uint32_t attributes = enumerator->GetAttributes().Bits();
        const auto links = enumerator->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_Hardlinks));
        // A folder's sub-folders never count as its links.
        EXPECT_EQ((attributes & kFsEnumStreamsOrLinks) != 0, tracked && linked) << name;
        EXPECT_EQ(links, tracked && linked ? 3 : 1) << name;
        if (linked) {
          // With 12288 bytes allocated, each name reports 4096 when tracked, so the three add up
          // to the real use. Untracked, each reports the full 12288.
          EXPECT_EQ(enumerator->GetAllocated(), tracked ? allocated / 3 : allocated) << name;
        }
      }
    }
  }
}

TEST_F(FileSystemEnumeratorTest, AnUnreadableFolderIsDeniedToAProcessWithoutTheReadCapabilities) {
  // A file in a folder that may be entered but not listed.
  Mkdir("top/enter-only");
  fTemp.WriteFile("top/enter-only/f.txt", "12345");
  // Execute permission without read lets a process reach a file by name but not list the folder.
  ASSERT_EQ(::chmod((Top() + "/enter-only").c_str(), 0111), 0);
  // Taken before the fork, while this process still has its capabilities, and after enter-only was
  // added, so that folder is part of the expected listing.
  const TListing expectedTop = ListWithFind(Top());
  for (const auto& kind : kFileSystemEnumeratorKinds) {
    SCOPED_TRACE(kind.Name);
    // The capabilities leave the permitted set too, so they cannot be raised again. Failures
    // recorded in the child would not reach this process, so the body returns a number that names
    // the failed step.
    const int answer = testing::RunWithoutReadCapabilities(false, [&] {
      // The top folder is readable: it lists as before, the locked folder included.
      if (ListWithEnumerator(*CreateFileSystemTestEnumeratorInChild(Top(), kind.Legacy)) != expectedTop) return 1;
      const auto locked = CreateFileSystemTestEnumeratorInChild(Top() + "/locked", kind.Legacy);
      if (FileSystemTestErrorOfNext(*locked) != ERROR_ACCESS_DENIED) return 2;
      // The object itself is still described through its own status.
      const auto object = TCustomNTApiEnumerator::CreateForObject(Top() + "/enter-only/f.txt",
                                                                  FileSystemEnumeratorTestOptions(kind.Legacy));
      if (object->GetObjectName() != "f.txt" || object->GetSize() != 5) return 3;
      return 0;
    });
    EXPECT_EQ(answer, 0);
  }
  // The fixture's destructor restores only "locked", so this folder's mode has to be put back
  // here.
  ASSERT_EQ(::chmod((Top() + "/enter-only").c_str(), 0755), 0);
}

TEST_F(FileSystemEnumeratorTest, TheBackupPrivilegeOpensAnUnreadableFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser holds the capability to raise";
  // The parent can read the folder despite its mode 0 because the superuser's capabilities are
  // still in effect here; the child drops them only after the fork.
  const TListing expected = ListWithFind(Top() + "/locked");
  ASSERT_EQ(expected.size(), 1u);
  for (const auto& kind : kFileSystemEnumeratorKinds) {
    SCOPED_TRACE(kind.Name);
    // The capabilities stay permitted but not effective, so listing "locked" succeeds only if the
    // enumerator raises them itself after being denied.
    const int answer = testing::RunWithoutReadCapabilities(true, [&] {
      const auto locked = CreateFileSystemTestEnumeratorInChild(Top() + "/locked", kind.Legacy);
      return ListWithEnumerator(*locked) == expected ? 0 : 1;
    });
    EXPECT_EQ(answer, 0);
  }
}

}  // namespace
}  // namespace qel
