/*
 * Spreads what happens in one shell control to the others registered with the link. A reported
 * folder change passes the enabled check and the veto, is stored, and then goes to the other
 * controls under a TShellLinkGuard; a folder or file change they report back meanwhile finds the
 * link disabled and is dropped. Back and forward moves go through PathChanged too, with fIsMoving
 * set so that the history gets no new entry.
 */
#include "shell/ShellLinkComponent.h"

#include <algorithm>
#include <utility>

#include "core/ProductInfo.h"
#include "shell/SelectionList.h"

namespace qel {

namespace {

// Disables the link while it calls its controls and restores the state it
// found, also when a control raises.
class TShellLinkGuard {
 public:
  // Reads the state before switching it off. A guard inside another finds false and restores
  // false, so the link stays off until the outermost one ends.
  explicit TShellLinkGuard(TQelBaseComponent& link) : fLink(link), fWasEnabled(link.Enabled()) {
    fLink.SetEnabled(false);
  }
  ~TShellLinkGuard() { fLink.SetEnabled(fWasEnabled); }
  TShellLinkGuard(const TShellLinkGuard&) = delete;
  TShellLinkGuard& operator=(const TShellLinkGuard&) = delete;

 private:
  TQelBaseComponent& fLink;
  const bool fWasEnabled;
};

// Null when there is no sender, as in back and forward moves, or when the control is not a
// TObject.
TObject* ShellLinkSenderObject(const std::shared_ptr<IQelShellControl>& sender) {
  return dynamic_cast<TObject*>(sender.get());
}

}  // namespace

std::string TQelBaseComponent::Version() const { return ClassName() + " " + TProductInfo::Version(); }

TQelShellLink::TQelShellLink()
    : fSelectionList(std::make_unique<TQelSelectionList>(this)), fHistory(std::make_shared<TPidlHistory>()) {}

// SetShellLink takes a plain pointer, so the controls are told before the link's memory goes.
// Defined here because the header only declares TQelSelectionList, and deleting one needs the full
// type.
TQelShellLink::~TQelShellLink() {
  // Copy first: a control may unregister itself when its link goes.
  const std::vector<std::shared_ptr<IQelShellControl>> controls = fQelShellControlList;
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) (*it)->SetShellLink(nullptr);
}

template <class F>
void TQelShellLink::ForOtherControls(const std::shared_ptr<IQelShellControl>& sender, F&& fn) {
  const TShellLinkGuard guard(*this);
  // A control may register or unregister while it is called.
  const std::vector<std::shared_ptr<IQelShellControl>> controls = fQelShellControlList;
  for (const std::shared_ptr<IQelShellControl>& control : controls)
    if (control != sender) fn(control);
}

void TQelShellLink::RegisterShellControl(const std::shared_ptr<IQelShellControl>& shellControl) {
  if (!shellControl) return;
  if (std::find(fQelShellControlList.begin(), fQelShellControlList.end(), shellControl) == fQelShellControlList.end())
    fQelShellControlList.push_back(shellControl);
}

void TQelShellLink::UnregisterShellControl(const std::shared_ptr<IQelShellControl>& shellControl) {
  std::erase(fQelShellControlList, shellControl);
}

bool TQelShellLink::CanNavigate(TObject* sender, const std::shared_ptr<IItemIdList>& itemIdList) {
  if (!OnNavigating) return true;
  // The answer is kept for one folder: asking about a, a, b, a calls the handler three times. A
  // null folder is asked about each time.
  if (fLastCheckedFolder && itemIdList && fLastCheckedFolder->Equals(itemIdList, TItemIdListComparison::ilcDisplay))
    return fLastAccessCheckResult;
  bool cancel = false;
  OnNavigating(sender, itemIdList, cancel);
  fLastCheckedFolder = itemIdList;
  fLastAccessCheckResult = !cancel;
  return fLastAccessCheckResult;
}

void TQelShellLink::PathChanged(const std::shared_ptr<IQelShellControl>& sender,
                                const std::shared_ptr<IItemIdList>& pidl) {
  if (!Enabled()) return;
  // Asked before the guard and before any state is stored, so a refused call adds no entry and
  // reaches no control.
  if (!CanNavigate(ShellLinkSenderObject(sender), pidl)) return;
  {
    const TShellLinkGuard guard(*this);
    const bool changed = fCurrentFolderItemIdList
                             ? !fCurrentFolderItemIdList->Equals(pidl, TItemIdListComparison::ilcExact)
                             : pidl != nullptr;
    if (changed) {
      fCurrentFolderItemIdList = pidl;
      // The focused file belonged to the old folder. Left in place, it would make a later
      // FileChanged for the same file look like no change.
      fCurrentFileItemIdList = nullptr;
      if (!fIsMoving) fHistory->Add(pidl);
      const std::vector<std::shared_ptr<IQelShellControl>> controls = fQelShellControlList;
      for (const std::shared_ptr<IQelShellControl>& control : controls)
        if (control != sender) control->LinkedFolderChanged(pidl);
    }
  }
  // The guard's block has ended, so the link is enabled again and the handler may navigate on. It
  // is called for an unchanged folder too.
  if (OnChange) OnChange(this, fCurrentFolderItemIdList);
}

void TQelShellLink::FileChanged(const std::shared_ptr<IQelShellControl>& sender,
                                const std::shared_ptr<IItemIdList>& folderPidl,
                                const std::shared_ptr<IItemIdList>& filePidl) {
  if (!Enabled()) return;
  // Either part missing means no focused file. The joined list serves the comparison and
  // CurrentFileItemIdList; the controls get the two parts.
  const std::shared_ptr<IItemIdList> file = folderPidl && filePidl ? folderPidl->Concat(filePidl) : nullptr;
  const TShellLinkGuard guard(*this);
  const bool changed = fCurrentFileItemIdList
                           ? !fCurrentFileItemIdList->Equals(file, TItemIdListComparison::ilcDisplay)
                           : file != nullptr;
  if (!changed) return;
  fCurrentFileItemIdList = file;
  const std::vector<std::shared_ptr<IQelShellControl>> controls = fQelShellControlList;
  for (const std::shared_ptr<IQelShellControl>& control : controls)
    if (control != sender) control->LinkedFileChanged(folderPidl, filePidl);
  // Still under the guard, unlike OnChange: a PathChanged or FileChanged made by this handler is
  // ignored.
  if (OnSelectionChanged) OnSelectionChanged(this, fCurrentFileItemIdList);
}

void TQelShellLink::FilterChanged(const std::shared_ptr<IQelShellControl>& sender, const std::string& filter) {
  ForOtherControls(sender, [&](const std::shared_ptr<IQelShellControl>& control) {
    // Controls without the filter interface are passed over.
    if (const auto filtered = Supports<IQelSupportsFilter>(control)) filtered->SetFilter(filter);
  });
}

void TQelShellLink::SelectAll(const std::shared_ptr<IQelShellControl>& sender) {
  if (!Enabled()) return;
  ForOtherControls(sender, [](const std::shared_ptr<IQelShellControl>& control) { control->SelectAll(); });
}

void TQelShellLink::Refresh(const std::shared_ptr<IQelShellControl>& sender, const TRefreshLevel refreshLevel,
                            const std::shared_ptr<IItemIdList>& itemIdList) {
  if (!Enabled()) return;
  ForOtherControls(sender, [&](const std::shared_ptr<IQelShellControl>& control) {
    control->Refresh(refreshLevel, itemIdList);
  });
}

void TQelShellLink::GoUp(const std::shared_ptr<IQelShellControl>& sender) {
  if (!Enabled()) return;
  const TShellLinkGuard guard(*this);
  const std::vector<std::shared_ptr<IQelShellControl>> controls = fQelShellControlList;
  for (const std::shared_ptr<IQelShellControl>& control : controls)
    if (control != sender && control->GoUp()) return;
  // With a null sender the loop has already asked each control, so nothing is left to try.
  if (sender) sender->GoUp();
}

std::shared_ptr<IItemIdList> TQelShellLink::GetCurrentItemIDList() { return fHistory->GetCurrentItemIDList(); }

std::int32_t TQelShellLink::GetCount() { return fHistory->GetCount(); }

std::int32_t TQelShellLink::GetPosition() { return fHistory->GetPosition(); }

void TQelShellLink::SetPosition(const std::int32_t value) {
  if (value >= 0) fHistory->SetPosition(value);
}

void TQelShellLink::Add(const std::shared_ptr<IItemIdList>& itemIdList) {
  if (!fIsMoving) fHistory->Add(itemIdList);
}

void TQelShellLink::Clear() {
  // Taken first, because the emptied history has no current folder left to put back.
  const std::shared_ptr<IItemIdList> current = fHistory->GetCurrentItemIDList();
  fHistory->Clear();
  if (current) fHistory->Add(current);
}

bool TQelShellLink::IsMovePossible(const std::int32_t delta) {
  if (delta < 0 && fHistory->GetPosition() < 1) return false;
  return fHistory->IsMovePossible(delta);
}

void TQelShellLink::MoveBack(const std::uint8_t steps) {
  if (!IsMovePossible(-1)) return;
  // Keeps PathChanged from adding the folder moved to, which is already an entry.
  fIsMoving = true;
  try {
    fHistory->MoveBack(steps);
    // The null sender makes the control that asked for the move follow like the others.
    PathChanged(nullptr, fHistory->GetCurrentItemIDList());
  } catch (...) {
    // Left set, the flag would keep later folders out of the history.
    fIsMoving = false;
    throw;
  }
  fIsMoving = false;
}

void TQelShellLink::MoveForward(const std::uint8_t steps) {
  if (!IsMovePossible(1)) return;
  // The order is that of MoveBack: PathChanged needs the entry the history has moved to.
  fIsMoving = true;
  try {
    fHistory->MoveForward(steps);
    PathChanged(nullptr, fHistory->GetCurrentItemIDList());
  } catch (...) {
    fIsMoving = false;
    throw;
  }
  fIsMoving = false;
}

void TQelShellLink::SetSelectionList(std::unique_ptr<TQelSelectionList> value) {
  if (value) fSelectionList = std::move(value);
}

}  // namespace qel
