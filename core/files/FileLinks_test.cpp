/*
 * Checks how TFile makes, names and follows links by working on real files in temporary folders
 * and comparing the answers with readlink, stat and the bytes on disk. The creation tests cover
 * hard links, symbolic links, shortcuts and the automatic choice among them. The resolution tests
 * share one link cache across the process, so their fixtures empty it before and after each test.
 * A second fixture replaces the source of reparse data with a map from paths to hand-built byte
 * strings, which lets NTFS links and cloud placeholders be tested on plain files. Each test builds
 * its files first and then asks, so the order of statements within a test matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "core/files/File.h"
#include "core/files/FileInternal.h"
#include "core/files/FilesTesting.h"
#include "core/files/ShadowCopy.h"
#include "core/files/ShellLink.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using namespace platform::winerror;
using testing::ModeOf;
using testing::OSErrorOf;
using testing::PathExists;
using testing::ReadFileBytes;
using testing::TTemporaryFolder;
using testing::WriteFileBytes;


// Gives an empty string when readlink fails, which covers a missing path as well as a file that is
// no link. readlink writes no terminating zero, so the string is built from the returned length.
std::string LinkTargetOf(const std::string& path) {
  char buffer[4096] = {};
  const auto length = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
  return length < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(length));
}

// --- Creating links -------------------------------------------------------------------------

TEST(FileLinkTest, HardAndSymbolicLinks) {
  TTemporaryFolder folder;
  const auto target = folder.WriteFile("t.txt", "x");
  TFile::CreateHardLink(folder / "hard.txt", target);
  // The count includes the original name: "t.txt" and "hard.txt" make 2.
  EXPECT_EQ(TFile::GetHardLinkCount(target, 0), 2u);
  TFile::CreateSymbolicLink(folder / "sym.txt", target, false);
  EXPECT_EQ(LinkTargetOf(folder / "sym.txt"), target);
  // The name is taken by the link made just above, so a second creation must fail rather than
  // replace it.
  EXPECT_EQ(OSErrorOf([&] { TFile::CreateSymbolicLink(folder / "sym.txt", target, false); }), ERROR_ALREADY_EXISTS);
  // A folder has no hard links: 336.
  EXPECT_EQ(OSErrorOf([&] { TFile::CreateHardLink(folder / "hardfolder", folder.Path()); }), 336u);
  EXPECT_EQ(OSErrorOf([&] { TFile::CreateHardLink(folder / "x", folder / "missing"); }), ERROR_FILE_NOT_FOUND);
}

TEST(FileLinkTest, CreateLinkKinds) {
  TTemporaryFolder folder;
  const auto target = folder.WriteFile("t.txt", "x");
  // The two times differ from each other and lie far from the moment of the test, so a link that
  // merely got its creation time could not match by chance.
  TFileTimes times;
  times.LastWriteTime = TQelFileTime(132'000'000'000'000'000ULL);
  times.LastAccessTime = TQelFileTime(131'000'000'000'000'000ULL);
  TFile::SetTimeStamps(target, times, false, 0);

  // CreateLink takes the kind by reference and writes back the one it made, which is why a
  // variable is passed instead of a constant.
  TLinkType type = TLinkType::ltSymbolicLink;
  TFile::CreateLink(folder / "sym", target, type, true);
  EXPECT_EQ(LinkTargetOf(folder / "sym"), target);
  // The link itself carries the target's times.
  EXPECT_EQ(TFile::GetTimes(folder / "sym").LastWriteTime, times.LastWriteTime);

  type = TLinkType::ltShortCut;
  // The caller gives the name without an extension; a shortcut is stored as "short.desktop", and
  // the later checks must use that name.
  TFile::CreateLink(folder / "short", target, type, true);
  EXPECT_TRUE(PathExists(folder / "short.desktop"));
  EXPECT_EQ(TFile::GetTimes(folder / "short.desktop").LastWriteTime, times.LastWriteTime);
  EXPECT_EQ(TFile::GetShortcutTarget(folder / "short.desktop"), target);

  type = TLinkType::ltAuto;
  // With a plain file on the same file system the first choice, a hard link, succeeds and is
  // reported through the variable.
  TFile::CreateLink(folder / "auto", target, type, false);
  EXPECT_EQ(type, TLinkType::ltHardLink);

  // A hard link to a folder is impossible: the automatic choice falls back.
  type = TLinkType::ltAuto;
  TFile::CreateLink(folder / "autofolder", folder.Path(), type, false);
  EXPECT_EQ(type, TLinkType::ltSymbolicLink);

  // ltNone is refused with an exception, so a caller that wants no link must not call CreateLink
  // at all.
  type = TLinkType::ltNone;
  EXPECT_THROW(TFile::CreateLink(folder / "none", target, type, false), EUnknownEnumException);
}

TEST(FileLinkTest, AutoEndsAsShortcutWhenNoLinkCanBeMade) {
  TTemporaryFolder folder;
  const auto target = folder.WriteFile("t.txt", "x");
  // Names that exist already refuse hard and symbolic links; the shortcut
  // gets its own name with the extension.
  WriteFileBytes(folder / "taken", "x");
  TLinkType type = TLinkType::ltAuto;
  TFile::CreateLink(folder / "taken", target, type, false);
  // The hard link and the symbolic link both fail on "taken", while "taken.desktop" is still free.
  EXPECT_EQ(type, TLinkType::ltShortCut);
  EXPECT_TRUE(PathExists(folder / "taken.desktop"));
}

TEST(FileShortcutTest, ExtensionsAndDesktopFiles) {
  // Extensions are compared without regard to case, but the name keeps its own spelling: ".COM"
  // leads to an added ".pif", and ".LNK" counts as a shortcut extension already.
  EXPECT_EQ(TFile::EnsureShortcutExtension("/a/prog.COM"), "/a/prog.COM.pif");
  EXPECT_EQ(TFile::EnsureShortcutExtension("/a/site.url"), "/a/site.url");
  EXPECT_EQ(TFile::EnsureShortcutExtension("/a/x.LNK"), "/a/x.LNK");
  EXPECT_EQ(TFile::EnsureShortcutExtension("/a/x.desktop"), "/a/x.desktop");
  EXPECT_EQ(TFile::EnsureShortcutExtension("/a/x"), "/a/x.desktop");

  TTemporaryFolder folder;
  const auto target = folder.WriteFile("prog", "#!/bin/sh\n");
  // The folder "menu" does not exist yet, so CreateShortcut has to make it. "Run" gets the
  // extension ".desktop" in the file name but not in the Name entry.
  TFile::CreateShortcut(folder / "menu/Run", target, "--go", 1, "Starts it", "utilities-terminal");
  const auto shortcut = folder / "menu/Run.desktop";
  const std::string text = ReadFileBytes(shortcut);
  EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
  EXPECT_NE(text.find("Name=Run\n"), std::string::npos);
  // The division binds tighter than the plus, so the line break is joined to the folder's path
  // first and the search covers the whole Path line.
  EXPECT_NE(text.find("Path=" + folder / "menu\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Comment=Starts it\n"), std::string::npos);
  EXPECT_NE(text.find("Icon=utilities-terminal\n"), std::string::npos);
  EXPECT_EQ(ModeOf(shortcut), 0755u);
  EXPECT_EQ(TFile::GetShortcutTarget(shortcut), target);

  TFile::SetShortcutRunAsAdministrator(shortcut);
  EXPECT_NE(ReadFileBytes(shortcut).find("Exec=pkexec "), std::string::npos);
  // The target is read from the start of the Exec entry, so after the change it is "pkexec" and no
  // longer the program.
  EXPECT_EQ(TFile::GetShortcutTarget(shortcut), "pkexec");
  // Other files are left alone.
  const auto other = folder.WriteFile("other.txt", "Exec=x");
  TFile::SetShortcutRunAsAdministrator(other);
  EXPECT_EQ(ReadFileBytes(other), "Exec=x");

  // A ".pif" name gets a copy of the target.
  TFile::CreateShortcut(folder / "old.com", target, "", 1, "", "");
  EXPECT_EQ(ReadFileBytes(folder / "old.com.pif"), "#!/bin/sh\n");
  // A missing shortcut and a file that is no shortcut both give an empty target instead of an
  // exception.
  EXPECT_EQ(TFile::GetShortcutTarget(folder / "missing.desktop"), "");
  EXPECT_EQ(TFile::GetShortcutTarget(target), "");
}

// --- Reparse points -------------------------------------------------------------------------

class FileResolveTest : public ::testing::Test {
 protected:
  // Cached answers outlive a single test, and one left behind would hide what the next test wants
  // resolved.
  void SetUp() override { TFile::GetLinkResolutionCache()->Clear(); }
  void TearDown() override { TFile::GetLinkResolutionCache()->Clear(); }
  TTemporaryFolder fFolder;
};

TEST_F(FileResolveTest, ReparseTags) {
  const auto file = fFolder.WriteFile("f", "x");
  ASSERT_EQ(::symlink(file.c_str(), (fFolder / "l").c_str()), 0);
  EXPECT_EQ(TFile::GetReparseTag(fFolder / "l"), IO_REPARSE_TAG_SYMLINK);
  // Zero stands for a plain file and for a missing one alike, so a tag of 0 does not prove that
  // the path exists.
  EXPECT_EQ(TFile::GetReparseTag(file), 0u);
  EXPECT_EQ(TFile::GetReparseTag(fFolder / "missing"), 0u);
  EXPECT_FALSE(TFile::IsInCloudFolder(file));
}

TEST_F(FileResolveTest, SymbolicLinksResolveToTheirTargets) {
  const auto file = fFolder.WriteFile("f", "x");
  ASSERT_EQ(::symlink(file.c_str(), (fFolder / "abs").c_str()), 0);
  ASSERT_EQ(::mkdir((fFolder / "sub").c_str(), 0755), 0);
  // The relative target counts from the link's folder: "sub/../f" is "f", the same file the
  // absolute link names.
  ASSERT_EQ(::symlink("../f", (fFolder / "sub/rel").c_str()), 0);
  EXPECT_EQ(TFile::ResolveReparsePoint(fFolder / "abs", false, false), (TLinkResolutionResult{file, 0}));
  EXPECT_EQ(TFile::ResolveReparsePoint(fFolder / "sub/rel", false, false), (TLinkResolutionResult{file, 0}));
  EXPECT_EQ(TFile::ResolveLinkTarget(fFolder / "abs", false), (TLinkResolutionResult{file, 0}));
  // A plain file is no link: element not found.
  EXPECT_EQ(TFile::ResolveReparsePoint(file, false, false), (TLinkResolutionResult{{}, ERROR_NOT_FOUND}));
  // A missing object: the error of opening it, not resolved through parents.
  EXPECT_EQ(TFile::ResolveReparsePoint(fFolder / "missing", false, true).ErrorCode, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(TFile::GetDfsTarget(file), (TLinkResolutionResult{{}, ERROR_NOT_FOUND}));
}

// Relative targets of links reached through a linked folder: ".." leaves the
// folder the link really lies in, as the kernel follows it. The table's
// "exists" is the kernel's answer (stat through the link).
TEST_F(FileResolveTest, RelativeTargetsThroughLinkedFoldersLeaveTheRealFolder) {
  // The order matters, because mkdir makes one level only: "real" must exist before "real/deep".
  for (const char* folder : {"real", "real/deep", "x", "other"})
    ASSERT_EQ(::mkdir((fFolder / folder).c_str(), 0755), 0) << folder;
  fFolder.WriteFile("real/target", "x");
  fFolder.WriteFile("real/deep/here", "x");
  ASSERT_EQ(::symlink((fFolder / "real/deep").c_str(), (fFolder / "x/linkdir").c_str()), 0);
  ASSERT_EQ(::symlink("../real/deep", (fFolder / "other/rel-linkdir").c_str()), 0);
  struct TCase {
    const char* link;      // created in real/deep
    const char* target;    // as written in the link
    const char* expected;  // in the temporary folder; "~/": in the folder the link was reached through
  };
  const TCase cases[] = {
      {"up", "../target", "real/target"},
      {"up-and-down", "../deep/here", "real/deep/here"},
      {"up-twice", "../../real/target", "real/target"},
      {"missing", "../gone", "real/gone"},
      {"beside", "here", "~/here"},
      {"dot", "./here", "~/here"},
  };
  // Each link is created once in real/deep and then reached by three routes: directly, through an
  // absolute folder link and through a relative one.
  for (const TCase& test : cases) {
    ASSERT_EQ(::symlink(test.target, (fFolder / (std::string("real/deep/") + test.link)).c_str()), 0) << test.link;
    for (const std::string through : {"real/deep", "x/linkdir", "other/rel-linkdir"}) {
      const std::string link = fFolder / (through + "/" + test.link);
      struct stat info {};
      // stat follows the link, so the kernel judges independently of the resolver whether the
      // target exists.
      const bool exists = ::stat(link.c_str(), &info) == 0;
      EXPECT_EQ(exists, std::string_view(test.link) != "missing") << link;
      const std::string_view expected = test.expected;
      // Seen through x/linkdir, "../target" must give real/target; cutting the path as text would
      // give x/target. A target without ".." keeps the route: "here" gives x/linkdir/here.
      const std::string destination =
          expected.starts_with("~/") ? fFolder / (through + "/" + std::string(expected.substr(2))) : fFolder / expected;
      // The error is 0 for the dangling link as well: resolving names the destination without
      // requiring it to exist.
      EXPECT_EQ(TFile::ResolveReparsePoint(link, false, false), (TLinkResolutionResult{destination, 0})) << link;
    }
  }
}

TEST_F(FileResolveTest, ShortcutsWhenAsked) {
  const auto file = fFolder.WriteFile("f", "x");
  TFile::CreateShortcut(fFolder / "s", file, "", 1, "", "");
  // A shortcut is an ordinary file to the file system, so it is followed only when the second
  // argument asks for it.
  EXPECT_EQ(TFile::ResolveReparsePoint(fFolder / "s.desktop", false, false).Destination, "");
  EXPECT_EQ(TFile::ResolveReparsePoint(fFolder / "s.desktop", true, false), (TLinkResolutionResult{file, 0}));
}

TEST_F(FileResolveTest, FilesInLinkedFoldersResolveThroughTheirParentsAndTheCache) {
  ASSERT_EQ(::mkdir((fFolder / "real").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((fFolder / "other").c_str(), 0755), 0);
  fFolder.WriteFile("real/f", "x");
  ASSERT_EQ(::symlink((fFolder / "real").c_str(), (fFolder / "junction").c_str()), 0);
  const auto inside = fFolder / "junction/f";
  EXPECT_EQ(TFile::ResolveReparsePoint(inside, false, true).Destination, fFolder / "real/f");
  // Changed meanwhile: the cache keeps the first answer.
  ASSERT_EQ(::unlink((fFolder / "junction").c_str()), 0);
  // The same folder link now leads to "other", so a fresh resolution would give other/f.
  ASSERT_EQ(::symlink((fFolder / "other").c_str(), (fFolder / "junction").c_str()), 0);
  fFolder.WriteFile("other/f", "y");
  EXPECT_EQ(TFile::ResolveReparsePoint(inside, false, true).Destination, fFolder / "real/f");
  TLinkResolutionResult cached;
  // The key is the path as it was asked for, not the resolved one.
  EXPECT_TRUE(TFile::GetLinkResolutionCache()->TryGetValue(inside, cached));
  // Without parents nothing is cached.
  EXPECT_FALSE(TFile::GetLinkResolutionCache()->ContainsKey(fFolder / "real/f"));
  (void)TFile::ResolveReparsePoint(fFolder / "real/f", false, false);
  EXPECT_FALSE(TFile::GetLinkResolutionCache()->ContainsKey(fFolder / "real/f"));
}

TEST_F(FileResolveTest, LinkTargetOfALinkInsideALinkedFolder) {
  ASSERT_EQ(::mkdir((fFolder / "real").c_str(), 0755), 0);
  const auto target = fFolder.WriteFile("target", "x");
  ASSERT_EQ(::symlink(target.c_str(), (fFolder / "real/link").c_str()), 0);
  fFolder.WriteFile("real/plain", "x");
  ASSERT_EQ(::symlink((fFolder / "real").c_str(), (fFolder / "junction").c_str()), 0);
  // The link itself answers at once.
  EXPECT_EQ(TFile::ResolveLinkTarget(fFolder / "junction/link", false).Destination, target);
  // A plain file in the linked folder: its resolved path is no link.
  EXPECT_EQ(TFile::ResolveLinkTarget(fFolder / "junction/plain", false).Destination, "");
}

TEST_F(FileResolveTest, LinksInsideSnapshotsAskTheShadowCopyProviders) {
  // The registry is shared by the process, so providers registered elsewhere must go before the
  // test can count on there being none.
  TShadowCopyProviderFactory::ClearRegistry();
  ASSERT_EQ(::mkdir((fFolder / "@GMT-2024.01.01-00.00.00").c_str(), 0755), 0);
  const auto link = fFolder / "@GMT-2024.01.01-00.00.00/l";
  ASSERT_EQ(::symlink("/data/x", link.c_str()), 0);
  // No provider is registered: asking the providers whether the snapshot
  // holds the link's target ends with their error.
  EXPECT_THROW((void)TFile::ResolveReparsePoint(link, false, false), EOSError);
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// Low byte first, as NTFS stores numbers: 0x1234 becomes the bytes 34 12.
std::string Put16(std::uint16_t value) { return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }
// The low half comes first, so 0x9000001A becomes 1A 00 00 90.
std::string Put32(std::uint32_t value) { return Put16(static_cast<std::uint16_t>(value)) + Put16(static_cast<std::uint16_t>(value >> 16)); }

// Builds a symbolic link's reparse data: an 8-byte header with tag, body length and a reserved
// field, then 12 bytes of name offsets, lengths and flags, then the name. Lengths are in bytes: an
// 11-character name takes 22, so its body is 34 bytes long.
std::string SymbolicLinkData(std::string_view substitute) {
  std::string name;
  // Each byte is widened to one UTF-16 unit, which is right for ASCII names only. The cast to
  // unsigned char keeps high bytes from being sign-extended.
  for (const char c : substitute) name += Put16(static_cast<unsigned char>(c));
  std::string body = Put16(0) + Put16(static_cast<std::uint16_t>(name.size())) + Put16(0) + Put16(0) + Put32(0) + name;
  return Put32(IO_REPARSE_TAG_SYMLINK) + Put16(static_cast<std::uint16_t>(body.size())) + Put16(0) + body;
}

// NTFS reparse data as the ntfs-3g driver would expose it, for chosen paths.
class FileNtfsReparseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TFile::GetLinkResolutionCache()->Clear();
    // The lookup is by exact path text, so a file reached by another route needs its own entry in
    // fData. Paths without an entry answer that they are no reparse point.
    files_detail::SetReparseDataSource([this](std::string_view path, std::string& data) -> std::uint32_t {
      const auto found = fData.find(std::string(path));
      if (found == fData.end()) return ERROR_NOT_A_REPARSE_POINT;
      data = found->second;
      return ERROR_SUCCESS;
    });
  }
  void TearDown() override {
    // The installed function holds this fixture's address and must be removed before the fixture
    // is destroyed.
    files_detail::SetReparseDataSource({});
    TFile::GetLinkResolutionCache()->Clear();
  }
  std::map<std::string, std::string> fData;
  TTemporaryFolder fFolder;
};

TEST_F(FileNtfsReparseTest, NtfsSymbolicLinkData) {
  const auto file = fFolder.WriteFile("ntfslink", "");
  fData[file] = SymbolicLinkData("\\??\\C:\\Data");
  EXPECT_EQ(TFile::GetReparseTag(file), IO_REPARSE_TAG_SYMLINK);
  EXPECT_EQ(TFile::ResolveReparsePoint(file, false, false), (TLinkResolutionResult{"C:\\Data", 0}));
  EXPECT_EQ(TFile::ResolveLinkTarget(file, false), (TLinkResolutionResult{"C:\\Data", 0}));
  // A deduplicated file is no link, and no error either.
  const auto dedup = fFolder.WriteFile("dedup", "");
  fData[dedup] = Put32(IO_REPARSE_TAG_DEDUP) + Put16(8) + Put16(0) + std::string(8, '\0');
  EXPECT_EQ(TFile::ResolveReparsePoint(dedup, false, false), (TLinkResolutionResult{"", 0}));
}

TEST_F(FileNtfsReparseTest, CloudPlaceholdersAreNoLinksNotEvenThroughParents) {
  ASSERT_EQ(::mkdir((fFolder / "real").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((fFolder / "real/cloud").c_str(), 0755), 0);
  const auto placeholder = fFolder.WriteFile("real/cloud/file", "");
  ASSERT_EQ(::symlink((fFolder / "real").c_str(), (fFolder / "junction").c_str()), 0);
  // The entries carry two different tags, and both have to count as cloud tags for the checks
  // below.
  fData[fFolder / "junction/cloud/file"] = Put32(0x9000F01A) + Put16(0) + Put16(0);
  fData[fFolder / "real/cloud"] = Put32(0x9000001A) + Put16(0) + Put16(0);
  EXPECT_TRUE(TFile::IsCloudReparseTag(TFile::GetReparseTag(fFolder / "junction/cloud/file")));
  // Parents may be used here, and "junction" would lead to real/cloud/file; the placeholder's tag
  // ends the search before that.
  EXPECT_EQ(TFile::ResolveReparsePoint(fFolder / "junction/cloud/file", false, true), (TLinkResolutionResult{"", 0}));
  // The file has no entry under this path; the answer comes from its folder real/cloud. The search
  // goes upwards only, so "real", which merely contains a cloud folder, gives false.
  EXPECT_TRUE(TFile::IsInCloudFolder(placeholder));
  EXPECT_FALSE(TFile::IsInCloudFolder(fFolder / "real"));
}

}  // namespace
}  // namespace qel
