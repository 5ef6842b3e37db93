#include "core/paths/PathList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "core/paths/PathUtils.h"
#include "core/paths/ShellPaths.h"
#include "platform/PathsEnvironment.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The stored text of a path list as one string with "|" for each zero.
std::string PathListZeroText(const TQelPathList& list) {
  const char16_t* text = list.StringPointer();
  std::string out;
  // The text ends with three zeros in a row (two for an empty list).
  int zeros = 0;
  for (std::size_t i = 0; zeros < 3; ++i) {
    if (text[i] == u'\0') {
      out += '|';
      ++zeros;
      if (list.empty() && zeros == 2) break;
    } else {
      zeros = 0;
      out += static_cast<char>(text[i]);
    }
  }
  return out;
}

TEST(PathList, AddsUnifiedPathsOnceInByteOrder) {
  struct Case {
    std::vector<std::string> Added;
    std::vector<std::string> Stored;
  };
  const Case cases[] = {
      {{"/tmp/a/", "/tmp/a"}, {"/tmp/a"}},
      {{"/tmp/a", "/tmp/A"}, {"/tmp/A", "/tmp/a"}},
      {{"-/data/x/"}, {"-/data/x"}},
      {{"-/data/x", "/data/x/"}, {"-/data/x", "/data/x"}},
      {{"/"}, {"/"}},
      {{"/tmp//"}, {"/tmp/"}},  // only one delimiter goes
      {{"smb://", "\\\\*"}, {"\\\\*", "smb://"}},
      {{"smb://srv/share/"}, {"smb://srv/share"}},
      {{"/b", "/a/z", "/a", "/a b"}, {"/a", "/a b", "/a/z", "/b"}},
      {{""}, {""}},
  };
  for (const auto& c : cases) {
    TQelPathList list;
    for (const auto& path : c.Added) list.Add(path);
    EXPECT_THAT(list, ElementsAreArray(c.Stored)) << ::testing::PrintToString(c.Added);
  }
}

// Thousands of entries, added and removed in random order, keep the order,
// the indexes and the events of a plain sorted set.
TEST(PathList, LargeListsKeepOrderAndIndexes) {
  std::mt19937 random(42);
  std::vector<std::string> paths;
  for (int i = 0; i < 3000; ++i) paths.push_back("/d" + std::to_string(random() % 4000) + (i % 3 ? "/" : ""));
  TQelPathList list;
  std::set<std::string> expected;
  std::vector<std::string> shadow;  // what the events say the list holds
  list.SetOnAdd([&](const std::string& path, int index) { shadow.insert(shadow.begin() + index, path); });
  list.SetOnRemove([&](const std::string& path, int index) {
    ASSERT_EQ(shadow.at(static_cast<std::size_t>(index)), path);
    shadow.erase(shadow.begin() + index);
  });
  for (const auto& path : paths) {
    expected.insert(TPathUtils::UnifyPath(path));
    const int index = list.Add(path);
    ASSERT_EQ(list[index], TPathUtils::UnifyPath(path));
  }
  ASSERT_THAT(list, ElementsAreArray(expected));
  EXPECT_EQ(shadow, list.Strings());
  for (int i = 0; i < list.Count(); i += 97) EXPECT_EQ(list.IndexOfPath(list[i]), i);

  std::shuffle(paths.begin(), paths.end(), random);
  for (std::size_t i = 0; i < paths.size() / 2; ++i) {
    EXPECT_EQ(list.Remove(paths[i]), expected.erase(TPathUtils::UnifyPath(paths[i])) == 1) << paths[i];
  }
  ASSERT_THAT(list, ElementsAreArray(expected));
  EXPECT_EQ(shadow, list.Strings());
  while (!list.empty()) list.Delete(list.Count() / 2);
  EXPECT_TRUE(shadow.empty());
  EXPECT_EQ(list.begin(), list.end());
}

TEST(PathList, LooksUpAndRemovesByTheUnifiedForm) {
  TQelPathList list{"/tmp/Temp/", "/data"};
  EXPECT_EQ(list.Add("/tmp/Temp"), list.IndexOfPath("/tmp/Temp")) << "a duplicate answers the existing index";
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.ContainsPath("/tmp/Temp/"));
  EXPECT_FALSE(list.ContainsPath("/tmp/TEMP"));
  EXPECT_EQ(list.IndexOfPath("/tmp"), -1);

  EXPECT_FALSE(list.Remove("/tmp/temp/"));
  EXPECT_TRUE(list.Remove("/tmp/Temp/"));
  EXPECT_THAT(list, ElementsAre("/data"));

  TQelPathList several{"/a", "/b", "/c"};
  EXPECT_FALSE(several.Remove(std::vector<std::string>{"/a/", "/x", "/c"})) << "one was missing";
  EXPECT_THAT(several, ElementsAre("/b")) << "every path was tried";
  EXPECT_TRUE(several.Remove(std::vector<std::string>{"/b"}));
  EXPECT_TRUE(several.empty());
}

TEST(PathList, PathRelations) {
  struct Case {
    const char* Superior;
    const char* Candidate;
    bool Below;
  };
  const Case cases[] = {
      {"/a", "/a/b", true},  {"/a/", "/a/b", true}, {"/a", "/ab", false}, {"/a", "/a/", false},
      {"/a", "/A/b", false}, {"/a", "", false},     {"/", "/a", true},    {"/a", "/a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TPath::IsSubPathOf(c.Superior, c.Candidate, false), c.Below) << c.Superior << " " << c.Candidate;

  EXPECT_TRUE(TQelPathList{}.AllItemsSubpathOf("/a"));
  EXPECT_TRUE((TQelPathList{"/a/x", "/a/y/z"}.AllItemsSubpathOf("/a")));
  EXPECT_TRUE((TQelPathList{"/a/x"}.AllItemsSubpathOf("/a/")));
  EXPECT_FALSE((TQelPathList{"/a/x", "/a"}.AllItemsSubpathOf("/a"))) << "the path itself is not below it";
  EXPECT_FALSE((TQelPathList{"/ab"}.AllItemsSubpathOf("/a")));
  EXPECT_FALSE((TQelPathList{"/A/x"}.AllItemsSubpathOf("/a")));
}

TEST(PathList, SplitsPathsAndNames) {
  struct SplitCase {
    const char* Path;
    const char* Name;
    const char* Folder;
  };
  const SplitCase splits[] = {
      {"/dir/file.txt", "file.txt", "/dir/"}, {"file.txt", "file.txt", ""}, {"/dir/", "", "/dir/"},
      {"/file", "file", "/"},                 {"", "", ""},
  };
  for (const auto& c : splits) {
    std::string folder = "stale";
    EXPECT_EQ(SplitPath(c.Path, folder), c.Name) << c.Path;
    EXPECT_EQ(folder, c.Folder) << c.Path;
  }
  EXPECT_THAT(SplitPathByDelimiter("a;;b;", ";"), ElementsAre("a", "b"));
  EXPECT_THAT(SplitPathByDelimiter("::a::::b", "::"), ElementsAre("a", "b"));
  EXPECT_THAT(SplitPathByDelimiter("aXb", "x"), ElementsAre("aXb")) << "exact case";
  EXPECT_THAT(SplitPathByDelimiter("a;b", ""), ElementsAre("a;b"));
  EXPECT_TRUE(SplitPathByDelimiter(";;", ";").empty());
  EXPECT_TRUE(IsFolderClassId("::{645FF040-5081-101B-9F08-00AA002F954E}"));
  EXPECT_FALSE(IsFolderClassId(":{x}"));
  EXPECT_FALSE(IsFolderClassId(""));
}

TEST(PathList, ZeroSeparatedTextFollowsTheList) {
  TQelPathList list;
  EXPECT_EQ(PathListZeroText(list), "||");
  list.Add("/B");
  list.Add("/A/");
  EXPECT_EQ(PathListZeroText(list), "/A|/B|||");
  list.Remove("/A");
  EXPECT_EQ(PathListZeroText(list), "/B|||") << "a change drops the cached text";
  list.Clear();
  EXPECT_EQ(PathListZeroText(list), "||");

  // Names beyond ASCII are UTF-16.
  TQelPathList accented{"/é"};
  const char16_t* text = accented.StringPointer();
  EXPECT_EQ(std::u16string_view(text, 3), std::u16string_view(u"/é\0", 3));
}

TEST(PathList, WideStringBuilderGrowsInSteps) {
  TWideStringBuilder builder;
  EXPECT_EQ(builder.StringPointer(), nullptr);
  builder.Append("ab");
  builder.Append("c");
  EXPECT_EQ(builder.Size(), 6u) << "without trailing zeros the next append overwrites the zero";
  EXPECT_EQ(std::u16string_view(builder.StringPointer(), 4), std::u16string_view(u"abc\0", 4));
  EXPECT_EQ(builder.Allocated(), TWideStringBuilder::kAllocBy);

  // Text beyond one step keeps what was there and ends with its zero.
  const std::string big(TWideStringBuilder::kAllocBy, 'x');  // twice the bytes in UTF-16
  builder.SetIncludeTrailingZeroCharacter(true);
  builder.Append(big);
  EXPECT_EQ(builder.Allocated(), 3 * TWideStringBuilder::kAllocBy);
  EXPECT_EQ(builder.Size(), (3 + big.size() + 1) * 2);
  EXPECT_EQ(builder.StringPointer()[0], u'a');
  EXPECT_EQ(builder.StringPointer()[3 + big.size() - 1], u'x');
  EXPECT_EQ(builder.StringPointer()[3 + big.size()], u'\0');
}

TEST(PathList, EventsReportInsertionsAndDeletions) {
  std::vector<std::string> log;
  TQelPathList list;
  list.SetOnAdd([&](const std::string& path, int index) { log.push_back("+" + path + "@" + std::to_string(index)); });
  list.SetOnRemove(
      [&](const std::string& path, int index) { log.push_back("-" + path + "@" + std::to_string(index)); });
  list.Add("/b/");
  list.Add("/a");
  list.Add("/a/");  // present: no event
  list.Remove("/b");
  list.BeginSkipEvents();
  list.Add("/c");
  list.EndSkipEvents();
  list.Delete(list.IndexOfPath("/c"));
  list.Clear();  // emptying fires nothing
  EXPECT_THAT(log, ElementsAre("+/b@0", "+/a@0", "-/b@1", "-/c@1"));
  EXPECT_THROW(list.Delete(0), EArgumentOutOfRangeException);

  // A copy carries the entries, not the owner's handlers.
  TQelPathList copy = list;
  copy.Add("/d");
  EXPECT_EQ(log.size(), 4u);
}

TEST(PathList, HandlerThatRemovesTheEntryItselfLeavesTheOthers) {
  TQelPathList list{"/a", "/b", "/c"};
  list.SetOnRemove([&](const std::string& path, int) {
    if (path == "/b") list.Remove("/a");
  });
  list.Delete(1);
  EXPECT_THAT(list, ElementsAre("/c")) << "/b is deleted by value, not by its stale index";
}

TEST(PathList, CheckIfExistsRefusesMissingPaths) {
  testing::TTemporaryFolder temp;
  const std::string file = temp.WriteFile("f.txt", "x");
  TQelPathList list;
  list.SetCheckIfExists(true);
  int events = 0;
  list.SetOnAdd([&](const std::string&, int) { ++events; });
  EXPECT_EQ(list.Add(temp / "missing"), -1);
  EXPECT_EQ(events, 0);
  EXPECT_GE(list.Add(temp.Path() + "/"), 0);
  EXPECT_GE(list.Add(file), 0);
  EXPECT_THAT(list, ElementsAre(temp.Path(), file));
  list.SetCheckIfExists(false);
  EXPECT_GE(list.Add(temp / "missing"), 0);
}

TEST(PathList, NetworkPathsAreNoted) {
  TScopedMountTable mounts(platform::ParseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                    "2 1 0:50 / /mnt/z rw - cifs //srv/shr rw\n"));
  TQelPathList list{"/home/me"};
  EXPECT_FALSE(list.ContainsNetworkPath());
  list.Add("/mnt/z/docs");
  EXPECT_TRUE(list.ContainsNetworkPath());
  list.Remove("/mnt/z/docs");
  EXPECT_TRUE(list.ContainsNetworkPath()) << "never cleared";

  TQelPathList url;
  url.Add("smb://srv/share");
  EXPECT_TRUE(url.ContainsNetworkPath());
}

TEST(PathList, MadeFromListsAndDelimitedText) {
  EXPECT_THAT(TQelPathList("/b/;/a; /c;\"/d;e/\""), ElementsAre(" /c", "/a", "/b", "/d;e"));
  const std::vector<std::string> source{"/z/", "/y", "/x", "/w"};
  EXPECT_THAT(TQelPathList(source), ElementsAre("/w", "/x", "/y", "/z"));

  TQelPathList range;
  range.AddRange(source, 1);
  EXPECT_THAT(range, ElementsAre("/w", "/x", "/y"));
  TQelPathList middle;
  middle.AddRange(source, 1, 2);
  EXPECT_THAT(middle, ElementsAre("/x", "/y"));
  middle.AddRange(source, 2, 1);
  EXPECT_EQ(middle.Count(), 2);
  EXPECT_THROW(middle.AddRange(source, 0, 4), EArgumentOutOfRangeException);
  EXPECT_THROW((void)middle[2], EArgumentOutOfRangeException);
}

}  // namespace
}  // namespace qel
