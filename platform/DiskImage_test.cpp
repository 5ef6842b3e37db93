#include "platform/DiskImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/OsError.h"
#include "regfile/Utf8.h"
#include "platform/VolumeHandle.h"
#include "platform/VolumeNtfs.h"
#include "tests/VirtualDiskFixtures.h"

namespace qel::platform {
namespace {

using namespace winerror;
using tolvane::testing::VirtualDiskFixtures;

// The images are made before the first test, while the program has no threads.
const auto* const kVirtualDiskFixturesEnvironment =
    ::testing::AddGlobalTestEnvironment(new tolvane::testing::TVirtualDiskFixturesEnvironment({"DiskImage"}));

#define SKIP_WITHOUT_DISK_FIXTURES()                                                      \
  if (!VirtualDiskFixtures().SkipReason.empty()) GTEST_SKIP() << VirtualDiskFixtures().SkipReason

std::vector<std::byte> DiskImageFileBytes(const std::string& path) {
  std::vector<std::byte> bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(static_cast<std::size_t>(in.gcount()), bytes.size()) << path;
  return bytes;
}

TEST(DiskImage, VirtualHardDisksHoldTheBytesOfTheRawDisk) {
  SKIP_WITHOUT_DISK_FIXTURES();
  const auto& fixtures = VirtualDiskFixtures();
  const auto raw = DiskImageFileBytes(fixtures.TwoNtfsRaw.string());
  for (const auto& path : {fixtures.TwoNtfsRaw, fixtures.TwoNtfsVhd, fixtures.TwoNtfsVhdx}) {
    TDiskImageError error;
    const auto image = TDiskImage::Open(path.string(), TDiskImageFormat::Any, error);
    ASSERT_TRUE(image) << path << ": " << error.Text;
    EXPECT_EQ(image->IsVirtualHardDisk(), path != fixtures.TwoNtfsRaw) << path;
    // qemu-img rounds a VHD's size up to its geometry.
    ASSERT_GE(image->Size(), static_cast<std::int64_t>(raw.size())) << path;
    std::vector<std::byte> read(static_cast<std::size_t>(image->Size()) + 700, std::byte{0x5A});
    // Read in two parts at an odd offset, the second reaching past the disk's end.
    ASSERT_EQ(image->ReadAt(0, std::span(read).first(12345)), ERROR_SUCCESS);
    ASSERT_EQ(image->ReadAt(12345, std::span(read).subspan(12345)), ERROR_SUCCESS);
    EXPECT_TRUE(std::all_of(read.end() - 700, read.end(), [](std::byte b) { return b == std::byte{0}; })) << path;
    read.resize(raw.size());
    EXPECT_TRUE(read == raw) << path;
    std::vector<std::byte> beyond(16);
    EXPECT_EQ(image->ReadAt(-1, beyond), ERROR_NEGATIVE_SEEK);
  }
}

TEST(DiskImage, PartitionsReadAsVolumesOfTheirOwn) {
  SKIP_WITHOUT_DISK_FIXTURES();
  const auto& fixtures = VirtualDiskFixtures();
  const auto first = DiskImageFileBytes(fixtures.FirstPartition.string());
  struct Case {
    std::string Image;
    int Partition;
    const char* Label;
  };
  const std::vector<Case> cases = {
      {fixtures.TwoNtfsVhd.string(), 1, "First"},   {fixtures.TwoNtfsVhd.string(), 2, "Second"},
      {fixtures.TwoNtfsVhdx.string(), 1, "First"},  {fixtures.TwoNtfsVhdx.string(), 2, "Second"},
      {fixtures.TwoNtfsRaw.string(), 2, "Second"},  {fixtures.MixedVhdx.string(), 1, "Mixed"},
  };
  for (const auto& c : cases) {
    const std::string source = DiskPartitionSource(c.Image, c.Partition);
    TNtfsVolume volume(TVolumeHandle::Open(source));
    ASSERT_TRUE(volume.Handle().IsValid()) << source << ": " << volume.Handle().Error();
    std::u16string label;
    ASSERT_EQ(volume.GetVolumeLabel(label), ERROR_SUCCESS) << source;
    EXPECT_EQ(Utf16ToUtf8(label), c.Label) << source;
    TNtfsVolumeData data;
    EXPECT_EQ(volume.GetVolumeData(data), ERROR_SUCCESS) << source;
  }
  // The partition ends where its volume ends, though the next partition
  // follows on the disk: a read past its end is short.
  const auto handle = TVolumeHandle::Open(DiskPartitionSource(fixtures.TwoNtfsVhdx.string(), 1));
  std::vector<std::byte> tail(1024, std::byte{0x5A});
  ASSERT_EQ(handle.ReadAt(static_cast<std::int64_t>(first.size()) - 512, tail), ERROR_HANDLE_EOF);
  EXPECT_TRUE(std::equal(tail.begin(), tail.begin() + 512, first.end() - 512));
  EXPECT_TRUE(std::all_of(tail.begin() + 512, tail.end(), [](std::byte b) { return b == std::byte{0}; }));
  // A moved handle keeps reading its partition.
  TVolumeHandle moved = TVolumeHandle::Open(DiskPartitionSource(fixtures.TwoNtfsVhdx.string(), 2));
  TVolumeHandle target = std::move(moved);
  EXPECT_FALSE(moved.IsValid());
  std::vector<std::byte> boot(512);
  ASSERT_EQ(target.ReadAt(0, boot), ERROR_SUCCESS);
  EXPECT_EQ(std::memcmp(boot.data() + 3, "NTFS    ", 8), 0);
}

TEST(DiskImage, ImagesThatCannotBeReadGiveTheirError) {
  SKIP_WITHOUT_DISK_FIXTURES();
  const auto& fixtures = VirtualDiskFixtures();
  struct Case {
    std::string Path;
    TDiskImageFormat Format;
    std::uint32_t Error;
  };
  const std::vector<Case> cases = {
      {(fixtures.Folder.Path() / "missing.vhdx").string(), TDiskImageFormat::Any, ERROR_FILE_NOT_FOUND},
      {fixtures.Folder.Path().string(), TDiskImageFormat::Any, ERROR_ACCESS_DENIED},
      {fixtures.TextNamedVhd.string(), TDiskImageFormat::VirtualHardDisk, ERROR_INVALID_DATA},
      {fixtures.TruncatedVhdx.string(), TDiskImageFormat::VirtualHardDisk, ERROR_INVALID_DATA},
  };
  for (const auto& c : cases) {
    TDiskImageError error;
    EXPECT_FALSE(TDiskImage::Open(c.Path, c.Format, error)) << c.Path;
    EXPECT_EQ(error.Code, c.Error) << c.Path;
    EXPECT_FALSE(error.Text.empty()) << c.Path;
  }
  struct SourceCase {
    std::string Source;
    std::uint32_t Error;
  };
  const std::vector<SourceCase> sources = {
      {DiskPartitionSource(fixtures.TwoNtfsVhdx.string(), 3), ERROR_FILE_NOT_FOUND},
      {DiskPartitionSource(fixtures.TextNamedVhd.string(), 1), ERROR_INVALID_DATA},
      {DiskPartitionSource((fixtures.Folder.Path() / "missing.vhd").string(), 1), ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : sources) {
    const auto handle = TVolumeHandle::Open(c.Source);
    EXPECT_FALSE(handle.IsValid()) << c.Source;
    EXPECT_EQ(handle.Error(), c.Error) << c.Source;
  }
}

TEST(DiskImage, PartitionSourceTextsRoundTrip) {
  std::string image;
  int partition = 0;
  ASSERT_TRUE(ParseDiskPartitionSource(DiskPartitionSource("/data/a b/x.vhdx", 12), image, partition));
  EXPECT_EQ(image, "/data/a b/x.vhdx");
  EXPECT_EQ(partition, 12);
  for (const char* text : {"/data/x.vhdx/1", "vdisk:/data/x.vhdx/", "vdisk:/data/x.vhdx/0", "vdisk:/data/x.vhdx/1a",
                           "vdisk:/data/x.vhdx/-1", "vdisk:1", "vdisk:/data/x.vhdx/99999999999"})
    EXPECT_FALSE(ParseDiskPartitionSource(text, image, partition)) << text;
}

}  // namespace
}  // namespace qel::platform
