#include "ui/kit/SmallControls.h"

#include <gtest/gtest.h>

#include <QtCore/QStringListModel>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSplitterHandle>
#include <QtWidgets/QVBoxLayout>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Two panels side by side, two buttons each (top to bottom): a b | c d.
struct TTwoPanelRadios {
  QWidget window;
  QWidget* left = new QWidget(&window);
  QWidget* right = new QWidget(&window);
  TRadioButtonGroup group;
  TQelRadioButton* a = new TQelRadioButton("a", left);
  TQelRadioButton* b = new TQelRadioButton("b", left);
  TQelRadioButton* c = new TQelRadioButton("c", right);
  TQelRadioButton* d = new TQelRadioButton("d", right);
  int clicks[4] = {0, 0, 0, 0};

  TTwoPanelRadios() {
    window.resize(300, 120);
    left->setGeometry(0, 0, 150, 120);
    right->setGeometry(150, 0, 150, 120);
    a->move(5, 5);
    b->move(5, 60);
    c->move(5, 5);
    d->move(5, 60);
    int i = 0;
    for (TQelRadioButton* button : {a, b, c, d}) {
      button->SetRadioGroup(&group);
      QObject::connect(button, &QAbstractButton::clicked, [this, i] { ++clicks[i]; });
      ++i;
    }
  }
};

TEST(RadioButtonGroup, OneClickAcrossPanelsUnchecksTheOthersAndFiresItsOwnClickOnce) {
  TTwoPanelRadios radios;
  radios.window.show();
  QTest::mouseClick(radios.a, Qt::LeftButton, {}, QPoint(5, radios.a->height() / 2));
  QTest::mouseClick(radios.d, Qt::LeftButton, {}, QPoint(5, radios.d->height() / 2));
  EXPECT_FALSE(radios.a->isChecked());
  EXPECT_TRUE(radios.d->isChecked());
  EXPECT_EQ(radios.clicks[0], 1);
  EXPECT_EQ(radios.clicks[3], 1);
  // A second click on the checked button leaves it checked.
  QTest::mouseClick(radios.d, Qt::LeftButton, {}, QPoint(5, radios.d->height() / 2));
  EXPECT_TRUE(radios.d->isChecked());
  // Checked in code: the others go too.
  radios.b->setChecked(true);
  EXPECT_FALSE(radios.d->isChecked());
  EXPECT_EQ(radios.clicks[1], 0);
}

TEST(RadioButtonGroup, ListsButtonsInScreenOrderAndGivesEachItsExclusivityBackOnLeaving) {
  TTwoPanelRadios radios;
  const std::vector<QRadioButton*> order = radios.group.Items();
  const std::vector<QRadioButton*> expected = {radios.a, radios.c, radios.b, radios.d};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(radios.a->autoExclusive());
  radios.a->SetRadioGroup(nullptr);
  EXPECT_TRUE(radios.a->autoExclusive());
  EXPECT_EQ(radios.group.Count(), 3);
}

TEST(RadioButtonGroup, ArrowKeysWalkRoundTheVisibleButtons) {
  TTwoPanelRadios radios;
  radios.window.show();
  radios.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&radios.window));
  struct TCase {
    TQelRadioButton* from;
    Qt::Key key;
    TQelRadioButton* hidden;
    TQelRadioButton* expected;
  };
  // Screen order a c b d.
  const TCase cases[] = {
      {radios.d, Qt::Key_Right, nullptr, radios.a},  // the last wraps to the first
      {radios.d, Qt::Key_Down, radios.a, radios.c},  // hidden ones are skipped
      {radios.a, Qt::Key_Left, nullptr, radios.d},
      {radios.c, Qt::Key_Up, nullptr, radios.a},
      {radios.a, Qt::Key_Right, nullptr, radios.c},
  };
  for (const TCase& test : cases) {
    for (TQelRadioButton* button : {radios.a, radios.b, radios.c, radios.d}) button->setVisible(button != test.hidden);
    test.from->setFocus();
    QTest::keyClick(test.from, test.key);
    EXPECT_EQ(QApplication::focusWidget(), test.expected) << test.from->text().toStdString() << " " << test.key;
    EXPECT_TRUE(test.expected->isChecked());
  }
}

TEST(QelCheckBox, WidthFollowsTheCaptionAndAnEmptyCaptionKeepsTheSize) {
  TQelCheckBox box;
  box.resize(77, 20);
  box.SetCaption("");
  EXPECT_EQ(box.width(), 77);
  box.SetCaption("Include Files");
  EXPECT_EQ(box.width(), QFontMetrics(box.font()).horizontalAdvance("Include Files") + ScaleValue(box, 28));
  box.SetAutoSize(false);
  box.SetCaption("Include Files and Folders");
  EXPECT_EQ(box.width(), QFontMetrics(box.font()).horizontalAdvance("Include Files") + ScaleValue(box, 28));
}

TEST(ControlBinder, CopiesTheWidthWhenSetAndOnEveryResize) {
  QWidget source;
  QWidget first;
  QWidget second;
  source.resize(120, 30);
  first.resize(10, 11);
  second.resize(20, 22);
  TControlBinder binder;
  binder.SetMode(TControlBinderMode::ApplyWidth);
  binder.Add(&first);
  binder.Add(&second);
  source.show();
  binder.SetSource(&source);
  EXPECT_EQ(first.size(), QSize(120, 11));
  EXPECT_EQ(second.size(), QSize(120, 22));
  source.resize(200, 40);
  EXPECT_EQ(first.width(), 200);
  EXPECT_EQ(second.width(), 200);
  binder.SetSource(nullptr);
  source.resize(50, 40);
  EXPECT_EQ(first.width(), 200) << "an unbound source no longer sizes";
}

TEST(QelControlList, ACheckBoxClickInAMultiSelectionKeepsItAndOtherwiseSelects) {
  QStandardItemModel model;
  for (const char* text : {"one", "two", "three", "four"}) {
    auto* item = new QStandardItem(text);
    item->setCheckable(true);
    model.appendRow(item);
  }
  TQelControlList list;
  list.setModel(&model);
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  list.resize(200, 200);
  list.show();
  std::vector<int> boxClicks;
  list.SetOnCheckBoxClick([&](const QModelIndex& index) { boxClicks.push_back(index.row()); });
  for (int row : {0, 1, 2}) list.selectionModel()->select(model.index(row, 0), QItemSelectionModel::Select);

  const QPoint box = list.CheckBoxRect(model.index(1, 0)).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box);
  EXPECT_EQ(boxClicks, std::vector<int>{1});
  EXPECT_EQ(model.item(1)->checkState(), Qt::Unchecked) << "the release did not toggle the box behind the handler";
  EXPECT_EQ(list.selectionModel()->selectedIndexes().size(), 3);
  EXPECT_EQ(list.GetFirstSelectedIndex(), 0);

  list.selectionModel()->clearSelection();
  list.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select);
  // With one row selected the click goes the view's own way: the box flips.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.CheckBoxRect(model.index(3, 0)).center());
  EXPECT_EQ(boxClicks.size(), 1U);
  EXPECT_EQ(model.item(3)->checkState(), Qt::Checked);
  QRect rect;
  EXPECT_EQ(list.GetItemAtPos(box.x(), box.y(), rect), 1);
  EXPECT_TRUE(rect.contains(box));
  EXPECT_EQ(list.GetItemAtPos(5, 190, rect), -1);
}

TEST(QelHotKey, ReportsEachKeyAfterTheEditTookIt) {
  TQelHotKey edit;
  edit.show();
  std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
  edit.SetOnCustomKeyDown([&](QObject&, int key, Qt::KeyboardModifiers shift) { keys.emplace_back(key, shift); });
  QTest::keyClick(&edit, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back().first, Qt::Key_J);
  EXPECT_EQ(keys.back().second, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(edit.keySequence()[0].toCombined(), (Qt::CTRL | Qt::ALT | Qt::Key_J).toCombined());

  // Keys go to the widget that has the focus inside the edit.
  edit.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
  edit.setFocus();
  keys.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
  // Each key once: Ctrl as it goes down, then K.
  ASSERT_EQ(keys.size(), 2U);
  EXPECT_EQ(keys[0].first, Qt::Key_Control);
  EXPECT_EQ(keys[1].first, Qt::Key_K);
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// The handle between two panes, painted.
QImage SplitterHandleImage(TQelSplitter& splitter) {
  splitter.resize(200, 120);
  splitter.setHandleWidth(8);
  splitter.show();
  return splitter.handle(1)->grab().toImage();
}

// How many pixels of the picture differ from its top-left one.
int SplitterMarkedPixels(const QImage& image) {
  int marked = 0;
  const QColor background = image.pixelColor(0, 0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) marked += image.pixelColor(x, y) != background ? 1 : 0;
  }
  return marked;
}

TEST(QelSplitter, PaintsALineAGripOrNothing) {
  struct TCase {
    TSplitterStyle style;
    bool grip;
    bool marked;
  };
  const TCase cases[] = {
      {TSplitterStyle::Empty, false, false},
      {TSplitterStyle::Empty, true, true},
      {TSplitterStyle::SingleLine, false, true},
  };
  for (const TCase& test : cases) {
    TQelSplitter splitter(Qt::Horizontal);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.SetColor(clRed);
    splitter.SetStyle(test.style);
    splitter.SetShowGrip(test.grip);
    const QImage image = SplitterHandleImage(splitter);
    EXPECT_EQ(SplitterMarkedPixels(image) > 0, test.marked) << static_cast<int>(test.style) << " grip " << test.grip;
    if (test.style == TSplitterStyle::SingleLine) {
      EXPECT_EQ(image.pixelColor(image.width() / 2, 3), QColor(Qt::red)) << "the line runs down the middle";
    }
    if (test.grip) {
      EXPECT_NE(image.pixelColor(image.width() / 2 - 1, image.height() / 2 - 1), image.pixelColor(0, 0))
          << "the grip sits in the middle";
      EXPECT_EQ(image.pixelColor(image.width() / 2, 2), image.pixelColor(0, 0)) << "and nothing else is drawn";
    }
  }
}

TEST(QelSplitter, ReportsTheEndOfADrag) {
  TQelSplitter splitter(Qt::Horizontal);
  splitter.addWidget(new QWidget);
  splitter.addWidget(new QWidget);
  splitter.resize(200, 100);
  splitter.show();
  int stops = 0;
  splitter.SetOnStopSizing([&](QObject&) { ++stops; });
  QSplitterHandle* const handle = splitter.handle(1);
  QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 50));
  QTest::mouseMove(handle, QPoint(30, 50));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(30, 50));
  EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace qel
