/*
 * Runs the icon catalog against a fake MIME database and file system, so that tests check both the
 * index that comes back and how often the sources were asked for it. A new fake and a new catalog
 * are made for each test, which starts the call counts at zero with empty caches. The order of
 * look-ups within a test matters, since an earlier one fills the cache that a later one reads. The
 * last test makes the same look-ups from eight threads at once.
 */
#include "ui/kit/SystemImageListCatalog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>

#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

// A MIME database of three types and a file system of one folder and one
// file, counting what the catalog asks of them.
struct TCountingIconSources {
  // Atomic because the icon cache and the file-type cache have separate locks: two threads can be
  // inside TypeByName at the same moment.
  std::atomic<int> TypeByNameCalls = 0;
  std::atomic<int> PathKindCalls = 0;
  std::atomic<int> TypeOfFileCalls = 0;
  // Names asked of the database, in any order.
  std::multiset<std::string> AskedNames;
  // Guards the insertions into AskedNames. The tests read the set without it, so no look-up may be
  // running by then.
  std::mutex AskedLock;

  // Both spellings of an extension give equal icon names, which is what lets two cache keys end in
  // one index. ".broken" stands for a database without an answer (empty Name); other names, a bare
  // "test" included, count as unknown data.
  static TSystemFileType TypeOfName(std::string_view name) {
    if (name.ends_with(".pdf") || name.ends_with(".PDF"))
      return {"application/pdf", {"application-pdf", "x-office-document"}, "PDF document"};
    if (name.ends_with(".txt") || name.ends_with(".TXT")) return {"text/plain", {"text-plain", "text-x-generic"}, "plain text document"};
    if (name.ends_with(".broken")) return {};
    return {"application/octet-stream", {"application-x-generic"}, "unknown"};
  }

  // The functions keep a pointer to this object, so it must stay in place for as long as a catalog
  // uses them.
  TSystemIconSources Sources() {
    TSystemIconSources sources;
    sources.TypeByName = [this](std::string_view name) {
      ++TypeByNameCalls;
      {
        const std::lock_guard lock(AskedLock);
        AskedNames.emplace(name);
      }
      return TypeOfName(name);
    };
    sources.PathKind = [this](std::string_view path) {
      ++PathKindCalls;
      if (path == "/data/folder") return TSystemPathKind::Folder;
      if (path == "/data/notes") return TSystemPathKind::File;
      return TSystemPathKind::None;
    };
    // The path is ignored: "/data/notes" is the only file of the fake, and its name has no
    // extension that could give the type.
    sources.TypeOfFile = [this](std::string_view) {
      ++TypeOfFileCalls;
      return TSystemFileType{"text/plain", {"text-plain", "text-x-generic"}, "plain text document"};
    };
    return sources;
  }
};

class SystemImageListCatalogTest : public ::testing::Test {
 protected:
  TCountingIconSources fFake;
  // Declared after fFake, since members are made in order and destroyed in reverse: the pointer
  // held by the sources stays valid for the catalog's whole life.
  TSystemIconCatalog fCatalog{fFake.Sources()};
};

TEST_F(SystemImageListCatalogTest, ExtensionWithAndWithoutDotAndAMissingFileShareOneEntry) {
  const int byName = fCatalog.IndexFromExtension("pdf");
  EXPECT_GE(byName, 0);
  EXPECT_EQ(fCatalog.IndexFromExtension(".pdf"), byName);
  EXPECT_EQ(fCatalog.IndexFromPathByExt("/nonexistent/a.pdf"), byName);
  EXPECT_EQ(fFake.PathKindCalls, 0) << "look-ups by extension never touch the disk";
  // By path: one status call finds nothing, and the extension's entry answers.
  EXPECT_EQ(fCatalog.IndexFromPath("/nonexistent/a.pdf"), byName);
  EXPECT_EQ(fFake.PathKindCalls, 1);
  EXPECT_EQ(fFake.TypeOfFileCalls, 0);
  // Four look-ups but one question: "pdf", ".pdf" and both paths come down to the key ".pdf",
  // asked once as "test.pdf".
  EXPECT_EQ(fFake.TypeByNameCalls, 1);
  EXPECT_EQ(fCatalog.Choice(byName).IconNames, (std::vector<std::string>{"application-pdf", "x-office-document"}));
}

TEST_F(SystemImageListCatalogTest, UpperCaseExtensionIsAKeyOfItsOwn) {
  const int lower = fCatalog.IndexFromExtension("txt");
  EXPECT_EQ(fCatalog.IndexFromExtension(".txt"), lower);
  const int upper = fCatalog.IndexFromExtension("TXT");
  EXPECT_EQ(fFake.AskedNames, (std::multiset<std::string>{"test.txt", "test.TXT"}));
  // Two keys, but the same type: the same icon and index.
  EXPECT_EQ(upper, lower);
}

TEST_F(SystemImageListCatalogTest, OpenAndClosedFoldersKeepIndexesOfTheirOwn) {
  const int closed = fCatalog.FolderIndex(false);
  const int opened = fCatalog.FolderIndex(true);
  EXPECT_NE(closed, opened);
  // Whichever is asked first, each keeps its own.
  EXPECT_EQ(fCatalog.FolderIndex(false), closed);
  EXPECT_EQ(fCatalog.FolderIndex(true), opened);
  // The kind is part of the text by which choices are told apart, as are the names, so the two
  // folders cannot fall together.
  EXPECT_EQ(fCatalog.Choice(closed).Kind, TSystemIconKind::Folder);
  EXPECT_EQ(fCatalog.Choice(opened).Kind, TSystemIconKind::OpenFolder);
  EXPECT_EQ(fCatalog.Choice(opened).IconNames.front(), "folder-open");
}

TEST_F(SystemImageListCatalogTest, PathsByFormAndByWhatIsThere) {
  const int folder = fCatalog.FolderIndex(false);
  // Three separators are the most a share may have; "//server/share/a.pdf" has four and would go
  // by its extension.
  EXPECT_EQ(fCatalog.IndexFromPathByExt("//server/share"), folder);
  EXPECT_EQ(fCatalog.IndexFromPathByExt("/home/a/"), folder);
  EXPECT_EQ(fCatalog.IndexFromPathByExt("/home/a/report.pdf"), fCatalog.IndexFromExtension("pdf"));
  EXPECT_EQ(fFake.PathKindCalls, 0);

  EXPECT_EQ(fCatalog.IndexFromPath("/data/folder"), folder);
  // A file without extension gets its type from its content.
  EXPECT_EQ(fCatalog.IndexFromPath("/data/notes"), fCatalog.IndexFromExtension("txt"));
  EXPECT_EQ(fFake.TypeOfFileCalls, 1);
  // A pattern is shown as a folder without a status call.
  const int calls = fFake.PathKindCalls;
  EXPECT_EQ(fCatalog.IndexFromPath("/data/*.pdf"), folder);
  EXPECT_EQ(fFake.PathKindCalls, calls);
  // An empty path is turned away before the file system is asked.
  EXPECT_EQ(fCatalog.IndexFromPath(""), -1);
}

TEST_F(SystemImageListCatalogTest, UnansweredExtensionIsMinusOneAndNotAskedAgain) {
  EXPECT_EQ(fCatalog.IndexFromExtension("broken"), -1);
  EXPECT_EQ(fCatalog.IndexFromExtension(".broken"), -1);
  EXPECT_EQ(fFake.TypeByNameCalls, 1);
  EXPECT_TRUE(fCatalog.Choice(-1).IconNames.empty());
  // No choice has been stored here, so Count() is 0 and this asks for index 0, the first one past
  // the end.
  EXPECT_TRUE(fCatalog.Choice(fCatalog.Count()).IconNames.empty());
}

TEST_F(SystemImageListCatalogTest, FileTypesAreCachedOnlyWhenAnswered) {
  EXPECT_EQ(fCatalog.FileType("pdf"), "PDF document");
  EXPECT_EQ(fCatalog.FileType(".pdf"), "PDF document");
  EXPECT_EQ(fFake.TypeByNameCalls, 1);
  EXPECT_EQ(fCatalog.FileType("broken"), "");
  EXPECT_EQ(fCatalog.FileType("broken"), "");
  // One call for "pdf" and two for "broken", whose empty answer is not kept.
  EXPECT_EQ(fFake.TypeByNameCalls, 3) << "no answer is asked for again";
  EXPECT_EQ(fCatalog.FileType(""), "unknown");
  EXPECT_TRUE(fFake.AskedNames.contains("test"));
}

TEST_F(SystemImageListCatalogTest, UnknownFileIsTheDatabasesAnswerForUnknownData) {
  const int unknown = fCatalog.UnknownFileIndex();
  EXPECT_EQ(fCatalog.IndexFromExtension("xyz"), unknown);
  EXPECT_NE(unknown, fCatalog.IndexFromExtension("pdf"));
}

TEST_F(SystemImageListCatalogTest, WorkersAtOnceGetOneIndexPerTypeAndOneQueryPerKey) {
  const std::vector<std::string> extensions = {"pdf", ".pdf", "txt", "TXT", "xyz", "broken", "a", "b", "c", "d"};
  std::vector<std::map<std::string, int>> seen(8);
  testing::RunConcurrently(8, [&](int thread) {
    for (int round = 0; round < 50; ++round)
      for (std::size_t i = 0; i < extensions.size(); ++i) {
        // Each thread starts at another place in the list, thread 0 with "pdf" and thread 3 with
        // "TXT", so different keys are entered at the same time.
        const std::string& extension = extensions[(i + static_cast<std::size_t>(thread)) % extensions.size()];
        const int index = fCatalog.IndexFromExtension(extension);
        (void)fCatalog.FileType(extension);
        (void)fCatalog.FolderIndex(round % 2 == 0);
        (void)fCatalog.Choice(index);
        // Needs no lock: each thread writes to its own map, and the vector keeps its size.
        seen[static_cast<std::size_t>(thread)][extension] = index;
      }
  });
  // Indexes are given out in order of arrival, so their numbers may differ between runs; only
  // their agreement can be checked.
  for (const auto& threadSeen : seen) EXPECT_EQ(threadSeen, seen.front());
  EXPECT_EQ(seen.front().at("pdf"), seen.front().at(".pdf"));
  EXPECT_EQ(seen.front().at("xyz"), seen.front().at("a"));
  // One question per key and cache, however many threads asked at once.
  const auto askedOf = [&](const std::string& name) { return fFake.AskedNames.count(name); };
  EXPECT_EQ(askedOf("test.pdf"), 2u);  // once for the icon, once for the type text
  // "test.broken" would not fit this rule: one question for the icon, whose -1 is kept, and 8 x 50
  // = 400 for the type text.
  EXPECT_EQ(askedOf("test.TXT"), 2u);
  EXPECT_EQ(fCatalog.Count(), 5) << "pdf, text, unknown data, closed and open folder";
}

}  // namespace
}  // namespace qel
