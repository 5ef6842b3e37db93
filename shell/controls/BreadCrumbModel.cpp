/*
 * Keeps the crumbs of a path as a row of items and turns widths, mouse positions and keys into
 * changes of their zones. ParsePath fills the row and Layout then sets states, widths and bounds;
 * TrackMouse and Key work on that result, so a new path needs a Layout before the mouse can hit a
 * crumb. Mouse moves and keys end in SetCaptionState and SetButtonState, which keep the two zones
 * in step and call OnItemClick when one goes down. Such a click sets fButtonDown, after which
 * moves open drop-downs rather than only highlight.
 */
#include "shell/controls/BreadCrumbModel.h"

#include <algorithm>

#include <QtCore/QStringList>

namespace qel {

// The two tables are not inverses: a caption going hot takes its button to hot, while a button
// going hot takes its caption only to active.
TBreadCrumbZoneState ButtonStateForCaption(TBreadCrumbZoneState caption) noexcept {
  switch (caption) {
    case TBreadCrumbZoneState::zsActive:
    case TBreadCrumbZoneState::zsHot:
      return TBreadCrumbZoneState::zsHot;
    default:
      return caption;
  }
}

TBreadCrumbZoneState CaptionStateForButton(TBreadCrumbZoneState button) noexcept {
  switch (button) {
    case TBreadCrumbZoneState::zsActive:
    case TBreadCrumbZoneState::zsHot:
      return TBreadCrumbZoneState::zsActive;
    default:
      return button;
  }
}

void TBreadCrumbModel::Clear() {
  fItems.clear();
  ResetState();
}

// Backslashes become slashes and empty parts are dropped, so a\b//c gives four crumbs: the root,
// a, b and c. An empty path leaves the root alone.
void TBreadCrumbModel::ParsePath(const QString& path) {
  Clear();
  fItems.emplace_back();
  QString text = path;
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    TBreadCrumbItem item;
    item.Caption = part;
    fItems.push_back(item);
  }
}

void TBreadCrumbModel::ResetState() {
  fSelectedIndex = -1;
  fButtonDown = false;
  for (auto& item : fItems) {
    item.Down = false;
    // A hidden zone stays hidden, since Layout decides what is hidden and a reset must not bring
    // back a folded caption.
    if (item.CaptionState != TBreadCrumbZoneState::zsHidden) item.CaptionState = TBreadCrumbZoneState::zsNormal;
    if (item.ButtonState != TBreadCrumbZoneState::zsHidden) item.ButtonState = TBreadCrumbZoneState::zsNormal;
  }
}

void TBreadCrumbModel::Layout(QRect area, const TBreadCrumbLayoutSettings& settings,
                              const IBreadCrumbMeasurer& measurer) {
  int left = area.left();
  int right = area.left() + area.width();
  if (settings.HasComboButton) {
    const int width = measurer.MeasureComboButton();
    fComboRect = QRect(right - width - 1, area.top(), width + 1, area.height());
    right = fComboRect.left();
  } else {
    fComboRect = QRect();
  }
  int total = 0;
  for (auto item = fItems.rbegin(); item != fItems.rend(); ++item) {
    // Zones hidden by an earlier, narrower layout are shown again here, before MeasureItem,
    // because the measurers give a hidden zone no width. An active caption and a hot button
    // survive, so a new layout does not lose the highlight.
    if (item->Caption.isEmpty())
      item->CaptionState = TBreadCrumbZoneState::zsHidden;
    else if (item->CaptionState != TBreadCrumbZoneState::zsActive)
      item->CaptionState = TBreadCrumbZoneState::zsNormal;
    if (!item->HasButton)
      item->ButtonState = TBreadCrumbZoneState::zsHidden;
    else if (!item->Focused())
      item->ButtonState = TBreadCrumbZoneState::zsNormal;
    item->State = TBreadCrumbItemState::isNormal;
    measurer.MeasureItem(*item, item->CaptionWidth, item->ButtonWidth);
    item->CaptionTrimmed = false;
    total += item->CaptionWidth + item->ButtonWidth + 1;
  }
  fOverflowCount = 0;
  const int available = right - left - settings.ReservedSpace + 1;
  int previous = 0;
  const int count = static_cast<int>(fItems.size());
  // Each round turns the next crumb into the overflow crumb and takes the former one out of the
  // total. For /home/user/documents/reports in a bar of 300, with the widths of the tests, 269
  // pixels face a total of 361, which becomes 361, 294 and 227 as crumbs 0, 1 and 2 fold;
  // OverflowMinItemCount then keeps the last two.
  for (int i = 0; i < count - settings.OverflowMinItemCount && available < total + previous; ++i) {
    auto& item = fItems[static_cast<std::size_t>(i)];
    total -= item.CaptionWidth + item.ButtonWidth + previous + 1;
    item.State = TBreadCrumbItemState::isOverflow;
    item.CaptionState = TBreadCrumbZoneState::zsHidden;
    if (item.ButtonState != TBreadCrumbZoneState::zsHot) item.ButtonState = TBreadCrumbZoneState::zsNormal;
    measurer.MeasureItem(item, item.CaptionWidth, item.ButtonWidth);
    previous = item.CaptionWidth + item.ButtonWidth + 1;
    total += previous;
    fOverflowCount = i + 1;
  }
  for (int i = fOverflowCount; i < count && available < total; ++i) {
    auto& item = fItems[static_cast<std::size_t>(i)];
    if (item.CaptionWidth <= settings.OverflowMinItemWidth) continue;
    // A caption gives up just what is missing, down to the minimum. With 169 available and a total
    // of 227, a caption of 104 becomes 169 - (227 - 104) = 46, and the loop ends.
    const int width = std::max(available - (total - item.CaptionWidth), settings.OverflowMinItemWidth);
    total += width - item.CaptionWidth;
    item.CaptionWidth = width;
    item.CaptionTrimmed = true;
  }
  const auto place = [&](TBreadCrumbItem& item) {
    const int width = item.CaptionWidth + item.ButtonWidth + 1;
    item.BoundsRect = QRect(left, area.top(), width, area.height());
    left += width;
  };
  // The last folded crumb stands for all the folded ones and is placed first; those before it get
  // no width and a null rectangle, so no point hits them.
  if (fOverflowCount > 0) {
    place(fItems[static_cast<std::size_t>(fOverflowCount - 1)]);
    for (int i = 0; i < fOverflowCount - 1; ++i) {
      auto& item = fItems[static_cast<std::size_t>(i)];
      item.State = TBreadCrumbItemState::isHidden;
      item.CaptionWidth = 0;
      item.ButtonWidth = 0;
      item.CaptionState = TBreadCrumbZoneState::zsHidden;
      item.ButtonState = TBreadCrumbZoneState::zsHidden;
      item.BoundsRect = QRect();
    }
  }
  for (int i = fOverflowCount; i < count; ++i) {
    fItems[static_cast<std::size_t>(i)].State = TBreadCrumbItemState::isNormal;
    place(fItems[static_cast<std::size_t>(i)]);
  }
}

void TBreadCrumbModel::SetCaptionState(int index, TBreadCrumbZoneState state, bool clicked) {
  auto& item = fItems.at(static_cast<std::size_t>(index));
  if (item.CaptionState == state && (item.ButtonState == TBreadCrumbZoneState::zsHidden ||
                                     item.ButtonState == ButtonStateForCaption(state)))
    return;
  item.CaptionState = state;
  // A hot button is left hot here, even when the caption goes normal or down; HitTest clears it
  // with its own call of SetButtonState.
  if (item.ButtonState != TBreadCrumbZoneState::zsHidden && item.ButtonState != TBreadCrumbZoneState::zsHot &&
      state != TBreadCrumbZoneState::zsHidden)
    item.ButtonState = ButtonStateForCaption(state);
  item.Down = state == TBreadCrumbZoneState::zsDown;
  if (item.Down) {
    fButtonDown = true;
    if (OnItemClick) OnItemClick(index, false, clicked);
  }
}

void TBreadCrumbModel::SetButtonState(int index, TBreadCrumbZoneState state, bool clicked) {
  auto& item = fItems.at(static_cast<std::size_t>(index));
  // A button that is already down, with its caption down too, returns here, so mouse moves over an
  // open crumb do not fire OnItemClick again.
  if (item.ButtonState == state && (item.CaptionState == TBreadCrumbZoneState::zsHidden ||
                                    item.CaptionState == CaptionStateForButton(state)))
    return;
  item.ButtonState = state;
  if (item.CaptionState != TBreadCrumbZoneState::zsHidden && state != TBreadCrumbZoneState::zsHidden)
    item.CaptionState = CaptionStateForButton(state);
  item.Down = state == TBreadCrumbZoneState::zsDown;
  if (item.Down) {
    fButtonDown = true;
    if (OnItemClick) OnItemClick(index, true, clicked);
  }
}

void TBreadCrumbModel::SetFocused(int index, bool value) {
  if (index < 0 || index >= static_cast<int>(fItems.size())) return;
  if (!fItems[static_cast<std::size_t>(index)].Visible()) return;
  SetButtonState(index, value ? TBreadCrumbZoneState::zsHot : TBreadCrumbZoneState::zsNormal);
}

int TBreadCrumbModel::ItemAtPos(QPoint point) const {
  for (std::size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].Visible() && fItems[i].BoundsRect.contains(point)) return static_cast<int>(i);
  return -1;
}

bool TBreadCrumbModel::HitTest(int index, QPoint point, bool down, bool menuOpen) {
  const auto& item = fItems[static_cast<std::size_t>(index)];
  if (!item.Visible() || !item.BoundsRect.contains(point)) {
    if (item.CaptionState != TBreadCrumbZoneState::zsHidden)
      SetCaptionState(index, TBreadCrumbZoneState::zsNormal);
    if (fItems[static_cast<std::size_t>(index)].ButtonState != TBreadCrumbZoneState::zsHidden)
      SetButtonState(index, TBreadCrumbZoneState::zsNormal);
    return false;
  }
  // The caption zone reaches one pixel past CaptionWidth: in a crumb at 13 with a caption of 54, x
  // = 67 still counts as caption and 68 as button.
  if (point.x() > item.BoundsRect.left() + item.CaptionWidth) {
    // A press with nothing open, or a move with a drop-down open, puts the button down; a plain
    // move, or a press while one is open, makes it hot.
    if (item.ButtonState != TBreadCrumbZoneState::zsHidden)
      SetButtonState(index, down == menuOpen ? TBreadCrumbZoneState::zsHot : TBreadCrumbZoneState::zsDown);
  } else if (item.CaptionState != TBreadCrumbZoneState::zsHidden) {
    // With a drop-down open the button is preferred, so moving along the captions opens the next
    // crumb's menu; a crumb without a button clicks its caption instead, with clicked as false.
    if (down)
      SetCaptionState(index, TBreadCrumbZoneState::zsDown);
    else if (menuOpen && item.HasButton && item.ButtonState != TBreadCrumbZoneState::zsHidden)
      SetButtonState(index, TBreadCrumbZoneState::zsDown);
    else if (menuOpen)
      SetCaptionState(index, TBreadCrumbZoneState::zsDown, false);
    else
      SetCaptionState(index, TBreadCrumbZoneState::zsHot);
  }
  return true;
}

bool TBreadCrumbModel::TrackMouse(QPoint point, bool leftDown) {
  bool down = leftDown;
  // Taken before the loop, since a click inside it sets fButtonDown and would change how the
  // remaining crumbs are treated.
  const bool menuOpen = fButtonDown;
  const int hit = ItemAtPos(point);
  fSelectedIndex = hit;
  bool comboPressed = false;
  if (fComboState != TBreadCrumbZoneState::zsHidden) {
    const bool inside = fComboRect.contains(point);
    fComboState = inside && (down || fButtonDown) ? TBreadCrumbZoneState::zsDown
                  : inside                        ? TBreadCrumbZoneState::zsHot
                                                  : TBreadCrumbZoneState::zsNormal;
    comboPressed = down && fComboState == TBreadCrumbZoneState::zsDown;
  }
  if (comboPressed) return true;
  // Off the crumbs while a drop-down is open, the open crumb keeps its pressed look.
  if (menuOpen && hit < 0) return false;
  const int last = static_cast<int>(fItems.size()) - 1;
  // Runs from the right down to the overflow crumb and skips the hidden ones; the crumb that is
  // hit uses up the press.
  for (int i = last; i >= std::max(fOverflowCount - 1, 0); --i)
    if (HitTest(i, point, down, menuOpen)) down = false;
  return false;
}

void TBreadCrumbModel::MouseLeft() {
  fSelectedIndex = -1;
  for (auto& item : fItems) {
    item.Down = false;
    if (!item.Visible()) continue;
    if (item.CaptionState != TBreadCrumbZoneState::zsHidden) item.CaptionState = TBreadCrumbZoneState::zsNormal;
    if (item.ButtonState != TBreadCrumbZoneState::zsHidden) item.ButtonState = TBreadCrumbZoneState::zsNormal;
  }
  if (fComboState != TBreadCrumbZoneState::zsHidden) fComboState = TBreadCrumbZoneState::zsNormal;
}

void TBreadCrumbModel::MoveSelection(int target) {
  fSelectedIndex = target;
  if (fButtonDown)
    SetButtonState(target, TBreadCrumbZoneState::zsDown);
  else
    SetFocused(target, true);
}

bool TBreadCrumbModel::Key(int key) {
  const int count = static_cast<int>(fItems.size());
  if (count == 0) return false;
  const int last = count - 1;
  const auto right = [&] {
    if (fSelectedIndex > last) return;
    if (fSelectedIndex >= 0) SetFocused(fSelectedIndex, false);
    int target = fSelectedIndex + 1;
    // Past the last crumb the selection wraps to the first shown one: with fOverflowCount at 3
    // that is crumb 2, with 0 it is crumb 0.
    if (target > last) target = std::max(fOverflowCount - 1, 0);
    MoveSelection(target);
  };
  switch (key) {
    case Qt::Key_Left: {
      if (fSelectedIndex < 0 || fSelectedIndex > last) return false;
      SetFocused(fSelectedIndex, false);
      int target = fSelectedIndex - 1;
      // Hidden crumbs have a hidden button, so a step left from overflow crumb 2 to crumb 1 wraps
      // to the last instead.
      if (target < 0 || fItems[static_cast<std::size_t>(target)].ButtonState != TBreadCrumbZoneState::zsNormal)
        target = last;
      MoveSelection(target);
      return true;
    }
    case Qt::Key_Right:
      right();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (fSelectedIndex >= 0 && fSelectedIndex <= std::min(last, 255) &&
          fItems[static_cast<std::size_t>(fSelectedIndex)].HasButton)
        SetButtonState(fSelectedIndex, TBreadCrumbZoneState::zsDown);
      else
        right();
      return true;
    default:
      return false;
  }
}

}  // namespace qel
