#pragma once
// A panel painted as a style element in three states (normal, hot,
// pressed), usable as a toggle: the drop-down button at the right of the
// kit's combo-like panels. GUI thread only.

#include <functional>

#include <QtWidgets/QWidget>

#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TThemeButtonState, bsNormal, bsHot, bsPressed);

// The style elements a theme button can show.
QEL_ENUM(TThemedElement, teComboBoxDropDown, teToolBarDropDown, tePushButton);

// What the style draws in one state: the element and whether it shows hot,
// pressed or disabled.
struct TThemedElementDetails {
  TThemedElement Element = TThemedElement::teComboBoxDropDown;
  TThemeButtonState State = TThemeButtonState::bsNormal;
};

// What happens to a theme button.
QEL_ENUM(TThemeButtonEvent, tbeMouseDown, tbeMouseUp, tbeMouseEnter, tbeMouseLeave);

// The state after the event: a press makes a normal or hot button pressed
// and a pressed one hot; a release makes it hot, except a pressed toggle
// button; entering makes a normal button hot; leaving makes it normal,
// except a pressed toggle button.
[[nodiscard]] TThemeButtonState NextThemeButtonState(TThemeButtonState state, TThemeButtonEvent event,
                                                     bool isToggleButton);

// Whether the button can be drawn without the style: only the drop-down
// arrows have a drawing of their own.
[[nodiscard]] bool HasFallbackDrawing(TThemedElement element);

class TThemeButton : public QWidget {
 public:
  explicit TThemeButton(QWidget* parent = nullptr);

  [[nodiscard]] TThemeButtonState State() const noexcept { return fState; }
  // Only stores the state (and repaints).
  void SetState(TThemeButtonState value);

  [[nodiscard]] bool IsToggleButton() const noexcept { return fIsToggleButton; }
  // A toggle button clicks on the press alone; a normal one on a press and
  // release inside it.
  void SetIsToggleButton(bool value) noexcept { fIsToggleButton = value; }

  void SetThemedElementDetails(const TThemedElementDetails& normal, const TThemedElementDetails& hot,
                               const TThemedElementDetails& pressed);
  [[nodiscard]] const TThemedElementDetails& ThemedElementDetailNormal() const noexcept { return fNormal; }

  // Off: the button draws its own drop-down arrow instead of the style's
  // element. Raises sys::ENotImplemented for an element that has no drawing of
  // its own, so that painting never fails.
  void SetStyleElements(bool value);
  [[nodiscard]] bool StyleElements() const noexcept { return fStyleElements; }

  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void Apply(TThemeButtonEvent event);
  void DrawElement(QPainter& painter, const TThemedElementDetails& details);
  void DrawFallbackArrow(QPainter& painter);

  TThemeButtonState fState = TThemeButtonState::bsNormal;
  bool fIsToggleButton = false;
  bool fStyleElements = true;
  TThemedElementDetails fNormal{TThemedElement::teComboBoxDropDown, TThemeButtonState::bsNormal};
  TThemedElementDetails fHot{TThemedElement::teComboBoxDropDown, TThemeButtonState::bsHot};
  TThemedElementDetails fPressed{TThemedElement::teComboBoxDropDown, TThemeButtonState::bsPressed};
};

}  // namespace qel
