#include "ui/kit/WindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace qel {
namespace {

TEST(WindowPlacement, OnlyFixedAndSizeableWindowsKeepTheirPlacementAndCentredOnesOpenCentred) {
  struct TCase {
    TFormBorderStyle Border;
    TFormPosition Position;
    bool Saved;
    bool Restored;
  };
  const std::vector<TCase> cases = {
      {TFormBorderStyle::bsSizeable, TFormPosition::poDesigned, true, true},
      {TFormBorderStyle::bsSingle, TFormPosition::poDesigned, true, true},
      {TFormBorderStyle::bsSizeToolWin, TFormPosition::poDesigned, true, true},
      {TFormBorderStyle::bsDialog, TFormPosition::poDesigned, false, false},
      {TFormBorderStyle::bsNone, TFormPosition::poDesigned, false, false},
      {TFormBorderStyle::bsSizeable, TFormPosition::poScreenCenter, true, false},
      {TFormBorderStyle::bsSizeable, TFormPosition::poMainFormCenter, true, false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(EnumToString(test.Border) + " " + EnumToString(test.Position));
    EXPECT_EQ(IsPlacementSaved(test.Border), test.Saved);
    EXPECT_EQ(IsPlacementRestored(test.Border, test.Position), test.Restored);
  }
}

TEST(WindowPlacement, AMinimisedWindowIsStoredNormalAMaximisedOneStaysMaximised) {
  for (const auto& [shown, stored] : std::vector<std::pair<int, int>>{
           {kShowMinimized, kShowNormal}, {kShowMaximized, kShowMaximized}, {kShowNormal, kShowNormal}}) {
    TWindowPlacement placement;
    placement.showCmd = shown;
    EXPECT_EQ(PlacementForSaving(placement).showCmd, stored) << shown;
  }
}

TEST(WindowPlacement, AWindowIsMovedIntoTheWorkAreaAndShrunkToIt) {
  const QRect area(0, 0, 1280, 1000);  // a panel below
  struct TCase {
    QRect Bounds;
    QRect Fitted;
  };
  const std::vector<TCase> cases = {
      {{100, 100, 400, 300}, {100, 100, 400, 300}},    // inside: unchanged
      {{1000, 900, 400, 300}, {880, 700, 400, 300}},   // beyond right and bottom: moved in
      {{-50, -20, 400, 300}, {0, 0, 400, 300}},        // left of and above: to the edge
      {{100, 50, 1600, 1200}, {0, 0, 1280, 1000}},     // larger: at the edge, shrunk
      {{1280, 0, 1280, 1000}, {0, 0, 1280, 1000}},     // exactly as large, on the next screen
  };
  for (const TCase& test : cases) EXPECT_EQ(FitIntoWorkArea(test.Bounds, area), test.Fitted) << test.Bounds.x();
  // A work area that does not start at the origin (a second screen, a panel on the left).
  EXPECT_EQ(FitIntoWorkArea({0, 0, 300, 200}, {1320, 40, 1200, 900}), QRect(1320, 40, 300, 200));
}

TEST(WindowPlacement, TheRegistryRecordIsTheLittleEndianFortyFourByteLayout) {
  TWindowPlacement placement;
  placement.flags = 2;
  placement.showCmd = kShowMaximized;
  placement.ptMinPosition = {-1, -1};
  placement.ptMaxPosition = {-8, -8};
  placement.rcNormalPosition = {100, 80, 900, 680};
  const auto record = EncodePlacementRecord(placement);
  EXPECT_EQ(record[0], 44);
  EXPECT_EQ(record[8], 3);
  EXPECT_EQ(record[12], 0xFF);  // -1
  EXPECT_EQ(record[36], 900 & 0xFF);
  EXPECT_EQ(record[37], 900 >> 8);
  EXPECT_EQ(DecodePlacementRecord(record, {}), placement);

  // A short value replaces what it holds; an empty one is no placement.
  TWindowPlacement current;
  current.rcNormalPosition = {1, 2, 3, 4};
  const auto shortRecord = std::span(record).first(12);
  const auto partial = DecodePlacementRecord(shortRecord, current);
  ASSERT_TRUE(partial.has_value());
  EXPECT_EQ(partial->showCmd, kShowMaximized);
  EXPECT_EQ(partial->rcNormalPosition, current.rcNormalPosition);
  EXPECT_FALSE(DecodePlacementRecord({}, current).has_value());
}

TEST(WindowPlacement, OnlyWidthAndHeightAreScaled) {
  const TRect stored{100, 80, 500, 380};
  EXPECT_EQ(ScaleNormalSize(stored, [](std::int64_t v) { return v * 3 / 2; }), (TRect{100, 80, 700, 530}));
}

}  // namespace
}  // namespace qel
