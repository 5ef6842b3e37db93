/*
 * Checks how image paths become enumerators and what those enumerators then list, report and
 * throw. Tests take an enumerator from VdiskCreate or from the registered factory and call Next
 * before they read the current item. The image files are shared fixtures, so tests that need them
 * start with the skip macro, while the extension and device type tests need no image at all.
 * VdiskWalk flattens a whole tree into TVdiskListed values, which can be sorted and compared with
 * an expected listing.
 */
#include "enumerators/VirtualDiskEnumerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/files/File.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/IsoImageEnumerator.h"
#include "platform/OsError.h"
#include "tests/VirtualDiskFixtures.h"

namespace qel {
namespace {

using namespace platform::winerror;
using tolvane::testing::VirtualDiskFixtures;

// The images are made before the first test, while the program has no threads.
const auto* const kVirtualDiskFixturesEnvironment =
    ::testing::AddGlobalTestEnvironment(new tolvane::testing::TVirtualDiskFixturesEnvironment({"VirtualDiskEnumerator", "IsoImageEnumerator"}));
// The factory's tests declare a class of the same name for themselves; these
// tests mean the real one.
using TVdiskEnumeratorUnderTest = qel::TVirtualDiskEnumerator;

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body,
// ahead of the first use of a fixture. Inside a helper it would leave only the helper.
#define SKIP_WITHOUT_VDISK_FIXTURES()                                                     \
  if (!VirtualDiskFixtures().SkipReason.empty()) GTEST_SKIP() << VirtualDiskFixtures().SkipReason

// One listed item: its path below the listed image, and what it says of itself.
struct TVdiskListed {
  // Has no leading or trailing slash, for example "dir/sub/deep.txt".
  std::string Path;
  bool Folder = false;
  std::int64_t Size = 0;
  friend bool operator==(const TVdiskListed&, const TVdiskListed&) = default;
  // Orders by path alone, while equality compares all three fields. That is enough for sorting as
  // long as no path occurs twice.
  friend bool operator<(const TVdiskListed& a, const TVdiskListed& b) { return a.Path < b.Path; }
  // Lets a failed comparison print readable items: a folder shows as "dir/ 0", a file as "top.txt
  // 11".
  friend std::ostream& operator<<(std::ostream& out, const TVdiskListed& item) {
    return out << item.Path << (item.Folder ? "/" : "") << " " << item.Size;
  }
};

// Every item below the enumerator, depth first, with paths relative to base.
void VdiskWalk(IHierarchicalEnumerator& enumerator, const std::string& base, std::vector<TVdiskListed>& items) {
  while (enumerator.Next()) {
    const std::string full = enumerator.GetFullPath();
    EXPECT_TRUE(full.starts_with(base + "/")) << full;
    // The extra 1 skips the slash after the base: with base "/t/a.iso", the full path
    // "/t/a.iso/dir/sub" becomes "dir/sub".
    items.push_back({full.substr(base.size() + 1), enumerator.IsFolder(), enumerator.GetSize()});
    if (!enumerator.IsFolder()) continue;
    // The base is handed down unchanged, so paths stay relative to the image at any depth. A
    // folder that yields no child enumerator is listed but not entered.
    if (const auto child = enumerator.GetChildHierarchicalEnumerator()) VdiskWalk(*child, base, items);
  }
}

// Returns the interface because the class depends on the extension, and null when the path is not
// taken as an image. The file is not opened here, so a missing or damaged image still gives an
// enumerator.
std::shared_ptr<IHierarchicalEnumerator> VdiskCreate(const std::string& path) {
  return TVdiskEnumeratorUnderTest::CreateForPath(path, THierarchicalEnumeratorOptions::Empty());
}

TEST(VirtualDiskEnumerator, TakesImagesByExtensionButNoFolders) {
  tolvane::testing::TTemporaryFolder folder;
  const std::string base = folder.Path().string();
  // These two folders exist and carry image extensions, so only a look at the disk can turn them
  // down. The other cases name files that are never created.
  std::filesystem::create_directories(base + "/folder.vhd");
  std::filesystem::create_directories(base + "/Folder.ISO");
  enum class Taken { None, Disk, Iso };
  struct Case {
    std::string Path;
    Taken Expected;
  };
  const std::vector<Case> cases = {
      {base + "/a.vhd", Taken::Disk},        {base + "/a.vhdx", Taken::Disk},    {base + "/A.VHD", Taken::Disk},
      {base + "/a.VhdX", Taken::Disk},       {base + "/a.vhdx/", Taken::Disk},   {base + "/a.iso", Taken::Iso},
      {base + "/a.ISO", Taken::Iso},         {base + "/folder.vhd", Taken::None}, {base + "/folder.vhd/", Taken::None},
      {base + "/Folder.ISO", Taken::None},   {base + "/a.vmdk", Taken::None},    {base + "/a.vhd.txt", Taken::None},
      {base + "/a.zip", Taken::None},        {base + "/vhd", Taken::None},       {base + "/a.img", Taken::None},
  };
  for (const auto& c : cases) {
    const auto enumerator = VdiskCreate(c.Path);
    // Both casts are tried, and the ISO one comes last so that it decides if an object should
    // satisfy both.
    Taken taken = Taken::None;
    if (std::dynamic_pointer_cast<TVdiskEnumeratorUnderTest>(enumerator)) taken = Taken::Disk;
    if (std::dynamic_pointer_cast<TIsoImageEnumerator>(enumerator)) taken = Taken::Iso;
    EXPECT_EQ(taken, c.Expected) << c.Path;
    if (enumerator) {
      EXPECT_EQ(enumerator->GetProtocolPrefix(), "vdisk:") << c.Path;
    }
  }
  // The enumerated path is the image's, without the trailing delimiter.
  EXPECT_EQ(std::dynamic_pointer_cast<TVdiskEnumeratorUnderTest>(VdiskCreate(base + "/a.vhdx/"))->GetEnumeratedPath(),
            base + "/a.vhdx");
}

TEST(VirtualDiskEnumerator, DeviceTypeFollowsTheExtension) {
  // Letter case does not matter. A name without a dot, such as "/x/vhd", gets the same value as an
  // extension that is not known, 34.
  const std::vector<std::pair<std::string, std::uint8_t>> cases = {
      {"/x/a.vhd", 7}, {"/x/a.VHDX", 7}, {"/x/a.iso", 2}, {"/x/a.IsO", 2}, {"/x/a.vmdk", 34}, {"/x/vhd", 34}};
  for (const auto& [path, type] : cases) EXPECT_EQ(TVdiskEnumeratorUnderTest::GetDeviceType(path), type) << path;
}

TEST(VirtualDiskEnumerator, ListsOneVolumePerPartition) {
  SKIP_WITHOUT_VDISK_FIXTURES();
  const auto& fixtures = VirtualDiskFixtures();
  // The mixed image lists like the others, because a volume's file system matters only once its
  // children are asked for.
  for (const auto& image : {fixtures.TwoNtfsVhd.string(), fixtures.TwoNtfsVhdx.string(), fixtures.MixedVhdx.string()}) {
    const auto enumerator = VdiskCreate(image);
    ASSERT_NE(enumerator, nullptr) << image;
    // Volumes are expected to show the write and access times of the image file itself.
    const auto times = TFile::GetTimes(image);
    std::vector<std::string> names;
    while (enumerator->Next()) {
      names.push_back(enumerator->GetObjectName());
      EXPECT_EQ(enumerator->GetFullPath(), image + "/" + names.back());
      EXPECT_EQ(enumerator->GetAttributes().Bits(), 0x10u);
      EXPECT_TRUE(enumerator->IsFolder());
      EXPECT_EQ(enumerator->GetSize(), 0);
      EXPECT_EQ(enumerator->GetAllocated(), 0);
      EXPECT_EQ(enumerator->GetLastChangeDate(), times.LastWriteTime);
      EXPECT_EQ(enumerator->GetLastAccessDate(), times.LastAccessTime);
    }
    // Volumes are named by their number, counted from 1, in the order of the listing.
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2"})) << image;
    const auto& disk = std::dynamic_pointer_cast<TVdiskEnumeratorUnderTest>(enumerator)->GetVirtualDisk();
    EXPECT_EQ(disk->GetDeviceType(), kVirtualDiskDeviceTypeDisk);
    EXPECT_EQ(disk->GetDeviceNumber(), kVirtualDiskNoDeviceNumber);
    // A reset lists the same volumes again.
    enumerator->Reset(THierarchicalEnumeratorFlags{});
    ASSERT_TRUE(enumerator->Next());
    EXPECT_EQ(enumerator->GetObjectName(), "1");
  }
}

TEST(VirtualDiskEnumerator, AVolumeOfAnotherFileSystemHasNoChildrenAndOneError) {
  SKIP_WITHOUT_VDISK_FIXTURES();
  const auto enumerator = VdiskCreate(VirtualDiskFixtures().MixedVhdx.string());
  // Two steps lead to volume "2", the one whose file system cannot be listed. The name is asserted
  // so that the rest of the test cannot run against the wrong volume.
  ASSERT_TRUE(enumerator->Next());
  ASSERT_TRUE(enumerator->Next());
  ASSERT_EQ(enumerator->GetObjectName(), "2");
  // Making the child succeeds. The file system is reported only when the child is asked for its
  // first item.
  const auto child = enumerator->GetChildHierarchicalEnumerator();
  ASSERT_NE(child, nullptr);
  try {
    (void)child->Next();
    ADD_FAILURE() << "the volume's file system was not reported";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_INVALID_DATA);
    // The message has to name the volume, since the error code alone does not say which one
    // failed.
    EXPECT_NE(std::string(error.what()).find(enumerator->GetFullPath()), std::string::npos) << error.what();
  }
  // After the error the child counts as finished: further calls return false and do not raise
  // again, so a caller that carries on leaves its loop.
  EXPECT_FALSE(child->Next());
  EXPECT_FALSE(child->Next());
}

TEST(VirtualDiskEnumerator, ImagesThatCannotBeOpenedRaiseOnTheFirstNext) {
  SKIP_WITHOUT_VDISK_FIXTURES();
  const auto& fixtures = VirtualDiskFixtures();
  struct Case {
    std::string Path;
    std::uint32_t Code;
  };
  // A file that does not exist and a file whose content is no usable image are told apart by their
  // codes.
  const std::vector<Case> cases = {
      {(fixtures.Folder.Path() / "missing.vhdx").string(), ERROR_FILE_NOT_FOUND},
      {(fixtures.Folder.Path() / "missing.iso").string(), ERROR_FILE_NOT_FOUND},
      {fixtures.TextNamedVhd.string(), ERROR_INVALID_DATA},
      {fixtures.TextNamedIso.string(), ERROR_INVALID_DATA},
      {fixtures.TruncatedVhdx.string(), ERROR_INVALID_DATA},
  };
  for (const auto& c : cases) {
    const auto enumerator = VdiskCreate(c.Path);
    // Creation must succeed even for a missing file, because the error belongs to the first Next.
    ASSERT_NE(enumerator, nullptr) << c.Path;
    try {
      (void)enumerator->Next();
      ADD_FAILURE() << c.Path << " was opened";
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), c.Code) << c.Path;
      const std::string message = error.what();
      EXPECT_TRUE(message.starts_with("Unable to open virtual disk. ")) << message;
      // The prefix alone is not enough; a reason has to follow it.
      EXPECT_GT(message.size(), std::string("Unable to open virtual disk. ").size()) << message;
    }
  }
}

TEST(IsoImageEnumerator, ListsTheImageAsBsdtarDoes) {
  SKIP_WITHOUT_VDISK_FIXTURES();
  const auto& fixtures = VirtualDiskFixtures();
  const std::string iso = fixtures.Iso.string();
  std::vector<TVdiskListed> listed;
  const auto enumerator = VdiskCreate(iso);
  ASSERT_NE(enumerator, nullptr);
  VdiskWalk(*enumerator, iso, listed);
  // Both lists are sorted the same way, so the order in which the walk meets the entries plays no
  // part.
  std::sort(listed.begin(), listed.end());

  std::vector<std::string> expectedPaths;
  std::istringstream lines(fixtures.IsoListing);
  for (std::string line; std::getline(lines, line);) {
    while (line.ends_with('/')) line.pop_back();
    if (line.starts_with("./")) line.erase(0, 2);
    if (!line.empty() && line != ".") expectedPaths.push_back(line);
  }
  std::sort(expectedPaths.begin(), expectedPaths.end());
  std::vector<std::string> listedPaths;
  for (const auto& item : listed) listedPaths.push_back(item.Path);
  EXPECT_EQ(listedPaths, expectedPaths);
  // Sizes and kinds as the source folder had them.
  const std::map<std::string, TVdiskListed> expected = {{"dir", {"dir", true, 0}},
                                                        {"dir/inner.dat", {"dir/inner.dat", false, 3000}},
                                                        {"dir/sub", {"dir/sub", true, 0}},
                                                        {"dir/sub/deep.txt", {"dir/sub/deep.txt", false, 5}},
                                                        {"empty", {"empty", true, 0}},
                                                        {"top.txt", {"top.txt", false, 11}}};
  // Stops the test on a differing count. In the loop below, at() throws for a path that is not in
  // the map.
  ASSERT_EQ(listed.size(), expected.size());
  for (const auto& item : listed) EXPECT_EQ(item, expected.at(item.Path));
  // Entries carry the times the image gives them.
  enumerator->Reset(THierarchicalEnumeratorFlags{});
  ASSERT_TRUE(enumerator->Next());
  EXPECT_TRUE(enumerator->GetLastChangeDate().IsValid());
}

TEST(VirtualDiskEnumerator, IsRegisteredForImagePaths) {
  SKIP_WITHOUT_VDISK_FIXTURES();
  // Has to run before the factory is asked, as the factory is expected to find both classes
  // through this registration.
  RegisterProgramEnumerators();
  const auto& fixtures = VirtualDiskFixtures();
  const auto options = THierarchicalEnumeratorOptions::Empty();
  EXPECT_NE(std::dynamic_pointer_cast<TVdiskEnumeratorUnderTest>(
                THierarchicalEnumeratorFactory::CreateForPath(fixtures.TwoNtfsVhdx.string(), options, true)),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TIsoImageEnumerator>(
                THierarchicalEnumeratorFactory::CreateForPath(fixtures.Iso.string(), options, true)),
            nullptr);
  // The folder that holds the images is no image.
  const auto folder = THierarchicalEnumeratorFactory::CreateForPath(fixtures.Folder.Path().string(), options, true);
  // Casting a null pointer gives null too, so this holds whether the factory returns another
  // enumerator or none.
  EXPECT_EQ(std::dynamic_pointer_cast<TVdiskEnumeratorUnderTest>(folder), nullptr);
}

}  // namespace
}  // namespace qel
