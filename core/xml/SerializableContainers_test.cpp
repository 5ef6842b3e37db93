/*
 * Checks how the dictionary and list containers write themselves into a section of an XML store
 * and read themselves back. The tests start from a fresh store with the root element "Root", fill
 * it through a container or from literal XML, and then look at the items that were read. They also
 * pin what the Boolean result says about missing and empty sections, and in which section the
 * store stands after a read, be it complete, fruitless or broken off by an exception.
 */
#include "core/xml/SerializableContainers.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/xml/XMLOptionsReaderWriter.h"

namespace qel {
namespace {

TEST(SerializableContainersTest, DictionaryRoundTripsAndSkipsIncompleteItems) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  auto written = New<TSerializableGUIDIntegerDictionary>();
  const TGUID guid = StringToGUID("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
  written->AddOrSetValue(guid, 7);
  written->WriteProperties(*store, "Dict");
  EXPECT_STREQ(store->Document().document_element().child("Dict").child("Item").child_value("Key"),
               "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
  auto read = New<TSerializableGUIDIntegerDictionary>();
  ASSERT_TRUE(read->ReadProperties(*store, "Dict"));
  EXPECT_EQ(read->Items().at(guid), 7);

  // The item "b" has no Value and is skipped. The key "a" comes twice and the later value wins, so
  // three items leave the one entry a = 2.
  store->Assign(
      "<Root><D><Item><Key>a</Key><Value>1</Value></Item><Item><Key>b</Key></Item>"
      "<Item><Key>a</Key><Value>2</Value></Item></D></Root>");
  auto strings = New<TSerializableStringIntDictionary>();
  ASSERT_TRUE(strings->ReadProperties(*store, "D"));
  EXPECT_EQ(strings->Items(), (std::map<std::string, std::int32_t>{{"a", 2}}));
}

TEST(SerializableContainersTest, EmptyDictionaryReadsFalseAndClearsOnlyWhenAsked) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  New<TSerializableIntStringDictionary>()->WriteProperties(*store, "D");
  // The constructor argument decides what a read without items does to the entries already there:
  // with true the entry 1 = "x" is gone, with false it stays. The result is false both times.
  for (const bool clear : {true, false}) {
    auto dictionary = New<TSerializableIntStringDictionary>(clear);
    dictionary->AddOrSetValue(1, "x");
    EXPECT_FALSE(dictionary->ReadProperties(*store, "D"));
    EXPECT_EQ(dictionary->Items().size(), clear ? 0U : 1U);
  }
}

TEST(SerializableContainersTest, ListReadsFromEmptySectionAndKeepsItselfWhenMissing) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  auto list = New<TSerializableList<std::string>>();
  list->Items() = {"a", "b"};
  list->WriteProperties(*store, "L");
  auto read = New<TSerializableList<std::string>>();
  ASSERT_TRUE(read->ReadProperties(*store, "L"));
  EXPECT_EQ(read->Items(), list->Items());
  EXPECT_FALSE(read->ReadProperties(*store, "Missing"));
  EXPECT_EQ(read->Items().size(), 2U);
  // Unlike a dictionary, a list returns true for a section that exists but is empty, and takes
  // over that emptiness by dropping its two items.
  store->Assign("<Root><L/></Root>");
  EXPECT_TRUE(read->ReadProperties(*store, "L"));
  EXPECT_TRUE(read->Items().empty());
}

class TFailingDictionary : public TSerializableStringIntDictionary {
 protected:
  bool ReadKey(std::string_view, std::string&, IOptionsReaderWriter&) override {
    throw EConvertError("unreadable key");
  }
};

class TFailingList : public TSerializableList<std::string> {
 protected:
  std::string CreateItem() override { throw EConvertError("unreadable item"); }
};

// A failure inside an item leaves the store in the section the caller was
// in, so that the caller's next reads do not land in the wrong place.
TEST(SerializableContainersTest, AFailedReadLeavesTheStoreWhereItWas) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  store->Assign("<Root><Outer><D><Item><Key>a</Key><Value>1</Value></Item></D></Outer></Root>");
  const std::vector<std::shared_ptr<IQELSerializable>> failing = {New<TFailingDictionary>(), New<TFailingList>()};
  for (const auto& container : failing) {
    // The pass before ended in "Outer", which has no child of that name, so the second container
    // needs the store back at the root first.
    store->MoveToFirstLevelSection();
    ASSERT_TRUE(store->MoveToChildSection("Outer", TCreationOption::coNever));
    EXPECT_THROW(container->ReadProperties(*store, "D"), EConvertError);
    EXPECT_EQ(store->ReadCurrentName(), "Outer");
  }
}

TEST(SerializableContainersTest, ANestedPrefixIsLeftLevelByLevel) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  auto written = New<TSerializableIntStringDictionary>();
  written->AddOrSetValue(1, "one");
  // The backslash (escaped in the literal) separates levels, so the entry lands in Inner below
  // Outer, and the store has to climb two levels to be back at Root.
  written->WriteProperties(*store, "Outer\\Inner");
  EXPECT_EQ(store->ReadCurrentName(), "Root");

  auto read = New<TSerializableIntStringDictionary>();
  ASSERT_TRUE(read->ReadProperties(*store, "Outer\\Inner"));
  EXPECT_EQ(read->Items(), written->Items());
  EXPECT_EQ(store->ReadCurrentName(), "Root");
  // Half of the prefix exists: nothing is read and the store stays put.
  EXPECT_FALSE(read->ReadProperties(*store, "Outer\\Missing"));
  EXPECT_EQ(store->ReadCurrentName(), "Root");
}

}  // namespace
}  // namespace qel
