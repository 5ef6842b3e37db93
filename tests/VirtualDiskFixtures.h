#pragma once
// Disk images for the tests of images read in place, made once per test
// program with the system's tools: raw disks partitioned with sfdisk, NTFS
// partitions made with mkntfs and filled through libntfs-3g, assembled with dd
// and converted with qemu-img; an ISO image made with xorriso. SkipReason
// names the missing tool when they could not be made.
//
// The tools run as child processes, which a test program may start only
// while it has no threads: a test program makes the fixtures before its
// first test, by registering the environment with the suites that use them:
//   const auto* const kEnvironment =
//       ::testing::AddGlobalTestEnvironment(new TVirtualDiskFixturesEnvironment({"DiskImage"}));

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "tests/NtfsImageBuilder.h"

namespace tolvane::testing {

struct TVirtualDiskFixtures {
  TTemporaryFolder Folder;
  std::string SkipReason;
  // Two NTFS partitions in an MBR (partitions 1 and 2).
  fs::path TwoNtfsRaw, TwoNtfsVhd, TwoNtfsVhdx;
  // A GPT with an NTFS partition (1) and an ext2 partition (2).
  fs::path MixedVhdx;
  // The NTFS partitions as files of their own, for ntfsls.
  fs::path FirstPartition, SecondPartition, MixedNtfsPartition;
  // The same VHDX image cut off after its first 64 KiB.
  fs::path TruncatedVhdx;
  // Two NTFS partitions in a VHDX image, the master file table of the first
  // overwritten with zeros.
  fs::path DamagedMftVhdx;
  // Text in files named like images.
  fs::path TextNamedVhd, TextNamedIso;
  fs::path Iso;
  // What the ISO image holds, as "bsdtar -tf" lists it.
  std::string IsoListing;
};

namespace vdisk_fixtures_detail {

inline bool HasTool(const std::string& name) {
  for (const char* folder : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
    if (::access((std::string(folder) + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

constexpr std::uint64_t kVdiskSector = 512;
constexpr std::uint64_t kVdiskPartitionSectors = 8192;  // 4 MiB
constexpr std::uint64_t kVdiskFirstSector = 2048;

inline fs::path MakeNtfsPartition(const fs::path& file, const std::string& label,
                                  const std::vector<std::pair<std::string, std::uint64_t>>& files) {
  FormatNtfsImage(file, {kVdiskPartitionSectors * kVdiskSector, 4096, label});
  TNtfsImageBuilder builder(file);
  std::map<std::string, std::int64_t> folders{{"", kRootFolderRecord}};
  for (const auto& [path, size] : files) {
    std::string folderPath;
    std::size_t start = 0;
    for (auto slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
      const std::string parent = folderPath;
      folderPath = path.substr(0, slash);
      if (!folders.contains(folderPath))
        folders[folderPath] = builder.CreateFolder(folders[parent], path.substr(start, slash - start));
      start = slash + 1;
    }
    if (start < path.size()) builder.CreateFile(folders[folderPath], path.substr(start), size);
  }
  builder.Close();
  return file;
}

// A raw disk with the sfdisk layout and each partition file written at the
// start sector of its partition (in order, from kVdiskFirstSector on).
inline void AssembleDisk(const fs::path& disk, const std::string& label, const std::vector<std::string>& types,
                         const std::vector<fs::path>& partitions) {
  const std::uint64_t sectors = kVdiskFirstSector + kVdiskPartitionSectors * partitions.size() + 2048;
  RunProgram({"truncate", "-s", std::to_string(sectors * kVdiskSector), disk.string()});
  std::string script = "label: " + label + "\n";
  for (std::size_t i = 0; i < partitions.size(); ++i)
    script += "start=" + std::to_string(kVdiskFirstSector + i * kVdiskPartitionSectors) +
              ", size=" + std::to_string(kVdiskPartitionSectors) + ", type=" + types[i] + "\n";
  const fs::path scriptFile = disk.string() + ".sfdisk";
  {
    std::FILE* out = std::fopen(scriptFile.c_str(), "w");
    std::fputs(script.c_str(), out);
    std::fclose(out);
  }
  RunProgram({"sh", "-c", "sfdisk --no-reread --no-tell-kernel \"$0\" < \"$1\"", disk.string(), scriptFile.string()});
  for (std::size_t i = 0; i < partitions.size(); ++i)
    RunProgram({"dd", "if=" + partitions[i].string(), "of=" + disk.string(), "bs=512",
                "seek=" + std::to_string(kVdiskFirstSector + i * kVdiskPartitionSectors), "conv=notrunc,sparse"});
}

inline void MakeVirtualDiskFixtures(TVirtualDiskFixtures& f) {
  for (const char* tool : {"qemu-img", "sfdisk", "xorriso", "bsdtar", "mkntfs", "ntfsls", "mke2fs", "dd", "truncate"})
    if (!HasTool(tool)) {
      f.SkipReason = std::string(tool) + " is not installed";
      return;
    }
  const fs::path& dir = f.Folder.Path();
  f.FirstPartition = MakeNtfsPartition(dir / "first.ntfs", "First",
                                       {{"Docs/a.txt", 100}, {"Docs/report.bin", 5000}, {"top.txt", 10}, {"Empty/", 0}});
  f.SecondPartition = MakeNtfsPartition(dir / "second.ntfs", "Second", {{"music/song.mp3", 20000}, {"readme.txt", 7}});
  f.TwoNtfsRaw = dir / "two.raw";
  AssembleDisk(f.TwoNtfsRaw, "dos", {"7", "7"}, {f.FirstPartition, f.SecondPartition});
  f.TwoNtfsVhd = dir / "two.vhd";
  RunProgram({"qemu-img", "convert", "-f", "raw", "-O", "vpc", f.TwoNtfsRaw.string(), f.TwoNtfsVhd.string()});
  f.TwoNtfsVhdx = dir / "Two.VHDX";
  RunProgram({"qemu-img", "convert", "-f", "raw", "-O", "vhdx", f.TwoNtfsRaw.string(), f.TwoNtfsVhdx.string()});

  f.MixedNtfsPartition = MakeNtfsPartition(dir / "mixed.ntfs", "Mixed", {{"only.txt", 3}});
  const fs::path ext2 = dir / "other.ext2";
  RunProgram({"truncate", "-s", std::to_string(kVdiskPartitionSectors * kVdiskSector), ext2.string()});
  RunProgram({"mke2fs", "-q", "-F", "-t", "ext2", ext2.string()});
  const fs::path mixedRaw = dir / "mixed.raw";
  AssembleDisk(mixedRaw, "gpt", {"EBD0A0A2-B9E5-4433-87C0-68B6B72699C7", "0FC63DAF-8483-4772-8E79-3D69D8477DE4"},
               {f.MixedNtfsPartition, ext2});
  f.MixedVhdx = dir / "mixed.vhdx";
  RunProgram({"qemu-img", "convert", "-f", "raw", "-O", "vhdx", mixedRaw.string(), f.MixedVhdx.string()});

  f.TruncatedVhdx = dir / "truncated.vhdx";
  fs::copy_file(f.TwoNtfsVhdx, f.TruncatedVhdx);
  fs::resize_file(f.TruncatedVhdx, 64 * 1024);
  const fs::path damagedRaw = dir / "damaged.raw";
  fs::copy_file(f.TwoNtfsRaw, damagedRaw);
  {
    // The boot sector names the table's first cluster.
    std::FILE* disk = std::fopen(damagedRaw.c_str(), "r+b");
    const long partition = static_cast<long>(kVdiskFirstSector * kVdiskSector);
    std::uint64_t mftCluster = 0;
    std::fseek(disk, partition + 0x30, SEEK_SET);
    if (std::fread(&mftCluster, sizeof mftCluster, 1, disk) != 1) mftCluster = 0;
    const std::vector<char> zeros(16 * 1024, 0);
    std::fseek(disk, partition + static_cast<long>(mftCluster * 4096), SEEK_SET);
    std::fwrite(zeros.data(), 1, zeros.size(), disk);
    std::fclose(disk);
  }
  f.DamagedMftVhdx = dir / "damaged.vhdx";
  RunProgram({"qemu-img", "convert", "-f", "raw", "-O", "vhdx", damagedRaw.string(), f.DamagedMftVhdx.string()});
  f.TextNamedVhd = dir / "text.vhd";
  f.TextNamedIso = dir / "text.iso";
  for (const auto& text : {f.TextNamedVhd, f.TextNamedIso}) {
    std::FILE* out = std::fopen(text.c_str(), "w");
    std::fputs("no disk image here\n", out);
    std::fclose(out);
  }

  const fs::path isoSource = dir / "iso-source";
  fs::create_directories(isoSource / "dir" / "sub");
  fs::create_directories(isoSource / "empty");
  for (const auto& [name, size] : std::vector<std::pair<std::string, std::size_t>>{
           {"top.txt", 11}, {"dir/inner.dat", 3000}, {"dir/sub/deep.txt", 5}}) {
    std::FILE* out = std::fopen((isoSource / name).c_str(), "w");
    const std::string bytes(size, 'x');
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  f.Iso = dir / "image.iso";
  RunProgram({"xorriso", "-as", "mkisofs", "-quiet", "-R", "-J", "-o", f.Iso.string(), isoSource.string()});
  f.IsoListing = RunProgram({"bsdtar", "-tf", f.Iso.string()});
}

}  // namespace vdisk_fixtures_detail

// Made on first use, once per test program.
inline const TVirtualDiskFixtures& VirtualDiskFixtures() {
  static TVirtualDiskFixtures fixtures;
  static std::once_flag made;
  std::call_once(made, [] { vdisk_fixtures_detail::MakeVirtualDiskFixtures(fixtures); });
  return fixtures;
}

// Makes the fixtures when a test of one of the suites is going to run.
class TVirtualDiskFixturesEnvironment : public ::testing::Environment {
 public:
  explicit TVirtualDiskFixturesEnvironment(std::vector<std::string> suites) : fSuites(std::move(suites)) {}
  void SetUp() override {
    const auto& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
      const auto* suite = unit.GetTestSuite(i);
      if (suite->test_to_run_count() == 0) continue;
      for (const auto& name : fSuites)
        if (name == suite->name()) {
          (void)VirtualDiskFixtures();
          return;
        }
    }
  }

 private:
  std::vector<std::string> fSuites;
};

}  // namespace tolvane::testing
