/*
 * Opens a pop-up form next to the ribbon button of a command and keeps an invisible placeholder
 * over that button. SetRibbonCommand must come first: it stores the command and sets up the
 * placeholder, while ShowPopup only queues the showing. UpdatePosition joins the parts: it finds
 * the button's screen rectangle, places the pop-up by alignment within the nearest screen's work
 * area, and lays the placeholder over the button. When the pop-up hides, an event filter on it
 * hides the placeholder again.
 */
#include "ui/kit/RibbonPopupTrigger.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QtCore/QEvent>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>

#include "core/Exceptions.h"
#include "ui/kit/Accessibility.h"
#include "ui/kit/ExecuteLater.h"

namespace qel {
namespace {

// Lies over the ribbon button, paints nothing and swallows the first press.
class TRibbonTriggerPlaceholder final : public QWidget {
 public:
  explicit TRibbonTriggerPlaceholder(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RibbonPopupPlaceholder"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Accepting keeps the press from going on to the parent form; hiding lets the next press reach
    // the button.
    event->accept();
    hide();
  }
};

// Hides the placeholder (later, once the closing has been handled) when the
// pop-up goes away.
class TRibbonTriggerCloseWatch final : public QObject {
 public:
  TRibbonTriggerCloseWatch(QObject* target, QPointer<QWidget> placeholder)
      : QObject(target), fPlaceholder(std::move(placeholder)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched == parent() && fPlaceholder) {
      // The queued call takes its own guarded pointer, since both this watch and the placeholder
      // may be gone by the time it runs.
      const QPointer<QWidget> placeholder = fPlaceholder;
      ExecuteLater(placeholder, [placeholder] {
        if (placeholder) placeholder->hide();
      });
    }
    // The watch only listens; the pop-up still gets the event.
    return false;
  }

 private:
  QPointer<QWidget> fPlaceholder;
};

// Squared distance from the point to the rectangle (0 inside).
long long RibbonTriggerDistance(const QRect& rect, const QPoint& point) {
  // QRect::right() is the last column inside, left plus width less one. For a screen 1920 wide at
  // 0, a point at x 1929 within its height is 10 away, giving 100.
  const long long dx = point.x() < rect.left() ? rect.left() - point.x() : std::max(0, point.x() - rect.right());
  const long long dy = point.y() < rect.top() ? rect.top() - point.y() : std::max(0, point.y() - rect.bottom());
  return dx * dx + dy * dy;
}

}  // namespace

// A minimised ribbon shows no button to find, so the cursor stands in: the rectangle is one pixel
// wide and starts at the cursor.
QRect RibbonButtonRect(const bool minimized, const QPoint& cursor, const QRect& found) {
  if (minimized) return QRect(cursor, QSize(1, kMinimizedRibbonButtonHeight));
  return found;
}

int AlignRibbonPopupLeft(const QRect& button, const int popupWidth, const TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taLeftJustify:
      return button.x();
    case TAlignment::taRightJustify:
      // The pop-up starts where the button ends.
      return button.x() + button.width();
    case TAlignment::taCenter:
      break;
  }
  // Half the difference in width goes to each side: a button at x 100, 40 wide, with a pop-up 200
  // wide gives 100 - 80 = 20. A pop-up narrower than the button moves right instead.
  return button.x() - (popupWidth - button.width()) / 2;
}

QPoint KeepRibbonPopupInWorkArea(const QPoint& topLeft, const QSize& popupSize, const QRect& button,
                                 const QRect& workArea) {
  // Edges are built from position plus size, as QRect's right() and bottom() lie one pixel further
  // in.
  const int areaRight = workArea.x() + workArea.width();
  const int areaBottom = workArea.y() + workArea.height();
  int x = topLeft.x();
  if (x + popupSize.width() > areaRight) x = areaRight - popupSize.width();
  // The left edge is applied last, so a pop-up wider than the area keeps its left side visible.
  x = std::max(x, workArea.x());
  int y = topLeft.y();
  // Too low, the pop-up flips above the button instead of sliding over it. With the button at y
  // 700 and 30 high, a pop-up 400 high would end at 1130; if the area ends at 1040, it moves to y
  // 300. The next step then stops it at the area's top.
  if (y + popupSize.height() > areaBottom) y = button.y() - popupSize.height();
  y = std::max(y, workArea.y());
  return {x, y};
}

QPoint PlaceRibbonPopup(const QRect& button, const QSize& popupSize, const TAlignment alignment,
                        const QRect& workArea) {
  const QPoint under(AlignRibbonPopupLeft(button, popupSize.width(), alignment), button.y() + button.height());
  return KeepRibbonPopupInWorkArea(under, popupSize, button, workArea);
}

QRect WorkAreaNearest(const QRect& rect) {
  const QPoint centre(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2);
  QScreen* nearest = QGuiApplication::primaryScreen();
  long long best = std::numeric_limits<long long>::max();
  for (QScreen* const screen : QGuiApplication::screens()) {
    // The choice goes by the whole screen, so a point over a task bar still belongs to its screen;
    // only the result leaves such bars out. At equal distance the earlier screen stays.
    const long long distance = RibbonTriggerDistance(screen->geometry(), centre);
    if (distance < best) {
      best = distance;
      nearest = screen;
    }
  }
  return nearest != nullptr ? nearest->availableGeometry() : QRect();
}

// fSelf is a sign of life: queued calls hold it weakly and find it gone once the trigger is
// destroyed.
TQelRibbonPopupTrigger::TQelRibbonPopupTrigger(TQelAutoHideForm& target)
    : fTarget(&target), fCursorSource([] { return QCursor::pos(); }), fSelf(std::make_shared<TQelRibbonPopupTrigger*>(this)) {}

TQelRibbonPopupTrigger::~TQelRibbonPopupTrigger() = default;

void TQelRibbonPopupTrigger::SetAlignment(const TAlignment value) {
  if (value == fAlignment) return;
  fAlignment = value;
  // Without a command there is no button to align to; the value is used when one is set.
  if (fCommand) UpdatePosition();
}

void TQelRibbonPopupTrigger::SetRibbonCommand(TRibbonCommand command) {
  fCommand = std::make_unique<TRibbonCommand>(std::move(command));
  if (!fTarget) return;
  // The form that contains the pop-up goes before the command's own form. With neither, an
  // existing placeholder stays where it is.
  QWidget* const form = fTarget->ContainingForm() != nullptr ? fTarget->ContainingForm() : fCommand->Form.data();
  if (form != nullptr && (!fPlaceholder || fPlaceholder->parentWidget() != form)) {
    // One placeholder per trigger; it goes with the pop-up.
    if (fPlaceholder) fPlaceholder->deleteLater();
    fPlaceholder = new TRibbonTriggerPlaceholder(form);
    QObject::connect(fTarget, &QObject::destroyed, fPlaceholder, &QObject::deleteLater);
    fTarget->TriggerControls().emplace_back(fPlaceholder);
    // Each new placeholder gets its own watch. An earlier watch stays on the pop-up but does
    // nothing once its placeholder is deleted.
    fTarget->installEventFilter(new TRibbonTriggerCloseWatch(fTarget, fPlaceholder));
  }
  if (fPlaceholder) fPlaceholder->show();
  UpdatePosition();
}

void TQelRibbonPopupTrigger::ShowPopup() {
  if (!fCommand) throw EInvalidOperation("The pop-up has no ribbon command to open it from.");
  if (!fTarget) return;
  const std::weak_ptr<TQelRibbonPopupTrigger*> alive = fSelf;
  // The trigger may be destroyed before the call runs, so it captures the weak pointer and not
  // this. The position is worked out just before showing, from the button and pop-up size of that
  // moment.
  ExecuteLater(fTarget, [alive] {
    const std::shared_ptr<TQelRibbonPopupTrigger*> self = alive.lock();
    if (!self || !(*self)->fTarget) return;
    (*self)->UpdatePosition();
    (*self)->fTarget->show();
  });
}

bool TQelRibbonPopupTrigger::PopupShowing() const { return fTarget && fTarget->isVisible(); }

// Needs a command, which UpdatePosition checks before calling. The result is in screen
// coordinates, and empty when there is no form.
QRect TQelRibbonPopupTrigger::FindButtonRect() const {
  if (fCommand->Minimized && fCommand->Minimized())
    return RibbonButtonRect(true, fCursorSource(), QRect());
  QWidget* const form = fCommand->Form.data();
  if (form == nullptr) return QRect();
  // An empty path is replaced by the form's window title alone. The search also gets the index of
  // the last name, 0 for that single title and 2 for a path of three.
  const std::vector<QString> path =
      fCommand->Path.empty() ? std::vector<QString>{form->windowTitle()} : fCommand->Path;
  TAccessibilityElement element =
      FindAccessibilityElement(form, fCommand->Caption, path, static_cast<int>(path.size()) - 1);
  // The fallback path is tried only when the first search gave no area.
  if (element.Dimension.isEmpty() && !fCommand->FallbackPath.empty())
    element = FindAccessibilityElement(form, fCommand->Caption, fCommand->FallbackPath,
                                       static_cast<int>(fCommand->FallbackPath.size()) - 1);
  return element.Dimension;
}

void TQelRibbonPopupTrigger::UpdatePosition() {
  if (!fCommand || !fTarget) return;
  const QRect button = FindButtonRect();
  fTarget->move(PlaceRibbonPopup(button, fTarget->size(), fAlignment, WorkAreaNearest(button)));
  if (!fPlaceholder) return;
  QWidget* const form = fPlaceholder->parentWidget();
  // The button is in screen coordinates, but a child widget is placed in those of its parent.
  fPlaceholder->setGeometry(QRect(form->mapFromGlobal(button.topLeft()), button.size()));
  fPlaceholder->show();
  // Raised last, so that sibling widgets of the form do not cover it and take the press.
  fPlaceholder->raise();
}

}  // namespace qel
