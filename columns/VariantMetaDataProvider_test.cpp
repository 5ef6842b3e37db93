/*
 * Exercises the conversions through a provider whose numbers and texts are set per test, so that
 * the base class's rules supply the rest. The first two tests cover the value form and the text
 * form of columns, the last two the free functions for sizes and for reading numbers back. Time
 * zone and format settings are pinned where an expected result depends on them.
 */
#include "columns/VariantMetaDataProvider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "columns/ViewTypes.h"
#include "core/dates/DateTestSupport.h"
#include "core/dates/FileTime.h"
#include "core/text/FormatSettings.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

TShellColumnId VariantTestColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// Plain values and texts as a test sets them; the base gives the rest.
class TVariantTestProvider final : public TBaseVariantMetaDataProvider {
 public:
  // Columns a test leaves unset report NoValue, which lets the tests check missing values without
  // further setup.
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& column) const override {
    const auto found = Plain.find(column);
    return found == Plain.end() ? NoValue : found->second;
  }
  // A text set by the test wins; otherwise the base derives one from Plain, so the derivation can
  // be tested through the same object.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    const auto found = Texts.find(column);
    return found == Texts.end() ? TBaseVariantMetaDataProvider::GetFormattedString(column) : found->second;
  }

  std::map<TShellColumnId, std::int64_t> Plain;
  std::map<TShellColumnId, std::string> Texts;
};

TEST(TBaseVariantMetaDataProvider, ValuesTakeTheFormOfTheirColumn) {
  // Local dates depend on the time zone; pinning it makes them the same on every machine.
  const testing::TScopedTimeZone zone("UTC");
  const auto provider = New<TVariantTestProvider>();
  const std::uint64_t noon = 133000000000000000ULL;
  provider->Plain[VariantTestColumn(TViewType::vt_Size)] = 1536;
  // Negative on purpose: it must come back as a signed 32-bit value, while the size comes back
  // unsigned.
  provider->Plain[VariantTestColumn(TViewType::vt_DirLevel)] = -2;
  provider->Plain[VariantTestColumn(TViewType::vt_LastChange)] = static_cast<std::int64_t>(noon);
  // Set explicitly to 0, unlike an unset column: zero ticks must give date 0, not Null.
  provider->Plain[VariantTestColumn(TViewType::vt_LastAccess)] = 0;
  provider->Texts[VariantTestColumn(TViewType::vt_Name)] = "a.txt";

  EXPECT_EQ(provider->GetMetaData(VariantTestColumn(TViewType::vt_Size)), TShellPropertyValue::FromUInt64(1536));
  EXPECT_EQ(provider->GetMetaData(VariantTestColumn(TViewType::vt_DirLevel)), TShellPropertyValue::FromInt32(-2));
  // A folder's file count has no value.
  EXPECT_TRUE(provider->GetMetaData(VariantTestColumn(TViewType::vt_Files)).IsNull());
  EXPECT_EQ(provider->GetMetaData(VariantTestColumn(TViewType::vt_LastChange)),
            TShellPropertyValue::FromDate(TQelFileTime(noon).ToLocal()));
  EXPECT_EQ(provider->GetMetaData(VariantTestColumn(TViewType::vt_LastAccess)), TShellPropertyValue::FromDate(0));
  // Neither a number nor a date column, so its text becomes the value.
  EXPECT_EQ(provider->GetMetaData(VariantTestColumn(TViewType::vt_Name)), TShellPropertyValue::FromString("a.txt"));
  // A view type without text, and columns of other sets, have no value.
  EXPECT_TRUE(provider->GetMetaData(VariantTestColumn(TViewType::vt_Owner)).IsNull());
  // These ids are not view types and fall through to the final Null.
  EXPECT_TRUE(provider->GetMetaData(PathPrefixColumn).IsNull());
  EXPECT_TRUE(provider->GetMetaData(ItemIdListColumn).IsNull());
}

TEST(TBaseVariantMetaDataProvider, TextsFollowFromThePlainValue) {
  // The decimal separator in "1.50 KB" comes from the current settings.
  const tolvane::testing::ScopedFormatSettings settings(TFormatSettings::Invariant());
  const auto provider = New<TVariantTestProvider>();
  provider->Plain[VariantTestColumn(TViewType::vt_Size)] = 1536;
  // A negative size gives an empty text even when it is not NoValue.
  provider->Plain[VariantTestColumn(TViewType::vt_Allocated)] = -1;
  provider->Plain[VariantTestColumn(TViewType::vt_Files)] = 3;
  provider->Plain[VariantTestColumn(TViewType::vt_LastChange)] = 0;
  // 0x21 is read-only (0x01) plus archive (0x20), hence "RA" below.
  provider->Plain[VariantTestColumn(TViewType::vt_Attributes)] = 0x21;
  EXPECT_EQ(provider->GetFormattedString(VariantTestColumn(TViewType::vt_Size)), "1.50 KB");
  EXPECT_EQ(provider->GetFormattedString(VariantTestColumn(TViewType::vt_Allocated)), "");
  EXPECT_EQ(provider->GetFormattedString(VariantTestColumn(TViewType::vt_Files)), "3");
  // No value prints as the number.
  EXPECT_EQ(provider->GetFormattedString(VariantTestColumn(TViewType::vt_Folders)), "-9223372036854775808");
  // Zero ticks stand for no time and give no text.
  EXPECT_EQ(provider->GetFormattedString(VariantTestColumn(TViewType::vt_LastChange)), "");
  EXPECT_EQ(provider->GetFormattedString(VariantTestColumn(TViewType::vt_Attributes)), "RA");
  EXPECT_EQ(provider->GetFormattedString(PathPrefixColumn), "");
  // Owner has no text that follows from a number, so the base's default branch answers.
  EXPECT_EQ(provider->GetFormattedString(VariantTestColumn(TViewType::vt_Owner)), "");
}

TEST(FormatFileSize, ThreeSignificantDigitsOfTheLargestFittingUnit) {
  const tolvane::testing::ScopedFormatSettings settings(TFormatSettings::Invariant());
  struct Case {
    std::int64_t Size;
    bool InKB;
    const char* Text;
  };
  // Cases sit at the borders of the rules: 1535 / 1024 = 1.499 is cut to 1.49, 16360 / 1024 =
  // 15.97 to 15.9, and 1000 KB already moves on to MB. 3LL << 40 is divided by 1024 four times to
  // reach 3.00 TB.
  const Case cases[] = {
      {-1, false, ""},           {0, false, "0 bytes"},       {1023, false, "1023 bytes"},
      {1024, false, "1.00 KB"},  {1535, false, "1.49 KB"},    {15 * 1024 + 1000, false, "15.9 KB"},
      {999 * 1024, false, "999 KB"}, {1000 * 1024, false, "0.97 MB"}, {3LL << 40, false, "3.00 TB"},
      {1, true, "1 KB"},         {-5, true, ""},
  };
  // The size is printed on failure to tell which case broke.
  for (const auto& c : cases) EXPECT_EQ(FormatFileSize(c.Size, c.InKB), c.Text) << c.Size;
}

TEST(VarToInt64OrDateDef, NumbersTimesAndNumericTextConvert) {
  EXPECT_EQ(VarToInt64OrDateDef(TShellPropertyValue::FromUInt64(7), -1), 7);
  EXPECT_EQ(VarToInt64OrDateDef(TShellPropertyValue::FromInt32(-7), -1), -7);
  // A number with all 64 bits set does not fit the signed result, so the default comes back.
  EXPECT_EQ(VarToInt64OrDateDef(TShellPropertyValue::FromUInt64(~std::uint64_t{0}), -1), -1);
  EXPECT_EQ(VarToInt64OrDateDef(TShellPropertyValue::FromFileTime(TQelFileTime(42)), -1), 42);
  EXPECT_EQ(VarToInt64OrDateDef(TShellPropertyValue::FromString("123"), -1), 123);
  // Trailing characters void the whole text; the leading 12 is not used.
  EXPECT_EQ(VarToInt64OrDateDef(TShellPropertyValue::FromString("12a"), -1), -1);
  // With NoValue as the default, Null returns to the plain value that stands for it.
  EXPECT_EQ(VarToInt64OrDateDef(TShellPropertyValue::CreateNull(), NoValue), NoValue);
}

}  // namespace
}  // namespace qel
