/*
 * Checks which chart colour a key gets and which file-type groups it is reported to. Both
 * functions under test are static and read the options themselves, so each test sets up colours or
 * groups through a TScopedSizeArrayOptions before it calls them. The group test turns the
 * callback's reports into sorted tuples and compares whole lists, so a report too many fails as
 * surely as a missing one.
 */
#include "model/results/AssocSizeArray.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/Exceptions.h"
#include "filters/FileTypeGroups.h"
#include "model/results/AssocSizeArrayTesting.h"

namespace qel {
namespace {

using ::testing::ElementsAre;
using testing::TScopedSizeArrayOptions;
using testing::TSizeArrayTestItem;
using testing::TTestSizeArray;

TEST(AssocSizeArrayChartsTest, KeysKeepTheirColour) {
  TScopedSizeArrayOptions scope;
  auto& options = scope.Options();
  options.GetChartColor()->Clear();
  // A colour's value less 100 is its position in the list, so an expected 106 reads as remainder
  // 6.
  for (TColor color = 100; color < 107; ++color) options.GetChartColor()->Add(color);
  options.GetCustomSliceColors()->AddOrSetValue(".txt", 0x123456);

  // The 32-bit FNV-1a hash of the UTF-16 code units, read as a signed
  // index; its magnitude modulo the seven colours picks the colour.
  EXPECT_EQ(TCustomAssocSizeArray::GetColorForKey("a"), 106);                 // 0xE40C292C
  // One code unit, 0x00E4, though two bytes in UTF-8: the hash is 1,628,134,131, which leaves 1
  // modulo 7.
  EXPECT_EQ(TCustomAssocSizeArray::GetColorForKey("\xC3\xA4"), 101);          // "ä"
  EXPECT_EQ(TCustomAssocSizeArray::GetColorForKey("\xF0\x9F\x98\x80"), 102);  // a surrogate pair
  EXPECT_EQ(TCustomAssocSizeArray::GetColorForKey(".txt"), 0x123456);
  // Custom colours are found by the exact key, so the upper-case spelling misses the entry and
  // falls back on its hash.
  EXPECT_EQ(TCustomAssocSizeArray::GetColorForKey(".TXT"), 100);

  options.GetChartColor()->Clear();
  EXPECT_THROW((void)TCustomAssocSizeArray::GetColorForKey("a"), EArgumentOutOfRangeException);
  // Custom colours are looked up before the chart colours, so the empty list does not matter to
  // this key.
  EXPECT_EQ(TCustomAssocSizeArray::GetColorForKey(".txt"), 0x123456);
}

using TSizeArrayGroupReport = std::tuple<std::string, int, bool>;

std::vector<TSizeArrayGroupReport> SizeArrayGroupReports(const ICustomAssocSizeArray& array, bool ignoreEmpty) {
  std::vector<TSizeArrayGroupReport> reports;
  TCustomAssocSizeArray::FillCustomAssocSizeArrayGrouped(
      array, [&](const std::string& key, int group, bool already) { reports.emplace_back(key, group, already); },
      ignoreEmpty);
  // Reports come in the dictionary's key order; sorting by key, then group, makes the expected
  // lists independent of it.
  std::sort(reports.begin(), reports.end());
  return reports;
}

TEST(AssocSizeArrayChartsTest, KeysGoToTheirGroupsAndTheRestToTheCatchAll) {
  TScopedSizeArrayOptions scope;
  const auto groups = scope.Options().GetFileTypes();
  groups->Clear();
  // The order of adding fixes the reported indexes, 0 to 3. Both 0 and 2 match ".txt", 2 through a
  // mask in the other case.
  groups->Add(New<TFileTypeGroup>("Text", "*.txt;*.log", "", ""));
  groups->Add(New<TFileTypeGroup>("Everything", "*", "", ""));
  groups->Add(New<TFileTypeGroup>("Documents", "*.doc;*.TXT", "", ""));
  groups->Add(New<TFileTypeGroup>("Rest", "*", "", ""));

  const auto array = New<TTestSizeArray>();
  for (const char* key : {".txt", ".log", ".xyz"}) array->AddSizes(key, TSizeArrayTestItem(1, 1, 1));
  // Made but never added to, so this key shows up only when empty entries are included.
  array->GetOrCreate(".doc");

  EXPECT_THAT(SizeArrayGroupReports(*array, true),
              ElementsAre(TSizeArrayGroupReport{".log", 0, false}, TSizeArrayGroupReport{".txt", 0, false},
                          TSizeArrayGroupReport{".txt", 2, true}, TSizeArrayGroupReport{".xyz", 3, false}));
  EXPECT_THAT(SizeArrayGroupReports(*array, false),
              ElementsAre(TSizeArrayGroupReport{".doc", 2, false}, TSizeArrayGroupReport{".log", 0, false},
                          TSizeArrayGroupReport{".txt", 0, false}, TSizeArrayGroupReport{".txt", 2, true},
                          TSizeArrayGroupReport{".xyz", 3, false}));

  // Without a catch-all group, a key of no group is not reported.
  groups->Delete(3);
  // The higher index goes first, so that 1 still names the same group. "Documents" then moves from
  // 2 to 1.
  groups->Delete(1);
  EXPECT_THAT(SizeArrayGroupReports(*array, true),
              ElementsAre(TSizeArrayGroupReport{".log", 0, false}, TSizeArrayGroupReport{".txt", 0, false},
                          TSizeArrayGroupReport{".txt", 1, true}));
}

}  // namespace
}  // namespace qel
