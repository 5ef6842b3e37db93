#include "shell/SelectionList.h"

#include <algorithm>
#include <utility>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/paths/ShellPaths.h"
#include "core/threading/CancellationToken.h"
#include "core/threading/Future.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellLinkComponent.h"

namespace qel {

namespace {

// "/a/b/c" gives "/a/b/"; "" when there is no "/".
std::string SelListFilePath(const std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// "/a/b" gives "/a", "/a" gives "/".
std::string SelListFileDir(const std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

// The empty text becomes "/", so the root survives the round trip through SelListWithoutDelimiter.
std::string SelListWithDelimiter(std::string path) {
  if (!path.ends_with('/')) path += '/';
  return path;
}

// One trailing "/" removed; the root becomes the empty text, so that
// "folder + '/' + name" and "folder + '/*'" hold for it too.
std::string SelListWithoutDelimiter(std::string path) {
  if (path.ends_with('/')) path.pop_back();
  return path;
}

std::string SelListJoin(const std::string& folder, const std::string& name) { return folder + "/" + name; }

// The folder or file a path or entry names: "/a/b/*" and "/a/b/" give
// "/a/b"; "/*" gives "/".
std::string SelListPlain(std::string path) {
  if (path.ends_with('*')) path.pop_back();
  path = SelListWithoutDelimiter(std::move(path));
  return path.empty() ? std::string("/") : path;
}

// The folder entry of a folder given without its trailing "/" ("" is the root).
std::string SelListFolderEntry(const std::string& folder) { return folder + "/*"; }

}  // namespace

TQelSelectionList::TQelSelectionList(TObject* parent)
    : fParent(parent), fCancellationToken(New<TCancellationToken>()) {}

// Callbacks of running counts hold a plain pointer to this object and ask the token before they
// use it, so it has to be cancelled here.
TQelSelectionList::~TQelSelectionList() { fCancellationToken->Cancel(); }

// The entries are taken as they stand, neither validated nor counted again. Totals and event
// handlers are not carried over.
std::unique_ptr<TQelSelectionList> TQelSelectionList::CreateCopy(TQelSelectionList& selectionList) {
  auto copy = std::make_unique<TQelSelectionList>(selectionList.fParent);
  copy->fList = selectionList.Paths();
  copy->FollowReparsePoint = selectionList.FollowReparsePoint;
  copy->HandleShellLinks = selectionList.HandleShellLinks;
  copy->CalculateSelectedFiles = selectionList.CalculateSelectedFiles;
  return copy;
}

// Takes over the paths only; each is validated and counted anew under this list's own settings.
void TQelSelectionList::Assign(TQelSelectionList& selectionList) {
  if (&selectionList == this) return;
  SetPaths(selectionList.Paths());
}

// Returns a copy made under the lock, so callers can loop over it while the list changes.
std::vector<std::string> TQelSelectionList::Paths() {
  const TSelectionListReadLock lock(fLockObj);
  return fList;
}

void TQelSelectionList::SetPaths(const std::vector<std::string>& paths) {
  // Has to come before the adds: it cancels counts for the old entries, and run afterwards it
  // would cancel those the new entries have just started.
  ResetSizeCalculation();
  const TSelectionListWriteLock lock(fLockObj);
  fList.clear();
  // AddPathToSelection takes the write lock again, so the lock must let the thread that holds it
  // enter once more.
  for (const std::string& path : paths) AddPathToSelection(path);
}

std::int32_t TQelSelectionList::Count() {
  const TSelectionListReadLock lock(fLockObj);
  return static_cast<std::int32_t>(fList.size());
}

std::string TQelSelectionList::GetListItem(const std::int32_t index) {
  const TSelectionListReadLock lock(fLockObj);
  if (index < 0 || static_cast<std::size_t>(index) >= fList.size())
    throw EArgumentOutOfRangeException();
  return fList[static_cast<std::size_t>(index)];
}

std::string TQelSelectionList::ToString() {
  std::string text;
  for (const std::string& entry : Paths()) text += entry + "\r\n";
  return text;
}

// Takes no lock, so the index holds only as long as the caller keeps its own. The -1 for "not
// found" may go straight to DeleteEntry, which ignores it.
std::ptrdiff_t TQelSelectionList::IndexOf(const std::string_view entry) const {
  const auto it = std::find(fList.begin(), fList.end(), entry);
  return it == fList.end() ? -1 : it - fList.begin();
}

bool TQelSelectionList::ValidatePath(std::string& path) {
  if (path.empty() || path == "." || path == "..") return false;
  if (path.ends_with('*')) path.pop_back();
  if (path.empty()) return false;
  if (IsFile(path)) return true;
  if (IsFolder(path)) {
    path = SelListWithDelimiter(std::move(path)) + "*";
    return true;
  }
  return false;
}

bool TQelSelectionList::IsCoveredBySelection(const std::string& path) const {
  if (IsEntry(path)) return true;
  std::string candidate;
  if (path.ends_with('*')) {
    if (path.size() <= 2) return false;
    candidate = SelListWithDelimiter(SelListFileDir(path.substr(0, path.size() - 2))) + "*";
  } else {
    candidate = SelListWithDelimiter(SelListFileDir(path)) + "*";
  }
  if (candidate == path || candidate == "*") return false;
  return IsCoveredBySelection(candidate);
}

// Expects the form ValidatePath produces. isSubItemOf tells a path ticked through a folder above
// it from one with an entry of its own; RemovePathFromSelection splits in the first case and
// deletes in the second.
TQelSelectionState TQelSelectionList::GetStateOfValidPath(const std::string& path, bool& isSubItemOf) const {
  if (IsCoveredBySelection(path)) {
    isSubItemOf = !IsEntry(path);
    return TQelSelectionState::ssChecked;
  }
  isSubItemOf = false;
  if (path.empty()) return TQelSelectionState::ssUnChecked;
  // Something ticked below the folder: an entry that starts with its path.
  const std::string prefix = path.ends_with('*') ? path.substr(0, path.size() - 1) : SelListWithDelimiter(path);
  for (const std::string& entry : fList)
    if (entry.starts_with(prefix)) return TQelSelectionState::ssGrayed;
  return TQelSelectionState::ssUnChecked;
}

// isSubItemOf is not written when the answer is ssDisabled, so callers set it beforehand.
TQelSelectionState TQelSelectionList::GetSelectionState(const std::string& path, bool& isSubItemOf) {
  if (path.empty()) return TQelSelectionState::ssDisabled;
  std::string valid = path;
  const TSelectionListReadLock lock(fLockObj);
  if (!ValidatePath(valid)) return TQelSelectionState::ssDisabled;
  return GetStateOfValidPath(valid, isSubItemOf);
}

TQelSelectionState TQelSelectionList::IsPathSelected(const std::string& path) {
  bool isSubItemOf = false;
  return GetSelectionState(path, isSubItemOf);
}

TQelSelectionState TQelSelectionList::IsPIDLSelected(const std::shared_ptr<IItemIdList>& pidl, bool& isSubItemOf) {
  if (!pidl) return TQelSelectionState::ssDisabled;
  // These two folders are never ssChecked: one fitting entry anywhere in the list grays them, and
  // none disables them.
  if (pidl->IsSpecialFolder(TQelShellFolder::SF_NETWORK))
    return IsUNCPathSelected() ? TQelSelectionState::ssGrayed : TQelSelectionState::ssDisabled;
  if (pidl->IsSpecialFolder(TQelShellFolder::SF_DRIVES))
    return IsLocalPathSelected() ? TQelSelectionState::ssGrayed : TQelSelectionState::ssDisabled;
  return GetSelectionState(pidl->Path(), isSubItemOf);
}

// True when the path has an entry or, failing that, when everything in the folder is completely
// ticked, at any depth. It reads folders from disk and stops at the first open child, so a fully
// ticked tree costs the most.
bool TQelSelectionList::IsCompletelySelected(std::string path) const {
  if (path.empty()) return false;
  path = SelListWithoutDelimiter(std::move(path));
  if (IsEntry(path) || IsEntry(SelListFolderEntry(path))) return true;
  TSelectionFindData findData;
  const std::unique_ptr<TSelectionFindHandle> handle = FindFirstFile(SelListFolderEntry(path), findData);
  if (!handle) return false;  // empty or unreadable
  do {
    const std::string child = SelListJoin(path, findData.Name);
    // The folder's own entry is tested first, which saves listing it. A file has no children to
    // make up for a missing entry.
    const bool complete =
        findData.IsFolder() ? IsEntry(SelListFolderEntry(child)) || IsCompletelySelected(child) : IsEntry(child);
    if (!complete) return false;
  } while (handle->FindNext(findData));
  return true;
}

// Finds the highest folder that is completely ticked once path counts as ticked. With c and d in
// "/a/b", asking for "/a/b/c" gives "/a/b/c" while d is open; with d ticked the search goes on
// with "/a/b" inside "/a".
std::string TQelSelectionList::CompleteSelectionUpwards(std::string folder, const std::string& path) const {
  folder = SelListWithoutDelimiter(std::move(folder));
  TSelectionFindData findData;
  const std::unique_ptr<TSelectionFindHandle> handle = FindFirstFile(SelListFolderEntry(folder), findData);
  if (!handle) return {};
  do {
    const std::string child = SelListJoin(folder, findData.Name);
    // The path asked about is taken as ticked without a check; one open sibling ends the climb at
    // it.
    if (child != path && !IsCompletelySelected(child)) return path;
  } while (handle->FindNext(findData));
  // Above the root both texts are empty, so they are equal and the climb ends with "/".
  if (folder != path) return CompleteSelectionUpwards(SelListFilePath(folder), folder);
  return SelListWithDelimiter(path);
}

std::string TQelSelectionList::CompletePathSelected(const std::string& fullPath) {
  return CompleteSelectionUpwards(SelListFilePath(fullPath), fullPath);
}

std::shared_ptr<IItemIdList> TQelSelectionList::CompletePIDLSelected(const std::shared_ptr<IItemIdList>& pidl) {
  if (!pidl) return nullptr;
  return TQelItemIdList::CreateFromPath(CompletePathSelected(pidl->Path()));
}

// Adds one entry and keeps the list minimal, calling itself for the folder when its last open
// child was ticked. The caller may already hold the write lock, as SetPaths does.
void TQelSelectionList::AddPathToSelection(const std::string& fullPath) {
  if (fullPath.empty()) return;
  const TSelectionListWriteLock lock(fLockObj);
  std::string text = fullPath;
  if (!ValidatePath(text)) {
    // The handler sees the text as ValidatePath left it. If invalid paths are kept, their state is
    // ssDisabled, which passes both tests below, and the text is added.
    if (OnInvalidPath) OnInvalidPath(this, text);
    if (RemoveInvalidPaths) return;
  }
  bool isSubItemOf = false;
  const TQelSelectionState state = GetSelectionState(text, isSubItemOf);
  // A path already covered adds nothing. This also ends the recursive call when the folder it
  // names is ticked already.
  if (state == TQelSelectionState::ssChecked) return;
  if (state == TQelSelectionState::ssGrayed) RemoveSubPaths(text);
  if (CalculateSelectedFiles) CountEntrySize(text, 1);
  fList.push_back(text);
  DoChange(text);
  // Ticking the last unticked child of a folder ticks the folder instead.
  std::string plain = text;
  if (plain.ends_with('*')) plain.pop_back();
  plain = SelListWithoutDelimiter(std::move(plain));
  if (plain.empty()) return;
  const std::string complete = CompletePathSelected(plain);
  if (!complete.empty() && !IsSamePath(complete, text)) AddPathToSelection(complete);
}

void TQelSelectionList::RemoveSubPaths(std::string path) {
  if (path.ends_with('*')) path.pop_back();
  const std::string prefix = SelListWithDelimiter(path);
  // Runs backwards because DeleteEntry closes the gap: only entries already looked at move.
  for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(fList.size()) - 1; i >= 0; --i) {
    const std::string& entry = fList[static_cast<std::size_t>(i)];
    if (entry.size() > prefix.size() && entry.starts_with(prefix)) DeleteEntry(i, true);
  }
}

void TQelSelectionList::DeleteEntry(const std::ptrdiff_t index, const bool subtractSize) {
  if (index < 0 || static_cast<std::size_t>(index) >= fList.size()) return;
  // A copy, because erase destroys the element and DoChange still needs the path.
  const std::string entry = fList[static_cast<std::size_t>(index)];
  if (CalculateSelectedFiles && subtractSize) CountEntrySize(entry, -1);
  fList.erase(fList.begin() + index);
  DoChange(entry);
}

std::string TQelSelectionList::SplitFolderSelection(std::string folder, const std::string& path,
                                                    std::int32_t& levels) {
  folder = SelListWithoutDelimiter(std::move(folder));
  if (folder == path) return folder;
  TSelectionFindData findData;
  if (const std::unique_ptr<TSelectionFindHandle> handle = FindFirstFile(SelListFolderEntry(folder), findData)) {
    do {
      const std::string child = SelListJoin(folder, findData.Name);
      // In a do-while loop, continue still runs the condition, so the listing moves on to the next
      // child.
      if (child == path) continue;
      fList.push_back(findData.IsFolder() ? SelListFolderEntry(child) : child);
      DoChange(child);
    } while (handle->FindNext(findData));
  }
  // The folder no longer counts as ticked: its entry goes.
  ++levels;
  const std::string parent = GetParentPathFromPath(folder.empty() ? std::string("/") : folder);
  // Relies on the ticked folder's entry still being in the list, which is why the caller deletes
  // it only after the split.
  if (!folder.empty() && IsPathSelected(parent) == TQelSelectionState::ssChecked)
    return SplitFolderSelection(parent, folder, levels);
  return folder;
}

// An unticked or invalid path changes no entry. A ticked one loses its entry or has the folder
// above split, and a grayed folder loses all entries below it.
void TQelSelectionList::RemovePathFromSelection(const std::string& fullPath) {
  {
    const TSelectionListWriteLock lock(fLockObj);
    bool isSubItemOf = false;
    const TQelSelectionState state = GetSelectionState(fullPath, isSubItemOf);
    if (state == TQelSelectionState::ssUnChecked) return;
    if (state == TQelSelectionState::ssChecked) {
      std::string valid = fullPath;
      if (!ValidatePath(valid)) return;
      if (isSubItemOf) {
        std::string plain = fullPath;
        if (plain.ends_with('*')) plain.pop_back();
        plain = SelListWithoutDelimiter(std::move(plain));
        std::int32_t levels = 0;
        const std::string top = SplitFolderSelection(SelListFilePath(plain), plain, levels);
        // Every folder whose entry was split into its children stops counting.
        fFolderCount -= levels;
        // Only the unticked item's size comes off. The folder's entry then goes without
        // subtracting, because its other children are still selected and counted.
        if (CalculateSelectedFiles) CountEntrySize(valid, -1);
        DeleteEntry(IndexOf(SelListFolderEntry(top)), false);
      } else {
        DeleteEntry(IndexOf(valid), true);
      }
    } else if (state == TQelSelectionState::ssGrayed) {
      std::string valid = fullPath;
      if (ValidatePath(valid)) RemoveSubPaths(valid);
    }
  }
  // With nothing selected, counts still running are cancelled and the totals start again from
  // zero.
  if (IsEmpty()) ResetSizeCalculation();
}

void TQelSelectionList::AddPIDLToSelection(const std::shared_ptr<IItemIdList>& pidl) {
  if (!pidl) return;
  BeginUpdate();
  try {
    AddPathToSelection(pidl->Path());
  } catch (...) {
    // The counter must come back down on an exception too; left raised, it would hold back every
    // later refresh of the link.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TQelSelectionList::RemovePIDLFromSelection(const std::shared_ptr<IItemIdList>& pidl) {
  if (!pidl) return;
  BeginUpdate();
  try {
    RemovePathFromSelection(pidl->Path());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TQelSelectionList::DoChange(const std::string& path) {
  fi = 0;
  fSelectedFilesCounter = 0;
  // Raised for each change, even between BeginUpdate and EndUpdate; only the refresh below waits
  // for the outermost EndUpdate.
  if (OnChange) OnChange(this);
  auto* const link = dynamic_cast<TQelShellLink*>(fParent);
  if (!link || fIsUpdating.load() != 0) return;
  std::shared_ptr<IItemIdList> item;
  if (!path.empty()) item = TQelItemIdList::CreateFromPath(SelListPlain(path));
  link->Refresh(nullptr, TRefreshLevel::rfCheckboxes, item);
}

void TQelSelectionList::BeginUpdate() { fIsUpdating.fetch_add(1); }

void TQelSelectionList::EndUpdate() {
  // fetch_sub returns the value before the subtraction, so 1 means the outermost update has just
  // ended.
  if (fIsUpdating.fetch_sub(1) == 1) DoChange({});
}

void TQelSelectionList::PathWasRenamed(const std::string& oldPath, const std::string& newPath) {
  // Under the write lock: check-box work items read the entries meanwhile.
  const TSelectionListWriteLock lock(fLockObj);
  const std::string oldPrefix = SelListWithDelimiter(SelListWithoutDelimiter(oldPath));
  const std::string newFolder = SelListWithoutDelimiter(newPath);
  for (std::string& entry : fList) {
    if (IsSamePath(entry, oldPath))
      entry = newPath;
    else if (entry.starts_with(oldPrefix))
      entry = newFolder + entry.substr(oldPrefix.size() - 1);
  }
}

void TQelSelectionList::Clear() {
  // Cancels the running counts first, so no late result reaches the emptied list. The entries can
  // then go without subtracting their sizes, each still raising OnChange.
  ResetSizeCalculation();
  {
    const TSelectionListWriteLock lock(fLockObj);
    while (!fList.empty()) DeleteEntry(0, false);
  }
  fSize = fFileCount = fFolderCount = 0;
}

bool TQelSelectionList::IsLocalPathSelected() {
  const TSelectionListReadLock lock(fLockObj);
  return std::any_of(fList.begin(), fList.end(), [](const std::string& entry) { return entry.starts_with('/'); });
}

bool TQelSelectionList::IsUNCPathSelected() {
  const TSelectionListReadLock lock(fLockObj);
  return std::any_of(fList.begin(), fList.end(), [](const std::string& entry) { return IsUNCPath(entry); });
}

void TQelSelectionList::SetSizeCalculator(TSelectionSizeCalculator calculator) {
  fSizeCalculator = std::move(calculator);
}

// The factor is 1 for an entry that is added and -1 for one that is removed. A folder is counted
// again in either case, so what comes off is its size at that moment.
void TQelSelectionList::CountEntrySize(const std::string& entry, const std::int64_t factor) {
  if (entry.ends_with('*')) {
    PerformSizeCalculation(SelListPlain(entry), factor < 0);
    return;
  }
  // A file entry is taken off as it was added: one status call, the size
  // known at once (a link to a folder is no folder tree here).
  ApplySizeTotals(SelectionFileTotals(entry, FollowReparsePoint), factor);
  if (OnCompletedCalculateFiles) OnCompletedCalculateFiles(this);
}

void TQelSelectionList::PerformSizeCalculation(const std::string& rootPath, const bool subtract) {
  if (!CalculateSelectedFiles) return;
  const std::int64_t factor = subtract ? -1 : 1;
  // The callback keeps the token of its own start. The member is replaced on every reset, so
  // asking it later would miss the cancellation.
  std::shared_ptr<ICancellationIndicator> token = fCancellationToken;
  auto done = [this, token, factor](const TSelectionSizeTotals& totals) {
    // A cancelled calculation belongs to an older state of the list, or to
    // a list that is gone.
    if (token->IsCancellationRequested()) return;
    ApplySizeTotals(totals, factor);
    // A result that arrives after the last entry has gone must not leave a remainder in the
    // totals.
    if (IsEmpty()) fSize = fFileCount = fFolderCount = 0;
    if (OnCompletedCalculateFiles) OnCompletedCalculateFiles(this);
  };
  if (fSizeCalculator) {
    fSizeCalculator(rootPath, FollowReparsePoint, token, std::move(done));
    return;
  }
  const bool followLinks = FollowReparsePoint;
  // The future runs the count on the global worker pool and hands the result
  // to the main thread.
  (void)TFuture<bool>::CreateAndQueue(
      [rootPath, followLinks, token, done = std::move(done)]() {
        const TSelectionSizeTotals totals = CalculateSelectionSize(rootPath, followLinks, token);
        // Asked here to spare the main thread a useless call, and again in done, because a reset
        // can come while the call is queued.
        if (!token->IsCancellationRequested()) QueueToMainThread([done, totals] { done(totals); });
        return true;
      },
      token);
}

void TQelSelectionList::ApplySizeTotals(const TSelectionSizeTotals& totals, const std::int64_t factor) {
  fSize += factor * totals.Size;
  fFileCount += factor * totals.FileCount;
  fFolderCount += factor * totals.FolderCount;
}

void TQelSelectionList::ResetSizeCalculation() {
  fCancellationToken->Cancel();
  // A new token is needed because the cancelled one would stop every later count as well. The old
  // one lives on in the callbacks that hold it.
  fCancellationToken = New<TCancellationToken>();
  fSize = fFileCount = fFolderCount = 0;
  if (OnCompletedCalculateFiles) OnCompletedCalculateFiles(this);
}

TQelSelectionState TQelSelectionList::BoolToSelectionState(const bool value) {
  return value ? TQelSelectionState::ssChecked : TQelSelectionState::ssUnChecked;
}

bool TQelSelectionList::IsFolderToIgnore(const std::string_view name) { return name == "." || name == ".."; }

// The result keeps its trailing "/": "/a/b/" and "/a/b" both give "/a/", and "/" gives "/" again.
std::string TQelSelectionList::GetParentPathFromPath(const std::string_view path) {
  std::string text(path);
  if (text.size() > 1 && text.ends_with('/')) text.pop_back();
  return SelListFilePath(text);
}

}  // namespace qel
