/*
 * Checks the zip operation against real archives, which the command line tools zip, unzip, zipinfo
 * and 7z prepare or read in a temporary folder. The fixture makes a small source tree, and its Zip
 * helper runs the whole engine while serving the main thread queue until the result arrives. The
 * cancel test drives TFileOperationsZip directly instead, since it has to cancel between adding
 * and writing.
 */
#include "fileops/FileOperationsZip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include "core/MainThreadQueue.h"
#include "core/containers/ConcurrentList.h"
#include "fileops/FileOperation.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace stdfs = std::filesystem;
using enum TFileCollisionBehavior;

// Runs a command and gathers its standard output. A pipe that cannot be opened yields an empty
// text, which the comparisons in the tests then reject.
std::string ZipText(const std::string& pCommand) {
  std::string text;
  if (FILE* pipe = ::popen(pCommand.c_str(), "r")) {
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, read);
    ::pclose(pipe);
  }
  return text;
}

int ZipShell(const std::string& pCommand) { return std::system(pCommand.c_str()); }

class FileOperationsZipTest : public ::testing::Test {
 protected:
  FileOperationsZipTest() {
    stdfs::create_directories(fFolder / "data/Reports/empty");
    fFolder.WriteFile("data/Reports/Q1.xlsx", "first quarter");
    // The apostrophe, space and percent sign check that a name passes through unchanged.
    fFolder.WriteFile("data/Reports/it's 100%.txt", "odd name");
  }

  // Zips the sources through the engine; answers the failed objects.
  THierarchicalObjects Zip(const THierarchicalObjects& pSources, const std::string& pArchive,
                           TFileCollisionBehavior pCollision, int pLevel, TFileOperationFlags pFlags = {}) {
    TFileOperationOptions options;
    options.Create(pArchive, TFileOperationType::ZipOperation, pFlags, pCollision, pLevel);
    // Shared with the callback, so a result that comes after the time limit still finds its
    // promise alive.
    auto done = std::make_shared<std::promise<THierarchicalObjects>>();
    auto result = done->get_future();
    TFileOperation::Execute(pSources, options,
                            [done](const TFileOperationOptions&, const THierarchicalObjects&,
                                   const THierarchicalObjects& pErrors, bool) { done->set_value(pErrors); });
    // 600 waits of 50 ms give about 30 seconds. The queue is pumped between waits, because work
    // meant for the main thread would otherwise stand still.
    for (int step = 0; step < 600; ++step) {
      PumpMainThreadQueue();
      if (result.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) return result.get();
    }
    ADD_FAILURE() << "the zip did not finish";
    return {};
  }
  std::shared_ptr<IHierarchicalObject> Folder(const std::string& pRelative) {
    return TFileOperation::CreateObjectForPath(fFolder / pRelative, nullptr, true);
  }
  std::shared_ptr<IHierarchicalObject> File(const std::string& pRelative) {
    return TFileOperation::CreateFileSystemObject(fFolder / pRelative, nullptr);
  }
  // Counted at run time, as the depth of the temporary folder is not fixed.
  [[nodiscard]] int DataLevel() const {
    return static_cast<int>(TPath::SplitPathToFolders(fFolder / "data").size());
  }

  testing::TTemporaryFolder fFolder;
};

TEST_F(FileOperationsZipTest, ANewArchivePassesTheArchiversChecksAndListsEmptyFoldersAsDirs) {
  // The folder "out" does not exist yet, so the operation has to create it as well.
  const std::string archive = fFolder / "out/Reports.zip";
  // Level 2 below /data: entries start at Reports/.
  EXPECT_TRUE(Zip({Folder("data/Reports")}, archive, KeepExisting, DataLevel() + 1, {TFileOperationFlag::KeepAfterZip})
                  .empty());
  EXPECT_EQ(ZipShell("unzip -tq '" + archive + "' >/dev/null"), 0);
  EXPECT_EQ(ZipShell("7z t '" + archive + "' >/dev/null"), 0);
  const std::string listing = ZipText("zipinfo '" + archive + "'");
  EXPECT_NE(listing.find("Reports/Q1.xlsx"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Reports/it's 100%.txt"), std::string::npos) << listing;
  // An empty folder: an entry ending in "/" with the directory attribute.
  const auto line = listing.find("Reports/empty/");
  ASSERT_NE(line, std::string::npos) << listing;
  // Goes back to the start of the entry's line, where zipinfo prints the attributes, as in
  // "drwxr-xr-x". On the first line rfind gives npos, and adding 1 wraps to 0.
  EXPECT_EQ(listing[listing.rfind('\n', line) + 1], 'd') << listing;
  EXPECT_EQ(ZipText("unzip -p '" + archive + "' Reports/Q1.xlsx"), "first quarter");
  // KeepAfterZip: the sources stay.
  EXPECT_TRUE(stdfs::exists(fFolder / "data/Reports/Q1.xlsx"));
  EXPECT_FALSE(stdfs::exists(archive + ".part"));
}

// Level -1 stores the file as plain "Q1.xlsx", the name the prepared archive already holds.
// KeepExisting then adds nothing, ReplaceExisting deletes the old entry first, RenameNewIfExisting
// leaves it and looks for a free name, and RenameExisting moves it aside.
TEST_F(FileOperationsZipTest, AppendingHonoursEachCollisionBehaviour) {
  struct Case {
    TFileCollisionBehavior Collision;
    std::string Content;   // of Q1.xlsx in the archive afterwards
    std::string Extra;     // a further entry expected, if any
  };
  const std::vector<Case> cases = {
      {KeepExisting, "old", ""},
      {ReplaceExisting, "first quarter", ""},
      {RenameNewIfExisting, "old", "Q1 - Copy.xlsx"},
      {RenameExisting, "first quarter", "Q1 ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumToString(c.Collision));
    const std::string archive = fFolder / ("append-" + EnumToString(c.Collision) + ".zip");
    stdfs::create_directories(fFolder / "old");
    fFolder.WriteFile("old/Q1.xlsx", "old");
    ASSERT_EQ(ZipShell("cd '" + (fFolder / "old") + "' && zip -q '" + archive + "' Q1.xlsx"), 0);
    // KeepAfterZip matters for the loop: without it the ReplaceExisting case would delete the
    // source that the later cases still need.
    EXPECT_TRUE(Zip({File("data/Reports/Q1.xlsx")}, archive, c.Collision, -1, {TFileOperationFlag::KeepAfterZip})
                    .empty());
    EXPECT_EQ(ZipText("unzip -p '" + archive + "' Q1.xlsx"), c.Content);
    const std::string listing = ZipText("zipinfo -1 '" + archive + "'");
    if (!c.Extra.empty()) EXPECT_NE(listing.find(c.Extra), std::string::npos) << listing;
    EXPECT_EQ(ZipShell("unzip -tq '" + archive + "' >/dev/null"), 0);
  }
}

TEST_F(FileOperationsZipTest, TheSourcesGoOnlyOnceTheArchiveIsWritten) {
  const std::string archive = fFolder / "gone.zip";
  // No KeepAfterZip here, so the source is deleted after the write.
  EXPECT_TRUE(Zip({File("data/Reports/Q1.xlsx")}, archive, KeepExisting, -1).empty());
  EXPECT_EQ(ZipText("unzip -p '" + archive + "' Q1.xlsx"), "first quarter");
  EXPECT_FALSE(stdfs::exists(fFolder / "data/Reports/Q1.xlsx"));
}

TEST_F(FileOperationsZipTest, ACancelledNewArchiveLeavesNoArchiveAndEverySource) {
  TOperationWorkItemSettings settings;
  settings.FileOperationOptions.Create(fFolder / "cancelled.zip", TFileOperationType::ZipOperation, {},
                                       ReplaceExisting, -1);
  const auto progress = CreateProgressControl(0, TProgressDialogStrings{});
  settings.Logging.Progress = progress;
  settings.Logging.Errors = New<TConcurrentList<std::shared_ptr<IHierarchicalObject>>>(nullptr);
  const auto zip = New<TFileOperationsZip>(settings);
  EXPECT_TRUE(zip->AddItem(File("data/Reports/Q1.xlsx"), "Q1.xlsx"));
  // A second source for the same entry is an error, not a silent loss.
  EXPECT_FALSE(zip->AddItem(File("data/Reports/it's 100%.txt"), "Q1.xlsx"));
  // ReplaceExisting does not apply to a name claimed by this operation itself: the duplicate check
  // reports the object.
  EXPECT_EQ(settings.Logging.Errors->GetCount(), 1);
  progress->Cancel();
  // The write loop stops before its first entry, the partial file is deleted without being
  // renamed, and the return comes before the sources are touched.
  zip->WriteZipFile();
  EXPECT_FALSE(stdfs::exists(fFolder / "cancelled.zip"));
  EXPECT_FALSE(stdfs::exists(fFolder / "cancelled.zip.part"));
  EXPECT_TRUE(stdfs::exists(fFolder / "data/Reports/Q1.xlsx"));
}

}  // namespace
}  // namespace qel
