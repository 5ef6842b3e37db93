#include "product/SizeFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "product/ProductOptionsTesting.h"

namespace tolvane {
namespace {

struct TPresetBoundsCase {
  TSizeFilterPreset Preset;
  std::int64_t Min;
  std::int64_t Max;
  bool MinActive;
  bool MaxActive;
};

// None keeps a real maximum, Empty and VerySmall filter on their minimum of
// 0, and Gigantic has no upper bound.
TEST(SizeFilterTest, PresetsHaveTheirBoundsAndActiveSides) {
  const TPresetBoundsCase cases[] = {
      {TSizeFilterPreset::None, 0, 2147483647, false, false},
      {TSizeFilterPreset::Empty, 0, 0, true, true},
      {TSizeFilterPreset::VerySmall, 0, 16384, true, true},
      {TSizeFilterPreset::Small, 16384, 1048576, true, true},
      {TSizeFilterPreset::Medium, 1048576, 134217728, true, true},
      {TSizeFilterPreset::Large, 134217728, 1073741824, true, true},
      {TSizeFilterPreset::Huge, 1073741824, 4294967296, true, true},
      {TSizeFilterPreset::Gigantic, 4294967296, -1, true, false},
  };
  for (const TPresetBoundsCase& c : cases) {
    SCOPED_TRACE(qel::EnumToString(c.Preset));
    const TSizeFilter filter = TSizeFilter::Create(c.Preset);
    EXPECT_EQ(filter.GetMinSize(), c.Min);
    EXPECT_EQ(filter.GetMaxSize(), c.Max);
    EXPECT_EQ(filter.IsMinSizeFilterActive(), c.MinActive);
    EXPECT_EQ(filter.IsMaxSizeFilterActive(), c.MaxActive);
  }
}

struct TCustomValueCase {
  std::int64_t Min;
  std::int64_t Max;
  bool MinActive;
  bool MaxActive;
  const char* Caption;
};

// The custom range lives in the product's filter options: the record reads
// its bounds there and the caption shows the sides that filter.
TEST(SizeFilterTest, CustomValuesGoIntoTheFilterOptions) {
  const TCustomValueCase cases[] = {
      {1024, 1048576, true, true, "(1 KB-1 MB)"},
      {1024, -1, true, false, "(>1 KB)"},
      {-1, 2048, false, true, "(<2 KB)"},
      {0, 0, true, true, "(0 Bytes-0 Bytes)"},
  };
  for (const TCustomValueCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    const testing::TScopedProductOptions product;
    const TSizeFilter filter = TSizeFilter::CustomValue(c.Min, c.Max);
    EXPECT_EQ(filter.SelectedPreset, TSizeFilterPreset::Custom);
    EXPECT_EQ(product.FilterOptions().GetCustomMinSize(), c.Min);
    EXPECT_EQ(product.FilterOptions().GetCustomMaxSize(), c.Max);
    EXPECT_EQ(filter.GetMinSize(), c.Min);
    EXPECT_EQ(filter.GetMaxSize(), c.Max);
    EXPECT_EQ(filter.IsMinSizeFilterActive(), c.MinActive);
    EXPECT_EQ(filter.IsMaxSizeFilterActive(), c.MaxActive);
    EXPECT_EQ(TSizeFilter::CustomFilterString(), c.Caption);
  }
}

TEST(SizeFilterTest, TwoOpenSidesAreNoFilterAndKeepTheStoredBounds) {
  const testing::TScopedProductOptions product;
  product.FilterOptions().SetCustomMinSize(100);
  product.FilterOptions().SetCustomMaxSize(200);
  EXPECT_EQ(TSizeFilter::CustomValue(-1, -1).SelectedPreset, TSizeFilterPreset::None);
  EXPECT_EQ(product.FilterOptions().GetCustomMinSize(), 100);
  EXPECT_EQ(product.FilterOptions().GetCustomMaxSize(), 200);

  product.FilterOptions().SetCustomMinSize(-1);
  product.FilterOptions().SetCustomMaxSize(-1);
  EXPECT_EQ(TSizeFilter::CustomFilterString(), "");
  const TSizeFilter custom = TSizeFilter::Create(TSizeFilterPreset::Custom);
  EXPECT_FALSE(custom.IsMinSizeFilterActive());
  EXPECT_FALSE(custom.IsMaxSizeFilterActive());
}

// The bounds of Custom are read when asked, so a saved search's Custom
// follows the product's current range.
TEST(SizeFilterTest, CustomFollowsTheCurrentFilterOptions) {
  const testing::TScopedProductOptions product;
  const TSizeFilter custom = TSizeFilter::CustomValue(10, 20);
  product.FilterOptions().SetCustomMaxSize(30);
  EXPECT_EQ(custom.GetMaxSize(), 30);
  EXPECT_TRUE(custom.Equals(TSizeFilter::Create(TSizeFilterPreset::Custom)));
  EXPECT_FALSE(custom.Equals(TSizeFilter::Create(TSizeFilterPreset::Small)));
}

}  // namespace
}  // namespace tolvane
