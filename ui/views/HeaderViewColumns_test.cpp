/*
 * Runs the adapter on the header of a real QTreeView and compares that header with a column set.
 * One test goes from the set to the header, the other changes the header as a user would and reads
 * the set back. The tree's model is a QStandardItemModel, so the adapter works on fModel itself
 * and captions can be checked there. Column numbers follow the list given to fSet: name 0, size 1,
 * files 2, last change 3, owner 4.
 */
#include "ui/views/HeaderViewColumns.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <vector>

#include "model/ColumnSetTesting.h"
#include "model/ViewTypeListColumns.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using enum TViewType;
using testing::ColumnOrders;
using testing::ViewColumnId;
using testing::ViewColumnIds;

// A result tree with a few rows, its header bound to a set of five columns.
class HeaderViewColumnsTest : public ::testing::Test {
 protected:
  HeaderViewColumnsTest() {
    fTree.setModel(&fModel);
    fTree.resize(820, 160);
    // The orders are screen positions: files 0, name 1, size 2, with last change and owner behind
    // them, which gives columns 2, 0, 1, 3, 4 from left to right.
    fSet->GetColumn(ViewColumnId(vt_Size))->GetSettings(TMediaType::cmScreen)->SetOrder(2);
    fSet->GetColumn(ViewColumnId(vt_Files))->GetSettings(TMediaType::cmScreen)->SetOrder(0);
    fSet->GetColumn(ViewColumnId(vt_Name))->GetSettings(TMediaType::cmScreen)->SetOrder(1);
    fSet->GetColumn(ViewColumnId(vt_Name))->GetSettings(TMediaType::cmScreen)->SetWidth(220);
    fSet->GetColumn(ViewColumnId(vt_Owner))->GetSettings(TMediaType::cmScreen)->SetVisible(false);
    fSet->SetSortOptions(TMediaType::cmScreen, TSortOptions::Create(ViewColumnId(vt_Size)));
    fSet->InvalidateOrder();
  }

  // Stored widths are meant for 96 dpi: 220 stays 220 there and becomes 330 at 144 dpi.
  [[nodiscard]] int PixelsFor(int width) const {
    return static_cast<int>(std::nearbyint(width * fTree.header()->logicalDpiX() / 96.0));
  }

  // Declared before the tree, so that it outlives the view showing it.
  QStandardItemModel fModel;
  QTreeView fTree;
  std::shared_ptr<TViewTypeListColumns> fSet =
      New<TViewTypeListColumns>(ViewColumnIds({vt_Name, vt_Size, vt_Files, vt_LastChange, vt_Owner}));
};

TEST_F(HeaderViewColumnsTest, HeaderShowsTheSetsOrderWidthsAndVisibility) {
  THeaderViewColumns header(*fTree.header());
  std::vector<int> clicked;
  // Set before ApplyToTree, whose click on the sort column would otherwise be missed.
  header.SetClickHandler([&](int column) { clicked.push_back(column); });
  ApplyToTree(*fSet, header);
  // Cells can be filled only now: the model starts without columns and ApplyToTree adds them.
  fModel.setRowCount(3);
  for (int row = 0; row < 3; ++row) {
    fModel.setData(fModel.index(row, 0), QString("report-%1.pdf").arg(row));
    fModel.setData(fModel.index(row, 1), QString("%1 KB").arg((row + 1) * 120));
    fModel.setData(fModel.index(row, 2), row + 1);
  }

  const QHeaderView& view = *fTree.header();
  ASSERT_EQ(view.count(), 5);
  EXPECT_EQ(fModel.headerData(0, Qt::Horizontal).toString().toStdString(),
            fSet->GetColumn(ViewColumnId(vt_Name))->GetCaption());
  EXPECT_EQ(view.logicalIndex(0), 2) << "the files column stands leftmost";
  EXPECT_EQ(view.logicalIndex(1), 0);
  EXPECT_EQ(view.logicalIndex(2), 1);
  EXPECT_EQ(view.sectionSize(0), PixelsFor(220));
  EXPECT_TRUE(view.isSectionHidden(4));
  EXPECT_FALSE(view.isSectionHidden(3));
  EXPECT_EQ(header.SortColumn(), 1);
  EXPECT_EQ(header.MainColumn(), 0);
  EXPECT_EQ(clicked, std::vector<int>{1});
  EXPECT_EQ(fModel.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
            Qt::AlignRight);

  fTree.show();
  EXPECT_TRUE(testing::SaveScreenshot(fTree, "column_set_header"));
}

TEST_F(HeaderViewColumnsTest, UsersDragAndResizeAreStoredAsOrdersAnd96DpiWidths) {
  THeaderViewColumns header(*fTree.header());
  ApplyToHeader(*fSet, header, true);
  QHeaderView& view = *fTree.header();
  // What a drag and a resize by the user do: the size column to the front,
  // the change column wider; the name column not below its least width.
  view.moveSection(view.visualIndex(1), 0);
  view.resizeSection(3, PixelsFor(150));
  // The resize notice calls KeepMinWidth, which widens the section again; 120 is stored below, not
  // 10.
  view.resizeSection(0, 10);
  // Hidden on the header itself, past the adapter's SetVisible, so fSections has no recorded width
  // for it and must measure it when asked.
  view.setSectionHidden(2, true);
  ExtractColumnSettings(*fSet, header);

  // Listed by column number. The drag turned 2, 0, 1, 3, 4 into 1, 2, 0, 3, 4, so name is at 2,
  // size at 0 and files, though hidden, at 1.
  EXPECT_EQ(ColumnOrders(*fSet, TMediaType::cmScreen), (std::vector<int>{2, 0, 1, 3, 4}));
  EXPECT_EQ(fSet->GetColumn(ViewColumnId(vt_LastChange))->GetSettings(TMediaType::cmScreen)->GetWidth(), 150);
  EXPECT_EQ(fSet->GetColumn(ViewColumnId(vt_Name))->GetSettings(TMediaType::cmScreen)->GetWidth(), 120);
  EXPECT_FALSE(fSet->GetColumn(ViewColumnId(vt_Files))->GetSettings(TMediaType::cmScreen)->GetVisible());
  // A hidden column keeps the width it is shown with again.
  EXPECT_EQ(fSet->GetColumn(ViewColumnId(vt_Owner))->GetSettings(TMediaType::cmScreen)->GetWidth(), 125);
  // Five columns less owner, hidden from the start, and files, hidden above.
  EXPECT_EQ(fSet->GetVisibleColumnCount(TMediaType::cmScreen), 3);

  // Shown again, the header follows the stored set.
  ApplyToHeader(*fSet, header, true);
  EXPECT_EQ(view.logicalIndex(0), 1);
  EXPECT_TRUE(view.isSectionHidden(2));
  EXPECT_EQ(header.Width(2),
            PixelsFor(fSet->GetColumn(ViewColumnId(vt_Files))->GetSettings(TMediaType::cmScreen)->GetWidth()));
}

}  // namespace
}  // namespace qel
