/*
 * Tests the control helpers on small widget trees that the tests build themselves. Two helper
 * widgets supply what a plain one cannot: one reports a chosen resolution, the other draws text
 * from its own paint event. The geometry tests use sizes small enough to check by hand, with ties
 * and edges picked so that another rounding or border rule would fail. The tab order and focus
 * tests show their window first, since hidden widgets are passed over.
 */
#include "ui/kit/ControlHelpers.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>

#include "core/Exceptions.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// A widget on a screen of the given resolution.
class THelpersWidgetAtPPI final : public QWidget {
 public:
  explicit THelpersWidgetAtPPI(int ppi) : fPPI(ppi) {}

 protected:
  // Qt takes a widget's logical DPI from here, so the chosen value reaches ScaleValue whatever
  // screen the test runs on.
  int metric(PaintDeviceMetric metric) const override {
    if (metric == PdmDpiX || metric == PdmDpiY) return fPPI;
    return QWidget::metric(metric);
  }

 private:
  int fPPI;
};

TEST(ControlHelpers, ValuesScaleToTheControlsResolutionHalvesToEven) {
  // The factor is 1.5: 13.5 goes up to 14 and 4.5 down to 4, where rounding halves up would give
  // 5.
  const THelpersWidgetAtPPI at144(144);
  EXPECT_EQ(ScaleValue(at144, 9), 14);  // 13.5
  EXPECT_EQ(ScaleValue(at144, 4), 6);
  EXPECT_EQ(ScaleValue(at144, 3), 4);  // 4.5
  const THelpersWidgetAtPPI at96(96);
  EXPECT_EQ(ScaleValue(at96, 9), 9);
}

TEST(ControlHelpers, CentringMovesAFreeControlAndLetsALayoutCentreItsControl) {
  QWidget parent;
  parent.resize(200, 41);
  auto* const free = new QWidget(&parent);
  free->setGeometry(5, 0, 30, 20);
  CenterVertically(*free);
  EXPECT_EQ(free->y(), 10);  // 20.5 - 10 = 10.5 rounds to even
  EXPECT_EQ(free->x(), 5);

  QWidget row;
  auto* const layout = new QHBoxLayout(&row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* const label = new QWidget;
  // 40 - 10 leaves 30 pixels free, 15 above and 15 below.
  label->setFixedSize(50, 10);
  layout->addWidget(label);
  row.resize(200, 40);
  CenterVertically(*label);
  EXPECT_EQ(label->y(), 15);
  // QRect::bottom() is the last row inside, 15 + 10 - 1 = 24, hence the extra 1: 40 - 24 - 1 = 15.
  EXPECT_EQ(row.height() - label->geometry().bottom() - 1, 15);

  // Taller than the room: placed at the top, never above it.
  row.setFixedHeight(6);
  // Applies the new height at once; otherwise the layout would wait for the event loop, which does
  // not run here.
  row.layout()->activate();
  EXPECT_GE(label->y(), 0);
}

// Draws text through DrawStyledText from its own paint event.
class THelpersTextWidget final : public QWidget {
 public:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    DrawStyledText(painter, *this, QStringLiteral("R&D"), rect(), TAlignment::taLeftJustify);
    fPainted = true;
  }
  bool fPainted = false;
};

TEST(ControlHelpers, StyledTextIsDrawnOnlyOnAControlPaintingItself) {
  THelpersTextWidget widget;
  widget.resize(80, 24);
  // grab() runs the paint event without the window being shown; fPainted proves that it did, so a
  // missing text is not mistaken for a missing paint.
  const QImage picture = widget.grab().toImage();
  ASSERT_TRUE(widget.fPainted);
  int dark = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
  // The widget is filled with white first, so dark pixels come from the text.
  EXPECT_GT(dark, 0);

  QLabel label;
  QImage elsewhere(10, 10, QImage::Format_ARGB32);
  // The painter is open, but on the image and not on the label, which is what the helper must
  // refuse.
  QPainter painter(&elsewhere);
  try {
    DrawStyledText(painter, label, QStringLiteral("x"), QRect(0, 0, 10, 10), TAlignment::taLeftJustify);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& error) {
    EXPECT_EQ(error.Message(), "This control class does not have a canvas: QLabel");
  }
}

TEST(ControlHelpers, ScrollRangeGrowsOnlyInAnAreaThatDoesNotSizeItsContent) {
  for (const bool resizable : {false, true}) {
    SCOPED_TRACE(resizable);
    QScrollArea area;
    auto* const content = new QWidget;
    content->resize(100, 100);
    area.setWidget(content);
    area.setWidgetResizable(resizable);
    // Taken after setWidgetResizable, which may itself resize the content.
    const QSize before = content->size();
    auto* const control = new QWidget(content);
    ExtendParentScrollRange(*control, 10, 30);
    EXPECT_EQ(content->size(), resizable ? before : before + QSize(10, 30));
  }
  QWidget alone;
  ExtendParentScrollRange(alone, 10, 10);  // no scroll area: nothing
}

TEST(ControlHelpers, AScreenPointIsOnTheControlFromItsTopLeftUpToItsRightAndBottomEdges) {
  QWidget window;
  window.setGeometry(100, 100, 200, 200);
  auto* const control = new QWidget(&window);
  control->setGeometry(10, 20, 30, 40);
  const QPoint origin = control->mapToGlobal(QPoint(0, 0));
  EXPECT_TRUE(ContainsScreenPoint(*control, origin));
  // At 30 by 40 pixels the last point inside is (29, 39); x = 30 and y = 40 are already outside.
  EXPECT_TRUE(ContainsScreenPoint(*control, origin + QPoint(29, 39)));
  EXPECT_FALSE(ContainsScreenPoint(*control, origin + QPoint(30, 0)));
  EXPECT_FALSE(ContainsScreenPoint(*control, origin + QPoint(0, 40)));
  EXPECT_FALSE(ContainsScreenPoint(*control, origin - QPoint(1, 0)));
}

TEST(ControlHelpers, ChildrenAreFoundByClassDepthFirstAndByNameNearestFirst) {
  QWidget root;
  auto* const first = new QLabel(&root);
  auto* const box = new QWidget(&root);
  auto* const inner = new QLabel(box);
  auto* const outerLabel = new QLabel(&root);
  new QLabel(first);  // inside a match: not searched
  const std::vector<QLabel*> labels = GetControlsOfClass<QLabel>(root);
  // `inner` precedes `outerLabel` because `box` is searched through before its next sibling.
  EXPECT_EQ(labels, (std::vector<QLabel*>{first, inner, outerLabel}));

  inner->setObjectName("Name");
  EXPECT_EQ(FindChildControlRecursive(&root, "Name"), inner);
  outerLabel->setObjectName("Name");  // a direct child comes first
  EXPECT_EQ(FindChildControlRecursive(&root, "Name"), outerLabel);
  EXPECT_EQ(FindChildControlRecursive(&root, "Missing"), nullptr);
  EXPECT_EQ(FindChildControlRecursive(nullptr, "Name"), nullptr);
}

TEST(ControlHelpers, TabOrderSkipsWidgetsThatCannotTakeTheFocusAndWrapsAround) {
  QWidget window;
  auto* const layout = new QHBoxLayout(&window);
  auto* const a = new QLineEdit;
  auto* const disabled = new QLineEdit;
  auto* const noTab = new QLineEdit;
  auto* const b = new QLineEdit;
  for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(disabled), static_cast<QWidget*>(noTab),
                     static_cast<QWidget*>(b)})
    layout->addWidget(w);
  disabled->setEnabled(false);
  noTab->setFocusPolicy(Qt::ClickFocus);
  window.show();

  EXPECT_EQ(SelectNextControl(window, a, true, true), b);
  // `noTab` takes the focus by click only, so it counts just when tab stops are not asked for;
  // `disabled` is passed over both times.
  EXPECT_EQ(SelectNextControl(window, a, true, false), noTab);
  EXPECT_EQ(SelectNextControl(window, b, true, true), a);  // wraps
  EXPECT_EQ(SelectNextControl(window, a, false, true), b);
  // Without a current widget the search starts at the first.
  EXPECT_EQ(SelectNextControl(window, nullptr, true, true), a);
  b->hide();
  EXPECT_EQ(SelectNextControl(window, a, true, true), nullptr);  // none besides a
}

TEST(ControlHelpers, VerticalMarginsComeFromTheVisibleChildWithTheLargest) {
  QWidget parent;
  EXPECT_EQ(GetChildWithMaxVerticalMargins(parent), nullptr);
  EXPECT_EQ(GetMaxVerticalMargins(parent), 1);
  auto* const hidden = new QWidget(&parent);
  // A sum of 40, which would win if hidden children counted.
  hidden->setContentsMargins(0, 20, 0, 20);
  hidden->hide();
  EXPECT_EQ(GetMaxVerticalMargins(parent), 1);

  // The sums 3 + 4 and 5 + 2 tie at 7; later 1 + 7 = 8 wins, the side margins of 9 not counting.
  auto* const first = new QWidget(&parent);
  first->setContentsMargins(0, 3, 0, 4);
  auto* const equal = new QWidget(&parent);
  equal->setContentsMargins(0, 5, 0, 2);
  EXPECT_EQ(GetChildWithMaxVerticalMargins(parent), first);  // equal sums keep the first
  auto* const larger = new QWidget(&parent);
  larger->setContentsMargins(9, 1, 9, 7);
  EXPECT_EQ(GetChildWithMaxVerticalMargins(parent), larger);
  EXPECT_EQ(GetMaxVerticalMargins(parent), 8);
}

TEST(ControlHelpers, AncestorsGrowUpToTheWindowAndThePanelKeepsItsHeight) {
  QWidget window;
  window.resize(100, 100);
  auto* const middle = new QWidget(&window);
  middle->resize(100, 50);
  auto* const panel = new QWidget(middle);
  panel->resize(100, 20);
  IncreaseParentHeights(*panel, 15);
  EXPECT_EQ(panel->height(), 20);
  // The delta is added once to each ancestor: 50 + 15 and 100 + 15.
  EXPECT_EQ(middle->height(), 65);
  EXPECT_EQ(window.height(), 115);
}

TEST(ControlHelpers, CheckingInCodeFiresNoSignalLaterClicksDo) {
  QCheckBox box("Recursive");
  int fired = 0;
  QObject::connect(&box, &QCheckBox::clicked, [&] { ++fired; });
  QObject::connect(&box, &QCheckBox::toggled, [&] { ++fired; });
  SetCheckedWithoutClick(box, true);
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(fired, 0);
  // The click unchecks the box and fires clicked and toggled once each.
  box.click();
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(fired, 2);
}

TEST(ControlHelpers, FocusGoesOnlyToControlsThatCanTakeIt) {
  QWidget window;
  auto* const layout = new QHBoxLayout(&window);
  auto* const edit = new QLineEdit;
  auto* const disabled = new QLineEdit;
  auto* const tabs = new QTabWidget;
  auto* const page = new QWidget;
  auto* const pageLayout = new QHBoxLayout(page);
  auto* const label = new QLabel("Name");
  auto* const pageEdit = new QLineEdit;
  pageLayout->addWidget(label);
  pageLayout->addWidget(pageEdit);
  tabs->addTab(page, "General");
  layout->addWidget(edit);
  layout->addWidget(disabled);
  layout->addWidget(tabs);
  disabled->setEnabled(false);
  window.show();
  window.activateWindow();
  TrySetFocus(nullptr);
  TrySetFocus(disabled);
  EXPECT_FALSE(disabled->hasFocus());
  TrySetFocus(page);  // a page gives the focus to its first child in tab order
  // focusWidget() is the window's own record and holds even when the window is not active, unlike
  // hasFocus(). The label comes first on the page but takes no focus.
  EXPECT_EQ(window.focusWidget(), pageEdit);
  TrySetFocus(edit);
  EXPECT_EQ(window.focusWidget(), edit);
}

}  // namespace
}  // namespace qel
