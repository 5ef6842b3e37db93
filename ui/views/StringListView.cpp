/*
 * Builds a captioned list with a button bar and keeps the order of its rows, the state of the
 * buttons and the layout in step. The constructor wires everything: selection events enable or
 * disable buttons, while the move buttons and drops of the list's own rows end in one of three
 * move methods. Those compute the new order in a plain vector, hand it to the tree through
 * ApplyRowOrder only if it differs, and then refresh the move buttons. Add, delete and menu clicks
 * are passed on to the owner's callbacks.
 */
#include "ui/views/StringListView.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "model/DragData.h"
#include "options/common/ColorHelper.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/Resources.h"
#include "ui/kit/SpeedButton.h"
#include "ui/views/VirtualTreeHeader.h"

namespace qel {

namespace {

constexpr int kStringListButtonSize = 27;
constexpr int kStringListButtonPanelRight = 3;
constexpr int kStringListButtonPanelTop = 6;
constexpr int kStringListGroupMargin = 9;
constexpr int kStringListContentPadding = 2;

// Unscaled height; the caller scales it. The fallback of 22 applies when the global options are
// absent or of another type, or when their line height is not positive.
int StringListLineHeight() {
  const auto* options = dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  return options != nullptr && options->GetLineHeight() > 0 ? options->GetLineHeight() : 22;
}

}  // namespace

TQelStringListView::TQelStringListView(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);

  fGroupBox = new QGroupBox(Translate("Insert Caption").c_str(), this);
  outer->addWidget(fGroupBox);
  auto* groupLayout = new QVBoxLayout(fGroupBox);
  const int margin = ScaleValue(*this, kStringListGroupMargin);
  // The top margin is provisional: LayoutButtonPanel replaces it once the height of the button bar
  // is known.
  groupLayout->setContentsMargins(margin, ScaleValue(*this, 2), 0, 0);

  fContentPanel = new TQelRoundablePanel(fGroupBox);
  groupLayout->addWidget(fContentPanel);
  auto* contentLayout = new QVBoxLayout(fContentPanel);
  const int padding = ScaleValue(*this, kStringListContentPadding);
  contentLayout->setContentsMargins(padding, padding, padding, padding);

  fListView = new TVirtualStringTreeEx(fContentPanel);
  fListView->setFrameShape(QFrame::NoFrame);
  fListView->setHeaderHidden(true);
  fListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Without tracking, mouse moves arrive only while a button is held, and the cursor set in
  // eventFilter would not follow the pointer.
  fListView->setMouseTracking(true);
  // In a Qt scroll area the viewport receives the mouse and context menu events, so the filter has
  // to sit there and not on the tree itself.
  fListView->viewport()->installEventFilter(this);
  fListView->SetDefaultNodeHeight(ScaleValue(*this, StringListLineHeight()));
  IColumnSetHeader& header = fListView->Header();
  header.AddColumn();
  header.SetFillColumn(0);
  contentLayout->addWidget(fListView);

  TVirtualTreeEvents& events = fListView->Events();
  events.OnGetText = [](PVirtualNode node, int, TVTExportType, std::string& text) {
    text = node->Data ? node->Data->GetFormattedString({}) : std::string();
  };
  // Shared by both selection events. It uses button pointers that are set further down, so no row
  // may be selected before the constructor has created them.
  const auto selectionChanged = [this](PVirtualNode) {
    fButtonDelete->setEnabled(fListView->SelectedCount() > 0);
    UpdateMoveButtons();
  };
  events.OnAddToSelection = selectionChanged;
  events.OnRemoveFromSelection = selectionChanged;
  // Rows are dragged within the list only: the drag carries no paths.
  events.OnCreateDataObject = [this](std::shared_ptr<IDataObject>& dataObject) {
    // A fresh object for each drag; its address is what later identifies the drag as the list's
    // own.
    fOwnDrag = New<TDragDataObject>(TDragData{});
    dataObject = fOwnDrag;
  };
  events.OnDragOver = [this](const std::shared_ptr<IDataObject>& dataObject, TShiftState, bool, TPoint, PVirtualNode,
                             std::uint32_t& effect, bool& accept) {
    // Compares identity, not content, so a foreign drag that is just as empty is refused. The null
    // check matters before the first drag, when fOwnDrag is null too and would match.
    accept = dataObject != nullptr && dataObject == fOwnDrag;
    if (accept) effect = kDropEffectMove;
  };
  events.OnDragDrop = [this](const std::shared_ptr<IDataObject>& dataObject, TShiftState, TPoint point,
                             std::uint32_t& effect) {
    if (dataObject == nullptr || dataObject != fOwnDrag) return;
    const THitInfo hit = fListView->GetHitTestInfoAt(point);
    bool above = false;
    if (hit.HitNode != nullptr) {
      // The upper quarter of a row drops above it; the rest on or below it.
      const TRect rect = fListView->GetDisplayRect(hit.HitNode, 0);
      // For a row from 40 to 62 the quarter is 22 / 4 = 5, so a Y of 40 to 44 drops above the row
      // and 45 or more drops below it.
      above = point.Y < rect.Top + (rect.Bottom - rect.Top) / 4;
    }
    // A drop on no row passes nullptr, which puts the rows at the end.
    MoveSelectedTo(hit.HitNode, above);
    effect = kDropEffectMove;
  };

  // The button bar lies over the group box's top right corner.
  fButtonPanel = new QWidget(this);
  auto* buttons = new QHBoxLayout(fButtonPanel);
  buttons->setContentsMargins(ScaleValue(*this, 1), ScaleValue(*this, 1), ScaleValue(*this, 1), ScaleValue(*this, 1));
  buttons->setSpacing(0);
  // The order of the calls is the order of the buttons from left to right, since each one is
  // appended to the layout.
  const auto makeButton = [&](const char* name, const char* hint) {
    auto* button = new TQelSpeedButton(fButtonPanel);
    button->setObjectName(name);
    button->setToolTip(Translate(hint).c_str());
    button->setFixedSize(ScaleValue(*this, kStringListButtonSize), ScaleValue(*this, kStringListButtonSize));
    buttons->addWidget(button);
    return button;
  };
  fButtonAdd = makeButton("ButtonAdd", "Add");
  fButtonDelete = makeButton("ButtonDelete", "Delete");
  fMoveUpButton = makeButton("MoveUpButton", "Move up");
  fMoveDownButton = makeButton("MoveDownButton", "Move down");
  fMenuButton = makeButton("MenuButton", "Menu");
  fButtonDelete->setEnabled(false);
  fMoveUpButton->setEnabled(false);
  fMoveDownButton->setEnabled(false);

  connect(fButtonAdd, &QToolButton::clicked, this, [this] {
    if (OnButtonAddClicked) OnButtonAddClicked(*this);
  });
  connect(fButtonDelete, &QToolButton::clicked, this, [this] {
    if (OnButtonDeleteClicked) OnButtonDeleteClicked(*this);
  });
  connect(fMoveUpButton, &QToolButton::clicked, this, [this] {
    // The rows move before the callback runs, so an owner that calls Strings() there gets the new
    // order.
    MoveSelectedUp();
    if (OnButtonUpClicked) OnButtonUpClicked(*this);
  });
  connect(fMoveDownButton, &QToolButton::clicked, this, [this] {
    MoveSelectedDown();
    if (OnButtonDownClicked) OnButtonDownClicked(*this);
  });
  connect(fMenuButton, &QToolButton::clicked, this, [this] { MenuButtonClick(); });

  // fStyle already holds Rounded, but only this call passes the style and its border on to the
  // content panel.
  SetStyle(TPanelStyle::Rounded);
  UpdateButtonImages();
  LayoutButtonPanel();
}

// The check box depends on the flag at the time of the call; changing the flag later leaves
// existing rows as they are. The move buttons are refreshed because a selected last row gains a
// row below it and can then move down.
PVirtualNode TQelStringListView::AddString(const std::string& text) {
  const PVirtualNode node = fListView->AddChild(New<TStringListItem>(text));
  if (fShowCheckboxes) fListView->SetChecked(node, false);
  UpdateMoveButtons();
  return node;
}

// A node without data yields an empty string, so the result has one entry per row and its
// positions match the display.
std::vector<std::string> TQelStringListView::Strings() const {
  std::vector<std::string> texts;
  for (const PVirtualNode node : RowsInOrder()) texts.push_back(node->Data ? node->Data->GetFormattedString({}) : "");
  return texts;
}

QString TQelStringListView::Caption() const { return fGroupBox->title(); }

void TQelStringListView::SetCaption(const QString& value) { fGroupBox->setTitle(value); }

void TQelStringListView::SetPopupMenu(QMenu* value) { fPopupMenu = value; }

void TQelStringListView::SetStyle(const TPanelStyle value) {
  fStyle = value;
  fContentPanel->SetStyle(value);
  fContentPanel->SetBorderStyle(value == TPanelStyle::Rounded ? TPanelBorderStyle::bsSingle
                                                              : TPanelBorderStyle::bsNone);
}

std::vector<PVirtualNode> TQelStringListView::RowsInOrder() const {
  std::vector<PVirtualNode> rows;
  for (PVirtualNode node = fListView->GetFirst(); node != nullptr; node = fListView->GetNext(node))
    rows.push_back(node);
  return rows;
}

// Works on a copy and walks towards the end, so a row that was swapped up is not met again and
// moves one step only; the opposite direction would carry it to the top. With 1 2 3 4 and rows 2
// and 3 selected, the first swap gives 2 1 3 4 and the second 2 3 1 4.
void TQelStringListView::MoveSelectedUp() {
  const std::vector<PVirtualNode> original = RowsInOrder();
  std::vector<PVirtualNode> rows = original;
  // In display order, each selected node before the node now above it.
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (fListView->IsSelected(rows[i])) std::swap(rows[i - 1], rows[i]);
  if (rows != original) fListView->ApplyRowOrder(rows);
  UpdateMoveButtons();
}

// Mirror of MoveSelectedUp, walking towards the front for the same reason. With four rows the
// first index tested is 2, so rows[i + 1] stays in range; with no row or one row the start value 0
// skips the loop and avoids an unsigned underflow.
void TQelStringListView::MoveSelectedDown() {
  const std::vector<PVirtualNode> original = RowsInOrder();
  std::vector<PVirtualNode> rows = original;
  // From the last, each selected node after the node now below it.
  for (std::size_t i = rows.size() > 1 ? rows.size() - 1 : 0; i-- > 0;)
    if (fListView->IsSelected(rows[i])) std::swap(rows[i], rows[i + 1]);
  if (rows != original) fListView->ApplyRowOrder(rows);
  UpdateMoveButtons();
}

// Splits the rows into selected and unselected ones and inserts the first group into the second as
// one block. With 1 2 3 4, rows 1 and 3 selected and a drop after 4, the groups are 1 3 and 2 4,
// and the result is 2 4 1 3.
void TQelStringListView::MoveSelectedTo(PVirtualNode target, const bool pAbove) {
  // Dropped onto one of the dragged rows: nothing moves.
  if (target != nullptr && fListView->IsSelected(target)) return;
  const std::vector<PVirtualNode> original = RowsInOrder();
  std::vector<PVirtualNode> moved;
  std::vector<PVirtualNode> rest;
  // Both groups keep their display order, so scattered rows arrive together but in their old
  // sequence.
  for (const PVirtualNode node : original) (fListView->IsSelected(node) ? moved : rest).push_back(node);
  if (moved.empty()) return;
  // The end is the default, used for nullptr or a target not in the list. A selected target has
  // already returned above, so a listed one is found in rest.
  auto position = rest.end();
  if (const auto at = std::find(rest.begin(), rest.end(), target); at != rest.end()) position = pAbove ? at : at + 1;
  rest.insert(position, moved.begin(), moved.end());
  if (rest != original) fListView->ApplyRowOrder(rest);
  UpdateMoveButtons();
}

// Has to run after every change of order or selection. The first and last rows alone decide: with
// the second and fourth of four rows selected, up is enabled and down is not.
void TQelStringListView::UpdateMoveButtons() {
  if (fListView->SelectedCount() == 0) {
    fMoveUpButton->setEnabled(false);
    fMoveDownButton->setEnabled(false);
    return;
  }
  const PVirtualNode first = fListView->GetFirst();
  const PVirtualNode last = fListView->GetLast();
  fMoveUpButton->setEnabled(first != nullptr && !fListView->IsSelected(first));
  fMoveDownButton->setEnabled(last != nullptr && !fListView->IsSelected(last));
}

void TQelStringListView::UpdateButtonImages() {
  // Judged by the palette's base colour, which is why changeEvent calls this again when the
  // palette or style changes.
  const bool dark = TColorHelper::IsDark(ToTColor(palette().color(QPalette::Base)));
  TQelResources& resources = QelResources();
  TVirtualImageList& images = resources.GetVirtualImageList(this);
  const std::pair<TQelSpeedButton*, int> pictures[] = {{fButtonAdd, ImageIndex::Plus_Simple},
                                                      {fButtonDelete, ImageIndex::Minus_Simple},
                                                      {fMoveUpButton, ImageIndex::ArrowUpSimple},
                                                      {fMoveDownButton, ImageIndex::ArrowDownSimple},
                                                      {fMenuButton, ImageIndex::MenuDots}};
  for (const auto& [button, index] : pictures)
    button->setIcon(images.GetIcon(dark ? resources.GetDarkModeIndex(index) : index));
}

// Places the bar by hand, since no layout manages it. At scale 1 with five buttons it is 5 * 27 +
// 2 = 137 wide and 29 high, so in a view 300 wide it starts at x = 300 - 3 - 137 = 160.
void TQelStringListView::LayoutButtonPanel() {
  int visible = 0;
  // isHidden tells whether a button itself was hidden. isVisible would be false for all of them
  // until the window is shown, and the bar would get no room for buttons.
  for (const TQelSpeedButton* button : {fButtonAdd, fButtonDelete, fMoveUpButton, fMoveDownButton, fMenuButton})
    if (!button->isHidden()) ++visible;
  const int width = ScaleValue(*this, kStringListButtonSize) * visible + ScaleValue(*this, 2);
  const int height = ScaleValue(*this, kStringListButtonSize) + ScaleValue(*this, 2);
  fButtonPanel->setGeometry(this->width() - ScaleValue(*this, kStringListButtonPanelRight) - width,
                            ScaleValue(*this, kStringListButtonPanelTop), width, height);
  fButtonPanel->raise();
  // The list starts below the bar, which reaches lower than the caption.
  if (auto* groupLayout = fGroupBox->layout()) {
    const int contentsTop = fGroupBox->y() + fGroupBox->contentsRect().top();
    const int spacing = ScaleValue(*this, 2);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A bar at top 6 and 29
    // high ends at 35; if the contents start at 20, the margin is 35 + 2 - 20 = 17. It never falls
    // below the spacing.
    const int top = std::max(spacing, fButtonPanel->geometry().bottom() + 1 + spacing - contentsTop);
    QMargins margins = groupLayout->contentsMargins();
    // Setting margins invalidates the layout, so an unchanged value is left alone.
    if (margins.top() != top) {
      margins.setTop(top);
      groupLayout->setContentsMargins(margins);
    }
  }
}

void TQelStringListView::MenuButtonClick() {
  // popup returns at once, so the callback below runs while the menu is open. Without a menu, only
  // the callback runs.
  if (fPopupMenu != nullptr) fPopupMenu->popup(fMenuButton->mapToGlobal(QPoint(0, fMenuButton->height())));
  if (OnButtonMenuClicked) OnButtonMenuClicked(*this);
}

void TQelStringListView::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayoutButtonPanel();
}

void TQelStringListView::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) UpdateButtonImages();
}

// Mouse moves fall through to the base class, so the tree still handles them. A context menu event
// is consumed once the popup is shown; without a menu it goes on to the tree.
bool TQelStringListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fListView->viewport()) {
    if (event->type() == QEvent::MouseMove) {
      // The hand over a node, the arrow elsewhere.
      const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
      const bool overNode = fListView->NodeOfIndex(fListView->indexAt(point)) != nullptr;
      fListView->viewport()->setCursor(overNode ? Qt::PointingHandCursor : Qt::ArrowCursor);
    } else if (event->type() == QEvent::ContextMenu && fPopupMenu != nullptr) {
      fPopupMenu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace qel
