#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/ShellErrors.h"
#include "core/files/ShellLink.h"
#include "platform/OsError.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellLinkHelper.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace platform::winerror;
namespace stdfs = std::filesystem;

class QelItemCommandsTest : public ::testing::Test {
 protected:
  QelItemCommandsTest() {
    stdfs::create_directories(fFolder / "docs/sub");
    fFile = fFolder.WriteFile("docs/a.txt", "alpha");
  }
  [[nodiscard]] std::shared_ptr<TQelItemIdList> Item(const std::string& pRelative) const {
    return TQelItemIdList::CreateFromPath(fFolder / pRelative);
  }
  const testing::TTemporaryFolder fFolder;
  std::string fFile;
};

TEST_F(QelItemCommandsTest, NewFoldersTakeTheFirstFreeNumberAndFailuresRaise) {
  const auto docs = Item("docs");
  stdfs::create_directories(fFolder / "docs/Reports (1)");
  const auto first = docs->CreateNewFolder("Reports");
  EXPECT_EQ(first->Path(), fFolder / "docs/Reports");
  const auto second = docs->CreateNewFolder("Reports");
  EXPECT_EQ(second->Path(), fFolder / "docs/Reports (2)");
  EXPECT_TRUE(second->IsFolder());
  // An empty name is the default new-folder name.
  EXPECT_TRUE(stdfs::is_directory(docs->CreateNewFolder("")->Path()));

  // A failure in a file-system folder raises with its error instead of
  // answering an invalid item; a file holds no folders.
  try {
    (void)docs->CreateNewFolder("a/b");
    ADD_FAILURE() << "made a folder of a name with a slash";
  } catch (const EPaneviewError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_INVALID_NAME);
  }
  EXPECT_THROW((void)Item("docs/a.txt")->CreateNewFolder("x"), EPaneviewError);
  EXPECT_THROW((void)Item("missing")->CreateNewFolder("x"), EPaneviewError);
}

TEST_F(QelItemCommandsTest, RenameKeepsOrReplacesTheItemsListAndNeverReplacesAFile) {
  const auto item = Item("docs/a.txt");
  item->Rename("b.txt", 0, false);
  EXPECT_TRUE(stdfs::exists(fFolder / "docs/b.txt"));
  EXPECT_EQ(item->Path(), fFile);

  const auto renamed = Item("docs/b.txt");
  // Another case of the same name is a rename of its own.
  renamed->Rename("B.txt", 0, true);
  EXPECT_EQ(renamed->Path(), fFolder / "docs/B.txt");
  EXPECT_FALSE(renamed->IsInvalid());
  EXPECT_EQ(renamed->Name(), "B.txt");
  EXPECT_FALSE(stdfs::exists(fFolder / "docs/b.txt"));

  fFolder.WriteFile("docs/taken.txt", "taken");
  try {
    renamed->Rename("taken.txt", 0, true);
    ADD_FAILURE() << "renamed over an existing file";
  } catch (const EPaneviewError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_FILE_EXISTS);
  }
  EXPECT_EQ(renamed->Path(), fFolder / "docs/B.txt");
  std::ifstream taken(fFolder / "docs/taken.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), {}), "taken");
  EXPECT_THROW(Item("missing.txt")->Rename("x", 0, false), EPaneviewError);
}

TEST_F(QelItemCommandsTest, AddedLinksAreValidDesktopEntriesThatLeadBack) {
  const auto source = Item("docs/sub");
  const auto link = TShellLinkHelper::AddLinkTo(source, fFolder / "docs", "Sub & more");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->Path(), fFolder / "docs/Sub & more.desktop");
  const std::string command = "desktop-file-validate '" + link->Path() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string output;
  char buffer[256];
  while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, count);
  EXPECT_EQ(::pclose(pipe), 0) << output;
  EXPECT_EQ(output, "");

  // The source's own name when none is given.
  const auto named = TShellLinkHelper::AddLinkTo(Item("docs/a.txt"), fFolder.Path(), "");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->Path(), fFolder / "a.txt.desktop");

  EXPECT_EQ(TShellLinkHelper::AddLinkTo(nullptr, fFolder.Path(), "x"), nullptr);
  EXPECT_EQ(TShellLinkHelper::AddLinkTo(Item("missing"), fFolder.Path(), "x"), nullptr);
  EXPECT_EQ(TShellLinkHelper::AddLinkTo(source, "", "x"), nullptr);
  EXPECT_THROW((void)TShellLinkHelper::AddLinkTo(source, fFolder.Path(), "a/b"), EPaneviewError);

  const auto target = std::dynamic_pointer_cast<TQelItemIdList>(link)->LinkTarget();
  EXPECT_EQ(target->Path(), fFolder / "docs/sub");
}

TEST_F(QelItemCommandsTest, LinkTargetsOfSymlinksDesktopEntriesAndBrokenLinks) {
  stdfs::create_symlink("a.txt", fFolder / "docs/relative-link");
  stdfs::create_symlink(fFolder / "docs/sub", fFolder / "docs/folder-link");
  stdfs::create_symlink(fFolder / "docs/gone", fFolder / "docs/broken-link");
  fFolder.WriteFile("docs/web.desktop", "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.org/\n");
  fFolder.WriteFile("docs/app.desktop", "[Desktop Entry]\nType=Application\nName=App\nExec=" + fFile + "\n");
  fFolder.WriteFile("docs/file.desktop", MakeDesktopEntry({"F", fFile, {}, {}, {}, {}}));
  fFolder.WriteFile("docs/bad.lnk", "not a shell link");
  struct Case {
    std::string Link;
    std::string Target;  // the item itself when empty
  };
  const Case cases[] = {
      {"docs/relative-link", fFile},      {"docs/folder-link", fFolder / "docs/sub"},
      {"docs/broken-link", {}},           {"docs/web.desktop", {}},
      {"docs/app.desktop", {}},           {"docs/file.desktop", fFile},
      {"docs/bad.lnk", {}},               {"docs/a.txt", {}},
  };
  for (const auto& c : cases) {
    const auto item = Item(c.Link);
    const auto target = item->LinkTarget();
    ASSERT_TRUE(target) << c.Link;
    EXPECT_EQ(target->Path(), c.Target.empty() ? fFolder / c.Link : c.Target) << c.Link;
  }
  // A file of another kind is no link and is not read.
  EXPECT_EQ(TShellLinkHelper::GetIShellLink(fFile), nullptr);
  const auto link = TShellLinkHelper::GetIShellLink(fFolder / "docs/broken-link");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->Target(), fFolder / "docs/gone");
  EXPECT_EQ(TShellLinkHelper::Resolve(fFolder / "docs/broken-link"), nullptr);
}

}  // namespace
}  // namespace qel
