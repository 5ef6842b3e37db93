/*
 * Writes widths for two kinds of folder, at the edges of the slot range and beyond, and reads them
 * back as plain and as hidden widths, then checks the highest column number and Reset.
 */
#include "shell/controls/ColumnWidthStore.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

using K = TQelShellFolder;

TEST(ColumnWidthStore, SlotsHoldWidthsPerKindAndNothingOutsideThem) {
  TQelColumnWidthStore store;
  store.SetWidth(K::SF_FILESYSTEMFOLDER, 1, 150);
  store.SetWidth(K::SF_DRIVES, 1, -90);
  store.SetWidth(K::SF_FILESYSTEMFOLDER, 320, 40);
  // 321 is one past the last slot. The write must be dropped, not moved to slot 320, which keeps
  // its 40.
  store.SetWidth(K::SF_FILESYSTEMFOLDER, 321, 77);
  store.SetWidth(K::SF_FILESYSTEMFOLDER, -1, 77);
  struct Case {
    K kind;
    int index;
    int width;
    int hidden;
  };
  const Case cases[] = {
      {K::SF_FILESYSTEMFOLDER, 1, 150, 0},  {K::SF_DRIVES, 1, -90, 90},
      {K::SF_FILESYSTEMFOLDER, 320, 40, 0}, {K::SF_FILESYSTEMFOLDER, 321, TQelColumnWidthStore::kNoWidth, 0},
      {K::SF_FILESYSTEMFOLDER, -1, TQelColumnWidthStore::kNoWidth, 0},
      {K::SF_FILESYSTEMFOLDER, 2, TQelColumnWidthStore::kNoWidth, 0},
      {K::SF_DESKTOP, 1, TQelColumnWidthStore::kNoWidth, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.index << " of kind " << static_cast<int>(c.kind));
    EXPECT_EQ(store.Width(c.kind, c.index), c.width);
    EXPECT_EQ(store.HiddenWidth(c.kind, c.index), c.hidden);
  }

  store.SetColumnsCreated(K::SF_DRIVES, true);
  store.RaiseMaxShellColumnIndex(K::SF_DRIVES, 5);
  // The lower number comes second, to show that the highest one stays.
  store.RaiseMaxShellColumnIndex(K::SF_DRIVES, 3);
  EXPECT_EQ(store.MaxShellColumnIndex(K::SF_DRIVES), 5);
  store.Reset(K::SF_DRIVES);
  EXPECT_EQ(store.Width(K::SF_DRIVES, 1), TQelColumnWidthStore::kNoWidth);
  EXPECT_FALSE(store.ColumnsCreated(K::SF_DRIVES));
  // Resetting one kind must not touch another.
  EXPECT_EQ(store.Width(K::SF_FILESYSTEMFOLDER, 1), 150);
}

}  // namespace
}  // namespace qel
