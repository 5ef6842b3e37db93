#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "ntfs/roots/FileChangeTesting.h"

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

// A root over top/ as the registry makes it, filled and watching:
// top/t1.txt, top/sub/s1.txt.
class FileChangeMftRootFolderReturnTest : public ::testing::TestWithParam<TReturnCase> {
 protected:
  void SetUp() override {
    fs::create_directories(Top() / "sub");
    WriteReturnFile(Top() / "t1.txt");
    WriteReturnFile(Top() / "sub" / "s1.txt");
    fLive.Start();
  }

  [[nodiscard]] fs::path Top() const { return fLive.Top(); }

  testing::TLiveRegistryRoot fLive;
};

// While the folder is gone the root claims no live updates, and nothing
// written into the folder under another name is indexed under the old one.
// Once the folder is back the root is filled again and follows it.
TEST_P(FileChangeMftRootFolderReturnTest, TheRootWaitsForItsFolderAndFollowsItAgain) {
  const fs::path away = GetParam().Away(Top());
  EXPECT_TRUE(testing::WaitUntil([&] { return !fLive.ClaimsUpdates() && !fLive.Root().IsWatchingChanges(); }));
  if (!away.empty()) {
    WriteReturnFile(away / "while-away.txt");
    testing::WaitUntil([] { return false; }, 300ms);
    EXPECT_FALSE(testing::IndexTree(fLive.Root()).contains("while-away.txt"));
  }

  GetParam().Back(Top(), away);
  EXPECT_TRUE(fLive.SettlesWithin(testing::kGenerousWait));
  EXPECT_THAT(testing::IndexTree(fLive.Root()), ::testing::ContainerEq(testing::DiskTree(Top())));

  fs::create_directory(Top() / "after");
  WriteReturnFile(Top() / "after" / "a1.txt");
  WriteReturnFile(Top() / "after-return.txt");
  EXPECT_TRUE(fLive.SettlesWithin(testing::kGenerousWait));
  EXPECT_THAT(testing::IndexTree(fLive.Root()), ::testing::ContainerEq(testing::DiskTree(Top())));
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
