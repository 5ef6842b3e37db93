/*
 * Checks placeholders made from a path alone, with no root or with one that gives fixed answers.
 * Reads go through the item and so cover the cache and the supplier together, before and after
 * SetValue. The last test calls the supplier directly to see its refusal and its isFinal flag.
 */
#include "model/results/HierarchicalBaseDummy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "model/ResultObjectsTesting.h"

namespace qel {
namespace {

TShellColumnId PlaceholderColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// A root that answers nothing: placeholders must not ask it.
class TPlaceholderTestRoot final : public TInterfacedObject, public testing::TStubResultRoot {
 public:
  // These fixed answers match no value the tests expect of the item, so one taken from the root
  // would fail them.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return "/"; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return nullptr; }
};

TEST(HierarchicalBaseDummyTest, APlaceholderDerivesItsPathColumnsFromTheFullPath) {
  struct Case {
    std::string fullPath, name, displayPath, parent, displayParent;
  };
  // The local path reads alike in its raw and display columns, while the URL tells them apart:
  // name and display columns are decoded, and the parent path keeps "%20".
  for (const Case& c : {Case{"/data/docs/report.txt", "report.txt", "/data/docs/report.txt", "/data/docs", "/data/docs"},
                        Case{"https://host/a%20b/file%20one.txt", "file one.txt", "https://host/a b/file one.txt",
                             "https://host/a%20b", "https://host/a b"}}) {
    SCOPED_TRACE(c.fullPath);
    const auto item = THierarchicalBaseDummy::Create(c.fullPath, "", nullptr);
    EXPECT_EQ(item->GetFullPath(), c.fullPath) << "the full path keeps its escapes";
    EXPECT_EQ(item->GetFormattedString(PlaceholderColumn(TViewType::vt_Name)), c.name);
    EXPECT_EQ(item->GetFormattedString(PlaceholderColumn(TViewType::vt_DisplayPath)), c.displayPath);
    EXPECT_EQ(item->GetFormattedString(PlaceholderColumn(TViewType::vt_PathWithoutName)), c.parent);
    EXPECT_EQ(item->GetFormattedString(PlaceholderColumn(TViewType::vt_DisplayPathWithoutName)), c.displayParent);
    // No size was set, which reads as NoValue and not as 0.
    EXPECT_EQ(item->GetSize(), NoValue);
    EXPECT_EQ(item->GetRoot(), nullptr);
  }
}

TEST(HierarchicalBaseDummyTest, TheErrorMessageIsEmptyUntilGivenOrSet) {
  const auto withMessage = THierarchicalBaseDummy::Create("/data/gone", "The system cannot find the file.", nullptr);
  EXPECT_EQ(withMessage->GetFormattedString(PlaceholderColumn(TViewType::vt_Error)),
            "The system cannot find the file.");

  const auto withoutMessage = THierarchicalBaseDummy::Create("/data/gone", "", nullptr);
  // Reading the column before it is set must leave no lasting empty answer behind; the supplier
  // marks its Null as not final, and the text set next is what later reads give.
  EXPECT_EQ(withoutMessage->GetFormattedString(PlaceholderColumn(TViewType::vt_Error)), "");
  withoutMessage->SetValue(PlaceholderColumn(TViewType::vt_Error), TShellPropertyValue::FromString("Access denied"));
  // SetValue has no field for this column, so the number is kept by the cache alone.
  withoutMessage->SetValue(PlaceholderColumn(TViewType::vt_ErrorCode), TShellPropertyValue::FromInt32(5));
  EXPECT_EQ(withoutMessage->GetFormattedString(PlaceholderColumn(TViewType::vt_Error)), "Access denied");
  EXPECT_EQ(withoutMessage->GetPlainValue(PlaceholderColumn(TViewType::vt_ErrorCode)), 5);
}

TEST(HierarchicalBaseDummyTest, APlaceholderKeepsItsRootWithoutAskingIt) {
  const auto root = New<TPlaceholderTestRoot>();
  const auto item = THierarchicalBaseDummy::Create("/data/x.bin", "", root);
  EXPECT_EQ(item->GetRoot(), root);
  EXPECT_EQ(item->GetMetaDataSupplier(), THierarchicalDummyMetaDataSupplier::Instance());
  item->SetValue(PlaceholderColumn(TViewType::vt_Size), TShellPropertyValue::FromUInt64(10));
  // 0x10 is the directory bit of Windows file attributes, so setting it makes the item a folder.
  item->SetValue(PlaceholderColumn(TViewType::vt_Attributes), TShellPropertyValue::FromInt32(0x10));
  EXPECT_EQ(item->GetSize(), 10);
  EXPECT_TRUE(item->IsFolder());
  // The size is checked a second time because SetValue writes it to two places, a field and the
  // cache that texts are read from.
  EXPECT_EQ(item->GetFormattedString(PlaceholderColumn(TViewType::vt_Size)), "10");
}

TEST(HierarchicalBaseDummyTest, AColumnNeitherSetNorDerivableIsRefusedBySupplier) {
  const auto item = THierarchicalBaseDummy::Create("/data/x.bin", "", nullptr);
  // Starts as true so that the last check proves the supplier cleared it.
  bool isFinal = true;
  try {
    (void)THierarchicalDummyMetaDataSupplier::Instance()->GetMetaData(item, PlaceholderColumn(TViewType::vt_Owner),
                                                                      isFinal);
    FAIL() << "no error";
  } catch (const EInvalidOperation& error) {
    // Just the beginning is compared, since the message ends with the column's display name.
    EXPECT_TRUE(std::string(error.what()).starts_with(
        "Querying meta data for a dummy object is not possible. Use IViewTypeSetter instead to define a result "
        "for viewtype"));
  }
  EXPECT_TRUE(THierarchicalDummyMetaDataSupplier::Instance()
                  ->GetMetaData(item, PlaceholderColumn(TViewType::vt_LastAccess), isFinal)
                  .IsNull());
  EXPECT_FALSE(isFinal);
}

}  // namespace
}  // namespace qel
