/*
 * Shows the filter state as a row of child labels and turns mouse events on them into callbacks. A
 * changed state or colour mode makes Rebuild replace the labels, and Arrange then places them and
 * sets the panel's height. Mouse positions from the panel and its children are brought to panel
 * coordinates and end in UpdateHover, which sets cursor, underline and remove button. Removing a
 * filter leaves fState as it is: the new state goes out through OnRemoveFilter, and the labels
 * change when it comes back through SetState.
 */
#include "ui/searchbox/FilterLabels.h"

#include <QtCore/QEvent>
#include <QtGui/QCursor>
#include <QtGui/QEnterEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>

#include "core/Translate.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/ImageCollectionList.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/Resources.h"
#include "ui/kit/TouchImageButton.h"

namespace qel {

namespace {

// This dynamic property links a label to its filter. TagOf would read 0, which is no filter's tag,
// from a label that lacks it.
constexpr char kFilterLabelsTagProperty[] = "filterTag";
// A font Debian ships that holds the cross of the remove-all glyph.
constexpr char kFilterLabelsGlyphFamily[] = "DejaVu Sans";

QString FilterLabelsText(const std::string& text) { return QString::fromStdString(text); }

// Works on a copy, so the fixed label keeps its own style while the filter labels start plain and
// underlining can mean hover alone.
QFont FilterLabelsPlainFont(QFont font) {
  font.setBold(false);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

}  // namespace

TFilterLabels::TFilterLabels(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("filter_panel"));
  // Without tracking, Qt reports moves only while a button is held, and hovering would go
  // unnoticed.
  setMouseTracking(true);

  fFixedLabel = new QLabel(FilterLabelsText(Translate("Filters: ")), this);
  fFixedLabel->setProperty(kFilterLabelsTagProperty, kFilterTagFixed);
  fFixedLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  fFixedLabel->setMouseTracking(true);
  // The mouse over a child sends its enter, move and leave events to that child; the filter lets
  // the panel see them.
  fFixedLabel->installEventFilter(this);

  fRemoveButton = new TTouchImageButton(this);
  fRemoveButton->setObjectName(QStringLiteral("remove_pathlabel_button"));
  fRemoveButton->SetShowCaption(false);
  fRemoveButton->SetImagePosition(TImageAlignment::iaCenter);
  fRemoveButton->SetImage(QelResources().GetVirtualImageList(this).GetIcon(kFilterRemoveButtonImage));
  fRemoveButton->SetHint(FilterLabelsText(Translate("Click here to remove the filter.")));
  fRemoveButton->SetHotColor(ToTColor(palette().color(QPalette::Window)));
  fRemoveButton->setMouseTracking(true);
  fRemoveButton->installEventFilter(this);
  fRemoveButton->hide();
  fRemoveButton->OnClick = [this] { RemoveButtonClicked(); };

  // Needed because SetState returns early for a state equal to the default one, which would leave
  // the panel without labels. It must come after the fixed label and the button exist, since it
  // uses both.
  Rebuild();
}

void TFilterLabels::SetState(const TFilterLabelsState& state) {
  // Every search hands the state in; the same state keeps the labels (and
  // the mouse's hover on them).
  if (state == fState) return;
  fState = state;
  Rebuild();
}

void TFilterLabels::SetDarkMode(bool value) {
  // The presenter hands the mode in before every search; only a change
  // rebuilds the labels.
  if (value == fDarkMode) return;
  fDarkMode = value;
  Rebuild();
}

std::vector<QLabel*> TFilterLabels::Labels() const {
  std::vector<QLabel*> labels;
  labels.reserve(fEntries.size());
  for (const TEntry& entry : fEntries) labels.push_back(entry.Label);
  return labels;
}

int TFilterLabels::TagOf(const QLabel& label) { return label.property(kFilterLabelsTagProperty).toInt(); }

// 5 and 10 are scaled separately and then added, so rounding can make the gap differ from a scaled
// 15.
TFilterLabelMetrics TFilterLabels::Metrics() const {
  return {ScaleValue(*this, 5) + ScaleValue(*this, 10), ScaleValue(*this, 15), ScaleValue(*this, 3),
          ScaleValue(*this, 12)};
}

void TFilterLabels::Rebuild() {
  // The button and fButtonLabel refer to a label that is about to go, so both are reset first.
  fRemoveButton->hide();
  fButtonLabel = nullptr;
  for (const TEntry& entry : fEntries) {
    // A label may be rebuilt away from inside its own click.
    entry.Label->removeEventFilter(this);
    // The old label lives on until the event loop deletes it, and must not show among the new ones
    // meanwhile.
    entry.Label->hide();
    entry.Label->deleteLater();
  }
  fEntries.clear();

  for (const TFilterLabelItem& item : BuildFilterLabels(fState)) {
    auto* const label = new QLabel(FilterLabelsText(item.Caption), this);
    label->setProperty(kFilterLabelsTagProperty, item.Tag);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setToolTip(FilterLabelsText(Translate(item.Kind == TFilterLabelKind::RemoveAll
                                                     ? "Click here to remove all filters."
                                                     : "Click here to configure the filter.")));
    label->setMouseTracking(true);
    label->installEventFilter(this);
    fEntries.push_back({label, item.Kind});
    // The font has to be set before Arrange, which takes the label's width from its size hint.
    ApplyLabelFont(fEntries.back(), false, false);
    // A child added to a panel that is already visible stays hidden until it is shown.
    label->show();
  }
  // The new labels were created later and would lie above the button.
  fRemoveButton->raise();
  Arrange();
}

// Builds the font anew from the fixed label's font on each call, so nothing of an earlier hover
// stays behind.
void TFilterLabels::ApplyLabelFont(const TEntry& entry, bool underline, bool hot) const {
  QFont font = FilterLabelsPlainFont(fFixedLabel->font());
  if (entry.Kind == TFilterLabelKind::RemoveAll) font.setFamily(QString::fromLatin1(kFilterLabelsGlyphFamily));
  font.setUnderline(underline);
  entry.Label->setFont(font);
  // The colour is the label's own, whatever the style's text colour.
  QPalette palette = entry.Label->palette();
  palette.setColor(QPalette::WindowText, ToQColor(FilterLabelColor(entry.Kind, fDarkMode, hot)));
  entry.Label->setPalette(palette);
}

void TFilterLabels::Arrange() {
  // setFixedHeight below can resize the panel, and resizeEvent calls Arrange again.
  if (fArranging) return;
  fArranging = true;
  const TFilterLabelMetrics metrics = Metrics();
  fFixedLabel->setGeometry(1, metrics.HotInset, fFixedLabel->sizeHint().width(), metrics.RowHeight);
  QLabel* previous = fFixedLabel;
  for (const TEntry& entry : fEntries) {
    QLabel& label = *entry.Label;
    const int width = label.sizeHint().width();
    // Uses the geometry the previous label has just been given, so the labels must be placed in
    // panel order.
    QPoint place = PlaceFilterLabel(previous->geometry(), width, this->width(), metrics);
    // The glyph comes last, so its shift moves no other label.
    if (entry.Kind == TFilterLabelKind::RemoveAll)
      place.ry() += FilterGlyphBaselineShift(QFontMetrics(previous->font()).height(),
                                             QFontMetrics(label.font()).height());
    label.setGeometry(place.x(), place.y(), width, metrics.RowHeight);
    previous = &label;
  }
  // With unscaled sizes, one row and equal text heights, the glyph's top is 3 + 1 = 4 and the
  // panel becomes 4 + 15 = 19 high.
  setFixedHeight(previous->geometry().top() + previous->height());
  fArranging = false;
}

void TFilterLabels::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

void TFilterLabels::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  UpdateHover(event->position().toPoint());
}

void TFilterLabels::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  UpdateHover(std::nullopt);
}

void TFilterLabels::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // The fixed label must take the new font first, because Rebuild derives the other labels'
    // fonts from it.
    fFixedLabel->setFont(font());
    Rebuild();
  }
}

bool TFilterLabels::eventFilter(QObject* watched, QEvent* event) {
  auto* const widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Enter:
      UpdateHover(widget->mapTo(this, static_cast<QEnterEvent*>(event)->position().toPoint()));
      break;
    case QEvent::MouseMove:
      UpdateHover(widget->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()));
      break;
    case QEvent::Leave: {
      // A leave event carries no position, and the mouse may only have moved from a label to its
      // remove button. Asking for the cursor keeps the hover in that case.
      const QPoint point = mapFromGlobal(QCursor::pos());
      UpdateHover(rect().contains(point) ? std::optional<QPoint>(point) : std::nullopt);
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* const label = qobject_cast<QLabel*>(widget);
      if (label == nullptr || label == fFixedLabel) break;
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
      // Read before the callback, which may replace the labels.
      const int tag = TagOf(*label);
      if (tag == kFilterTagRemoveAll)
        RemoveFilter(tag);
      else if (OnLabelClick)
        OnLabelClick(tag, *label);
      // The release stops here, as the label may already be waiting for deletion.
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TFilterLabels::UpdateHover(const std::optional<QPoint>& point) {
  std::vector<TFilterLabelBox> boxes;
  boxes.reserve(fEntries.size());
  // The fixed label is left out, so an index found by FindFilterHover is also an index into
  // fEntries.
  for (const TEntry& entry : fEntries) boxes.push_back({entry.Label->geometry(), TagOf(*entry.Label)});
  const TFilterHover hover = FindFilterHover(boxes, point, height(), Metrics());

  const Qt::CursorShape shape = hover.HandCursor ? Qt::PointingHandCursor : Qt::ArrowCursor;
  setCursor(shape);
  fFixedLabel->setCursor(shape);
  for (std::size_t i = 0; i < fEntries.size(); ++i) {
    const TEntry& entry = fEntries[i];
    entry.Label->setCursor(shape);
    const bool underline = static_cast<int>(i) == hover.RemovableIndex;
    const bool hot = entry.Kind == TFilterLabelKind::RemoveAll && hover.OverGlyph;
    // The glyph is refreshed regardless, since its hot colour changes without any change of
    // underline.
    if (entry.Label->font().underline() != underline || entry.Kind == TFilterLabelKind::RemoveAll)
      ApplyLabelFont(entry, underline, hot);
  }

  if (hover.RemovableIndex < 0) {
    fRemoveButton->hide();
    fButtonLabel = nullptr;
    return;
  }
  QLabel& label = *fEntries[static_cast<std::size_t>(hover.RemovableIndex)].Label;
  const int size = ScaleValue(*this, 10);
  // For a label at (60, 3) with width 30 the button starts at (93, 0), inside the label's hot
  // area, so moving onto it keeps it shown.
  fRemoveButton->setGeometry(label.x() + label.width() + 3, label.y() - 3, size, size);
  fRemoveButton->raise();
  fRemoveButton->show();
  fButtonLabel = &label;
}

void TFilterLabels::RemoveButtonClicked() {
  // Copied first, because the members are cleared before the callback can rebuild the labels.
  QLabel* const label = fButtonLabel;
  fRemoveButton->hide();
  fButtonLabel = nullptr;
  if (label != nullptr) RemoveFilter(TagOf(*label));
}

void TFilterLabels::RemoveFilter(int tag) {
  if (tag == kFilterTagFixed) return;
  // A separate copy: a SetState call inside the callback overwrites fState but not the state
  // passed along. An unknown tag still calls back, with an unchanged state.
  const TFilterLabelsState newState = RemoveFilterFromState(fState, tag);
  if (OnRemoveFilter) OnRemoveFilter(tag, newState);
}

}  // namespace qel
