// The worker steps of the bulk rename: the names a rule list gives, what a
// rename to them would meet, the run and the undo.

#include <exception>
#include <set>
#include <unordered_map>
#include <utility>

#include "core/Exceptions.h"
#include "core/Interfaces.h"
#include "core/Translate.h"
#include "core/paths/Path.h"
#include "core/text/Placeholders.h"
#include "fileops/MetaRootOperations.h"
#include "fileops/rename/BulkRenameModel.h"
#include "fileops/rename/RenamingRules.h"
#include "model/ShellCommand.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

namespace {

using namespace platform::winerror;

// A name in its folder, as the run and the collision check track them.
using TBulkRunPlace = std::pair<std::string, std::string>;

std::string BulkRunParentOf(const std::string& pPath) {
  return pPath.empty() ? std::string() : TPath::GetParentFolder(pPath);
}

bool BulkRunIsValidName(const std::string& pName) {
  return !pName.empty() && pName.find('/') == std::string::npos && pName != "." && pName != "..";
}

// The places every entry holds before the run.
std::set<TBulkRunPlace> BulkRunPlaces(const TBulkRenameSnapshot& pSnapshot) {
  std::set<TBulkRunPlace> places;
  for (const auto& entry : pSnapshot.Entries) places.emplace(BulkRunParentOf(entry.Key), entry.Name);
  return places;
}

// An existing file at pTarget that is not the item at pSource itself (a
// folder has no second name; a file with one link is the item under a name
// the file system takes as equal).
bool BulkRunTakenOnDisk(const std::string& pSource, const std::string& pTarget) {
  platform::TFileStatus target;
  if (platform::QueryFileStatus(pTarget, false, target) != ERROR_SUCCESS) return false;
  platform::TFileStatus source;
  if (platform::QueryFileStatus(pSource, false, source) != ERROR_SUCCESS) return true;
  const bool same = target.Device == source.Device && target.Inode == source.Inode;
  return !(same && (target.IsFolder() || target.LinkCount <= 1));
}

TRenameResult BulkRunError(const std::uint32_t pCode, const std::string& pPath) {
  return {pCode, EOSError(pCode, pPath).what()};
}

// The outcome of handing one rename to the item's root.
TRenameResult BulkRunRename(IRootOperations& pOperations, const std::shared_ptr<IHierarchicalObject>& pItem,
                            const std::string& pNewName, const bool pAskFirst) {
  TShellCommand command(TShellAction::saRename, pNewName);
  command.OperationOptions.Include(TOperationOption::soSilent);
  try {
    if (pAskFirst && !pOperations.SupportsCommand(command, pItem))
      return BulkRunError(ERROR_CALL_NOT_IMPLEMENTED, pItem->GetFullPath());
    pOperations.ExecuteCommand(pItem, command);
    return {};
  } catch (const EOSError& error) {
    return {error.ErrorCode(), error.what()};
  } catch (const std::exception& error) {
    // Whatever else the root raises stays with the item; the run goes on.
    return {ERROR_INVALID_FUNCTION, error.what()};
  }
}

// The item's key after a rename: its full path now, else its old folder
// with the new name (an item that does not follow its own rename).
std::string BulkRunKeyAfter(const IHierarchicalObject& pItem, const std::string& pOldKey, const std::string& pNewName) {
  std::string key = TBulkRenameModel::KeyOf(pItem);
  if (key.empty() || key == pOldKey) key = TPath::Combine(BulkRunParentOf(pOldKey), pNewName);
  return key;
}

}  // namespace

std::vector<std::string> ComputeNewNames(const TBulkRenameSnapshot& pSnapshot) {
  std::vector<std::shared_ptr<IRenamingRule>> rules;
  for (const auto& configuration : pSnapshot.Rules)
    if (configuration.Active) rules.push_back(CreateRule(configuration));
  std::vector<std::shared_ptr<IUpdatable>> runs;
  for (const auto& rule : rules)
    if (auto updatable = std::dynamic_pointer_cast<IUpdatable>(rule)) runs.push_back(std::move(updatable));
  for (const auto& run : runs) run->BeginUpdate();
  struct TEndRuns {
    std::vector<std::shared_ptr<IUpdatable>>& Runs;
    ~TEndRuns() {
      for (const auto& run : Runs) run->EndUpdate();
    }
  } endRuns{runs};
  std::vector<std::string> names;
  names.reserve(pSnapshot.Entries.size());
  for (const auto& entry : pSnapshot.Entries) {
    std::string name = entry.Name;
    for (const auto& rule : rules) name = rule->Apply(name, pSnapshot.Now);
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::uint32_t> FindRenameCollisions(const TBulkRenameSnapshot& pSnapshot,
                                                const std::vector<std::string>& pNewNames, const bool pCheckDisk) {
  const std::set<TBulkRunPlace> original = BulkRunPlaces(pSnapshot);
  std::set<TBulkRunPlace> held = original;
  std::vector<std::uint32_t> errors(pSnapshot.Entries.size(), ERROR_SUCCESS);
  for (std::size_t index = 0; index < pSnapshot.Entries.size() && index < pNewNames.size(); ++index) {
    const auto& entry = pSnapshot.Entries[index];
    const std::string& newName = pNewNames[index];
    if (newName == entry.Name) continue;
    if (!BulkRunIsValidName(newName)) {
      errors[index] = ERROR_INVALID_NAME;
      continue;
    }
    const std::string folder = BulkRunParentOf(entry.Key);
    const TBulkRunPlace target{folder, newName};
    // Taken while an entry holds the name (one that has not moved away, or
    // one that moved there earlier in the run); a name no entry had before
    // is taken when a file of the folder has it.
    const bool taken =
        held.contains(target) || (!original.contains(target) && pCheckDisk && entry.Key.starts_with('/') &&
                                  BulkRunTakenOnDisk(entry.Key, TPath::Combine(folder, newName)));
    if (taken) {
      errors[index] = ERROR_FILE_EXISTS;
      continue;
    }
    held.erase({folder, entry.Name});
    held.insert(target);
  }
  return errors;
}

TBulkRenamePreview ComputePreview(const TBulkRenameSnapshot& pSnapshot, const bool pCheckDisk) {
  const std::vector<std::string> names = ComputeNewNames(pSnapshot);
  const std::vector<std::uint32_t> errors = FindRenameCollisions(pSnapshot, names, pCheckDisk);
  TBulkRenamePreview preview;
  preview.reserve(names.size());
  for (std::size_t index = 0; index < names.size(); ++index)
    preview.push_back({pSnapshot.Entries[index].Object, names[index], errors[index]});
  return preview;
}

TBulkRenameRunOutcome RunRenames(const TBulkRenameSnapshot& pSnapshot, const TBulkRenameStep& pStep) {
  const std::vector<std::string> names = ComputeNewNames(pSnapshot);
  std::set<TBulkRunPlace> held = BulkRunPlaces(pSnapshot);
  const auto operations = TMetaRootOperations::Create(nullptr);
  TBulkRenameRunOutcome outcome;
  outcome.Entries.reserve(names.size());
  for (std::size_t index = 0; index < names.size(); ++index) {
    const auto& entry = pSnapshot.Entries[index];
    TBulkRenameRunEntry done{entry.Object, entry.Key, entry.Name, names[index], entry.Key, std::nullopt};
    if (!outcome.Cancelled && pStep && !pStep(index, Translate("Renaming") + ": " + entry.Name))
      outcome.Cancelled = true;
    if (outcome.Cancelled) {
      outcome.Entries.push_back(std::move(done));
      continue;
    }
    const std::string folder = BulkRunParentOf(entry.Key);
    if (done.NewName == entry.Name) {
      done.Result = TRenameResult{};
    } else if (!BulkRunIsValidName(done.NewName)) {
      done.Result = BulkRunError(ERROR_INVALID_NAME, done.NewName);
    } else if (held.contains({folder, done.NewName})) {
      // Another item of the set has that name now; its root is not even asked.
      done.Result = BulkRunError(ERROR_FILE_EXISTS, TPath::Combine(folder, done.NewName));
    } else {
      done.Result = BulkRunRename(*operations, entry.Object, done.NewName, true);
      if (done.Result->Code == ERROR_SUCCESS) {
        ++outcome.Renamed;
        held.erase({folder, entry.Name});
        held.emplace(folder, done.NewName);
        done.NewKey = BulkRunKeyAfter(*entry.Object, entry.Key, done.NewName);
      }
    }
    if (done.Result->Code != ERROR_SUCCESS) ++outcome.Failed;
    outcome.Entries.push_back(std::move(done));
  }
  return outcome;
}

TBulkRenameUndoOutcome RunUndo(const TBulkRenameUndoJob& pJob, const TBulkRenameStep& pStep) {
  const auto operations = TMetaRootOperations::Create(nullptr);
  TBulkRenameUndoOutcome outcome;
  bool cancelled = false;
  for (std::size_t index = 0; index < pJob.Entries.size(); ++index) {
    const auto& entry = pJob.Entries[index];
    TBulkRenameUndoOutcome::TEntry done{entry.Object, entry.Key, entry.Key, std::nullopt};
    const std::string current = entry.Object->GetObjectName();
    if (!cancelled && pStep && !pStep(index, Translate("Undo renaming") + ": " + current)) cancelled = true;
    if (!cancelled && current != entry.OriginalName) {
      done.Result = BulkRunRename(*operations, entry.Object, entry.OriginalName, false);
      if (done.Result->Code == ERROR_SUCCESS)
        done.NewKey = BulkRunKeyAfter(*entry.Object, entry.Key, entry.OriginalName);
      else
        outcome.Failed = true;
    }
    outcome.Entries.push_back(std::move(done));
  }
  return outcome;
}

std::string RunFinishedCaption() { return Translate("Rename operation finished"); }

std::string RunFinishedText(const TBulkRenameRunOutcome& pOutcome) {
  std::string text =
      FormatPlaceholders(Translate("{0} out of {1} items were renamed"), static_cast<std::int64_t>(pOutcome.Renamed),
                         static_cast<std::int64_t>(pOutcome.Entries.size()));
  if (pOutcome.Failed > 0)
    text += "\n\n" + FormatPlaceholders(Translate("{0} items could not be renamed. The column \"{1}\" indicates "
                                                  "which items have failed"),
                                        std::to_string(pOutcome.Failed),
                                        BulkRenameColumnCaption(TBulkRenameColumn::Status));
  return text;
}

std::string UndoFailedText() {
  return Translate(
      "An error occurred during the last \"Undo\" operation. One or more files could not be named back to their "
      "original name.");
}

std::string BulkRenameColumnCaption(const TBulkRenameColumn pColumn) {
  switch (pColumn) {
    case TBulkRenameColumn::Name:
      return Translate("Name");
    case TBulkRenameColumn::Change:
      return Translate("Change");
    case TBulkRenameColumn::NewName:
      return Translate("New Name");
    case TBulkRenameColumn::Status:
      return Translate("Last operation status");
  }
  return {};
}

}  // namespace qel
