/*
 * Checks the binding rules in both directions without any widgets. Two fakes stand in for the
 * header and the list view and record each value they are given in public fields. A test applies a
 * real column set to a fake, edits the fields as a user would change the control, reads them back
 * and then looks at the set. Resolutions other than 96 are used so that a missing width conversion
 * shows up as a wrong number.
 */
#include "ui/views/ColumnSetBinding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ColumnSetTesting.h"
#include "model/ViewTypeListColumns.h"

namespace qel {
namespace {

using enum TViewType;
using testing::ColumnOrders;
using testing::ViewColumnId;
using testing::ViewColumnIds;

// Width starts at 50 and MinWidth at 0, so the widths the tests expect (150, 180) can only come
// from calls made by the code under test.
struct TFakeHeaderColumn {
  std::string Text, Hint;
  TAlignment Alignment = TAlignment::taLeftJustify;
  int Position = 0, Width = 50, MinWidth = 0;
  bool Visible = true, Fixed = false;
};

// A header that keeps what it is told; positions are set as given.
class TFakeColumnSetHeader final : public IColumnSetHeader {
 public:
  std::vector<TFakeHeaderColumn> Columns;
  // Main and Clicked start at -2 because -1 is a real argument meaning "none"; -2 therefore means
  // the call never came. Updates is the number of open BeginUpdate calls and must be 0 again after
  // an apply, whichever way it ended.
  int PPI = 96, Sort = -1, Main = -2, Clicked = -2, Updates = 0;
  TSortDirection Direction = TSortDirection::sdAscending;

  [[nodiscard]] int PixelsPerInch() const override { return PPI; }
  void BeginUpdate() override { ++Updates; }
  void EndUpdate() override { --Updates; }
  [[nodiscard]] int ColumnCount() const override { return static_cast<int>(Columns.size()); }
  void ClearColumns() override { Columns.clear(); }
  void AddColumn() override { Columns.emplace_back(); }
  void SetText(int column, const std::string& text, const std::string& hint) override {
    At(column).Text = text;
    At(column).Hint = hint;
  }
  [[nodiscard]] std::string Text(int column) const override { return Columns.at(Index(column)).Text; }
  void SetAlignment(int column, TAlignment alignment) override { At(column).Alignment = alignment; }
  [[nodiscard]] int Position(int column) const override { return Columns.at(Index(column)).Position; }
  // Moving one column does not shift the others, unlike in a real header. Tests see exactly the
  // place passed for each column, but not the sequence in which the calls were made.
  void SetPosition(int column, int position) override { At(column).Position = position; }
  [[nodiscard]] int Width(int column) const override { return Columns.at(Index(column)).Width; }
  void SetWidth(int column, int width) override { At(column).Width = width; }
  void SetMinWidth(int column, int width) override { At(column).MinWidth = width; }
  [[nodiscard]] bool Visible(int column) const override { return Columns.at(Index(column)).Visible; }
  void SetVisible(int column, bool visible) override { At(column).Visible = visible; }
  void AddFixed(int column) override { At(column).Fixed = true; }
  [[nodiscard]] int SortColumn() const override { return Sort; }
  [[nodiscard]] TSortDirection SortDirection() const override { return Direction; }
  void SetSort(int column, TSortDirection direction) override {
    Sort = column;
    Direction = direction;
  }
  // SetFillColumn is not overridden, so the interface's empty default takes the call and the
  // choice of fill column is not covered by these tests.
  void SetMainColumn(int column) override { Main = column; }
  void Click(int column) override { Clicked = column; }

 private:
  static std::size_t Index(int column) { return static_cast<std::size_t>(column); }
  // Access goes through at(), so a wrong index throws instead of touching foreign memory. An index
  // of -1 becomes a huge unsigned number and throws as well.
  TFakeHeaderColumn& At(int column) { return Columns.at(Index(column)); }
};

// The given sequence is the index order the tests count by: Size is 0, Name 1, Files 2 and Owner
// 3.
std::shared_ptr<TViewTypeListColumns> BindingColumnSet() {
  return New<TViewTypeListColumns>(ViewColumnIds({vt_Size, vt_Name, vt_Files, vt_Owner}));
}

TEST(ColumnSetBindingTest, HeaderShowsTheSetInItsIndexOrder) {
  const auto set = BindingColumnSet();
  // Size and Name swap their Orders but keep their indexes. That lets the test tell a column's
  // index in the header from its place on screen.
  set->GetColumn(ViewColumnId(vt_Size))->GetSettings(TMediaType::cmScreen)->SetOrder(1);
  set->GetColumn(ViewColumnId(vt_Name))->GetSettings(TMediaType::cmScreen)->SetOrder(0);
  set->GetColumn(ViewColumnId(vt_Owner))->GetSettings(TMediaType::cmScreen)->SetVisible(false);
  set->GetColumn(ViewColumnId(vt_Files))->GetSettings(TMediaType::cmScreen)->SetWidth(100);

  // Fewer header columns than the set get more; more get rebuilt.
  for (const int before : {1, 7}) {
    TFakeColumnSetHeader header;
    // At 144 pixels per inch everything is one and a half times as large: the width 100 set for
    // Files must arrive as 150, and the name column's least width of 120 as 180.
    header.PPI = 144;
    header.Columns.resize(static_cast<std::size_t>(before));
    ApplyToHeader(*set, header, true);
    ASSERT_EQ(header.ColumnCount(), 4);
    // Each BeginUpdate was matched by an EndUpdate.
    EXPECT_EQ(header.Updates, 0);
    EXPECT_EQ(header.Columns[1].Text, set->GetColumn(ViewColumnId(vt_Name))->GetCaption());
    EXPECT_EQ(header.Columns[1].Hint, header.Columns[1].Text);
    EXPECT_EQ(header.Columns[0].Alignment, TAlignment::taRightJustify);
    // Column 0 still shows Size, but stands at place 1, behind Name at place 0.
    EXPECT_EQ(header.Columns[0].Position, 1);
    EXPECT_EQ(header.Columns[1].Position, 0);
    EXPECT_TRUE(header.Columns[1].Fixed);
    EXPECT_EQ(header.Columns[1].MinWidth, 180);
    EXPECT_FALSE(header.Columns[0].Fixed);
    EXPECT_EQ(header.Columns[2].Width, 150);
    EXPECT_FALSE(header.Columns[3].Visible);
    EXPECT_EQ(header.Main, 1);
  }
}

TEST(ColumnSetBindingTest, HeaderSortColumnComesFromTheScreensSortOptions) {
  // Five columns make 4 the last valid index, which is where the out-of-range case has to end up.
  const auto five = New<TViewTypeListColumns>(ViewColumnIds({vt_Size, vt_Name, vt_Files, vt_Owner, vt_Cost}));
  // Default options keep the header's own sort, 3 staying 3 and 7 being cut to 4. NoSort gives -1
  // but keeps the direction. A named column replaces both: Owner is index 3, and its ascending
  // direction overrides the header's descending one.
  const struct {
    TSortOptions options;
    int before, after;
    TSortDirection direction;
  } cases[] = {
      {TSortOptions::Default(), 3, 3, TSortDirection::sdDescending},
      {TSortOptions::Default(), 7, 4, TSortDirection::sdDescending},
      {TSortOptions::NoSort(), 3, -1, TSortDirection::sdDescending},
      {TSortOptions::Create(ViewColumnId(vt_Owner)), 3, 3, TSortDirection::sdAscending},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.before);
    five->SetSortOptions(TMediaType::cmScreen, testCase.options);
    TFakeColumnSetHeader header;
    header.Sort = testCase.before;
    header.Direction = TSortDirection::sdDescending;
    // ApplyToTree is used instead of ApplyToHeader so that the click can be checked along with the
    // sort.
    ApplyToTree(*five, header);
    EXPECT_EQ(header.Sort, testCase.after);
    EXPECT_EQ(header.Direction, testCase.direction);
    // The click must go to the column as it is after the update, even when that is -1.
    EXPECT_EQ(header.Clicked, testCase.after);
  }
}

TEST(ColumnSetBindingTest, UsersChangesAreReadBackIntoTheMedium) {
  const auto set = BindingColumnSet();
  TFakeColumnSetHeader header;
  header.PPI = 144;
  ApplyToHeader(*set, header, true);
  // The user dragged column 2 to the front, hid column 3, widened column 0
  // and sorted by column 2 descending.
  header.Columns[2].Position = 0;
  // The fake does not shift neighbours, so the test itself sets the places that a real drag would
  // have changed.
  header.Columns[0].Position = 1;
  header.Columns[1].Position = 2;
  header.Columns[3].Visible = false;
  // Set explicitly, so that the visible count of three below does not depend on whether Files is
  // shown by default.
  header.Columns[2].Visible = true;
  // 150 pixels at 144 pixels per inch must be stored as a width of 100.
  header.Columns[0].Width = 150;
  header.Sort = 2;
  header.Direction = TSortDirection::sdDescending;
  ExtractColumnSettings(*set, header);

  // Dragging changes Orders only; the index order stays as the set was built.
  EXPECT_EQ(set->GetColumnIndexAll(), ViewColumnIds({vt_Size, vt_Name, vt_Files, vt_Owner}));
  // Listed in index order: Size went to place 1, Name to 2, Files to 0, and Owner kept 3.
  EXPECT_EQ(ColumnOrders(*set, TMediaType::cmScreen), (std::vector<int>{1, 2, 0, 3}));
  EXPECT_EQ(set->GetColumn(ViewColumnId(vt_Size))->GetSettings(TMediaType::cmScreen)->GetWidth(), 100);
  EXPECT_EQ(set->GetVisibleColumnCount(TMediaType::cmScreen), 3);
  EXPECT_EQ(set->GetSortOptions(TMediaType::cmScreen).Column, ViewColumnId(vt_Files));
  EXPECT_EQ(set->GetSortOptions(TMediaType::cmScreen).SortDirection, TSortDirection::sdDescending);

  // A header without a sort column must be stored as "no sorting", not leave the earlier choice of
  // Files in place.
  header.Sort = -1;
  ExtractColumnSettings(*set, header);
  EXPECT_TRUE(set->GetSortOptions(TMediaType::cmScreen).NoSorting);

  // Another medium stores no sort column.
  set->CopyScreenSettingsTo(TMediaType::cmHTML);
  // Kept for comparison. The header then sorts by column 1, which would show up here if the sort
  // were stored for this medium too.
  const TSortOptions htmlSort = set->GetSortOptions(TMediaType::cmHTML);
  header.Sort = 1;
  ExtractColumnSettings(*set, header, TMediaType::cmHTML);
  EXPECT_EQ(set->GetSortOptions(TMediaType::cmHTML), htmlSort);
}

TEST(ColumnSetBindingTest, HeaderWithTooFewColumnsRaisesAfterTheFirstOnes) {
  const auto set = BindingColumnSet();
  TFakeColumnSetHeader header;
  // Three header columns face a set of four, so the reading fails at index 3, after indexes 0 to 2
  // have been stored.
  header.Columns.resize(3);
  for (int n = 0; n < 3; ++n) header.Columns[static_cast<std::size_t>(n)].Position = 2 - n;
  try {
    ExtractColumnSettings(*set, header);
    FAIL() << "no range error";
  } catch (const ERangeError& error) {
    // The text is compared in full, including the class name of the set and the odd spacing, so a
    // change of wording breaks this test.
    EXPECT_EQ(error.Message(),
              "TViewTypeListColumns.ExtractColumnSettings(): lColumnIndex ( 3) is larger than pListColumns.Count: 3");
  }
  // The first three columns took the reversed places 2, 1 and 0, while the fourth kept its own
  // Order 3.
  EXPECT_EQ(ColumnOrders(*set, TMediaType::cmScreen), (std::vector<int>{2, 1, 0, 3}));
}

// A list view that keeps what it is told.
class TFakeColumnSetListView final : public IColumnSetListView {
 public:
  // Id stays at its default until a test assigns one, since SetColumn has no id to pass on.
  struct TColumn {
    std::string Caption;
    TAlignment Alignment = TAlignment::taLeftJustify;
    int Width = 0;
    bool Visible = true;
    TShellColumnId Id;
  };
  std::vector<TColumn> Columns;
  // SortedBy is changed only by SetSortColumn, SortedColumn and Direction only by Sort. A test can
  // therefore tell which of the two calls was made.
  int PPI = 96, SortedBy = -1;
  TShellColumnId SortedColumn;
  TSortDirection Direction = TSortDirection::sdAscending;

  [[nodiscard]] int PixelsPerInch() const override { return PPI; }
  void BeginUpdate() override {}
  void EndUpdate() override {}
  [[nodiscard]] int ColumnCount() const override { return static_cast<int>(Columns.size()); }
  void ClearColumns() override { Columns.clear(); }
  void AddColumn() override { Columns.emplace_back(); }
  void SetColumn(int column, const std::string& caption, TAlignment alignment, int width, bool visible) override {
    auto& entry = Columns.at(static_cast<std::size_t>(column));
    entry.Caption = caption;
    entry.Alignment = alignment;
    entry.Width = width;
    entry.Visible = visible;
  }
  [[nodiscard]] TShellColumnId ColumnId(int column) const override {
    return Columns.at(static_cast<std::size_t>(column)).Id;
  }
  [[nodiscard]] int Width(int column) const override { return Columns.at(static_cast<std::size_t>(column)).Width; }
  [[nodiscard]] bool Visible(int column) const override {
    return Columns.at(static_cast<std::size_t>(column)).Visible;
  }
  [[nodiscard]] int SortColumn() const override { return SortedBy; }
  void SetSortColumn(int column) override { SortedBy = column; }
  [[nodiscard]] TSortDirection SortDirection() const override { return Direction; }
  void Sort(const TShellColumnId& column, TSortDirection direction) override {
    SortedColumn = column;
    Direction = direction;
  }
};

TEST(ColumnSetBindingTest, ListViewShowsAMediumAndReadsItBack) {
  const auto set = New<TViewTypeListColumns>(ViewColumnIds({vt_Name, vt_Error}));
  set->GetColumn(ViewColumnId(vt_Error))->GetSettings(TMediaType::cmScreen)->SetWidth(200);
  set->SetSortOptions(TMediaType::cmScreen, TSortOptions::Create(ViewColumnId(vt_Error)));
  TFakeColumnSetListView list;
  list.PPI = 192;
  // Five columns against a set of two force the list to be emptied and rebuilt.
  list.Columns.resize(5);
  ApplyToListView(*set, list, TMediaType::cmScreen);
  ASSERT_EQ(list.ColumnCount(), 2);
  EXPECT_EQ(list.Columns[1].Caption, set->GetColumn(ViewColumnId(vt_Error))->GetCaption());
  // 192 pixels per inch doubles the stored width of 200.
  EXPECT_EQ(list.Columns[1].Width, 400);
  EXPECT_EQ(list.Columns[1].Id, TShellColumnId()) << "the list's owner assigns ids";
  EXPECT_EQ(list.SortedColumn, ViewColumnId(vt_Error));

  // The owner gave the columns ids in the opposite order; the user narrowed
  // one and hid the other.
  list.Columns[0].Id = ViewColumnId(vt_Error);
  // From here list column 0 stands for Error and list column 1 for Name, the reverse of the set's
  // index order.
  list.Columns[1].Id = ViewColumnId(vt_Name);
  // Halved on the way back, giving the 50 checked below.
  list.Columns[0].Width = 100;
  list.Columns[1].Visible = false;
  list.SortedBy = 0;
  list.Direction = TSortDirection::sdDescending;
  ReadFromListView(*set, list, TMediaType::cmScreen);
  // Listed in the set's index order: Name was list column 1 and Error list column 0, hence {1, 0}.
  EXPECT_EQ(ColumnOrders(*set, TMediaType::cmScreen), (std::vector<int>{1, 0}));
  EXPECT_EQ(set->GetColumn(ViewColumnId(vt_Error))->GetSettings(TMediaType::cmScreen)->GetWidth(), 50);
  EXPECT_FALSE(set->GetColumn(ViewColumnId(vt_Name))->GetSettings(TMediaType::cmScreen)->GetVisible());
  // The sort column is taken by index order from the list's sort column.
  EXPECT_EQ(set->GetSortOptions(TMediaType::cmScreen).Column, ViewColumnId(vt_Name));

  // The set holds no Cost column, so looking up this id has to raise.
  list.Columns[1].Id = ViewColumnId(vt_Cost);
  EXPECT_THROW(ReadFromListView(*set, list, TMediaType::cmScreen), EInvalidArgumentValue);
  // SortedBy is still 0 from above, so the -1 can only come from the SetSortColumn call for "no
  // sorting".
  set->SetSortOptions(TMediaType::cmScreen, TSortOptions::NoSort());
  ApplyToListView(*set, list, TMediaType::cmScreen);
  EXPECT_EQ(list.SortedBy, -1);
}

}  // namespace
}  // namespace qel
