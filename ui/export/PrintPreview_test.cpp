/*
 * Drives the print preview through its presenter, its window and the page setup frame. The
 * presenter test works with callbacks alone: one draws the pages, one stands in for the range
 * dialog and one records what would be printed. The window test fills a fake list presenter with
 * 200 rows, lets the preview printer draw them and then triggers the window's actions and types
 * into its page edit. The fixture keeps registry, options and files in temporary places, so the
 * tests leave nothing behind for one another.
 */
#include "ui/export/PrintPreview.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include "core/CommandLine.h"
#include "export/ExportTesting.h"
#include "model/ColumnSetTesting.h"
#include "model/ResultObjectsTesting.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"
#include "ui/export/PageSetupFrame.h"
#include "ui/export/PrintPreviewExport.h"
#include "ui/kit/Edits.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using testing::TFakeBareResultObject;
using testing::TFakeListPresenter;
using ::testing::ElementsAre;

// A document of pCount pages whose pages know their document page number.
void DrawPages(TPrintPreviewPresenter& pPresenter, int pCount) {
  for (int page = 1; page <= pCount; ++page) {
    QPainter* painter = pPresenter.AddPage();
    painter->drawText(100, 100, QString::number(page));
  }
}

TEST(PrintPreviewPresenterTest, DeletedPagesAreLeftOutOfPrintingUntilTheReset) {
  TPrintPreviewPresenter presenter([](int, int) {});
  presenter.SetPreviewCallBack([](TPrintPreviewPresenter& p) { DrawPages(p, 6); });
  int printedFrom = 0;
  int printedTo = 0;
  std::vector<int> skipped;
  presenter.SetPrintCallBack([&](TPrintPreviewPresenter& p) {
    printedFrom = p.GetFromPage();
    printedTo = p.GetToPage();
    skipped = p.GetSkippedPages();
  });
  // The dialog answers in positions of the shortened preview. After the two deletions below,
  // positions 1 to 4 hold document pages 1, 4, 5 and 6, so the range 2 to 3 has to arrive in the
  // print callback as document pages 4 to 5.
  presenter.SetRangeDialog([](int, int& from, int& to) {
    from = 2;
    to = 3;
    return true;
  });
  presenter.Update();
  ASSERT_EQ(presenter.PageCount(), 6);
  presenter.Navigate(2);
  // -1 deletes the current page. Page 2 goes first, document page 3 moves up into position 2 and
  // is deleted by the second call.
  presenter.DeletePage(-1);
  presenter.DeletePage(-1);
  EXPECT_EQ(presenter.PageCount(), 4);
  EXPECT_EQ(presenter.DocumentPage(2), 4);
  ASSERT_TRUE(presenter.Print(true));
  EXPECT_EQ(printedFrom, 4);
  EXPECT_EQ(printedTo, 5);
  EXPECT_THAT(skipped, ElementsAre(2, 3));
  // Deleting out of order keeps the list ascending.
  presenter.DeletePage(4);
  // Both numbers are positions, not document pages: position 4 was document page 6, and position 1
  // is document page 1. Together with 2 and 3 from before, that gives the list checked next.
  presenter.DeletePage(1);
  EXPECT_THAT(presenter.GetSkippedPages(), ElementsAre(1, 2, 3, 6));
  // Update draws the document again through the preview callback, which brings back all six pages
  // and empties the skipped list.
  presenter.Update();
  EXPECT_EQ(presenter.PageCount(), 6);
  EXPECT_TRUE(presenter.GetSkippedPages().empty());
  // Cancelled: nothing printed.
  presenter.SetRangeDialog([](int, int&, int&) { return false; });
  printedFrom = 0;
  EXPECT_FALSE(presenter.Print(true));
  EXPECT_EQ(printedFrom, 0);
}

class PrintPreviewWindowTest : public ::testing::Test {
 protected:
  // Needs the scoped registry root to be ready first, since the options are created after that
  // check. The process arguments are cleared here and again in TearDown, as they are shared by the
  // whole process.
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    fOptions->SetExportTitle("Results of a search");
    std::vector<TExportItem> items;
    // 200 rows are enough to fill the three or more pages that the window test asserts and
    // navigates. Sizes grow with the index, from 4096 for the first row to 819200 for the last.
    for (int index = 1; index <= 200; ++index) {
      const std::string name = "report-" + std::to_string(index) + ".txt";
      auto item = New<TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/" + name,
                                             std::weak_ptr<IHierarchicalRoot>());
      item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), name);
      item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Title), name);
      item->SetPlain(TViewType::vt_Size, index * 4096);
      items.push_back(item);
    }
    fSettings.Presenter = {New<TFakeListPresenter>(
        items, testing::ViewColumnSet({TViewType::vt_Name, TViewType::vt_Size, TViewType::vt_FullPath}))};
  }
  void TearDown() override { SetProcessArguments({}); }

  // Members are destroyed in reverse order: settings and options are released before the temporary
  // folder that holds Settings.xml, and the registry root goes last.
  platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  TExportSettings fSettings;
};

TEST_F(PrintPreviewWindowTest, ZoomStopsAtItsLimitsAndATypedPageNavigates) {
  TPrintPreviewExport exporter;
  TQELPrintPreview& window = exporter.Dialog();
  // Drawn as the export draws, shown without the modal loop.
  const auto settings = fSettings;
  window.SetOnPreview([&settings](TPrintPreviewPresenter& presenter) {
    // The presenter and the printer get the same width and height, so the page being drawn on
    // matches the page being laid out.
    presenter.SetDimension(QSize(2100, 2970));
    const auto printer = New<TPrintPreviewExport::TPrintPreviewPrinter>(presenter, 2100, 2970);
    printer->PerformExport(settings);
    printer->Dispose();
  });
  window.show();
  TPrintPreviewPresenter& presenter = window.Presenter();
  ASSERT_GE(presenter.PageCount(), 3);
  EXPECT_EQ(window.TotalPagesLabel().text(), QString::asprintf("/ %d", presenter.PageCount()));
  EXPECT_FALSE(window.Action("PreviousPageAction").isEnabled());
  EXPECT_FALSE(window.Action("PageSetupAction").isEnabled());

  // The count of 40 only bounds the loop: if the action were never disabled, the test would fail
  // at the checks below instead of hanging.
  for (int step = 0; step < 40 && window.Action("ZoomInAction").isEnabled(); ++step) window.Action("ZoomInAction").trigger();
  EXPECT_EQ(presenter.GetZoom(), 200);
  EXPECT_FALSE(window.Action("ZoomInAction").isEnabled());
  for (int step = 0; step < 40 && window.Action("ZoomOutAction").isEnabled(); ++step) window.Action("ZoomOutAction").trigger();
  EXPECT_EQ(presenter.GetZoom(), 30);
  EXPECT_FALSE(window.Action("ZoomOutAction").isEnabled());
  EXPECT_TRUE(window.Action("ZoomInAction").isEnabled());
  window.Action("Zoom100Action").trigger();
  // After this action the zoom reads -1 and not 100, so code that uses GetZoom must not treat each
  // value as a percentage.
  EXPECT_EQ(presenter.GetZoom(), -1);

  window.CurrentPageEdit().setText("3");
  QTest::keyClick(&window.CurrentPageEdit(), Qt::Key_Return);
  EXPECT_EQ(presenter.CurrentPage(), 3);
  // Text that is no number leads to page 1, which is visible here because the current page was 3.
  // A number beyond the last page then leaves the current page at 1.
  window.CurrentPageEdit().setText("three");
  QTest::keyClick(&window.CurrentPageEdit(), Qt::Key_Return);
  EXPECT_EQ(presenter.CurrentPage(), 1);
  window.CurrentPageEdit().setText("999");
  QTest::keyClick(&window.CurrentPageEdit(), Qt::Key_Return);
  EXPECT_EQ(presenter.CurrentPage(), 1);

  const int pages = presenter.PageCount();
  window.Action("ShowThumbnailsAction").trigger();
  // The thumbnail list has one entry per remaining page and follows a removal at once, without
  // being opened again.
  EXPECT_EQ(window.Thumbnails().count(), pages);
  window.Action("RemovePageAction").trigger();
  EXPECT_EQ(window.Thumbnails().count(), pages - 1);
  window.Action("ResetAction").trigger();
  EXPECT_EQ(presenter.PageCount(), pages);
  EXPECT_TRUE(qel::testing::SaveScreenshot(window, "print_preview"));
}

TEST(PageSetupFrameTest, MarginsShowInTheLocalesUnitAndKeepTenthsOfMillimetres) {
  TPageSetupFrame metric(nullptr, true);
  EXPECT_EQ(metric.GroupBox().title(), "Page Setup (Millimeters)");
  EXPECT_EQ(metric.Orientation(), TPrinterOrientation::poPortrait);
  TPageSetupFrame inches(nullptr, false);
  EXPECT_EQ(inches.GroupBox().title(), "Page Setup (inches)");
  EXPECT_EQ(inches.MarginLeftEdit().Decimal(), 2);
  // Margins go in and out in tenths of a millimetre whatever unit the edit shows: 254 is 25.4 mm,
  // shown as 1.00 inch. The tolerance of 1 allows for the rounding to two decimals.
  inches.SetMarginLeft(254);
  EXPECT_NEAR(inches.MarginLeft(), 254, 1);
  inches.SetOrientation(TPrinterOrientation::poLandscape);
  EXPECT_EQ(inches.Orientation(), TPrinterOrientation::poLandscape);
  inches.show();
  EXPECT_TRUE(qel::testing::SaveScreenshot(inches, "page_setup_frame"));
}

}  // namespace
}  // namespace qel
