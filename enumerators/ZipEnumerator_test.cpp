/*
 * Lists small ZIP archives through TZipEnumerator and compares names, folder flags, sizes, full
 * paths and error codes with what the archives were written to hold. Several tests read archives
 * that ZipEnumArchives writes once for the whole program; a test that needs odd names or changes
 * an archive writes its own in a temporary folder. ZipEnumFor turns a path into an enumerator and
 * ZipEnumList drains it. The tests that walk a tree keep a stack of enumerators instead and push a
 * child for the folder the parent stands on.
 */
#include "enumerators/ZipEnumerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/ZipArchiveTesting.h"
#include "fileops/zip/ZipTesting.h"
#include "options/locator/ServiceLocator.h"
#include "platform/OsError.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// The factory's tests declare a class of the same name for themselves; these
// tests mean the real one.
using TZipEnumeratorUnderTest = qel::TZipEnumerator;
using testing::TZipTestEntry;

// The archives of this test program, written once.
struct TZipEnumTestArchives {
  testing::TTemporaryFolder Folder;
  std::string Nested;    // only a/b/c.txt
  std::string Mixed;     // stored folder, files at two levels, names differing in case
  std::string NotAZip;   // text in a file named .zip

  // The upper-case extension of Mixed.ZIP also checks that the ending is matched in any case. In
  // that archive docs/ is a stored folder, while Docs/ and docs/sub/ occur only inside entry
  // names.
  TZipEnumTestArchives() {
    Nested = Folder.Path() + "/nested.zip";
    testing::WriteZipTestArchive(Nested, {{"a/b/c.txt", "twelve bytes"}});
    Mixed = Folder.Path() + "/Mixed.ZIP";
    testing::WriteZipTestArchive(Mixed, {{"docs/", ""},
                                         {"docs/report.txt", "report"},
                                         {"docs/sub/deep.txt", "deep"},
                                         {"Docs/upper.txt", "upper"},
                                         {"top.txt", "top"}});
    NotAZip = Folder.Path() + "/text.zip";
    std::ofstream(NotAZip) << "no archive here";
  }
};

// Built on the first call and shared by the tests after it, so a test must not write to these
// archives.
const TZipEnumTestArchives& ZipEnumArchives() {
  static const TZipEnumTestArchives archives;
  return archives;
}

// Equality lets the tests compare whole listings, so the order of the items counts as well as
// their content.
struct TZipListedItem {
  std::string Name;
  bool Folder = false;
  std::int64_t Size = 0;
  bool operator==(const TZipListedItem&) const = default;
};

// gtest finds this operator through the argument's namespace and prints a failed comparison
// readably: a folder as "docs/ 0", a file as "top.txt 3".
std::ostream& operator<<(std::ostream& out, const TZipListedItem& item) {
  return out << item.Name << (item.Folder ? "/" : "") << " " << item.Size;
}

// Runs the enumerator to its end, so listing it again needs a Reset first. An EOSError from the
// first Next passes through to the caller.
std::vector<TZipListedItem> ZipEnumList(IHierarchicalEnumerator& enumerator) {
  std::vector<TZipListedItem> items;
  while (enumerator.Next()) items.push_back({enumerator.GetObjectName(), enumerator.IsFolder(), enumerator.GetSize()});
  return items;
}

// Throws instead of asserting, since gtest's fatal assertions need a function that returns void.
// Success says nothing about the archive itself: an absent or unreadable one still gets an
// enumerator here and fails at Next.
std::shared_ptr<TZipEnumeratorUnderTest> ZipEnumFor(const std::string& path) {
  auto enumerator = TZipEnumeratorUnderTest::CreateForPath(path, THierarchicalEnumeratorOptions::Empty());
  if (!enumerator) throw std::runtime_error("no enumerator for " + path);
  return enumerator;
}

// The archives are opened through the service container.
class ZipEnumeratorTest : public ::testing::Test {
 protected:
  // gtest makes a new fixture for every test, so Build runs again before each body and has to
  // stand repeated calls.
  ZipEnumeratorTest() { TQelGlobalContainer::Build(); }
};

TEST_F(ZipEnumeratorTest, ListsOneFolderLevelOfTheArchive) {
  const auto& archives = ZipEnumArchives();
  struct TCase {
    std::string Path;
    std::vector<TZipListedItem> Items;
  };
  // The vectors compare in order, and an implied folder comes after the stored entries: Docs
  // follows top.txt although Docs/upper.txt was written before it. A file's size is the length of
  // its content, 12 for "twelve bytes"; a folder's is 0.
  const TCase cases[] = {
      // Folders that only occur inside entry names are listed level by level.
      {archives.Nested, {{"a", true, 0}}},
      {archives.Nested + "/", {{"a", true, 0}}},
      {archives.Nested + "/a", {{"b", true, 0}}},
      {archives.Nested + "/a/b/", {{"c.txt", false, 12}}},
      // Names compare exactly: docs/ and Docs/ each list only what lies below themselves.
      {archives.Mixed, {{"docs", true, 0}, {"top.txt", false, 3}, {"Docs", true, 0}}},
      {archives.Mixed + "/docs", {{"report.txt", false, 6}, {"sub", true, 0}}},
      {archives.Mixed + "/Docs", {{"upper.txt", false, 5}}},
      {archives.Mixed + "/docs/sub", {{"deep.txt", false, 4}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ZipEnumList(*ZipEnumFor(c.Path)), c.Items) << c.Path;
}

TEST_F(ZipEnumeratorTest, ChildEnumeratorsWalkTheTreeWithFullPaths) {
  const std::string zip = ZipEnumArchives().Nested;
  std::vector<std::string> paths;
  std::vector<std::shared_ptr<IHierarchicalEnumerator>> pending{ZipEnumFor(zip)};
  while (!pending.empty()) {
    // The pointer is copied before the pop, which keeps the enumerator alive while its children
    // are pushed onto the same vector.
    const auto enumerator = pending.back();
    pending.pop_back();
    while (enumerator->Next()) {
      paths.push_back(enumerator->GetFullPath());
      // The child is made for the entry the parent stands on, so it has to be taken before the
      // parent's following Next.
      if (const auto child = enumerator->GetChildHierarchicalEnumerator()) pending.push_back(child);
      else EXPECT_FALSE(enumerator->IsFolder()) << enumerator->GetFullPath();
    }
  }
  EXPECT_EQ(paths, (std::vector<std::string>{zip + "/a/", zip + "/a/b/", zip + "/a/b/c.txt"}));
}

// Odd names as Python's zipfile writes them, listed against what bsdtar sees
// in the archive: every file once, under its place inside the archive, with
// the size bsdtar shows; nothing above the archive; "." and ".." no folders.
TEST_F(ZipEnumeratorTest, OddNamesListInsideTheArchiveAsBsdtarSeesThem) {
  // The contents are 1 to 9 characters long, a different length for each file, so a size also
  // tells which entry was listed: "docs/../c" must appear as c with 9 bytes, and A.txt with 7
  // cannot be mistaken for a.txt with 8.
  const struct {
    std::string Stored;
    std::string Content;
    std::string Listed;  // empty: listed nowhere
  } cases[] = {
      {"./", "", ""},
      {"./a", "1", "a"},
      {"../x", "22", ""},
      {"../../etc/passwd", "333", ""},
      {"/etc/y", "4444", "etc/y"},
      {"Docs/a", "55555", "Docs/a"},
      {"docs/b", "666666", "docs/b"},
      {"A.txt", "7777777", "A.txt"},
      {"a.txt", "88888888", "a.txt"},
      {"docs/../c", "999999999", "c"},
  };
  const testing::TTemporaryFolder folder;
  const std::string zip = folder.Path() + "/odd.zip";
  // Names and contents go into single-quoted Python literals unescaped, so a new case must not
  // contain a quote or a backslash.
  std::string script = "import zipfile\nwith zipfile.ZipFile('" + zip + "', 'w') as z:\n";
  for (const auto& c : cases) script += "    z.writestr('" + c.Stored + "', '" + c.Content + "')\n";
  // The temporary stream is closed at the end of the statement, so the script is complete on disk
  // before python3 reads it.
  std::ofstream(folder.Path() + "/make.py") << script;
  const auto made = testing::RunZipTool("python3 " + testing::ZipTestQuote(folder.Path() + "/make.py"));
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  const auto listed = testing::RunZipTool("bsdtar -tvf " + testing::ZipTestQuote(zip));
  ASSERT_EQ(listed.ExitCode, 0) << listed.Output;

  // bsdtar's lines: mode, links, owner, group, size, month, day, time, name.
  std::map<std::string, std::int64_t> bsdtarSizes;
  std::istringstream lines(listed.Output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string mode, links, owner, group, month, day, time, name;
    std::int64_t size = 0;
    // Reading a name with >> stops at white space, so the stored names in the cases must not
    // contain blanks.
    fields >> mode >> links >> owner >> group >> size >> month >> day >> time >> name;
    // A mode that starts with "-" marks a regular file; folder lines such as the one for "./" are
    // left out.
    if (mode.starts_with('-')) bsdtarSizes[name] = size;
  }
  std::map<std::string, std::int64_t> expectedFiles;
  for (const auto& c : cases) {
    if (c.Stored.ends_with('/')) continue;
    // Checked before the lookup below, because operator[] would quietly add a size of 0 for a name
    // bsdtar did not show.
    ASSERT_TRUE(bsdtarSizes.contains(c.Stored)) << c.Stored << "\n" << listed.Output;
    if (!c.Listed.empty()) expectedFiles[zip + "/" + c.Listed] = bsdtarSizes[c.Stored];
  }

  std::map<std::string, std::int64_t> files;
  std::set<std::string> folders;
  std::vector<std::shared_ptr<IHierarchicalEnumerator>> pending{ZipEnumFor(zip)};
  while (!pending.empty()) {
    const auto enumerator = pending.back();
    pending.pop_back();
    while (enumerator->Next()) {
      const std::string path = enumerator->GetFullPath();
      EXPECT_TRUE(path.starts_with(zip + "/")) << path;
      // The added "/" makes a dot at the very end count too: a path ending in "/.." becomes "/../"
      // and is found.
      EXPECT_EQ((path + "/").find("/./"), std::string::npos) << path;
      EXPECT_EQ((path + "/").find("/../"), std::string::npos) << path;
      if (const auto child = enumerator->GetChildHierarchicalEnumerator()) {
        EXPECT_TRUE(folders.insert(path).second) << "listed twice: " << path;
        pending.push_back(child);
      } else {
        EXPECT_TRUE(files.emplace(path, enumerator->GetSize()).second) << "listed twice: " << path;
      }
    }
  }
  EXPECT_EQ(files, expectedFiles);
  // etc/ comes from "/etc/y" with its leading "/" dropped. The entries above the archive leave no
  // folder behind.
  EXPECT_EQ(folders, (std::set<std::string>{zip + "/etc/", zip + "/Docs/", zip + "/docs/"}));
}

TEST_F(ZipEnumeratorTest, ChildrenShareTheRootsStorageService) {
  const auto root = ZipEnumFor(ZipEnumArchives().Mixed);
  // A child needs a current entry; here it is docs/, the first name in Mixed.ZIP.
  ASSERT_TRUE(root->Next());
  const auto child = root->GetChildHierarchicalEnumerator();
  ASSERT_NE(child, nullptr);
  // The pointers are compared, so an equal but separate service for the child would fail.
  EXPECT_EQ(Supports<IRemoteStorageServiceProvider>(child)->GetRemoteStorageService(),
            root->GetRemoteStorageService());
  EXPECT_NE(Supports<IZipStorageService>(root->GetRemoteStorageService()), nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<TBaseHierarchicalEnumerator>(child)->GetEnumeratedPath(),
            ZipEnumArchives().Mixed + "/docs/");
}

TEST_F(ZipEnumeratorTest, PathsThatLeadIntoNoArchiveGetNoEnumerator) {
  const auto& archives = ZipEnumArchives();
  // The ending must be exactly ".zip": a name without the dot and the longer ".zipper" are both
  // refused.
  for (const std::string& path : {std::string("/data/zip"), std::string("/data/x.zipper/a"),
                                 archives.Folder.Path() + "/plain.txt"})
    EXPECT_EQ(TZipEnumeratorUnderTest::CreateForPath(path, THierarchicalEnumeratorOptions::Empty()), nullptr) << path;
}

TEST_F(ZipEnumeratorTest, FailuresComeWithTheFirstNext) {
  const auto& archives = ZipEnumArchives();
  struct TCase {
    std::string Path;
    std::uint32_t Code;
  };
  // A folder that differs only in case is reported as not found. An absent archive gives the same
  // code as a file that is no archive, not a path error.
  const TCase cases[] = {
      {archives.Nested + "/a/missing", platform::winerror::ERROR_PATH_NOT_FOUND},
      {archives.Mixed + "/DOCS/sub", platform::winerror::ERROR_PATH_NOT_FOUND},
      {archives.NotAZip, platform::winerror::ERROR_INVALID_DATA},
      {archives.Folder.Path() + "/absent.zip", platform::winerror::ERROR_INVALID_DATA},
  };
  for (const auto& c : cases) {
    // Made outside the try block, so an error raised already at creation fails the test instead of
    // passing as the expected one.
    const auto enumerator = ZipEnumFor(c.Path);
    try {
      (void)enumerator->Next();
      ADD_FAILURE() << "no error for " << c.Path;
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), c.Code) << c.Path;
    }
  }
}

TEST_F(ZipEnumeratorTest, ResetListsTheArchiveAsItIsNow) {
  const testing::TTemporaryFolder folder;
  // This test changes its archive, so it cannot use the shared ones.
  const std::string zip = folder.Path() + "/changing.zip";
  testing::WriteZipTestArchive(zip, {{"one.txt", "1"}});
  const auto enumerator = ZipEnumFor(zip);
  EXPECT_EQ(ZipEnumList(*enumerator), (std::vector<TZipListedItem>{{"one.txt", false, 1}}));

  const std::string added = folder.Path() + "/two.txt";
  std::ofstream(added) << "22";
  // The file is added through ResolveZipFile rather than the enumerator, whose own list of names
  // was taken at its first Next. Without the Reset below it would not look at the archive again.
  ResolveZipFile(zip)->Add(added, "");
  enumerator->Reset(THierarchicalEnumeratorFlags{});
  EXPECT_EQ(ZipEnumList(*enumerator), (std::vector<TZipListedItem>{{"one.txt", false, 1}, {"two.txt", false, 2}}));
}

// The factory asks the archive enumerator before the file-system ones, and
// the archive's services are found under "zip:".
TEST_F(ZipEnumeratorTest, IsRegisteredForZipPaths) {
  RegisterProgramEnumerators();
  const std::string zip = ZipEnumArchives().Nested;
  const auto enumerator =
      THierarchicalEnumeratorFactory::CreateForPath(zip + "/a", THierarchicalEnumeratorOptions::Empty(), true);
  ASSERT_NE(std::dynamic_pointer_cast<TZipEnumeratorUnderTest>(enumerator), nullptr);
  EXPECT_EQ(enumerator->GetProtocolPrefix(), "zip:");

  std::shared_ptr<IRemoteStorageService> service;
  // The last argument is the archive path from which the service is made, as GetZipPath confirms.
  ASSERT_TRUE(TQelGlobalContainer::TryResolve(service, "zip:", zip));
  EXPECT_EQ(std::dynamic_pointer_cast<TZipStorageService>(service)->GetZipPath(), zip);
  // Each root gets a service of its own.
  std::shared_ptr<IRemoteStorageService> second;
  ASSERT_TRUE(TQelGlobalContainer::TryResolve(second, "zip:", zip));
  EXPECT_NE(second, service);
}

}  // namespace
}  // namespace qel
