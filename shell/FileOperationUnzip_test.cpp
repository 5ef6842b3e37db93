/*
 * Runs extractions through TQelFileOperation and looks at the folder they leave behind. Archives
 * come from two sources: UnzipTestRawArchive assembles bytes by hand, so that names, sizes and
 * offsets can be wrong on purpose, and the zip command packs real folders. The command-line tools
 * zip, unzip and diff must therefore be installed. Each test works in a temporary folder, usually
 * with "out" as the target, and the collision test also fills the program-wide prompt slot and
 * empties it again.
 */
#include "shell/FileOperationUnzip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <utime.h>

#include "core/ShellErrors.h"
#include "fileops/zip/ZipFormat.h"
#include "shell/FileOperation.h"
#include "shell/ItemIdListCollection.h"
#include "shell/QelItemIdList.h"
#include "shell/ItemVerbsTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using testing::TTemporaryFolder;

// Gives back the command's status; the tests take 0 as success.
int UnzipTestRun(const std::string& pCommand) {
  int status = 0;
  (void)testing::RunTestCommand(pCommand, status);
  return status;
}

// A missing file reads as an empty string. The tests compare with non-empty text, so a missing
// file still fails them.
std::string UnzipTestRead(const std::string& pPath) {
  std::ifstream file(pPath, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void UnzipTestWrite(const std::string& pPath, std::string_view pContent) {
  fs::create_directories(fs::path(pPath).parent_path());
  // The temporary stream closes at the end of the statement, so the content is written out before
  // the next step reads it. The string_view carries its length, which lets NUL bytes through.
  std::ofstream(pPath, std::ios::binary) << pContent;
}

// CRC-32 as ZIP uses it, computed bit by bit without a table. Empty data gives 0, the complement
// of the start value.
std::uint32_t UnzipTestCrc(std::string_view pData) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char c : pData) {
    crc ^= static_cast<unsigned char>(c);
    // The subtraction makes a mask: a low bit of 1 gives 0xFFFFFFFF and applies the polynomial, a
    // low bit of 0 gives 0 and leaves just the shift.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0U - (crc & 1)));
  }
  return ~crc;
}

// A stored entry of a hand-made archive; the size and offset fields of the
// central directory can be made to lie.
struct TUnzipRawEntry {
  std::string Name;
  std::string Data;
  std::uint32_t CentralCompressedSize = 0;  // written instead of the true size when not 0
  std::uint32_t CentralOffset = 0;          // written instead of the true offset when not 0
};

// Lays out a plain ZIP file: a local header, name and data per entry, then one central header per
// entry, then the end record. The false size and offset go into the central headers only; the
// local headers stay true.
std::string UnzipTestRawArchive(const std::vector<TUnzipRawEntry>& pEntries) {
  std::string archive;
  std::vector<std::uint32_t> offsets;
  for (const TUnzipRawEntry& entry : pEntries) {
    // Taken before the header is written, since the central directory refers to the header's
    // start. With "ok.txt" holding "fine" first, the second entry starts at 30 + 6 + 4 = 40.
    offsets.push_back(static_cast<std::uint32_t>(archive.size()));
    ZipPut32(archive, zipformat::kLocalHeaderSignature);
    // Version 20, no flags, method 0 (stored), time 0 and date 33, which is 1 * 32 + 1: the first
    // of January 1980. With the signature, sizes and lengths the header takes 30 bytes.
    for (const std::uint16_t field : {20, 0, 0, 0, 33}) ZipPut16(archive, field);
    ZipPut32(archive, UnzipTestCrc(entry.Data));
    ZipPut32(archive, static_cast<std::uint32_t>(entry.Data.size()));
    ZipPut32(archive, static_cast<std::uint32_t>(entry.Data.size()));
    ZipPut16(archive, static_cast<std::uint16_t>(entry.Name.size()));
    ZipPut16(archive, 0);
    archive += entry.Name + entry.Data;
  }
  const auto directory = static_cast<std::uint32_t>(archive.size());
  for (std::size_t i = 0; i < pEntries.size(); ++i) {
    const TUnzipRawEntry& entry = pEntries[i];
    const auto size = static_cast<std::uint32_t>(entry.Data.size());
    ZipPut32(archive, zipformat::kCentralHeaderSignature);
    for (const std::uint16_t field : {20, 20, 0, 0, 0, 33}) ZipPut16(archive, field);
    ZipPut32(archive, UnzipTestCrc(entry.Data));
    // Only the compressed size can be false; the uncompressed size after it stays true.
    ZipPut32(archive, entry.CentralCompressedSize != 0 ? entry.CentralCompressedSize : size);
    ZipPut32(archive, size);
    ZipPut16(archive, static_cast<std::uint16_t>(entry.Name.size()));
    // Extra length, comment length, disk number and internal attributes, all zero; the external
    // attributes follow as 32 bits.
    for (int field = 0; field < 4; ++field) ZipPut16(archive, 0);
    ZipPut32(archive, 0);
    ZipPut32(archive, entry.CentralOffset != 0 ? entry.CentralOffset : offsets[i]);
    archive += entry.Name;
  }
  // Must be computed before the end record is appended, or that record would be counted as part of
  // the directory.
  const auto directorySize = static_cast<std::uint32_t>(archive.size()) - directory;
  ZipPut32(archive, zipformat::kEndSignature);
  // Two 16-bit disk numbers written as one zero.
  ZipPut32(archive, 0);
  ZipPut16(archive, static_cast<std::uint16_t>(pEntries.size()));
  ZipPut16(archive, static_cast<std::uint16_t>(pEntries.size()));
  ZipPut32(archive, directorySize);
  ZipPut32(archive, directory);
  ZipPut16(archive, 0);
  return archive;
}

struct TUnzipRunResult {
  bool Succeeded = false;
  std::int32_t LastErrorCode = 0;
  std::string Message;
};

// Silent by default, so a collision would end in an error and not in a question.
TUnzipRunResult UnzipTestExecute(const std::string& pZipFile, const std::string& pFolder,
                                 TOperationOptions pOptions = {TOperationOption::soSilent}) {
  TUnzipRunResult result;
  try {
    TQelFileOperation::Unzip(pZipFile, pFolder, pOptions);
    result.Succeeded = true;
  } catch (const EPaneviewError& error) {
    result.Message = error.Message();
  }
  return result;
}

// Runs the extraction as an operation object, because that is what offers LastErrorCode. It
// expects the run to fail, so it suits refused archives only.
std::int32_t UnzipTestLastError(const std::string& pZipFile, const std::string& pFolder) {
  TQelFileOperation operation;
  operation.Operation = TQelOperationType::otUnzip;
  operation.Options = {TOperationOption::soSilent};
  auto sources = New<TItemIdListCollection>();
  sources->Add(std::shared_ptr<IItemIdList>(TQelItemIdList::CreateFromPath(pZipFile)));
  operation.SetSourceFiles(sources);
  operation.Destination = pFolder;
  EXPECT_FALSE(operation.Execute());
  return operation.LastErrorCode();
}

TEST(FileOperationUnzipTest, RefusesHostileArchivesBeforeWritingAnything) {
  // The Windows error number in the low half under 0x8007: 0x7B is 123, ERROR_INVALID_NAME, and
  // 0x570 is 1392, kUnzipArchiveCorrupt.
  constexpr auto kBadName = static_cast<std::int32_t>(0x8007007B);
  constexpr auto kCorrupt = static_cast<std::int32_t>(0x80070570);
  struct TCase {
    const char* Title;
    TUnzipRawEntry Hostile;
    std::int32_t Code;
    std::string Shown;  // what the message names, quoted
  };
  // "d/../x" would end up inside the target folder and is refused all the same, since any ".."
  // element is enough. The NUL case passes its length of 3, because a plain literal would end
  // after "a".
  const std::vector<TCase> cases = {
      {"parent", {"../x", "x"}, kBadName, "\"../x\""},
      {"parent inside", {"d/../../x", "x"}, kBadName, "\"d/../../x\""},
      {"harmless-looking parent", {"d/../x", "x"}, kBadName, "\"d/../x\""},
      {"absolute", {"/etc/x", "x"}, kBadName, "\"/etc/x\""},
      {"drive", {"C:\\x", "x"}, kBadName, "\"C:\\x\""},
      {"backslash parent", {"..\\x", "x"}, kBadName, "\"..\\x\""},
      {"NUL", {std::string("a\0b", 3), "x"}, kBadName, "\"a?b\""},
      {"size beyond the file", {"big", "x", 0x7FFFFFF0, 0}, kCorrupt, "\"big\""},
      // The directory itself is refused: its entry points outside the file.
      {"offset beyond the file", {"far", "x", 0, 0x7FFFFFF0}, kCorrupt, "hostile.zip\""},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Title);
    const TTemporaryFolder folder;
    const std::string zip = folder / "hostile.zip";
    // The good entries come first: they must not be written either.
    UnzipTestWrite(zip, UnzipTestRawArchive({{"ok.txt", "fine"}, {"dir/ok2.txt", "fine"}, test.Hostile}));
    fs::create_directories(folder / "out");
    const TUnzipRunResult result = UnzipTestExecute(zip, folder / "out");
    EXPECT_FALSE(result.Succeeded);
    EXPECT_NE(result.Message.find(test.Shown), std::string::npos) << result.Message;
    EXPECT_TRUE(fs::is_empty(folder / "out"));
    // This extracts a second time, which is why the folder is checked for emptiness again
    // afterwards.
    EXPECT_EQ(UnzipTestLastError(zip, folder / "out"), test.Code);
    EXPECT_TRUE(fs::is_empty(folder / "out"));
    // From "out", both "../x" and "d/../../x" lead to this path.
    EXPECT_FALSE(fs::exists(folder / "x"));
  }
}

TEST(FileOperationUnzipTest, NoZipFileIsRefusedAsSuch) {
  const TTemporaryFolder folder;
  // At 17 bytes the text is shorter than a ZIP end record, which takes at least 22.
  UnzipTestWrite(folder / "text.zip", "no archive at all");
  fs::create_directories(folder / "out");
  const TUnzipRunResult result = UnzipTestExecute(folder / "text.zip", folder / "out");
  EXPECT_FALSE(result.Succeeded);
  EXPECT_NE(result.Message.find("text.zip"), std::string::npos) << result.Message;
  EXPECT_TRUE(fs::is_empty(folder / "out"));
}

// Uses the unzip command as the reference: both extract the same archive and the trees must match.
TEST(FileOperationUnzipTest, ExtractsTheTreeThatUnzipExtracts) {
  const TTemporaryFolder folder;
  UnzipTestWrite(folder / "src/a.txt", "alpha");
  // The length is given because the content starts with a NUL. The long run of one letter in the
  // next file is something zip deflates, while the hand-made archives hold stored entries only.
  UnzipTestWrite(folder / "src/sub/b.bin", std::string("\0\1\2binary", 9));
  UnzipTestWrite(folder / "src/sub/deep/c.txt", std::string(100000, 'c'));
  // Reaches the archive as a folder entry alone; diff -r would report it if it were missing on one
  // side.
  fs::create_directories(folder / "src/empty");
  // Packs from inside src, so that the names in the archive are relative to it.
  ASSERT_EQ(UnzipTestRun("cd '" + folder.Path() + "/src' && zip -qr ../tree.zip ."), 0);
  fs::create_directories(folder / "ours");
  fs::create_directories(folder / "theirs");
  ASSERT_EQ(UnzipTestRun("cd '" + folder.Path() + "/theirs' && unzip -q ../tree.zip"), 0);
  const TUnzipRunResult result = UnzipTestExecute(folder / "tree.zip", folder / "ours");
  ASSERT_TRUE(result.Succeeded) << result.Message;
  EXPECT_EQ(UnzipTestRun("diff -r '" + folder.Path() + "/ours' '" + folder.Path() + "/theirs'"), 0);
  // The entries' times come along (to the ZIP format's two seconds).
  const auto ours = fs::last_write_time(folder / "ours/sub/deep/c.txt");
  const auto theirs = fs::last_write_time(folder / "theirs/sub/deep/c.txt");
  EXPECT_LE(std::chrono::abs(ours - theirs), std::chrono::seconds(2));
}

TEST(FileOperationUnzipTest, CollisionsFollowTheOptions) {
  const TTemporaryFolder folder;
  UnzipTestWrite(folder / "src/a.txt", "from the archive");
  // The archived file is dated 2001, so that an existing file of now is newer.
  struct utimbuf old {1000000000, 1000000000};
  ::utime((folder / "src/a.txt").c_str(), &old);
  ASSERT_EQ(UnzipTestRun("cd '" + folder.Path() + "/src' && zip -q ../one.zip a.txt"), 0);
  const std::string zip = folder / "one.zip";

  struct TCase {
    const char* Title;
    TOperationOptions Options;
    TFileOperationAnswer Answer;
    bool Succeeds;
    std::string Content;   // of out/a.txt afterwards
    std::string Renamed;   // of out/a (1).txt, empty when there is none
    int Questions;
  };
  // The first three cases would answer faNo, so a question asked by mistake shows in the count
  // and, when replacing, also in the content. The last three set no option and must ask exactly
  // once.
  const std::vector<TCase> cases = {
      {"replace without asking", {TOperationOption::soNoConfirmation}, TFileOperationAnswer::faNo, true,
       "from the archive", "", 0},
      {"rename", {TOperationOption::soRenameCollision}, TFileOperationAnswer::faNo, true, "existing",
       "from the archive", 0},
      {"keep the newer existing file", {TOperationOption::soKeepNewer}, TFileOperationAnswer::faNo, true, "existing",
       "", 0},
      {"asked: yes", {}, TFileOperationAnswer::faYes, true, "from the archive", "", 1},
      {"asked: no", {}, TFileOperationAnswer::faNo, true, "existing", "", 1},
      {"asked: cancel", {}, TFileOperationAnswer::faCancel, false, "existing", "", 1},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Title);
    // Every case starts from a single existing a.txt, whatever the case before left behind.
    fs::remove_all(folder / "out");
    UnzipTestWrite(folder / "out/a.txt", "existing");
    int questions = 0;
    // The callback refers to locals of this loop pass, so the slot must be emptied before they go
    // out of scope. The second, empty member leaves error reports without a user interface.
    SetFileOperationPrompt({[&](const std::string&, const std::string&) {
                              ++questions;
                              return test.Answer;
                            },
                            {}});
    TQelFileOperation operation;
    operation.Operation = TQelOperationType::otUnzip;
    operation.Options = test.Options;
    auto sources = New<TItemIdListCollection>();
    sources->Add(std::shared_ptr<IItemIdList>(TQelItemIdList::CreateFromPath(zip)));
    operation.SetSourceFiles(sources);
    operation.Destination = folder / "out";
    EXPECT_EQ(operation.Execute(), test.Succeeds);
    if (!test.Succeeds) {
      // A cancelled question must be told apart from a failure, by the error code as well as by
      // the aborted flag.
      EXPECT_EQ(operation.LastErrorCode(), kFileOperationCancelled);
      EXPECT_TRUE(operation.OperationAborted());
    }
    SetFileOperationPrompt({});
    EXPECT_EQ(questions, test.Questions);
    EXPECT_EQ(UnzipTestRead(folder / "out/a.txt"), test.Content);
    EXPECT_EQ(fs::exists(folder / "out/a (1).txt"), !test.Renamed.empty());
    if (!test.Renamed.empty()) {
      EXPECT_EQ(UnzipTestRead(folder / "out/a (1).txt"), test.Renamed);
    }
    // No unfinished file is left beside the target.
    int items = 0;
    // The iterator lists names with a leading dot too, so a leftover ".a.txt.unzipping" would be
    // counted.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "out")) ++items;
    EXPECT_EQ(items, test.Renamed.empty() ? 1 : 2);
  }
}

TEST(FileOperationUnzipTest, DamagedDataNeverReplacesAnExistingFile) {
  const TTemporaryFolder folder;
  // The local header takes 30 bytes and the name 5, so index 35 is the first data byte: "archived
  // text" becomes "Xrchived text" while both headers keep the old CRC.
  std::string archive = UnzipTestRawArchive({{"a.txt", "archived text"}});
  // Break the data (the CRC no longer matches).
  archive[30 + 5] = 'X';
  UnzipTestWrite(folder / "broken.zip", archive);
  UnzipTestWrite(folder / "out/a.txt", "existing");
  // With soNoConfirmation the existing file may be replaced, so only the failed decoding keeps it.
  const TUnzipRunResult result =
      UnzipTestExecute(folder / "broken.zip", folder / "out", {TOperationOption::soNoConfirmation});
  EXPECT_FALSE(result.Succeeded);
  EXPECT_NE(result.Message.find("a.txt"), std::string::npos) << result.Message;
  EXPECT_EQ(UnzipTestRead(folder / "out/a.txt"), "existing");
  // One item means that the pending file was removed after the failure.
  int items = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "out")) ++items;
  EXPECT_EQ(items, 1);
}

TEST(FileOperationUnzipTest, ALinkInTheTargetDoesNotCarryEntriesOutside) {
  const TTemporaryFolder folder;
  fs::create_directories(folder / "elsewhere");
  fs::create_directories(folder / "out");
  // The name "d/x.txt" passes the name checks; only the link on the disk would lead it into
  // "elsewhere". The refusal therefore has to come from the test made while extracting.
  fs::create_directory_symlink(folder / "elsewhere", folder / "out/d");
  UnzipTestWrite(folder / "linked.zip", UnzipTestRawArchive({{"d/x.txt", "x"}}));
  const TUnzipRunResult result =
      UnzipTestExecute(folder / "linked.zip", folder / "out", {TOperationOption::soNoConfirmation});
  EXPECT_FALSE(result.Succeeded);
  EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
}

}  // namespace
}  // namespace qel
