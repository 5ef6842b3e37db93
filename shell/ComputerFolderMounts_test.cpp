#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "enumerators/DriveEnumerator.h"
#include "enumerators/VolumeInformation.h"
#include "shell/ItemIds.h"
#include "shell/VirtualFolders.h"

namespace qel {
namespace {

std::string ComputerMountsCommandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string output;
  if (!pipe) return output;
  char buffer[256];
  while (std::fgets(buffer, sizeof(buffer), pipe.get()) != nullptr) output += buffer;
  return output;
}

// findmnt's raw output writes blanks and other unsafe bytes as "\xHH".
std::string ComputerMountsDecodeRaw(const std::string& text) {
  std::string decoded;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\\' && at + 3 < text.size() && text[at + 1] == 'x') {
      decoded += static_cast<char>(std::stoi(text.substr(at + 2, 2), nullptr, 16));
      at += 3;
    } else {
      decoded += text[at];
    }
  }
  return decoded;
}

// The mount points findmnt prints, kept when the drive enumerator's rule
// takes them: it leaves out system mounts (below /dev, /proc, /sys and /run
// other than /run/media, and kernel interface types) and mounts whose drive
// type cannot be told.
std::set<std::string> ComputerMountsFindmnt(const std::string& options) {
  std::set<std::string> mountPoints;
  std::istringstream lines(ComputerMountsCommandOutput("findmnt -n -r -o TARGET,FSTYPE " + options));
  for (std::string target, type; lines >> target >> type;) {
    target = ComputerMountsDecodeRaw(target);
    if (!TDriveEnumerator::IsVolumeMount(type, target)) continue;
    if (GetCachedDriveType(target) == TDriveType::dtNoRootDir) continue;
    mountPoints.insert(target);
  }
  return mountPoints;
}

// This PC lists the file systems that findmnt calls real. The enumerator's
// rule is looser than findmnt's on one side: memory and overlay file
// systems (tmpfs, overlay, ...), which findmnt counts as pseudo, are shown
// as volumes too, so those extra children must at least be mounts findmnt
// lists.
TEST(ComputerFolderMounts, ChildrenAreTheRealFileSystems) {
  if (ComputerMountsCommandOutput("command -v findmnt").empty()) GTEST_SKIP() << "findmnt is missing";
  const std::set<std::string> real = ComputerMountsFindmnt("--real");
  ASSERT_FALSE(real.empty()) << "findmnt lists no real file system";
  const std::set<std::string> mounted = ComputerMountsFindmnt("");

  TComputerFolder computer;
  std::vector<TItemIdList> children;
  ASSERT_EQ(computer.EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, children), S_OK);
  std::set<std::string> listed;
  for (const TItemIdList& child : children) {
    ASSERT_EQ(child.Depth(), 1);
    const std::optional<std::string> mountPoint = ReadDriveItemId(child.Id(0));
    ASSERT_TRUE(mountPoint.has_value());
    EXPECT_TRUE(listed.insert(*mountPoint).second) << "listed twice: " << *mountPoint;
  }
  for (const std::string& mountPoint : real) EXPECT_TRUE(listed.contains(mountPoint)) << "missing: " << mountPoint;
  for (const std::string& mountPoint : listed)
    EXPECT_TRUE(mounted.contains(mountPoint)) << "no file system of findmnt: " << mountPoint;
}

}  // namespace
}  // namespace qel
