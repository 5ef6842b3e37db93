/*
 * Lays out and paints a row of panels and routes the mouse to them. Panel setters that affect the
 * display store the value and call Changed, which either repaints that panel or has the bar run
 * UpdatePanels. UpdatePanels gathers the panels' sizing, lets CalcAutoWidths work out the widths
 * and stores the rectangles in fRects. Painting, hit tests and hints find their panel through
 * fRects, so whatever affects a width has to go through a new layout. The computed widths aren't
 * written back to the panels.
 */
#include "app/window/StatusBar.h"

#include <algorithm>
#include <utility>

#include "ui/kit/ControlHelpers.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QToolTip>

namespace qel {

namespace {

const QColor kStatusBarLinkColor(77, 130, 184);
const QColor kStatusBarProgressColor(67, 164, 237);

}  // namespace

// Two passes: the first fixes the widths that don't depend on other panels and subtracts them, the
// second splits the rest. With 501 pixels, one fixed panel of 100 and two auto-size panels, each
// of the two gets 401 / 2 = 200 and one pixel stays unassigned.
std::vector<int> CalcAutoWidths(std::span<const TStatusPanelSizing> pPanels, int pClientWidth,
                                const TStatusBarMetrics& pMetrics) {
  const std::size_t count = std::min<std::size_t>(pPanels.size(), kStatusBarMaxPanels);
  std::vector<int> widths(count, 0);
  int freeWidth = pClientWidth;
  int autoSizeCount = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const TStatusPanelSizing& panel = pPanels[i];
    if (panel.AutoSize) {
      ++autoSizeCount;
      continue;
    }
    int width = panel.Width;
    if (panel.AutoWidth) {
      width = panel.TextWidth + (panel.Indent + 1) * pMetrics.IndentStep;
      if (pMetrics.ImageWidth > 0 && panel.HasImage) width += pMetrics.ImageWidth + pMetrics.ImageGap;
      // std::clamp requires the lower bound not to exceed the upper one; with a maximum below the
      // minimum the minimum wins.
      width = std::clamp(width, panel.MinWidth, std::max(panel.MinWidth, panel.MaxWidth));
    }
    widths[i] = width;
    freeWidth -= width;
  }
  if (autoSizeCount > 0) {
    // Fixed panels wider than the bar make freeWidth negative; the share is then 0.
    const int share = std::max(freeWidth / autoSizeCount, 0);
    for (std::size_t i = 0; i < count; ++i)
      if (pPanels[i].AutoSize) widths[i] = share;
  }
  return widths;
}

// --- TQelStatusPanel ---

void TQelStatusPanel::ChangeText(const std::string& pText) {
  std::string text = pText;
  // Added before the comparison, because fText holds the text with its blank: a repeated "Ready"
  // for the first panel is compared as " Ready" and changes nothing.
  if (Index() == 0 && !text.empty() && text.front() != ' ') text.insert(text.begin(), ' ');
  // Presenters set their texts on every update: the same text repaints nothing.
  if (text == fText) return;
  fText = std::move(text);
  Changed(fAutoWidth);
}

void TQelStatusPanel::SetClickHandler(TClickHandler pHandler, int pImageIndex, bool pFormatAsLink) {
  fOnClick = std::move(pHandler);
  fImageIndex = pImageIndex;
  fLink = fOnClick && pFormatAsLink;
  fCursor = fLink ? Qt::PointingHandCursor : Qt::ArrowCursor;
  // The link state changes the font and the trimming, and an auto-width panel is measured by both.
  Changed(true);
}

void TQelStatusPanel::Click() {
  // The handler may replace itself; it runs from a copy.
  if (const TClickHandler handler = fOnClick) handler(*this);
}

// Text, widths, sizing flags, alignment and control stay as they are.
void TQelStatusPanel::Reset() {
  fHint.clear();
  fCursor = Qt::ArrowCursor;
  fImageIndex = -1;
  fLink = false;
  fProgress = -1.0;
  fOnClick = nullptr;
  Changed(true);
}

void TQelStatusPanel::SetWidth(int pValue) {
  if (fAutoSize || fAutoWidth) return;
  const int width = std::clamp(pValue, fMinWidth, std::max(fMinWidth, fMaxWidth));
  // Callers may set the same width on each update without causing a new layout.
  if (width == fWidth) return;
  fWidth = width;
  Changed(true);
}

void TQelStatusPanel::SetMinWidth(int pValue) {
  fMinWidth = pValue;
  // Raises a width that is now too small; lowering the minimum later doesn't bring the old width
  // back.
  if (!fAutoSize && fWidth < fMinWidth) fWidth = fMinWidth;
  Changed(true);
}

void TQelStatusPanel::SetMaxWidth(int pValue) {
  fMaxWidth = pValue;
  if (!fAutoSize && fWidth > fMaxWidth) fWidth = std::max(fMaxWidth, fMinWidth);
  Changed(true);
}

void TQelStatusPanel::SetAutoSize(bool pValue) {
  fAutoSize = pValue;
  // While AutoSize is on the bound setters leave fWidth alone, so it's brought within the bounds
  // when AutoSize ends.
  if (pValue)
    fAutoWidth = false;
  else
    fWidth = std::clamp(fWidth, fMinWidth, std::max(fMinWidth, fMaxWidth));
  Changed(true);
}

void TQelStatusPanel::SetAutoWidth(bool pValue) {
  fAutoWidth = pValue;
  if (pValue) fAutoSize = false;
  Changed(true);
}

void TQelStatusPanel::SetIndent(int pValue) {
  fIndent = pValue;
  Changed(fAutoWidth);
}

void TQelStatusPanel::SetImageIndex(int pValue) {
  fImageIndex = pValue;
  Changed(fAutoWidth);
}

void TQelStatusPanel::SetAlignment(Qt::Alignment pValue) {
  fAlignment = pValue;
  Changed(false);
}

void TQelStatusPanel::SetProgress(double pFraction) {
  fProgress = pFraction;
  Changed(false);
}

void TQelStatusPanel::SetControl(QWidget* pControl) {
  if (pControl == fControl) return;
  if (pControl != nullptr) {
    // The other panel drops the control first, so that no two panels position the same widget. It
    // does so through SetControl(nullptr), which doesn't come back here.
    fBar->ReleaseControl(pControl, this);
    // Qt hides a widget whose parent changes, so a control taken from elsewhere has to be shown
    // again by its owner.
    pControl->setParent(fBar);
  }
  fControl = pControl;
  Changed(true);
}

QFont TQelStatusPanel::GetFont() const {
  QFont font = fBar->font();
  if (fLink) font.setUnderline(true);
  return font;
}

QString TQelStatusPanel::DisplayText() const {
  const QString text = QString::fromStdString(fText);
  return fLink ? text.trimmed() : text;
}

int TQelStatusPanel::Index() const { return fBar->IndexOf(*this); }

void TQelStatusPanel::Changed(bool pRelayout) {
  if (pRelayout)
    fBar->UpdatePanels();
  else
    fBar->update(fBar->PanelRect(Index()));
}

// --- TQelStatusBar ---

TQelStatusBar::TQelStatusBar(QWidget* pParent) : QStatusBar(pParent) {
  setObjectName(QStringLiteral("StatusBar"));
  setSizeGripEnabled(false);
  // Needed to get move events with no button pressed, on which the link cursor depends.
  setMouseTracking(true);
  setFixedHeight(ScaleValue(*this, 26));
}

TQelStatusBar::~TQelStatusBar() = default;

TQelStatusPanel& TQelStatusBar::AddPanel() {
  // Panels are held by pointer so that references handed out stay valid as the vector grows.
  fPanels.push_back(std::make_unique<TQelStatusPanel>(*this));
  UpdatePanels();
  return *fPanels.back();
}

int TQelStatusBar::IndexOf(const TQelStatusPanel& pPanel) const {
  const auto match =
      std::find_if(fPanels.begin(), fPanels.end(), [&pPanel](const auto& panel) { return panel.get() == &pPanel; });
  return match == fPanels.end() ? -1 : static_cast<int>(match - fPanels.begin());
}

TStatusBarMetrics TQelStatusBar::Metrics() const {
  // The image width is 0, so a panel's image adds nothing to its automatic width.
  return {ScaleValue(*this, 25), 0, ScaleValue(*this, 10)};
}

void TQelStatusBar::UpdatePanels() {
  std::vector<TStatusPanelSizing> sizing;
  sizing.reserve(fPanels.size());
  for (const auto& panel : fPanels) {
    TStatusPanelSizing entry;
    entry.AutoSize = panel->GetAutoSize();
    entry.AutoWidth = panel->GetAutoWidth();
    entry.Width = panel->GetWidth();
    entry.MinWidth = panel->GetMinWidth();
    entry.MaxWidth = panel->GetMaxWidth();
    entry.Indent = panel->GetIndent();
    entry.HasImage = panel->GetImageIndex() >= 0;
    if (entry.AutoWidth) entry.TextWidth = QFontMetrics(panel->GetFont()).horizontalAdvance(panel->DisplayText());
    sizing.push_back(entry);
  }
  const std::vector<int> widths = CalcAutoWidths(sizing, contentsRect().width(), Metrics());
  fRects.clear();
  const QRect area = contentsRect();
  int left = area.left();
  for (std::size_t i = 0; i < widths.size(); ++i) {
    // The last laid-out panel reaches to the end of the bar.
    const int right = i + 1 == widths.size() ? area.right() : left + widths[i] - 1;
    // QRect's corners are inclusive: a 100-pixel panel at 0 runs from 0 to 99. The max gives a
    // last panel that starts past the bar's end a width of 0 rather than a negative one.
    fRects.emplace_back(QPoint(left, area.top()), QPoint(std::max(right, left - 1), area.bottom()));
    left += widths[i];
  }
  for (std::size_t i = 0; i < fPanels.size(); ++i) {
    QWidget* const control = fPanels[i]->GetControl();
    if (control == nullptr) continue;
    // Panels past the layout limit have no rectangle; an empty geometry keeps their controls out
    // of view.
    if (i < fRects.size())
      control->setGeometry(fRects[i].adjusted(2, 2, -2, -2));
    else
      control->setGeometry({});
  }
  update();
}

QRect TQelStatusBar::PanelRect(int pIndex) const {
  if (pIndex < 0 || static_cast<std::size_t>(pIndex) >= fRects.size()) return {};
  return fRects[static_cast<std::size_t>(pIndex)];
}

int TQelStatusBar::PanelAtPos(QPoint pPoint) const {
  for (std::size_t i = 0; i < fRects.size(); ++i)
    if (fRects[i].width() > 0 && fRects[i].contains(pPoint)) return static_cast<int>(i);
  return -1;
}

void TQelStatusBar::ReleaseControl(QWidget* pControl, const TQelStatusPanel* pExcept) {
  for (const auto& panel : fPanels)
    if (panel.get() != pExcept && panel->GetControl() == pControl) panel->SetControl(nullptr);
}

bool TQelStatusBar::event(QEvent* pEvent) {
  // A panel's hint before the bar's own.
  if (pEvent->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(pEvent);
    const int index = PanelAtPos(help->pos());
    const QString hint = index >= 0 ? QString::fromStdString(Panel(index).GetHint()) : QString();
    if (!hint.isEmpty() || !toolTip().isEmpty())
      QToolTip::showText(help->globalPos(), hint.isEmpty() ? toolTip() : hint, this);
    else
      QToolTip::hideText();
    // Reported as handled in either case, so the base class doesn't process the tooltip a second
    // time.
    return true;
  }
  return QStatusBar::event(pEvent);
}

// Doesn't call the base class, so messages set through QStatusBar aren't drawn.
void TQelStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(backgroundRole()));
  for (std::size_t i = 0; i < fRects.size(); ++i) {
    const QRect bounds = fRects[i];
    if (bounds.width() <= 0) continue;
    const TQelStatusPanel& panel = *fPanels[i];
    if (panel.GetProgress() >= 0) {
      // Painted before the text, which goes on top. For a panel 101 pixels wide the bar is 100
      // wide, so a fraction of 0.5 fills 50 pixels; anything above 1 counts as full.
      const QRect bar = bounds.adjusted(-1, -1, -2, 0);
      const double fraction = std::min(panel.GetProgress(), 1.0);
      painter.fillRect(QRect(bar.topLeft(), QSize(static_cast<int>(bar.width() * fraction), bar.height())),
                       kStatusBarProgressColor);
    }
    painter.setFont(panel.GetFont());
    painter.setPen(panel.IsLink() ? kStatusBarLinkColor : palette().color(QPalette::WindowText));
    const QRect textRect = bounds.adjusted(ScaleValue(*this, 2), 0, -ScaleValue(*this, 2), 0);
    const QString text =
        QFontMetrics(panel.GetFont()).elidedText(panel.DisplayText(), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, static_cast<int>(panel.GetAlignment() | Qt::AlignVCenter), text);
    // A thin separator after every panel but the last.
    if (i + 1 < fRects.size()) {
      painter.setPen(palette().color(QPalette::Mid));
      painter.drawLine(bounds.topRight() + QPoint(0, 3), bounds.bottomRight() - QPoint(0, 3));
    }
  }
}

void TQelStatusBar::resizeEvent(QResizeEvent* pEvent) {
  QStatusBar::resizeEvent(pEvent);
  UpdatePanels();
}

void TQelStatusBar::mouseMoveEvent(QMouseEvent* pEvent) {
  QStatusBar::mouseMoveEvent(pEvent);
  const int index = PanelAtPos(pEvent->position().toPoint());
  // Cursor and tooltip are touched only when the pointer crosses into another panel or leaves them
  // all.
  if (index == fPanelUnderMouse) return;
  fPanelUnderMouse = index;
  QToolTip::hideText();
  if (index >= 0 && Panel(index).GetCursor() != Qt::ArrowCursor)
    setCursor(Panel(index).GetCursor());
  else
    unsetCursor();
}

void TQelStatusBar::mouseReleaseEvent(QMouseEvent* pEvent) {
  QStatusBar::mouseReleaseEvent(pEvent);
  if (pEvent->button() != Qt::LeftButton) return;
  const int index = PanelAtPos(pEvent->position().toPoint());
  if (index >= 0) Panel(index).Click();
}

}  // namespace qel
