/*
 * Shows the path from a root folder to the current one as crumbs and moves along it on clicks,
 * link messages and change notifications. Nearly every move goes through SetAbsoluteItemIdList,
 * which checks the target, informs the link and calls FullRefresh to rebuild the crumbs. The
 * model's items and fShellItems run in parallel, so one index serves both. FullRefresh also
 * watches the folders on the new path and has a worker check whether the last one has sub-folders.
 * That worker's answer returns through the main thread queue and is dropped if the refresh token
 * has been cancelled meanwhile.
 */
#include "shell/controls/ShellBreadCrumbBar.h"

#include <QtGui/QFocusEvent>
#include <QtWidgets/QMessageBox>

#include "core/MainThreadQueue.h"
#include "core/ShellErrors.h"
#include "core/system/WebLinks.h"
#include "core/threading/Future.h"
#include "columns/SystemImageList.h"
#include "shell/ChangeNotifier.h"
#include "shell/ItemQueries.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/BreadCrumbComboBox.h"
#include "shell/controls/ImageControls.h"
#include "shell/controls/ShellBreadCrumbPopupMenu.h"
#include "ui/kit/SystemImageList.h"

namespace qel {

namespace {

// Items made from a notification's path and from browsing differ in their
// bytes but not in the path they name, so the path decides where there is one.
bool BarSameFolder(const std::shared_ptr<IItemIdList>& left, const std::shared_ptr<IItemIdList>& right) {
  if (!left || !right) return false;
  const std::string leftPath = left->Path();
  const std::string rightPath = right->Path();
  // If just one side has a path the two count as different; the item lists themselves are compared
  // when neither has one.
  if (!leftPath.empty() || !rightPath.empty()) return leftPath == rightPath;
  return left->Equals(right, TItemIdListComparison::ilcDisplay);
}

// Whether the folder is the item or holds it.
bool BarFolderHolds(const std::shared_ptr<IItemIdList>& folder, const std::shared_ptr<IItemIdList>& item) {
  if (!folder || !item) return false;
  const std::string folderPath = folder->Path();
  const std::string itemPath = item->Path();
  if (folderPath.empty() || itemPath.empty()) return folder->IsParentOf(item, true, TItemIdListComparison::ilcExact);
  if (folderPath == itemPath) return true;
  // The slash keeps siblings apart: "/home/a" holds "/home/a/x" but not "/home/ab". The root "/"
  // already ends in one and gets no second.
  const std::string prefix = folderPath.back() == '/' ? folderPath : folderPath + "/";
  return itemPath.starts_with(prefix);
}

std::string BarParentPath(const std::string& path) {
  // "/a/b" gives "/a" and "/a" gives "/". The root is its own parent, so a loop that climbs with
  // this must stop at "/" by itself. A name without a slash gives an empty string.
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

constexpr TNotificationEvents kBarWatchedEvents{TNotificationEvent::neFolderCreate, TNotificationEvent::neFolderDelete,
                                                TNotificationEvent::neFolderRename};

}  // namespace

std::string TQelShellBreadCrumbItem::Path() const {
  return AbsoluteItemIdList ? AbsoluteItemIdList->Path() : std::string();
}

TQelShellBreadCrumbBar::TQelShellBreadCrumbBar(QWidget* parent)
    : TCustomBreadCrumbControl(parent),
      fLinkAdapter(std::make_shared<TShellLinkMemberAdapter>(*this)),
      fShellChangeNotifier(std::make_unique<TQelShellChangeNotifier>()) {
  WebAddressOpener = [](const std::string& address) { return OpenWebAddress(address); };
  FileOpener = [](const std::string& path) { return OpenWithDefaultProgram(path); };
  fSystemImages = new TSystemImageListAdapter(TQtSystemImageList::GetInstance(TQtSystemImageList::ScaledSmallPixels()),
                                              this);
  SetImages(fSystemImages);
  // Root and current folder start out as the same item, so FullRefresh at the end of the
  // constructor has a valid pair to work with.
  fRootedAtItemIdList = TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DESKTOP, true);
  fAbsoluteItemIdList = fRootedAtItemIdList;
  // The notifier stays off while it is set up; WatchPath turns it on once there are folders to
  // watch.
  fShellChangeNotifier->SetEnabled(false);
  fShellChangeNotifier->SetRecursive(false);
  fShellChangeNotifier->SetEventFilter(kBarWatchedEvents);
  fShellChangeNotifier->SetOnChangePIDL([this](TQelShellChangeNotifier&, TNotificationEvent event,
                                               const std::shared_ptr<IItemIdList>& item1,
                                               const std::shared_ptr<IItemIdList>& item2) {
    ShellChangeNotification(event, item1, item2);
  });
  // A real click on a caption moves there; a program may put its own handler here.
  OnBreadCrumbClick = [this](int index, bool button, bool clicked) {
    // A desktop root's first crumb has no item, so a click on it passes the range check but moves
    // nowhere.
    if (button || !clicked || index < 0 || index >= static_cast<int>(fShellItems.size())) return;
    if (const auto& item = fShellItems[static_cast<std::size_t>(index)].AbsoluteItemIdList) SetAbsoluteItemIdList(item);
  };
  setFixedHeight(std::max(CalcHeight(), EditorCombo().sizeHint().height()));
  FullRefresh();
}

TQelShellBreadCrumbBar::~TQelShellBreadCrumbBar() {
  // Cancelled first: a result still waiting in the main thread queue carries a plain pointer to
  // the bar and looks at the token before using it.
  fRefreshToken.Cancel();
  // The handler captures the bar, so it is removed before the notifier is switched off and the
  // members go.
  fShellChangeNotifier->SetOnChangePIDL(nullptr);
  fShellChangeNotifier->SetEnabled(false);
  fDropDownMenu.reset();
  if (fShellLink != nullptr) fShellLink->UnregisterShellControl(fLinkAdapter);
  fLinkAdapter->Detach();
  if (fErrorBox) delete fErrorBox.data();
}

// ---- Where the bar is

void TQelShellBreadCrumbBar::SetAbsoluteItemIdList(const std::shared_ptr<IItemIdList>& item) {
  // Unusable items, items outside the root and moves the link refuses are dropped without an
  // error, and the bar stays where it is.
  if (TItemIdListHelper::IsNullOrInvalid(item) || TItemIdListHelper::IsNullOrInvalid(fRootedAtItemIdList)) return;
  if (!fRootedAtItemIdList->IsParentOf(item, true, TItemIdListComparison::ilcDisplay)) return;
  if (fShellLink != nullptr && !fShellLink->CanNavigate(nullptr, item)) return;
  // A file is stored as it is for the moment, so OnPathChanged handlers that ask for Path() see
  // the file. Further down it is replaced by its parent, because the crumbs show folders.
  fAbsoluteItemIdList = item;
  if (OnPathChanged) OnPathChanged();
  const bool folder = item->IsFolder();
  if (fShellLink != nullptr) {
    if (folder || item->Depth() == 0) {
      fShellLink->PathChanged(fLinkAdapter, item);
    } else {
      // For a file the link is told the folder first and then the file in it, so that the file
      // message follows the change to its folder.
      const auto parent = item->GetParent();
      fShellLink->PathChanged(fLinkAdapter, parent);
      fShellLink->FileChanged(fLinkAdapter, parent, item->GetLastPart());
    }
  }
  if (!folder && item->Depth() > 0) fAbsoluteItemIdList = item->GetParent();
  // The argument may refer to an entry of fShellItems, as it does after a click on a caption.
  // FullRefresh clears that list, so the argument must not be used after this call.
  FullRefresh();
}

QString TQelShellBreadCrumbBar::Path() const {
  return fAbsoluteItemIdList ? QString::fromStdString(fAbsoluteItemIdList->DisplayPath()) : QString();
}

void TQelShellBreadCrumbBar::SetPath(const QString& value) {
  if (!value.isEmpty()) SetAbsoluteItemIdList(TQelItemIdList::CreateFromPath(value.toStdString()));
}

QString TQelShellBreadCrumbBar::GetEditText() const {
  return fAbsoluteItemIdList ? QString::fromStdString(fAbsoluteItemIdList->DisplayPath())
                             : TCustomBreadCrumbControl::Path();
}

TQelShellFolder TQelShellBreadCrumbBar::SpecialFolder() const {
  return fAbsoluteItemIdList ? fAbsoluteItemIdList->SpecialFolder() : TQelShellFolder::SF_UNKNOWN;
}

namespace {
// These three values do not name one particular folder, so the setters that ask here ignore them.
bool BarNamesSpecialFolder(TQelShellFolder value) {
  return value != TQelShellFolder::SF_FILESYSTEMFOLDER && value != TQelShellFolder::SF_UNKNOWN &&
         value != TQelShellFolder::SF_INVALID;
}
}  // namespace

void TQelShellBreadCrumbBar::SetSpecialFolder(TQelShellFolder value) {
  if (BarNamesSpecialFolder(value)) SetAbsoluteItemIdList(TQelItemIdList::CreateForSpecialFolder(value, true));
}

TQelShellFolder TQelShellBreadCrumbBar::RootedAt() const {
  return fRootedAtItemIdList ? fRootedAtItemIdList->SpecialFolder() : TQelShellFolder::SF_UNKNOWN;
}

std::string TQelShellBreadCrumbBar::RootedAtFileSystemFolder() const {
  return fRootedAtItemIdList ? fRootedAtItemIdList->DisplayPath() : std::string();
}

void TQelShellBreadCrumbBar::SetRootedAt(TQelShellFolder value) {
  if (BarNamesSpecialFolder(value)) RootAt(TQelItemIdList::CreateForSpecialFolder(value, true));
}

void TQelShellBreadCrumbBar::SetRootedAtFileSystemFolder(const std::string& path) {
  if (!path.empty()) RootAt(TQelItemIdList::CreateFromPath(path));
}

// A folder becomes the root; the current folder stays when it lies within.
void TQelShellBreadCrumbBar::RootAt(const std::shared_ptr<IItemIdList>& root) {
  // Thrown before anything is changed, so a failed call leaves the old root and current folder in
  // place.
  if (TItemIdListHelper::IsNullOrInvalid(root) || !root->IsFolder())
    throw EPaneviewError(objectName().toStdString() + " cannot be rooted at a file or non existing folder. Path: " +
                             (root ? root->DisplayPath() : std::string()),
                         nullptr);
  // The new root has to be stored before SetAbsoluteItemIdList is called, because that tests its
  // argument against it. With the bar at "/home/a/b", a root of "/home" keeps the folder, while
  // "/usr" moves the bar to "/usr".
  fRootedAtItemIdList = root;
  if (!TItemIdListHelper::IsNullOrInvalid(fAbsoluteItemIdList) &&
      root->IsParentOf(fAbsoluteItemIdList, true, TItemIdListComparison::ilcDisplay)) {
    FullRefresh();
    return;
  }
  SetAbsoluteItemIdList(root);
}

// ---- Crumbs

void TQelShellBreadCrumbBar::AddCrumb(const std::shared_ptr<IItemIdList>& item) {
  TBreadCrumbItem crumb;
  crumb.Caption = QString::fromStdString(item->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder));
  crumb.ImageIndex = TQelSystemImageList::GetFolderIconNumber(false);
  // Both lists grow together, and OnAddItem comes after both so that its index is valid in each.
  Model().Items().push_back(crumb);
  fShellItems.push_back(TQelShellBreadCrumbItem{item});
  if (OnAddItem) OnAddItem(*this, static_cast<int>(fShellItems.size()) - 1);
}

void TQelShellBreadCrumbBar::FullRefresh() {
  // Cancels the check still running for the old crumbs; its late answer could otherwise hide the
  // button of a new crumb that has the same index.
  fRefreshToken.Reset();
  if (Editor() != nullptr) EndEdit(false);
  Model().Clear();
  fShellItems.clear();
  const auto& root = fRootedAtItemIdList;
  const auto& current = fAbsoluteItemIdList;
  if (root && current) {
    if (root->Equals(current, TItemIdListComparison::ilcDisplay)) {
      AddCrumb(root);
    } else {
      const bool desktopRoot = root->IsSpecialFolder(TQelShellFolder::SF_DESKTOP);
      // The desktop's crumb is a button alone; its drop-down lists the desktop.
      if (desktopRoot) {
        Model().Items().emplace_back();
        // An empty entry keeps the two lists in step. Code that reads an item from fShellItems
        // must therefore allow for null.
        fShellItems.emplace_back();
      }
      const int depth = current->Depth();
      for (int i = 0; i < depth; ++i) {
        const auto part = current->GetStartItemIdList(i);
        // The button crumb already stands for a desktop root, so only parts below it are added.
        // Another root has no crumb yet and is let through as well. The current folder is not part
        // of this loop and follows after it.
        const bool below = desktopRoot ? root->IsParentOf(part, false, TItemIdListComparison::ilcExact)
                                       : root->IsParentOf(part, true, TItemIdListComparison::ilcDisplay);
        if (below) AddCrumb(part);
      }
      AddCrumb(current);
    }
    CheckLastCrumbForSubFolders();
  }
  Model().SetButtonDown(false);
  // Has to follow the building of the crumbs, since the folders to watch are read from
  // fShellItems.
  WatchPath();
  RequestLayout();
}

// The last crumb keeps its button until a worker finds that its folder has
// no sub-folders, so a slow folder never holds up the bar.
void TQelShellBreadCrumbBar::CheckLastCrumbForSubFolders() {
  if (fShellItems.empty() || !fShellItems.back().AbsoluteItemIdList) return;
  // The worker gets copies of what it needs, because fShellItems and the token source may change
  // on the main thread while it runs.
  const auto token = fRefreshToken.Token();
  const auto item = fShellItems.back().AbsoluteItemIdList;
  const std::size_t index = fShellItems.size() - 1;
  const bool fileSystemOnly = fFileSystemOnly;
  // The returned future is discarded: the worker reports through the main thread queue, and its
  // return value is not read here.
  static_cast<void>(TFuture<bool>::CreateAndQueue(
      [this, token, item, index, fileSystemOnly] {
        bool has = true;  // a folder that cannot be read keeps its button
        try {
          has = TItemIdListHelper::HasSubFolders(item, fileSystemOnly);
        } catch (const std::exception&) {
        }
        // Only a "no" has to be reported, as the crumb shows its button from the start.
        if (!has)
          QueueToMainThread([this, token, index] {
            // Cancelled by the next refresh and when the bar goes.
            if (token->IsCancellationRequested() || index >= Model().Items().size()) return;
            auto& crumb = Model().Items()[index];
            crumb.HasButton = false;
            crumb.ButtonState = TBreadCrumbZoneState::zsHidden;
            RequestLayout();
          });
        return has;
      },
      token, ItemQueryPool()));
}

void TQelShellBreadCrumbBar::SetFileSystemOnly(bool value) {
  fFileSystemOnly = value;
  if (fDropDownMenu) fDropDownMenu->SetFileSystemOnly(value);
  // The refresh repeats the sub-folder check, whose answer depends on this setting: a folder may
  // hold sub-items that are not in the file system.
  FullRefresh();
}

// ---- Change notifications: the folders on the path, each without its sub-folders

void TQelShellBreadCrumbBar::WatchPath() {
  // Switched off while the list is replaced, and left off if automatic refresh is disabled or no
  // crumb has a path.
  fShellChangeNotifier->SetEnabled(false);
  fShellChangeNotifier->Clear();
  if (!fAutomaticRefresh) return;
  for (const auto& crumb : fShellItems)
    if (crumb.AbsoluteItemIdList && !crumb.AbsoluteItemIdList->Path().empty())
      fShellChangeNotifier->AddItemIdList(crumb.AbsoluteItemIdList, false, kBarWatchedEvents);
  fShellChangeNotifier->SetEnabled(fShellChangeNotifier->Count() > 0);
}

std::vector<std::string> TQelShellBreadCrumbBar::WatchedFolders() const {
  return fShellChangeNotifier->Enabled() ? fShellChangeNotifier->GetDirectories() : std::vector<std::string>{};
}

void TQelShellBreadCrumbBar::SetAutomaticRefresh(bool value) {
  fAutomaticRefresh = value;
  // Takes effect at once: the watches are dropped or set up for the present crumbs without
  // rebuilding them.
  WatchPath();
}

// Turns a change on the path into a new button, a move upwards or a move to the renamed folder.
// The events left out need no reaction, since the crumbs show folder names and whether the last
// one has sub-folders.
void TQelShellBreadCrumbBar::ShellChangeNotification(TNotificationEvent event,
                                                     const std::shared_ptr<IItemIdList>& item1,
                                                     const std::shared_ptr<IItemIdList>& item2) {
  if (!fAutomaticRefresh || !item1) return;
  switch (event) {
    case TNotificationEvent::neFolderCreate: {
      const std::string parent = BarParentPath(item1->Path());
      // Only a folder made directly in the current one matters. With the bar at "/home/a",
      // creating "/home/a/b" gives the last crumb its button back; creating "/home/c" changes
      // nothing.
      if (!parent.empty() && fAbsoluteItemIdList && parent == fAbsoluteItemIdList->Path() && !Model().Items().empty()) {
        auto& crumb = Model().Items().back();
        if (!crumb.HasButton) {
          crumb.HasButton = true;
          crumb.ButtonState = TBreadCrumbZoneState::zsNormal;
          RequestLayout();
        }
      }
      return;
    }
    case TNotificationEvent::neFolderDelete:
      // Deleting a folder elsewhere leaves the bar alone; it moves when the current folder itself
      // or one above it has gone.
      if (BarFolderHolds(item1, fAbsoluteItemIdList)) MoveAboveDeleted(item1);
      return;
    case TNotificationEvent::neFolderRename: {
      if (!item2 || item2->Path().empty()) return;
      // With the bar at "/home/a/b", renaming "/home/a" to "/home/c" matches the crumb "a"; the
      // name "b" below it is appended and the bar moves to "/home/c/b".
      for (std::size_t i = 0; i < fShellItems.size(); ++i) {
        if (!BarSameFolder(fShellItems[i].AbsoluteItemIdList, item1)) continue;
        // The new name, followed by the names of the crumbs below it.
        std::string path = item2->Path();
        for (std::size_t j = i + 1; j < fShellItems.size(); ++j)
          if (const auto& below = fShellItems[j].AbsoluteItemIdList)
            path += (path.ends_with('/') ? "" : "/") + below->Name();
        SetAbsoluteItemIdList(TQelItemIdList::CreateFromPath(path));
        // The loop must end here, because the move may have rebuilt the list it runs over.
        return;
      }
      return;
    }
    default:
      return;
  }
}

// A folder above the deleted one may have gone with it (rm -r of a tree
// whose folders are reported one by one): the nearest one left is shown.
void TQelShellBreadCrumbBar::MoveAboveDeleted(const std::shared_ptr<IItemIdList>& deleted) {
  std::string path = BarParentPath(deleted->Path());
  // If "/a/b/c" was deleted and "/a/b" has gone too, the second round finds "/a" and stops there.
  while (!path.empty()) {
    const auto target = TQelItemIdList::CreateFromPath(path);
    if (!target->IsInvalid()) {
      SetAbsoluteItemIdList(target);
      return;
    }
    // The parent of "/" is "/" again, so without this the loop would not end when the root itself
    // is invalid.
    if (path == "/") break;
    path = BarParentPath(path);
  }
  // Items without a file system path skip the loop above, so their parent is taken from the item
  // list instead.
  if (deleted->Path().empty() && deleted->Depth() > 0) SetAbsoluteItemIdList(deleted->GetParent());
}

// ---- The link

void TQelShellBreadCrumbBar::SetShellLink(TQelShellLink* link) {
  if (!ReplaceShellLink(fShellLink, link, fLinkAdapter)) return;
  if (fShellLink == nullptr) return;
  // On joining a link the bar goes to the link's folder, not the other way round; a link without a
  // current folder leaves the bar where it is.
  if (const auto current = fShellLink->CurrentFolderItemIdList()) SetAbsoluteItemIdList(current);
  if (fDropDownMenu) fDropDownMenu->SetShellLink(fShellLink);
  for (IShellLinkMember* pane : PaneMembers()) pane->SetShellLink(fShellLink);
}

void TQelShellBreadCrumbBar::LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) {
  // Ended here as well as in FullRefresh, because a folder that SetAbsoluteItemIdList refuses
  // leads to no refresh.
  if (Editor() != nullptr) EndEdit(false);
  SetAbsoluteItemIdList(folder);
}

void TQelShellBreadCrumbBar::LinkedRefresh(TRefreshLevel level) {
  if (level == TRefreshLevel::rfFull) FullRefresh();
}

// ---- The drop-down

void TQelShellBreadCrumbBar::DropDown(int index) {
  if (index < 0 || index >= static_cast<int>(fShellItems.size())) return;
  if (!fDropDownMenu) {
    fDropDownMenu = std::make_unique<TQelShellBreadCrumbPopupMenu>(*this);
    fDropDownMenu->OnItemClicked = [this](const std::shared_ptr<IItemIdList>&) { MenuItemPicked(); };
  }
  // The menu works with a link. A bar that has none makes a private one and keeps it, so later
  // drop-downs find it in place.
  if (fShellLink == nullptr) {
    fPrivateLink = std::make_unique<TQelShellLink>();
    SetShellLink(fPrivateLink.get());
  }
  fDropDownMenu->SetShellLink(fShellLink);
  fDropDownMenu->SetFileSystemOnly(fFileSystemOnly);
  fDropDownItem = index;
  // Taken only after SetShellLink, which can move the bar and rebuild the crumbs; a reference
  // taken earlier could then point to a destroyed item.
  auto& crumb = Model().Items()[static_cast<std::size_t>(index)];
  // Places the menu under the crumb's button at the right: with right() 147 and bottom() 21 it
  // opens at 100, 22 relative to the bar, or at 109, 22 for the first crumb.
  QPoint position = mapToGlobal(QPoint(crumb.BoundsRect.right() + 1 - 48, crumb.BoundsRect.bottom() + 1));
  std::shared_ptr<IItemIdList> folder = fShellItems[static_cast<std::size_t>(index)].AbsoluteItemIdList;
  // The first crumb may have no item, and the overflow crumb stands for more than its own folder,
  // so both open the list at the root.
  if (index == 0 || crumb.Overflow()) {
    folder = fRootedAtItemIdList;
    position.rx() += 9;
  }
  fDropDownMenu->SetFolderIdList(fAbsoluteItemIdList);
  fDropDownMenu->SetSelectedFolderIdList(folder);
  // A menu that is still filling counts as having entries, since its items may arrive later;
  // closing it now would take the button from a folder that needs it.
  if (fDropDownMenu->ItemCount() == 0 && !fDropDownMenu->Filling()) {
    // Nothing to list: the crumb loses its button, and no menu counts as open.
    crumb.HasButton = false;
    crumb.ButtonState = TBreadCrumbZoneState::zsHidden;
    fDropDownMenu->Close();
    Model().ResetState();
    RequestLayout();
    return;
  }
  fDropDownMenu->Popup(position);
}

void TQelShellBreadCrumbBar::CloseMenu() {
  if (fDropDownMenu) fDropDownMenu->Close();
  repaint();
}

// Tells the owner which crumb's menu was used and resets the looks that were held while it was
// open. No move to the picked folder is made here.
void TQelShellBreadCrumbBar::MenuItemPicked() {
  if (OnMenuItemClick) OnMenuItemClick(*this, fDropDownItem);
  Model().ResetState();
  update();
}

// While the drop-down shows, the crumbs keep their looks.
void TQelShellBreadCrumbBar::leaveEvent(QEvent* event) {
  if (fDropDownMenu && fDropDownMenu->Visible()) {
    if (Model().ComboState() != TBreadCrumbZoneState::zsHidden) Model().SetComboState(TBreadCrumbZoneState::zsNormal);
    if (Model().SelectedIndex() >= 0) Model().SetFocused(Model().SelectedIndex(), false);
    update();
    return;
  }
  TCustomBreadCrumbControl::leaveEvent(event);
}

void TQelShellBreadCrumbBar::focusOutEvent(QFocusEvent* event) {
  if (fDropDownMenu && fDropDownMenu->Visible()) {
    // Goes straight to QWidget and past the crumb control's own handler: opening the menu takes
    // the focus away, and the crumbs are to stay as they are until it closes.
    QWidget::focusOutEvent(event);
    return;
  }
  TCustomBreadCrumbControl::focusOutEvent(event);
}

void TQelShellBreadCrumbBar::resizeEvent(QResizeEvent* event) {
  LayoutPanes();
  TCustomBreadCrumbControl::resizeEvent(event);
}

}  // namespace qel
