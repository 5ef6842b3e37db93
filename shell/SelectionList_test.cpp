/*
 * Exercises the selection list, its lock, its INI form and its path and size routines against real
 * temporary folders. The fixture builds a small tree with a link that loops back to its top, and
 * checks totals against what the find command counts. Size results arrive through callbacks, so
 * tests that need them pump the main-thread queue until no new result comes. The later tests stand
 * alone and use neither the fixture nor its list.
 */
#include "shell/SelectionList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "shell/QelItemIdList.h"
#include "shell/SelectionListIni.h"
#include "shell/ShellLinkComponent.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using TPaths = std::vector<std::string>;

// The output of a shell command.
std::string SelectionTestRun(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
  ::pclose(pipe);
  return output;
}

// What find counts below the entries (folder entries less their "/*"):
// bytes and files of "-type f", folders of "-type d".
TSelectionSizeTotals SelectionTestFind(const TPaths& entries) {
  TSelectionSizeTotals totals;
  for (std::string path : entries) {
    if (path.ends_with("/*")) path.resize(path.size() - 2);
    std::istringstream sizes(SelectionTestRun("find '" + path + "' -type f -printf '%s\\n'"));
    for (std::int64_t size; sizes >> size;) {
      totals.Size += size;
      ++totals.FileCount;
    }
    std::istringstream folders(SelectionTestRun("find '" + path + "' -type d"));
    for (std::string line; std::getline(folders, line);) ++totals.FolderCount;
  }
  return totals;
}

// Pumps the main-thread queue until the condition holds; false after 20 s.
bool SelectionTestWaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    // Looked at only between two rounds, so a condition that pumps for a while itself can run past
    // the limit.
    if (std::chrono::steady_clock::now() > deadline) return false;
    PumpMainThreadQueue(std::chrono::milliseconds(20));
  }
  return true;
}

// root/other.txt and the tree T:
//   T/f1.txt  T/z.txt  T/empty/  T/a2/  T/a/x.txt  T/a/y.txt  T/a/loop -> T
//   T/a/b/c.txt  T/a/b/d.txt  T/a/b/deep/e.txt
class SelectionListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"T", "T/empty", "T/a", "T/a2", "T/a/b", "T/a/b/deep"})
      std::filesystem::create_directory(fRoot / folder);
    fRoot.WriteFile("other.txt", "o");
    fRoot.WriteFile("T/f1.txt", std::string(10, 'f'));
    fRoot.WriteFile("T/z.txt", std::string(20, 'z'));
    fRoot.WriteFile("T/a/x.txt", std::string(100, 'x'));
    fRoot.WriteFile("T/a/y.txt", std::string(50, 'y'));
    fRoot.WriteFile("T/a/b/c.txt", std::string(1000, 'c'));
    fRoot.WriteFile("T/a/b/d.txt", std::string(7, 'd'));
    fRoot.WriteFile("T/a/b/deep/e.txt", std::string(3, 'e'));
    std::filesystem::create_directory_symlink(fRoot / "T", fRoot / "T/a/loop");
    fList.OnCompletedCalculateFiles = [this](TObject*) { ++fCompleted; };
  }

  std::string T(const std::string& relative = {}) const {
    return relative.empty() ? fRoot / "T" : fRoot / ("T/" + relative);
  }

  // Waits until no size calculation is pending, then answers the totals.
  TSelectionSizeTotals SettledTotals() {
    // No count equals -1, so the first round never settles. With no callback at all, round one
    // sets seen to 0 and round two finds 0 before and after its 300 ms and ends; a callback in
    // between costs a further round.
    int seen = -1;
    // Settled: no new result in a while.
    EXPECT_TRUE(SelectionTestWaitFor([&] {
      const int now = fCompleted;
      PumpMainThreadQueue(std::chrono::milliseconds(300));
      const bool settled = now == seen && now == fCompleted;
      seen = fCompleted;
      return settled;
    }));
    return {fList.Size(), fList.FileCount(), fList.FolderCount()};
  }

  testing::TTemporaryFolder fRoot;
  TQelSelectionList fList;
  int fCompleted = 0;
};

TEST_F(SelectionListTest, StatesOfPathsAroundATickedFolder) {
  fList.AddPathToSelection(T("a"));
  ASSERT_EQ(fList.Paths(), TPaths{T("a/*")});
  struct TCase {
    std::string Path;
    TQelSelectionState State;
    bool SubItem;
  };
  // The top of the tree and "/" are gray because a ticked entry lies below them. The ticked folder
  // is checked but is no sub-item; only what lies beneath it is.
  const std::vector<TCase> cases = {
      {T("a/b/c.txt"), TQelSelectionState::ssChecked, true},
      {T("a/b/"), TQelSelectionState::ssChecked, true},
      {T("a"), TQelSelectionState::ssChecked, false},
      {T("a/*"), TQelSelectionState::ssChecked, false},
      {T(), TQelSelectionState::ssGrayed, false},
      {"/", TQelSelectionState::ssGrayed, false},
      {T("z.txt"), TQelSelectionState::ssUnChecked, false},
      {T("empty"), TQelSelectionState::ssUnChecked, false},
      // A name that only starts like the ticked folder is not below it.
      {T("a2"), TQelSelectionState::ssUnChecked, false},
      {T("missing.txt"), TQelSelectionState::ssDisabled, false},
      {"", TQelSelectionState::ssDisabled, false},
  };
  for (const TCase& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves it unset fails the
    // check.
    bool subItem = !c.SubItem;
    EXPECT_EQ(fList.GetSelectionState(c.Path, subItem), c.State) << c.Path;
    // For the other states the value of subItem is left open.
    if (c.State == TQelSelectionState::ssChecked) {
      EXPECT_EQ(subItem, c.SubItem) << c.Path;
    }
  }
  // Items: the computer folder is partly ticked by any local entry, the
  // network folder only by a network one.
  bool subItem = false;
  EXPECT_EQ(fList.IsPIDLSelected(TQelItemIdList::CreateFromPath(T("a/x.txt")), subItem),
            TQelSelectionState::ssChecked);
  EXPECT_TRUE(subItem);
  EXPECT_EQ(fList.IsPIDLSelected(TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DRIVES, false), subItem),
            TQelSelectionState::ssGrayed);
  EXPECT_EQ(fList.IsPIDLSelected(TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_NETWORK, false), subItem),
            TQelSelectionState::ssDisabled);
  EXPECT_EQ(fList.IsPIDLSelected(nullptr, subItem), TQelSelectionState::ssDisabled);

  // An entry elsewhere that merely contains the folder's path leaves it unticked.
  const std::string elsewhere = fRoot / ("elsewhere" + T());
  std::filesystem::create_directories(elsewhere);
  TQelSelectionList other;
  other.AddPathToSelection(elsewhere);
  EXPECT_EQ(other.IsPathSelected(T()), TQelSelectionState::ssUnChecked);
}

TEST_F(SelectionListTest, TotalsEqualWhatFindCountsAlsoAfterUntickingAFile) {
  fList.AddPathToSelection(T());
  // By the fixture this is 1190 bytes in 7 files and 6 folders, the top folder among them; the
  // looping link adds nothing.
  EXPECT_EQ(SettledTotals(), SelectionTestFind({T()}));

  // Unticking a file two levels below the ticked folder keeps its siblings
  // and those of every folder up to the ticked one.
  fList.RemovePathFromSelection(T("a/b/c.txt"));
  TPaths entries = fList.Paths();
  // The order in which the siblings are put in is not part of the test, so both lists are sorted.
  std::sort(entries.begin(), entries.end());
  TPaths expected = {T("a/b/d.txt"), T("a/b/deep/*"), T("a/loop"), T("a/x.txt"), T("a/y.txt"),
                     T("a2/*"),      T("empty/*"),    T("f1.txt"),  T("z.txt")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries, expected);
  EXPECT_EQ(fList.IsPathSelected(T("a/b/c.txt")), TQelSelectionState::ssUnChecked);
  EXPECT_EQ(fList.IsPathSelected(T("a/b")), TQelSelectionState::ssGrayed);
  EXPECT_EQ(fList.IsPathSelected(T("a/b/deep/e.txt")), TQelSelectionState::ssChecked);
  // Now 190 bytes in 6 files and 3 folders: the folders that were split up are no longer counted,
  // only "a/b/deep", "a2" and "empty".
  EXPECT_EQ(SettledTotals(), SelectionTestFind(entries));

  // Ticking it again completes the folders upwards to the one entry.
  fList.AddPathToSelection(T("a/b/c.txt"));
  // The file completes "a/b", which completes "a", which completes the top folder, so nine entries
  // and one file shrink to a single entry.
  EXPECT_EQ(fList.Paths(), TPaths{T("*")});
  EXPECT_EQ(SettledTotals(), SelectionTestFind({T()}));

  fList.RemovePathFromSelection(T());
  EXPECT_TRUE(fList.IsEmpty());
  EXPECT_EQ(SettledTotals(), TSelectionSizeTotals());
}

TEST_F(SelectionListTest, TickingKeepsTheListMinimal) {
  // A folder over a ticked subfolder replaces it.
  fList.AddPathToSelection(T("a/b/deep"));
  fList.AddPathToSelection(T("a/b/c.txt"));
  fList.AddPathToSelection(T("a"));
  EXPECT_EQ(fList.Paths(), TPaths{T("a/*")});
  fList.Clear();

  // The last child of a folder ticks the folder, not the one above while it
  // has unticked children.
  for (const char* child : {"a/b/c.txt", "a/b/deep", "a/b/d.txt"}) fList.AddPathToSelection(child[0] ? T(child) : "");
  EXPECT_EQ(fList.Paths(), TPaths{T("a/b/*")});
  // An empty folder is ticked only itself.
  EXPECT_EQ(fList.IsPathSelected(T("empty")), TQelSelectionState::ssUnChecked);
  // Unticking a partly ticked folder removes what is below it.
  fList.RemovePathFromSelection(T("a"));
  EXPECT_TRUE(fList.IsEmpty());

  std::vector<std::string> invalid;
  fList.OnInvalidPath = [&](TQelSelectionList*, const std::string& path) { invalid.push_back(path); };
  fList.AddPathToSelection(T("missing"));
  // The path is reported exactly once, in the form it was given.
  EXPECT_EQ(invalid, TPaths{T("missing")});
  EXPECT_TRUE(fList.IsEmpty());
}

TEST_F(SelectionListTest, FindNextGivesFileEntriesThenFolderFilesBeforeSubfolders) {
  // The folder exists while it is ticked and is deleted afterwards, which leaves an entry that the
  // walk cannot open and must pass over.
  std::filesystem::create_directory(T("gone"));
  fRoot.WriteFile("T/gone/g.txt", "g");
  fList.AddPathToSelection(T("z.txt"));
  fList.AddPathToSelection(T("gone"));
  fList.AddPathToSelection(T("a"));
  std::filesystem::remove_all(T("gone"));

  TPaths walk;
  for (std::string file = fList.FindNext(); !file.empty(); file = fList.FindNext()) walk.push_back(file);
  // One file entry and six from "a": two files and the link in it, two files in "a/b" and one in
  // "a/b/deep".
  ASSERT_EQ(walk.size(), 7U);
  EXPECT_EQ(walk[0], T("z.txt"));
  // The folder's own files, then b's, then deep's (the link is a file).
  auto rank = [&](const std::string& path) {
    if (path.starts_with(T("a/b/deep/"))) return 3;
    if (path.starts_with(T("a/b/"))) return 2;
    return 1;
  };
  // Starts at 2 because walk[0] is the file entry. Within one folder the order is that of the
  // listing, so only the folders' ranks are compared.
  for (std::size_t i = 2; i < walk.size(); ++i) EXPECT_LE(rank(walk[i - 1]), rank(walk[i])) << walk[i];
  TPaths sorted(walk.begin() + 1, walk.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (TPaths{T("a/b/c.txt"), T("a/b/d.txt"), T("a/b/deep/e.txt"), T("a/loop"), T("a/x.txt"),
                            T("a/y.txt")}));
  // After the end the walk starts again.
  EXPECT_EQ(fList.FindNext(), T("z.txt"));
  // The walk stands right after its first file at this point, with no folder opened yet.
  const TPaths all = fList.GetListOfAllFiles();
  EXPECT_EQ(all.size(), 7U);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  // Listing all files leaves the walk where it was.
  EXPECT_EQ(fList.FindNext(), walk[1]);
}

// Counts the check-box refreshes that reach a linked control.
class TSelectionTestControl : public IQelShellControl {
 public:
  void SetShellLink(TQelShellLink*) override {}
  TQelShellLink* GetShellLink() override { return nullptr; }
  void LinkedFolderChanged(const std::shared_ptr<IItemIdList>&) override {}
  void LinkedFileChanged(const std::shared_ptr<IItemIdList>&, const std::shared_ptr<IItemIdList>&) override {}
  void SelectAll() override {}
  // A refresh without an item concerns the whole control, one with an item only that item; levels
  // other than the check boxes are not counted.
  void Refresh(TRefreshLevel level, const std::shared_ptr<IItemIdList>& item) override {
    if (level == TRefreshLevel::rfCheckboxes) (item ? ItemRefreshes : FullRefreshes)++;
  }
  bool GoUp() override { return false; }
  int ItemRefreshes = 0;
  int FullRefreshes = 0;
};

TEST_F(SelectionListTest, AnUpdateBracketRedrawsTheCheckBoxesOnce) {
  TQelShellLink link;
  const auto control = std::make_shared<TSelectionTestControl>();
  link.RegisterShellControl(control);
  // The link's own list is used instead of the fixture's, since the refreshes reach the control
  // through the link.
  TQelSelectionList& list = link.SelectionList();
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };

  list.BeginUpdate();
  for (const char* file : {"f1.txt", "a/x.txt", "a/b/c.txt"}) list.AddPathToSelection(T(file));
  list.EndUpdate();
  // Four calls, not one: the bracket gathers the redraws but does not reduce OnChange to a single
  // call.
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(control->FullRefreshes, 1);
  EXPECT_EQ(control->ItemRefreshes, 0);

  // Outside a bracket every change redraws its own item.
  list.RemovePathFromSelection(T("f1.txt"));
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(control->ItemRefreshes, 1);
}

TEST_F(SelectionListTest, TheIniSectionRoundTripsAlsoWithKeysAnIniLineCannotHold) {
  // As the keys are full paths, the odd characters stand in the middle. Of these names only the
  // one with "=" calls for quotes; KeyLinesRoundTrip covers keys that begin with such characters.
  const std::string odd[] = {"k=v.txt", ";semi", "\"quoted", " blank", "back\\slash"};
  // The files must exist, because ticking a missing path is refused.
  for (const std::string& name : odd) fRoot.WriteFile("T/" + name, "o");
  fList.AddPathToSelection(T("a"));
  fList.AddPathToSelection(T("z.txt"));
  for (const std::string& name : odd) fList.AddPathToSelection(T(name));
  // The folder "a", "z.txt" and the five odd names; other children of the top folder stay
  // unticked, so the entries do not merge into one.
  ASSERT_EQ(fList.Count(), 7);

  const std::string ini = fRoot / "sel.ini";
  // The stream is a temporary, closed at the end of the statement, so the text is on file before
  // the list reads it. The section lies between two others to show that it keeps its place.
  std::ofstream(ini) << "[Before]\nkey=1\n[S]\nstale=\n[After]\nother=2\n";
  fList.SaveToIniFile(ini, "S");
  std::ifstream in(ini);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The unquoted keys follow the neighbouring section directly, in the order in which they were
  // ticked.
  EXPECT_NE(text.find("[Before]\nkey=1\n[S]\n" + T("a/*") + "=\n" + T("z.txt") + "=\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"" + T("k=v.txt") + "\"=\n"), std::string::npos) << text;
  // Outside quotes the backslash is written once, not doubled.
  EXPECT_NE(text.find(T("back\\slash") + "=\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[After]\nother=2\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("stale"), std::string::npos) << text;

  TQelSelectionList loaded;
  loaded.LoadFromIniFile(ini, "s");  // section names ignore case
  // Compared unsorted, so the order of the entries must survive as well.
  EXPECT_EQ(loaded.Paths(), fList.Paths());

  // A section written before quoting existed loads as it stands.
  std::ofstream(ini) << "; comment\n[Old]\n" << T("a/b/*") << "=\n\n" << T("f1.txt") << "=\n";
  loaded.LoadFromIniFile(ini, "Old");
  EXPECT_EQ(loaded.Paths(), (TPaths{T("a/b/*"), T("f1.txt")}));
  // A missing file is no error: it gives no keys, and the list loaded before is cleared.
  loaded.LoadFromIniFile(fRoot / "missing.ini", "Old");
  EXPECT_TRUE(loaded.IsEmpty());
}

TEST_F(SelectionListTest, WorkersAskForStatesWhileTheMainThreadTicks) {
  std::atomic<bool> done{false};
  std::atomic<int> answers{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 2; ++i) {
    workers.emplace_back([&] {
      while (!done) {
        const TQelSelectionState state = fList.IsPathSelected(T("a/b/c.txt"));
        // The file exists throughout, so whichever moment of the changes a worker meets, the
        // answer may vary but must not be disabled.
        EXPECT_NE(state, TQelSelectionState::ssDisabled);
        ++answers;
      }
    });
  }
  // Each round takes the list through merging entries, splitting a ticked folder and clearing, so
  // the workers ask in the middle of different kinds of change.
  for (int round = 0; round < 30; ++round) {
    fList.AddPathToSelection(T("a/b/c.txt"));
    fList.AddPathToSelection(T("a/b/deep"));
    fList.RemovePathFromSelection(T("a/b/c.txt"));
    fList.AddPathToSelection(T("a"));
    fList.RemovePathFromSelection(T("a/x.txt"));
    fList.Clear();
  }
  // The rounds may be over before the workers have really started, so some answers are awaited
  // before they are stopped. An EXPECT goes on after a failure; leaving the test here would
  // destroy threads that are not joined.
  EXPECT_TRUE(SelectionTestWaitFor([&] { return answers > 10; }));
  done = true;
  for (std::thread& worker : workers) worker.join();
}

TEST(SelectionListLockTest, TheWriterTakesItAgainWhileOthersWait) {
  TSelectionListLock lock;
  lock.BeginWrite();
  lock.BeginWrite();
  // Two writes and a read by the same thread bring the depth to 3; a wait in any of them would
  // hang the test.
  lock.BeginRead();
  std::atomic<bool> read{false};
  std::thread reader([&] {
    const TSelectionListReadLock readLock(lock);
    read = true;
  });
  // Gives the other thread time to reach the lock; a lock that let it in would show here.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(read);
  lock.EndRead();
  // EndRead and this call lower the depth from 3 to 1, which must still keep the reader out.
  lock.EndWrite();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(read);  // still held once
  // The depth reaches 0, which wakes the reader; join() would hang if it were not woken.
  lock.EndWrite();
  reader.join();
  EXPECT_TRUE(read);

  // Readers share it.
  const TSelectionListReadLock held(lock);
  // Runs on a second thread while the first still reads; join() returns only if both can hold the
  // lock together.
  std::thread other([&] { const TSelectionListReadLock readLock(lock); });
  other.join();
}

TEST(SelectionIniTest, KeyLinesRoundTrip) {
  struct TCase {
    std::string Key;
    std::string Line;
  };
  // The backslashes of "C:\Data\*" stay single because the key needs no quotes. In the key made of
  // a quote, q, a backslash and a quote, both quotes and the backslash are escaped.
  const std::vector<TCase> cases = {
      {"/a/b/*", "/a/b/*="},
      {"C:\\Data\\*", "C:\\Data\\*="},
      {"/a=b", "\"/a=b\"="},
      {";x", "\";x\"="},
      {"\"q\\\"", "\"\\\"q\\\\\\\"\"="},
      {"/line\nbreak\r", "\"/line\\nbreak\\r\"="},
      {" lead", "\" lead\"="},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(SelectionIniKeyLine(c.Key), c.Line);
    std::string key;
    EXPECT_TRUE(SelectionIniParseKey(c.Line, key)) << c.Line;
    EXPECT_EQ(key, c.Key);
  }
  std::string key;
  EXPECT_FALSE(SelectionIniParseKey("; a comment", key));
  EXPECT_FALSE(SelectionIniParseKey("   ", key));
  // The form of a line edited by hand: blanks around the key and after "=" are dropped, the one
  // inside the key is kept.
  EXPECT_TRUE(SelectionIniParseKey("  /old key =  ", key));
  EXPECT_EQ(key, "/old key");
}

TEST(SelectionListPathsTest, WindowsLongPathFormsAreText) {
  struct TCase {
    std::string Path;
    std::string LongForm;
    std::string ApiPath;
  };
  // The two forms differ only for the last path, which is no Windows path: the long form adds the
  // prefix regardless, the call path leaves it out.
  const std::vector<TCase> cases = {
      {"C:\\", "\\\\?\\C:", "\\\\?\\C:"},
      {"C:\\A\\", "\\\\?\\C:\\A", "\\\\?\\C:\\A"},
      {"\\\\srv\\share\\*", "\\\\?\\UNC\\srv\\share\\*", "\\\\?\\UNC\\srv\\share\\*"},
      {"\\\\?\\C:\\x", "\\\\?\\C:\\x", "\\\\?\\C:\\x"},
      {"/home/u/", "\\\\?\\/home/u", "/home/u"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TQelSelectionList::GetLongPathForm(c.Path), c.LongForm) << c.Path;
    EXPECT_EQ(TQelSelectionList::GetUnicodeAPICallPath(c.Path), c.ApiPath) << c.Path;
  }
  // A trailing slash belongs to the folder's own name, so the parent of "/a/b/" is not "/a/b".
  EXPECT_EQ(TQelSelectionList::GetParentPathFromPath("/a/b/"), "/a/");
  EXPECT_EQ(TQelSelectionList::GetParentPathFromPath("/a/*"), "/a/");
}

TEST(SelectionListPathsTest, FileRoutinesWorkOnLinuxPaths) {
  const testing::TTemporaryFolder root;
  EXPECT_THROW((void)TQelSelectionList::ForceDirectories(""), EInvalidOperation);
  // Three levels are missing, and the trailing slash must not count as a fourth.
  EXPECT_TRUE(TQelSelectionList::ForceDirectories(root / "x/y/z/"));
  EXPECT_TRUE(TQelSelectionList::IsFolder(root / "x/y/z"));
  EXPECT_TRUE(TQelSelectionList::ForceDirectories(root / "x/y"));
  // "*" and "?" are ordinary characters in Linux file names, so the routines must take them
  // literally here and not as a pattern.
  EXPECT_TRUE(TQelSelectionList::CreateFile(root / "x/f*?.txt"));
  EXPECT_TRUE(TQelSelectionList::IsFile(root / "x/f*?.txt"));
  EXPECT_FALSE(TQelSelectionList::IsFolder(root / "x/f*?.txt"));
  // The parent is a file: creating a folder there fails, and the second look at the status finds
  // no folder either.
  EXPECT_FALSE(TQelSelectionList::ForceDirectories(root / "x/f*?.txt/sub"));
  // Unlike ForceDirectories, CreateFile does not make the folders above.
  EXPECT_FALSE(TQelSelectionList::CreateFile(root / "missing/f.txt"));
  EXPECT_TRUE(TQelSelectionList::IsFolder("/"));

  TSelectionFindData data;
  std::vector<std::string> names;
  auto handle = TQelSelectionList::FindFirstFile(root / "x/*", data);
  ASSERT_TRUE(handle);
  // FindFirstFile has already filled in the first entry, so it is used before FindNext is asked.
  do names.push_back(data.Name + (data.IsFolder() ? "/" : ""));
  while (handle->FindNext(data));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"f*?.txt", "y/"}));
  // An empty folder gives no handle rather than "." or ".."; the walk over ticked folders relies
  // on this to skip it.
  EXPECT_FALSE(TQelSelectionList::FindFirstFile(root / "x/y/z/*", data));  // empty
}

TEST(SelectionSizeTest, FollowingLinksCountsEveryFolderOnce) {
  const testing::TTemporaryFolder root;
  std::filesystem::create_directories(root / "t/sub");
  root.WriteFile("t/sub/f", "12345");
  std::filesystem::create_directory_symlink(root / "t", root / "t/sub/up");
  std::filesystem::create_symlink(root / "t/sub/f", root / "t/f-link");
  root.WriteFile("outside.txt", "123");
  std::filesystem::create_symlink(root / "outside.txt", root / "t/out-link");
  // The 5 bytes of the one real file, and the folders "t" and "sub"; none of the three links
  // counts.
  EXPECT_EQ(CalculateSelectionSize(root / "t", false, nullptr), (TSelectionSizeTotals{5, 1, 2}));
  // Followed: a link out of the tree counts as what it leads to; links back
  // into the tree (the loop, the file counted already) add nothing.
  EXPECT_EQ(CalculateSelectionSize(root / "t", true, nullptr), (TSelectionSizeTotals{8, 2, 2}));
  // A root that is a file counts just itself and no folder.
  EXPECT_EQ(CalculateSelectionSize(root / "t/sub/f", false, nullptr), (TSelectionSizeTotals{5, 1, 0}));
  // Unfollowed, a link is not a regular file, so all totals stay 0.
  EXPECT_EQ(SelectionFileTotals(root / "t/f-link", false), TSelectionSizeTotals{});
  EXPECT_EQ(SelectionFileTotals(root / "t/f-link", true), (TSelectionSizeTotals{5, 1, 0}));
}

}  // namespace
}  // namespace qel
