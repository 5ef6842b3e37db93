#pragma once
// The editor of file-type groups: a tree of the groups (those matching
// every file are not shown) and, beside it, a pattern manager with the
// selected group's extensions. It works on a copy of the groups; its host
// reads FileTypeGroups back. Extensions pass the extension rule; one that
// another group holds is added only when the user agrees. GUI thread only.

#include <functional>
#include <memory>
#include <string>

#include <QtWidgets/QWidget>

#include "filters/FileTypeGroups.h"

class QAction;
class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace qel {

class TButtonEx;
class TQelPatternManager;

class TFileGroupsEditFrame : public QWidget {
 public:
  explicit TFileGroupsEditFrame(QWidget* parent = nullptr);
  ~TFileGroupsEditFrame() override;

  // The working copy becomes copies of the groups; the tree is rebuilt and
  // the selected group's extensions are loaded.
  void Assign(const IFileTypeGroups* pFileTypeGroups);
  [[nodiscard]] const std::shared_ptr<IFileTypeGroups>& FileTypeGroups() const noexcept { return fFileTypeGroups; }
  [[nodiscard]] const std::shared_ptr<IFileTypeGroups>& DefaultFileTypeGroups() const noexcept {
    return fDefaultFileTypeGroups;
  }
  void SetDefaultFileTypeGroups(std::shared_ptr<IFileTypeGroups> pValue) { fDefaultFileTypeGroups = std::move(pValue); }
  // The tree row selected after a rebuild (the first past the end).
  [[nodiscard]] int SelectedFileGroup() const noexcept { return fSelectedFileGroup; }
  void SetSelectedFileGroup(int pValue) noexcept { fSelectedFileGroup = pValue; }
  // The group selected after a rebuild, by caption; empty: by SelectedFileGroup.
  void SetSelectedGroupCaption(std::string pCaption) { fSelectedGroupCaption = std::move(pCaption); }

  [[nodiscard]] QTreeWidget& TreeFileTypeGroups() const noexcept { return *fTree; }
  [[nodiscard]] QLineEdit& LeditCaption() const noexcept { return *fLeditCaption; }
  [[nodiscard]] TButtonEx& ButtonAdd() const noexcept { return *fButtonAdd; }
  [[nodiscard]] TButtonEx& ButtonRemove() const noexcept { return *fButtonRemove; }
  [[nodiscard]] TQelPatternManager& ExtensionsPatternManager() const noexcept { return *fPatternManager; }
  [[nodiscard]] QMenu& PopupTreeView() const noexcept { return *fPopupTreeView; }
  [[nodiscard]] QAction& ResetToDefaultAction() const noexcept { return *fResetToDefaultAction; }

  // The group of the selected tree row; none when no row is selected.
  [[nodiscard]] std::shared_ptr<IFileTypeGroup> SelectedGroup() const;

  // --- the actions ---
  void AddGroupActionExecute();
  void RemoveGroupActionExecute();
  void EditCaptionActionExecute();
  void EditGroupDescriptionExecute();
  void ResetToDefaultActionExecute();
  // The end of a caption edit: refused (and undone) when another group has
  // the caption in any letter case.
  void RenameGroup(QTreeWidgetItem& pItem, const std::string& pCaption);

  // Moves the pattern from the selected group to the group, when the one
  // holds it and the other does not; true when moved. A drop of the
  // pattern list's rows on a tree row does this.
  bool MovePatternToGroup(const std::string& pPattern, const std::shared_ptr<IFileTypeGroup>& pTarget);
  // The group of the tree row at the point of the tree's viewport.
  [[nodiscard]] std::shared_ptr<IFileTypeGroup> GroupAt(const QPoint& pPosition) const;

  // After every change of the working copy.
  std::function<void()> OnChange;
  // When the in-place editing of a caption starts and when it ends.
  std::function<void()> OnStartEditNode;
  std::function<void()> OnEndEditNode;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RefreshFileGroups(bool pRebuildTree, bool pLoadExtensions);
  void LoadExtensions();
  void UpdateActions();
  void CaptionTextChanged();
  void BeforeInsertPattern(std::string& pInsert, bool& pReject);
  void PatternsChanged();
  void Changed();
  bool TreeDropEvent(QEvent* event);
  [[nodiscard]] std::shared_ptr<IFileTypeGroup> GroupOf(const QTreeWidgetItem* pItem) const;
  QTreeWidgetItem* AddNode(const std::shared_ptr<IFileTypeGroup>& pGroup);
  void SortTree();

  std::shared_ptr<IFileTypeGroups> fFileTypeGroups;
  std::shared_ptr<IFileTypeGroups> fDefaultFileTypeGroups;
  int fSelectedFileGroup = 0;
  std::string fSelectedGroupCaption;
  bool fIsUpdating = false;
  QLineEdit* fLeditCaption;
  TButtonEx* fButtonAdd;
  TButtonEx* fButtonRemove;
  QTreeWidget* fTree;
  TQelPatternManager* fPatternManager;
  QAction* fAddGroupAction;
  QAction* fRemoveGroupAction;
  QAction* fEditGroupDescription;
  QAction* fEditCaptionAction;
  QAction* fResetToDefaultAction;
  QMenu* fPopupTreeView;
};

}  // namespace qel
