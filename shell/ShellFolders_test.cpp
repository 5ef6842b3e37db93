/*
 * Tests the shell folders against a real directory tree in the temporary directory, and the fake
 * folder against its own injected results and gates. The tree fixture builds the files anew for
 * each test, and its Names helper turns an enumeration into plain names that can be compared with
 * a list. Tests of the desktop root and of Quick Access redirect environment variables into that
 * tree, so they do not depend on the user's home or bookmarks. The bookmark parser is tested on a
 * string alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>

#include "shell/FileSystemFolder.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemNames.h"
#include "shell/ShellFolderTesting.h"
#include "shell/VirtualFolders.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's life, then restores it.
class ShellFoldersScopedEnv {
 public:
  // The old value is copied into a string before setenv, which may invalidate the pointer from
  // getenv. The name is kept as a bare pointer, so it must outlive this object; the tests pass
  // literals.
  ShellFoldersScopedEnv(const char* name, const std::string& value) : fName(name) {
    if (const char* old = std::getenv(name)) fOld = old;
    ::setenv(name, value.c_str(), 1);
  }
  // A variable that was unset before is removed again rather than left empty, since programs can
  // tell the two apart.
  ~ShellFoldersScopedEnv() {
    if (fOld) ::setenv(fName, fOld->c_str(), 1);
    else ::unsetenv(fName);
  }

 private:
  const char* fName;
  std::optional<std::string> fOld;
};

// The leading :: is needed because inside qel the plain name testing finds qel::testing, the
// namespace of the fake folder.
class ShellFoldersTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's trees.
    // Removing the path first clears what an aborted run with the same id left behind.
    fRoot = fs::temp_directory_path() / ("shell_folders_" + std::to_string(::getpid()));
    fs::remove_all(fRoot);
    fs::create_directories(fRoot / "dir" / "sub");
    fs::create_directories(fRoot / ".hiddendir");
    std::ofstream(fRoot / "file.txt") << "x";
    std::ofstream(fRoot / ".hidden") << "y";
    // Two bytes make no readable archive, yet the tests below expect this file to be listed as a
    // folder.
    std::ofstream(fRoot / "a.zip") << "PK";
  }
  void TearDown() override { fs::remove_all(fRoot); }

  // Lists the children under flags and returns their names relative to the folder, in the order of
  // the enumeration. Nothing is sorted here, so the expected lists also pin that order. S_FALSE
  // passes the check and gives an empty result. EXPECT is used because ASSERT cannot return from a
  // function that has a value to give.
  std::vector<std::string> Names(IShellFolder& folder, const std::uint32_t flags) {
    std::vector<TItemIdList> children;
    EXPECT_TRUE(Succeeded(folder.EnumObjects(flags, children)));
    std::vector<std::string> names;
    for (const TItemIdList& child : children) {
      std::string name;
      EXPECT_EQ(folder.GetDisplayNameOf(child, SHGDN_INFOLDER | SHGDN_FORPARSING, name), S_OK);
      names.push_back(name);
    }
    return names;
  }

  fs::path fRoot;
};

TEST_F(ShellFoldersTree, EnumerationFollowsTheFilterFlags) {
  TFileSystemFolder folder(fRoot.string());
  struct TCase {
    std::uint32_t Flags;
    std::vector<std::string> Names;
  };
  const std::vector<TCase> cases{
      {SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, {"a.zip", "dir", "file.txt"}},
      {SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
       {".hidden", ".hiddendir", "a.zip", "dir", "file.txt"}},
      // a ".zip" file is a folder and a stream
      {SHCONTF_FOLDERS, {"a.zip", "dir"}},
      {SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, {".hidden", "file.txt"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Names(folder, c.Flags), c.Names) << std::hex << c.Flags;
  std::vector<TItemIdList> none;
  TFileSystemFolder empty((fRoot / "dir" / "sub").string());
  // S_FALSE is a success code, so an empty folder stays distinct from the missing one below, which
  // must fail.
  EXPECT_EQ(empty.EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, none), S_FALSE);
  TFileSystemFolder missing((fRoot / "nope").string());
  EXPECT_FALSE(Succeeded(missing.EnumObjects(SHCONTF_FOLDERS, none)));
}

TEST_F(ShellFoldersTree, AttributesAndNamesOfChildrenAgreeWithTheirPaths) {
  TFileSystemFolder folder(fRoot.string());
  std::vector<TItemIdList> children;
  ASSERT_EQ(folder.EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, children), S_OK);
  ASSERT_EQ(children.size(), 5u);
  for (const TItemIdList& child : children) {
    std::string name;
    ASSERT_EQ(folder.GetDisplayNameOf(child, SHGDN_INFOLDER | SHGDN_FORPARSING, name), S_OK);
    const std::string path = (fRoot / name).string();
    // Setting every bit asks for all attributes, so the comparison with the path's own attributes
    // leaves no bit out.
    std::uint32_t attributes = ~0u;
    ASSERT_EQ(folder.GetAttributesOf(std::span(&child, 1), attributes), S_OK);
    EXPECT_EQ(attributes, GetFileSystemItemAttributes(path)) << name;
    std::string absolute;
    ASSERT_EQ(folder.GetDisplayNameOf(child, SHGDN_FORPARSING, absolute), S_OK);
    EXPECT_EQ(absolute, path);
    EXPECT_EQ(ItemIdListToPath(folder.GetFolderIdList().Concat(child)), path);
  }
}

TEST_F(ShellFoldersTree, ParseAndBindReachTheSameFolder) {
  TFileSystemFolder folder(fRoot.string());
  TItemIdList relative;
  // Goes in as the request and comes out masked: a directory keeps SFGAO_FOLDER and loses
  // SFGAO_STREAM.
  std::uint32_t attributes = SFGAO_FOLDER | SFGAO_STREAM;
  ASSERT_EQ(folder.ParseDisplayName("dir/sub", relative, &attributes), S_OK);
  EXPECT_EQ(relative.Depth(), 2);
  EXPECT_EQ(attributes, SFGAO_FOLDER);
  std::shared_ptr<IShellFolder> sub;
  ASSERT_EQ(folder.BindToObject(relative, sub), S_OK);
  EXPECT_EQ(ItemIdListToPath(sub->GetFolderIdList()), (fRoot / "dir" / "sub").string());
  // a file is no folder; a missing name names nothing; ".." never climbs out
  ASSERT_EQ(folder.ParseDisplayName("file.txt", relative, nullptr), S_OK);
  // sub still holds the folder bound above, so the null check that follows proves that a failed
  // bind clears its output.
  EXPECT_FALSE(Succeeded(folder.BindToObject(relative, sub)));
  EXPECT_EQ(sub, nullptr);
  // Win32 code 2 is ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(folder.ParseDisplayName("missing", relative, nullptr), HResultFromWin32(2));
  EXPECT_FALSE(Succeeded(folder.ParseDisplayName("../x", relative, nullptr)));
  // An absolute path below the folder is accepted too and still gives a relative list, here the
  // single id of "dir".
  ASSERT_EQ(folder.ParseDisplayName((fRoot / "dir").string(), relative, nullptr), S_OK);
  EXPECT_EQ(relative.Depth(), 1);
}

TEST_F(ShellFoldersTree, DesktopRootHoldsTheFiveFoldersAndBindsHome) {
  // Declared before the root folder, so HOME points into the tree for as long as the root exists.
  const ShellFoldersScopedEnv home("HOME", fRoot.string());
  TDesktopRootFolder root;
  std::vector<TItemIdList> children;
  ASSERT_EQ(root.EnumObjects(SHCONTF_FOLDERS, children), S_OK);
  ASSERT_EQ(children.size(), 5u);
  std::vector<std::string> names;
  for (const TItemIdList& child : children) {
    std::string name;
    ASSERT_EQ(root.GetDisplayNameOf(child, SHGDN_NORMAL, name), S_OK);
    names.push_back(name);
  }
  // The home folder bears the last component of its path as its name. The order matters as well,
  // because children[1] is bound as home below.
  EXPECT_EQ(names, (std::vector<std::string>{"This PC", fRoot.filename().string(), "Network", "Trash",
                                              "Quick Access"}));
  std::shared_ptr<IShellFolder> homeFolder;
  ASSERT_EQ(root.BindToObject(children[1], homeFolder), S_OK);
  EXPECT_EQ(Names(*homeFolder, SHCONTF_FOLDERS), (std::vector<std::string>{"a.zip", "dir"}));
  // an absolute path parses from the root and binds through This PC
  TItemIdList list;
  ASSERT_EQ(root.ParseDisplayName((fRoot / "dir").string(), list, nullptr), S_OK);
  std::shared_ptr<IShellFolder> dir;
  ASSERT_EQ(root.BindToObject(list, dir), S_OK);
  EXPECT_EQ(Names(*dir, SHCONTF_FOLDERS), (std::vector<std::string>{"sub"}));
}

TEST_F(ShellFoldersTree, QuickAccessListsTheBookmarksThatExist) {
  // Makes the bookmarks file written below, gtk-3.0/bookmarks under this directory, the one that
  // Quick Access reads.
  const ShellFoldersScopedEnv config("XDG_CONFIG_HOME", fRoot.string());
  fs::create_directories(fRoot / "gtk-3.0");
  fs::create_directories(fRoot / "with blank");
  // The four lines cover a labelled folder, an encoded blank without a label, a remote address and
  // a folder that does not exist; only the first two may be listed. The stream is a temporary, so
  // the file is flushed and closed at the end of the statement, before the folder reads it.
  std::ofstream(fRoot / "gtk-3.0" / "bookmarks")
      << "file://" << (fRoot / "dir").string() << " Work\n"
      << "file://" << (fRoot / "with%20blank").string() << "\n"
      << "sftp://host/x Remote\n"
      << "file://" << (fRoot / "gone").string() << " Gone\n";
  const std::shared_ptr<IShellFolder> quick = CreateQuickAccessFolder();
  // Names asks for the parsing form, which gives "dir"; the label "Work" shows only in the normal
  // form checked below.
  EXPECT_EQ(Names(*quick, SHCONTF_FOLDERS),
            (std::vector<std::string>{"dir", "with blank"}));
  std::vector<TItemIdList> children;
  ASSERT_EQ(quick->EnumObjects(SHCONTF_FOLDERS, children), S_OK);
  std::string label;
  ASSERT_EQ(quick->GetDisplayNameOf(children[0], SHGDN_NORMAL, label), S_OK);
  EXPECT_EQ(label, "Work");
  std::shared_ptr<IShellFolder> dir;
  ASSERT_EQ(quick->BindToObject(children[0], dir), S_OK);
  EXPECT_EQ(Names(*dir, SHCONTF_FOLDERS), (std::vector<std::string>{"sub"}));
}

TEST(ShellFoldersBookmarks, LinesGiveDecodedPathsAndLabels) {
  // The first line ends in CR LF, has a slash to drop after "c" and a label that itself holds a
  // blank. The smb line, the empty line and the text without a scheme give no entry, which leaves
  // two.
  const auto entries = ParseGtkBookmarks("file:///a%20b/c/ My label\r\nsmb://h/s\n\nfile:///x\nnot a url\n");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Path, "/a b/c");
  EXPECT_EQ(entries[0].Label, "My label");
  EXPECT_EQ(entries[1].Path, "/x");
  EXPECT_EQ(entries[1].Label, "");
}

TEST(ShellFoldersFake, InjectedResultsPassThroughOncePerCall) {
  using testing::TFakeFolderCall;
  testing::TFakeShellFolder fake({{"a", SFGAO_FOLDER}, {"b", SFGAO_STREAM}});
  // Win32 code 5 is ERROR_ACCESS_DENIED.
  const HRESULT denied = HResultFromWin32(5);
  // Each operation has its own queue of planned results, so the DisplayName failure waits
  // untouched while EnumObjects is called twice.
  fake.InjectResult(TFakeFolderCall::Enumerate, denied);
  fake.InjectResult(TFakeFolderCall::DisplayName, E_FAIL);
  std::vector<TItemIdList> children;
  EXPECT_EQ(fake.EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, children), denied);
  // The injected result was used up by the first call, so this one reaches the real listing.
  ASSERT_EQ(fake.EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, children), S_OK);
  ASSERT_EQ(children.size(), 2u);
  std::string name;
  EXPECT_EQ(fake.GetDisplayNameOf(children[0], SHGDN_NORMAL, name), E_FAIL);
  EXPECT_EQ(fake.GetDisplayNameOf(children[0], SHGDN_NORMAL, name), S_OK);
  EXPECT_EQ(name, "a");
  std::shared_ptr<IShellFolder> bound;
  EXPECT_EQ(fake.BindToObject(children[0], bound), S_OK);
  // "b" has no SFGAO_FOLDER bit, so the fake offers no folder to bind.
  EXPECT_FALSE(Succeeded(fake.BindToObject(children[1], bound)));
}

TEST(ShellFoldersFake, HeldCallWaitsUntilReleased) {
  using testing::TFakeFolderCall;
  testing::TFakeShellFolder fake({{"a", SFGAO_FOLDER}});
  // The gate must be planned before the thread starts, or the call could run through without
  // stopping.
  const auto gate = fake.HoldNext(TFakeFolderCall::Enumerate);
  // The async policy forces a thread of its own. A deferred call would not start before get, and
  // WaitUntilEntered would block forever.
  auto call = std::async(std::launch::async, [&fake] {
    std::vector<TItemIdList> children;
    return fake.EnumObjects(SHCONTF_FOLDERS, children);
  });
  gate->WaitUntilEntered();
  // A wait of zero only polls, and the closed gate makes the answer certain whatever the timing.
  // EXPECT lets a failing test go on to Release; leaving early would block in the future's
  // destructor, which waits for the held call.
  EXPECT_EQ(call.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  gate->Release();
  EXPECT_EQ(call.get(), S_OK);
}

}  // namespace
}  // namespace qel
