#pragma once
// A selection list records which files and folders the user ticked in the
// check boxes of the shell tree and list, and answers for any path whether
// it is ticked, unticked or partly ticked (a folder with ticked content).
// Entries are Linux paths, compared exactly: a file's path ("/a/f.txt"), or
// a folder's path followed by "/*" ("/a/b/*": the folder and everything below
// it, now and later). The list stays minimal: no entry lies below a folder
// entry, and a folder whose children are all ticked is its own entry.
//
// The list keeps the total size, file count and folder count of the ticked
// items, computed in the background; it walks every ticked file one by one;
// and it is stored as one INI section, one key per entry.
//
// Changes and the walk belong to the main thread; GetSelectionState and the
// other queries may be asked on any thread (check-box work items do).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/threading/ThreadingTypes.h"
#include "shell/ItemIdListTypes.h"
#include "shell/SelectionListFiles.h"
#include "shell/SelectionListLock.h"
#include "shell/ShellControlTypes.h"

namespace qel {

// The totals of a file or a folder tree; a folder counts itself.
struct TSelectionSizeTotals {
  std::int64_t Size = 0;
  std::int64_t FileCount = 0;
  std::int64_t FolderCount = 0;

  friend bool operator==(const TSelectionSizeTotals&, const TSelectionSizeTotals&) = default;
};

// The size of a ticked file: a regular file counts (a symbolic link only
// when followLinks is set and it leads to one), anything else is nothing.
[[nodiscard]] TSelectionSizeTotals SelectionFileTotals(const std::string& path, bool followLinks);

// Counts a regular file or a folder tree, blocking, as the folder-size work
// item does: symbolic links are skipped unless followLinks is set, and then
// nothing is counted twice and no link loops. Ends early, with what it has,
// when cancel is set.
[[nodiscard]] TSelectionSizeTotals CalculateSelectionSize(const std::string& root, bool followLinks,
                                                          std::shared_ptr<ICancellationIndicator> cancel);

// Computes the totals of root in the background and calls done on the main
// thread, unless cancel is set by then. The default runs
// CalculateSelectionSize on the global worker pool.
using TSelectionSizeCalculator =
    std::function<void(const std::string& root, bool followLinks, const std::shared_ptr<ICancellationIndicator>& cancel,
                       std::function<void(const TSelectionSizeTotals&)> done)>;

class TQelSelectionList;
using TInvalidPathEvent = std::function<void(TQelSelectionList* sender, const std::string& path)>;
using TSelectionListNotifyEvent = std::function<void(TObject* sender)>;

class TQelSelectionList : public TObject {
 public:
  // parent: the owner; a shell link is told to redraw check boxes on changes.
  explicit TQelSelectionList(TObject* parent = nullptr);
  // Pending size calculations end without effect.
  ~TQelSelectionList() override;
  TQelSelectionList(const TQelSelectionList&) = delete;
  TQelSelectionList& operator=(const TQelSelectionList&) = delete;

  // A list with the same owner, the same entries as they are and the same
  // options.
  [[nodiscard]] static std::unique_ptr<TQelSelectionList> CreateCopy(TQelSelectionList& selectionList);
  // The entries of the other list, validated again.
  void Assign(TQelSelectionList& selectionList);

  [[nodiscard]] TObject* Parent() const noexcept { return fParent; }

  // A copy of the entries, in insertion order.
  [[nodiscard]] std::vector<std::string> Paths();
  // Replaces the entries: each path is added as by AddPathToSelection.
  void SetPaths(const std::vector<std::string>& paths);
  [[nodiscard]] std::int32_t Count();
  [[nodiscard]] bool IsEmpty() { return Count() == 0; }
  [[nodiscard]] std::string GetListItem(std::int32_t index);
  // Every entry followed by CR LF.
  [[nodiscard]] std::string ToString();

  // The totals of the selection; 0 while pending changes leave them negative.
  [[nodiscard]] std::int64_t Size() const noexcept { return fSize < 0 ? 0 : fSize; }
  [[nodiscard]] std::int32_t FileCount() const noexcept { return fFileCount < 0 ? 0 : fFileCount; }
  [[nodiscard]] std::int32_t FolderCount() const noexcept { return fFolderCount < 0 ? 0 : fFolderCount; }

  [[nodiscard]] TQelSelectionState IsPathSelected(const std::string& path);
  [[nodiscard]] TQelSelectionState IsPIDLSelected(const std::shared_ptr<IItemIdList>& pidl, bool& isSubItemOf);
  // The state of any path; isSubItemOf tells that a ticked path is ticked
  // through a folder entry above it.
  [[nodiscard]] TQelSelectionState GetSelectionState(const std::string& path, bool& isSubItemOf);

  void AddPathToSelection(const std::string& fullPath);
  void RemovePathFromSelection(const std::string& fullPath);
  void AddPIDLToSelection(const std::shared_ptr<IItemIdList>& pidl);
  void RemovePIDLFromSelection(const std::shared_ptr<IItemIdList>& pidl);
  // The highest folder that ticking the path makes completely ticked (with
  // a trailing "/"), or the path itself.
  [[nodiscard]] std::string CompletePathSelected(const std::string& fullPath);
  [[nodiscard]] std::shared_ptr<IItemIdList> CompletePIDLSelected(const std::shared_ptr<IItemIdList>& pidl);

  // Changes inside an update bracket raise OnChange each but redraw the
  // linked check boxes once, at the end.
  void BeginUpdate();
  void EndUpdate();
  // Entries at or below the old path move to the new path; no event.
  void PathWasRenamed(const std::string& oldPath, const std::string& newPath);
  void Clear();

  // The next ticked file: file entries first, then the files of every
  // folder entry, depth first (a folder's files before its subfolders');
  // empty at the end, after which the walk starts again.
  [[nodiscard]] std::string FindNext();
  void ResetFindNext();
  // Every ticked file, sorted and without duplicates.
  [[nodiscard]] std::vector<std::string> GetListOfAllFiles();

  [[nodiscard]] bool IsLocalPathSelected();
  [[nodiscard]] bool IsUNCPathSelected();

  // Keys with "=" or a leading ";" (and other keys an INI line cannot hold as
  // they stand) are written in double quotes and read back; other keys are
  // written as they are, so sections written before load unchanged.
  void SaveToIniFile(const std::string& fileName, const std::string& section);
  void LoadFromIniFile(const std::string& fileName, const std::string& section);

  bool HandleShellLinks = true;
  bool CalculateSelectedFiles = true;
  bool FollowReparsePoint = false;
  bool RemoveInvalidPaths = true;

  TInvalidPathEvent OnInvalidPath;
  TSelectionListNotifyEvent OnChange;
  TSelectionListNotifyEvent OnCompletedCalculateFiles;

  // Replaces the background size calculation; an empty one brings the
  // default back.
  void SetSizeCalculator(TSelectionSizeCalculator calculator);

  // File routines on Linux calls.
  [[nodiscard]] static std::unique_ptr<TSelectionFindHandle> FindFirstFile(std::string_view path,
                                                                           TSelectionFindData& findData);
  [[nodiscard]] static bool IsFile(std::string_view path);
  [[nodiscard]] static bool IsFolder(std::string_view path);
  // Creates the folder and the missing ones above it; raises
  // EInvalidOperation for an empty path.
  [[nodiscard]] static bool ForceDirectories(std::string_view fullPath);
  // Creates an empty file, truncating one that is there.
  [[nodiscard]] static bool CreateFile(std::string_view fullPath);
  // The Windows long-path forms ("\\?\C:\x", "\\?\UNC\srv\share"), text only.
  [[nodiscard]] static std::string GetLongPathForm(std::string_view path);
  [[nodiscard]] static std::string GetUnicodeAPICallPath(std::string_view path);
  // The folder of the path, with a trailing "/" ("/a/b/" and "/a/b/*" give "/a/").
  [[nodiscard]] static std::string GetParentPathFromPath(std::string_view path);
  [[nodiscard]] static bool IsFolderToIgnore(std::string_view name);
  [[nodiscard]] static TQelSelectionState BoolToSelectionState(bool value);

 private:
  [[nodiscard]] bool ValidatePath(std::string& path);
  [[nodiscard]] std::ptrdiff_t IndexOf(std::string_view entry) const;
  [[nodiscard]] bool IsEntry(std::string_view entry) const { return IndexOf(entry) >= 0; }
  [[nodiscard]] bool IsCoveredBySelection(const std::string& path) const;
  [[nodiscard]] TQelSelectionState GetStateOfValidPath(const std::string& path, bool& isSubItemOf) const;
  void RemoveSubPaths(std::string path);
  [[nodiscard]] bool IsCompletelySelected(std::string path) const;
  [[nodiscard]] std::string CompleteSelectionUpwards(std::string folder, const std::string& path) const;
  [[nodiscard]] std::string SplitFolderSelection(std::string folder, const std::string& path, std::int32_t& levels);
  void DeleteEntry(std::ptrdiff_t index, bool subtractSize);
  void DoChange(const std::string& path);
  // Adds (factor 1) or takes off (-1) what an entry counts: a folder entry
  // in the background, a file entry at once.
  void CountEntrySize(const std::string& entry, std::int64_t factor);
  void PerformSizeCalculation(const std::string& rootPath, bool subtract);
  void ApplySizeTotals(const TSelectionSizeTotals& totals, std::int64_t factor);
  void ResetSizeCalculation();
  [[nodiscard]] std::string NextFileInFolder();
  void AdvanceFolderWalk();

  // One folder of the walk: its path (with a trailing "/") and the handle
  // that goes through its entries for the subfolders to enter.
  struct TWalkLevel {
    std::string Path;
    std::unique_ptr<TSelectionFindHandle> Handle;
    TSelectionFindData Current;  // the entry to look at next
    bool HasCurrent = false;
  };
  [[nodiscard]] static std::unique_ptr<TWalkLevel> OpenWalkLevel(std::string path);

  TObject* const fParent;
  TSelectionListLock fLockObj;
  std::vector<std::string> fList;
  std::int64_t fSize = 0;
  std::int64_t fFileCount = 0;
  std::int64_t fFolderCount = 0;
  std::shared_ptr<ICancellationToken> fCancellationToken;
  TSelectionSizeCalculator fSizeCalculator;
  std::atomic<std::int32_t> fIsUpdating{0};

  // The walk.
  std::unique_ptr<TSelectionFindHandle> fFileHandle;  // the files of the top folder
  std::vector<std::unique_ptr<TWalkLevel>> fStackList;
  std::size_t fi = 0;
  std::size_t fSelectedFilesCounter = 0;
};

}  // namespace qel
