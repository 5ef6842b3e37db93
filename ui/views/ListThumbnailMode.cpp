/*
 * Switches a list between its tree and a thumbnail grid laid over it, and remembers the mode per
 * presenter ID in the global options. The toggle button, Ctrl+wheel and the stored mode all go to
 * the SetThumbnailMode handler if one is set, otherwise straight to the method of that name. That
 * method creates the grid on first need, hides or shows the tree, refreshes the grid and saves the
 * mode. The tree stays the owner of checked and selected state, which the grid writes back through
 * callbacks.
 */
#include "ui/views/ListThumbnailMode.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/views/PresenterActions.h"
#include "ui/views/ThumbnailGeometry.h"
#include "ui/views/ThumbnailView.h"

namespace qel {

namespace {

// Yields null when the options instance is of another type, so StoreMode and StoredMode test the
// result and then work without persistence.
TQELDiskSpaceGlobalOptions* ThumbnailOptions() noexcept {
  return dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
}

}  // namespace

TListThumbnailMode::TListThumbnailMode(IVirtualTree& pTree, const TGUID& pPresenterID, THandlers pHandlers)
    : fTree(pTree), fPresenterID(pPresenterID), fHandlers(std::move(pHandlers)) {
  if (QWidget* const tree = TreeWidget()) tree->installEventFilter(this);
}

// The tree must still be alive here, since the filter is removed through the fTree reference.
TListThumbnailMode::~TListThumbnailMode() {
  if (QWidget* const tree = TreeWidget()) tree->removeEventFilter(this);
  // The button is a child of the tree's parent and could outlive this object, while its click
  // lambdas hold a pointer to it.
  delete fThumbnailToggleButton.data();
  fVirtualThumbnailView.reset();
}

QWidget* TListThumbnailMode::TreeWidget() const { return dynamic_cast<QWidget*>(&fTree); }

void TListThumbnailMode::SetSupportsThumbnailView(const bool pValue) {
  if (pValue == fSupportsThumbnailView) return;
  fSupportsThumbnailView = pValue;
  if (!pValue) {
    delete fThumbnailToggleButton.data();
    fThumbnailToggleButton = nullptr;
    return;
  }
  (void)GetThumbnailToggleButton();
  // The mode chosen last for this list comes back.
  if (const TThumbnailMode stored = StoredMode(); stored != TThumbnailMode::disabled) {
    // The handler replaces the direct call: when it is set, the mode changes only if the handler
    // itself leads back to SetThumbnailMode.
    if (fHandlers.SetThumbnailMode)
      fHandlers.SetThumbnailMode(stored);
    else
      SetThumbnailMode(stored);
  }
}

TThumbnailMode TListThumbnailMode::GetThumbnailMode() const {
  return fVirtualThumbnailView ? fVirtualThumbnailView->ThumbnailMode() : TThumbnailMode::disabled;
}

void TListThumbnailMode::SetThumbnailMode(const TThumbnailMode pMode) {
  // Without a grid the current mode counts as disabled, so asking for disabled at that point
  // returns here and creates nothing.
  if (!fSupportsThumbnailView || pMode == GetThumbnailMode()) return;
  QWidget* const tree = TreeWidget();
  if (tree == nullptr || tree->parentWidget() == nullptr) return;
  if (!fVirtualThumbnailView) CreateThumbnailView(pMode);
  // The tree keeps its place in the layout while the grid lies over it.
  QSizePolicy policy = tree->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  tree->setSizePolicy(policy);
  fVirtualThumbnailView->SetThumbnailMode(pMode);
  // The tree is visible in disabled mode only; in the other modes it stays hidden but goes on
  // supplying the nodes and the geometry.
  tree->setVisible(pMode == TThumbnailMode::disabled);
  FollowTreeGeometry();
  if (pMode != TThumbnailMode::disabled) {
    fVirtualThumbnailView->Frame().raise();
    // The keyboard moves to what shows, if the list had it.
    if (tree->hasFocus() || QApplication::focusWidget() == nullptr) fVirtualThumbnailView->ControlList().setFocus();
  } else if (fVirtualThumbnailView->ControlList().hasFocus()) {
    tree->setFocus();
  }
  // SyncThumbnailView does nothing while the mode is disabled, so the grid may have missed changes
  // and needs a full update. This has to follow the mode change above, or the call would return
  // early.
  SyncThumbnailView(true);
  PositionThumbnailToggleButton();
  StoreMode(pMode);
}

void TListThumbnailMode::CreateThumbnailView(const TThumbnailMode pMode) {
  QWidget* const tree = TreeWidget();
  fVirtualThumbnailView = std::make_unique<TVirtualThumbnailView>(tree->parentWidget(), fPresenterID, fTree);
  TVirtualThumbnailView& view = *fVirtualThumbnailView;
  view.OnItemChecked = [this](const PVirtualNode pNode, const bool pValue) { fTree.SetChecked(pNode, pValue); };
  view.OnItemSelected = [this](const PVirtualNode pNode, const bool pValue) { fTree.SetSelected(pNode, pValue); };
  view.OnItemDoubleClicked = [this] {
    if (fHandlers.ItemDoubleClicked) fHandlers.ItemDoubleClicked();
  };
  view.OnMouseWheel = [this](const TShiftState pShift, const int pDelta, TPoint, bool& pHandled) {
    MouseWheel(pShift, pDelta, pHandled);
  };
  view.OnBeginUpdate = [this] { fTree.BeginUpdate(); };
  view.OnEndUpdate = [this] { fTree.EndUpdate(); };
  view.OnRename = [this](const PVirtualNode pNode, const std::string&, const std::string& pNewName) {
    if (fHandlers.Rename) fHandlers.Rename(pNode, pNewName);
  };
  (void)pMode;
}

void TListThumbnailMode::FollowTreeGeometry() {
  QWidget* const tree = TreeWidget();
  if (!fVirtualThumbnailView || tree == nullptr) return;
  // The grid is created with the tree's parent, so the tree's geometry can be used without mapping
  // coordinates.
  fVirtualThumbnailView->Frame().setGeometry(tree->geometry());
}

void TListThumbnailMode::StepThumbnailMode(const bool pLarger) {
  // The step starts from the mode at the time of the call, so two queued wheel steps build on each
  // other.
  const TThumbnailMode next = StepThumbnailModeFrom(GetThumbnailMode(), pLarger);
  if (fHandlers.SetThumbnailMode)
    fHandlers.SetThumbnailMode(next);
  else
    SetThumbnailMode(next);
}

void TListThumbnailMode::MouseWheel(const TShiftState pShift, const int pWheelDelta, bool& pHandled) {
  // Without Ctrl the event is left unhandled. Only the sign of the delta counts: 120 and 240 both
  // give one step larger, -120 one step smaller.
  if (!fSupportsThumbnailView || pHandled || !pShift.Contains(TShiftStateFlag::ssCtrl) || pWheelDelta == 0) return;
  const bool larger = pWheelDelta > 0;
  // The mode changes once the wheel event has been handled: the grid that
  // sent it may be hidden by the change.
  QTimer::singleShot(0, this, [this, larger] { StepThumbnailMode(larger); });
  pHandled = true;
}

void TListThumbnailMode::SyncThumbnailView(const bool pFull) {
  if (!fVirtualThumbnailView || GetThumbnailMode() == TThumbnailMode::disabled) return;
  const auto& nodes = fVirtualThumbnailView->GetNodes();
  // A first node that differs from the tree's forces a full update even if the caller asked for a
  // light one. With no nodes in the grid, pFull alone decides.
  const bool full = pFull || (!nodes.empty() && nodes.front() != fTree.GetFirst());
  fVirtualThumbnailView->Update(full);
}

// False means no grid is showing and nothing was done; true says only that the request was passed
// to the grid.
bool TListThumbnailMode::RenameCurrentSelected() {
  if (!fVirtualThumbnailView || GetThumbnailMode() == TThumbnailMode::disabled) return false;
  fVirtualThumbnailView->RenameCurrentSelected();
  return true;
}

TQelThumbnailToggleButton* TListThumbnailMode::GetThumbnailToggleButton() {
  if (fThumbnailToggleButton) return fThumbnailToggleButton;
  QWidget* const tree = TreeWidget();
  if (tree == nullptr || tree->parentWidget() == nullptr) return nullptr;
  auto* const button = new TQelThumbnailToggleButton(tree->parentWidget());
  button->setObjectName(QStringLiteral("ThumbnailToggleButton"));
  const auto setMode = [this](const TThumbnailMode pMode) {
    if (fHandlers.SetThumbnailMode)
      fHandlers.SetThumbnailMode(pMode);
    else
      SetThumbnailMode(pMode);
    // SetThumbnailMode returns early if the mode is already current, so this call sets the checked
    // states again after such a click.
    PositionThumbnailToggleButton();
  };
  button->SetOnLeftButtonClick([setMode] { setMode(TThumbnailMode::disabled); });
  button->SetOnRightButtonClick([setMode] { setMode(TThumbnailMode::large); });
  // The field is set before positioning, because PositionThumbnailToggleButton returns at once
  // while it is null.
  fThumbnailToggleButton = button;
  button->show();
  PositionThumbnailToggleButton();
  return button;
}

void TListThumbnailMode::PositionThumbnailToggleButton() {
  QWidget* const tree = TreeWidget();
  if (!fThumbnailToggleButton || tree == nullptr) return;
  TQelThumbnailToggleButton& button = *fThumbnailToggleButton;
  const TThumbnailMode mode = GetThumbnailMode();
  // Both halves are derived from the mode, so in veryLarge neither is checked.
  button.LeftButton().setChecked(mode == TThumbnailMode::disabled);
  button.RightButton().setChecked(mode == TThumbnailMode::large);
  const int margin = ScaleValue(*tree, kThumbnailToggleMargin);
  // The scroll bars of what shows: the tree's, or the grid's.
  int verticalBar = 0;
  int horizontalBar = 0;
  if (mode != TThumbnailMode::disabled && fVirtualThumbnailView) {
    if (fVirtualThumbnailView->ScrollbarVisible(true)) verticalBar = fVirtualThumbnailView->ScrollbarSize(true);
    if (fVirtualThumbnailView->ScrollbarVisible(false)) horizontalBar = fVirtualThumbnailView->ScrollbarSize(false);
  } else if (auto* const area = dynamic_cast<QAbstractScrollArea*>(tree)) {
    if (area->verticalScrollBar()->isVisible()) verticalBar = area->verticalScrollBar()->width();
    if (area->horizontalScrollBar()->isVisible()) horizontalBar = area->horizontalScrollBar()->height();
  }
  const QRect list = tree->geometry();
  // Places the button in the bottom right corner, clear of the scroll bars. With a list at left 0
  // and 400 wide, a margin of 8, a button 60 wide and a bar of 17, x is 400 - 8 - 60 - 17 = 315.
  button.move(list.left() + list.width() - margin - button.width() - verticalBar,
              list.top() + list.height() - button.height() - margin - horizontalBar);
  // SetThumbnailMode raises the grid's frame, which would otherwise cover the button.
  button.raise();
}

bool TListThumbnailMode::eventFilter(QObject* const watched, QEvent* const event) {
  if (watched == TreeWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
    FollowTreeGeometry();
    PositionThumbnailToggleButton();
  }
  // The event is only observed, never consumed, so the tree still handles its own move or resize.
  return QObject::eventFilter(watched, event);
}

void TListThumbnailMode::StoreMode(const TThumbnailMode pMode) const {
  auto* const options = ThumbnailOptions();
  if (options == nullptr) return;
  if (!options->GetThumbnailModes()) options->SetThumbnailModes(std::make_shared<TSerializableGUIDIntegerDictionary>());
  // The mode is saved as its number, so renumbering the enumerators would change the meaning of
  // stored values. Disabled is saved too and replaces an earlier grid mode.
  options->GetThumbnailModes()->AddOrSetValue(fPresenterID, static_cast<std::int32_t>(pMode));
}

TThumbnailMode TListThumbnailMode::StoredMode() const {
  const auto* const options = ThumbnailOptions();
  if (options == nullptr || !options->GetThumbnailModes()) return TThumbnailMode::disabled;
  const auto& items = options->GetThumbnailModes()->Items();
  const auto found = items.find(fPresenterID);
  if (found == items.end()) return TThumbnailMode::disabled;
  // The upper bound is veryLarge, so a mode added above it would be read back as disabled until
  // the check is extended.
  const std::int32_t value = found->second;
  // A stored value from elsewhere outside the modes counts as none.
  if (value < 0 || value > static_cast<std::int32_t>(TThumbnailMode::veryLarge)) return TThumbnailMode::disabled;
  return static_cast<TThumbnailMode>(value);
}

}  // namespace qel
