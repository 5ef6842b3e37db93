#pragma once
// Opens a pop-up from a command of the main window's ribbon: places the
// pop-up under the command's ribbon button (found through the accessibility
// tree), keeps it on the monitor's work area, and covers the button with a
// transparent placeholder that counts as a trigger of the pop-up, so that a
// press on the button while the pop-up is open neither closes the pop-up nor
// reaches the ribbon. The placeholder hides itself on that press and when the
// pop-up closes. GUI thread only.

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "columns/ColumnInfo.h"
#include "ui/kit/AutoHideForm.h"

namespace qel {

// What the trigger needs of a ribbon command.
struct TRibbonCommand {
  // The command's caption, the accessible name of its button (accelerator
  // marks allowed).
  QString Caption;
  // The window that holds the ribbon.
  QPointer<QWidget> Form;
  // Whether the ribbon is minimised (its buttons hidden); empty: never.
  std::function<bool()> Minimized;
  // The accessible names from the window down to where the buttons lie ("*":
  // any name); the search goes on at any depth below. Empty: the window's
  // own name. When that finds nothing, the fallback path is tried (when set).
  std::vector<QString> Path;
  std::vector<QString> FallbackPath;
};

// Height of the button assumed at the mouse pointer when the ribbon is
// minimised (a fixed number of pixels, not scaled).
inline constexpr int kMinimizedRibbonButtonHeight = 32;

// The rectangle of the ribbon button: 1 × 32 pixels at the pointer when the
// ribbon is minimised, else the one found (empty when none was).
[[nodiscard]] QRect RibbonButtonRect(bool minimized, const QPoint& cursor, const QRect& found);
// The pop-up's left edge against the button: centred (the halving truncates
// toward zero), at the button's left, or where the button ends.
[[nodiscard]] int AlignRibbonPopupLeft(const QRect& button, int popupWidth, TAlignment alignment);
// The top-left moved into the work area: left until the right edge fits,
// never left of the area; above the button when the bottom does not fit,
// never above the area.
[[nodiscard]] QPoint KeepRibbonPopupInWorkArea(const QPoint& topLeft, const QSize& popupSize, const QRect& button,
                                               const QRect& workArea);
// Where the pop-up goes: aligned under the button, then into the work area.
[[nodiscard]] QPoint PlaceRibbonPopup(const QRect& button, const QSize& popupSize, TAlignment alignment,
                                      const QRect& workArea);
// The work area of the screen nearest to the rectangle.
[[nodiscard]] QRect WorkAreaNearest(const QRect& rect);

class TQelRibbonPopupTrigger final {
 public:
  // The target is not owned; the placeholder goes with it.
  explicit TQelRibbonPopupTrigger(TQelAutoHideForm& target);
  ~TQelRibbonPopupTrigger();
  TQelRibbonPopupTrigger(const TQelRibbonPopupTrigger&) = delete;
  TQelRibbonPopupTrigger& operator=(const TQelRibbonPopupTrigger&) = delete;

  [[nodiscard]] TAlignment Alignment() const noexcept { return fAlignment; }
  // Stores the alignment; with a command set the pop-up is placed anew.
  void SetAlignment(TAlignment value);

  // The command whose button opens the pop-up; makes the placeholder (once)
  // and places the pop-up.
  void SetRibbonCommand(TRibbonCommand command);
  // Places and shows the pop-up after the current event has been handled
  // (the ribbon finishes handling the command first). Without a command
  // raises EInvalidOperation.
  void ShowPopup();
  [[nodiscard]] bool PopupShowing() const;

  // Finds the button and places the pop-up and the placeholder.
  void UpdatePosition();

  // The placeholder over the button; null before a command is set.
  [[nodiscard]] QWidget* Placeholder() const { return fPlaceholder; }
  // Where the mouse is (tests put the pointer where they need it).
  void SetCursorSource(std::function<QPoint()> source) { fCursorSource = std::move(source); }

 private:
  [[nodiscard]] QRect FindButtonRect() const;

  QPointer<TQelAutoHideForm> fTarget;
  TAlignment fAlignment = TAlignment::taCenter;
  std::unique_ptr<TRibbonCommand> fCommand;
  QPointer<QWidget> fPlaceholder;
  std::function<QPoint()> fCursorSource;
  // Deferred steps run only while the trigger lives.
  std::shared_ptr<TQelRibbonPopupTrigger*> fSelf;
};

}  // namespace qel
