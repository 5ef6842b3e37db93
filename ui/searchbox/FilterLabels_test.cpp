/*
 * Drives a real panel with made-up mouse events and checks its texts, positions, colours, cursors
 * and callbacks. The helpers send events directly to a child label, so they pass through the
 * panel's event filter, and they are delivered before the helper returns. Checks can therefore
 * follow at once, without running an event loop. Labels are picked by their position in panel
 * order, which depends on the state handed in. The tests create widgets, so a QApplication must
 * exist before they run.
 */
#include "ui/searchbox/FilterLabels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>

#include "ui/kit/ControlHelpers.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/TouchImageButton.h"

namespace qel {
namespace {

// The fixed label is not part of Labels(), so its text is put in front.
std::vector<std::string> FilterPanelTexts(const TFilterLabels& panel) {
  std::vector<std::string> texts{panel.FixedLabel().text().toStdString()};
  for (const QLabel* label : panel.Labels()) texts.push_back(label->text().toStdString());
  return texts;
}

// The point is in the target's own coordinates; the panel maps it to its own before looking for a
// label.
void FilterPanelMove(QWidget& target, const QPoint& local) {
  QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(target.mapToGlobal(local)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &move);
}

void FilterPanelClick(QWidget& target) {
  const QPointF local(target.width() / 2.0, target.height() / 2.0);
  // The panel acts on the release alone; the press is sent to make the click complete.
  QMouseEvent press(QEvent::MouseButtonPress, local, target.mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, local, target.mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &press);
  QCoreApplication::sendEvent(&target, &release);
}

// Gives the labels "Files" 0, "Folders" 1, modified date 2, minimum 3, maximum 4, exclude 5 and
// the glyph 6; the tests index by these positions. "Files" comes from the default of IncludeFiles.
TFilterLabelsState FilterPanelBusyState() {
  TFilterLabelsState state;
  state.IncludeFolders = true;
  state.DateModifiedActive = true;
  state.DateModifiedCaption = "this week";
  state.MinSize = 2048;
  state.MaxSize = 4096;
  state.ExcludeFilterActive = true;
  return state;
}

TEST(FilterLabels, DefaultPanelShowsFilesAndTheGlyph) {
  // No state is set, so this shows what the constructor builds by itself.
  TFilterLabels panel;
  panel.resize(400, 20);
  panel.show();
  EXPECT_EQ(FilterPanelTexts(panel), (std::vector<std::string>{"Filters: ", "Files", kFilterRemoveAllGlyph}));
  const std::vector<QLabel*> labels = panel.Labels();
  EXPECT_EQ(TFilterLabels::TagOf(panel.FixedLabel()), kFilterTagFixed);
  EXPECT_EQ(TFilterLabels::TagOf(*labels[0]), kFilterTagFiles);
  EXPECT_EQ(TFilterLabels::TagOf(*labels[1]), kFilterTagRemoveAll);
  EXPECT_EQ(labels[0]->toolTip().toStdString(), "Click here to configure the filter.");
  EXPECT_EQ(labels[1]->toolTip().toStdString(), "Click here to remove all filters.");
  EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), QColor(26, 154, 26));
  EXPECT_EQ(labels[1]->palette().color(QPalette::WindowText), ToQColor(clGrayText));
  // One row, left to right; the panel is as high as its last label reaches.
  EXPECT_GT(labels[0]->x(), panel.FixedLabel().x() + panel.FixedLabel().width());
  // The labels must keep a gap, not merely follow one another.
  EXPECT_GT(labels[1]->x(), labels[0]->x() + labels[0]->width());
  EXPECT_EQ(labels[0]->y(), panel.FixedLabel().y());
  EXPECT_EQ(labels[0]->height(), ScaleValue(panel, 15));
  // The glyph is the last label and sits a little off the row, so its bottom edge, not the row's,
  // gives the panel's height.
  EXPECT_EQ(panel.height(), labels[1]->y() + labels[1]->height());
  EXPECT_FALSE(panel.RemoveButton().isVisible());
  testing::SaveScreenshot(panel, QStringLiteral("filter_labels_default"));
}

TEST(FilterLabels, ShowsTheStateInLightAndDark) {
  for (const bool dark : {false, true}) {
    QWidget frame;
    frame.setAutoFillBackground(true);
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Window, dark ? QColor(32, 32, 32) : QColor(250, 250, 250));
    palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    frame.setPalette(palette);
    // The frame owns the panel and deletes it at the end of each round.
    auto* const panel = new TFilterLabels(&frame);
    // The panel does not work out the mode from the palette; it has to be told.
    panel->SetDarkMode(dark);
    panel->SetState(FilterPanelBusyState());
    panel->resize(900, 20);
    frame.setFixedSize(900, panel->height());
    frame.show();
    // The sizes are shown in units of 1024 bytes: 2048 becomes "2 KB" and 4096 becomes "4 KB".
    EXPECT_EQ(FilterPanelTexts(*panel),
              (std::vector<std::string>{"Filters: ", "Files", "Folders", "Modified: this week", "Minimum size: 2 KB",
                                        "Maximum size: 4 KB", "Exclude Filter", kFilterRemoveAllGlyph}));
    const std::vector<QLabel*> labels = panel->Labels();
    EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), dark ? QColor(18, 195, 49) : QColor(26, 154, 26));
    // Position 5 is the exclude label, whose colour is the same in both modes.
    EXPECT_EQ(labels[5]->palette().color(QPalette::WindowText), QColor(255, 102, 102));
    for (const QLabel* label : labels)
      if (label != labels.back()) {
        // The glyph is left out of this check because it is shifted to sit on the text line.
        EXPECT_EQ(label->y(), labels[0]->y());
      }
    testing::SaveScreenshot(frame, dark ? QStringLiteral("filter_labels_dark") : QStringLiteral("filter_labels_light"));
  }
}

TEST(FilterLabels, NarrowPanelWrapsOntoANewRow) {
  TFilterLabels panel;
  panel.SetState(FilterPanelBusyState());
  panel.resize(900, 20);
  panel.show();
  // Taken while the panel is 900 wide and everything fits on one row, as the base for the wrapped
  // position.
  const int rowTop = panel.FixedLabel().y();
  for (const QLabel* label : panel.Labels())
    if (TFilterLabels::TagOf(*label) != kFilterTagRemoveAll) {
      EXPECT_EQ(label->y(), rowTop);
    }
  const int oneRow = panel.height();

  // The panel is already shown, so the resize reaches Arrange at once and the labels flow anew.
  panel.resize(200, panel.height());
  // With unscaled sizes this is 3 + 15 + 2 * 3 = 24. Only the row height is scaled, not the
  // margin.
  const int nextRow = rowTop + ScaleValue(panel, 15) + 2 * kFilterLabelMargin;
  const QLabel* firstWrapped = nullptr;
  for (const QLabel* label : panel.Labels()) {
    EXPECT_LE(label->x() + label->width(), 200) << label->text().toStdString();
    // A row starts at x 1. The fixed label holds that place on the first row and is not in
    // Labels(), so the first label found here is the first that wrapped.
    if (label->x() == 1 && firstWrapped == nullptr) firstWrapped = label;
  }
  // Stops the test before the pointer is used when nothing wrapped.
  ASSERT_NE(firstWrapped, nullptr);
  EXPECT_EQ(firstWrapped->y(), nextRow);
  EXPECT_GT(panel.height(), oneRow);
  testing::SaveScreenshot(panel, QStringLiteral("filter_labels_wrapped"));
}

TEST(FilterLabels, HoverShowsTheRemoveButtonAndTheHandCursor) {
  TFilterLabels panel;
  panel.resize(400, 20);
  panel.show();
  // These references stay valid through the test because no state is set and so no label is
  // replaced.
  QLabel& files = *panel.Labels()[0];
  QLabel& glyph = *panel.Labels()[1];

  FilterPanelMove(files, QPoint(files.width() / 2, files.height() / 2));
  EXPECT_TRUE(panel.RemoveButton().isVisible());
  // The distances of 3 are plain pixels, while the button's side is scaled.
  EXPECT_EQ(panel.RemoveButton().x(), files.x() + files.width() + 3);
  EXPECT_EQ(panel.RemoveButton().y(), files.y() - 3);
  EXPECT_EQ(panel.RemoveButton().width(), ScaleValue(panel, 10));
  EXPECT_TRUE(files.font().underline());
  EXPECT_EQ(files.cursor().shape(), Qt::PointingHandCursor);
  testing::SaveScreenshot(panel, QStringLiteral("filter_labels_hover"));

  // Over the fixed label: no button, no hand, no underline left behind.
  FilterPanelMove(panel.FixedLabel(), QPoint(5, 5));
  EXPECT_FALSE(panel.RemoveButton().isVisible());
  // Moving away has to restore the font as well as hide the button.
  EXPECT_FALSE(files.font().underline());
  EXPECT_NE(panel.FixedLabel().cursor().shape(), Qt::PointingHandCursor);

  // Over the glyph: the hand and the hot colour, but no remove button.
  FilterPanelMove(glyph, QPoint(glyph.width() / 2, glyph.height() / 2));
  EXPECT_FALSE(panel.RemoveButton().isVisible());
  EXPECT_EQ(glyph.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(glyph.palette().color(QPalette::WindowText), ToQColor(clHotLight));

  // Sent to the panel itself, this clears the hover whatever the real cursor position is. A leave
  // event on a child would look up the real cursor instead.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&panel, &leave);
  EXPECT_EQ(glyph.palette().color(QPalette::WindowText), ToQColor(clGrayText));
  EXPECT_NE(glyph.cursor().shape(), Qt::PointingHandCursor);
}

TEST(FilterLabels, RemovingCallsBackWithTheNewState) {
  TFilterLabels panel;
  panel.SetState(FilterPanelBusyState());
  panel.resize(900, 20);
  panel.show();
  std::vector<int> tags;
  std::optional<TFilterLabelsState> last;
  // Setting the state here replaces the labels while the click is still being handled, so label
  // pointers taken earlier must not be used after a removal.
  panel.OnRemoveFilter = [&](int tag, const TFilterLabelsState& state) {
    tags.push_back(tag);
    last = state;
    panel.SetState(state);  // as the presenter does before it searches
  };
  std::vector<int> clicked;
  panel.OnLabelClick = [&](int tag, QWidget&) { clicked.push_back(tag); };

  // A click on a label opens its filter; it removes nothing.
  FilterPanelClick(*panel.Labels()[2]);
  // Position 2 is the modified date, and the callback gets its tag, not its position.
  EXPECT_EQ(clicked, std::vector<int>{kFilterTagModified});
  EXPECT_TRUE(tags.empty());

  // The remove button beside "Folders" removes that filter only.
  QLabel& folders = *panel.Labels()[1];
  // Hovering comes first, because the button removes the filter of the label it was last shown
  // for.
  FilterPanelMove(folders, QPoint(folders.width() / 2, 5));
  ASSERT_TRUE(panel.RemoveButton().isVisible());
  // Calls the handler directly, so the button's own mouse handling plays no part.
  panel.RemoveButton().OnClick();
  EXPECT_EQ(tags, std::vector<int>{kFilterTagFolders});
  EXPECT_FALSE(panel.RemoveButton().isVisible());
  EXPECT_FALSE(last->IncludeFolders);
  EXPECT_TRUE(last->ExcludeFilterActive);

  // The glyph resets everything to files only.
  QLabel* const glyph = panel.Labels().back();
  ASSERT_EQ(TFilterLabels::TagOf(*glyph), kFilterTagRemoveAll);
  FilterPanelClick(*glyph);
  // Guards the access to tags[1]; the first entry is from the folders removal.
  ASSERT_EQ(tags.size(), 2U);
  EXPECT_EQ(tags[1], kFilterTagRemoveAll);
  TFilterLabelsState filesOnly;
  filesOnly.DateModifiedCaption = "this week";  // the popup keeps its range, switched off
  // Compares the complete state, so the folders, sizes and exclude filter must all be back at
  // their defaults.
  EXPECT_EQ(*last, filesOnly);
  EXPECT_EQ(FilterPanelTexts(panel), (std::vector<std::string>{"Filters: ", "Files", kFilterRemoveAllGlyph}));
  // Still the one click on the date label: the glyph's click goes to OnRemoveFilter and not to
  // OnLabelClick.
  EXPECT_EQ(clicked.size(), 1U);
}

}  // namespace
}  // namespace qel
