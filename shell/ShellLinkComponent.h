#pragma once
// The link that keeps several shell controls of one window in step (a tree
// of folders, a list of the folder's items, an address bar): a folder opened
// in one control is opened in the others and recorded in a back/forward
// history, the owner may veto a navigation, and the focused file, a name
// filter and requests to select all, go up and refresh spread the same way.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "shell/ItemIdListTypes.h"
#include "shell/NavigationHistory.h"
#include "shell/ShellControlTypes.h"

namespace qel {

class TQelSelectionList;

// A non-visual member of a window that can be switched off.
class TQelBaseComponent : public TObject {
 public:
  [[nodiscard]] bool Enabled() const noexcept { return fEnabled; }
  void SetEnabled(bool value) noexcept { fEnabled = value; }
  // The class name, a blank and the version of the shell layer.
  [[nodiscard]] std::string Version() const;

 protected:
  bool fEnabled = true;
};

class TQelShellLink : public TQelBaseComponent, public IQelShellHistory {
 public:
  TQelShellLink();
  // Disconnects every registered control, the last first.
  ~TQelShellLink() override;
  TQelShellLink(const TQelShellLink&) = delete;
  TQelShellLink& operator=(const TQelShellLink&) = delete;

  // A control is listed once, in registration order.
  void RegisterShellControl(const std::shared_ptr<IQelShellControl>& shellControl);
  void UnregisterShellControl(const std::shared_ptr<IQelShellControl>& shellControl);
  [[nodiscard]] std::size_t ShellControlCount() const noexcept { return fQelShellControlList.size(); }

  // The navigation veto; the answer for the folder last asked is kept.
  [[nodiscard]] bool CanNavigate(TObject* sender, const std::shared_ptr<IItemIdList>& itemIdList);

  // Called by a control when the user changed the folder, the focused file
  // or the filter in it; the sender is not called back.
  void PathChanged(const std::shared_ptr<IQelShellControl>& sender, const std::shared_ptr<IItemIdList>& pidl);
  void FileChanged(const std::shared_ptr<IQelShellControl>& sender, const std::shared_ptr<IItemIdList>& folderPidl,
                   const std::shared_ptr<IItemIdList>& filePidl);
  void FilterChanged(const std::shared_ptr<IQelShellControl>& sender, const std::string& filter);
  void SelectAll(const std::shared_ptr<IQelShellControl>& sender = nullptr);
  void Refresh(const std::shared_ptr<IQelShellControl>& sender, TRefreshLevel refreshLevel,
               const std::shared_ptr<IItemIdList>& itemIdList);
  void Refresh(TRefreshLevel refreshLevel) { Refresh(nullptr, refreshLevel, nullptr); }
  // The other controls are asked to go up until one does; when none does,
  // the sender goes up itself.
  void GoUp(const std::shared_ptr<IQelShellControl>& sender = nullptr);

  // The history.
  [[nodiscard]] std::shared_ptr<IItemIdList> GetCurrentItemIDList() override;
  [[nodiscard]] std::int32_t GetCount() override;
  [[nodiscard]] std::int32_t GetPosition() override;
  // Moves the history's position only; negative values are ignored.
  void SetPosition(std::int32_t value) override;
  // Adds unless the link is moving back or forward.
  void Add(const std::shared_ptr<IItemIdList>& itemIdList) override;
  // Leaves the current folder as the one entry.
  void Clear() override;
  [[nodiscard]] bool IsMovePossible(std::int32_t delta) override;
  // Moves the history and makes every control follow, adding no entry.
  void MoveBack(std::uint8_t steps) override;
  void MoveForward(std::uint8_t steps) override;

  [[nodiscard]] std::shared_ptr<IItemIdList> CurrentFolderItemIdList() { return GetCurrentItemIDList(); }
  [[nodiscard]] const std::shared_ptr<IItemIdList>& CurrentFileItemIdList() const noexcept {
    return fCurrentFileItemIdList;
  }

  // Owned by the link; setting one frees the previous list.
  [[nodiscard]] TQelSelectionList& SelectionList() const noexcept { return *fSelectionList; }
  void SetSelectionList(std::unique_ptr<TQelSelectionList> value);

  [[nodiscard]] bool ShowParentFolderItem() const noexcept { return fShowParentFolderItem; }
  void SetShowParentFolderItem(bool value) noexcept { fShowParentFolderItem = value; }

  TItemIdListEvent OnChange;
  TItemIdListEvent OnSelectionChanged;
  TNavigationPendingEvent OnNavigating;

 private:
  // Calls fn for every registered control except the sender, with the link
  // disabled meanwhile so that controls reporting back are ignored.
  template <class F>
  void ForOtherControls(const std::shared_ptr<IQelShellControl>& sender, F&& fn);

  std::vector<std::shared_ptr<IQelShellControl>> fQelShellControlList;
  std::unique_ptr<TQelSelectionList> fSelectionList;
  bool fShowParentFolderItem = true;
  std::shared_ptr<IItemIdList> fCurrentFileItemIdList;
  std::shared_ptr<IItemIdList> fCurrentFolderItemIdList;
  std::shared_ptr<IItemIdList> fLastCheckedFolder;
  bool fLastAccessCheckResult = false;
  std::shared_ptr<IQelShellHistory> fHistory;
  bool fIsMoving = false;
};

}  // namespace qel
