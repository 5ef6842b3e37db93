// The row of column filters over a result list on a real X server, kept as
// a picture: one filter under each visible column, in the columns' order.

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/containers/ObservableConcurrentList.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/PresenterIDs.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/MultiFilterPanel.h"
#include "ui/kit/PaletteColors.h"
#include "ui/views/ResultListPresenter.h"
#include "ui/views/VirtualTreeHeader.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

using PRowObject = std::shared_ptr<IHierarchicalObject>;

TEST(ListFilterRowOnScreen, OneFilterUnderEachVisibleColumn) {
  InstallPaletteColors();
  const testing::TScopedSizeArrayOptions options;
  const auto root = testing::TOperationsTestRoot::Create("/home/ann", "filterrow:");
  const auto list = TObservableConcurrentList<PRowObject>::CreateList();
  for (const auto& [name, size] : std::vector<std::pair<std::string, std::int64_t>>{
           {"budget.ods", 48'213}, {"notes.txt", 912}, {"photo.jpg", 2'404'112}}) {
    const auto item = root->AddItem(THierarchicalObjectType::htFile, "/home/ann/" + name, name.substr(name.find('.') + 1));
    for (const TViewType column : {TViewType::vt_Name, TViewType::vt_Title})
      item->SetText(TViewTypeHelper::ToMetaData(column), name);
    item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPathWithoutName), "/home/ann");
    item->SetPlain(TViewType::vt_Size, size);
    list->Add(item);
  }

  QWidget window;
  window.resize(760, 220);
  auto* const layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* const row = new TMultiFilterPanel(&window);
  auto* const tree = new TVirtualStringTreeEx(&window);
  layout->addWidget(row, 0, Qt::AlignLeft);
  layout->addWidget(tree, 1);
  const auto presenter = New<TQelResultListPresenter<IHierarchicalObject>>(
      tree, nullptr, New<TResultListViewModelProvider<IHierarchicalObject>>(list, "Results"), presenter_ids::Results);
  presenter->SetResultList(list);
  presenter->SetFilterPanel(row);
  presenter->BuildFilterPanel();
  window.show();
  ASSERT_TRUE(testing::ProcessEventsUntil([&window] { return window.isVisible(); }, std::chrono::seconds(5)));
  testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(200));

  // Each filter is as wide as its column's own width less the gap, so the
  // filters start where their columns start, give or take the row's margin,
  // up to the column that fills the list's free width: that one is wider on
  // screen than its own width, and the filters behind it start earlier.
  const TVTHeaderEx& header = tree->HeaderEx();
  std::vector<int> shown;
  for (int visual = 0; visual < header.count(); ++visual)
    if (!header.isSectionHidden(header.logicalIndex(visual))) shown.push_back(header.logicalIndex(visual));
  ASSERT_EQ(row->FilterPanelCount(), 4);
  ASSERT_EQ(shown.size(), 4u);
  bool filledPassed = false;
  for (int position = 0; position < 4; ++position) {
    const int section = shown[static_cast<std::size_t>(position)];
    const QWidget* const filter = row->GetFilterPanelFromIndex(position);
    EXPECT_EQ(filter->width(), header.Width(section) - 5) << position;
    if (!filledPassed) EXPECT_NEAR(filter->x(), header.sectionViewportPosition(section), 6) << position;
    filledPassed = filledPassed || section == header.FilledSection();
  }
  EXPECT_TRUE(testing::SaveScreenshot(window, "ListFilterRow"));
  presenter->Dispose();
}

}  // namespace
}  // namespace qel
