#pragma once
// The breadcrumb bar over the shell namespace: its crumbs are the folders
// from a root (the desktop unless rooted elsewhere) down to the current
// folder; a crumb's button lists its sub-folders; the editor takes a typed
// path, which is data: variables are expanded, quotes removed, and the shell
// layer parses the rest (nothing runs it). Web addresses go to the opener,
// files to their default program. The folders on the current path are
// watched, so a deleted or renamed folder on it moves the bar. The bar joins
// a shell link, so that trees and lists move with it, and can show panes
// inside itself (history, refresh, search). Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QMessageBox>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/paths/ShellFolder.h"
#include "core/threading/CancellationToken.h"
#include "shell/ChangeNotifierTypes.h"
#include "shell/ItemIdListTypes.h"
#include "shell/controls/BreadCrumbControl.h"
#include "shell/controls/ShellLinkMember.h"


namespace qel {

class TBreadCrumbComboBox;
class TQelShellBreadCrumbPopupMenu;
class TQelShellChangeNotifier;
class TQelShellHistoryPane;
class TQelShellSearchEdit;
class TQelShellBreadCrumbBarRefreshButton;
class TBreadCrumbPaneSplitter;

QEL_ENUM(TQelShellBreadCrumbBarPane, bpHistory, bpSearchEdit, bpRefreshButton);
using TQelShellBreadCrumbBarPanes = EnumSet<TQelShellBreadCrumbBarPane>;

// One crumb's shell item beside the crumbs of the model (same index).
struct TQelShellBreadCrumbItem {
  std::shared_ptr<IItemIdList> AbsoluteItemIdList;  // none for the desktop's empty crumb
  [[nodiscard]] std::string Path() const;
};

class TQelShellBreadCrumbBar : public TCustomBreadCrumbControl, public IShellLinkMember {
 public:
  // What opens a web address and a file; true when something started.
  using TOpener = std::function<bool(const std::string& target)>;
  using TOnAddItem = std::function<void(TQelShellBreadCrumbBar& sender, int index)>;

  explicit TQelShellBreadCrumbBar(QWidget* parent = nullptr);
  ~TQelShellBreadCrumbBar() override;

  // ---- Where the bar is. Every move ends in SetAbsoluteItemIdList, which
  // ignores an invalid item, one outside the root and one the link refuses.
  [[nodiscard]] const std::shared_ptr<IItemIdList>& AbsoluteItemIdList() const noexcept { return fAbsoluteItemIdList; }
  void SetAbsoluteItemIdList(const std::shared_ptr<IItemIdList>& item);
  void Select(const std::shared_ptr<IItemIdList>& item) { SetAbsoluteItemIdList(item); }
  // The current folder's display path; a non-empty text moves there.
  [[nodiscard]] QString Path() const override;
  void SetPath(const QString& value) override;
  [[nodiscard]] QString GetEditText() const override;
  [[nodiscard]] TQelShellFolder SpecialFolder() const;
  // SF_FILESYSTEMFOLDER, SF_UNKNOWN and SF_INVALID are ignored.
  void SetSpecialFolder(TQelShellFolder value);
  [[nodiscard]] const std::shared_ptr<IItemIdList>& RootedAtItemIdList() const noexcept { return fRootedAtItemIdList; }
  [[nodiscard]] TQelShellFolder RootedAt() const;
  void SetRootedAt(TQelShellFolder value);
  [[nodiscard]] std::string RootedAtFileSystemFolder() const;
  // Raises EPaneviewError for a file or a missing folder.
  void SetRootedAtFileSystemFolder(const std::string& path);
  // The crumbs built again from the current folder.
  void FullRefresh();
  [[nodiscard]] const std::vector<TQelShellBreadCrumbItem>& ShellItems() const noexcept { return fShellItems; }

  // ---- Options.
  [[nodiscard]] bool AutomaticRefresh() const noexcept { return fAutomaticRefresh; }
  void SetAutomaticRefresh(bool value);
  [[nodiscard]] bool OpenFilesExternally() const noexcept { return fOpenFilesExternally; }
  void SetOpenFilesExternally(bool value) noexcept { fOpenFilesExternally = value; }
  [[nodiscard]] bool FileSystemOnly() const noexcept { return fFileSystemOnly; }
  void SetFileSystemOnly(bool value);
  [[nodiscard]] bool ShowErrorMessages() const noexcept { return fShowErrorMessages; }
  void SetShowErrorMessages(bool value) noexcept { fShowErrorMessages = value; }
  [[nodiscard]] bool ShowHidden() const noexcept { return fShowHidden; }
  void SetShowHidden(bool value) noexcept { fShowHidden = value; }
  // The folders the notifier watches: those on the current path.
  [[nodiscard]] std::vector<std::string> WatchedFolders() const;
  [[nodiscard]] TQelShellChangeNotifier& ChangeNotifier() const noexcept { return *fShellChangeNotifier; }

  // ---- The link.
  [[nodiscard]] TQelShellLink* ShellLink() const override { return fShellLink; }
  void SetShellLink(TQelShellLink* link) override;
  [[nodiscard]] const std::shared_ptr<TShellLinkMemberAdapter>& LinkAdapter() const noexcept { return fLinkAdapter; }

  // ---- Editor, drop-down, panes.
  [[nodiscard]] TBreadCrumbComboBox& EditorCombo();
  // The address combo's entries instead of the typed paths: each text is
  // expanded and unquoted; with clear the entries so far go first.
  void SetCustomDropDownList(const std::vector<std::string>& folders, bool clear);
  // The drop-down, once a crumb's button opened it; nullptr before.
  [[nodiscard]] TQelShellBreadCrumbPopupMenu* DropDownMenu() const noexcept { return fDropDownMenu.get(); }
  // The crumb whose drop-down opened last; -1 none.
  [[nodiscard]] int DropDownItem() const noexcept { return fDropDownItem; }
  void CloseMenu() override;
  // Opens a crumb's drop-down as its button does.
  void DropDownCrumb(int index) { DropDown(index); }
  [[nodiscard]] TQelShellBreadCrumbBarPanes VisiblePanes() const noexcept { return fVisiblePanes; }
  void SetVisiblePanes(TQelShellBreadCrumbBarPanes value);
  [[nodiscard]] TQelShellHistoryPane* HistoryPane() const noexcept { return fHistoryPane; }
  [[nodiscard]] TQelShellSearchEdit* SearchEdit() const noexcept { return fSearchEdit; }
  [[nodiscard]] TQelShellBreadCrumbBarRefreshButton* RefreshButton() const noexcept { return fRefreshButton; }
  [[nodiscard]] QRect PaneFreeRect() const override;
  // The error box shown for a rejected path (ShowErrorMessages); nullptr when none shows.
  [[nodiscard]] QMessageBox* ErrorBox() const noexcept { return fErrorBox; }
  // The message of the last rejected path.
  [[nodiscard]] const QString& LastError() const noexcept { return fLastError; }

  [[nodiscard]] static const char* Version() noexcept { return "TQelShellBreadCrumbBar V1.0.0.1"; }

  // Replaceable for tests: OpenWebAddress and OpenWithDefaultProgram.
  TOpener WebAddressOpener;
  TOpener FileOpener;
  TOnAddItem OnAddItem;
  std::function<void(TQelShellBreadCrumbBar& sender, int index)> OnMenuItemClick;
  std::function<void(TQelShellBreadCrumbBar& sender)> OnRefreshClick;

  // IShellLinkMember
  void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) override;
  void LinkedRefresh(TRefreshLevel level) override;

 protected:
  void DropDown(int index) override;
  [[nodiscard]] std::unique_ptr<IBreadCrumbEditor> CreateEditor() override;
  [[nodiscard]] QString TranslateEditText(const QString& text) override;
  // Typed text: see the class comment; raises EPaneviewError 3 for what
  // cannot be shown.
  void ParsePath(const QString& text) override;
  void ReportError(const QString& message) override;
  void resizeEvent(QResizeEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void RootAt(const std::shared_ptr<IItemIdList>& root);
  void AddCrumb(const std::shared_ptr<IItemIdList>& item);
  void CheckLastCrumbForSubFolders();
  void WatchPath();
  void ShellChangeNotification(TNotificationEvent event, const std::shared_ptr<IItemIdList>& item1,
                               const std::shared_ptr<IItemIdList>& item2);
  // The deleted folder's parent, or the nearest folder above it that is left.
  void MoveAboveDeleted(const std::shared_ptr<IItemIdList>& deleted);
  void MenuItemPicked();
  void LayoutPanes();
  [[nodiscard]] std::vector<IShellLinkMember*> PaneMembers() const;
  void OpenTypedItem(const std::shared_ptr<IItemIdList>& item);

  std::shared_ptr<IItemIdList> fRootedAtItemIdList;
  std::shared_ptr<IItemIdList> fAbsoluteItemIdList;
  std::vector<TQelShellBreadCrumbItem> fShellItems;
  std::shared_ptr<TShellLinkMemberAdapter> fLinkAdapter;
  TQelShellLink* fShellLink = nullptr;
  // The link made for the drop-down when the bar had none.
  std::unique_ptr<TQelShellLink> fPrivateLink;
  std::unique_ptr<TQelShellChangeNotifier> fShellChangeNotifier;
  std::unique_ptr<TQelShellBreadCrumbPopupMenu> fDropDownMenu;
  TBreadCrumbComboBox* fCachedEditor = nullptr;  // a child widget
  TCustomImageList* fSystemImages = nullptr;    // a child object
  TQelShellHistoryPane* fHistoryPane = nullptr;  // child widgets while shown
  TQelShellSearchEdit* fSearchEdit = nullptr;
  TBreadCrumbPaneSplitter* fSearchEditSplitter = nullptr;
  TQelShellBreadCrumbBarRefreshButton* fRefreshButton = nullptr;
  QPointer<QMessageBox> fErrorBox;
  QString fLastError;
  TQelShellBreadCrumbBarPanes fVisiblePanes;
  // Cancels the sub-folder question of the crumbs built last.
  CancellationToken fRefreshToken;
  int fDropDownItem = -1;
  bool fAutomaticRefresh = true;
  bool fOpenFilesExternally = true;
  bool fFileSystemOnly = false;
  bool fShowErrorMessages = false;
  bool fShowHidden = false;
};

}  // namespace qel
