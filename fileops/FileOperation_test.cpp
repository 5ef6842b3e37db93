/*
 * Checks helpers of TFileOperation one by one, without running an operation: where a source lands
 * below a destination, the total size of affected items, replacing a file by a hard link, and how
 * an error is logged and listed. Path and report tests use fake result objects. The link tests
 * need real files, because they compare inode numbers to tell whether two names share one file.
 */
#include "fileops/FileOperation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/containers/ConcurrentList.h"
#include "core/files/File.h"
#include "columns/VariantMetaDataProvider.h"
#include "core/paths/Path.h"
#include "model/ResultObjectsTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace stdfs = std::filesystem;

TEST(FileOperationPathsTest, TargetsBelowADestination) {
  struct Case {
    std::string Source;
    std::string Destination;
    // Number of the first path part to keep, counted from 1: for /data/Reports/Q1.xlsx, 1 keeps
    // data/Reports/Q1.xlsx and 2 keeps Reports/Q1.xlsx. 0 acts like 1, while -1 and a level past
    // the last part, such as 9, keep the name alone.
    int Level;
    std::string Expected;
  };
  // Besides the levels, the cases fix the edges: a slash at the end of the destination is not
  // doubled, the .zip ending counts in any case and drops the destination from the result, and an
  // empty source gives the destination with a slash.
  const std::vector<Case> cases = {
      {"/data/Reports/Q1.xlsx", "/backup", 2, "/backup/Reports/Q1.xlsx"},
      {"/data/Reports/Q1.xlsx", "/backup", -1, "/backup/Q1.xlsx"},
      {"/data/Reports/Q1.xlsx", "/backup", 9, "/backup/Q1.xlsx"},
      {"/data/Reports/Q1.xlsx", "/backup", 0, "/backup/data/Reports/Q1.xlsx"},
      {"/data/Reports/Q1.xlsx", "/backup/", 1, "/backup/data/Reports/Q1.xlsx"},
      {"/data/Projects", "/target", -1, "/target/Projects"},
      // Inside an archive: the entry name.
      {"/data/Reports/Q1.xlsx", "/backup/Archive.zip", 2, "Reports/Q1.xlsx"},
      {"/data/Reports/Q1.xlsx", "/backup/Archive.ZIP", -1, "Q1.xlsx"},
      // Below a URL: percent-encoded.
      {"/data/My Reports/Q1.xlsx", "https://dav.example/files", 2, "https://dav.example/files/My%20Reports/Q1.xlsx"},
      {"", "/backup", 1, "/backup/"},
  };
  for (const auto& c : cases) {
    // Names the failing case, since all of them share one EXPECT line.
    SCOPED_TRACE(c.Source + " -> " + c.Destination + " level " + std::to_string(c.Level));
    EXPECT_EQ(TFileOperation::CombinePath(c.Source, c.Destination, c.Level, "/"), c.Expected);
  }
}

TEST(FileOperationPathsTest, AnObjectsTargetTakesTheFirstSourcesLevel) {
  const auto root = testing::TFakeResultRoot::Create("/data");
  const auto reports = root->Top()->AddFolder("Reports");
  const auto file = reports->AddFile("Q1.xlsx", 10);
  // The level is set on the selected folder, not on the file. With -1 the file takes over this 2
  // and keeps Reports/Q1.xlsx, where the overload for plain strings would keep Q1.xlsx alone.
  reports->SetPlain(TViewType::vt_DirLevelAbsolute, 2);
  TOperationWorkItemSettings settings;
  settings.SetSource(reports);
  settings.FileOperationOptions.Create("/backup", TFileOperationType::CopyOperation, {},
                                       TFileCollisionBehavior::KeepExisting, -1);
  // Level -1: the absolute level of the selected folder, so its own name stays.
  EXPECT_EQ(TFileOperation::CombinePath(*file, settings), "/backup/Reports/Q1.xlsx");
  // An explicit level wins over the one stored on the folder.
  settings.FileOperationOptions.PreserveDirLevel = 1;
  EXPECT_EQ(TFileOperation::CombinePath(*file, settings), "/backup/data/Reports/Q1.xlsx");
}

TEST(FileOperationPathsTest, AffectedSizeSkipsUnknownSizes) {
  const auto list = New<TConcurrentList<std::shared_ptr<IHierarchicalObject>>>(nullptr);
  // The text for zero is taken from an empty list instead of being written out, so the test
  // doesn't depend on how sizes are formatted.
  const std::string zero = TFileOperation::GetAffectedElementsSize(list);
  const auto root = testing::TFakeResultRoot::Create("/data");
  const auto unknown = root->Top()->AddFile("unknown");
  unknown->SetPlain(TViewType::vt_Size, NoValue);
  (void)list->Add(unknown);
  EXPECT_EQ(TFileOperation::GetAffectedElementsSize(list), zero);
  (void)list->Add(root->Top()->AddFile("known", 1536));
  // The expected text comes from a list with a single file of 1536 bytes, which shows that the
  // unknown size adds nothing to the sum.
  EXPECT_EQ(TFileOperation::GetAffectedElementsSize(list), TFileOperation::GetAffectedElementsSize([&] {
              const auto only = New<TConcurrentList<std::shared_ptr<IHierarchicalObject>>>(nullptr);
              (void)only->Add(root->Top()->AddFile("same", 1536));
              return only;
            }()));
  EXPECT_NE(TFileOperation::GetAffectedElementsSize(list), zero);
}

class ReplaceByLinkTest : public ::testing::Test {
 protected:
  // lstat doesn't follow symbolic links, so one left in place of a hard link would show an inode
  // of its own. A missing path gives 0.
  static std::uint64_t Inode(const std::string& pPath) {
    struct stat status {};
    return ::lstat(pPath.c_str(), &status) == 0 ? status.st_ino : 0;
  }

  testing::TTemporaryFolder fFolder;
};

TEST_F(ReplaceByLinkTest, TheSourceBecomesAHardLinkToTheDestination) {
  const std::string source = fFolder.WriteFile("a.txt", "same");
  const std::string destination = fFolder.WriteFile("b.txt", "same");
  EXPECT_EQ(TFileOperation::ReplaceFileByHardLink(source, destination, false, nullptr, nullptr), 0u);
  EXPECT_EQ(Inode(source), Inode(destination));
  // No temporary name may be left beside the source after a success.
  EXPECT_FALSE(stdfs::exists(source + ".temp"));
}

TEST_F(ReplaceByLinkTest, RefusalsLeaveBothPathsAlone) {
  const std::string source = fFolder.WriteFile("a.txt", "same");
  const std::string destination = fFolder.WriteFile("b.txt", "same");
  const auto before = Inode(source);
  // No destination: no link could be made, so the source must stay.
  EXPECT_EQ(TFileOperation::ReplaceFileByHardLink(source, "", true, nullptr, nullptr), 87u);
  EXPECT_EQ(Inode(source), before);
  stdfs::create_directories(fFolder / "folder");
  EXPECT_EQ(TFileOperation::ReplaceFileByHardLink(fFolder / "folder", destination, true, nullptr, nullptr), 336u);
  EXPECT_TRUE(stdfs::is_directory(fFolder / "folder"));
  // Another file system without symbolic links allowed.
  if (TPath::ShareSameRoot("/proc/version", source)) GTEST_SKIP() << "no second file system";
  // Hard links can't cross file systems, so the call must refuse before it touches the source; the
  // unchanged inode proves that the file was not replaced.
  EXPECT_EQ(TFileOperation::ReplaceFileByHardLink(source, "/proc/version", false, nullptr, nullptr), 17u);
  EXPECT_EQ(Inode(source), before);
}

TEST(FileOperationReportsTest, AnErrorStaysOnOneLogLineAndTheObjectIsUnchanged) {
  // Keeps just the source and information of each entry, the two values the test compares.
  struct TRecordingLog : TInterfacedObject, IFileOperationLogFile {
    void WriteEntry(bool, std::string_view, std::string_view pSource, std::string_view,
                    std::string_view pInformation) override {
      Lines.push_back(std::string(pSource) + "|" + std::string(pInformation));
    }
    void WriteStart(const TFileOperationOptions&) override {}
    void WriteHeader() override {}
    void WriteAborted() override {}
    void WriteSummary(std::string_view, int, int) override {}
    void WriteFinished() override {}
    void Dispose() override {}
    std::vector<std::string> Lines;
  };
  const auto log = New<TRecordingLog>();
  const auto errors = New<TConcurrentList<std::shared_ptr<IHierarchicalObject>>>(nullptr);
  const auto root = testing::TFakeResultRoot::Create("/data");
  const auto file = root->Top()->AddFile("a.txt");
  TFileOperation::HandleError(log, "Copy", file, "/t", errors, "first\r\nsecond");
  // The log gets one space for the CR LF pair, whereas the object in the error list keeps the
  // message with its line break.
  EXPECT_EQ(log->Lines, std::vector<std::string>{"/data/a.txt|Error: first second"});
  ASSERT_EQ(errors->GetCount(), 1);
  // The list holds another object with the same path, so the error text is not put on the caller's
  // own.
  EXPECT_NE(errors->GetItem(0), file);
  EXPECT_EQ(errors->GetItem(0)->GetFullPath(), "/data/a.txt");
  EXPECT_EQ(errors->GetItem(0)->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Error)),
            "first\r\nsecond");
  // Without a log or list nothing is raised.
  TFileOperation::HandleError(nullptr, "Copy", file, "/t", nullptr, "x");
  // rfind with position 0 matches at the start only, so the text has to begin with the code in
  // brackets.
  EXPECT_EQ(TFileOperation::FormatOSError(EOSError(5)).rfind(" (5) ", 0), 0u);
}

}  // namespace
}  // namespace qel
