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
