/*
 * Checks the stored form of the counts and how incomplete entries are read. The first test goes
 * from a dictionary to XML and back, looking at the elements in between; the second starts from
 * XML texts written by hand.
 */
#include "product/EstimatedItemCount.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/xml/XMLOptionsReaderWriter.h"

namespace qel {
namespace {

using TCountPairs = std::map<std::string, TItemCount>;

// Copies the entries into a sorted map, so that comparisons do not depend on the order in which
// the dictionary enumerates them.
TCountPairs CountsOf(TEstimatedItemCountDictionary& dictionary) {
  TCountPairs pairs;
  const auto enumerator = dictionary.GetEnumerator();
  for (const auto& pair : *enumerator) pairs.emplace(pair.Key, pair.Value);
  return pairs;
}

TEST(EstimatedItemCountTest, EntriesAreStoredAsPathFilesAndFolders) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  auto written = New<TEstimatedItemCountDictionary>();
  // 1234567890123 does not fit 32 bits, so a narrower count on the way would show. The second
  // entry checks that a count of 0 is written out as well.
  written->Assign(TCountPairs{{"/mnt/data", {1234567890123, 42}}, {"/", {0, 1}}});
  written->WriteProperties(*store, "EstimatedItemCount");

  std::map<std::string, std::string> stored;
  for (const auto item : store->Document().document_element().child("EstimatedItemCount").children("Item")) {
    EXPECT_FALSE(item.child("Key")) << "the key is stored as \"Path\"";
    stored.emplace(item.child_value("Path"),
                   std::string(item.child_value("Files")) + "/" + item.child_value("Folders"));
  }
  EXPECT_EQ(stored, (std::map<std::string, std::string>{{"/mnt/data", "1234567890123/42"}, {"/", "0/1"}}));

  auto read = New<TEstimatedItemCountDictionary>();
  ASSERT_TRUE(read->ReadProperties(*store, "EstimatedItemCount"));
  EXPECT_EQ(CountsOf(*read), (TCountPairs{{"/mnt/data", {1234567890123, 42}}, {"/", {0, 1}}}));
}

TEST(EstimatedItemCountTest, AMissingCountReadsAsZero) {
  // "many" is not a number, so Files stays 0 while Folders still reads as 2. The last case has a
  // "Key" but no "Path", and the entry is dropped although its count is readable.
  struct TCountCase {
    const char* item;
    TCountPairs expected;
  } const cases[] = {
      {"<Path>/a</Path><Files>7</Files>", {{"/a", {7, 0}}}},
      {"<Path>/a</Path><Folders>3</Folders>", {{"/a", {0, 3}}}},
      {"<Path>/a</Path>", {{"/a", {0, 0}}}},
      {"<Path>/a</Path><Files>many</Files><Folders>2</Folders>", {{"/a", {0, 2}}}},
      {"<Key>/a</Key><Files>7</Files>", {}},
  };
  for (const auto& test : cases) {
    auto store = New<TXMLOptionsReaderWriter>("", "Root");
    store->Assign(std::string("<Root><Counts><Item>") + test.item + "</Item></Counts></Root>");
    auto read = New<TEstimatedItemCountDictionary>();
    (void)read->ReadProperties(*store, "Counts");
    EXPECT_EQ(CountsOf(*read), test.expected) << test.item;
  }
}

}  // namespace
}  // namespace qel
