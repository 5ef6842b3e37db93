/*
 * Checks the size records against tables of worked numbers: plain values per column, rounding,
 * saturation, display texts, arithmetic through both interfaces, copying with exclusions and
 * reading from XML. Most tests build records with MakeSizeDataTestRecord, change a counter or two,
 * and compare the basic and the extended record where they differ. The fixture owns the common
 * options from which the records take their size format, so a test that checks formatted sizes
 * sets a format first. Tests that compare separators also pin the format settings, because those
 * change the text.
 */
#include "model/SizeData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/text/FormatSettings.h"
#include "core/xml/XMLFileStream.h"
#include "core/xml/XMLUtils.h"
#include "options/common/CommonGlobalOptions.h"
#include "tests/PathsTesting.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

using tolvane::testing::GermanFormatSettings;
using tolvane::testing::ScopedFormatSettings;

constexpr std::int64_t kSizeDataTestNoValue = std::numeric_limits<std::int64_t>::min();

constexpr TShellColumnId SizeDataTestColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// 10,000,000 bytes in 10 MB allocated, 1,234 files, 56 folders, both
// compression states: numbers large enough for thousands separators.
template <class T>
std::shared_ptr<T> MakeSizeDataTestRecord(std::int64_t size = 10'000'000, std::int64_t allocated = 10'485'760,
                                          std::int64_t files = 1234) {
  // Starting from 0 and setting each counter keeps them distinct; a constructor argument would put
  // the same value into all of them.
  auto record = New<T>(0);
  record->SetSize(size);
  record->SetAllocated(allocated);
  record->SetFiles(files);
  // Has to be resolved at compile time: TBasicSizeData has no SetFolders or SetCompression, so an
  // ordinary if would not compile for it.
  if constexpr (std::is_same_v<T, TSizeData>) {
    record->SetFolders(56);
    record->SetCompression({TCompressionState::compr_no, TCompressionState::compr_yes});
  }
  return record;
}

// An item that answers plain values from a table (0 for any other column).
class TSizeDataTestItem : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  explicit TSizeDataTestItem(std::map<TShellColumnId, std::int64_t> values) : fValues(std::move(values)) {}
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return {}; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& column) const override {
    const auto found = fValues.find(column);
    // Unlike the size records, this item never raises for a column it does not know, so it suits
    // tests that look at single columns.
    return found == fValues.end() ? 0 : found->second;
  }

 private:
  std::map<TShellColumnId, std::int64_t> fValues;
};

// The common options whose size format the records show, in a private folder.
class SizeDataTest : public ::testing::Test {
 protected:
  // Takes effect for records that exist already, since GetFormattedString asks the options for the
  // format at each call.
  void UseSizeFormat(const TSizeFormat& format) { fOptions->SetSizeFormat(format); }

  // Declared before fOptions, whose initialiser needs the path; members are destroyed in reverse
  // order, so the folder also outlives the fixture's hold on the options.
  testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELCommonGlobalOptions> fOptions = New<TQELCommonGlobalOptions>(
      TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
};

TEST_F(SizeDataTest, PlainValueOfEveryColumn) {
  const auto basic = MakeSizeDataTestRecord<TBasicSizeData>();
  const auto extended = MakeSizeDataTestRecord<TSizeData>();
  // Both records hold the same counters, and the expectations part in three rows only: compression
  // states, CD size and folders. Wasted is 10,485,760 - 10,000,000 = 485,760, and the rate is 0
  // because more is allocated than the size.
  const struct {
    TShellColumnId column;
    std::int64_t basic, extended;
  } cases[] = {
      {CompressionStateColumn, 0, 3},
      {SizeDataTestColumn(TViewType::vt_Size), 10'000'000, 10'000'000},
      {SizeDataTestColumn(TViewType::vt_Allocated), 10'485'760, 10'485'760},
      {SizeDataTestColumn(TViewType::vt_Wasted), 485'760, 485'760},
      // Basic: a kilobyte per file on top; extended: sectors of 2,048 bytes,
      // (10,000,000 div 2,048 + 1,234 files + 56 folders + 1) of them.
      {SizeDataTestColumn(TViewType::vt_CDSize), 11'263'616, 6173 * 2048},
      {SizeDataTestColumn(TViewType::vt_Files), 1234, 1234},
      {SizeDataTestColumn(TViewType::vt_Folders), 0, 56},
      {SizeDataTestColumn(TViewType::vt_CompressionRate), 0, 0},
      {SizeDataTestColumn(TViewType::vt_DirLevel), kSizeDataTestNoValue, kSizeDataTestNoValue},
      // 8,103.73 rounded.
      {SizeDataTestColumn(TViewType::vt_AverageFileSize), 8104, 8104},
  };
  for (const auto& test : cases) {
    // Names the column in the message of a failure, which would otherwise show the numbers without
    // their row.
    SCOPED_TRACE(ShellColumnIdToDebugText(test.column));
    EXPECT_EQ(basic->GetPlainValue(test.column), test.basic);
    EXPECT_EQ(extended->GetPlainValue(test.column), test.extended);
  }
}

TEST_F(SizeDataTest, RatiosRoundHalvesToEvenAndFollowTheAllocatedSpace) {
  // Rates are in parts per million: 250 of 1000 gives 1 - 0.25, so 750,000, and 1 of 3 gives
  // 666,667. In the last row -20 is less than -10, so the rate is computed as 1 - 2 = -1.
  const struct {
    std::int64_t size, allocated, files;
    std::int64_t rateInPpm, wasted, average;
  } cases[] = {
      // Compressed or sparse: nothing wasted, the rate is what was saved.
      {1000, 250, 2, 750'000, 0, 500},
      {3, 1, 2, 666'667, 0, 2},      // 1.5 rounds to 2
      {5, 5, 2, 0, 0, 2},            // 2.5 rounds to 2
      {7, 8, 2, 0, 1, 4},            // 3.5 rounds to 4
      {0, 4096, 0, 0, 4096, 0},      // no files: no average
      // A negative size (the result of a subtraction) gives a negative rate.
      {-10, -20, 1, -1'000'000, 0, -10},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.size);
    // The basic record is enough here, as TSizeData hands these three columns on to it.
    const auto record = MakeSizeDataTestRecord<TBasicSizeData>(test.size, test.allocated, test.files);
    EXPECT_EQ(record->GetPlainValue(SizeDataTestColumn(TViewType::vt_CompressionRate)), test.rateInPpm);
    EXPECT_EQ(record->GetPlainValue(SizeDataTestColumn(TViewType::vt_Wasted)), test.wasted);
    EXPECT_EQ(record->GetPlainValue(SizeDataTestColumn(TViewType::vt_AverageFileSize)), test.average);
  }
  // A rate outside 0 to 100 % is not shown.
  EXPECT_EQ(MakeSizeDataTestRecord<TSizeData>(-10, -20, 1)
                ->GetFormattedString(SizeDataTestColumn(TViewType::vt_CompressionRate)),
            "");
}

TEST_F(SizeDataTest, OpticalMediaSizeCountsWholeSectors) {
  // 4097 bytes in one file need three sectors, and its 3 folders add none. In the last row two
  // files bring the general rule into play: 2 sectors of data, 2 for files, 1 folder and the root,
  // 12,288 bytes together.
  const struct {
    std::int64_t size, files, folders, expected;
  } cases[] = {
      {1, 1, 0, 2048},
      {4096, 1, 0, 4096},
      {4097, 1, 3, 6144},             // one file: only its own sectors
      {0, 0, 0, 2048},                // no files: (folders + 1) sectors
      {0, 0, 4, 5 * 2048},
      {4096, 2, 1, (2 + 2 + 1 + 1) * 2048},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.size << " bytes, " << test.files << " files, " << test.folders
                                      << " folders");
    const auto record = MakeSizeDataTestRecord<TSizeData>(test.size, test.size, test.files);
    // Replaces the 56 folders that the helper sets; without this the rows with no file or several
    // files would come out too large.
    record->SetFolders(test.folders);
    EXPECT_EQ(record->GetPlainValue(SizeDataTestColumn(TViewType::vt_CDSize)), test.expected);
  }
}

// A sparse file may claim 2^63 - 1 bytes: sums with it stay at the largest
// value, in every column derived from them.
TEST_F(SizeDataTest, SumsStopAtTheLargestValue) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  const auto sparse = MakeSizeDataTestRecord<TSizeData>(kMost, kMost, 1);
  sparse->SetFolders(kMost);
  // Keeps the helper's 56 folders on purpose of the sum below: they are added to a folder count
  // that already stands at the largest value.
  const auto small = MakeSizeDataTestRecord<TSizeData>(4096, 4096, 1);
  const auto folderSum = MakeSizeDataTestRecord<TSizeData>(0, 0, 0);
  folderSum->SetFolders(0);
  folderSum->Add(*sparse);
  // This second addition is the one that overflows: size, allocated size and folders stand at the
  // largest value already, while the files go normally from 1 to 2.
  folderSum->Add(*small);
  TBasicSizeData basicSum(0);
  basicSum.Add(*sparse);
  basicSum.Add(static_cast<const IBasicSizeData&>(*small));
  TBasicSizeData oneFile(0);
  oneFile.SetSize(kMost);
  oneFile.SetFiles(1);
  TSizeData negative(0);
  // One above the smallest value, so that subtracting 4096 passes the lower end and has to stop
  // there.
  negative.SetSize(std::numeric_limits<std::int64_t>::min() + 1);
  negative.Sub(*small);

  // The CD size reaches the limit by different ways: the folder sum in its sector count and
  // product, the basic records in adding 1024 per file, and the sparse record in rounding a single
  // file up, since 2^63 - 1 is no multiple of 2048. Wasted stays 0 because size and allocated size
  // stopped at the same value.
  const struct {
    const char* record;
    // A reference, so basic and extended records share one table and GetPlainValue still
    // dispatches to the real type; the records above must outlive it.
    const IBasicSizeData& data;
    TViewType column;
    std::int64_t expected;
  } cases[] = {
      {"folder sum", *folderSum, TViewType::vt_Size, kMost},
      {"folder sum", *folderSum, TViewType::vt_Allocated, kMost},
      {"folder sum", *folderSum, TViewType::vt_Files, 2},
      {"folder sum", *folderSum, TViewType::vt_Folders, kMost},
      {"folder sum", *folderSum, TViewType::vt_CDSize, kMost},
      {"folder sum", *folderSum, TViewType::vt_Wasted, 0},
      {"plain sum", basicSum, TViewType::vt_Size, kMost},
      {"plain sum", basicSum, TViewType::vt_CDSize, kMost},
      {"one file", oneFile, TViewType::vt_CDSize, kMost},
      {"sparse record alone", *sparse, TViewType::vt_CDSize, kMost},
      {"difference", negative, TViewType::vt_Size, std::numeric_limits<std::int64_t>::min()},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(test.data.GetPlainValue(SizeDataTestColumn(test.column)), test.expected)
        << test.record << ", " << EnumToString(test.column);
  }
}

TEST_F(SizeDataTest, ColumnsWithoutAValueRaise) {
  const auto record = MakeSizeDataTestRecord<TSizeData>();
  // vt_Percent is a valid view type for GetValueAsDouble, which takes a reference, but has no
  // plain value of its own.
  for (const TViewType viewType : {TViewType::vt_Name, TViewType::vt_Percent, TViewType::vt_ADS}) {
    SCOPED_TRACE(EnumToString(viewType));
    EXPECT_THROW((void)record->GetPlainValue(SizeDataTestColumn(viewType)), EUnknownEnumException);
    // The text comes from the default branch, which asks GetPlainValue first, so the same
    // exception type is expected.
    EXPECT_THROW((void)record->GetFormattedString(SizeDataTestColumn(viewType)), EUnknownEnumException);
  }
  // An id in the view-type set whose number lies beyond the enumerators must raise like a known
  // column without a value, not fall back to 0.
  const TShellColumnId beyondTheViewTypes(ViewTypeFmtid, 9999);
  EXPECT_THROW((void)record->GetPlainValue(beyondTheViewTypes), EUnknownEnumException);
  EXPECT_THROW((void)record->GetFormattedString(beyondTheViewTypes), EUnknownEnumException);
}

// Expected texts under dot-decimal and comma-decimal settings.
struct SizeDataTestTexts {
  std::string dot, comma;
};

TEST_F(SizeDataTest, FormattedValueOfEveryColumnFollowsTheCommonSizeFormat) {
  // Kilobytes with one decimal: 10,000,000 / 1024 = 9,765.625 is shown as 9,765.6, and the 6173
  // sectors of the extended record are exactly 12,346.0 KB. iuSizeValues gives units to sizes and
  // the rate but none to counts.
  UseSizeFormat(TSizeFormat::Create(TSizeUnit::suKilo, 1, TIncludeUnit::iuSizeValues));
  const auto basic = MakeSizeDataTestRecord<TBasicSizeData>();
  const auto extended = MakeSizeDataTestRecord<TSizeData>();
  const struct {
    TShellColumnId column;
    SizeDataTestTexts basic, extended;
  } cases[] = {
      {SizeDataTestColumn(TViewType::vt_Size), {"9,765.6 KB", "9.765,6 KB"}, {"9,765.6 KB", "9.765,6 KB"}},
      {SizeDataTestColumn(TViewType::vt_Allocated), {"10,240.0 KB", "10.240,0 KB"}, {"10,240.0 KB", "10.240,0 KB"}},
      {SizeDataTestColumn(TViewType::vt_Wasted), {"474.4 KB", "474,4 KB"}, {"474.4 KB", "474,4 KB"}},
      {SizeDataTestColumn(TViewType::vt_CDSize), {"10,999.6 KB", "10.999,6 KB"}, {"12,346.0 KB", "12.346,0 KB"}},
      {SizeDataTestColumn(TViewType::vt_AverageFileSize), {"7.9 KB", "7,9 KB"}, {"7.9 KB", "7,9 KB"}},
      {SizeDataTestColumn(TViewType::vt_Files), {"1,234", "1.234"}, {"1,234", "1.234"}},
      {SizeDataTestColumn(TViewType::vt_Folders), {"0", "0"}, {"56", "56"}},
      // Nothing saved: a zero percentage with the format's decimals.
      {SizeDataTestColumn(TViewType::vt_CompressionRate), {"0.0 %", "0,0 %"}, {"0.0 %", "0,0 %"}},
      {SizeDataTestColumn(TViewType::vt_DirLevel),
       {"-9,223,372,036,854,775,808", "-9.223.372.036.854.775.808"},
       {"-9,223,372,036,854,775,808", "-9.223.372.036.854.775.808"}},
      {CompressionStateColumn, {"0", "0"}, {"3", "3"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(ShellColumnIdToDebugText(test.column));
    {
      // Each block holds its own settings object for the length of its checks. The same records
      // are formatted under both, which shows that separators are looked up when the text is made.
      const ScopedFormatSettings dot(TFormatSettings::Invariant());
      EXPECT_EQ(basic->GetFormattedString(test.column), test.basic.dot);
      EXPECT_EQ(extended->GetFormattedString(test.column), test.extended.dot);
    }
    {
      const ScopedFormatSettings comma(GermanFormatSettings());
      EXPECT_EQ(basic->GetFormattedString(test.column), test.basic.comma);
      EXPECT_EQ(extended->GetFormattedString(test.column), test.extended.comma);
    }
  }
}

TEST_F(SizeDataTest, CountsAndRatesFollowWhetherTheFormatShowsUnits) {
  const ScopedFormatSettings dot(TFormatSettings::Invariant());
  // A quarter of the size is allocated, so the rate is 75 %; the 56 folders come from the helper.
  const auto compressed = MakeSizeDataTestRecord<TSizeData>(1000, 250, 1234);
  const auto files = SizeDataTestColumn(TViewType::vt_Files);
  const auto folders = SizeDataTestColumn(TViewType::vt_Folders);
  const auto rate = SizeDataTestColumn(TViewType::vt_CompressionRate);
  const struct {
    TIncludeUnit includeUnit;
    std::string files, folders, rate;
  } cases[] = {
      {TIncludeUnit::iuNoUnit, "1,234", "56", "75.00"},
      // Counts take their column's name only when units are always shown.
      {TIncludeUnit::iuSizeValues, "1,234", "56", "75.00 %"},
      {TIncludeUnit::iuAlways, "1,234 Files", "56 Folders", "75.00 %"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(EnumToString(test.includeUnit));
    // The two decimals reach the rate but not the counts, which are formatted without any.
    UseSizeFormat(TSizeFormat::Create(TSizeUnit::suAuto, 2, test.includeUnit));
    EXPECT_EQ(compressed->GetFormattedString(files), test.files);
    EXPECT_EQ(compressed->GetFormattedString(folders), test.folders);
    EXPECT_EQ(compressed->GetFormattedString(rate), test.rate);
  }
}

TEST_F(SizeDataTest, LongHintTextListsSizeAllocatedAndFilesUnderPaddedLabels) {
  const ScopedFormatSettings dot(TFormatSettings::Invariant());
  UseSizeFormat(TSizeFormat::Create(TSizeUnit::suKilo, 1, TIncludeUnit::iuSizeValues));
  const auto record = MakeSizeDataTestRecord<TSizeData>();
  // Each label with its " :" is filled up to 30 characters: 6 + 24 for Size, 11 + 19 for
  // Allocated, 7 + 23 for Files. The last line has no line break, as the final "\r\n" is cut off.
  EXPECT_EQ(record->GetFormattedString(SizeDataTestColumn(TViewType::vt_LongHintText)),
            "Size :                        9,765.6 KB\r\n"
            "Allocated :                   10,240.0 KB\r\n"
            "Files :                       1,234");
}

TEST_F(SizeDataTest, ScaledValuesForChartsAndPercentages) {
  // Exactly 1 MB with half of it allocated, so the scaled size is 1.0 and the rate 0.5 without
  // rounding.
  const auto record = MakeSizeDataTestRecord<TSizeData>(1'048'576, 524'288, 4);
  const TSizeFormat megabytes = TSizeFormat::Create(TSizeUnit::suMega, 0, TIncludeUnit::iuSizeValues);
  // Starts with a unit that no call below should report, so the first check proves that the
  // argument was written.
  TSizeUnit unit = TSizeUnit::suByte;

  EXPECT_DOUBLE_EQ(record->GetValueAsDouble(TViewType::vt_Size, megabytes, unit, TViewType::vt_Size, -1.0), 1.0);
  EXPECT_EQ(unit, TSizeUnit::suMega);
  EXPECT_DOUBLE_EQ(record->GetValueAsDouble(TViewType::vt_Size, TSizeFormat::Default(), unit, TViewType::vt_Size, -1.0),
                   1.0);
  EXPECT_EQ(unit, TSizeUnit::suMega);
  EXPECT_DOUBLE_EQ(
      record->GetValueAsDouble(TViewType::vt_CompressionRate, megabytes, unit, TViewType::vt_Size, -1.0), 0.5);
  // The unit was suMega from the call before; a column without a size unit has to put it back to
  // suDefault.
  EXPECT_EQ(unit, TSizeUnit::suDefault);
  EXPECT_DOUBLE_EQ(record->GetValueAsDouble(TViewType::vt_Files, megabytes, unit, TViewType::vt_Size, -1.0), 4.0);
  EXPECT_EQ(unit, TSizeUnit::suDefault);

  // A share of a reference; only wasted space and media size stay within 0 to 1.
  EXPECT_NEAR(record->GetValueAsDouble(TViewType::vt_Percent, megabytes, unit, TViewType::vt_Size, 2'097'152.0), 0.5,
              1e-12);
  // Compared with a tolerance because the divisor carries the small offset against division by
  // zero, which moves the quotient a little off 2.0.
  EXPECT_NEAR(record->GetValueAsDouble(TViewType::vt_Percent, megabytes, unit, TViewType::vt_Size, 524'288.0), 2.0,
              1e-12);
  // The media size is far above a reference of 1, and clamping makes the result exactly 1.0.
  EXPECT_DOUBLE_EQ(record->GetValueAsDouble(TViewType::vt_Percent, megabytes, unit, TViewType::vt_CDSize, 1.0), 1.0);

  // suDefault stands for a unit still to be chosen, and scaling a size with it raises.
  const TSizeFormat unreplaced{TSizeUnit::suDefault, 0, TIncludeUnit::iuSizeValues};
  EXPECT_THROW((void)record->GetValueAsDouble(TViewType::vt_Size, unreplaced, unit, TViewType::vt_Size, -1.0),
               EInvalidArgumentValue);
}

TEST_F(SizeDataTest, AddAndSubThroughEitherInterface) {
  // The steps below work on this one record in turn, so their order matters: the size goes 100,
  // 110, 100, 90, 91 and the folders 1, 3, 3, 1, 1.
  const auto sum = MakeSizeDataTestRecord<TSizeData>(100, 200, 3);
  sum->SetFolders(1);
  sum->SetCompression({TCompressionState::compr_no});
  const auto other = MakeSizeDataTestRecord<TSizeData>(10, 20, 1);
  other->SetFolders(2);
  other->SetCompression({TCompressionState::compr_yes});
  const TCompressionStates both{TCompressionState::compr_no, TCompressionState::compr_yes};

  // Through the basic interface an extended argument still adds everything.
  static_cast<IBasicSizeData&>(*sum).Add(*other);
  EXPECT_EQ(sum->GetSize(), 110);
  EXPECT_EQ(sum->GetAllocated(), 220);
  EXPECT_EQ(sum->GetFiles(), 4);
  EXPECT_EQ(sum->GetFolders(), 3);
  EXPECT_EQ(sum->GetCompression(), both);

  // Subtracting through the basic interface leaves the folders.
  static_cast<IBasicSizeData&>(*sum).Sub(*other);
  EXPECT_EQ(sum->GetSize(), 100);
  EXPECT_EQ(sum->GetFiles(), 3);
  // TSizeData overrides Add for a basic argument but not Sub, so the 2 folders of the argument are
  // not taken off here.
  EXPECT_EQ(sum->GetFolders(), 3);

  // Through the extended one it subtracts folders; compression states stay united.
  static_cast<ISizeData&>(*sum).Sub(*other);
  EXPECT_EQ(sum->GetSize(), 90);
  EXPECT_EQ(sum->GetAllocated(), 180);
  EXPECT_EQ(sum->GetFiles(), 2);
  EXPECT_EQ(sum->GetFolders(), 1);
  // compr_yes came from the subtracted record alone and still remains.
  EXPECT_EQ(sum->GetCompression(), both);

  // A basic argument adds the three counters only.
  sum->Add(*MakeSizeDataTestRecord<TBasicSizeData>(1, 2, 3));
  EXPECT_EQ(sum->GetSize(), 91);
  EXPECT_EQ(sum->GetAllocated(), 182);
  EXPECT_EQ(sum->GetFiles(), 5);
  EXPECT_EQ(sum->GetFolders(), 1);

  // A basic record ignores what it does not hold.
  const auto basic = MakeSizeDataTestRecord<TBasicSizeData>(1, 2, 3);
  // Gives 11, 22 and 4, from which the next line takes 1 each. The argument's folders and states
  // are dropped, since a basic record has nowhere to keep them.
  basic->Add(*other);
  basic->Sub(*MakeSizeDataTestRecord<TBasicSizeData>(1, 1, 1));
  EXPECT_EQ(basic->GetSize(), 10);
  EXPECT_EQ(basic->GetAllocated(), 21);
  EXPECT_EQ(basic->GetFiles(), 3);
  EXPECT_EQ(basic->GetPlainValue(SizeDataTestColumn(TViewType::vt_Folders)), 0);
}

TEST_F(SizeDataTest, CreatedResetAndCompared) {
  // The start value goes into all four counters, folders included, while the compression states
  // start empty whatever the value.
  const auto seven = New<TSizeData>(7);
  EXPECT_EQ(seven->GetSize(), 7);
  EXPECT_EQ(seven->GetAllocated(), 7);
  EXPECT_EQ(seven->GetFiles(), 7);
  EXPECT_EQ(seven->GetFolders(), 7);
  EXPECT_TRUE(seven->GetCompression().Empty());
  EXPECT_FALSE(TBasicSizeData::IsZero(*seven));

  seven->SetCompression({TCompressionState::compr_yes});
  // Goes through the basic interface to show that the extended override runs and clears folders
  // and states too.
  static_cast<IBasicSizeData&>(*seven).Reset(0);
  EXPECT_TRUE(TBasicSizeData::IsZero(*seven));
  // Needs a check of its own because IsZero looks at size, allocated size and files only.
  EXPECT_EQ(seven->GetFolders(), 0);
  EXPECT_TRUE(seven->GetCompression().Empty());

  const auto original = MakeSizeDataTestRecord<TSizeData>();
  // The cast selects the constructor that takes the interface, the one under test here.
  const auto copy = New<TSizeData>(static_cast<const ISizeData&>(*original));
  EXPECT_EQ(copy->GetSize(), original->GetSize());
  EXPECT_EQ(copy->GetAllocated(), original->GetAllocated());
  EXPECT_EQ(copy->GetFiles(), original->GetFiles());
  EXPECT_EQ(copy->GetFolders(), 56);
  EXPECT_EQ(copy->GetCompression(), original->GetCompression());
  const auto basicCopy = New<TBasicSizeData>(static_cast<const IBasicSizeData&>(*original));
  EXPECT_EQ(basicCopy->GetFiles(), 1234);
}

TEST_F(SizeDataTest, AssignSkipsExcludedColumns) {
  const auto source = MakeSizeDataTestRecord<TSizeData>();
  // The destinations below start with 1 in every counter, so a 1 in a row means "left alone" and
  // differs from both a copied value and a reset to 0. A false in the last field means that the
  // states stayed empty.
  const struct {
    TMetaDataArray excluded;
    std::int64_t size, allocated, files, folders;
    bool compression;
  } cases[] = {
      {{}, 10'000'000, 10'485'760, 1234, 56, true},
      {{SizeDataTestColumn(TViewType::vt_Size), SizeDataTestColumn(TViewType::vt_Files)}, 1, 10'485'760, 1, 56, true},
      // Folders and compression states go together.
      {{SizeDataTestColumn(TViewType::vt_Folders)}, 10'000'000, 10'485'760, 1234, 1, false},
      {{CompressionStateColumn}, 10'000'000, 10'485'760, 1234, 1, false},
      // Only the view-type columns count, not another set's column of the same id.
      {{TShellColumnId(AuxiliaryColumnFmtid, static_cast<std::uint32_t>(TViewType::vt_Folders))},
       10'000'000, 10'485'760, 1234, 56, true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.excluded.size());
    const auto fromRecord = New<TSizeData>(1);
    // The casts choose between the two overloads: this one reads the source's getters, the next
    // asks for plain values. Both must leave the same result for the same exclusions.
    TSizeData::Assign(static_cast<const IBasicSizeData*>(source.get()), *fromRecord, test.excluded);
    const auto fromItem = New<TSizeData>(1);
    TSizeData::Assign(static_cast<const IMetaDataFormatter*>(source.get()), *fromItem, test.excluded);
    for (const auto& destination : {fromRecord, fromItem}) {
      EXPECT_EQ(destination->GetSize(), test.size);
      EXPECT_EQ(destination->GetAllocated(), test.allocated);
      EXPECT_EQ(destination->GetFiles(), test.files);
      EXPECT_EQ(destination->GetFolders(), test.folders);
      EXPECT_EQ(destination->GetCompression(), test.compression ? source->GetCompression() : TCompressionStates{});
    }
  }
}

TEST_F(SizeDataTest, AssignFromNothingResetsEveryCounter) {
  const auto extended = MakeSizeDataTestRecord<TSizeData>();
  // The cast is needed because a bare nullptr fits both overloads equally well and the call would
  // be ambiguous.
  TSizeData::Assign(static_cast<const IBasicSizeData*>(nullptr), *extended, {});
  EXPECT_TRUE(TBasicSizeData::IsZero(*extended));
  // The folders go from 56 to 0 although the source is null, because the destination's virtual
  // Reset does the clearing before Assign returns.
  EXPECT_EQ(extended->GetFolders(), 0);
  EXPECT_TRUE(extended->GetCompression().Empty());

  // The basic variant resets through the destination's own Reset.
  const auto other = MakeSizeDataTestRecord<TSizeData>();
  TBasicSizeData::Assign(static_cast<const IMetaDataFormatter*>(nullptr), *other, {});
  EXPECT_TRUE(TBasicSizeData::IsZero(*other));
  EXPECT_EQ(other->GetFolders(), 0);
}

TEST_F(SizeDataTest, CreatedFromAnItemsPlainValues) {
  // This item is no size record, so everything has to come through GetPlainValue, including
  // folders and compression states.
  const auto item = New<TSizeDataTestItem>(std::map<TShellColumnId, std::int64_t>{
      {SizeDataTestColumn(TViewType::vt_Size), 4096},
      {SizeDataTestColumn(TViewType::vt_Allocated), 8192},
      {SizeDataTestColumn(TViewType::vt_Files), 1},
      {SizeDataTestColumn(TViewType::vt_Folders), 9},
      // Only the low byte is a compression set.
      {CompressionStateColumn, 0x102},
  });
  const auto extended = New<TSizeData>(*item, TMetaDataArray{});
  EXPECT_EQ(extended->GetSize(), 4096);
  EXPECT_EQ(extended->GetAllocated(), 8192);
  EXPECT_EQ(extended->GetFiles(), 1);
  EXPECT_EQ(extended->GetFolders(), 9);
  // 0x102 masked to its low byte is 0x02, the bit of compr_yes; the higher bit is dropped.
  EXPECT_EQ(extended->GetCompression(), TCompressionStates{TCompressionState::compr_yes});

  const auto basic = New<TBasicSizeData>(*item, TMetaDataArray{SizeDataTestColumn(TViewType::vt_Allocated)});
  EXPECT_EQ(basic->GetSize(), 4096);
  // The item would answer 8192; the 0 is the value the constructor set before copying.
  EXPECT_EQ(basic->GetAllocated(), 0);

  // A basic destination takes no folders, whichever Assign is used.
  const auto basicDestination = New<TBasicSizeData>(0);
  // The destination fails the cast to ISizeData, so the call ends after the three basic counters
  // without raising.
  TSizeData::Assign(static_cast<const IMetaDataFormatter*>(item.get()), *basicDestination, {});
  EXPECT_EQ(basicDestination->GetFiles(), 1);
}

TEST_F(SizeDataTest, SummaryTextAndUnitTexts) {
  const ScopedFormatSettings dot(TFormatSettings::Invariant());
  const auto record = MakeSizeDataTestRecord<TSizeData>(2'000'000, 1025, 1234);
  // Sizes appear in whole kilobytes rounded up: 2,000,000 / 1024 = 1,953.1 becomes 1,954 and 1025
  // bytes become 2. The file count has no thousands separator, unlike the vt_Files column.
  EXPECT_EQ(record->ToString(), "Size: 1,954 KB    Allocated: 2 KB    Files: 1234");
  record->SetSize(-1);
  // A negative size leaves its place in the text empty, while the label and the other values stay.
  EXPECT_EQ(record->ToString(), "Size:     Allocated: 2 KB    Files: 1234");

  // The unit matters for the size columns alone; the other rows pass suAuto to show that it is
  // ignored there.
  const struct {
    TSizeUnit unit;
    TViewType viewType;
    std::string expected;
  } cases[] = {
      {TSizeUnit::suByte, TViewType::vt_Size, " Bytes"},
      {TSizeUnit::suKilo, TViewType::vt_Allocated, " KB"},
      {TSizeUnit::suMega, TViewType::vt_Wasted, " MB"},
      {TSizeUnit::suGiga, TViewType::vt_CDSize, " GB"},
      {TSizeUnit::suTera, TViewType::vt_AverageFileSize, " TB"},
      {TSizeUnit::suAuto, TViewType::vt_Percent, " %"},
      {TSizeUnit::suAuto, TViewType::vt_CompressionRate, " %"},
      {TSizeUnit::suAuto, TViewType::vt_Files, " Files"},
      {TSizeUnit::suAuto, TViewType::vt_Folders, ""},
      {TSizeUnit::suAuto, TViewType::vt_Name, ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(EnumToString(test.viewType));
    EXPECT_EQ(TSizeData::GetUnitString(test.unit, test.viewType), test.expected);
  }
  // For a size column suAuto has no text of its own: a concrete unit has to be settled before
  // asking.
  EXPECT_THROW((void)TSizeData::GetUnitString(TSizeUnit::suAuto, TViewType::vt_Size), EInvalidOperation);
}

pugi::xml_node SizeDataTestElement(pugi::xml_document& document, const char* xml) {
  EXPECT_TRUE(document.load_string(xml, kXmlParseOptions)) << xml;
  // The node is a handle into the document, so it is valid only while the caller's document lives
  // and until the next load into it.
  return document.document_element();
}

TEST_F(SizeDataTest, ReadFromXMLTakesItsAttributesInAnyCase) {
  pugi::xml_document document;
  const auto record = MakeSizeDataTestRecord<TSizeData>();
  // Reads through the interface, the way a generic XML reader would meet the record.
  IXMLSerializable& serializable = *record;
  // Files beyond 32 bits; only the low byte of Compression counts.
  serializable.ReadFromXML(SizeDataTestElement(
      document, R"(<Folder SIZE="5000000000" allocated="6000000000" Files="3000000000" compression="258" Name="x"/>)"));
  EXPECT_EQ(record->GetSize(), 5'000'000'000);
  EXPECT_EQ(record->GetAllocated(), 6'000'000'000);
  EXPECT_EQ(record->GetFiles(), 3'000'000'000);
  // 258 is 0x102, and its low byte 2 stands for compr_yes.
  EXPECT_EQ(record->GetCompression(), TCompressionStates{TCompressionState::compr_yes});
  // Attributes it does not name stay as they were.
  EXPECT_EQ(record->GetFolders(), 56);

  // Read into the same record: Size is absent and keeps the 5,000,000,000 from before, while
  // Compression is replaced, not united with the earlier state. Negative counts are accepted.
  serializable.ReadFromXML(SizeDataTestElement(document, R"(<Folder Files="-12" Compression="1"/>)"));
  EXPECT_EQ(record->GetFiles(), -12);
  EXPECT_EQ(record->GetSize(), 5'000'000'000);
  EXPECT_EQ(record->GetCompression(), TCompressionStates{TCompressionState::compr_no});

  // Trailing letters, an empty value, a fraction and 2^63, one more than a signed 64-bit integer
  // holds, are all refused.
  for (const char* xml : {R"(<Folder Size="12a"/>)", R"(<Folder Files=""/>)", R"(<Folder Compression="1.5"/>)",
                          R"(<Folder Files="9223372036854775808"/>)"}) {
    SCOPED_TRACE(xml);
    EXPECT_THROW(serializable.ReadFromXML(SizeDataTestElement(document, xml)), EConvertError);
  }
}

TEST_F(SizeDataTest, WriteToXMLIsRefused) {
  const testing::TTemporaryFolder folder;
  TXMLFileStream stream(folder / "sizes.xml", false);
  const auto record = MakeSizeDataTestRecord<TSizeData>();
  // A try block instead of EXPECT_THROW, because the message is checked as well as the type; FAIL
  // is reached only if nothing was raised.
  try {
    record->WriteToXML(stream, "Size");
    FAIL() << "no exception";
  } catch (const sys::ENotImplemented& error) {
    EXPECT_STREQ(error.what(), "TSizeData.WriteToXML not implemented.");
  }
}

}  // namespace
}  // namespace qel
