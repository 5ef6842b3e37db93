/*
 * Checks which kind of index root TMftRoots makes for a path, how it finds one again, and how it
 * passes on the refresh event and sums up progress. The tests work on registries of their own, not
 * on the program's shared one. A test first sets the scene with mapped images, a scoped mount
 * table or a replaced enumerator factory, because the kind of root is settled when
 * CreateRootIfNotExists makes it. The result is then judged by its class and interfaces, and where
 * the content matters the root is filled and its listing compared with that of ntfsls.
 */
#include "ntfs/roots/MftRoots.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "enumerators/FileSystemEnumeratorTesting.h"
#include "enumerators/VolumeInformation.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/results/ScanRootTesting.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/roots/FileChangeMftRoot.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/MftServiceRegistrations.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "ntfs/roots/VirtualSharepointMftRoot.h"
#include "options/locator/ServiceLocator.h"
#include "options/locator/ServiceLocatorTesting.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::SampleVolume;

// A registry of its own per test, with the options its roots keep their
// estimates in, and images mapped to roots below a temporary folder.
class MftRootsTest : public ::testing::Test {
 protected:
  // The body runs while all the members still exist. One of the tests disposes fRoots itself, so
  // Dispose has to bear a second call.
  ~MftRootsTest() override { fRoots->Dispose(); }

  // Fills the root and waits for the fill's end.
  static void FillRoot(IHierarchicalRoot& root) {
    root.Scan();
    // A failed ASSERT leaves only this helper; the calling test still goes on to its own checks.
    // The wait is needed because Scan may return before the index is complete.
    ASSERT_TRUE(testing::WaitForFillEnd(root));
  }

  // Members are destroyed from last to first: fRoots lets go of its roots before the mapped images
  // and the options disappear. Keep fRoots last.
  testing::TScopedSizeArrayOptions fOptions;
  testing::TMappedVolumes fVolumes;
  const std::shared_ptr<TMftRoots> fRoots = New<TMftRoots>();
};

TEST_F(MftRootsTest, AReadableVolumeRootIsReadFromItsTableAndAFolderBelowItIsWalked) {
  const std::string volume = fVolumes.Map(SampleVolume().Image, "sample");
  // An empty registry holds no table root, so the later true can only come from the root made in
  // between.
  EXPECT_FALSE(TMftRoots::IsMFTRootIncluded(fRoots));

  const auto root = fRoots->CreateRootIfNotExists(volume, true);
  const auto tableRoot = std::dynamic_pointer_cast<TFileChangeMftRoot>(root);
  ASSERT_NE(tableRoot, nullptr);
  // A table root must not answer to IVirtualMftRoot as well; the mount test below tells the two
  // kinds apart by that interface alone.
  EXPECT_EQ(Supports<IVirtualMftRoot>(root), nullptr);
  EXPECT_TRUE(tableRoot->HasMftAccess());
  EXPECT_TRUE(TMftRoots::IsMFTRootIncluded(fRoots));
  FillRoot(*root);
  EXPECT_TRUE(HasState(root->GetState(), rsScanned));
  EXPECT_EQ(testing::ListIndex(*tableRoot->GetFolders(), *tableRoot->GetFiles()),
            testing::ListWithNtfslsAsIndex(SampleVolume().Image));

  // The table holds the whole volume; a folder's index is walked.
  const auto below = fRoots->CreateRootIfNotExists(volume + "/Documents", true);
  EXPECT_NE(std::dynamic_pointer_cast<TVirtualMftRoot>(below), nullptr);
  // Both paths were asked for without a trailing slash, yet the roots report them with one, in the
  // order in which they were made.
  EXPECT_EQ(fRoots->ToStrings(), (std::vector<std::string>{volume + "/", volume + "/Documents/"}));
}

// The mount table as ntfs-3g leaves it: the whole volume on one folder and a
// bind mount of one of its folders on another.
TEST_F(MftRootsTest, AWholeMountedVolumeIsReadFromItsTableAndABindMountIsWalked) {
  const std::string whole = (fVolumes.Folder() / "whole").string();
  const std::string bound = (fVolumes.Folder() / "bound").string();
  const std::string image = SampleVolume().Image.string();
  // Both fuseblk lines name the same device, 0:90, and the same image. What separates them is the
  // fourth field, the folder of the file system that is shown: "/" for the whole volume,
  // "/Documents" for the bind mount.
  const TScopedMountTable mounts(platform::ParseMountInfo(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 0:90 / " + whole + " ro - fuseblk " + image + " ro\n"
      "3 1 0:90 /Documents " + bound + " ro - fuseblk " + image + " ro\n"));
  struct Case {
    std::string Path;
    bool ReadFromTable;
  };
  // The middle path lies on the whole mount but is not its root, so it is walked just like the
  // bind mount.
  const Case cases[] = {{whole, true}, {whole + "/Documents", false}, {bound, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    const auto root = Supports<IBaseMftRoot>(fRoots->CreateRootIfNotExists(c.Path, true));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->HasMftAccess(), c.ReadFromTable);
    EXPECT_EQ(Supports<IVirtualMftRoot>(root) == nullptr, c.ReadFromTable);
    // The cached volume information would outlast the scoped mount table, so the entry for this
    // path is dropped.
    TVolumeInformationCache::RemoveDriveInformation(c.Path);
  }
}

TEST_F(MftRootsTest, AVolumeMountedWithNtfs3gIsReadFromItsTable) {
  const fs::path image = fVolumes.Folder() / "mounted.img";
  fs::copy_file(SampleVolume().Image, image);
  const tolvane::testing::TFuseMount mount(image, fVolumes.Folder() / "mnt");
  // Mounting depends on the machine, so a failed mount skips the test before a root is made
  // instead of failing it.
  if (!mount.Mounted()) GTEST_SKIP() << "ntfs-3g cannot mount here";
  const auto root = std::dynamic_pointer_cast<TFileChangeMftRoot>(
      fRoots->CreateRootIfNotExists(mount.MountPoint().string(), true));
  ASSERT_NE(root, nullptr);
  FillRoot(*root);
  // ntfsls does not read a mounted image; the copy holds the same.
  EXPECT_EQ(testing::ListIndex(*root->GetFolders(), *root->GetFiles()),
            testing::ListWithNtfslsAsIndex(SampleVolume().Image));
  TVolumeInformationCache::RemoveDriveInformation(mount.MountPoint().string());
}

// An ordinary user may read the table of an image it may read; without read
// access to the volume's source the root is walked instead.
TEST_F(MftRootsTest, AVolumeWhoseSourceCannotBeReadIsWalkedAsUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every image";
  const fs::path readable = fVolumes.Folder() / "readable.img";
  const fs::path locked = fVolumes.Folder() / "locked.img";
  fs::copy_file(SampleVolume().Image, readable);
  fs::copy_file(SampleVolume().Image, locked);
  // Mode 0400 leaves the owner nothing but reading, which has to be enough for a table root: write
  // access is not a condition. Mode 0 takes reading away too, and the root is then walked.
  ASSERT_EQ(::chmod(readable.c_str(), 0400), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);

  const auto readRoot = fRoots->CreateRootIfNotExists(fVolumes.Map(readable, "readable"), true);
  EXPECT_NE(std::dynamic_pointer_cast<TFileChangeMftRoot>(readRoot), nullptr);
  EXPECT_EQ(Supports<IVirtualMftRoot>(readRoot), nullptr);
  const auto lockedRoot = fRoots->CreateRootIfNotExists(fVolumes.Map(locked, "locked"), true);
  EXPECT_NE(std::dynamic_pointer_cast<TVirtualMftRoot>(lockedRoot), nullptr);
  ::chmod(locked.c_str(), 0600);
}

TEST_F(MftRootsTest, WhichVolumesAreNtfsShownWhole) {
  const std::string volume = fVolumes.Map(SampleVolume().Image, "sample");
  // The mapped image does not appear in this table and is recognised through its mapping. The two
  // ntfs3 rows share device 8:250; only the second has a last field, /Users, naming the folder it
  // shows.
  const TScopedMountTable mounts({
      {8, 1, "/", "rw", "ext4", "/dev/sda1", "rw"},
      {8, 250, "/mnt/tolvane-registry-ntfs", "rw", "ntfs3", "/dev/sdz1", "rw"},
      {8, 250, "/mnt/tolvane-registry-bind", "rw", "ntfs3", "/dev/sdz1", "rw", "/Users"},
      {0, 60, "/mnt/tolvane-registry-share", "rw", "cifs", "//srv/shr", "rw"},
      {11, 0, "/mnt/tolvane-registry-disc", "ro", "iso9660", "/dev/sr0", "ro"},
  });
  struct Case {
    std::string Path;
    bool Expected;
  };
  // A folder below a volume root counts as true here, although CreateRoot would walk it: IsMFTRoot
  // judges the volume that the path lies on, not whether the path is that volume's root.
  const Case cases[] = {
      {volume, true},
      {volume + "/Documents", true},
      {"/mnt/tolvane-registry-ntfs", true},
      {"/mnt/tolvane-registry-ntfs/Users", true},
      // A bind mount of an NTFS folder stands for a folder, not a volume.
      {"/mnt/tolvane-registry-bind", false},
      {"/mnt/tolvane-registry-share", false},
      {"/mnt/tolvane-registry-disc", false},
      {"/", false},
      {"https://host/dav", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(TMftRoots::IsMFTRoot(c.Path), c.Expected);
  }
}

// Roots are found by their exact path in network form: a path on a mounted
// share finds the root made for its URL, and the other way round.
TEST_F(MftRootsTest, RootsAreFoundByTheirOwnPathInNetworkForm) {
  const TScopedMountTable mounts(platform::ParseMountInfo(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "3 1 0:50 / /mnt/z rw - cifs //srv/shr rw\n"));
  // Conversions from local to network paths are cached, so the cache is replaced once the test's
  // mount table is in force. Results from the machine's own mounts could otherwise decide the
  // lookups below.
  TPath::ReplaceLocalToUNCPathCache(nullptr);
  const auto local = fRoots->CreateRootIfNotExists("/srv/tolvane/data", true);
  const auto byURL = fRoots->CreateRootIfNotExists("smb://srv/shr/docs", true);
  const auto byMount = fRoots->CreateRootIfNotExists("/mnt/z/other", true);
  for (const auto& root : {local, byURL, byMount}) EXPECT_NE(std::dynamic_pointer_cast<TVirtualMftRoot>(root), nullptr);

  struct Case {
    std::string Path;
    std::shared_ptr<IHierarchicalRoot> Expected;
  };
  const Case cases[] = {
      {"/srv/tolvane/data", local},
      {"/srv/tolvane/data/", local},
      {"/srv/tolvane/data/sub", nullptr},
      {"/srv/tolvane", nullptr},
      {"/srv/tolvane/Data", nullptr},
      {"smb://srv/shr/docs/", byURL},
      {"/mnt/z/docs", byURL},
      {"/mnt/z/docs/", byURL},
      {"/mnt/z/docs/sub", nullptr},
      {"/mnt/z/other", byMount},
      {"smb://srv/shr/other/", byMount},
      {"smb://srv/shr", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(fRoots->GetRootForPath(c.Path), c.Expected);
  }
  // A second request for the same place, in the other form, makes no root.
  EXPECT_EQ(fRoots->CreateRootIfNotExists("/mnt/z/docs/", true), byURL);
  // Three roots were made at the top; neither the lookups nor the repeated request added one.
  EXPECT_EQ(fRoots->GetCount(), 3);
  // Conversions cached under the test's mount table must not reach later tests.
  TPath::ReplaceLocalToUNCPathCache(nullptr);
}

TEST_F(MftRootsTest, RootsMadeAfterTheRefreshEventWasSetTellIt) {
  const testing::TScopedFileSystemEnumerators enumerators;
  const tolvane::testing::TTemporaryFolder folder;
  fs::create_directories(folder.Path() / "before");
  fs::create_directories(folder.Path() / "after");
  // Made before SetRefreshEvent, this root gets no event and serves as the counterexample to the
  // one made afterwards.
  const auto before = fRoots->CreateRootIfNotExists((folder.Path() / "before").string(), true);
  // Atomic, because a fill may raise the event on another thread while this one waits.
  std::atomic<int> told{0};
  std::atomic<TObject*> sender{nullptr};
  fRoots->SetRefreshEvent([&](TObject* pSender) {
    ++told;
    sender = pSender;
  });
  const auto after = fRoots->CreateRootIfNotExists((folder.Path() / "after").string(), true);
  for (const auto& root : {before, after}) {
    const auto indexRoot = std::dynamic_pointer_cast<TBaseMftRoot>(root);
    ASSERT_NE(indexRoot, nullptr);
    indexRoot->Rescan();
    ASSERT_TRUE(testing::WaitForFillEnd(*root));
  }
  // Both roots were rescanned, but only the later one holds the event, so the count is 1 and not
  // 2.
  EXPECT_EQ(told.load(), 1);
  // The sender comes as a TObject pointer. The root is converted to the same base before
  // comparing, since the address of another base within the object can differ.
  EXPECT_EQ(sender.load(), static_cast<TObject*>(std::dynamic_pointer_cast<TBaseMftRoot>(after).get()));

  fRoots->Dispose();
  EXPECT_FALSE(fRoots->GetRefreshEvent());
}

// Texts that are neither paths nor network paths get the root class
// registered for the protocol prefix of their enumerator.
TEST_F(MftRootsTest, OtherTextsGetTheRootClassOfTheirPrefix) {
  RegisterMftServices();
  // RegisterMftServices does nothing after its first call in the process, whereas Build runs here
  // each time.
  TQelGlobalContainer::Build();
  testing::TScopedRootEnumeratorFactory factory;
  const std::map<std::string, std::string> prefixes{{"https://example.com/sites/team/", "sharepoint:"},
                                                    {"https://example.com/dav/", "webdav:"},
                                                    {"ftp://example.com/pub/", "nothing:"}};
  // For a path outside the map, at throws instead of inventing a prefix.
  factory.Answer = [&prefixes](const std::string& path) -> std::shared_ptr<IHierarchicalEnumerator> {
    return New<testing::TFakeRootEnumerator>(path, prefixes.at(path));
  };

  const auto sharepoint = fRoots->CreateRootIfNotExists("https://example.com/sites/team/", true);
  EXPECT_NE(std::dynamic_pointer_cast<TVirtualSharepointMftRoot>(sharepoint), nullptr);
  const auto webdav = fRoots->CreateRootIfNotExists("https://example.com/dav/", true);
  EXPECT_NE(std::dynamic_pointer_cast<TVirtualMftRoot>(webdav), nullptr);
  // No root class is registered for "nothing:", and that must show as this exception, not as a
  // null root.
  EXPECT_THROW((void)fRoots->CreateRootIfNotExists("ftp://example.com/pub/", true), ENotSupportedException);
  // The network path never asked the enumerators.
  EXPECT_NE(std::dynamic_pointer_cast<TVirtualMftRoot>(fRoots->CreateRootIfNotExists("smb://srv/shr", true)), nullptr);
  // The ftp path is listed although its root could not be made: the enumerator is asked first, and
  // the root class is looked up by the prefix it gives.
  EXPECT_EQ(factory.Paths(), (std::vector<std::string>{"https://example.com/sites/team/", "https://example.com/dav/",
                                                       "ftp://example.com/pub/"}));
}

// A root that tells its progress as the test sets it.
class TProgressTestRoot : public testing::TTestScanRoot, public virtual IProgressive {
 public:
  using testing::TTestScanRoot::TTestScanRoot;
  [[nodiscard]] int GetProgress() override { return Progress.load(); }
  // Set by the test after the root exists, because the container builds the root from owner,
  // enumerator and path alone.
  std::atomic<int> Progress{0};
};

TEST_F(MftRootsTest, ProgressIsThatOfTheLeastAdvancedRoot) {
  TQelGlobalContainer::RegisterType<IHierarchicalRoot, TProgressTestRoot, std::shared_ptr<IScanRoots>,
                                    std::shared_ptr<IHierarchicalEnumerator>, std::string>("progresstest:");
  TQelGlobalContainer::RegisterType<IHierarchicalRoot, testing::TTestScanRoot, std::shared_ptr<IScanRoots>,
                                    std::shared_ptr<IHierarchicalEnumerator>, std::string>("rootstest:");
  TQelGlobalContainer::Build();
  // Takes the test's root classes out of the container when the test ends, also after a failed
  // ASSERT.
  const testing::TScopedServiceRemoval progressClass(
      TQelGlobalContainer::ServiceName<IHierarchicalRoot>("progresstest:"));
  const testing::TScopedServiceRemoval plainClass(TQelGlobalContainer::ServiceName<IHierarchicalRoot>("rootstest:"));
  testing::TScopedRootEnumeratorFactory factory;
  factory.Answer = [](const std::string& path) -> std::shared_ptr<IHierarchicalEnumerator> {
    return New<testing::TFakeRootEnumerator>(path, path.substr(0, path.find("//")));
  };

  struct Case {
    const char* Name;
    std::vector<int> Progress;
    bool WithRootWithoutProgress;
    int Expected;
  };
  // Of 70, 30 and 100 the result is 30. One root reporting -1 turns the whole result into -1,
  // while a root that lacks IProgressive is passed over, so 50 stays 50.
  const Case cases[] = {
      {"no root", {}, false, -1},
      {"the lowest", {70, 30, 100}, false, 30},
      {"one cannot tell", {30, -1, 70}, false, -1},
      {"a root without progress is left out", {50}, true, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto roots = New<TMftRoots>();
    for (std::size_t index = 0; index < c.Progress.size(); ++index) {
      // The index keeps the paths distinct; with equal paths the second request would return the
      // first root, and fewer roots than values would exist.
      const auto root = std::dynamic_pointer_cast<TProgressTestRoot>(
          roots->CreateRootIfNotExists("progresstest://host/" + std::to_string(index), true));
      ASSERT_NE(root, nullptr);
      root->Progress = c.Progress[index];
    }
    if (c.WithRootWithoutProgress) (void)roots->CreateRootIfNotExists("rootstest://host/plain", true);
    EXPECT_EQ(roots->GetProgress(), c.Expected);
    // The fixture disposes only fRoots, so this registry is disposed here.
    roots->Dispose();
  }
}

}  // namespace
}  // namespace qel
