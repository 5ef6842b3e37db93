/*
 * Shows the locations of a popup's tick list as a single row of labels and keeps the two in step.
 * Ticking a row creates or updates its label, and ticking a label sets the rows with the same path
 * key. Typed, pasted and dropped paths enter through the list, whose add and check events then
 * produce the labels; during a bulk update these wait until the last EndUpdate rebuilds them.
 * LayoutStrip runs after each added or removed label and moves what does not fit out of view. The
 * event filter turns mouse and key input on labels and editor into selection, editing and removal.
 */
#include "ui/locations/DriveListPanel.h"

#include <algorithm>

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QAction>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/localization/Localization.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/ShellPaths.h"
#include "enumerators/NetworkPaths.h"
#include "model/ClipboardAccess.h"
#include "product/Options.h"
#include "ui/kit/ControlHelpers.h"

namespace qel {
namespace {

constexpr int kDriveListPanelHeight = 25;
constexpr int kDriveListLabelMaxWidth = 300;
// The margins and the size of the remove button are scaled where they are laid out; the panel
// height and the maximum label width are used as they stand.
constexpr int kDriveListLabelMarginLeft = 4;
constexpr int kDriveListLabelMarginRight = 12;
const char* const kDriveListExpandHint = "<Click here to expand the list>";
const char* const kDriveListContentHint =
    "Click here to add more search paths. Press Ctrl + V afterwards to paste a path from the clipboard.";
constexpr int kDriveListRemoveButtonSize = 10;
constexpr int kDriveListRemoveButtonPollMs = 100;

// The key of a path among the labels, the list's own: another spelling of
// a path ("/r/./a", "/r//a", "/r/a/") is no other label.
std::string DriveListPanelKey(const std::string& path) { return FileListPathKey(path); }

}  // namespace

// A URL or a relative path such as "docs" fails the first test. A network location that is mounted
// under an ordinary path passes it and is left to the second.
bool IsLocalDrive(const std::string& path) { return path.starts_with('/') && !IsNetworkPath(path); }

// Returns the first label whose grown rectangle holds the point, or -1. Labels that LayoutStrip
// has moved below the row have a top of at least the row height and are skipped, so they cannot be
// hit through the growth margin.
int RemoveButtonTarget(const std::vector<QRect>& labels, const QPoint& point, int rowHeight, const QMargins& grow) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const QRect& label = labels[i];
    if (label.top() >= rowHeight) continue;
    if (label.marginsAdded(grow).contains(point)) return static_cast<int>(i);
  }
  return -1;
}

void TPathLabelEx::SetSelected(bool value) {
  if (fSelected == value) return;
  fSelected = value;
  update();
}

void TPathLabelEx::paintEvent(QPaintEvent* event) {
  // The highlight goes down first, so that the base class draws text and image over it. The
  // painter lives in this block only because Qt allows one active painter per widget, and the base
  // class may open its own.
  if (fSelected) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Highlight).lighter(160));
  }
  TQelPathLabel::paintEvent(event);
}

TQelDriveListPanel::TQelDriveListPanel(QWidget* parent, const TQelDriveListPopup::TListFactory& factory,
                                       TDriveListHooks hooks)
    : TQelPopupPanel<TQelDriveListPopup>(parent),
      fContentPanel(new QWidget(this)),
      fEllipsis(new QLabel(QStringLiteral("..."), this)),
      fExpandHint(new QLabel(QString::fromUtf8(kDriveListExpandHint), fContentPanel)),
      fAddNewButton(new QToolButton(this)),
      fPathEdit(new TQelPathEdit(fContentPanel)),
      fRemoveButton(new QToolButton(fContentPanel)),
      fRemoveButtonTimer(new QTimer(this)),
      fAddNewAction(new QAction(this)) {
  setObjectName(QStringLiteral("DriveListPanel"));
  setFocusPolicy(Qt::NoFocus);
  setMinimumHeight(kDriveListPanelHeight);
  resize(width(), kDriveListPanelHeight);
  InitDropTarget();

  fContentPanel->setObjectName(QStringLiteral("DriveListPanel_ContentPanel"));
  fContentPanel->installEventFilter(this);
  fEllipsis->setObjectName(QStringLiteral("DriveListPanel_Ellipsis"));
  fEllipsis->hide();
  fEllipsis->installEventFilter(this);
  fExpandHint->setAlignment(Qt::AlignCenter);
  // Clicks pass through the hint to the content panel, whose press is what opens the popup.
  fExpandHint->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette hintPalette = fExpandHint->palette();
  hintPalette.setColor(QPalette::WindowText, hintPalette.color(QPalette::Disabled, QPalette::WindowText));
  fExpandHint->setPalette(hintPalette);

  fPathEdit->setObjectName(QStringLiteral("DriveListPanel_PathEdit"));
  fPathEdit->SetFolderMode(true);
  fPathEdit->SetShowImage(false);
  fPathEdit->hide();
  fPathEdit->Edit().installEventFilter(this);
  // Leaving the editor (for another control or window) commits it.
  fPathEdit->OnExit = [this](TQelPathEdit&) {
    if (fPathEditShowing) EndEdit();
  };
  // With the completer's list open, Enter reaches the edit past its event
  // filters; the edit still reports it.
  connect(&fPathEdit->Edit(), &QLineEdit::returnPressed, this, [this] {
    if (fPathEditShowing) EndEdit();
  });
  // The browse button adds a folder through the popup's browser instead.
  fPathEdit->OnButtonClick = [this](TQelPathEdit&, bool& allowOpen) {
    // Keeps the editor from opening its own dialog.
    allowOpen = false;
    Popup()->BrowseForFolder();
    // The browser may take the focus from the editor and so have ended the edit already, hence the
    // test afterwards.
    if (fPathEditShowing) EndEdit();
  };

  fAddNewButton->setObjectName(QStringLiteral("add_new_button"));
  fAddNewButton->setAutoRaise(true);
  fAddNewButton->setFixedSize(16, 16);
  fAddNewAction->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
  fAddNewAction->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
  QObject::connect(fAddNewAction, &QAction::triggered, this, [this] { Popup()->BrowseForFolder(); });
  fAddNewButton->setDefaultAction(fAddNewAction);

  // The remove button waits hidden (no height) until the mouse rests on a
  // label; while the mouse is over the strip its position is followed.
  fRemoveButton->setObjectName(QStringLiteral("remove_pathlabel_button"));
  fRemoveButton->setAutoRaise(true);
  fRemoveButton->setFocusPolicy(Qt::NoFocus);
  fRemoveButton->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
  if (fRemoveButton->icon().isNull()) fRemoveButton->setText(QStringLiteral("x"));
  fRemoveButton->setGeometry(0, 1, kDriveListRemoveButtonSize, 0);
  fRemoveButton->hide();
  QObject::connect(fRemoveButton, &QToolButton::clicked, this, [this] {
    // The label may have been deleted while the button was still on screen; then there is nothing
    // to remove and the button just goes away.
    if (fRemoveButtonLabel != nullptr)
      RemovePathLabel(fRemoveButtonLabel.data());
    else
      HideRemoveButton();
  });
  fRemoveButtonTimer->setInterval(kDriveListRemoveButtonPollMs);
  // The cursor is polled because labels and their children receive the mouse moves themselves. It
  // is mapped to the content panel, the parent of the labels, so it can be compared with their
  // geometry directly.
  QObject::connect(fRemoveButtonTimer, &QTimer::timeout, this,
                   [this] { UpdateRemoveButton(fContentPanel->mapFromGlobal(QCursor::pos())); });

  auto* popup = new TQelDriveListPopup(this, factory, std::move(hooks));
  popup->SetLocalPathsOnly(false);
  // The popup has to be in place before the first use of DriveList() below.
  SetPopup(popup);
  popup->TriggerControls().emplace_back(fContentPanel);
  popup->TriggerControls().emplace_back(fEllipsis);
  popup->OnPathRemoved = [this](const std::string& path) { ItemDeleted(path); };

  auto& list = DriveList();
  list.OnAddItem = [this](TQelFileListItem& item, bool& canAdd) { DriveListAddItem(item, canAdd); };
  list.OnCheckStateChanged = [this](TQelBaseShellListView*, int index, const std::string& path,
                                    TQelSelectionState state) { DriveListCheckStateChanged(index, path, state); };
  list.Clear();
  // Set only after the first Clear: until then DriveListAddItem refuses non-local paths without
  // reporting them.
  fDriveListInitialised = true;
  LanguageChanged();
  fLanguageHandler = TLocalization::GetOnChange().Add([this](const std::string&) { LanguageChanged(); });
}

TQelDriveListPanel::~TQelDriveListPanel() {
  // The change event outlives the panel and its handler captures this, so it is removed first.
  TLocalization::GetOnChange().Remove(fLanguageHandler);
  fDestroying = true;
  if (Popup() != nullptr) {
    // These callbacks capture the panel too. They are cut here because the popup and its list can
    // still exist after this destructor body, when the panel's own members are already going.
    Popup()->OnPathRemoved = nullptr;
    DriveList().OnAddItem = nullptr;
    DriveList().OnCheckStateChanged = nullptr;
  }
}

void TQelDriveListPanel::LanguageChanged() {
  fContentPanel->setToolTip(QString::fromStdString(Translate(kDriveListContentHint)));
  fExpandHint->setText(QString::fromStdString(Translate(kDriveListExpandHint)));
  fAddNewAction->setText(QString::fromStdString(Translate("&Add new path")));
  // The shortcut is filled in after translation, so each language can put {0} where it suits the
  // sentence.
  fAddNewAction->setToolTip(
      QString::fromStdString(Translate("Opens a dialog that allows to select a new drive or path. ({0})"))
          .replace(QStringLiteral("{0}"), fAddNewAction->shortcut().toString(QKeySequence::NativeText)));
  // The button takes over the text of its default action whenever that changes, so the fallback
  // sign has to be set again after the lines above.
  if (fAddNewButton->icon().isNull()) fAddNewButton->setText(QStringLiteral("+"));
  LayoutStrip();  // the hint's width changed
}

void TQelDriveListPanel::SetLocalDrivesOnly(bool value) {
  fLocalDrivesOnly = value;
  Popup()->SetLocalPathsOnly(value);
}

void TQelDriveListPanel::SetOptions(std::shared_ptr<tolvane::TGlobalOptions> options) {
  fOptions = std::move(options);
  // A height of zero or less counts as not stored. With a stored 120 and a minimum of 200 the
  // popup becomes 200 high.
  if (fOptions != nullptr && fOptions->GetDriveListPanelHeight() > 0)
    Popup()->resize(Popup()->width(), std::max(fOptions->GetDriveListPanelHeight(), Popup()->minimumHeight()));
}

// ---- Paths and labels

void TQelDriveListPanel::AddPath(const std::string& path, bool checked, bool showUncheckedPathInPanel) {
  if (path.empty()) return;
  Popup()->ExcludeList().Remove(path);
  TQelFileListItem* item = nullptr;
  try {
    item = DriveList().Add(path, checked);
  } catch (const EArgumentException&) {
    return;  // a location the list cannot show
  }
  // A ticked path gets its label from the list's own events, so only an unticked one that is
  // wanted in the strip needs a label made here.
  if (item != nullptr && showUncheckedPathInPanel && !checked) (void)AddPathLabel(item->GetPath(), false);
}

// Leading hyphens mark a path to add unticked: "-/data" adds /data unticked, "/data" adds it
// ticked, and an entry of hyphens only, or an empty one, is skipped.
void TQelDriveListPanel::AddPaths(const std::vector<std::string>& paths, bool addUncheckedPathsToPanel) {
  BeginUpdate();
  for (const auto& entry : paths) {
    const auto first = entry.find_first_not_of('-');
    if (first == std::string::npos) continue;
    if (first > 0)
      AddPath(entry.substr(first), false, addUncheckedPathsToPanel);
    else
      AddPath(entry, true, addUncheckedPathsToPanel);
  }
  EndUpdate();
}

void TQelDriveListPanel::EndUpdate() {
  // Updates may be nested, and only the last end refreshes the labels. An end without a begin
  // leaves the count at zero.
  if (fUpdateCount > 0 && --fUpdateCount == 0) RefreshPathLabels();
}

TPathLabelEx* TQelDriveListPanel::PathLabel(const std::string& path) const {
  const auto found = fLabels.find(DriveListPanelKey(path));
  return found == fLabels.end() ? nullptr : found->second;
}

std::vector<TPathLabelEx*> TQelDriveListPanel::Labels() const {
  std::vector<TPathLabelEx*> labels;
  for (const auto& [path, label] : fLabels) labels.push_back(label);
  // The map yields the labels ordered by path key. The partition pulls the leading path to the
  // front and, being stable, keeps that order for the rest.
  if (!fLeadingPath.empty())
    std::stable_partition(labels.begin(), labels.end(),
                          [this](const TPathLabelEx* label) { return label->GetPath() == fLeadingPath; });
  return labels;
}

void TQelDriveListPanel::SetLeadingPath(std::string path) {
  fLeadingPath = std::move(path);
  LayoutStrip();
}

std::vector<std::string> TQelDriveListPanel::GetPathsInPanel(TSelection which) const {
  std::vector<std::string> paths;
  for (const auto& [key, label] : fLabels) {
    // For the two partial selections, the label's tick is compared with whether ticked ones were
    // asked for; anything but slAll and slChecked thus yields the unticked labels.
    if (which == TSelection::slAll || (which == TSelection::slChecked) == label->GetChecked())
      paths.push_back(label->GetPath());
  }
  return paths;
}

TPathLabelEx* TQelDriveListPanel::AddPathLabel(const std::string& path, bool checked) {
  // A path that already has a label, in any spelling with the same key, gets that label back
  // unchanged; the checked argument is then ignored.
  if (auto* existing = PathLabel(path)) return existing;
  auto* label = new TPathLabelEx(fContentPanel);
  label->setObjectName(QStringLiteral("DriveListPanel_PathLabel"));
  label->setMaximumWidth(kDriveListLabelMaxWidth);
  label->setFocusPolicy(Qt::StrongFocus);
  label->SetDisplayType(fDisplayType);
  label->SetShowCheckbox(true);
  label->SetShellContextMenu(false);  // a right click opens the label's own menu, if any
  // The size is taken before this label is inserted, so the first ten labels fit their text and
  // from the eleventh on new ones start 100 wide.
  label->SetAutoSize(fLabels.size() < 10);
  if (!label->AutoSize()) label->resize(100, label->height());
  label->SetChecked(checked);
  label->SetPath(path);
  // Connected after the tick and path are set, so the initial state is not sent back to the list
  // as a user's change.
  label->OnCheckStateChanged = [this](TQelPathLabel& sender) { LabelCheckChanged(sender); };
  label->installEventFilter(this);
  // A click lands on the child under the mouse rather than on the label, so the children are
  // watched too and LabelOf maps them back.
  for (QObject* child : label->children())
    if (child->isWidgetType()) child->installEventFilter(this);
  fLabels.emplace(DriveListPanelKey(path), label);
  label->show();
  LayoutStrip();
  if (OnPathLabelAdded) OnPathLabelAdded(*label);
  return label;
}

void TQelDriveListPanel::DeletePathFromPanel(const std::string& path) {
  if (fDestroying) return;
  const auto found = fLabels.find(DriveListPanelKey(path));
  if (found == fLabels.end()) return;
  TPathLabelEx* label = found->second;
  // The label's own spelling is reported to the owner, which may differ from the one passed in.
  const std::string mappedPath = label->GetPath();
  if (fLastFocused == label) fLastFocused = nullptr;
  if (fRemoveButtonLabel == label) HideRemoveButton();
  // The label leaves the map before the layout and the callback run, so neither can still find it.
  fLabels.erase(found);
  label->OnCheckStateChanged = nullptr;
  label->hide();
  label->deleteLater();  // it may be the label whose key or click brought us here
  LayoutStrip();
  update();
  if (OnDeletePathFromPanel) OnDeletePathFromPanel(mappedPath);
}

void TQelDriveListPanel::RemovePath(const std::string& path) {
  // Unticked before the label goes: a row left ticked would get its label back at the next
  // RefreshPathLabels. The row itself stays in the list.
  SetItemsChecked(path, false);
  DeletePathFromPanel(path);
}

void TQelDriveListPanel::Clear() {
  // Works on a copy of the paths because each deletion changes fLabels.
  for (const auto& path : GetPathsInPanel(TSelection::slAll)) DeletePathFromPanel(path);
}

void TQelDriveListPanel::RefreshPathLabels() {
  // EndEdit calls this method again, but clears fPathEditShowing first, so the nesting stops after
  // one level.
  if (fPathEditShowing) EndEdit();
  auto& list = DriveList();
  std::map<std::string, bool> items;
  for (int i = 0; i < list.ItemCount(); ++i) {
    const auto& item = list.FileItem(i);
    // Rows that share a key are merged, and one ticked row is enough. With "/a" unticked and "/a/"
    // ticked the key counts as ticked.
    auto& checked = items[DriveListPanelKey(list.GetFullPath(i))];
    checked = checked || item.GetCheckState() == TQelSelectionState::ssChecked;
  }
  // Only labels without any row are removed; a label whose row is merely unticked stays.
  for (const auto& path : GetPathsInPanel(TSelection::slAll))
    if (!items.contains(DriveListPanelKey(path))) DeletePathFromPanel(path);
  for (int i = 0; i < list.ItemCount(); ++i) {
    const std::string path = list.GetFullPath(i);
    if (items[DriveListPanelKey(path)] && PathLabel(path) == nullptr) (void)AddPathLabel(path, true);
  }
}

void TQelDriveListPanel::SetItemsChecked(const std::string& path, bool checked) {
  auto& list = DriveList();
  // Sets every row with the same key, so different spellings of a path do not drift apart.
  for (int i = 0; i < list.ItemCount(); ++i)
    if (DriveListPanelKey(list.GetFullPath(i)) == DriveListPanelKey(path)) list.FileItem(i).SetChecked(checked);
}

void TQelDriveListPanel::EnsurePathSelected() {
  if (DirectoryExistsNT("/")) AddPath("/", true);
}

// The index counts all actions of the menu, separators included. In a menu of four, index 1
// inserts before the second, while -1 or 4 appends.
void TQelDriveListPanel::AddMenuItem(QAction* item, int index) {
  auto& menu = Popup()->ContextMenu();
  const auto actions = menu.actions();
  if (index < 0 || index >= actions.size())
    menu.addAction(item);
  else
    menu.insertAction(actions[index], item);
}

QAction* TQelDriveListPanel::GetMenuItemByTag(int tag) const {
  for (QAction* action : Popup()->ContextMenu().actions())
    if (action->data().isValid() && action->data().toInt() == tag) return action;
  return nullptr;
}

// ---- The list's events

void TQelDriveListPanel::DriveListAddItem(TQelFileListItem& item, bool& canAdd) {
  if (fLocalDrivesOnly && !IsLocalDrive(item.GetPath())) {
    canAdd = false;
    if (fDriveListInitialised && OnLocalDrivesOnlyError) OnLocalDrivesOnlyError(item.GetPath());
  }
  // A row added unticked gets its first state now, so that a later tick is
  // a change the list reports.
  if (DriveList().Checkboxes() && item.GetCheckState() == TQelSelectionState::ssUnused)
    item.SetCheckState(TQelSelectionState::ssUnChecked);
  // The owner is asked even about a path refused above and sees that in canAdd.
  if (OnDriveListAddItem) OnDriveListAddItem(item, canAdd);
  // During an update no label is made here. RefreshPathLabels catches up later, but for ticked
  // rows only, so the automatic adding of unticked ones does not apply to bulk updates.
  if (!canAdd || IsUpdating()) return;
  const bool checked = item.GetCheckState() == TQelSelectionState::ssChecked;
  if (fAutoAdd || checked) (void)AddPathLabel(item.GetPath(), checked);
}

void TQelDriveListPanel::DriveListCheckStateChanged(int index, const std::string& path, TQelSelectionState state) {
  const bool checked = state == TQelSelectionState::ssChecked;
  // An existing label follows the row both ways, and unticking leaves it in the strip. A missing
  // label is created for a tick only.
  if (auto* label = PathLabel(path))
    label->SetChecked(checked);
  else if (!IsUpdating() && checked && !path.empty())
    (void)AddPathLabel(path, true);
  if (OnCheckStateChanged) OnCheckStateChanged(*this, index, path, state);
}

void TQelDriveListPanel::LabelCheckChanged(TQelPathLabel& label) { SetItemsChecked(label.GetPath(), label.GetChecked()); }

// ---- Layout

void TQelDriveListPanel::resizeEvent(QResizeEvent* event) {
  // The base class handles the new size first, since LayoutStrip reads the position of the combo
  // button.
  TQelPopupPanel<TQelDriveListPopup>::resizeEvent(event);
  LayoutStrip();
}

void TQelDriveListPanel::LayoutStrip() {
  const int right = ComboButton().isVisible() ? ComboButton().x() : width();
  const int addWidth = fAddNewButton->width() + 4;
  const int ellipsisWidth = fEllipsis->sizeHint().width() + 4;
  const int stripHeight = height();
  fContentPanel->setGeometry(0, 0, std::max(right - 2, 0), stripHeight);
  const int marginLeft = ScaleValue(*this, kDriveListLabelMarginLeft);
  const int marginRight = ScaleValue(*this, kDriveListLabelMarginRight);
  const int labelHeight = std::max(stripHeight - 4, 0);

  // Widgets in strip order: the labels, with the path edit in the place of
  // the label being edited.
  std::vector<QWidget*> order;
  bool editPlaced = !fPathEditShowing;
  for (TPathLabelEx* label : Labels()) {
    // The edited label is already gone from the map, so its old path decides the place: editing
    // "/b" between "/a" and "/c" puts the editor before "/c", the first label that sorts after it.
    if (!editPlaced && fPathBeforeEdit < label->GetPath()) {
      order.push_back(fPathEdit);
      editPlaced = true;
    }
    order.push_back(label);
  }
  if (!editPlaced) order.push_back(fPathEdit);

  // First pass without the ellipsis; when something overflows, again with it.
  for (const bool withEllipsis : {false, true}) {
    // The room for labels ends before the add button and, in the second pass, before the ellipsis
    // too. With right at 400, an add width of 20 and an ellipsis width of 16, the limit is 377 and
    // then 361, so a label that fitted at first may drop out.
    const int limit = right - addWidth - (withEllipsis ? ellipsisWidth : 0) - 3;
    int x = 2;
    bool overflow = false;
    for (QWidget* widget : order) {
      widget->resize(widget->width(), labelHeight);
      const int left = x + marginLeft;
      // Once one widget overflows, all later ones do too, even narrow ones, so what is shown is
      // always an unbroken start of the order.
      if (overflow || left + widget->width() > limit) {
        overflow = true;
        widget->move(left, stripHeight + 2);  // below the first row: not shown
        continue;
      }
      widget->move(left, 2);
      x = left + widget->width() + marginRight;
    }
    if (!overflow || withEllipsis) {
      fEllipsis->setVisible(overflow);
      // Takes the last margin off again. Unscaled, one label of width 100 sits at 6 and leaves x
      // at 118, which gives 110 and puts the add button at 111. With no labels the sum is -6, and
      // the lower bound of 2 applies.
      const int shownRight = std::max(x - marginRight + 4, 2);
      if (overflow) {
        fEllipsis->adjustSize();
        fEllipsis->move(limit + addWidth, (stripHeight - fEllipsis->height()) / 2);
      }
      fAddNewButton->move(std::min(shownRight + 1, std::max(limit, 1)), (stripHeight - fAddNewButton->height()) / 2);
      break;
    }
  }
  // The hint shows until the popup was opened once, where it fits.
  const QFontMetrics metrics(fExpandHint->font());
  const int hintWidth = metrics.horizontalAdvance(fExpandHint->text());
  const int hintLeft = (fContentPanel->width() - hintWidth) / 2;
  fExpandHint->setGeometry(0, 0, fContentPanel->width(), stripHeight);
  // The hint also needs ten pixels of distance to the add button, so it disappears as soon as
  // labels push that button towards the middle.
  fExpandHint->setVisible(!fPopupHasBeenShown && hintLeft >= fAddNewButton->geometry().right() + 10);
  fExpandHint->lower();
}

// ---- The remove button

void TQelDriveListPanel::UpdateRemoveButton(const QPoint& point) {
  const auto labels = Labels();
  std::vector<QRect> rects;
  rects.reserve(labels.size());
  // Hidden labels get an empty rectangle instead of being left out, because the index found below
  // is used on labels as well.
  for (const TPathLabelEx* label : labels) rects.push_back(label->isVisible() ? label->geometry() : QRect());
  // The negative left margin keeps the first 20 pixels of a label from bringing up the button, and
  // the right one covers the button itself. Unscaled, a label from 6 to 105 reacts from 26 to 115,
  // and its button occupies 106 to 115.
  const QMargins grow(-ScaleValue(*this, 20), ScaleValue(*this, 3), ScaleValue(*this, 10), ScaleValue(*this, 3));
  const int found = RemoveButtonTarget(rects, point, fContentPanel->height(), grow);
  if (found < 0) {
    HideRemoveButton();
    return;
  }
  TPathLabelEx* label = labels[static_cast<std::size_t>(found)];
  fRemoveButtonLabel = label;
  const int size = ScaleValue(*this, kDriveListRemoveButtonSize);
  fRemoveButton->setGeometry(label->x() + label->width(), 1, size, size);
  fRemoveButton->show();
  fRemoveButton->raise();
}

void TQelDriveListPanel::RemovePathLabel(QObject* component) {
  auto* label = dynamic_cast<TQelPathLabel*>(component);
  // Also reached for a null component, as the cast then yields null.
  if (label == nullptr) throw EInvalidOperation("Operation supports TQelPathLabel only.");
  HideRemoveButton();
  RemovePath(label->GetPath());
}

void TQelDriveListPanel::HideRemoveButton() {
  fRemoveButtonLabel = nullptr;
  fRemoveButton->hide();
  fRemoveButton->resize(fRemoveButton->width(), 0);
}

void TQelDriveListPanel::enterEvent(QEnterEvent* event) {
  TQelPopupPanel<TQelDriveListPopup>::enterEvent(event);
  // Polling runs only while the mouse is over the strip.
  fRemoveButtonTimer->start();
}

void TQelDriveListPanel::leaveEvent(QEvent* event) {
  TQelPopupPanel<TQelDriveListPopup>::leaveEvent(event);
  fRemoveButtonTimer->stop();
  HideRemoveButton();
}

// ---- Popup

bool TQelDriveListPanel::PopupShowing() const { return Popup() != nullptr && Popup()->isVisible(); }

void TQelDriveListPanel::SetPopupShowing(bool value) {
  if (value != PopupShowing()) TogglePopup(this);
}

void TQelDriveListPanel::TogglePopup(QObject* sender) {
  // Automatic adding is off while the popup opens or closes, so rows the list adds in the process
  // do not each get a label. The former setting returns at the end.
  const bool autoAdd = fAutoAdd;
  fAutoAdd = false;
  const bool opening = !PopupShowing();
  if (opening && fPathEditShowing) EndEdit();
  TQelPopupPanel<TQelDriveListPopup>::TogglePopup(sender);
  // Asked again because the base class may not have opened the popup.
  if (opening && PopupShowing()) DriveList().setFocus();
  fAutoAdd = autoAdd;
}

void TQelDriveListPanel::PopupHidden(QObject* sender) {
  if (fOptions != nullptr) fOptions->SetDriveListPanelHeight(Popup()->height());
  TQelPopupPanel<TQelDriveListPopup>::PopupHidden(sender);
}

void TQelDriveListPanel::PopupShown(QObject* sender) {
  fPopupHasBeenShown = true;
  LayoutStrip();
  TQelPopupPanel<TQelDriveListPopup>::PopupShown(sender);
}

// ---- Editing

void TQelDriveListPanel::StartEdit(TPathLabelEx& label) {
  if (label.ReadOnly()) return;
  // Copied, since the label is removed further down while the path is still needed.
  const std::string path = label.GetPath();
  if (OnBeforeEdit) OnBeforeEdit(path);
  DeselectAll();
  // Both fields are set before the label is deleted, because the layout that deletion triggers
  // already has to reserve the label's place for the editor.
  fPathEditShowing = true;
  fPathBeforeEdit = path;
  // The editor may not run past the panel, but keeps at least 40 pixels. A label 100 wide and 21
  // high at x 6 in a panel of 398 has 392 left, so the editor gets 100 + 40 + 21 = 161.
  const int remaining = fContentPanel->width() - label.x();
  fPathEdit->Edit().setText(QString::fromStdString(path));
  // The browse button is as wide as the editor is high.
  fPathEdit->resize(std::min(label.width() + 40 + label.height(), std::max(remaining, 40)), label.height());
  // Only the label goes; the row keeps its tick, which is how a ticked path gets its label back if
  // the edit changes nothing.
  DeletePathFromPanel(path);
  fPathEdit->show();
  fPathEdit->setFocus();
  LayoutStrip();
}

void TQelDriveListPanel::EndEdit() {
  if (!fPathEditShowing) return;
  // Cleared before anything else, because hiding the editor takes its focus and can call EndEdit
  // again through OnExit; the second call then returns at once.
  fPathEditShowing = false;
  fPathEdit->hide();
  const std::string oldPath = fPathBeforeEdit;
  fPathBeforeEdit.clear();
  // A typed sign-in is kept for its server; the strip holds the plain URL.
  std::string text = TakeSmbSignIn(fPathEdit->Edit().text().trimmed().toStdString());
  if (!text.empty() && text != Popup()->NewItemCaption() && DriveListPanelKey(text) != DriveListPanelKey(oldPath) &&
      IsTypedLocation(text)) {
    Popup()->ExcludeList().Remove(text);
    TQelFileListItem* item = nullptr;
    try {
      item = DriveList().Add(text, true);
    } catch (const EArgumentException&) {
    }
    // The old path is unticked only once the new one is in the list. If the list refused the text,
    // the old row stays ticked and the refresh below restores its label.
    if (item != nullptr) {
      SetItemsChecked(oldPath, false);
      if (OnAfterEdit) OnAfterEdit(text, oldPath);
    }
  }
  RefreshPathLabels();  // the edited label comes back when nothing replaced it
  LayoutStrip();
}

// ---- Selection, mouse and keys

void TQelDriveListPanel::DeselectAll() {
  for (const auto& [key, label] : fLabels) label->SetSelected(false);
}

void TQelDriveListPanel::SelectAll() {
  for (const auto& [key, label] : fLabels) label->SetSelected(true);
}

TPathLabelEx* TQelDriveListPanel::LabelOf(QObject* object) const {
  // Only the label and its direct children are matched, the same objects AddPathLabel installs the
  // filter on.
  for (const auto& [key, label] : fLabels)
    if (object == label || object->parent() == label) return label;
  return nullptr;
}

void TQelDriveListPanel::LabelPressed(TPathLabelEx& label, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) {
    label.SetSelected(!label.Selected());
  } else if (modifiers & Qt::ShiftModifier && fLastFocused != nullptr) {
    const auto labels = Labels();
    auto from = std::find(labels.begin(), labels.end(), fLastFocused);
    auto to = std::find(labels.begin(), labels.end(), &label);
    // The range may run either way: with fLastFocused on D and a press on B, the ends are swapped
    // and B to D become selected. Labels selected before stay so.
    if (from > to) std::swap(from, to);
    for (auto it = from; it != labels.end() && it <= to; ++it) (*it)->SetSelected(true);
  } else if (label.Selected() && label.hasFocus()) {
    StartEdit(label);
    // Leaves at once, because StartEdit has taken the label out of the strip; it must not become
    // fLastFocused or get the focus again.
    return;
  } else {
    DeselectAll();
    label.SetSelected(true);
  }
  fLastFocused = &label;
  label.setFocus();
}

bool TQelDriveListPanel::LabelKey(TPathLabelEx& label, int key, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  if (key == Qt::Key_Delete) {
    // The paths are gathered first, since RemovePath changes the map being walked. The focused
    // label is included even when it is not selected.
    std::vector<std::string> paths;
    for (const auto& [k, each] : fLabels)
      if (each->Selected() || each == &label) paths.push_back(each->GetPath());
    for (const auto& path : paths) RemovePath(path);
    return true;
  }
  if (ctrl && key == Qt::Key_A) {
    SelectAll();
    return true;
  }
  if (key == Qt::Key_F2) {
    StartEdit(label);
    return true;
  }
  if (key == Qt::Key_Down && (modifiers & Qt::AltModifier)) {
    TogglePopup(this);
    return true;
  }
  if (ctrl && key == Qt::Key_V) {
    PasteIntoStrip();
    return true;
  }
  if (key == Qt::Key_Space) {
    if (ctrl) {
      label.SetSelected(!label.Selected());
    } else {
      // The focused label decides for the whole selection, so a mixed one becomes uniform: if it
      // is ticked, all selected paths are unticked.
      const bool checked = !label.GetChecked();
      for (const auto& [k, each] : fLabels)
        if (each->Selected() || each == &label) SetItemsChecked(each->GetPath(), checked);
    }
    return true;
  }
  return false;
}

void TQelDriveListPanel::PasteIntoStrip() {
  std::string text;
  try {
    text = QString::fromStdString(GetClipboardAccess()->GetText()).trimmed().toStdString();
  } catch (const EClipboardException&) {
    return;
  }
  if (IsTypedLocation(text)) AddPath(TakeSmbSignIn(text), true);
}

bool TQelDriveListPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &fPathEdit->Edit()) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        EndEdit();
        return true;
      }
    }
    return false;
  }
  if ((watched == fContentPanel || watched == fEllipsis) && event->type() == QEvent::MouseButtonPress) {
    // An open edit is finished first, so that the popup shows the list with the typed path already
    // in it.
    if (fPathEditShowing) EndEdit();
    TogglePopup(watched);
    return true;
  }
  // Labels and their children send every event through here; only the
  // kinds handled below are worth looking the label up for.
  const QEvent::Type type = event->type();
  const bool labelEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                          type == QEvent::KeyPress || type == QEvent::FocusIn;
  if (TPathLabelEx* label = labelEvent ? LabelOf(watched) : nullptr) {
    switch (type) {
      case QEvent::MouseButtonPress:
        // The check box has to handle its own press to toggle; its change then reaches the list
        // through LabelCheckChanged.
        if (watched == static_cast<QObject*>(static_cast<QWidget*>(&label->CheckBox()))) return false;
        LabelPressed(*label, static_cast<QMouseEvent*>(event)->modifiers());
        return true;
      case QEvent::MouseButtonDblClick:
        if (watched == static_cast<QObject*>(static_cast<QWidget*>(&label->CheckBox()))) return false;
        if (OnPathLabelDblClicked) OnPathLabelDblClicked(*label);
        return true;
      case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        return LabelKey(*label, key->key(), key->modifiers());
      }
      case QEvent::FocusIn:
        // Focus that arrives without a modifier, for instance by Tab, selects this label alone.
        // With Ctrl or Shift held the selection stays as it is, since those keys extend or toggle
        // it.
        if (!(QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) &&
            !label->Selected()) {
          DeselectAll();
          label->SetSelected(true);
        }
        fLastFocused = label;
        return false;
      default:
        return false;
    }
  }
  return TQelPopupPanel<TQelDriveListPopup>::eventFilter(watched, event);
}

// ---- Drops: the dropped folders become locations; the files stay where
// they are, so only copy (never move) is offered to the source. Only local
// paths are taken: nothing is fetched from elsewhere.

void TQelDriveListPanel::InitDropTarget() {
  fDropFiles->SetUseTemporaryFiles(false);
  fDropFiles->SetControl(this);
  fDropFiles->OnDragEnter = [](TQelDropFiles&, Qt::KeyboardModifiers, QPoint, TQelDropEffect& effect) {
    effect = TQelDropEffect::deCopy;
  };
  fDropFiles->OnDrop = [this](TQelDropFiles& sender, Qt::KeyboardModifiers, QPoint, TQelDropEffect& effect) {
    effect = TQelDropEffect::deCopy;
    std::vector<std::string> paths = sender.DroppedFiles();
    // Sorted, so the order in which paths are added does not depend on the source of the drop.
    // Paths that begin with a slash carry no hyphen and are thus added ticked.
    std::sort(paths.begin(), paths.end());
    if (!paths.empty()) AddPaths(paths, false);
  };
}

}  // namespace qel
