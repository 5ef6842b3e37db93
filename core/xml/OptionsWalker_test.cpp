#include "core/xml/OptionsWalker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/xml/XMLOptionsReaderWriter.h"

namespace qel {
namespace {

using ::testing::ElementsAre;

class TWalkBase : public TComponent {
  QEL_PERSISTENT_CLASS(TWalkBase, TComponent)
 public:
  static void DeclareProperties(TPropertyTable<TWalkBase>& table) {
    table.Add("Shared", &TWalkBase::Shared);
    table.Add("Printer", &TWalkBase::Printer).Stored([](const void* instance) {
      return static_cast<const TWalkBase*>(static_cast<const TPersistent*>(instance))->Printer != "default";
    });
  }
  std::int32_t Shared = 1;
  std::string Printer = "default";
};

class TWalkDerived : public TWalkBase {
  QEL_PERSISTENT_CLASS(TWalkDerived, TWalkBase)
 public:
  static void DeclareProperties(TPropertyTable<TWalkDerived>& table) {
    table.Add("Own", &TWalkDerived::Own);
    table.Add("Shared", &TWalkDerived::Shared);
  }
  bool Own = false;
};

class TUnrelated : public TPersistent {
  QEL_PERSISTENT_CLASS(TUnrelated, TPersistent)
 public:
  static void DeclareProperties(TPropertyTable<TUnrelated>& table) { table.Add("Other", &TUnrelated::Other); }
  std::int32_t Other = 0;
};

// A record kept in a list, as the renaming rules are.
struct TWalkRule {
  QEL_PERSISTENT_RECORD(TWalkRule)
  static void DeclareProperties(TPropertyTable<TWalkRule>& table) {
    table.Add("Text", &TWalkRule::Text);
    table.Add("Count", &TWalkRule::Count);
    table.Add("On", &TWalkRule::On);
  }
  std::string Text;
  std::int32_t Count = 5;
  bool On = false;
  friend bool operator==(const TWalkRule&, const TWalkRule&) = default;
};

class TWalkRules : public TPersistent {
  QEL_PERSISTENT_CLASS(TWalkRules, TPersistent)
 public:
  static void DeclareProperties(TPropertyTable<TWalkRules>& table) { table.Add("Rules", &TWalkRules::Rules); }
  std::vector<TWalkRule> Rules;
};

std::vector<std::string> PropertyNames(const TClassInfo& info) {
  std::vector<std::string> names;
  for (const TPropertyInfo* property : info.Properties()) names.push_back(property->Name());
  return names;
}

TEST(OptionsWalkerTest, OwnPropertiesComeFirstThenEachAncestors) {
  EXPECT_THAT(PropertyNames(TWalkDerived::StaticClassInfo()), ElementsAre("Own", "Shared", "Printer", "Name", "Tag"));
}

TEST(OptionsWalkerTest, PropertyStoredOnlyConditionallyLosesItsElement) {
  auto object = New<TWalkDerived>();
  object->Printer = "office";
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  WriteObjectToWriter(object, *store, "Object");
  EXPECT_EQ(store->GetXMLString(false, {}),
            "<Object Type=\"TWalkDerived\"><Own>False</Own><Shared>1</Shared><Printer>office</Printer>"
            "<Tag>0</Tag></Object>");
  object->Printer = "default";
  WriteObjectToWriter(object, *store, "Object");
  EXPECT_EQ(store->GetXMLString(false, {}),
            "<Object Type=\"TWalkDerived\"><Own>False</Own><Shared>1</Shared><Tag>0</Tag></Object>");
}

TEST(OptionsWalkerTest, CopyingByNameRaisesOnlyWhenAskedAndNothingMatched) {
  auto source = New<TWalkDerived>();
  source->Shared = 7;
  source->Own = true;
  auto destination = New<TWalkBase>();
  AssignPublishedProperties(*destination, *source, true);
  EXPECT_EQ(destination->Shared, 7);

  auto unrelated = New<TUnrelated>();
  EXPECT_NO_THROW(AssignPublishedProperties(*unrelated, *source, false));
  EXPECT_THROW(AssignPublishedProperties(*unrelated, *source, true), EInvalidArgumentValue);
}

TEST(OptionsWalkerTest, ElementNameOfAnObjectIsItsNamePath) {
  auto named = New<TWalkBase>();
  EXPECT_EQ(GetObjectNamePath(*named), "TWalkBase");
  named->SetName("Panel");
  EXPECT_EQ(GetObjectNamePath(*named), "Panel");
  EXPECT_EQ(GetObjectNamePath(*New<TUnrelated>()), "TUnrelated");
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

TEST(OptionsWalkerTest, AListOfRecordsIsOneItemPerRecordWithItsFieldsAndReadsBackEqual) {
  auto object = New<TWalkRules>();
  object->Rules = {{"a<b", 1, true}, {"", -2, false}};
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  WriteObjectToWriter(object, *store, "Object");
  const std::string xml = store->GetXMLString(false, {});
  EXPECT_EQ(xml,
            "<Object Type=\"TWalkRules\"><Rules><Item><Text>a&lt;b</Text><Count>1</Count><On>True</On></Item>"
            "<Item><Text/><Count>-2</Count><On>False</On></Item></Rules></Object>");

  // Reading replaces the list; a field an item lacks keeps its default.
  auto read = New<TWalkRules>();
  read->Rules = {{"old", 9, true}, {"old", 9, true}, {"old", 9, true}};
  ASSERT_TRUE(ReadObjectFromReader(read, *store, "Object"));
  EXPECT_EQ(read->Rules, object->Rules);
  auto partial = New<TXMLOptionsReaderWriter>("", "Root");
  partial->Assign("<Root><Object><Rules><Item><Text>x</Text></Item></Rules></Object></Root>");
  ASSERT_TRUE(ReadObjectFromReader(read, *partial, "Object"));
  EXPECT_EQ(read->Rules, (std::vector<TWalkRule>{{"x", 5, false}}));

  // An empty list writes an empty element and reads back empty.
  object->Rules.clear();
  WriteObjectToWriter(object, *store, "Object");
  EXPECT_EQ(store->GetXMLString(false, {}), "<Object Type=\"TWalkRules\"><Rules/></Object>");
  ASSERT_TRUE(ReadObjectFromReader(read, *store, "Object"));
  EXPECT_TRUE(read->Rules.empty());

  // Copying by name copies the records.
  object->Rules = {{"c", 3, true}};
  AssignPublishedProperties(*read, *object, true);
  EXPECT_EQ(read->Rules, object->Rules);
}

}  // namespace
}  // namespace qel
