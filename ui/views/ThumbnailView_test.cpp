// The result list in thumbnail mode, offscreen: a list presenter over the
// list on screen with real picture files. Switching modes (support off and
// on, Ctrl and the wheel, the corner toggle), the grid following the tree
// (selection, checks, order), the cells' sizes at two resolutions, pictures
// arriving for drawn cells only, and renaming and dropping through the
// tree's own handlers.
#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/MainThreadQueue.h"
#include "core/containers/ObservableConcurrentList.h"
#include "core/threading/QuietEnvironment.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/results/ViewModelProvider.h"
#include "shell/QelItemIdList.h"
#include "shell/Thumbnail.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/PaletteColors.h"
#include "ui/views/ListPresenterTesting.h"
#include "ui/views/ResultListPresenter.h"
#include "ui/views/ThumbnailView.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using enum THierarchicalObjectType;
using PThumbnailObject = std::shared_ptr<IHierarchicalObject>;

// Every row gets a check box.
class TThumbnailResultList final : public TQelResultListPresenter<IHierarchicalObject> {
 public:
  using TQelResultListPresenter::TQelResultListPresenter;

 protected:
  // Runs for each row that is set up. The box it adds is what the space key and the click on a box
  // act on in the selection test.
  void InitResultNode(PVirtualNode pNode) override { pNode->CheckType = TCheckType::ctCheckBox; }
};

// Counts the change notifications of the selection and ignores other operations. The count is
// never reset, so a test waits for it to rise above zero and does not expect an exact number,
// since several clicks may be told as one change.
class TThumbSelectionCounter final : public TInterfacedObject, public virtual IObserver<std::shared_ptr<IInterface>> {
 public:
  void Update(const std::shared_ptr<IInterface>&, TElementOperation pOperation) override {
    if (pOperation == TElementOperation::tvoChanged) ++Heard;
  }
  int Heard = 0;
};

// A window whose resolution the test chooses; the grid scales its cells to it.
class TThumbWindowAtPPI final : public QWidget {
 public:
  // The resolution is fixed for the life of the window, so a test that wants another one has to
  // build a new window.
  explicit TThumbWindowAtPPI(const int pPPI) : fPPI(pPPI) {}

 protected:
  // Answers just the two logical resolution queries with the chosen value; size, depth and
  // physical resolution still come from QWidget. At 144 a length of 130 meant for 96 becomes 130 *
  // 144 / 96 = 195 pixels.
  int metric(PaintDeviceMetric metric) const override {
    if (metric == PdmDpiX || metric == PdmDpiY) return fPPI;
    return QWidget::metric(metric);
  }

 private:
  int fPPI;
};

// Turns the wheel over the middle of the widget. A delta of 120 is one notch of a usual mouse, and
// a positive one turns away from the user. The event is delivered before the call returns, but the
// zoom step it causes is queued, so callers wait for the new mode.
void ThumbSendWheel(QWidget& pWidget, const int pDelta, const Qt::KeyboardModifiers pModifiers = Qt::ControlModifier) {
  const QPointF point(pWidget.width() / 2.0, pWidget.height() / 2.0);
  QWheelEvent event(point, pWidget.mapToGlobal(point), QPoint(), QPoint(0, pDelta), Qt::NoButton, pModifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&pWidget, &event);
}

// Sends a whole left click at a point in the widget's own coordinates. The set of held buttons in
// a mouse event is the state after that event, so the press carries the left button and the
// release carries none.
void ThumbSendClick(QWidget& pWidget, const QPoint pPoint, const Qt::KeyboardModifiers pModifiers = Qt::NoModifier) {
  QMouseEvent press(QEvent::MouseButtonPress, pPoint, pWidget.mapToGlobal(pPoint), Qt::LeftButton, Qt::LeftButton,
                    pModifiers);
  QApplication::sendEvent(&pWidget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, pPoint, pWidget.mapToGlobal(pPoint), Qt::LeftButton, Qt::NoButton,
                      pModifiers);
  QApplication::sendEvent(&pWidget, &release);
}

// Sends the press alone, without a release, straight to the widget, so the widget does not need
// the keyboard focus.
void ThumbSendKey(QWidget& pWidget, const int pKey) {
  QKeyEvent press(QEvent::KeyPress, pKey, Qt::NoModifier);
  QApplication::sendEvent(&pWidget, &press);
}

// Makes a picture with ImageMagick's convert, or with Qt where it is missing.
void ThumbMakePicture(const std::string& pPath, const char* pColor, const QColor& pQtColor) {
  const std::string command = std::string("convert -size 200x100 xc:") + pColor + " '" + pPath + "' 2>/dev/null";
  // An exit code of zero is not enough: the file has to be there as well, otherwise Qt draws the
  // picture.
  if (std::system(command.c_str()) == 0 && std::filesystem::exists(pPath)) return;
  // The size is the same 200 by 100 as above, because the tests rely on a picture twice as wide as
  // it is high.
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(pQtColor);
  picture.save(QString::fromStdString(pPath), "PNG");
}

// One window with a tree and its presenter over a list of files in a temporary folder. SetUp
// builds them at 96 with an empty list, and a test fills it with Show. Thumbnail support stays off
// until the test turns it on. To get a new presenter over the same stored options, a test calls
// Dispose, clears fList and then calls Build and Show again.
class ThumbnailMode : public ::testing::Test {
 protected:
  void SetUp() override {
    // A static local is initialised once in the process, so the colours are installed by the first
    // test alone, however many use this fixture.
    static const bool palette = [] {
      InstallPaletteColors();
      return true;
    }();
    (void)palette;
    std::filesystem::create_directories(fFolder / "cache");
    ThumbMakePicture(fFolder / "red.png", "red", Qt::red);
    ThumbMakePicture(fFolder / "blue.png", "blue", Qt::blue);
    Build(96);
  }
  // Takes down presenter and window first and then runs what is left in the main thread queue,
  // while the list, the folder and the options still exist. Left queued, those calls would run in
  // the middle of a later test.
  void TearDown() override {
    Dispose();
    PumpMainThreadQueue();
  }

  // The tree is a child of the window and is deleted with it, so fTree is valid only from here
  // until Dispose.
  void Build(const int pPPI) {
    fWindow = std::make_unique<TThumbWindowAtPPI>(pPPI);
    auto* layout = new QVBoxLayout(fWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    fTree = new TVirtualStringTreeEx(fWindow.get());
    layout->addWidget(fTree);
    fWindow->resize(720, 480);
    // The id is also the key under which the mode is stored, so a second presenter built here
    // finds the mode that the first one left.
    fPresenter = New<TThumbnailResultList>(fTree, nullptr, fViewModel, presenter_ids::Results);
  }
  // The presenter goes first, while the tree it works on is still alive; resetting the window then
  // deletes the tree. A second call finds both pointers null and does nothing.
  void Dispose() {
    if (fPresenter) fPresenter->Dispose();
    fPresenter.reset();
    fWindow.reset();
  }

  // Files of the folder by name: red.png, blue.png or any other name (a
  // copy of red.png when it ends in .png, else no file at all).
  void Show(const std::vector<std::string>& pNames) {
    for (const std::string& name : pNames) {
      // A file that already exists is left alone. A test can therefore put its own picture under a
      // name before it calls this, as the one-bit test does.
      const std::string path = fFolder / name;
      if (name.ends_with(".png") && !std::filesystem::exists(path))
        std::filesystem::copy_file(fFolder / "red.png", path);
      // The type is the text after the last dot: "notes.txt" gives "txt". Without a dot rfind
      // returns npos, and npos + 1 wraps round to 0, so "folder" is passed as a whole.
      const auto item = fRoot->AddItem(htFile, path, name.substr(name.rfind('.') + 1));
      for (const TViewType column : {TViewType::vt_Name, TViewType::vt_Title})
        item->SetText(TViewTypeHelper::ToMetaData(column), name);
      // The item enters the list with its texts already set, so no row is made for an item without
      // a name.
      fList->Add(item);
    }
    // The rows arrive through the event loop, hence the wait below; the tests index nodes right
    // after this call. The tree must end up with exactly the names given, so fList has to be empty
    // beforehand. A failed ASSERT leaves only this helper, and the calling test goes on.
    fPresenter->SetResultList(fList);
    fWindow->show();
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fTree->RootNodeCount() == pNames.size(); }, 5s));
  }
  // Needs a grid to exist. Without thumbnail support the presenter returns null, as the first test
  // checks, so turn support on and set a mode before calling this.
  [[nodiscard]] TVirtualThumbnailView& Grid() const {
    TVirtualThumbnailView* const view = fPresenter->GetThumbnailView();
    EXPECT_NE(view, nullptr);
    return *view;
  }
  [[nodiscard]] QWidget& GridViewport() const { return *Grid().ControlList().viewport(); }
  // Reads the options and not the presenter, which shows what a presenter made later would find.
  // Empty means that nothing is stored for this id; a stored "disabled" is a value of its own, so
  // the two can be told apart.
  [[nodiscard]] std::optional<std::int32_t> StoredMode() const {
    const auto& modes = fOptions.Options().GetThumbnailModes();
    if (!modes) return std::nullopt;
    const auto found = modes->Items().find(presenter_ids::Results);
    if (found == modes->Items().end()) return std::nullopt;
    return found->second;
  }
  // In the coordinates of the grid's viewport, which is why clicks at this point are sent to
  // GridViewport.
  [[nodiscard]] QPoint CellCenter(const int pIndex) const { return Grid().CellRect(pIndex).center(); }

  // The order of these members matters. They are destroyed from the last to the first, so the
  // options, the folder and the cache setting outlive the list, the view model and the presenter.
  testing::TScopedSizeArrayOptions fOptions;
  testing::TScopedUserStandIn fUser;
  testing::TTemporaryFolder fFolder;
  // Built from fFolder and therefore declared after it. It points the cache directory into the
  // test's folder, so thumbnails are neither read from nor written to the user's own cache.
  testing::TQuietScopedEnvironment fCacheHome{"XDG_CACHE_HOME", fFolder / "cache"};
  const std::shared_ptr<testing::TOperationsTestRoot> fRoot =
      testing::TOperationsTestRoot::Create(fFolder.Path(), testing::kListProbeRootType);
  // The view model and the presenter both get this same list. A test that adds an item to it sees
  // the row turn up once the event loop has run.
  const std::shared_ptr<IConcurrentList<PThumbnailObject>> fList =
      TObservableConcurrentList<PThumbnailObject>::CreateList();
  const std::shared_ptr<IViewModelProvider<IHierarchicalObject>> fViewModel =
      New<TResultListViewModelProvider<IHierarchicalObject>>(fList, "Results");
  std::unique_ptr<TThumbWindowAtPPI> fWindow;
  // Not owned here: the window deletes it.
  TVirtualStringTreeEx* fTree = nullptr;
  std::shared_ptr<TThumbnailResultList> fPresenter;
};

// A mode set without support is dropped and not even stored. With support it is applied and
// stored, and the stored one waits until a new presenter gets support as well.
TEST_F(ThumbnailMode, WithoutSupportNothingChangesOrIsStoredAndTheStoredModeComesBackWithIt) {
  Show({"red.png", "blue.png"});
  fPresenter->SetThumbnailMode(TThumbnailMode::large);
  EXPECT_EQ(fPresenter->GetThumbnailMode(), TThumbnailMode::disabled);
  EXPECT_EQ(fPresenter->GetThumbnailView(), nullptr);
  EXPECT_EQ(fPresenter->GetThumbnailToggleButton(), nullptr);
  EXPECT_FALSE(StoredMode().has_value());
  EXPECT_TRUE(fTree->isVisible());

  fPresenter->SetSupportsThumbnailView(true);
  ASSERT_NE(fPresenter->GetThumbnailToggleButton(), nullptr);
  EXPECT_EQ(fPresenter->GetThumbnailMode(), TThumbnailMode::disabled) << "nothing was stored";
  fPresenter->SetThumbnailMode(TThumbnailMode::large);
  EXPECT_EQ(fPresenter->GetThumbnailMode(), TThumbnailMode::large);
  EXPECT_EQ(StoredMode(), static_cast<std::int32_t>(TThumbnailMode::large));
  // The tree is hidden but still holds the rows: the grid's cells stand for the tree's own nodes.
  EXPECT_FALSE(fTree->isVisible());
  EXPECT_TRUE(Grid().Frame().isVisible());
  // A hidden widget keeps its last geometry, so the two rectangles can be compared although the
  // tree is not shown.
  EXPECT_EQ(Grid().Frame().geometry(), fTree->geometry()) << "the grid lies where the list is";
  EXPECT_EQ(Grid().GetNodes().size(), 2U);

  // Switching support off takes the toggle away; a list made anew for the
  // same id comes back in the stored size once it supports thumbnails.
  fPresenter->SetSupportsThumbnailView(false);
  EXPECT_EQ(fPresenter->GetThumbnailToggleButton(), nullptr);
  Dispose();
  // Show adds to the list. With the two old items still in it the new tree would get three rows,
  // while Show waits for one.
  fList->Clear();
  Build(96);
  Show({"red.png"});
  EXPECT_EQ(fPresenter->GetThumbnailMode(), TThumbnailMode::disabled);
  fPresenter->SetSupportsThumbnailView(true);
  EXPECT_EQ(fPresenter->GetThumbnailMode(), TThumbnailMode::large);
  EXPECT_FALSE(fTree->isVisible());
}

// One notch is one step on a scale that starts at the rows and ends at the largest size, and the
// ends do not wrap round.
TEST_F(ThumbnailMode, CtrlAndTheWheelZoomFromTheRowsThroughTheSizesAndBack) {
  Show({"red.png", "blue.png"});
  fPresenter->SetSupportsThumbnailView(true);
  // Without Ctrl the wheel scrolls the list.
  ThumbSendWheel(*fTree->viewport(), 120, Qt::NoModifier);
  // Lets a queued step run, if there is one; without this the check would pass even if the plain
  // wheel had zoomed.
  QApplication::processEvents();
  EXPECT_EQ(fPresenter->GetThumbnailMode(), TThumbnailMode::disabled);

  ThumbSendWheel(*fTree->viewport(), 120);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fPresenter->GetThumbnailMode() == TThumbnailMode::verySmall; }, 2s));
  EXPECT_FALSE(fTree->isVisible());
  // Five notches for the four sizes that are left, so the last one must change nothing. The mode
  // is veryLarge already at that point, so the wait may end before the fifth step has run, which
  // is why more time is given after the loop.
  for (const TThumbnailMode expected : {TThumbnailMode::small, TThumbnailMode::medium, TThumbnailMode::large,
                                        TThumbnailMode::veryLarge, TThumbnailMode::veryLarge}) {
    // From the first step on the wheel has to go to the grid, since the tree is hidden.
    ThumbSendWheel(GridViewport(), 120);
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fPresenter->GetThumbnailMode() == expected; }, 2s))
        << EnumToString(expected);
  }
  // The step queued by the last wheel has run: still the largest.
  (void)testing::ProcessEventsUntil([] { return false; }, 100ms);
  EXPECT_EQ(fPresenter->GetThumbnailMode(), TThumbnailMode::veryLarge);
  fPresenter->SetThumbnailMode(TThumbnailMode::verySmall);
  // One notch back from the smallest size leaves the grid and shows the rows again.
  ThumbSendWheel(GridViewport(), -120);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fPresenter->GetThumbnailMode() == TThumbnailMode::disabled; }, 2s))
      << EnumToString(fPresenter->GetThumbnailMode());
  EXPECT_TRUE(fTree->isVisible());
  EXPECT_FALSE(Grid().Frame().isVisible());
  // Going back to the rows is stored like a size, so the list would come back as rows.
  EXPECT_EQ(StoredMode(), static_cast<std::int32_t>(TThumbnailMode::disabled));
}

TEST_F(ThumbnailMode, TheCornerToggleShowsTheModeSwitchesItAndSitsLeftOfTheScrollBar) {
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("p" + std::to_string(i) + ".png");
  Show(names);
  fPresenter->SetSupportsThumbnailView(true);
  // The button belongs to the presenter and goes away when support is switched off, so the
  // reference holds as long as support stays on.
  TQelThumbnailToggleButton& toggle = *fPresenter->GetThumbnailToggleButton();
  struct TCase {
    TThumbnailMode Mode;
    bool Left;
    bool Right;
  };
  // The left button stands for the rows and the right one for the large size alone, so medium and
  // veryLarge leave both unchecked.
  for (const TCase& item : std::vector<TCase>{{TThumbnailMode::disabled, true, false},
                                              {TThumbnailMode::medium, false, false},
                                              {TThumbnailMode::large, false, true},
                                              {TThumbnailMode::veryLarge, false, false}}) {
    fPresenter->SetThumbnailMode(item.Mode);
    EXPECT_EQ(toggle.LeftButton().isChecked(), item.Left) << EnumToString(item.Mode);
    EXPECT_EQ(toggle.RightButton().isChecked(), item.Right) << EnumToString(item.Mode);
  }
  // 60 large cells need a scroll bar; the toggle sits left of it, 3 pixels
  // from the edges.
  QApplication::processEvents();
  // The loop above ended at veryLarge, while the position is measured at large.
  fPresenter->SetThumbnailMode(TThumbnailMode::large);
  ASSERT_TRUE(Grid().ScrollbarVisible(true));
  const QRect list = fTree->geometry();
  // QRect::right() is the last pixel inside, one less than the edge, hence the + 1 on both sides.
  // In a list 720 wide that starts at 0, with a scroll bar of, say, 15 pixels, the toggle ends at
  // 720 - 3 - 15 = 702.
  EXPECT_EQ(toggle.geometry().right() + 1, list.right() + 1 - 3 - Grid().ScrollbarSize(true));
  EXPECT_EQ(toggle.geometry().bottom() + 1, list.bottom() + 1 - 3);
  EXPECT_TRUE(testing::SaveScreenshot(*fWindow, "ThumbnailView_large"));

  // Unlike the wheel, a click on the toggle switches the mode before it returns, so there is no
  // wait here.
  toggle.LeftButton().click();
  EXPECT_EQ(fPresenter->GetThumbnailMode(), TThumbnailMode::disabled);
  EXPECT_TRUE(toggle.LeftButton().isChecked());
  toggle.RightButton().click();
  EXPECT_EQ(fPresenter->GetThumbnailMode(), TThumbnailMode::large);
}

TEST_F(ThumbnailMode, SelectionAndChecksMadeInTheGridReachTheTree) {
  Show({"a.png", "b.png", "c.png", "d.png"});
  fPresenter->SetSupportsThumbnailView(true);
  fPresenter->SetThumbnailMode(TThumbnailMode::medium);
  QApplication::processEvents();
  const auto observer = New<TThumbSelectionCounter>();
  fPresenter->SelectionObservers().Subscribe(observer);

  ThumbSendClick(GridViewport(), CellCenter(1));
  EXPECT_TRUE(fTree->IsSelected(fTree->NodeAt(1)));
  EXPECT_EQ(fTree->SelectedCount(), 1U);
  // Ctrl adds the cell to the selection, where the plain click before it replaced the selection.
  // Cell and row numbers are the same, so cell 3 is the tree's node 3.
  ThumbSendClick(GridViewport(), CellCenter(3), Qt::ControlModifier);
  EXPECT_EQ(fTree->GetSelectedNodes(), (std::vector<PVirtualNode>{fTree->NodeAt(1), fTree->NodeAt(3)}));
  // The list's delayed selection change tells its observers.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return observer->Heard > 0; }, 3s));

  // Space follows the first selected cell: it is unchecked, so both get
  // checked, although the second one was checked already.
  fTree->SetChecked(fTree->NodeAt(3), true);
  ThumbSendKey(Grid().ControlList(), Qt::Key_Space);
  EXPECT_TRUE(fTree->Checked(fTree->NodeAt(1)));
  EXPECT_TRUE(fTree->Checked(fTree->NodeAt(3)));
  EXPECT_FALSE(fTree->Checked(fTree->NodeAt(0)));
  // The first selected cell is checked by now, so the same key unchecks both.
  ThumbSendKey(Grid().ControlList(), Qt::Key_Space);
  EXPECT_FALSE(fTree->Checked(fTree->NodeAt(1)));
  EXPECT_FALSE(fTree->Checked(fTree->NodeAt(3)));

  // A click on a box outside the selection makes that cell the selection
  // and ticks it.
  ThumbSendClick(GridViewport(), Grid().CheckBoxRect(Grid().CellRect(0)).center());
  // Had the click on the box kept the old selection, rows 1 and 3 would have been ticked along
  // with this one.
  EXPECT_TRUE(fTree->Checked(fTree->NodeAt(0)));
  EXPECT_EQ(fTree->GetSelectedNodes(), std::vector<PVirtualNode>{fTree->NodeAt(0)});

  // A selection made in the tree shows in the grid at its next update.
  fTree->ClearSelection();
  fTree->SetSelected(fTree->NodeAt(2), true);
  // Asks for the update directly, so the check does not depend on when the grid would have done
  // it.
  fPresenter->SyncThumbnailView();
  EXPECT_EQ(Grid().ControlList().GetFirstSelectedIndex(), 2);
  fPresenter->SelectionObservers().Unsubscribe(observer);
}

TEST_F(ThumbnailMode, TheGridFollowsRowsThatComeGoAndChangeTheirOrder) {
  Show({"a.png", "b.png"});
  fPresenter->SetSupportsThumbnailView(true);
  fPresenter->SetThumbnailMode(TThumbnailMode::small);
  EXPECT_EQ(Grid().GetNodes().size(), 2U);
  // No file of this name is made: a row needs only its item, not anything on disk.
  const auto item = fRoot->AddItem(htFile, fFolder / "c.txt", "txt");
  item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), "c.txt");
  fList->Add(item);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return Grid().GetNodes().size() == 3U; }, 5s));
  // Same count, other rows: the grid never shows a row's old node.
  std::vector<PVirtualNode> reversed{fTree->NodeAt(2), fTree->NodeAt(1), fTree->NodeAt(0)};
  // The nodes stay the same objects and only their order changes, so the count is still 3. A grid
  // that looked at the count alone would miss this.
  fTree->ApplyRowOrder(reversed);
  fPresenter->SyncThumbnailView();
  EXPECT_EQ(Grid().GetNodes(), reversed);
}

TEST_F(ThumbnailMode, RowsArrivingWhileTheUserScrollsKeepTheGridWhereItIs) {
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("s" + std::to_string(i) + ".png");
  Show(names);
  fPresenter->SetSupportsThumbnailView(true);
  fPresenter->SetThumbnailMode(TThumbnailMode::large);
  QApplication::processEvents();
  QScrollBar& bar = *Grid().ControlList().verticalScrollBar();
  // A scroll bar limits its value to the maximum, so with a shorter range the position 200 could
  // not be set and the test would prove nothing.
  ASSERT_GT(bar.maximum(), 200);
  bar.setValue(200);
  const auto item = fRoot->AddItem(htFile, fFolder / "late.txt", "txt");
  item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), "late.txt");
  fList->Add(item);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return Grid().GetNodes().size() == 61U; }, 5s));
  // Runs the layout work that the new row may have left behind, so a jump caused by it would show
  // in the check below.
  QApplication::processEvents();
  EXPECT_EQ(bar.value(), 200);
}

TEST_F(ThumbnailMode, CellsScaleWithTheResolutionAndOnlyDrawnCellsAskForPictures) {
  // The second round needs a new window, as the resolution is fixed when the window is made. The
  // files are still there by then and are not copied again.
  for (const int ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    if (ppi != 96) {
      Dispose();
      fList->Clear();
      Build(ppi);
    }
    // red.png comes first, so cell 0 is the one whose colour is known and checked below.
    std::vector<std::string> names{"red.png"};
    for (int i = 1; i < 500; ++i) names.push_back("r" + std::to_string(i) + ".png");
    Show(names);
    fPresenter->SetSupportsThumbnailView(true);
    // The numbers are cell widths at 96. Take away the margin of 17 on both sides, and 32, 96 and
    // 160 are left for the picture.
    for (const auto& [mode, width] : std::vector<std::pair<TThumbnailMode, int>>{
             {TThumbnailMode::verySmall, 66}, {TThumbnailMode::medium, 130}, {TThumbnailMode::veryLarge, 194}}) {
      fPresenter->SetThumbnailMode(mode);
      QApplication::processEvents();
      const int expected = static_cast<int>(std::nearbyint(width * ppi / 96.0));
      EXPECT_EQ(Grid().CellWidth(), expected) << EnumToString(mode);
      EXPECT_EQ(Grid().CellRect(0).width(), expected) << EnumToString(mode);
      // The margin is rounded by itself before it is doubled. At 144 it is 17 * 1.5 = 25.5, which
      // nearbyint rounds to the even 26 in the default mode. A verySmall cell is then 66 * 1.5 =
      // 99 wide and leaves 99 - 2 * 26 = 47 for the picture.
      EXPECT_EQ(Grid().ThumbnailSize(), expected - 2 * static_cast<int>(std::nearbyint(17 * ppi / 96.0)));
    }
    // The first picture arrives from the file, fitted into the cell's square.
    fPresenter->SetThumbnailMode(TThumbnailMode::large);
    // Drawing a cell is what asks for its picture. repaint draws at once, while the picture itself
    // comes later through the event loop.
    Grid().ControlList().viewport()->repaint();
    const PVirtualNode first = Grid().GetNodes().front();
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !Grid().CachedThumbnail(first).isNull(); }, 10s));
    const QImage picture = Grid().CachedThumbnail(first).toImage();
    EXPECT_EQ(picture.size(), QSize(Grid().ThumbnailSize(), Grid().ThumbnailSize()));
    // Fitted into a square, a picture twice as wide as high covers about half the height. Red in
    // the second row from the bottom shows that it stands on the lower edge; centred, it would
    // leave the lowest quarter empty.
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() - 2), qRgb(255, 0, 0));
    // Both limits matter: zero would mean that the count misses requests, and 100 or more of the
    // 500 rows that cells out of view asked as well.
    EXPECT_GT(Grid().RequestedThumbnails(), 0U);
    EXPECT_LT(Grid().RequestedThumbnails(), 100U) << "cells never drawn ask for nothing";
    // The screenshot is taken in one round, as its name is the same for both, and after the fourth
    // cell's picture has come too.
    if (ppi == 96) {
      ASSERT_TRUE(testing::ProcessEventsUntil(
          [&] { return !Grid().CachedThumbnail(Grid().GetNodes()[3]).isNull(); }, 10s));
      Grid().ControlList().viewport()->repaint();
      EXPECT_TRUE(testing::SaveScreenshot(*fWindow, "ThumbnailView_pictures"));
    }
  }
}

// The preview pane beside the list asks for the selected picture at its own,
// larger size first, which leaves a full-size entry in the thumbnail cache;
// the grid's cell then shows that picture in its colours.
TEST_F(ThumbnailMode, APictureThePreviewCachedAtFullSizeShowsInItsColours) {
  // One bit for each pixel, where 0 means red and 1 white, so fill(0) makes it red all over. The
  // colours exist only in the colour table, and a reader that loses the table shows something
  // else.
  QImage oneBit(200, 100, QImage::Format_Mono);
  oneBit.setColorTable({qRgb(255, 0, 0), qRgb(255, 255, 255)});
  oneBit.fill(0);
  const std::string path = fFolder / "one-bit.png";
  ASSERT_TRUE(oneBit.save(QString::fromStdString(path), "PNG"));
  // Has to run before Show, so the large entry is in the cache when the grid first asks. A null
  // picture here would mean that there is nothing cached to test.
  ASSERT_FALSE(TQelThumbnailExtractor::GetThumbnailBitmap(TQelItemIdList::CreateFromPath(path), 240, 400, true,
                                                          clNone, false)
                   .isNull());
  Show({"one-bit.png"});
  fPresenter->SetSupportsThumbnailView(true);
  fPresenter->SetThumbnailMode(TThumbnailMode::verySmall);
  Grid().ControlList().viewport()->repaint();
  const PVirtualNode node = Grid().GetNodes().front();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !Grid().CachedThumbnail(node).isNull(); }, 10s));
  const QImage picture = Grid().CachedThumbnail(node).toImage();
  const int side = Grid().ThumbnailSize();
  // At 96 the side is 66 - 34 = 32, so the two points are (16, 24) and (1, 30). The picture takes
  // the lower 16 rows: the first point is its middle and the second lies in its lower left corner.
  EXPECT_EQ(picture.pixel(side / 2, side - side / 4), qRgb(255, 0, 0));
  EXPECT_EQ(picture.pixel(1, side - 2), qRgb(255, 0, 0));
}

TEST_F(ThumbnailMode, IconPicturesForPathsWithoutThumbnails) {
  // Neither name ends in .png, so Show makes no file for them.
  Show({"notes.txt", "folder"});
  fPresenter->SetSupportsThumbnailView(true);
  fPresenter->SetThumbnailMode(TThumbnailMode::medium);
  TVirtualThumbnailView& grid = Grid();
  grid.ThumbnailFromIcon("", 0);
  EXPECT_TRUE(grid.CachedThumbnail(grid.GetNodes()[0]).isNull()) << "an empty path gives nothing";
  // Nothing called "folder" exists on disk, and still a picture the size of the cell's square
  // comes out.
  grid.ThumbnailFromIcon(fFolder / "folder", 1);
  EXPECT_EQ(grid.CachedThumbnail(grid.GetNodes()[1]).size(), QSize(grid.ThumbnailSize(), grid.ThumbnailSize()));
  // A new size asks for every picture again.
  fPresenter->SetThumbnailMode(TThumbnailMode::small);
  EXPECT_TRUE(grid.CachedThumbnail(grid.GetNodes()[1]).isNull());
  // The count starts again with the new size. No cell has been drawn since the change, so nothing
  // has been asked for yet.
  EXPECT_EQ(grid.RequestedThumbnails(), 0U);
}

TEST_F(ThumbnailMode, RenamingSelectsTheNameBeforeTheLastDotAndGoesThroughTheTreesHandler) {
  // "archive.tar" has 11 characters. The only dot of ".bashrc" is its first character, so the
  // whole name counts as it does for "README", which has none.
  const std::vector<std::pair<QString, int>> selections{
      {"archive.tar.gz", 11}, {".bashrc", 7}, {"README", 6}, {"a.b", 1}};
  for (const auto& [name, length] : selections) EXPECT_EQ(ThumbnailRenameSelectionLength(name), length) << name.toStdString();

  Show({"archive.tar.gz", "b.png"});
  fPresenter->SetSupportsThumbnailView(true);
  fPresenter->SetThumbnailMode(TThumbnailMode::large);
  QApplication::processEvents();
  std::vector<std::string> renamed;
  // Takes the place of the tree's own handler, so no item is renamed: the old name and the new
  // text are only written down.
  fTree->Events().OnNewText = [&](PVirtualNode pNode, int, const std::string& pNewText) {
    renamed.push_back(pNode->Data->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name)) + " > " +
                      pNewText);
  };
  // Selects the cell, so that StartRename has one to work on.
  ThumbSendClick(GridViewport(), CellCenter(0));
  fPresenter->StartRename();
  auto* editor = GridViewport().findChild<QLineEdit*>(QStringLiteral("RenameCaption"));
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->selectedText(), QStringLiteral("archive.tar"));
  // Escape closes without a rename; Enter confirms after the key is handled.
  ThumbSendKey(*editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->isVisible());
  // The same editor widget opens again, so the pointer found above is still good.
  fPresenter->StartRename();
  editor->setText(QStringLiteral("backup.tar.gz"));
  ThumbSendKey(*editor, Qt::Key_Return);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(renamed.empty()) << "not inside the key's handling";
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !renamed.empty(); }, 2s));
  // One entry in all, so the rename left with Escape did not reach the handler either.
  EXPECT_EQ(renamed, std::vector<std::string>{"archive.tar.gz > backup.tar.gz"});
}

TEST_F(ThumbnailMode, DropsOverACellGoToTheTreesDragHandlersWithThatCellsRow) {
  Show({"a.png", "b.png"});
  fPresenter->SetSupportsThumbnailView(true);
  fPresenter->SetThumbnailMode(TThumbnailMode::medium);
  QApplication::processEvents();
  std::vector<PVirtualNode> targets;
  std::vector<std::string> dropped;
  fTree->Events().OnDragOver = [&](const std::shared_ptr<IDataObject>&, TShiftState, bool pLeaving, TPoint,
                                   PVirtualNode pTarget, std::uint32_t& pEffect, bool& pAccept) {
    // A call that only says the drag is leaving is not counted as a target.
    if (!pLeaving) targets.push_back(pTarget);
    // Accepts cells and refuses the empty area. The effect is set to copy in both cases, so the
    // results below show that a refusal wins over the effect.
    pAccept = pTarget != nullptr;
    pEffect = kDropEffectCopy;
  };
  fTree->Events().OnDragDrop = [&](const std::shared_ptr<IDataObject>& pData, TShiftState, TPoint,
                                   std::uint32_t& pEffect) {
    for (const std::string& path : pData->GetDragData().Paths) dropped.push_back(path);
    pEffect = kDropEffectCopy;
  };
  QMimeData data;
  // A list of URIs ends its lines with CR and LF and writes a space as %20; the handler is
  // expected to get the decoded path.
  data.setData(QStringLiteral("text/uri-list"), QByteArray("file:///tmp/x%20y.txt\r\n"));
  EXPECT_EQ(Grid().DragOver(data, CellCenter(1), {}, Qt::LeftButton, Qt::CopyAction | Qt::MoveAction, false),
            kDropEffectCopy);
  // The two cells are 130 wide each, so this point in the lower right of the 720 by 480 window
  // lies past both. The handler gets a null row and refuses it.
  EXPECT_EQ(Grid().DragOver(data, QPoint(700, 470), {}, Qt::LeftButton, Qt::CopyAction, false), kDropEffectNone);
  EXPECT_EQ(targets, (std::vector<PVirtualNode>{fTree->NodeAt(1), nullptr}));
  EXPECT_EQ(Grid().Drop(data, CellCenter(1), {}, {}, kDropEffectCopy), kDropEffectCopy);
  EXPECT_EQ(dropped, std::vector<std::string>{"/tmp/x y.txt"});
}

}  // namespace
}  // namespace qel
