#include "shell/WorkItemFolderSize.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "core/threading/CancellationToken.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

struct TFolderSizeFigures {
  std::int64_t Size;
  std::int64_t Files;
  std::int64_t Folders;
  bool operator==(const TFolderSizeFigures&) const = default;
};

void PrintTo(const TFolderSizeFigures& figures, std::ostream* out) {
  *out << "{size " << figures.Size << ", files " << figures.Files << ", folders " << figures.Folders << "}";
}

// Runs the item's work on a thread of its own, so that a scan that never
// ends fails the test instead of hanging it.
TFolderSizeFigures CountFolder(const std::string& path, const bool recursive, const bool follow,
                               std::shared_ptr<ICancellationIndicator> token = nullptr) {
  const auto item = New<TQelFolderSizeWorkItem>(path, 0, std::move(token), recursive, follow, -1);
  auto done = std::async(std::launch::async, [item] { item->DoWork(); });
  if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the scan of " << path << " did not end";
    std::abort();
  }
  done.get();
  EXPECT_EQ(item->Factor(), -1);
  return {item->Size(), item->FileCount(), item->FolderCount()};
}

// root: a.txt (10), sub/b.txt (20), sub/deep/c.txt (30), and links that lead
// back into the tree (to the root, to a parent, to a sibling, to a file);
// outside: o.txt (40), reached from the root by a link, with a link to
// itself and one back to the root. One dangling link.
class FolderSizeWorkItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(fFolder / "root/sub/deep");
    fs::create_directories(fFolder / "outside");
    fFolder.WriteFile("root/a.txt", std::string(10, 'a'));
    fFolder.WriteFile("root/sub/b.txt", std::string(20, 'b'));
    fFolder.WriteFile("root/sub/deep/c.txt", std::string(30, 'c'));
    fFolder.WriteFile("outside/o.txt", std::string(40, 'o'));
    fs::create_symlink(Root(), fFolder / "root/loop");
    fs::create_symlink("..", fFolder / "root/sub/deep/up");
    fs::create_symlink("sub", fFolder / "root/inner");
    fs::create_symlink("sub/b.txt", fFolder / "root/b-again.txt");
    fs::create_symlink("missing", fFolder / "root/dangling");
    fs::create_symlink(fFolder / "outside", fFolder / "root/out");
    fs::create_symlink(".", fFolder / "outside/self");
    fs::create_symlink(Root(), fFolder / "outside/back");
  }
  [[nodiscard]] std::string Root() const { return fFolder / "root"; }

  testing::TTemporaryFolder fFolder;
};

TEST_F(FolderSizeWorkItemTest, CountsTheTreeAndFollowsOnlyLinksThatLeaveIt) {
  struct Case {
    const char* name;
    std::string path;
    bool recursive;
    bool follow;
    TFolderSizeFigures expected;
  };
  const Case cases[] = {
      {"a file", fFolder / "root/a.txt", true, false, {10, 1, 0}},
      {"a folder, not recursive", Root(), false, false, {0, 0, 1}},
      // Links are skipped: neither counted nor scanned.
      {"recursive", Root(), true, false, {60, 3, 3}},
      {"recursive, trailing slash", Root() + "/", true, false, {60, 3, 3}},
      // Only the link to outside is followed; inside it, the link to itself
      // and the one back to the root lead to folders counted already.
      {"recursive, links followed", Root(), true, true, {100, 4, 4}},
      // The root itself a link: its entries are followed as below a link,
      // here back into the first tree, whose own links lead to what was
      // counted already.
      {"through a link to outside", fFolder / "root/out", true, false, {100, 4, 4}},
      {"missing", fFolder / "nothing-here", true, true, {0, 0, 0}},
      {"dangling link", fFolder / "root/dangling", true, true, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountFolder(c.path, c.recursive, c.follow), c.expected);
  }
}

TEST_F(FolderSizeWorkItemTest, ALoopOfLinksOutsideTheTreeEnds) {
  // Two folders outside that link to each other, and to themselves.
  fs::create_directories(fFolder / "ring/x");
  fs::create_directories(fFolder / "ring/y");
  fFolder.WriteFile("ring/x/f", std::string(5, 'f'));
  fs::create_symlink(fFolder / "ring/y", fFolder / "ring/x/to-y");
  fs::create_symlink(fFolder / "ring/x", fFolder / "ring/y/to-x");
  fs::create_symlink(fFolder / "ring/x", fFolder / "root/ring");
  const TFolderSizeFigures figures = CountFolder(Root(), true, true);
  EXPECT_EQ(figures, (TFolderSizeFigures{105, 5, 6}));
}

TEST_F(FolderSizeWorkItemTest, ACancelledItemStopsCounting) {
  const auto token = std::make_shared<TCancellationToken>();
  token->Cancel();
  const TFolderSizeFigures figures = CountFolder(Root(), true, true, token);
  EXPECT_EQ(figures.Files, 0);
  EXPECT_EQ(figures.Size, 0);
}

}  // namespace
}  // namespace qel
