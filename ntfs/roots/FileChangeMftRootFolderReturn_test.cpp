#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "core/threading/ThreadingTestSupport.h"
#include "enumerators/FileSystemEnumeratorTesting.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/roots/FileChangeMftRoot.h"
#include "ntfs/roots/FileChangeTesting.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/MftRoots.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void WriteReturnFile(const fs::path& path) { std::ofstream(path) << "x"; }

struct TReturnCase {
  const char* Name;
  // Takes the root's folder away; answers where the folder lives now, or
  // an empty path when it is gone.
  std::function<fs::path(const fs::path& top)> Away;
  std::function<void(const fs::path& top, const fs::path& away)> Back;
};

void PrintTo(const TReturnCase& change, std::ostream* out) { *out << change.Name; }

// A root over top/ as the registry makes it, with automatic updates on as
// the program's default, filled and watching: top/t1.txt, top/sub/s1.txt.
class FileChangeMftRootFolderReturnTest : public ::testing::TestWithParam<TReturnCase> {
 protected:
  void SetUp() override {
    fs::create_directories(Top() / "sub");
    WriteReturnFile(Top() / "t1.txt");
    WriteReturnFile(Top() / "sub" / "s1.txt");
    fOptions.Options().SetDefaultValueAutomaticUpdates(true);
    fRoot = std::dynamic_pointer_cast<TFileChangeMftRoot>(fRoots->CreateRootIfNotExists(Top().string(), true));
    ASSERT_NE(fRoot, nullptr);
    fRoot->Scan();
    ASSERT_TRUE(testing::WaitForFillEnd(*fRoot));
    ASSERT_TRUE(testing::WaitUntil([&] { return fRoot->IsChangeWatchSet(); }));
  }
  void TearDown() override { fRoots->Dispose(); }

  [[nodiscard]] fs::path Top() const { return fFolder.Path() / "top"; }
  [[nodiscard]] bool ClaimsUpdates() const { return HasState(fRoot->GetState(), rsAutomaticUpdates); }
  // Filled again, watching, and holding what the disk holds.
  [[nodiscard]] bool FollowsTheDisk() const {
    return ClaimsUpdates() && fRoot->IsChangeWatchSet() && !HasState(fRoot->GetState(), rsScanning) &&
           testing::IndexTree(*fRoot) == testing::DiskTree(Top());
  }

  testing::TScopedSizeArrayOptions fOptions;
  testing::TScopedFileSystemEnumerators fEnumerators;
  tolvane::testing::TTemporaryFolder fFolder;
  const std::shared_ptr<TMftRoots> fRoots = New<TMftRoots>();
  std::shared_ptr<TFileChangeMftRoot> fRoot;
};

// While the folder is gone the root claims no live updates, and nothing
// written into the folder under another name is indexed under the old one.
// Once the folder is back the root is filled again and follows it.
TEST_P(FileChangeMftRootFolderReturnTest, TheRootWaitsForItsFolderAndFollowsItAgain) {
  const fs::path away = GetParam().Away(Top());
  EXPECT_TRUE(testing::WaitUntil([&] { return !ClaimsUpdates() && !fRoot->IsWatchingChanges(); }));
  if (!away.empty()) {
    WriteReturnFile(away / "while-away.txt");
    testing::WaitUntil([] { return false; }, 300ms);
    EXPECT_FALSE(testing::IndexTree(*fRoot).contains("while-away.txt"));
  }

  GetParam().Back(Top(), away);
  EXPECT_TRUE(testing::WaitUntil([&] { return FollowsTheDisk(); }));
  EXPECT_THAT(testing::IndexTree(*fRoot), ::testing::ContainerEq(testing::DiskTree(Top())));

  fs::create_directory(Top() / "after");
  WriteReturnFile(Top() / "after" / "a1.txt");
  WriteReturnFile(Top() / "after-return.txt");
  EXPECT_TRUE(testing::WaitUntil([&] { return FollowsTheDisk(); }));
  EXPECT_THAT(testing::IndexTree(*fRoot), ::testing::ContainerEq(testing::DiskTree(Top())));
}

INSTANTIATE_TEST_SUITE_P(
    FolderReturn, FileChangeMftRootFolderReturnTest,
    ::testing::Values(
        TReturnCase{"DeletedAndMadeAgain",
                    [](const fs::path& top) {
                      fs::remove_all(top);
                      return fs::path();
                    },
                    [](const fs::path& top, const fs::path&) {
                      fs::create_directories(top / "new");
                      WriteReturnFile(top / "new" / "n1.txt");
                    }},
        TReturnCase{"RenamedAndRenamedBack",
                    [](const fs::path& top) {
                      fs::rename(top, top.string() + "-renamed");
                      return fs::path(top.string() + "-renamed");
                    },
                    [](const fs::path& top, const fs::path& away) { fs::rename(away, top); }},
        TReturnCase{"RenamedAndAnotherFolderMadeInItsPlace",
                    [](const fs::path& top) {
                      fs::rename(top, top.string() + "-renamed");
                      return fs::path(top.string() + "-renamed");
                    },
                    [](const fs::path& top, const fs::path&) {
                      fs::create_directory(top);
                      WriteReturnFile(top / "other.txt");
                    }}),
    [](const ::testing::TestParamInfo<TReturnCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace qel
