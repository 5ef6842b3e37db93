#pragma once
// The drop-down of a breadcrumb's button: a pop-up window that lists the
// crumb folder's sub-folders in a shell list (the one on the bar's path in
// bold) and, in the root's drop-down, above them the crumbs folded into the
// overflow crumb and the root. Picking a folder moves every control of the
// bar's shell link there. Made by the bar on first use. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

#include "shell/ItemIdListTypes.h"
#include "shell/controls/ShellLinkMember.h"
#include "shell/controls/ShellList.h"

class QTreeWidget;

namespace qel {

class TQelShellBreadCrumbBar;
class TQelShellBreadCrumbPopupMenu;

// The sub-folders: icon and name, the row on the path bold.
class TQelShellPopupMenu final : public TQelShellList {
 public:
  explicit TQelShellPopupMenu(QWidget* parent);
  // The bar's current folder, whose part below the shown folder is bold.
  std::shared_ptr<IItemIdList> CurrentFolderIdList;
  // Whether the row's folder lies on the way to CurrentFolderIdList.
  [[nodiscard]] bool IsOnPath(int row) const;

 protected:
  bool CustomDrawItem(QPainter& painter, const QStyleOptionViewItem& option, TQelCheckableListItem& item,
                      int column) override;
};

// The pop-up window; it tells the menu when it closes and passes the lists'
// keys and clicks to it.
class TBreadCrumbPopupWindow final : public QFrame {
 public:
  explicit TBreadCrumbPopupWindow(TQelShellBreadCrumbPopupMenu& menu);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  TQelShellBreadCrumbPopupMenu& fMenu;
};

class TQelShellBreadCrumbPopupMenu final : public IShellLinkMember {
 public:
  using TItemClickEvent = std::function<void(const std::shared_ptr<IItemIdList>& folder)>;

  explicit TQelShellBreadCrumbPopupMenu(TQelShellBreadCrumbBar& owner);
  ~TQelShellBreadCrumbPopupMenu() override;
  TQelShellBreadCrumbPopupMenu(const TQelShellBreadCrumbPopupMenu&) = delete;
  TQelShellBreadCrumbPopupMenu& operator=(const TQelShellBreadCrumbPopupMenu&) = delete;

  // Most rows shown without scrolling; at least 2.
  [[nodiscard]] int DropDownCount() const noexcept { return fDropDownCount; }
  void SetDropDownCount(int value) noexcept { fDropDownCount = std::max(value, 2); }
  [[nodiscard]] bool FileSystemOnly() const { return fShellList->FileSystemOnly(); }
  void SetFileSystemOnly(bool value);
  // The folder on the bar's path.
  [[nodiscard]] const std::shared_ptr<IItemIdList>& FolderIdList() const noexcept { return fCurrentFolderIdList; }
  void SetFolderIdList(const std::shared_ptr<IItemIdList>& value);
  // The folder listed; setting it fills the lists.
  [[nodiscard]] std::shared_ptr<IItemIdList> SelectedFolderIdList() const { return fShellList->FolderIdList(); }
  void SetSelectedFolderIdList(const std::shared_ptr<IItemIdList>& folder);
  [[nodiscard]] int ItemCount() const { return fShellList->ItemCount(); }
  // The list still fills from the background.
  [[nodiscard]] bool Filling() const { return fShellList->EnumeratedAsync(); }
  [[nodiscard]] bool Visible() const { return fWindow->isVisible(); }
  void Close();
  void Popup(QPoint position);

  // Picks a row of the shell list or of the overflow list (a click, Enter).
  void PickRow(int row);
  void PickOverflowRow(int row);
  // The keys of either list; true when used up.
  bool ListKey(QObject* list, int key, const QString& text);
  void WindowHidden();

  [[nodiscard]] QWidget& Window() const noexcept { return *fWindow; }
  [[nodiscard]] TQelShellPopupMenu& ShellList() const noexcept { return *fShellList; }
  [[nodiscard]] QTreeWidget& OverflowList() const noexcept { return *fOverflowList; }
  // The names the shell list shows, in row order.
  [[nodiscard]] std::vector<std::string> Names() const;

  [[nodiscard]] static const char* Version() noexcept { return "TQelShellBreadCrumbPopupMenu V1.0.0.1"; }

  TItemClickEvent OnItemClicked;

  // IShellLinkMember
  [[nodiscard]] TQelShellLink* ShellLink() const override { return fShellLink; }
  void SetShellLink(TQelShellLink* link) override;
  void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) override;

 private:
  void FillOverflow(const std::shared_ptr<IItemIdList>& folder);
  void Picked(const std::shared_ptr<IItemIdList>& folder);
  [[nodiscard]] int RowHeight() const;

  TQelShellBreadCrumbBar& fOwner;
  std::shared_ptr<TShellLinkMemberAdapter> fLinkAdapter;
  // The window owns both lists.
  std::unique_ptr<TBreadCrumbPopupWindow> fWindow;
  QTreeWidget* fOverflowList;
  TQelShellPopupMenu* fShellList;
  std::vector<std::shared_ptr<IItemIdList>> fOverflowItems;
  std::shared_ptr<IItemIdList> fCurrentFolderIdList;
  TQelShellLink* fShellLink = nullptr;
  int fDropDownCount = 18;
};

}  // namespace qel
