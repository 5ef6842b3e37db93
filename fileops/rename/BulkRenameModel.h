#pragma once
// The model behind the bulk rename window: the working set of items to
// rename, the new names a preview computes for them, the run that renames
// them on their roots, the undo that names them back, and the texts of its
// messages and reports. No widgets and no threads of its own: the window
// calls it as follows.
//
//   main thread                      worker (global pool)
//   model.SetItems(items)
//   snap = model.TakeSnapshot(rules)
//                                    preview = ComputePreview(snap)
//   model.ApplyPreview(preview)      (queued back to the main thread)
//
//   snap = model.TakeSnapshot(rules)
//                                    outcome = RunRenames(snap, step)
//   model.ApplyRun(outcome); RunFinishedText(outcome)
//
//   job = model.PrepareUndo()
//                                    undone = RunUndo(job, step)
//   model.ApplyUndo(undone)
//
// A snapshot holds copies of the rules' configurations and of the items'
// names, so the worker touches nothing the window changes meanwhile; the
// rules it applies are rebuilt from those configurations. A run computes
// its names itself from its snapshot, so it never hands on a name that a
// preview still has to compute, nor an empty one.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/ResultObjects.h"
#include "product/RenamingSettings.h"

namespace qel {

// How the renaming of one item ended: 0, or the system's error number (80:
// the new name is taken, 123: not a valid name, 120: the item's root cannot
// rename) with the text that tells why.
struct TRenameResult {
  std::uint32_t Code = 0;
  std::string Message;
};

// One item of the working set.
struct TBulkRenameItem {
  std::shared_ptr<IHierarchicalObject> Object;
  // The item's full path without a trailing delimiter; one entry per key.
  std::string Key;
  // The name the last preview computed; none before the first.
  std::optional<std::string> NewName;
  // What the last preview foresees for the rename: 0, 80 or 123.
  std::uint32_t PreviewError = 0;
  // The name before the last run, for the items it handled.
  std::optional<std::string> OriginalName;
  // How the last run ended for the item.
  std::optional<TRenameResult> Result;
};

// What a preview or a run works on, taken on the main thread.
struct TBulkRenameSnapshot {
  struct TEntry {
    std::shared_ptr<IHierarchicalObject> Object;
    std::string Key;
    std::string Name;
  };
  std::vector<TEntry> Entries;
  TRenamingConfigurations Rules;
  // The time %DATE% and %TIME% stand for, the same for every name of a run.
  std::tm Now{};
};

// A preview's answer per snapshot entry, in snapshot order.
struct TBulkRenamePreviewEntry {
  std::shared_ptr<IHierarchicalObject> Object;
  std::string NewName;
  std::uint32_t Error = 0;
};
using TBulkRenamePreview = std::vector<TBulkRenamePreviewEntry>;

// One step of a run or an undo: how many items are done and the progress
// line; false stops the run before the next item (a cancel).
using TBulkRenameStep = std::function<bool(std::size_t pDone, const std::string& pLine)>;

// What a run did, per snapshot entry.
struct TBulkRenameRunEntry {
  std::shared_ptr<IHierarchicalObject> Object;
  std::string OldKey;
  std::string OldName;
  std::string NewName;
  // The key afterwards: the new full path after a rename.
  std::string NewKey;
  // None for an item the run did not reach (cancelled before it).
  std::optional<TRenameResult> Result;
};
struct TBulkRenameRunOutcome {
  std::vector<TBulkRenameRunEntry> Entries;
  std::size_t Renamed = 0;
  std::size_t Failed = 0;
  bool Cancelled = false;
};

// What an undo names back, in the order it goes.
struct TBulkRenameUndoJob {
  struct TEntry {
    std::shared_ptr<IHierarchicalObject> Object;
    std::string Key;
    std::string OriginalName;
  };
  std::vector<TEntry> Entries;
};
struct TBulkRenameUndoOutcome {
  struct TEntry {
    std::shared_ptr<IHierarchicalObject> Object;
    std::string OldKey;
    std::string NewKey;
    std::optional<TRenameResult> Result;
  };
  std::vector<TEntry> Entries;
  bool Failed = false;
};

// The columns of the preview list, for sorting.
enum class TBulkRenameColumn { Name, Change, NewName, Status };

// The five reports.
enum class TBulkRenameReport { FullReport, OriginalName, OriginalFullPath, NewName, NewFullPath };

class TBulkRenameModel {
 public:
  // A new working set (the earlier results go): an item whose key is
  // already present takes the earlier one's place.
  void SetItems(const THierarchicalObjects& pItems);
  // Appends the item; false (nothing added) when its key is present.
  bool AddItem(const std::shared_ptr<IHierarchicalObject>& pItem);
  // Takes the items out with their results; the others keep their computed
  // names until the next preview. An item that is not in the set raises
  // EInvalidOperation, the items after it stay.
  void RemoveItems(const THierarchicalObjects& pItems);
  // Sorts the working set as the list shows it, so that numbering follows
  // the shown order (a preview has to be requested afterwards): name and
  // new name in the natural order of names, items whose name changes first,
  // items the last run renamed without error first. Stable.
  void Sort(TBulkRenameColumn pColumn, bool pDescending);

  [[nodiscard]] const std::vector<TBulkRenameItem>& Items() const noexcept { return fItems; }
  [[nodiscard]] bool IsEmpty() const noexcept { return fItems.empty(); }
  // The entry of the item; nullptr when it is not in the set.
  [[nodiscard]] const TBulkRenameItem* Find(const std::shared_ptr<IHierarchicalObject>& pItem) const;
  // The key of an item: its full path without one trailing delimiter.
  [[nodiscard]] static std::string KeyOf(const IHierarchicalObject& pItem);

  // --- preview -----------------------------------------------------------------
  [[nodiscard]] TBulkRenameSnapshot TakeSnapshot(const TRenamingConfigurations& pRules) const;
  // Stores the computed names; answers for items no longer in the set are dropped.
  void ApplyPreview(const TBulkRenamePreview& pPreview);

  // --- run and undo ------------------------------------------------------------
  // At least one active rule and at least one item.
  [[nodiscard]] bool CanExecute(const TRenamingConfigurations& pRules) const;
  // The last run left results to undo.
  [[nodiscard]] bool CanUndo() const;
  // The items the run reached get their original name and result, and the
  // key of their path now; the others stay as they were.
  void ApplyRun(const TBulkRenameRunOutcome& pOutcome);
  // The items of the last run whose name is to be restored, last renamed first.
  [[nodiscard]] TBulkRenameUndoJob PrepareUndo() const;
  // New keys; the run's original names and results are gone.
  void ApplyUndo(const TBulkRenameUndoOutcome& pOutcome);

  // --- cells -------------------------------------------------------------------
  // The new name differs from the name (compared with regard to case).
  [[nodiscard]] static bool NameChanges(const TBulkRenameItem& pItem);
  // Empty without rules, "calculating..." before the first preview, else the
  // new name in its shown form (bytes that are not UTF-8 as U+FFFD).
  [[nodiscard]] static std::string NewNameCellText(const TBulkRenameItem& pItem, bool pHaveRules);
  // The error text of the last run; empty after a success or before a run.
  [[nodiscard]] static std::string StatusCellText(const TBulkRenameItem& pItem);
  // The row's hint: old and new name, or how the last run ended; then two
  // line breaks and the item's long hint.
  [[nodiscard]] static std::string HintText(const TBulkRenameItem& pItem);

  // --- reports -----------------------------------------------------------------
  // The report's lines for the items in the given order, joined by CR LF
  // with none after the last. The full report gives "path  ->  new path"
  // ("=" when the path stays); pSeparator is two blanks in text, the list
  // separator in a CSV file (pCsv quotes the fields that need it).
  [[nodiscard]] std::string Report(TBulkRenameReport pReport, const THierarchicalObjects& pItems,
                                   const std::string& pSeparator = "  ", bool pCsv = false) const;
  // The full report of the whole working set.
  [[nodiscard]] std::string FullReport(const std::string& pSeparator = "  ", bool pCsv = false) const;

 private:
  // The positions and keys anew after the set changed.
  void Reindex();
  [[nodiscard]] std::string ReportLine(TBulkRenameReport pReport, const TBulkRenameItem& pItem,
                                       const std::string& pSeparator, bool pCsv) const;

  std::vector<TBulkRenameItem> fItems;
  // Look-ups by item and by key, so that large sets stay fast.
  std::unordered_map<const IHierarchicalObject*, std::size_t> fPositions;
  std::unordered_set<std::string> fKeys;
};

// --- worker steps (any thread) ---------------------------------------------------

// Each entry's name through the active rules in order, inside one numbering
// run (closed also when a rule raises, which ends the preview).
[[nodiscard]] std::vector<std::string> ComputeNewNames(const TBulkRenameSnapshot& pSnapshot);
// What renaming the entries in order to these names would meet: 123 for a
// name that is empty or holds "/" or is "." or "..", 80 for a name another
// entry holds at that point, or, with pCheckDisk, that an existing file of
// a local folder holds (files compared by device and inode, so the item
// itself does not count).
[[nodiscard]] std::vector<std::uint32_t> FindRenameCollisions(const TBulkRenameSnapshot& pSnapshot,
                                                              const std::vector<std::string>& pNewNames,
                                                              bool pCheckDisk);
// Names and collisions.
[[nodiscard]] TBulkRenamePreview ComputePreview(const TBulkRenameSnapshot& pSnapshot, bool pCheckDisk = true);

// Renames the entries in order through the roots' operations (saRename,
// silent). A name that is unchanged is no rename; one that is not valid or
// that another entry holds is refused before the root is asked; the root's
// own rename never replaces an existing item. A failure is kept per item
// and the run goes on; a step answering false leaves the rest untouched.
// A rule that cannot be applied (an unknown scope) raises before anything
// is renamed.
[[nodiscard]] TBulkRenameRunOutcome RunRenames(const TBulkRenameSnapshot& pSnapshot, const TBulkRenameStep& pStep);
// Names the items back in the job's order; an existing item is never replaced.
[[nodiscard]] TBulkRenameUndoOutcome RunUndo(const TBulkRenameUndoJob& pJob, const TBulkRenameStep& pStep);

// --- texts -------------------------------------------------------------------------

// "Rename operation finished".
[[nodiscard]] std::string RunFinishedCaption();
// "{0} out of {1} items were renamed", and when some failed the line on the
// failed items and the status column.
[[nodiscard]] std::string RunFinishedText(const TBulkRenameRunOutcome& pOutcome);
// The message after an undo that could not name everything back.
[[nodiscard]] std::string UndoFailedText();
// The captions of the preview list's columns.
[[nodiscard]] std::string BulkRenameColumnCaption(TBulkRenameColumn pColumn);

}  // namespace qel
