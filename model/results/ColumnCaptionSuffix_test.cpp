/*
 * Checks that captions of relative columns name the view type chosen for percentages, and that
 * other columns keep their bare name. The fixture installs the suffix source around each test, and
 * captions are read through a real TColumn, so the whole path from options to caption is covered.
 */
#include "model/results/ColumnCaptionSuffix.h"

#include <gtest/gtest.h>

#include <string>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "model/Column.h"
#include "model/ColumnSetTesting.h"
#include "model/results/ColumnInfoProviders.h"
#include "model/results/ColumnInfoProvidersTesting.h"

namespace qel {
namespace {

// Column captions with the suffix installed; the default comes back afterwards.
class ColumnCaptionSuffixTest : public testing::ColumnInfoProvidersFixture {
 protected:
  void SetUp() override {
    ColumnInfoProvidersFixture::SetUp();
    InstallRelativeViewTypeCaptionSuffix();
  }
  void TearDown() override {
    // An empty source restores the default. The slot outlives the test, so without this the suffix
    // would leak into later tests of the process.
    SetColumnCaptionSuffixSource({});
    ColumnInfoProvidersFixture::TearDown();
  }

  [[nodiscard]] static std::string CaptionOf(const TShellColumnId& column) {
    // A new column for each question, so the caption cannot stem from an earlier state of the
    // options.
    return TColumn(column, TMediaTypes{TMediaType::cmScreen}).GetCaption();
  }
  [[nodiscard]] static std::string NameOf(TViewType viewType) {
    return TMetaDataHelper::GetDisplayName(testing::ViewColumnId(viewType));
  }
};

TEST_F(ColumnCaptionSuffixTest, RelativeColumnsNameTheOptionsViewTypeForPercentages) {
  using enum TViewType;
  const TShellColumnId group = NamedColumn(FileTypeGroupColumnFmtid, "Documents");
  // Percentages compare allocated sizes by default.
  EXPECT_EQ(CaptionOf(testing::ViewColumnId(vt_Percent)), NameOf(vt_Percent) + " (" + NameOf(vt_Allocated) + ")");
  EXPECT_EQ(CaptionOf(group), "Documents (" + NameOf(vt_Allocated) + ")");
  // The same column id now gets another suffix: the view type is looked up when the caption is
  // asked for.
  fOptions->SetViewType(vt_Size);
  EXPECT_EQ(CaptionOf(group), "Documents (" + NameOf(vt_Size) + ")");
  EXPECT_EQ(CaptionOf(testing::ViewColumnId(vt_SizeChangeLastWeek)),
            NameOf(vt_SizeChangeLastWeek) + " (" + NameOf(vt_Size) + ")");
  // Columns that are not relative stay as they are.
  EXPECT_EQ(CaptionOf(testing::ViewColumnId(vt_Size)), NameOf(vt_Size));
  EXPECT_EQ(CaptionOf({RootColumnFmtid, RootVolumeColumnPid}), "Volume");
}

TEST_F(ColumnCaptionSuffixTest, WithoutOptionsObjectCaptionsHaveNoSuffix) {
  // Dropping the fixture's options object leaves the suffix function without an instance, so it
  // returns an empty text instead of raising.
  fOptions.reset();
  EXPECT_EQ(RelativeViewTypeCaptionSuffix(testing::ViewColumnId(TViewType::vt_Percent)), "");
  EXPECT_EQ(CaptionOf(testing::ViewColumnId(TViewType::vt_Percent)), NameOf(TViewType::vt_Percent));
}

}  // namespace
}  // namespace qel
