#include "core/xml/ConcurrentSerializableDictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/xml/XMLOptionsReaderWriter.h"

namespace qel {
namespace {

class TNameCountDictionary : public TConcurrentSerializableDictionary<std::string, std::int32_t> {
 public:
  using TConcurrentSerializableDictionary::TConcurrentSerializableDictionary;

 protected:
  bool ReadKey(std::string_view keyID, std::string& key, IOptionsReaderWriter& reader) override {
    return reader.ReadString(keyID, key);
  }
  bool ReadValue(std::string_view valueID, const std::string& /*key*/, std::int32_t& value,
                 IOptionsReaderWriter& reader) override {
    return reader.ReadInteger(valueID, value);
  }
  void WriteKey(std::string_view keyID, const std::string& key, IOptionsReaderWriter& writer) override {
    writer.WriteString(keyID, key);
  }
  void WriteValue(std::string_view valueID, const std::int32_t& value, IOptionsReaderWriter& writer) override {
    writer.WriteInteger(valueID, value);
  }
};

using TPairs = std::map<std::string, std::int32_t>;

TPairs Content(TNameCountDictionary& dictionary) {
  TPairs pairs;
  const auto enumerator = dictionary.GetEnumerator();
  for (const auto& pair : *enumerator) pairs.emplace(pair.Key, pair.Value);
  return pairs;
}

TEST(ConcurrentSerializableDictionaryTest, RoundTripsInItsLayoutAndLeavesTheStoreWhereItWas) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  auto written = New<TNameCountDictionary>();
  written->Assign(TPairs{{"a", 1}, {"b", 2}});
  written->WriteProperties(*store, "Logins");
  const auto section = store->Document().document_element().child("Logins");
  EXPECT_STREQ(section.attribute("Type").value(), "TNameCountDictionary");
  std::map<std::string, std::string> stored;
  for (const auto item : section.children("Item")) stored.emplace(item.child_value("Key"), item.child_value("Value"));
  EXPECT_EQ(stored, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));

  auto read = New<TNameCountDictionary>();
  ASSERT_TRUE(read->ReadProperties(*store, "Logins"));
  EXPECT_EQ(Content(*read), (TPairs{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(read->GetCount(), 2);
  // Both runs returned to the section they started in.
  EXPECT_EQ(store->ReadCurrentName(), "Root");
}

struct TReadCase {
  const char* name;
  const char* xml;
  bool clearBeforeReading;
  bool expectedResult;
  TPairs expected;
};

class ConcurrentSerializableDictionaryReadTest : public testing::TestWithParam<TReadCase> {};

TEST_P(ConcurrentSerializableDictionaryReadTest, Reads) {
  const TReadCase& test = GetParam();
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  store->Assign(test.xml);
  auto dictionary = New<TNameCountDictionary>(test.clearBeforeReading);
  dictionary->AddOrSetValue("old", 9);
  EXPECT_EQ(dictionary->ReadProperties(*store, "D"), test.expectedResult);
  EXPECT_EQ(Content(*dictionary), test.expected);
  EXPECT_EQ(dictionary->GetCount(), static_cast<int>(test.expected.size()));
  EXPECT_EQ(store->ReadCurrentName(), "Root");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConcurrentSerializableDictionaryReadTest,
    testing::Values(
        TReadCase{"EmptyClears", "<Root><D Type=\"x\"/></Root>", true, false, {}},
        TReadCase{"EmptyKeeps", "<Root><D Type=\"x\"/></Root>", false, false, {{"old", 9}}},
        TReadCase{"MissingSectionChangesNothing", "<Root/>", true, false, {{"old", 9}}},
        TReadCase{"ItemWithoutValueSkipped",
                  "<Root><D><Item><Key>a</Key></Item><Item><Key>b</Key><Value>2</Value></Item></D></Root>", true,
                  true, {{"b", 2}}},
        TReadCase{"LaterDuplicateWins",
                  "<Root><D><Item><Key>a</Key><Value>1</Value></Item>"
                  "<Item><Key>a</Key><Value>3</Value></Item></D></Root>",
                  true, true, {{"a", 3}}},
        TReadCase{"ReadReplacesExisting", "<Root><D><Item><Key>old</Key><Value>4</Value></Item></D></Root>", false,
                  true, {{"old", 4}}},
        TReadCase{"AnyChildNameIsAnItem", "<Root><D><Pair><Key>c</Key><Value>5</Value></Pair></D></Root>", false,
                  true, {{"c", 5}, {"old", 9}}},
        TReadCase{"ValueNotANumberSkipped", "<Root><D><Item><Key>a</Key><Value>x</Value></Item></D></Root>", false,
                  false, {{"old", 9}}}),
    [](const testing::TestParamInfo<TReadCase>& info) { return std::string(info.param.name); });

TEST(ConcurrentSerializableDictionaryTest, AssignReplacesTheWholeContent) {
  auto dictionary = New<TNameCountDictionary>();
  dictionary->AddOrSetValue("gone", 1);
  dictionary->Assign(TPairs{{"x", 1}, {"y", 2}});
  EXPECT_EQ(Content(*dictionary), (TPairs{{"x", 1}, {"y", 2}}));
  EXPECT_EQ(dictionary->GetCount(), 2);
  dictionary->Assign(TPairs{});
  EXPECT_EQ(dictionary->GetCount(), 0);
}

}  // namespace
}  // namespace qel
