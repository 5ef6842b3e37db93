/*
 * Checks the provisional values in three steps: that the supplier is in place before any test asks
 * for it, which columns it answers, and how it picks an icon. The icon numbers in the tables are
 * those expected while a TScopedSupplierImageList is alive, so each test that compares icons
 * creates one first: 7 for .txt, 2 for .pdf, 1 for no extension and 3 for a folder.
 */
#include "model/results/IntermediateValueSupplier.h"

#include <gtest/gtest.h>

#include <memory>

#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "model/MetaDataCache.h"
#include "model/MetaDataTesting.h"
#include "model/results/MetaDataSupplierBase.h"
#include "model/results/MetaDataSupplierTesting.h"

namespace qel {
namespace {

using testing::TFakeFilterItem;
using testing::TScopedSupplierImageList;
using testing::TSupplierTestObject;

TEST(DSMIntermediateValueSupplier, IsTheMetaDataCachesIntermediateSupplierFromTheStart) {
  const auto registered = TMetaDataCache::IntermediateValueSupplier();
  // The test itself has registered nothing yet, so a supplier found here can come only from the
  // static initialisation of the library.
  ASSERT_TRUE(dynamic_cast<const TDSMIntermediateValueSupplier*>(registered.get()));
  // Registering again keeps the one in place instead of raising the duplicate error.
  RegisterDSMIntermediateValueSupplier();
  // Compares the pointers, not the classes: a second instance put in place of the first would fail
  // here.
  EXPECT_EQ(TMetaDataCache::IntermediateValueSupplier(), registered);
}

TEST(DSMIntermediateValueSupplier, GivesIconsAndCalculatingTextsOnlyAndLeavesFinalAlone) {
  const TScopedSupplierImageList imageList;
  const std::shared_ptr<IMetaDataFormatter> file =
      New<TSupplierTestObject>(THierarchicalObjectType::htFile, "/data/notes.txt");
  const struct {
    TShellColumnId column;
    TVariant expected;
  } cases[] = {
      {TViewTypeHelper::ToMetaData(TViewType::vt_ImageIndex), std::int32_t{7}},
      {TViewTypeHelper::ToMetaData(TViewType::vt_MD5), "calculating..."},
      {TViewTypeHelper::ToMetaData(TViewType::vt_SHA256), "calculating..."},
      {TViewTypeHelper::ToMetaData(TViewType::vt_Owner), TVariant::Null()},
      {TViewTypeHelper::ToMetaData(TViewType::vt_Name), TVariant::Null()},
      {TShellColumns::Author(), TVariant::Null()},
  };
  TDSMIntermediateValueSupplier supplier;
  for (const auto& c : cases) {
    // Both starting values are needed. Code that set isFinal to true would go unnoticed with true
    // coming in, and likewise for false.
    for (const bool finalBefore : {true, false}) {
      SCOPED_TRACE(::testing::PrintToString(c.expected) + (finalBefore ? " final" : " provisional"));
      bool isFinal = finalBefore;
      EXPECT_EQ(supplier.GetMetaData(file, c.column, isFinal), c.expected);
      EXPECT_EQ(isFinal, finalBefore);
    }
  }
}

// The icon of the item's kind: a result object tells its kind; any other item
// is a folder exactly when it carries the directory attribute.
TEST(DSMIntermediateValueSupplier, SystemImageIndexFollowsTheKindOfTheItem) {
  const TScopedSupplierImageList imageList;
  const auto plainFolder = New<TFakeFilterItem>("/data/docs", true);
  const auto bareItem = New<testing::TMetaDataTestItem>();
  // The .txt name is a trap: a lookup by extension would give 7, while a collection must get the
  // generic icon 1.
  const auto collectionNamedLikeAFile = New<TSupplierTestObject>(THierarchicalObjectType::htFileCollection, "/d/x.txt");
  // A result object that says folder without the directory attribute.
  const auto folderObject = New<TSupplierTestObject>(THierarchicalObjectType::htFolder, "/data/x.txt");
  // With the directory bit gone, just the object's own kind says folder. Were the attributes asked
  // instead, the item would pass for a file and its .txt name would give 7, not 3.
  folderObject->SetPlain(TViewType::vt_Attributes, 0);
  const struct {
    const char* what;
    std::shared_ptr<IMetaDataFormatter> item;
    std::int32_t expected;
  } cases[] = {
      {"file by extension", New<TSupplierTestObject>(THierarchicalObjectType::htFile, "/data/a.txt"), 7},
      {"file of another extension", New<TSupplierTestObject>(THierarchicalObjectType::htFile, "/data/a.pdf"), 2},
      {"file without extension", New<TSupplierTestObject>(THierarchicalObjectType::htFile, "/data/README"), 1},
      {"file collection", collectionNamedLikeAFile, 1},
      {"folder object", folderObject, 3},
      {"item with directory attribute", plainFolder, 3},
      {"item without attributes", bareItem, 1},
  };
  // The final supplier shares the icon function with the provisional one. Comparing both guards
  // against an icon that changes once the final value arrives.
  TBaseMetaDataSupplier base;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TDSMIntermediateValueSupplier::GetSystemImageIndex(c.item), c.expected);
    // The base supplier's final value is the same icon.
    bool isFinal = true;
    EXPECT_EQ(base.GetMetaData(c.item, TViewTypeHelper::ToMetaData(TViewType::vt_ImageIndex), isFinal),
              TVariant(c.expected));
  }
}

}  // namespace
}  // namespace qel
