/*
 * Checks the mask lists through their public methods: how entries are parsed, sorted and compared,
 * when the cached flags and compiled masks are refreshed, and how a list survives copying and
 * storing. Most tests build a list with MakePatternsFor, then change it and look at the entries,
 * the converted mask text or the match results. Several match once before a change on purpose, so
 * that masks left over from the old content would show up. The last test has many threads race for
 * the first build.
 */
#include "filters/Patterns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Core.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/XMLOptionsReaderWriter.h"

namespace qel {
namespace {

using TPatternEntries = std::vector<std::string>;

// The rule goes in through the constructor, before the entries, so the flags computed after
// AddStrings already use it. With no entries AddStrings changes nothing, and the flags stay as the
// constructor set them.
std::shared_ptr<TPatterns> MakePatternsFor(const TPatternEntries& entries, bool emptyMatchesAll = false) {
  auto patterns = New<TPatterns>("Test", emptyMatchesAll);
  patterns->AddStrings(entries);
  return patterns;
}

TEST(PatternsTest, TypedTextsBecomeSortedEntriesWithoutRepeats) {
  struct TCase {
    const char* Text;
    TPatternEntries Expected;
  };
  const TCase cases[] = {
      {"*.jpg, *.png", {"*.jpg", "*.png"}},
      {"*.jpg *.png", {"*.jpg", "*.png"}},
      {"*.jpg;;*.png;", {"*.jpg", "*.png"}},
      {"*.png\t*.JPG;*.jpg", {"*.JPG", "*.png"}},
      {"b;A;c", {"A", "b", "c"}},
      // With a separator in the text a blank inside or at the end of a mask counts.
      {"  my file ;*.txt", {"*.txt", "my file "}},
      {"", {}},
  };
  for (const TCase& c : cases) {
    // Starting from "old" shows that the entries are replaced and not added to; the empty text
    // must leave none.
    auto patterns = MakePatternsFor({"old"});
    patterns->AssignFromString(c.Text);
    EXPECT_EQ(patterns->Strings(), c.Expected) << c.Text;
  }
}

TEST(PatternsTest, AddKeepsOrderAndIgnoresRepeatsAndEmptyTexts) {
  auto patterns = MakePatternsFor({"b.txt", "A.txt"});
  // "*.jpg" sorts before both names, so they move to 1 and 2; this is why the repeat of "b.txt"
  // below returns 2.
  EXPECT_EQ(patterns->Add("*.jpg"), 0u);
  EXPECT_EQ(patterns->Add("B.TXT"), 2u);  // the entry already there keeps its spelling
  EXPECT_EQ(patterns->Add(""), 3u);
  EXPECT_EQ(patterns->Strings(), (TPatternEntries{"*.jpg", "A.txt", "b.txt"}));
  EXPECT_EQ(patterns->IndexOf("a.TXT"), 1u);
  EXPECT_EQ(patterns->IndexOf("c.txt"), std::string::npos);
  patterns->Delete(0);
  EXPECT_EQ(patterns->Strings(), (TPatternEntries{"A.txt", "b.txt"}));
  // Two entries are left, so 2 is the first index out of range.
  EXPECT_THROW(patterns->Delete(2), std::out_of_range);
}

TEST(PatternsTest, CachedFlagsFollowEntriesAndTheEmptyListRule) {
  struct TCase {
    TPatternEntries Entries;
    bool EmptyMatchesAll;
    bool MatchesAll;
    bool MatchesNothing;
    bool MatchesTxt;  // "dir/a.txt"
  };
  // A checked entry switches the rule off, as {"*.doc"} shows. {"*", "*.doc"} does not set
  // MatchesAll, which looks for a single "*", yet names still match through the masks.
  const TCase cases[] = {
      {{}, false, false, true, false},
      {{}, true, true, false, true},
      {{"*"}, false, true, false, true},
      {{"<||*.txt"}, true, true, false, true},
      {{"<||*.txt"}, false, false, false, false},  // the mark keeps the mask from matching
      {{"<||*.doc", "*.txt"}, true, false, false, true},
      {{"*.doc"}, true, false, false, false},
      {{"*", "*.doc"}, false, false, false, true},
  };
  for (const TCase& c : cases) {
    const auto patterns = MakePatternsFor(c.Entries, c.EmptyMatchesAll);
    const std::string label = ::testing::PrintToString(c.Entries) + (c.EmptyMatchesAll ? " rule on" : " rule off");
    EXPECT_EQ(patterns->MatchesAll(), c.MatchesAll) << label;
    EXPECT_EQ(patterns->MatchesNothing(), c.MatchesNothing) << label;
    EXPECT_EQ(patterns->Matches("dir/a.txt"), c.MatchesTxt) << label;
  }
}

TEST(PatternsTest, TheEmptyListRuleAppliesOnceTheLastEntryGoes) {
  auto patterns = MakePatternsFor({"*.txt"});
  // With an entry present the rule has no effect yet; Clear() then recomputes the flags from it.
  // The second call meets an empty list and updates the flags by itself.
  patterns->SetEmptyPatternsMatchAll(true);
  EXPECT_FALSE(patterns->Matches("a.doc"));
  patterns->Clear();
  EXPECT_TRUE(patterns->Matches("a.doc"));
  patterns->SetEmptyPatternsMatchAll(false);
  EXPECT_TRUE(patterns->MatchesNothing());
  EXPECT_FALSE(patterns->Matches("a.doc"));
}

TEST(PatternsTest, PlainEntriesMatchAsFolderOrLastComponent) {
  struct TCase {
    const char* Name;
    bool WithAutoWildcard;
    bool WithoutAutoWildcard;
  };
  const TCase cases[] = {
      {"/home/x/Temp/a.txt", true, false},
      {"/Temp", true, false},
      {"temp", true, true},
      {"/home/x/Temporary", false, false},
      {"Temporary", false, false},
      {"notes.doc", true, true},
  };
  auto patterns = MakePatternsFor({"Temp", "*.doc"});
  EXPECT_TRUE(patterns->AutoWildcard());
  EXPECT_EQ(patterns->ConvertedPatterns(), "*.doc;Temp;*/Temp/*;*/Temp");
  for (const TCase& c : cases) EXPECT_EQ(patterns->Matches(c.Name), c.WithAutoWildcard) << c.Name;
  // The loop above has already compiled the masks, so the second column holds only if the setter
  // drops them.
  patterns->SetAutoWildcard(false);
  EXPECT_EQ(patterns->ConvertedPatterns(), "*.doc;Temp");
  for (const TCase& c : cases) EXPECT_EQ(patterns->Matches(c.Name), c.WithoutAutoWildcard) << c.Name;
}

TEST(PatternsTest, ConvertedSpecExpandsVariablesAndIsRebuiltAfterAChange) {
  ::setenv("TOLVANE_PATTERNS_TEST_DIR", "cache", 1);
  // The variable has to be set before the first conversion, because expansion happens while the
  // mask text is built. Its value has no wildcard, so it also gets the folder forms.
  auto patterns = MakePatternsFor({"%TOLVANE_PATTERNS_TEST_DIR%", "x*.*"});
  EXPECT_EQ(patterns->ConvertedPatterns(), "cache;*/cache/*;*/cache;x*.*.*");
  EXPECT_TRUE(patterns->Matches("/var/cache/a"));
  EXPECT_FALSE(patterns->Matches("b.txt"));
  EXPECT_TRUE(patterns->Matches("xyz.tar.gz"));
  EXPECT_TRUE(patterns->Matches("x.txt"));
  EXPECT_TRUE(patterns->Matches("xyz"));
  // The ".*" added to a closing "*.*" must not stop it from matching a name without a dot.
  EXPECT_TRUE(MakePatternsFor({"*.*", "other"})->Matches("readme"));
  patterns->Add("*.txt");
  EXPECT_TRUE(patterns->Matches("b.txt"));
  // Looked up by text, since the index depends on where sorting put the entry.
  patterns->Delete(patterns->IndexOf("*.txt"));
  EXPECT_FALSE(patterns->Matches("b.txt"));
  ::unsetenv("TOLVANE_PATTERNS_TEST_DIR");
}

TEST(PatternsTest, MatchingPatternIsTheFirstSortedEntryThatMatches) {
  const auto patterns = MakePatternsFor({"a*", "*.TXT", "readme"});
  // Both "*.TXT" and "a*" match; "*.TXT" sorts first. The result has the spelling of the entry,
  // not of the name.
  EXPECT_EQ(patterns->GetMatchingPattern("a.txt"), "*.TXT");
  EXPECT_EQ(patterns->GetMatchingPattern("abc.doc"), "a*");
  EXPECT_EQ(patterns->GetMatchingPattern("README"), "readme");
  EXPECT_EQ(patterns->GetMatchingPattern("b.doc"), "");
}

TEST(PatternsTest, TextsOfTheEntries) {
  const auto patterns = MakePatternsFor({"c", "a b", "<||*.tmp", "d\"e"});
  EXPECT_EQ(patterns->SpaceText(), "<||*.tmp \"a b\" c \"d\"\"e\"");
  // Unlike SpaceText, this form quotes nothing, so the blank and the quote come out as they are.
  EXPECT_EQ(patterns->DelimitedTextNoUnchecked(), "a b;c;d\"e");
  EXPECT_TRUE(TCustomPatterns::PatternIsUnchecked("<||x"));
  EXPECT_FALSE(TCustomPatterns::PatternIsUnchecked("x<||"));
  EXPECT_EQ(MakePatternsFor({})->SpaceText(), "");
  EXPECT_EQ(MakePatternsFor({"<||a"})->DelimitedTextNoUnchecked(), "");
}

TEST(PatternsTest, EqualsComparesEntriesIgnoringCaseAndTheRule) {
  const auto patterns = MakePatternsFor({"*.jpg", "*.png"});
  EXPECT_FALSE(patterns->Equals(nullptr));
  EXPECT_TRUE(patterns->Equals(MakePatternsFor({"*.PNG", "*.JPG"}).get()));
  EXPECT_FALSE(patterns->Equals(MakePatternsFor({"*.jpg", "*.png"}, true).get()));
  EXPECT_FALSE(patterns->Equals(MakePatternsFor({"*.jpg"}).get()));
  // Count and rule agree here, so only the lookup of "*.png" in the other list tells them apart.
  EXPECT_FALSE(patterns->Equals(MakePatternsFor({"*.jpg", "*.gif"}).get()));
}

TEST(PatternsTest, AssignCopiesOnlyFromADifferentList) {
  auto target = MakePatternsFor({"*.jpg"});
  auto equal = MakePatternsFor({"*.JPG"});
  equal->SetName("Other");
  equal->SetAutoWildcard(false);
  // The lists differ only in case, name and wildcard setting, none of which Equals looks at, so
  // nothing is copied, not even the spelling.
  target->Assign(*equal);
  EXPECT_EQ(target->Name(), "Test");
  EXPECT_TRUE(target->AutoWildcard());
  EXPECT_EQ(target->Strings(), TPatternEntries{"*.jpg"});

  auto source = MakePatternsFor({"<||*.tmp", "Temp"}, true);
  source->SetName("Source");
  source->SetAutoWildcard(false);
  target->Assign(*source);
  EXPECT_EQ(target->Name(), "Source");
  EXPECT_TRUE(target->EmptyPatternsMatchAll());
  EXPECT_FALSE(target->AutoWildcard());
  EXPECT_EQ(target->Strings(), source->Strings());
  // The copied setting is off, so "Temp" no longer matches as a folder.
  EXPECT_FALSE(target->Matches("/x/Temp/a"));

  const auto checked = New<TPatterns>(*source, true);
  EXPECT_EQ(checked->Name(), "Source");
  EXPECT_EQ(checked->Strings(), TPatternEntries{"Temp"});
  EXPECT_TRUE(checked->AutoWildcard());  // only Assign copies it
  const auto all = New<TPatterns>(*source, false);
  EXPECT_TRUE(all->Equals(source.get()));
  // "b" comes before "B" in the input, so its spelling is the one kept.
  const TPatternEntries texts{"b", "a", "B"};
  EXPECT_EQ(New<TPatterns>(texts)->Strings(), (TPatternEntries{"a", "b"}));
}

TEST(PatternsTest, OneChangeNotificationPerBulkChange) {
  auto patterns = MakePatternsFor({});
  int changes = 0;
  patterns->SetOnChange([&changes] { ++changes; });
  // Three insertions and the replacement itself fall into one batch, hence a single call.
  patterns->AssignFromString("*.a;*.b;*.c");
  EXPECT_EQ(changes, 1);
  patterns->Add("*.d");
  patterns->Add("*.D");  // a repeat changes nothing
  EXPECT_EQ(changes, 2);
}

TEST(PatternsTest, StoredAsAStringListWithItsPropertiesAndReadBack) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  auto written = MakePatternsFor({"<||*.tmp", "my file ", "*.doc"});
  written->SetName("Documents");
  written->SetAutoWildcard(false);
  WriteObjectToWriter(written, *store, "Masks");

  const auto element = store->Document().document_element().child("Masks");
  TPatternEntries items;
  // Entries and properties are children of the same element, so the entries are picked out by
  // their "Item" name.
  for (const auto& item : element.children("Item")) items.emplace_back(item.text().get());
  EXPECT_EQ(items, written->Strings());
  EXPECT_STREQ(element.attribute("Type").value(), "TPatterns");
  EXPECT_STREQ(element.child_value("Name"), "Documents");
  EXPECT_STREQ(element.child_value("SpaceText"), "*.doc <||*.tmp \"my file \"");
  EXPECT_STREQ(element.child_value("DelimitedTextNoUnchecked"), "*.doc;my file ");
  EXPECT_STREQ(element.child_value("MatchesNothing"), "False");

  auto read = std::dynamic_pointer_cast<TPatterns>(TRTTI::CreateInstance("TPatterns"));
  ASSERT_TRUE(read);
  // Must be gone after reading, which replaces the entries instead of merging them.
  read->Add("stale");
  ASSERT_TRUE(ReadObjectFromReader(read, *store, "Masks"));
  EXPECT_EQ(read->Strings(), written->Strings());
  EXPECT_EQ(read->Name(), "Documents");
  EXPECT_FALSE(read->AutoWildcard());
  // Equals covers neither the name nor the wildcard setting, which is why both are checked
  // separately above.
  EXPECT_TRUE(read->Equals(written.get()));
  EXPECT_TRUE(read->Matches("a.DOC"));

  // An empty list read with the rule "matches all" matches all.
  auto emptyStore = New<TXMLOptionsReaderWriter>("", "Root");
  WriteObjectToWriter(MakePatternsFor({}, true), *emptyStore, "Masks");
  // Starts with an entry and the rule off, so reading has to change both before the list matches
  // all.
  auto emptyRead = MakePatternsFor({"*.doc"});
  ASSERT_TRUE(ReadObjectFromReader(emptyRead, *emptyStore, "Masks"));
  EXPECT_TRUE(emptyRead->MatchesAll());
}

TEST(PatternsTest, ManyThreadsMatchOneListWhileItIsBuiltForTheFirstTime) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 20; ++round) {
    // A new list each round, because the masks are built once per content and only the first build
    // can be raced for.
    const auto patterns = MakePatternsFor({"*.jpg", "Temp", "a?c.txt"});
    // Releases the threads together, so that their first tests fall close to each other.
    std::latch start(kThreads);
    // One slot per thread, sized in advance, so the counters need no lock.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        for (int i = 0; i < 200; ++i) {
          const bool ok = patterns->Matches("/x/Temp/y") && patterns->Matches("p.JPG") &&
                          patterns->Matches("abc.txt") && !patterns->Matches("/x/Temporary") &&
                          !patterns->Matches("abbc.txt");
          if (!ok) ++failures[static_cast<std::size_t>(t)];
        }
      });
    // Destroying a jthread joins it; the counters may be read only after that.
    threads.clear();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0)) << "round " << round;
    EXPECT_EQ(patterns->ConvertedPatterns(), "*.jpg;a?c.txt;Temp;*/Temp/*;*/Temp");
  }
}

}  // namespace
}  // namespace qel
