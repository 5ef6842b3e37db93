/*
 * Checks the column side of the keyed arrays: plain values, texts, numbers to draw, comparison and
 * sorting. Most tests share a fixture with two filled keys and a parent item, and they change the
 * options' percentage column midway to show that it is read anew at each call. Expected texts
 * depend on the fixture's German format settings. The comparison test at the end runs without
 * options on purpose, to reach the fallback column.
 */
#include "model/results/AssocSizeArray.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "columns/InternalColumns.h"
#include "core/Exceptions.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/results/NamedSizeData.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using ::testing::ElementsAre;
using testing::SizeArrayColumn;
using testing::TScopedSizeArrayOptions;
using testing::TSizeArrayTestItem;
using testing::TTestSizeArray;

// ".txt": 3 KB in 4 KB, 1,234 files; ".zip": 4,000 bytes compressed into 1,000.
class AssocSizeArrayColumnsTest : public ::testing::Test {
 protected:
  // Added in upper case but found as ".txt" below: the array lower-cases its keys.
  AssocSizeArrayColumnsTest() {
    fArray->AddSizes(".TXT", TSizeArrayTestItem(3072, 4096, 1234));
    fArray->AddSizes(".zip", TSizeArrayTestItem(4000, 1000, 1));
  }

  // Members are built in this order and destroyed in reverse, so the options exist before the
  // array and outlive it.
  TScopedSizeArrayOptions fOptions;
  const tolvane::testing::ScopedFormatSettings fSettings{tolvane::testing::GermanFormatSettings()};
  const std::shared_ptr<TTestSizeArray> fArray = New<TTestSizeArray>();
  // Four times ".txt" in both size and allocated size, so that key's share is a quarter in either
  // column.
  const TSizeArrayTestItem fParent{12288, 16384, 2000};
};

TEST_F(AssocSizeArrayColumnsTest, PlainValuesAndSharesOfTheParent) {
  ASSERT_TRUE(fOptions.IsInstance());
  const TShellColumnId percent = SizeArrayColumn(TViewType::vt_Percent);
  EXPECT_EQ(fArray->GetPlainValue(".txt", SizeArrayColumn(TViewType::vt_Files), nullptr), 1234);
  // Allocated less size: 4,096 - 3,072.
  EXPECT_EQ(fArray->GetPlainValue(".TXT", SizeArrayColumn(TViewType::vt_Wasted), nullptr), 1024);
  EXPECT_EQ(fArray->GetPlainValue(".none", SizeArrayColumn(TViewType::vt_Size), nullptr), 0);
  // Still two: the question about ".none" above added no entry.
  EXPECT_EQ(fArray->GetKeyCount(false), 2);

  // Shares of the allocated size, the options' factory choice ...
  EXPECT_EQ(fArray->GetPlainValue(".txt", percent, &fParent), 250'000);
  // Compared with a tolerance because the small offset in the divisor keeps the quotient just
  // below 0.25.
  EXPECT_NEAR(fArray->GetValueAsDouble(".txt", percent, TSizeFormat::Default(), &fParent), 0.25, 1E-9);
  // ... or of the size once the options say so.
  fOptions.Options().SetViewType(TViewType::vt_Size);
  EXPECT_EQ(fArray->GetPlainValue(".txt", percent, &fParent), 250'000);
  // Only this key shows the switch, as ".txt" is a quarter either way: 4,000 of 12,288 is
  // 325,520.8, rounded up, while 1,000 of 16,384 allocated would be about 61,035.
  EXPECT_EQ(fArray->GetPlainValue(".zip", percent, &fParent), 325'521);

  // A parent of nothing keeps the share finite.
  const TSizeArrayTestItem empty(0, 0, 0);
  EXPECT_GT(fArray->GetPlainValue(".txt", percent, &empty), 0);
  EXPECT_TRUE(std::isfinite(fArray->GetValueAsDouble(".txt", percent, TSizeFormat::Default(), &empty)));
  // No parent and a parent of 0 must give the same share.
  EXPECT_EQ(fArray->GetPlainValue(".txt", percent, nullptr), fArray->GetPlainValue(".txt", percent, &empty));
}

TEST_F(AssocSizeArrayColumnsTest, ColumnTexts) {
  // Two decimals here against one in the options, so each expected text tells which of the two
  // formats produced it.
  const TSizeFormat kilobytes = TSizeFormat::Create(TSizeUnit::suKilo, 2, TIncludeUnit::iuSizeValues);
  const struct {
    std::string_view Key;
    TViewType Column;
    std::string_view Expected;
  } cases[] = {
      {".TXT", TViewType::vt_Name, ".TXT"},
      {".Txt", TViewType::vt_Title, ".Txt"},
      {".TXT", TViewType::vt_Size, "3,00 KB"},
      {".txt", TViewType::vt_Allocated, "4,00 KB"},
      {".txt", TViewType::vt_Percent, "25,00 %"},
      {".txt", TViewType::vt_Files, "1.234"},
      // Other columns are the entry's own texts, in the options' size format
      // (one decimal) rather than the one given.
      {".txt", TViewType::vt_Wasted, "1,0 KB"},
      {".zip", TViewType::vt_CompressionRate, "75,0 %"},
  };
  for (const auto& [key, column, expected] : cases) {
    EXPECT_EQ(fArray->GetFormattedString(key, SizeArrayColumn(column), kilobytes, &fParent), expected)
        << key << " " << EnumToString(column);
  }
  // An entry's own text makes the entry.
  EXPECT_EQ(fArray->GetFormattedString(".new", SizeArrayColumn(TViewType::vt_Wasted), kilobytes, nullptr), "0 Bytes");
  // One more than the fixture's two: unlike GetPlainValue, this path adds the missing key.
  EXPECT_EQ(fArray->GetKeyCount(false), 3);
}

TEST_F(AssocSizeArrayColumnsTest, ValuesToDraw) {
  const TSizeFormat kilobytes = TSizeFormat::Create(TSizeUnit::suKilo, 0, TIncludeUnit::iuSizeValues);
  EXPECT_DOUBLE_EQ(fArray->GetValueAsDouble(".txt", SizeArrayColumn(TViewType::vt_Size), kilobytes, nullptr), 3.0);
  EXPECT_DOUBLE_EQ(fArray->GetValueAsDouble(".txt", SizeArrayColumn(TViewType::vt_Wasted), kilobytes, nullptr), 1.0);
  EXPECT_DOUBLE_EQ(fArray->GetValueAsDouble(".txt", SizeArrayColumn(TViewType::vt_Files), kilobytes, nullptr), 1234);
  EXPECT_DOUBLE_EQ(fArray->GetValueAsDouble(".txt", SizeArrayColumn(TViewType::vt_Folders), kilobytes, nullptr), 0);
  // 1,000 bytes on disk for 4,000 of content save three quarters.
  EXPECT_DOUBLE_EQ(fArray->GetValueAsDouble(".zip", SizeArrayColumn(TViewType::vt_CompressionRate), kilobytes, nullptr),
                   0.75);
  // A name is a view type but has no number, so it passes through the switch to the exception.
  EXPECT_THROW((void)fArray->GetValueAsDouble(".txt", SizeArrayColumn(TViewType::vt_Name), kilobytes, nullptr),
               EUnknownEnumException);
  EXPECT_THROW((void)fArray->GetValueAsDouble(".txt", CompressionStateColumn, kilobytes, nullptr),
               EUnknownEnumException);
}

TEST_F(AssocSizeArrayColumnsTest, SortingPutsTheLargestFirst) {
  const auto array = New<TTestSizeArray>();
  // Size, allocated size and file count each rank the three keys differently, so a sort by the
  // wrong column cannot pass.
  array->AddSizes("a", TSizeArrayTestItem(10, 300, 1));
  array->AddSizes("b", TSizeArrayTestItem(30, 100, 2));
  array->AddSizes("c", TSizeArrayTestItem(20, 200, 3));
  // Absent from every list below, since only filled keys are sorted.
  array->GetOrCreate("empty");

  EXPECT_THAT(TCustomAssocSizeArray::GetKeysSorted(*array, SizeArrayColumn(TViewType::vt_Size)),
              ElementsAre("b", "c", "a"));
  EXPECT_THAT(TCustomAssocSizeArray::GetKeysSorted(*array, SizeArrayColumn(TViewType::vt_Files)),
              ElementsAre("c", "b", "a"));
  // By allocated size, 300, 200, 100, until the options name another column.
  EXPECT_THAT(TCustomAssocSizeArray::GetKeysSorted(*array, SizeArrayColumn(TViewType::vt_Percent)),
              ElementsAre("a", "c", "b"));
  fOptions.Options().SetViewType(TViewType::vt_Size);
  EXPECT_THAT(TCustomAssocSizeArray::GetKeysSorted(*array, SizeArrayColumn(TViewType::vt_Percent)),
              ElementsAre("b", "c", "a"));
  // "B" finds the entry "b": its size 30 is above 10, while its allocated size 100 is below 300.
  EXPECT_EQ(array->CompareKeys("B", "a", SizeArrayColumn(TViewType::vt_Size)), 1);
  EXPECT_EQ(array->CompareKeys("b", "a", SizeArrayColumn(TViewType::vt_Allocated)), -1);
}

TEST(AssocSizeArrayCompareTest, SignOfTheDifferenceWithoutOverflow) {
  TNamedSizeData lowest("low");
  // The distance between these two sizes does not fit in 64 signed bits, so a comparison by
  // subtraction would get the sign wrong.
  lowest.SetSize(std::numeric_limits<std::int64_t>::min());
  TNamedSizeData highest("high");
  highest.SetSize(std::numeric_limits<std::int64_t>::max());
  const TShellColumnId size = SizeArrayColumn(TViewType::vt_Size);
  EXPECT_EQ(TCustomAssocSizeArray::Compare(lowest, highest, size), -1);
  EXPECT_EQ(TCustomAssocSizeArray::Compare(highest, lowest, size), 1);
  EXPECT_EQ(TCustomAssocSizeArray::Compare(highest, highest, size), 0);
  // Without options percentages are shares of the allocated size.
  highest.SetAllocated(-1);
  // The sizes alone would give -1; the result turns because the allocated size of lowest, never
  // set here, is above -1.
  EXPECT_EQ(TCustomAssocSizeArray::Compare(lowest, highest, SizeArrayColumn(TViewType::vt_Percent)), 1);
}

}  // namespace
}  // namespace qel
