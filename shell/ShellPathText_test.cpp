#include "shell/ShellPathText.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace qel {
namespace {

constexpr const char* kRecycleBin = "{645FF040-5081-101B-9F08-00AA002F954E}";
constexpr const char* kVolume = "{0B8E3B5A-61C4-4F2E-9D1B-3C2A5E7F9A10}";

TGUID GuidOf(const char* text) { return StringToGUID(text); }

TShellPathTarget PathTarget(std::string path) { return {TShellPathKind::spkPath, std::move(path), {}, {}}; }
TShellPathTarget FolderTarget(const char* guid, std::string rest = {}) {
  return {TShellPathKind::spkVirtualFolder, {}, GuidOf(guid), std::move(rest)};
}

TEST(ShellPathText, TextsNameTheComputerAPathAVirtualFolderOrNothing) {
  struct TCase {
    std::string Text;
    TShellPathTarget Expected;
  };
  const std::string recycleBin = kRecycleBin;
  const TCase cases[] = {
      {"", {TShellPathKind::spkComputer, {}, {}, {}}},
      {"/tmp/t/", PathTarget("/tmp/t/")},
      {"Documents", PathTarget("Documents")},       // names are left to the special folders
      {"shell:Downloads", PathTarget("shell:Downloads")},
      // file:// URLs: percent-decoded, the scheme in any case, local hosts only.
      {"file:///tmp/a%20b/%C3%84rger", PathTarget("/tmp/a b/Ärger")},
      {"FILE://localhost/tmp/x", PathTarget("/tmp/x")},
      {"file:///tmp/100%", PathTarget("/tmp/100%")},  // a lone "%" stays
      {"file://server/share/x", {}},
      {"file:/tmp/x", {}},
      {"file:///tmp/a%00b", {}},                       // a NUL would cut the path short
      // Virtual folders by class.
      {"shell:::" + recycleBin, FolderTarget(kRecycleBin)},
      {"::" + recycleBin, FolderTarget(kRecycleBin)},
      {"::{645ff040-5081-101b-9f08-00aa002f954e}", FolderTarget(kRecycleBin)},
      {"SHELL:::" + recycleBin + "\\sub\\dir", FolderTarget(kRecycleBin, "sub\\dir")},
      {"::" + recycleBin + "/x", FolderTarget(kRecycleBin, "x")},
      {"::" + recycleBin + "x", PathTarget("::" + recycleBin + "x")},  // no delimiter after the GUID
      {"::{not-a-guid}", PathTarget("::{not-a-guid}")},                // left for "shell:" to try
      {"::{645FF040-5081", PathTarget("::{645FF040-5081")},
      // A volume that no mounted file system has names nothing.
      {std::string(R"(\\?\Volume)") + kVolume + R"(\x)", {}},
      {R"(\\?\VOLUME{not-a-guid-at-all-but-thirty-eight}\x)", {}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Text);
    const TShellPathTarget target = ResolveShellPathText(test.Text);
    EXPECT_EQ(target.Kind, test.Expected.Kind);
    EXPECT_EQ(target.Path, test.Expected.Path);
    EXPECT_EQ(target.ClassId, test.Expected.ClassId);
    EXPECT_EQ(target.Rest, test.Expected.Rest);
  }
}

TEST(ShellPathText, VolumeGuidsAreReadFromTheVolumePrefixOnly) {
  struct TCase {
    std::string Path;
    TGUID Expected;
  };
  const TCase cases[] = {
      {std::string(R"(\\?\Volume)") + kVolume + "\\", GuidOf(kVolume)},
      {std::string(R"(\\?\volume)") + kVolume, GuidOf(kVolume)},
      {std::string(R"(\\?\VOLUME)") + kVolume + R"(\a\b)", GuidOf(kVolume)},
      {R"(\\?\VOLUME{ZZZZZZZZ-61C4-4F2E-9D1B-3C2A5E7F9A10}\)", {}},  // upper-case prefix, no GUID
      {R"(\\?\Volume{0B8E3B5A})", {}},                                // too short
      {std::string(R"(\\?\C:\)") + kVolume, {}},
      {std::string(R"(\\.\Volume)") + kVolume, {}},
      {kVolume, {}},
      {"", {}},
  };
  for (const TCase& test : cases) EXPECT_EQ(ExtractVolumeGuid(test.Path), test.Expected) << test.Path;
}

TEST(ShellPathText, AVolumeIsTheMountThatShowsTheRootOfTheFileSystemWithThatUuid) {
  const auto mount = [](std::string point, std::string source, std::string root = "/") {
    platform::TMountEntry entry;
    entry.MountPoint = std::move(point);
    entry.Source = std::move(source);
    entry.FileSystemType = "ext4";
    entry.FileSystemRoot = std::move(root);
    return entry;
  };
  const TMountEntries mounts = {
      mount("/", "/dev/sda1"),
      mount("/data", "/dev/sdb1"),
      mount("/srv/bound", "/dev/sdb1", "/projects"),  // a bind mount of a folder: not the volume's root
      mount("/media/usb", "/dev/sdc1"),
      mount("/media/again", "/dev/sdc1"),             // mounted twice: the later one
  };
  const std::map<std::string, std::string> uuids = {
      {"/dev/sda1", "11111111-2222-3333-4444-555555555555"},
      {"/dev/sdb1", "0B8E3B5A-61C4-4F2E-9D1B-3C2A5E7F9A10"},  // either case matches
      {"/dev/sdc1", "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"},
  };
  const TMountUuidSource uuidOf = [&uuids](const platform::TMountEntry& entry) {
    const auto found = uuids.find(entry.Source);
    return found == uuids.end() ? std::string() : found->second;
  };
  struct TCase {
    const char* Guid;
    const char* Expected;
  };
  const TCase cases[] = {
      {"{11111111-2222-3333-4444-555555555555}", "/"},
      {"{0b8e3b5a-61c4-4f2e-9d1b-3c2a5e7f9a10}", "/data"},
      {"{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}", "/media/again"},
      {"{99999999-2222-3333-4444-555555555555}", ""},
      {"{00000000-0000-0000-0000-000000000000}", ""},  // the empty GUID names no volume
  };
  for (const TCase& test : cases) EXPECT_EQ(MountPointOfVolume(GuidOf(test.Guid), mounts, uuidOf), test.Expected);
}

// The file systems of this machine that have a UUID in GUID form are found
// under their mount points, as findmnt lists them.
TEST(ShellPathText, VolumeGuidPathsOfMountedFileSystemsLeadBelowTheirMountPoints) {
  const std::unique_ptr<FILE, int (*)(FILE*)> findmnt(::popen("findmnt -n -r -o UUID,TARGET --real", "r"), ::pclose);
  ASSERT_NE(findmnt, nullptr);
  std::map<std::string, std::set<std::string>> mountPointsByUuid;
  std::array<char, 4096> line{};
  while (std::fgets(line.data(), static_cast<int>(line.size()), findmnt.get())) {
    std::string text(line.data());
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const auto blank = text.find(' ');
    if (blank != 36 || text.find("\\x") != std::string::npos) continue;  // no GUID form; escaped blanks
    const std::string target = text.substr(blank + 1);
    mountPointsByUuid[text.substr(0, 36)].insert(target == "/" ? "/a/b" : target + "/a/b");
  }
  if (mountPointsByUuid.empty()) GTEST_SKIP() << "no mounted file system has a UUID in GUID form";
  for (const auto& [uuid, expected] : mountPointsByUuid) {
    // A file system mounted more than once may be reached under any of them.
    const std::string found = VolumeGuidPathToPath(R"(\\?\Volume{)" + uuid + R"(}\a\b)");
    EXPECT_TRUE(expected.contains(found)) << uuid << " gave " << found;
  }
}

}  // namespace
}  // namespace qel
