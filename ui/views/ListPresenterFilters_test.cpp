// The row of column filters a result list keeps in step with its header, the
// values its drop-downs offer, and the errors of the resize notice. No
// window of the program has such a row yet: it is checked offscreen over a
// tree without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "columns/InternalColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/containers/ObservableConcurrentList.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/PresenterIDs.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "shell/ControlHelpers.h"
#include "ui/kit/ComboBoxes.h"
#include "ui/kit/IntervalPickerPanel.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/MultiFilterPanel.h"
#include "ui/views/ListFilterRow.h"
#include "ui/views/ListFilterValues.h"
#include "ui/views/ResultListPresenter.h"
#include "ui/views/VirtualTreeTesting.h"

namespace qel {
namespace {

using PFilterObject = std::shared_ptr<IHierarchicalObject>;
using TFilterColumns = std::vector<TShellColumnId>;

TShellColumnId FilterColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// Columns by name, for readable failures.
std::vector<std::string> Names(const TFilterColumns& columns) {
  std::vector<std::string> names;
  for (const TShellColumnId& column : columns) names.push_back(ShellColumnIdToDebugText(column));
  return names;
}

// A result list over a tree without a window, its items made from cell texts.
class TFilterList {
 public:
  TFilterList() { fPresenter->SetResultList(fList); }
  ~TFilterList() {
    fPresenter->Dispose();
    PumpMainThreadQueue();
  }
  TFilterList(const TFilterList&) = delete;
  TFilterList& operator=(const TFilterList&) = delete;

  // One item per text, the text being its cell in the column.
  void AddCells(const TShellColumnId& column, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
      const auto item = fRoot->AddItem(THierarchicalObjectType::htFile, "/f/" + std::to_string(++fItems) + ".txt");
      item->SetText(column, text);
      fList->Add(item);
    }
  }
  [[nodiscard]] TQelResultListPresenter<IHierarchicalObject>& Presenter() const { return *fPresenter; }
  [[nodiscard]] testing::TFakeVirtualTree& Tree() { return fTree; }
  // The header column of the column.
  [[nodiscard]] int HeaderColumn(const TShellColumnId& column) const {
    return fPresenter->GetColumns()->AsColumnsMapper()->GetIndexOfColumnId(column, false);
  }

 private:
  testing::TFakeVirtualTree fTree;
  const std::shared_ptr<testing::TOperationsTestRoot> fRoot = testing::TOperationsTestRoot::Create("/f", "filterprobe:");
  const std::shared_ptr<IConcurrentList<PFilterObject>> fList = TObservableConcurrentList<PFilterObject>::CreateList();
  const std::shared_ptr<TQelResultListPresenter<IHierarchicalObject>> fPresenter =
      New<TQelResultListPresenter<IHierarchicalObject>>(
          &fTree, nullptr, New<TResultListViewModelProvider<IHierarchicalObject>>(fList, "Results"),
          presenter_ids::Results);
  int fItems = 0;
};

class ListPresenterFilters : public ::testing::Test {
 protected:
  // The header's visible columns in their screen order.
  [[nodiscard]] std::vector<std::string> ShownColumns() {
    const IColumnSetHeader& header = fList.Tree().Header();
    std::vector<std::pair<int, TShellColumnId>> shown;
    for (int column = 0; column < header.ColumnCount(); ++column)
      if (header.Visible(column)) shown.emplace_back(header.Position(column), fList.Presenter().GetColumnId(column));
    std::sort(shown.begin(), shown.end(), [](const auto& left, const auto& right) { return left.first < right.first; });
    TFilterColumns columns;
    for (const auto& [position, id] : shown) columns.push_back(id);
    return Names(columns);
  }
  // What the header tells its handlers after the user's change.
  void ShowInHeader(const TShellColumnId& column, bool visible) {
    const int index = fList.HeaderColumn(column);
    fList.Tree().Header().SetVisible(index, visible);
    fList.Tree().Events().OnColumnVisibilityChanged(index, visible);
  }
  void DragInHeader(const TShellColumnId& column, int position) {
    const int index = fList.HeaderColumn(column);
    const int old = fList.Tree().Header().Position(index);
    fList.Tree().Header().SetPosition(index, position);
    fList.Tree().Events().OnHeaderDragged(index, old);
  }
  // The width a filter control has under a column of that width (pixels at
  // 96 DPI, as the tree without a window has them).
  [[nodiscard]] int FilterWidth(int columnWidth) const {
    return static_cast<int>(ScaleToControlPPI(fPanel, columnWidth)) -
           static_cast<int>(ScaleToControlPPI(fPanel, kFilterRowGap));
  }

  testing::TScopedSizeArrayOptions fOptions;
  TMultiFilterPanel fPanel;
  TFilterList fList;
};

const TShellColumnId kName = FilterColumn(TViewType::vt_Name);
const TShellColumnId kPath = FilterColumn(TViewType::vt_DisplayPathWithoutName);
const TShellColumnId kSize = FilterColumn(TViewType::vt_Size);
const TShellColumnId kLastChange = FilterColumn(TViewType::vt_LastChange);
const TShellColumnId kOwner = FilterColumn(TViewType::vt_Owner);
const TShellColumnId kPermissions = FilterColumn(TViewType::vt_Permissions);

TEST_F(ListPresenterFilters, ANewListShowsFourColumnsAndTheRowOneFilterUnderEach) {
  ASSERT_EQ(ShownColumns(), Names({kName, kPath, kSize, kLastChange}));
  fList.Presenter().SetFilterPanel(&fPanel);
  EXPECT_EQ(fPanel.FilterPanelCount(), 0) << "the row is filled when asked";
  fList.Presenter().BuildFilterPanel();
  EXPECT_EQ(Names(fPanel.FilterColumns()), ShownColumns());
  const IColumnSetHeader& header = fList.Tree().Header();
  for (const TShellColumnId& column : {kName, kPath, kSize, kLastChange})
    EXPECT_EQ(fPanel.FindFilterPanel(column)->width(), FilterWidth(header.Width(fList.HeaderColumn(column))))
        << ShellColumnIdToDebugText(column);
  EXPECT_NE(dynamic_cast<TQelIntervalPickerPanel*>(fPanel.FindFilterPanel(kLastChange)), nullptr);
  EXPECT_NE(dynamic_cast<TQelComboBox*>(fPanel.FindFilterPanel(kSize)), nullptr);
  // Built again, the row keeps its controls.
  QWidget* const sizeFilter = fPanel.FindFilterPanel(kSize);
  fList.Presenter().BuildFilterPanel();
  EXPECT_EQ(fPanel.FilterPanelCount(), 4);
  EXPECT_EQ(fPanel.FindFilterPanel(kSize), sizeFilter);
}

// Most columns of a list are hidden, so a column's place among the header's
// columns is not its filter's place in the row: the row follows the columns
// by their identity.
TEST_F(ListPresenterFilters, TheRowFollowsHidingShowingDraggingAndResizingInTheHeader) {
  fList.Presenter().SetFilterPanel(&fPanel);
  fList.Presenter().BuildFilterPanel();
  auto* const sizeFilter = dynamic_cast<TQelComboBox*>(fPanel.FindFilterPanel(kSize));
  ASSERT_NE(sizeFilter, nullptr);
  sizeFilter->setEditText("1 KB");

  ShowInHeader(kPath, false);
  EXPECT_EQ(Names(fPanel.FilterColumns()), Names({kName, kSize, kLastChange}));
  // Shown again, a column gets a filter at its place.
  ShowInHeader(kPath, true);
  EXPECT_EQ(Names(fPanel.FilterColumns()), Names({kName, kPath, kSize, kLastChange}));
  // Owner and Permissions stand among the hidden columns behind Last change;
  // the permissions hold one value per line and get a multi-choice list.
  ShowInHeader(kPermissions, true);
  ShowInHeader(kOwner, true);
  ASSERT_EQ(ShownColumns(), Names({kName, kPath, kSize, kLastChange, kOwner, kPermissions}));
  EXPECT_EQ(Names(fPanel.FilterColumns()), ShownColumns());
  EXPECT_NE(dynamic_cast<TCheckListCombobox*>(fPanel.FindFilterPanel(kPermissions)), nullptr);
  EXPECT_NE(dynamic_cast<TQelComboBox*>(fPanel.FindFilterPanel(kOwner)), nullptr);

  // Last change is dragged to the place after Name, and Size behind Owner.
  DragInHeader(kLastChange, 1);
  DragInHeader(kSize, fList.Tree().Header().Position(fList.HeaderColumn(kOwner)));
  ASSERT_EQ(ShownColumns(), Names({kName, kLastChange, kPath, kOwner, kSize, kPermissions}));
  EXPECT_EQ(Names(fPanel.FilterColumns()), ShownColumns());

  fList.Tree().Header().SetWidth(fList.HeaderColumn(kOwner), 260);
  fList.Tree().Events().OnColumnResize(fList.HeaderColumn(kOwner));
  EXPECT_EQ(fPanel.FindFilterPanel(kOwner)->width(), FilterWidth(260));
  // The size filter was moved, never made anew: what the user typed stays.
  EXPECT_EQ(fPanel.FindFilterPanel(kSize), sizeFilter);
  EXPECT_EQ(sizeFilter->currentText(), "1 KB");
  // Every change is the column set's, kept with the options.
  const IColumnPtr owner = fList.Presenter().GetColumns()->GetColumn(kOwner);
  EXPECT_TRUE(owner->GetSettings(TMediaType::cmScreen)->GetVisible());
  EXPECT_EQ(owner->GetSettings(TMediaType::cmScreen)->GetWidth(), 260);

  // Detached, the row hears of nothing more.
  fList.Presenter().SetFilterPanel(nullptr);
  ShowInHeader(kOwner, false);
  EXPECT_EQ(Names(fPanel.FilterColumns()).size(), 6u);
}

TEST_F(ListPresenterFilters, AColumnsDropDownOffersTheValuesOfItsCells) {
  fList.AddCells(kOwner, {"carol", "alice", "carol"});
  fList.Presenter().SetFilterPanel(&fPanel);
  ShowInHeader(kOwner, true);
  auto* const combo = dynamic_cast<TQelComboBox*>(fPanel.FindFilterPanel(kOwner));
  ASSERT_NE(combo, nullptr);
  combo->showPopup();
  combo->hidePopup();
  QStringList offered;
  for (int item = 0; item < combo->count(); ++item) offered << combo->itemText(item);
  EXPECT_EQ(offered, (QStringList{"No filter", "alice", "carol"}));
}

TEST(ListPresenterFilterValues, CellsGiveSortedDistinctValuesUnderTheirCategories) {
  const TShellColumnId fullPath = FilterColumn(TViewType::vt_DisplayPath);
  struct TCase {
    const char* Name;
    TShellColumnId Column;
    // Cells in the column asked for (for the full path: the folder column).
    std::vector<std::string> Cells;
    std::vector<std::string> Offered;
  };
  const std::vector<TCase> cases{
      {"empty cells offer no value", kOwner, {"", "  ", ""}, {"No filter"}},
      {"categories sorted, each with its values sorted and distinct",
       kOwner,
       {"Group: b", "Other: z", "Group: a", "Group: a"},
       {"No filter", "//Group", "a", "b", "//Other", "z"}},
      // The value without a category is not filed under the category of
      // the cell before it.
      {"a value without a category stands first", kOwner, {"Group: a", "plain"}, {"No filter", "plain", "//Group", "a"}},
      {"parts are trimmed and a colon without a blank is no category",
       kOwner,
       {"  x  ", "Cat:y", "Cat:  w  "},
       {"No filter", "Cat:y", "x", "//Cat", "w"}},
      {"a multi-value cell gives a value per line",
       kPermissions,
       {"Everyone: Read\r\nAdmins: Full\r\n", "Admins: Full"},
       {"No filter", "//Admins", "Full", "//Everyone", "Read"}},
      {"the full path offers its folders", fullPath, {"/f/b", "/f/a", "/f/b"}, {"No filter", "/f/a", "/f/b"}},
  };
  for (const TCase& testCase : cases) {
    const testing::TScopedSizeArrayOptions options;
    TFilterList list;
    list.AddCells(testCase.Column == fullPath ? kPath : testCase.Column, testCase.Cells);
    EXPECT_EQ(list.Presenter().GetAvailableFilterValues(testCase.Column), testCase.Offered) << testCase.Name;
  }
}

TEST(ListPresenterFilterValues, SeparatorsSplitACellIntoParts) {
  TFilterValueCollector collector(";,");
  collector.AddCellText("b; a,Kind: x;;");
  collector.AddCellText("a");
  EXPECT_EQ(collector.Values(), (std::vector<std::string>{"a", "b", "//Kind", "x"}));
}

// A notice of a resized column comes through Qt's event loop: its errors
// reach the unhandled-error handler, never the loop.
TEST(ListPresenterColumnResize, ErrorsAreReportedNotThrownThroughTheNotice) {
  std::vector<std::string> reported;
  SetUnhandledErrorHandler([&reported](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const EInvalidOperation& invalid) {
      reported.emplace_back(invalid.what());
    } catch (...) {
      reported.emplace_back("another error");
    }
  });
  {
    // Without options there is no column set.
    TFilterList list;
    ASSERT_EQ(list.Presenter().GetColumns(), nullptr);
    EXPECT_NO_THROW(list.Tree().Events().OnColumnResize(0));
    try {
      list.Presenter().ColumnResize(&list.Tree().Header(), 0);
      ADD_FAILURE() << "no column set, no error";
    } catch (const EInvalidOperation& invalid) {
      EXPECT_STREQ(invalid.what(), "Columns are not assigned, but needed!");
    }
  }
  const testing::TScopedSizeArrayOptions options;
  TFilterList list;
  const testing::TFakeColumnSetHeader empty;
  struct TCase {
    const IColumnSetHeader* Header;
    const char* Message;
  };
  for (const TCase& testCase : {TCase{nullptr, "ColumnResize event needs to provide a sender!"},
                                TCase{&empty, "ColumnResize sender needs to provide columns!"}}) {
    try {
      list.Presenter().ColumnResize(testCase.Header, 0);
      ADD_FAILURE() << testCase.Message;
    } catch (const EInvalidOperation& invalid) {
      EXPECT_STREQ(invalid.what(), testCase.Message);
    }
  }
  EXPECT_NO_THROW(list.Tree().Events().OnColumnResize(0));
  SetUnhandledErrorHandler(nullptr);
  EXPECT_EQ(reported, (std::vector<std::string>{"Columns are not assigned, but needed!"}));
}

}  // namespace
}  // namespace qel
