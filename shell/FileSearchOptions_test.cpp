/*
 * Exercises TQelSearchOptions, the set of criteria that decides whether a folder entry belongs to
 * a search result. The early tests feed Matches and MatchesDates with find data built in memory,
 * so patterns, kind, size, dates and the hidden attribute can be varied without a disk. ToAQS and
 * FilterList are compared with literal text to pin down how the criteria are written out and how a
 * filter is split. The last test builds a real tree, runs its entries through the item id round
 * trip and expects the same paths that find(1) prints for equivalent arguments.
 */
#include "shell/FileSearchOptions.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "columns/PropertyValueDates.h"
#include "core/files/FileAttributes.h"
#include "core/text/RegExUtils.h"
#include "core/text/DateTimeConvert.h"
#include "shell/FileSystemFolder.h"
#include "shell/ItemIds.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// With attributes 0 the entry is a visible file. The times keep the defaults of TItemIdFindData,
// so a test that sets date bounds has to fill them in itself.
TItemIdFindData FileSearchFile(std::uint64_t size = 0, std::uint32_t attributes = 0) {
  TItemIdFindData data;
  data.Attributes = attributes;
  data.Size = size;
  return data;
}

TItemIdFindData FileSearchFolder() { return FileSearchFile(0, fileattr::FILE_ATTRIBUTE_DIRECTORY); }

// Uses an empty, visible file, so with kind, size and dates at their defaults the result depends
// on the name alone. The folder ends with a slash because the full path is folder plus name: "x"
// is compared as "/data/x".
bool FileSearchNameMatches(const TQelSearchOptions& options, const std::string& name) {
  return options.Matches(name, FileSearchFile(), "/data/");
}

TEST(FileSearchOptions, NewInstanceTakesEverythingButDotEntriesAndHiddenOnes) {
  const TQelSearchOptions options;
  // The list stays empty while Filter reads "*": no pattern means no restriction on the name, and
  // "*" is just its written form.
  EXPECT_TRUE(options.FilterList().empty());
  EXPECT_EQ(options.Filter(), "*");
  EXPECT_EQ(options.ToAQS(), "*");
  EXPECT_TRUE(options.Matches("report.txt", FileSearchFile(12345), "/data/"));
  EXPECT_TRUE(options.Matches("sub", FileSearchFolder(), "/data/"));
  EXPECT_FALSE(options.Matches(".", FileSearchFolder(), "/data/"));
  EXPECT_FALSE(options.Matches("..", FileSearchFolder(), "/data/"));
  EXPECT_FALSE(options.Matches(".profile", FileSearchFile(1, fileattr::FILE_ATTRIBUTE_HIDDEN), "/data/"));

  TQelSearchOptions hidden;
  hidden.SetIncludeHidden(true);
  EXPECT_TRUE(hidden.Matches(".profile", FileSearchFile(1, fileattr::FILE_ATTRIBUTE_HIDDEN), "/data/"));
  // Including hidden entries lifts only the hidden check; "." and ".." stay refused.
  EXPECT_FALSE(hidden.Matches("..", FileSearchFolder(), "/data/"));
}

// A filter is cut at semicolons and the parts are trimmed. With AutoWildcard on, a part without a
// wildcard gets a star on both sides, and the result is sorted without duplicates. "a?c;\tx\n"
// thus gives "*x*" and "a?c": tab and newline go, x is wrapped, and a?c keeps its own wildcard. An
// empty part in the middle survives, as "**" when wrapped and as "" when not.
TEST(FileSearchOptions, FilterSplitsIntoSortedWrappedPatterns) {
  struct TCase {
    const char* Filter;
    bool AutoWildcard;
    std::vector<std::string> Patterns;
  };
  const std::vector<TCase> cases = {
      {"foo", true, {"*foo*"}},
      {"foo", false, {"foo"}},
      {"b;a", true, {"*a*", "*b*"}},
      {" *.txt; *.doc ", true, {"*.doc", "*.txt"}},
      {"a;;b", true, {"**", "*a*", "*b*"}},
      {"a;;b", false, {"", "a", "b"}},
      {"Foo;*foo*;FOO", true, {"*Foo*"}},  // wrapped entries collapse, case ignored
      {"a?c;\tx\n", true, {"*x*", "a?c"}},
      {"x;", true, {"*x*"}},  // the trailing empty rest is not a part
  };
  for (const TCase& c : cases) {
    TQelSearchOptions options;
    options.SetAutoWildcard(c.AutoWildcard);
    options.SetFilter(c.Filter);
    EXPECT_EQ(options.FilterList(), c.Patterns) << c.Filter << " auto " << c.AutoWildcard;
    // The filter text reads back exactly as it was set, spaces and duplicates included; only the
    // pattern list is normalised.
    EXPECT_EQ(options.Filter(), c.Filter);
  }
}

TEST(FileSearchOptions, FilterChangesRebuildWhatMatches) {
  TQelSearchOptions options;
  options.SetFilter("foo");
  EXPECT_TRUE(FileSearchNameMatches(options, "my FOOd.txt"));
  EXPECT_FALSE(FileSearchNameMatches(options, "bar.txt"));

  // The patterns are derived again from the stored text, so "*foo*" becomes "foo" without a new
  // SetFilter. The mask then has to cover the whole name: "FOO" passes, "my food.txt" no longer
  // does.
  options.SetAutoWildcard(false);
  EXPECT_EQ(options.FilterList(), std::vector<std::string>{"foo"});
  EXPECT_TRUE(FileSearchNameMatches(options, "FOO"));
  EXPECT_FALSE(FileSearchNameMatches(options, "my food.txt"));

  // An empty filter removes the restriction altogether. It does not leave one empty pattern, which
  // would refuse "bar.txt".
  options.SetFilter("");
  EXPECT_EQ(options.Filter(), "*");
  EXPECT_TRUE(options.FilterList().empty());
  EXPECT_TRUE(FileSearchNameMatches(options, "bar.txt"));

  TQelSearchOptions empties;
  empties.SetFilter("a;;b");
  // The empty middle part was wrapped to "**", which takes any name, so "zzz" passes without
  // containing an a or a b.
  EXPECT_TRUE(FileSearchNameMatches(empties, "zzz"));

  // A very long list keeps its last pattern.
  std::string longFilter;
  // The 3000 parts come to 22890 characters, enough to show a limit on the length of the combined
  // pattern if there were one.
  for (int i = 0; i < 3000; ++i) longFilter += "p" + std::to_string(i) + ".x;";
  longFilter += "last.txt";
  TQelSearchOptions longList;
  longList.SetFilter(longFilter);
  EXPECT_TRUE(FileSearchNameMatches(longList, "LAST.TXT"));
}

TEST(FileSearchOptions, WildcardsAndFullPaths) {
  struct TCase {
    const char* Filter;
    bool FullPath;
    const char* Name;
    bool Expected;
  };
  // "*.*" also takes names without a dot, while "*." takes only those. A question mark stands for
  // exactly one character, so "a?c" fits "abc" but not "abbc". Case is ignored beyond ASCII too,
  // as the umlaut case shows. A mask containing the folder can match only when full paths are
  // compared.
  const std::vector<TCase> cases = {
      {"*.txt", false, "a.TXT", true},      {"*.txt", false, "a.txt.bak", false},
      {"*.*", false, "README", true},       {"*.", false, "README", true},
      {"*.", false, "a.b", false},          {"a?c", false, "abc", true},
      {"a?c", false, "abbc", false},        {"*/data/*", false, "x", false},
      {"*/data/*", true, "x", true},        {"/data/x", true, "x", true},
      {"*.doc;*.txt", false, "n.doc", true}, {"*ärger*", false, "ÄRGER.TXT", true},
  };
  for (const TCase& c : cases) {
    TQelSearchOptions options;
    options.SetFilter(c.Filter);
    // Set after the filter on purpose of order: the switch has to take effect on patterns that
    // already exist.
    options.SetUseFullPathWhenComparing(c.FullPath);
    EXPECT_EQ(FileSearchNameMatches(options, c.Name), c.Expected) << c.Filter << " on " << c.Name;
  }
}

TEST(FileSearchOptions, RegularExpressionsIgnoreCaseAndBrokenOnesMatchNothing) {
  struct TCase {
    const char* Filter;
    const char* Name;
    bool Expected;
  };
  // Expressions may match anywhere in the name: "\\d{3}" finds "004" inside "img_0042.jpg". A
  // broken part matches nothing, not even its own text, but leaves its neighbours working: in
  // "(ab;^x" the second part still takes "xyz".
  const std::vector<TCase> cases = {
      {"^a", "Abc", true},         {"^a", "bac", false},      {"c$", "ABC", true},
      {"(ab", "ab", false},        {"(ab;^x", "xyz", true},   {"\\d{3}", "img_0042.jpg", true},
      {"^é", "École", true},       {"[", "[", false},
  };
  for (const TCase& c : cases) {
    TQelSearchOptions options;
    options.SetIsRegex(true);
    options.SetFilter(c.Filter);
    EXPECT_EQ(FileSearchNameMatches(options, c.Name), c.Expected) << c.Filter << " on " << c.Name;
  }
  // With AutoWildcard on (the default) only masks are wrapped: "*^a*" would
  // be no expression at all.
  TQelSearchOptions wrapped;
  wrapped.SetFilter("^a;b");
  EXPECT_EQ(wrapped.FilterList(), (std::vector<std::string>{"*^a*", "*b*"}));
  wrapped.SetIsRegex(true);
  EXPECT_EQ(wrapped.FilterList(), (std::vector<std::string>{"^a", "b"}));
  EXPECT_TRUE(FileSearchNameMatches(wrapped, "Abc"));
  // Going back to masks restores the stars, because the list is rebuilt from the filter text and
  // not from the unwrapped patterns.
  wrapped.SetIsRegex(false);
  EXPECT_EQ(wrapped.FilterList(), (std::vector<std::string>{"*^a*", "*b*"}));

  // A runaway expression is an error of the search, not a name that fails.
  TQelSearchOptions runaway;
  runaway.SetIsRegex(true);
  runaway.SetFilter("^(a+)+$");
  // The final b defeats every way of dividing the 40 letters among the nested repeats, and the
  // number of those ways grows exponentially. Matches has to throw here, since returning false
  // would pass the name off as properly tested.
  EXPECT_THROW((void)FileSearchNameMatches(runaway, std::string(40, 'a') + "b"), ERegularExpressionError);

  // Switching expressions off after the filter turns the same patterns back into masks.
  TQelSearchOptions options;
  options.SetAutoWildcard(false);
  options.SetFilter("a*");
  options.SetIsRegex(true);
  EXPECT_TRUE(FileSearchNameMatches(options, "bbb"));  // "a*" matches the empty run
  options.SetIsRegex(false);
  // Read as a mask, "a*" demands a name that starts with a, so the name accepted a moment ago is
  // now refused.
  EXPECT_FALSE(FileSearchNameMatches(options, "bbb"));
}

TEST(FileSearchOptions, KindAndSizeBounds) {
  struct TCase {
    TFilesFolders Kind;
    std::int64_t Min;
    std::int64_t Max;
    TItemIdFindData Entry;
    bool Expected;
  };
  // Both size bounds are inclusive: 200 passes a range of 100 to 200, while 201 and 99 fail. A
  // maximum of -1 means no upper limit, whereas 0 is a real limit that keeps only empty entries.
  // Sizes are checked for folders as well, so a folder of size 0 fails a minimum of 1.
  const std::vector<TCase> cases = {
      {TFilesFolders::ffFilesOnly, 0, -1, FileSearchFolder(), false},
      {TFilesFolders::ffFilesOnly, 0, -1, FileSearchFile(), true},
      {TFilesFolders::ffFoldersOnly, 0, -1, FileSearchFile(), false},
      {TFilesFolders::ffFoldersOnly, 0, -1, FileSearchFolder(), true},
      {TFilesFolders::ffFilesAndFolders, 1, -1, FileSearchFolder(), false},
      {TFilesFolders::ffFilesAndFolders, 1, -1, FileSearchFile(1), true},
      {TFilesFolders::ffFilesAndFolders, 0, 0, FileSearchFile(0), true},
      {TFilesFolders::ffFilesAndFolders, 0, 0, FileSearchFile(1), false},
      {TFilesFolders::ffFilesAndFolders, 100, 200, FileSearchFile(200), true},
      {TFilesFolders::ffFilesAndFolders, 100, 200, FileSearchFile(201), false},
      {TFilesFolders::ffFilesAndFolders, 100, 200, FileSearchFile(99), false},
      // Sizes beyond 4 GiB use the whole 64 bits.
      {TFilesFolders::ffFilesAndFolders, 0x100000000LL, -1, FileSearchFile(0x100000000ULL), true},
      {TFilesFolders::ffFilesAndFolders, 0, 0xFFFFFFFFLL, FileSearchFile(0x100000000ULL), false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    TQelSearchOptions options;
    options.SetFilesAndFolders(cases[i].Kind);
    options.SetMinFileSize(cases[i].Min);
    options.SetMaxFileSize(cases[i].Max);
    EXPECT_EQ(options.Matches("entry", cases[i].Entry, "/data/"), cases[i].Expected) << "case " << i;
  }
}

// The bounds are local times, while an entry carries UTC file times, hence the conversion before
// comparing. One unit of Date() is 100 ns, so later and earlier are the closest possible
// neighbours of the bound.
TEST(FileSearchOptions, DateBoundsAreInclusiveAndCountOnlyAboveOne) {
  const TDateTime day = EncodeDateTime(2024, 3, 10, 12, 0, 0, 0);
  const TQelFileTime atDay(LocalDateTimeToUtcFileTime(day));
  const TQelFileTime later(atDay.Date() + 1);
  const TQelFileTime earlier(atDay.Date() - 1);
  TItemIdFindData entry = FileSearchFile(1);

  TQelSearchOptions options;
  // With both bounds on the same moment, just that one tick can pass, which tests both inclusive
  // ends at once.
  options.SetLastWriteDateMax(day);
  options.SetLastWriteDateMin(day);
  EXPECT_EQ(options.LastWriteDateMax_FileTime(), atDay);
  for (const auto& [time, expected] : std::vector<std::pair<TQelFileTime, bool>>{
           {atDay, true}, {later, false}, {earlier, false}}) {
    entry.LastWriteTime = time;
    EXPECT_EQ(options.Matches("f", entry, "/"), expected) << time.Date();
  }

  // Each pair looks at its own time of the entry.
  TQelSearchOptions created;
  created.SetCreationDateMin(day);
  entry.LastWriteTime = earlier;
  entry.CreationTime = earlier;
  EXPECT_FALSE(created.MatchesDates(entry));
  // Only the creation time moves. The write time still lies before the bound, so passing here
  // shows that it is not consulted.
  entry.CreationTime = later;
  EXPECT_TRUE(created.MatchesDates(entry));
  TQelSearchOptions accessed;
  accessed.SetAccessDateMax(day);
  entry.LastAccessTime = later;
  EXPECT_FALSE(accessed.MatchesDates(entry));

  // 0.5 is no bound for matching, yet it is written as a condition.
  TQelSearchOptions half;
  // TDateTime counts days from 1899-12-30, so 0.5 is noon of that day. The entry gets file time 0,
  // in the year 1601, which would fail if 0.5 were treated as a lower bound.
  half.SetCreationDateMin(0.5);
  entry.CreationTime = TQelFileTime(0);
  EXPECT_TRUE(half.MatchesDates(entry));
  TFormatSettings settings = TFormatSettings::Invariant();
  EXPECT_EQ(half.ToAQS(settings), "System.DateCreated:>=" + std::string("1899-12-30") + " *");
}

// The conditions come out in a fixed order, whatever the order of the setters: size, created,
// accessed, modified, joined by " & ". The filter text follows after a space, unsplit and
// unwrapped.
TEST(FileSearchOptions, ToAQSWritesConditionsInOrder) {
  TFormatSettings settings = TFormatSettings::Invariant();
  TQelSearchOptions options;
  options.SetMinFileSize(1024);
  options.SetFilter("*.txt");
  EXPECT_EQ(options.ToAQS(settings), "System.Size:>=1024 *.txt");

  // A maximum of 0 is written because it is a real limit, and it is not reconciled with the
  // minimum of 1024. The 23:59 set below disappears, as only the date part is written.
  options.SetMaxFileSize(0);
  options.SetLastWriteDateMax(EncodeDateTime(2024, 3, 10, 23, 59, 0, 0));
  options.SetAccessDateMin(EncodeDate(2023, 1, 2));
  options.SetCreationDateMax(EncodeDate(2022, 12, 31));
  options.SetFilter("a; b");
  EXPECT_EQ(options.ToAQS(settings),
            "System.Size:>=1024 & System.Size:<=0 & System.DateCreated:<=2022-12-31 & "
            "System.DateAccessed:>=2023-01-02 & System.DateModified:<=2024-03-10 a; b");

  // Dates follow the ShortDateFormat and separator of the settings passed in, so the same
  // criterion gives different text under different settings.
  settings.ShortDateFormat = "dd.mm.yyyy";
  settings.DateSeparator = '.';
  TQelSearchOptions german;
  german.SetLastWriteDateMin(EncodeDate(2024, 3, 10));
  EXPECT_EQ(german.ToAQS(settings), "System.DateModified:>=10.03.2024 *");
}

TEST(FileSearchOptions, CopiesAndAssignTakeEveryCriterion) {
  TQelSearchOptions source;
  source.SetIsRegex(true);
  source.SetFilter("^rep");
  source.SetMinFileSize(10);
  source.SetMaxFileSize(20);
  source.SetIncludeHidden(true);
  source.SetRecursiveSearch(false);
  source.SetUseFullPathWhenComparing(true);
  source.SetFilesAndFolders(TFilesFolders::ffFilesOnly);
  source.SetLastWriteDateMin(EncodeDate(2020, 1, 1));

  TQelSearchOptions assigned;
  assigned.Assign(source);
  const TQelSearchOptions copied = source;
  // The cast gives both pointers one type; without it the braced list would mix pointers to const
  // and non-const and the element type could not be deduced.
  for (const TQelSearchOptions* options : {static_cast<const TQelSearchOptions*>(&assigned), &copied}) {
    EXPECT_EQ(options->ToAQS(TFormatSettings::Invariant()), source.ToAQS(TFormatSettings::Invariant()));
    EXPECT_EQ(options->FilterList(), source.FilterList());
    EXPECT_FALSE(options->RecursiveSearch());
    EXPECT_TRUE(options->UseFullPathWhenComparing());
    EXPECT_EQ(options->LastWriteDateMin_FileTime(), source.LastWriteDateMin_FileTime());
    // Hidden, 15 bytes and written in 2021, the entry passes only if the hidden switch, the range
    // 10 to 20 and the 2020 date bound are compatible with it in the copy.
    TItemIdFindData entry = FileSearchFile(15, fileattr::FILE_ATTRIBUTE_HIDDEN);
    entry.LastWriteTime = TQelFileTime(LocalDateTimeToUtcFileTime(EncodeDate(2021, 1, 1)));
    // "^rep" is expected to match although full paths are switched on, so an expression is held
    // against the name and not against "/Report".
    EXPECT_TRUE(options->Matches("Report", entry, "/"));
    EXPECT_FALSE(options->Matches("a report", entry, "/"));
  }
  // A change of the source after the copy stays its own.
  source.SetFilter("^zzz");
  TItemIdFindData entry = FileSearchFile(15);
  entry.LastWriteTime = TQelFileTime(LocalDateTimeToUtcFileTime(EncodeDate(2021, 1, 1)));
  // The copy must go on using "^rep"; if it shared its patterns with the source, "^zzz" would now
  // refuse this name.
  EXPECT_TRUE(copied.Matches("report", entry, "/"));

  // Reset also turns hidden entries off again, so the hidden file that the criteria could accept
  // before is refused.
  assigned.Reset();
  EXPECT_EQ(assigned.ToAQS(), "*");
  EXPECT_FALSE(assigned.Matches("x", FileSearchFile(0, fileattr::FILE_ATTRIBUTE_HIDDEN), "/"));
}

// Of the numbers 0 to 9999 one in ten ends in 7, which makes 1000 hits per thread. Fewer, more or
// a crash would point to matching state shared between copies.
TEST(FileSearchOptions, CopiesMatchOnSeveralThreadsAtOnce) {
  TQelSearchOptions options;
  options.SetIsRegex(true);
  options.SetFilter("^n\\d*7$");
  std::vector<int> counts(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < counts.size(); ++t) {
    // The copy is made on the calling thread, before the new thread starts. Each thread writes to
    // its own element, and counts is never resized, so the references stay valid.
    threads.emplace_back([copy = options, &count = counts[t]] {
      for (int i = 0; i < 10000; ++i)
        if (copy.Matches("N" + std::to_string(i), FileSearchFile(), "/")) ++count;
    });
  }
  // All threads have to be joined before the counters are read.
  for (std::thread& thread : threads) thread.join();
  for (const int count : counts) EXPECT_EQ(count, 1000);
}

// --- Against find(1) over a generated tree ----------------------------------

std::string FileSearchShellQuote(const std::string& text) {
  // Inside single quotes the shell takes everything literally except the quote itself, which is
  // written as close, escaped quote, reopen: it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Returns paths relative to root, in the same form as FileSearchRunMatches, so the two sets
// compare directly. "-mindepth 1" leaves out root itself, which the directory iterator does not
// report either.
std::set<std::string> FileSearchRunFind(const std::string& root, const std::string& arguments) {
  const std::string command = "cd " + FileSearchShellQuote(root) + " && find . -mindepth 1 " + arguments;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) throw std::runtime_error("popen failed");
  std::set<std::string> found;
  std::array<char, 4096> line{};
  // One line is taken as one path, so names in the tree must hold no newline, and a path with its
  // newline must fit in 4095 characters.
  while (std::fgets(line.data(), static_cast<int>(line.size()), pipe.get()) != nullptr) {
    std::string path(line.data());
    if (!path.empty() && path.back() == '\n') path.pop_back();
    found.insert(path.substr(2));  // without "./"
  }
  return found;
}

std::set<std::string> FileSearchRunMatches(const std::string& root, const TQelSearchOptions& options) {
  std::set<std::string> found;
  // The walk goes into every folder, even one that Matches refuses: ".cache" can be dropped while
  // ".cache/inner" is kept. The find arguments mirror this by testing names and not pruning.
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    const std::string path = item.path().string();
    const std::string name = item.path().filename().string();
    const std::string folder = item.path().parent_path().string() + "/";
    // Encoding and reading back the item id means that Matches sees the attributes, size and times
    // that survive the round trip, not fresh values from the disk.
    const std::optional<TItemIdBytes> id = DescribeFileSystemEntry(name, path);
    if (!id) throw std::runtime_error("no find data for " + path);
    const std::optional<TFileSystemItemId> entry = ReadFileSystemItemId(*id);
    if (!entry) throw std::runtime_error("unreadable find data for " + path);
    // Cuts root and the slash behind it, so root must be given without a trailing slash.
    if (options.Matches(*entry, folder)) found.insert(path.substr(root.size() + 1));
  }
  return found;
}

TEST(FileSearchOptions, MatchesKeepsWhatFindKeeps) {
  const testing::TTemporaryFolder tree;
  std::filesystem::create_directories(tree / "Docs/Old");
  std::filesystem::create_directories(tree / ".cache/inner");
  std::filesystem::create_directories(tree / "photos");
  // name, size, modification time (local, whole hours, so that the bounds
  // below, on half hours, never meet a file's second).
  struct TFile {
    const char* Path;
    int Size;
    int Day;
    int Hour;
  };
  // The sizes sit right beside the limits used below: 1024 and 1025, 4095 and 4096. Extensions
  // vary in case, and "txt" has no dot, so "*.txt" must pass it over.
  const std::vector<TFile> files = {
      {"readme.TXT", 0, 1, 8},           {"notes.txt", 100, 2, 9},       {"Docs/report.txt", 1024, 3, 10},
      {"Docs/report.doc", 1025, 4, 11},  {"Docs/Old/old.TxT", 5000, 5, 12}, {"Docs/Old/x", 1, 6, 13},
      {".hidden.txt", 10, 7, 14},        {".cache/inner/c.txt", 2048, 8, 15}, {"photos/img 1.jpg", 4096, 9, 16},
      {"photos/IMG 2.JPG", 4095, 10, 17}, {"photos/report", 700, 11, 18},  {"txt", 3, 12, 19},
  };
  for (const TFile& file : files) {
    // The contents have to be written before the times are set, because writing updates the
    // modification time.
    tree.WriteFile(file.Path, std::string(static_cast<std::size_t>(file.Size), 'x'));
    const TDateTime local = EncodeDateTime(2024, 5, file.Day, file.Hour, 0, 0, 0);
    const TQelFileTime utc(LocalDateTimeToUtcFileTime(local));
    // 100-ns ticks since 1601 to seconds since 1970.
    const std::int64_t seconds = static_cast<std::int64_t>(utc.Date() / 10000000ULL) - 11644473600LL;
    // The first element is the access time, the second the modification time.
    const std::array<timespec, 2> times{timespec{seconds, 0}, timespec{seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tree / file.Path).c_str(), times.data(), 0), 0) << file.Path;
  }

  // Pairs a set of criteria with the find arguments that should keep the same entries.
  struct TCase {
    const char* Name;
    std::function<void(TQelSearchOptions&)> Set;
    std::string FindArguments;
  };
  // Stands in for the default refusal of hidden entries; it looks at the last component only, so
  // files below ".cache" remain.
  const std::string noDotFiles = "-not -name '.*' ";
  const std::vector<TCase> cases = {
      {"defaults", [](TQelSearchOptions&) {}, noDotFiles},
      {"hidden too", [](TQelSearchOptions& o) { o.SetIncludeHidden(true); }, ""},
      {"text files",
       [](TQelSearchOptions& o) {
         o.SetFilter("*.txt");
         o.SetFilesAndFolders(TFilesFolders::ffFilesOnly);
       },
       noDotFiles + "-type f -iname '*.txt'"},
      {"plain word wrapped",
       [](TQelSearchOptions& o) {
         o.SetFilter("report; img");
         o.SetIncludeHidden(true);
       },
       "\\( -iname '*report*' -o -iname '*img*' \\)"},
      {"folders only", [](TQelSearchOptions& o) { o.SetFilesAndFolders(TFilesFolders::ffFoldersOnly); },
       noDotFiles + "-type d"},
      {"size range",
       [](TQelSearchOptions& o) {
         // Size cases are limited to files, since DescribeFileSystemEntry reports 0 for a folder
         // while find uses the size the file system gives.
         o.SetFilesAndFolders(TFilesFolders::ffFilesOnly);
         o.SetIncludeHidden(true);
         // The signs in find exclude the number itself, so +1023c means at least 1024 and -4096c
         // at most 4095. The files of 1024, 1025, 2048 and 4095 bytes stay.
         o.SetMinFileSize(1024);
         o.SetMaxFileSize(4095);
       },
       "-type f -size +1023c -size -4096c"},
      {"empty files", [](TQelSearchOptions& o) { o.SetFilesAndFolders(TFilesFolders::ffFilesOnly); o.SetMaxFileSize(0); },
       noDotFiles + "-type f -size -1c"},
      {"modified between",
       [](TQelSearchOptions& o) {
         // Folders are left out because their modification times come from building the tree and
         // are not set by the loop above.
         o.SetFilesAndFolders(TFilesFolders::ffFilesOnly);
         o.SetIncludeHidden(true);
         // Keeps the files of days 3 to 9: 10:00 on the 3rd lies after the lower bound and 16:00
         // on the 9th before the upper one.
         o.SetLastWriteDateMin(EncodeDateTime(2024, 5, 3, 9, 30, 0, 0));
         o.SetLastWriteDateMax(EncodeDateTime(2024, 5, 9, 16, 30, 0, 0));
       },
       "-type f -newermt '2024-05-03 09:30:00' -not -newermt '2024-05-09 16:30:00'"},
      {"all together",
       [](TQelSearchOptions& o) {
         o.SetFilter("*.txt;*.jpg");
         o.SetFilesAndFolders(TFilesFolders::ffFilesOnly);
         o.SetMinFileSize(10);
         o.SetLastWriteDateMin(EncodeDateTime(2024, 5, 1, 23, 30, 0, 0));
       },
       noDotFiles + "-type f \\( -iname '*.txt' -o -iname '*.jpg' \\) -size +9c -newermt '2024-05-01 23:30:00'"},
  };
  for (const TCase& c : cases) {
    TQelSearchOptions options;
    c.Set(options);
    const std::set<std::string> expected = FileSearchRunFind(tree.Path(), c.FindArguments);
    // Guards against two empty sets comparing equal, for instance when find could not run.
    EXPECT_FALSE(expected.empty()) << c.Name;
    EXPECT_EQ(FileSearchRunMatches(tree.Path(), options), expected) << c.Name << ": find " << c.FindArguments;
  }
}

}  // namespace
}  // namespace qel
