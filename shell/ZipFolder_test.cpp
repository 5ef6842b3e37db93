/*
 * Checks an archive as a shell folder against a real ".zip" built for each test. One test walks it
 * through the navigator, going from a listed item into the next folder; another binds to the
 * folder and asks it for ids, names and attributes directly. The last one uses a file that is no
 * archive, which binds but cannot be listed.
 */
#include "shell/ZipFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/OsError.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "shell/ItemVerbsTesting.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// An archive with stored folders (docs/, docs/sub/), a folder that only its
// entry implies (implied/), a hidden file and one plain file, beside a file
// that only bears the extension.
class ZipFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(fRoot / "pack/docs/sub");
    fs::create_directories(fRoot / "pack/implied");
    fRoot.WriteFile("pack/a.txt", "alpha");
    fRoot.WriteFile("pack/docs/b.txt", "beta!");
    fRoot.WriteFile("pack/docs/sub/c.txt", "gamma");
    fRoot.WriteFile("pack/docs/.hidden", "h");
    fRoot.WriteFile("pack/implied/d.txt", "delta");
    // Needs the zip command. The first call recurses and stores entries for docs/ and docs/sub/;
    // the second adds d.txt with -D, which writes no entry for implied/. Running inside pack keeps
    // "pack/" out of the entry names.
    int status = 0;
    (void)testing::RunTestCommand(
        "cd '" + fRoot.Path() + "/pack' && zip -qr ../x.zip a.txt docs && zip -qD ../x.zip implied/d.txt", status);
    ASSERT_EQ(status, 0);
    fRoot.WriteFile("fake.zip", "no archive");
  }

  // Returns null when the path gives no list or the bind fails. ASSERT cannot be used in a
  // function that returns a value, so callers assert on the result.
  [[nodiscard]] std::shared_ptr<IShellFolder> Bind(const std::string& path) {
    std::shared_ptr<IShellFolder> folder;
    const std::optional<TItemIdList> list = FileSystemPathToItemIdList(path);
    if (!list) return folder;
    EXPECT_TRUE(Succeeded(BindFromDesktopRoot(*list, folder))) << path;
    return folder;
  }

  testing::TTemporaryFolder fRoot;
};

// Walks the navigator to its end, so the folder has to be set again before the next walk.
std::vector<std::string> ZipFolderTestListed(TPaneview& navigator) {
  std::vector<std::string> names;
  while (navigator.Next()) names.push_back(navigator.GetObjectName() + (navigator.IsFolder() ? "/" : ""));
  return names;
}

TEST_F(ZipFolderTest, TheNavigatorBindsIntoTheArchiveAndItsFolders) {
  TPaneview navigator;
  navigator.SetFolder(fRoot / "x.zip");
  EXPECT_EQ(ZipFolderTestListed(navigator), (std::vector<std::string>{"a.txt", "docs/", "implied/"}));

  // Each folder of the archive binds further from the item the navigator lists.
  const auto folderItem = [&](const std::string& name) {
    std::shared_ptr<IItemIdList> item;
    // Runs on after a match instead of stopping, so this too uses up the listing; hence the
    // SetFolder or SetFolderIdList before each call.
    while (navigator.Next())
      if (navigator.GetObjectName() == name) item = navigator.GetAbsoluteItemIdList();
    return item;
  };
  navigator.SetFolder(fRoot / "x.zip");
  const std::shared_ptr<IItemIdList> docs = folderItem("docs");
  ASSERT_TRUE(docs);
  navigator.SetFolderIdList(docs);
  const std::vector<std::string> inDocs = ZipFolderTestListed(navigator);
  // Compared as a set, so the order of the entries within docs does not matter here.
  EXPECT_EQ(std::set<std::string>(inDocs.begin(), inDocs.end()), (std::set<std::string>{".hidden", "b.txt", "sub/"}));
  navigator.SetFolderIdList(docs);
  const std::shared_ptr<IItemIdList> sub = folderItem("sub");
  ASSERT_TRUE(sub);
  navigator.SetFolderIdList(sub);
  EXPECT_EQ(ZipFolderTestListed(navigator), (std::vector<std::string>{"c.txt"}));

  // A folder that only its entry implies.
  navigator.SetFolder(fRoot / "x.zip");
  const std::shared_ptr<IItemIdList> implied = folderItem("implied");
  ASSERT_TRUE(implied);
  navigator.SetFolderIdList(implied);
  EXPECT_EQ(ZipFolderTestListed(navigator), (std::vector<std::string>{"d.txt"}));
}

TEST_F(ZipFolderTest, EntriesAreDescribedAndOnlyRead) {
  const std::shared_ptr<IShellFolder> folder = Bind(fRoot / "x.zip");
  ASSERT_TRUE(folder);
  ASSERT_NE(dynamic_cast<TZipFolder*>(folder.get()), nullptr);
  TItemIdList c;
  // Asks for more than holds: the parse has to clear the folder, rename, delete and file-system
  // bits and keep the other two. SFGAO_CANCOPY would hold as well but is not asked for, so it must
  // not turn up in the answer.
  std::uint32_t attributes = SFGAO_FOLDER | SFGAO_STREAM | SFGAO_READONLY | SFGAO_CANRENAME | SFGAO_CANDELETE |
                             SFGAO_FILESYSTEM;
  ASSERT_EQ(folder->ParseDisplayName("docs/sub/c.txt", c, &attributes), S_OK);
  EXPECT_EQ(c.Depth(), 3);
  // Read-only: no renaming, no deleting, no file of the file system.
  EXPECT_EQ(attributes, SFGAO_STREAM | SFGAO_READONLY);

  struct TNameCase {
    std::uint32_t Flags;
    std::string Name;
  };
  // The first two forms give the last name alone. A parsing name is the full path, or with
  // SHGDN_INFOLDER the path from the bound folder, here the archive's top.
  const std::vector<TNameCase> names = {
      {SHGDN_NORMAL, "c.txt"},
      {SHGDN_INFOLDER, "c.txt"},
      {SHGDN_FORPARSING, fRoot / "x.zip/docs/sub/c.txt"},
      {SHGDN_INFOLDER | SHGDN_FORPARSING, "docs/sub/c.txt"},
  };
  for (const TNameCase& test : names) {
    std::string name;
    EXPECT_EQ(folder->GetDisplayNameOf(c, test.Flags, name), S_OK);
    EXPECT_EQ(name, test.Name) << test.Flags;
  }
  // The parsing name parses back to the same entry.
  TItemIdList again;
  // The full path has to give the same three ids as the relative one. Passing null for the
  // attributes skips that question.
  ASSERT_EQ(folder->ParseDisplayName(fRoot / "x.zip/docs/sub/c.txt", again, nullptr), S_OK);
  EXPECT_EQ(again, c);
  EXPECT_EQ(folder->ParseDisplayName("docs/none", again, nullptr),
            HResultFromWin32(platform::winerror::ERROR_FILE_NOT_FOUND));

  // What the listing tells of each child: size, time and the folder attribute.
  std::vector<TItemIdList> all;
  EXPECT_EQ(folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, all), S_OK);
  ASSERT_EQ(all.size(), 3U);
  const auto a = ReadFileSystemItemId(all[0].Id(0));
  const auto docs = ReadFileSystemItemId(all[1].Id(0));
  ASSERT_TRUE(a && docs);
  EXPECT_EQ(a->Name, "a.txt");
  EXPECT_EQ(a->FindData.Size, 5U);
  EXPECT_FALSE(a->IsFolder());
  EXPECT_NE(a->FindData.LastWriteTime.Date(), 0U);
  EXPECT_EQ(docs->Name, "docs");
  EXPECT_TRUE(docs->IsFolder());

  std::vector<TItemIdList> folders;
  EXPECT_EQ(folder->EnumObjects(SHCONTF_FOLDERS, folders), S_OK);
  ASSERT_EQ(folders.size(), 2U);
  std::uint32_t folderAttributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_CANDELETE;
  // folders[0] is docs, which holds sub and so has a sub-folder; implied holds just a file and
  // would not get that bit. SFGAO_CANDELETE is asked for to see it cleared.
  EXPECT_EQ(folder->GetAttributesOf(std::span<const TItemIdList>(&folders[0], 1), folderAttributes), S_OK);
  EXPECT_EQ(folderAttributes, SFGAO_FOLDER | SFGAO_HASSUBFOLDER);
}

TEST_F(ZipFolderTest, AFileThatIsNoArchiveFailsToList) {
  // Binding goes by the extension and by being a file, so it succeeds here. The content is first
  // read by EnumObjects, which has to report the failure as a result and add no children.
  const std::shared_ptr<IShellFolder> folder = Bind(fRoot / "fake.zip");
  ASSERT_TRUE(folder);
  std::vector<TItemIdList> children;
  EXPECT_FALSE(Succeeded(folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, children)));
  EXPECT_TRUE(children.empty());
}

}  // namespace
}  // namespace qel
