/*
 * Checks that NTFS volumes inside virtual disk images list the same items as ntfsls shows for the
 * bare partitions. The fixture installs the volume lister, so the children of
 * TVirtualDiskEnumerator come from the index. One helper walks such a child recursively and
 * another converts the ntfsls output; both reduce items to path, kind and size so that they can be
 * compared. The last test reads a damaged volume and then goes on to the next one in the same
 * image.
 */
#include "ntfs/roots/VirtualDiskVolumes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "enumerators/VirtualDiskEnumerator.h"
#include "ntfs/roots/HierarchicalMftEnumerator.h"
#include "platform/OsError.h"
#include "tests/VirtualDiskFixtures.h"

namespace qel {
namespace {

using tolvane::testing::VirtualDiskFixtures;

// The images are made before the first test, while the program has no threads.
const auto* const kVirtualDiskFixturesEnvironment =
    ::testing::AddGlobalTestEnvironment(new tolvane::testing::TVirtualDiskFixturesEnvironment({"VirtualDiskVolumesTest"}));

// One item of a volume: its path below the volume, as ntfsls names it.
struct TVdiskVolumeItem {
  std::string Path;
  bool Folder = false;
  // Left at 0 for folders on both sides, so only file sizes are compared.
  std::uint64_t Size = 0;
  friend bool operator==(const TVdiskVolumeItem&, const TVdiskVolumeItem&) = default;
  // Orders by path alone, which is enough to line two listings up; equality above also compares
  // kind and size.
  friend bool operator<(const TVdiskVolumeItem& a, const TVdiskVolumeItem& b) { return a.Path < b.Path; }
  friend std::ostream& operator<<(std::ostream& out, const TVdiskVolumeItem& item) {
    return out << item.Path << (item.Folder ? "/" : "") << " " << item.Size;
  }
};

// The index also lists the volume's system files and its root folder as
// "."; ntfsls leaves them out, and so does the walk.
void VdiskVolumeWalk(IHierarchicalEnumerator& enumerator, const std::string& volume,
                     std::vector<TVdiskVolumeItem>& items) {
  while (enumerator.Next()) {
    const std::string name = enumerator.GetObjectName();
    // Skipping "." also keeps the walk from descending into the root folder again from within
    // itself.
    if (name.starts_with('$') || name == ".") continue;
    std::string full = enumerator.GetFullPath();
    EXPECT_TRUE(full.starts_with(volume + "/")) << full;
    // Folder paths may end in a slash and the ntfsls paths are compared without one. For the
    // volume "/d/disk.vhdx/1", the path "/d/disk.vhdx/1/docs/" loses its last slash, and cutting
    // 14 + 1 characters leaves "docs".
    if (full.ends_with('/')) full.pop_back();
    items.push_back({full.substr(volume.size() + 1), enumerator.IsFolder(),
                     enumerator.IsFolder() ? 0 : static_cast<std::uint64_t>(enumerator.GetSize())});
    if (!enumerator.IsFolder()) continue;
    if (const auto child = enumerator.GetChildHierarchicalEnumerator()) VdiskVolumeWalk(*child, volume, items);
  }
}

std::vector<TVdiskVolumeItem> VdiskNtfslsItems(const std::filesystem::path& partition) {
  std::vector<TVdiskVolumeItem> items;
  for (const auto& entry : tolvane::testing::ListWithNtfsls(partition))
    items.push_back({entry.Path, entry.IsFolder, entry.IsFolder ? 0 : entry.Size});
  std::sort(items.begin(), items.end());
  return items;
}

// The volumes of an image and their content, as the enumerator lists them.
std::vector<std::pair<std::string, std::vector<TVdiskVolumeItem>>> VdiskListImage(const std::string& image) {
  const auto enumerator = TVirtualDiskEnumerator::CreateForPath(image, THierarchicalEnumeratorOptions::Empty());
  std::vector<std::pair<std::string, std::vector<TVdiskVolumeItem>>> volumes;
  while (enumerator->Next()) {
    std::vector<TVdiskVolumeItem> items;
    // A volume without a child enumerator stays in the result with an empty list, so the number of
    // volumes is still right. GetFullPath is read while the enumerator is on that volume, as the
    // prefix to cut off.
    if (const auto child = enumerator->GetChildHierarchicalEnumerator())
      VdiskVolumeWalk(*child, enumerator->GetFullPath(), items);
    std::sort(items.begin(), items.end());
    volumes.emplace_back(enumerator->GetObjectName(), std::move(items));
  }
  return volumes;
}

class VirtualDiskVolumesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before the lister is installed; TearDown runs all the same, and
    // clearing an empty slot changes nothing.
    if (!VirtualDiskFixtures().SkipReason.empty()) GTEST_SKIP() << VirtualDiskFixtures().SkipReason;
    InstallVirtualDiskVolumeLister();
  }
  void TearDown() override { SetVirtualDiskNtfsVolumeLister(nullptr); }
};

TEST_F(VirtualDiskVolumesTest, NtfsVolumesListAsNtfslsShowsThem) {
  const auto& fixtures = VirtualDiskFixtures();
  const auto first = VdiskNtfslsItems(fixtures.FirstPartition);
  const auto second = VdiskNtfslsItems(fixtures.SecondPartition);
  // Without these two checks an empty ntfsls listing would match a volume that listed nothing.
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  // Both formats are held to the same two partitions, so they must list alike.
  for (const auto& image : {fixtures.TwoNtfsVhd.string(), fixtures.TwoNtfsVhdx.string()}) {
    const auto volumes = VdiskListImage(image);
    ASSERT_EQ(volumes.size(), 2u) << image;
    EXPECT_EQ(volumes[0].first, "1");
    EXPECT_EQ(volumes[0].second, first) << image;
    EXPECT_EQ(volumes[1].first, "2");
    EXPECT_EQ(volumes[1].second, second) << image;
  }
}

TEST_F(VirtualDiskVolumesTest, TheNtfsVolumeBesideAnotherFileSystemIsListed) {
  const auto& fixtures = VirtualDiskFixtures();
  const auto enumerator =
      TVirtualDiskEnumerator::CreateForPath(fixtures.MixedVhdx.string(), THierarchicalEnumeratorOptions::Empty());
  ASSERT_TRUE(enumerator->Next());
  const auto child = enumerator->GetChildHierarchicalEnumerator();
  // The type shows that the installed lister made the child, before its content is compared.
  ASSERT_NE(std::dynamic_pointer_cast<THierarchicalMftEnumerator>(child), nullptr);
  std::vector<TVdiskVolumeItem> items;
  VdiskVolumeWalk(*child, enumerator->GetFullPath(), items);
  EXPECT_EQ(items, VdiskNtfslsItems(fixtures.MixedNtfsPartition));
}

TEST_F(VirtualDiskVolumesTest, AVolumeWithADamagedTableIsReported) {
  const auto& fixtures = VirtualDiskFixtures();
  const auto enumerator =
      TVirtualDiskEnumerator::CreateForPath(fixtures.DamagedMftVhdx.string(), THierarchicalEnumeratorOptions::Empty());
  ASSERT_TRUE(enumerator->Next());
  // The block spans opening and walking, so the error may come from either step. Reaching
  // ADD_FAILURE means that neither threw.
  try {
    const auto child = enumerator->GetChildHierarchicalEnumerator();
    std::vector<TVdiskVolumeItem> items;
    if (child) VdiskVolumeWalk(*child, enumerator->GetFullPath(), items);
    ADD_FAILURE() << "the damaged volume listed " << items.size() << " items";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_INVALID_DATA);
    // The message has to name the volume, so that a user can tell which one in the image is
    // damaged.
    EXPECT_NE(std::string(error.what()).find(enumerator->GetFullPath()), std::string::npos) << error.what();
  }
  // The other volume of the image is read as ever.
  ASSERT_TRUE(enumerator->Next());
  std::vector<TVdiskVolumeItem> items;
  VdiskVolumeWalk(*enumerator->GetChildHierarchicalEnumerator(), enumerator->GetFullPath(), items);
  EXPECT_EQ(items, VdiskNtfslsItems(fixtures.SecondPartition));
}

}  // namespace
}  // namespace qel
