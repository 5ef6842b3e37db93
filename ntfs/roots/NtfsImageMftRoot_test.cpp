#include "ntfs/roots/NtfsImageMftRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/MftRoots.h"
#include "platform/VolumeSource.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using tolvane::testing::kRootFolderRecord;

// A registry of its own and a folder for the image; false when mkntfs cannot
// make images here.
class NtfsImageMftRootTest : public ::testing::Test {
 protected:
  ~NtfsImageMftRootTest() override { fRoots->Dispose(); }

  bool MakeImage() {
    try {
      tolvane::testing::FormatNtfsImage(fImage);
    } catch (const std::runtime_error& error) {
      fSkipReason = error.what();
      return false;
    }
    tolvane::testing::TNtfsImageBuilder builder(fImage);
    const auto users = builder.CreateFolder(kRootFolderRecord, "Users");
    const auto ann = builder.CreateFolder(users, "ann");
    builder.CreateFile(ann, "report.txt", 5000);
    builder.CreateFile(ann, "notes.md", 10);
    builder.CreateFile(kRootFolderRecord, "boot.ini", 100);
    return true;
  }

  [[nodiscard]] static bool IsMapped(const std::string& path) {
    const auto location = platform::LocateVolume(path);
    return location && location->Kind == platform::TVolumeSourceKind::MappedImage;
  }

  testing::TScopedSizeArrayOptions fOptions;
  const tolvane::testing::TTemporaryFolder fFolder;
  const fs::path fImage = fFolder.Path() / "win.img";
  const std::string fPath = fImage.string();
  std::string fSkipReason;
  const std::shared_ptr<TMftRoots> fRoots = New<TMftRoots>();
};

// The image file is read as the volume it holds, named below its own path;
// disposing the root leaves the file a plain file again.
TEST_F(NtfsImageMftRootTest, AnImageFileIsIndexedFromItsTableBelowItsOwnPath) {
  if (!MakeImage()) GTEST_SKIP() << "mkntfs cannot make a test image here: " << fSkipReason;
  EXPECT_FALSE(IsMapped(fPath));

  const auto root = fRoots->CreateRootIfNotExists(fPath, true);
  const auto imageRoot = std::dynamic_pointer_cast<TNtfsImageMftRoot>(root);
  ASSERT_NE(imageRoot, nullptr);
  EXPECT_EQ(Supports<IVirtualMftRoot>(root), nullptr);
  EXPECT_TRUE(imageRoot->HasMftAccess());
  EXPECT_EQ(root->GetPath(), fPath + "/");
  EXPECT_EQ(fRoots->GetRootForPath(fPath), root);

  root->Scan();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_TRUE(HasState(root->GetState(), rsScanned));
  EXPECT_TRUE(HasState(root->GetState(), rsAccessible));
  const auto listed = testing::ListIndex(*imageRoot->GetFolders(), *imageRoot->GetFiles());
  EXPECT_EQ(listed, testing::ListWithNtfslsAsIndex(fImage));
  EXPECT_TRUE(listed.contains("Users/ann/report.txt"));

  fRoots->Remove(root);
  root->Dispose();
  EXPECT_FALSE(IsMapped(fPath));
}

// Two registries may index the same image; the mapping is the process's and
// ends with the last of their roots.
TEST_F(NtfsImageMftRootTest, TheImageStaysMappedWhileSomeRootOfItLives) {
  if (!MakeImage()) GTEST_SKIP() << "mkntfs cannot make a test image here: " << fSkipReason;
  auto other = New<TMftRoots>();
  auto first = fRoots->CreateRootIfNotExists(fPath, true);
  auto second = other->CreateRootIfNotExists(fPath, true);
  ASSERT_NE(std::dynamic_pointer_cast<TNtfsImageMftRoot>(second), nullptr);
  other->Dispose();
  other.reset();
  second.reset();
  EXPECT_TRUE(IsMapped(fPath));
  first->Scan();
  ASSERT_TRUE(testing::WaitForFillEnd(*first));
  EXPECT_TRUE(HasState(first->GetState(), rsScanned));
  // A registry lets its roots go without disposing them: the last owner's
  // release ends the mapping.
  fRoots->Dispose();
  first.reset();
  EXPECT_FALSE(IsMapped(fPath));
}

// An image does not change under the index, but a refresh reads it again.
TEST_F(NtfsImageMftRootTest, ARefreshReadsTheImageAgain) {
  if (!MakeImage()) GTEST_SKIP() << "mkntfs cannot make a test image here: " << fSkipReason;
  const auto root = fRoots->CreateRootIfNotExists(fPath, true);
  const auto imageRoot = std::dynamic_pointer_cast<TNtfsImageMftRoot>(root);
  ASSERT_NE(imageRoot, nullptr);
  root->Scan();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  EXPECT_FALSE(testing::ListIndex(*imageRoot->GetFolders(), *imageRoot->GetFiles()).contains("added.txt"));

  {
    tolvane::testing::TNtfsImageBuilder builder(fImage);
    builder.CreateFile(kRootFolderRecord, "added.txt", 10);
  }
  imageRoot->Refresh(true);
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  const auto listed = testing::ListIndex(*imageRoot->GetFolders(), *imageRoot->GetFiles());
  EXPECT_TRUE(listed.contains("added.txt"));
  EXPECT_EQ(listed, testing::ListWithNtfslsAsIndex(fImage));
}

// A file without an NTFS boot sector and a folder are not taken for images.
TEST_F(NtfsImageMftRootTest, OtherFilesAndFoldersGetNoImageRoot) {
  const std::string text = (fFolder.Path() / "plain.img").string();
  std::ofstream(text) << std::string(4096, '\0');
  fs::create_directory(fFolder.Path() / "folder");
  for (const std::string& path : {text, (fFolder.Path() / "folder").string()}) {
    EXPECT_EQ(std::dynamic_pointer_cast<TNtfsImageMftRoot>(fRoots->CreateRootIfNotExists(path, true)), nullptr)
        << path;
    EXPECT_FALSE(IsMapped(path)) << path;
  }
}

}  // namespace
}  // namespace qel
