#pragma once
// The state of a breadcrumb address bar without its window: the crumbs, each
// with a caption zone and an optional drop-down button zone whose looks move
// together, the layout that folds leading crumbs into one overflow crumb and
// trims captions when the bar is too narrow, the hit test of the mouse and
// the keyboard's moves between crumbs. The layout measures through the
// paint style's measurer, so all of it is tested without a window.

#include <functional>
#include <string>
#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>

#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TBreadCrumbZoneState, zsHidden, zsNormal, zsActive, zsHot, zsDown);
QEL_ENUM(TBreadCrumbItemState, isHidden, isOverflow, isNormal);
QEL_ENUM(TButtonPosition, bpLeft, bpMiddle, bpRight);
QEL_ENUM(TBreadCrumbStyle, bsClassic, bsWindowsThemed, bsBreadCrumbThemed);

// The button zone's state that a caption state brings, and the other way.
[[nodiscard]] TBreadCrumbZoneState ButtonStateForCaption(TBreadCrumbZoneState caption) noexcept;
[[nodiscard]] TBreadCrumbZoneState CaptionStateForButton(TBreadCrumbZoneState button) noexcept;

struct TBreadCrumbItem {
  TBreadCrumbItemState State = TBreadCrumbItemState::isNormal;
  QRect BoundsRect;
  int CaptionWidth = 0;
  int ButtonWidth = 0;
  TBreadCrumbZoneState CaptionState = TBreadCrumbZoneState::zsNormal;
  TBreadCrumbZoneState ButtonState = TBreadCrumbZoneState::zsNormal;
  bool Down = false;
  bool HasButton = true;
  bool CaptionTrimmed = false;
  QString Caption;
  int ImageIndex = -1;

  [[nodiscard]] bool Visible() const noexcept { return State != TBreadCrumbItemState::isHidden; }
  [[nodiscard]] bool Overflow() const noexcept { return State != TBreadCrumbItemState::isNormal; }
  // Shown, with its button zone hot.
  [[nodiscard]] bool Focused() const noexcept { return Visible() && ButtonState == TBreadCrumbZoneState::zsHot; }
};

// What a paint style measures for the layout.
class IBreadCrumbMeasurer {
 public:
  virtual ~IBreadCrumbMeasurer() = default;
  [[nodiscard]] virtual int MeasureComboButton() const = 0;
  // The widths of the caption zone and of the button zone (an overflow
  // crumb has a hidden caption).
  virtual void MeasureItem(const TBreadCrumbItem& item, int& textZoneWidth, int& buttonZoneWidth) const = 0;
};

struct TBreadCrumbLayoutSettings {
  bool HasComboButton = true;
  int ReservedSpace = 16;
  // Crumbs at the right that never fold.
  int OverflowMinItemCount = 2;
  // The narrowest a trimmed caption gets.
  int OverflowMinItemWidth = 40;
};

class TBreadCrumbModel {
 public:
  // A click of a zone: the crumb, whether the button zone, whether by a
  // press of the mouse or a key (false when it follows an open drop-down).
  using TItemClick = std::function<void(int index, bool button, bool clicked)>;

  [[nodiscard]] std::vector<TBreadCrumbItem>& Items() noexcept { return fItems; }
  [[nodiscard]] const std::vector<TBreadCrumbItem>& Items() const noexcept { return fItems; }
  [[nodiscard]] int OverflowCount() const noexcept { return fOverflowCount; }
  [[nodiscard]] const QRect& ComboRect() const noexcept { return fComboRect; }
  [[nodiscard]] TBreadCrumbZoneState ComboState() const noexcept { return fComboState; }
  void SetComboState(TBreadCrumbZoneState value) noexcept { fComboState = value; }
  [[nodiscard]] int SelectedIndex() const noexcept { return fSelectedIndex; }
  void SetSelectedIndex(int value) noexcept { fSelectedIndex = value; }
  // A crumb was clicked, so its drop-down may be open.
  [[nodiscard]] bool ButtonDown() const noexcept { return fButtonDown; }
  void SetButtonDown(bool value) noexcept { fButtonDown = value; }

  // Crumbs from a path split at "/" (and "\"), after one with an empty
  // caption for the root.
  void ParsePath(const QString& path);
  void Clear();
  // No selection, no drop-down, every zone back to normal.
  void ResetState();

  // Places the crumbs in area; answers the crumb area left of the combo button.
  void Layout(QRect area, const TBreadCrumbLayoutSettings& settings, const IBreadCrumbMeasurer& measurer);

  // The zone setters with the coupling of the two zones; a zone going down
  // fires the click.
  void SetCaptionState(int index, TBreadCrumbZoneState state, bool clicked = true);
  void SetButtonState(int index, TBreadCrumbZoneState state, bool clicked = true);
  void SetFocused(int index, bool value);
  // The first shown crumb holding the point; -1 when none.
  [[nodiscard]] int ItemAtPos(QPoint point) const;
  // The mouse at a point with the left button down or not; whether the
  // combo button was pressed.
  bool TrackMouse(QPoint point, bool leftDown);
  // The mouse left the bar.
  void MouseLeft();
  // Left, Right, Up or Down (Qt key codes); true when used.
  bool Key(int key);

  TItemClick OnItemClick;

 private:
  bool HitTest(int index, QPoint point, bool down, bool menuOpen);
  void MoveSelection(int target);

  std::vector<TBreadCrumbItem> fItems;
  int fOverflowCount = 0;
  QRect fComboRect;
  TBreadCrumbZoneState fComboState = TBreadCrumbZoneState::zsNormal;
  int fSelectedIndex = -1;
  bool fButtonDown = false;
};

}  // namespace qel
