/*
 * Keeps the items to rename as an ordered list with two look-ups beside it, one from an object to
 * its position and one of the keys in use. Work leaves the model in list order (TakeSnapshot,
 * PrepareUndo) and comes back through ApplyPreview, ApplyRun and ApplyUndo, which match answers to
 * items by object, so the list may be sorted or shortened in between. Whatever moves entries or
 * changes keys has to bring the look-ups up to date, mostly through Reindex.
 */
#include "fileops/rename/BulkRenameModel.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/paths/Path.h"
#include "core/text/Format.h"
#include "core/text/TextCompare.h"
#include "model/results/ItemCellText.h"
#include "platform/PathsEnvironment.h"

namespace qel {

namespace {

std::string BulkModelParentOf(const std::string& pPath) {
  return pPath.empty() ? std::string() : TPath::GetParentFolder(pPath);
}

// A CSV field: quoted when it holds the separator, a quote or a line break.
std::string BulkModelCsvField(const std::string& pText, const std::string& pSeparator) {
  // An empty separator is ruled out first because find would report it at position 0 of any text
  // and every field would be quoted.
  const bool quote = (!pSeparator.empty() && pText.find(pSeparator) != std::string::npos) ||
                     pText.find_first_of("\"\r\n") != std::string::npos;
  if (!quote) return pText;
  std::string field = "\"";
  for (const char c : pText) {
    // A quote inside the field is doubled: a"b is written as "a""b".
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

bool BulkModelRenamedWithoutError(const TBulkRenameItem& pItem) { return pItem.Result && pItem.Result->Code == 0; }

}  // namespace

std::string TBulkRenameModel::KeyOf(const IHierarchicalObject& pItem) {
  return TPath::ExcludeTrailingPathDelimiter(pItem.GetFullPath());
}

void TBulkRenameModel::SetItems(const THierarchicalObjects& pItems) {
  fItems.clear();
  std::unordered_map<std::string, std::size_t> positions;
  for (const auto& item : pItems) {
    if (!item) continue;
    std::string key = KeyOf(*item);
    // The later object takes over the slot of the earlier one, so {a, b, a/, c} becomes three
    // entries with a/ at position 0. The list keeps its length here and the positions already
    // recorded stay right.
    if (const auto present = positions.find(key); present != positions.end()) {
      fItems[present->second] = TBulkRenameItem{item, std::move(key), {}, 0, {}, {}};
      continue;
    }
    positions.emplace(key, fItems.size());
    fItems.push_back(TBulkRenameItem{item, std::move(key), {}, 0, {}, {}});
  }
  Reindex();
}

bool TBulkRenameModel::AddItem(const std::shared_ptr<IHierarchicalObject>& pItem) {
  if (!pItem) return false;
  std::string key = KeyOf(*pItem);
  if (!fKeys.insert(key).second) return false;
  fPositions[pItem.get()] = fItems.size();
  fItems.push_back(TBulkRenameItem{pItem, std::move(key), {}, 0, {}, {}});
  return true;
}

// Gathers the items up to the first null or unknown one, erases those, brings the look-ups up to
// date and raises last, so a caller that catches the exception finds a consistent model. With b
// not in the set, {c, b, a} removes c, leaves a and then raises.
void TBulkRenameModel::RemoveItems(const THierarchicalObjects& pItems) {
  std::unordered_set<const IHierarchicalObject*> removed;
  bool missing = false;
  for (const auto& item : pItems) {
    if (!item || !fPositions.contains(item.get())) {
      missing = true;
      break;
    }
    removed.insert(item.get());
  }
  std::erase_if(fItems, [&removed](const TBulkRenameItem& pItem) { return removed.contains(pItem.Object.get()); });
  Reindex();
  if (missing)
    throw EInvalidOperation(Translate(
        "Item was not successfully removed from list. Follow up operations might cause old items to be renamed "
        "unintenionally."));
}

// Positions are plain indexes into fItems, so one erased or moved entry can make many of them
// wrong; both look-ups are therefore built anew instead of being patched.
void TBulkRenameModel::Reindex() {
  fPositions.clear();
  fKeys.clear();
  for (std::size_t index = 0; index < fItems.size(); ++index) {
    fPositions[fItems[index].Object.get()] = index;
    fKeys.insert(fItems[index].Key);
  }
}

void TBulkRenameModel::Sort(const TBulkRenameColumn pColumn, const bool pDescending) {
  // The sort keys once per item, not once per comparison.
  struct TSortKey {
    std::string Text;
    bool First = false;
  };
  std::unordered_map<const TBulkRenameItem*, TSortKey> keys;
  for (const auto& item : fItems) {
    TSortKey key;
    switch (pColumn) {
      case TBulkRenameColumn::Name:
        key.Text = item.Object->GetObjectName();
        break;
      case TBulkRenameColumn::NewName:
        key.Text = item.NewName.value_or(std::string());
        break;
      case TBulkRenameColumn::Change:
        key.First = NameChanges(item);
        break;
      case TBulkRenameColumn::Status:
        key.First = BulkModelRenamedWithoutError(item);
        break;
    }
    keys.emplace(&item, std::move(key));
  }
  std::vector<std::pair<TSortKey, TBulkRenameItem>> sorted;
  sorted.reserve(fItems.size());
  // Looks the key up by the item's address, which holds because fItems is not resized before this
  // loop ends. The item itself is moved out, leaving an entry that the clear below drops.
  for (auto& item : fItems) sorted.emplace_back(keys.at(&item), std::move(item));
  const bool byText = pColumn == TBulkRenameColumn::Name || pColumn == TBulkRenameColumn::NewName;
  std::ranges::stable_sort(sorted, [byText, pDescending](const auto& pLeft, const auto& pRight) {
    // Descending order swaps the operands instead of negating the answer. Equal items then still
    // compare as equal, which the sort requires, and keep their previous order in both directions.
    const auto& left = pDescending ? pRight.first : pLeft.first;
    const auto& right = pDescending ? pLeft.first : pRight.first;
    if (byText) return CompareTextLogical(left.Text, right.Text) < 0;
    return left.First && !right.First;
  });
  fItems.clear();
  for (auto& entry : sorted) fItems.push_back(std::move(entry.second));
  Reindex();
}

// A null pointer finds nothing, as no null object is ever stored. The pointer returned leads into
// fItems and is good only until the set is next changed.
const TBulkRenameItem* TBulkRenameModel::Find(const std::shared_ptr<IHierarchicalObject>& pItem) const {
  const auto found = fPositions.find(pItem.get());
  return found == fPositions.end() ? nullptr : &fItems[found->second];
}

TBulkRenameSnapshot TBulkRenameModel::TakeSnapshot(const TRenamingConfigurations& pRules) const {
  TBulkRenameSnapshot snapshot;
  snapshot.Rules = pRules;
  snapshot.Now = platform::LocalTimeNow();
  snapshot.Entries.reserve(fItems.size());
  // The entry order is the list order, which is what numbering rules count by. The object is
  // shared with the worker, while key and name are copies as of now.
  for (const auto& item : fItems) snapshot.Entries.push_back({item.Object, item.Key, item.Object->GetObjectName()});
  return snapshot;
}

void TBulkRenameModel::ApplyPreview(const TBulkRenamePreview& pPreview) {
  for (const auto& entry : pPreview) {
    const auto found = fPositions.find(entry.Object.get());
    if (found == fPositions.end()) continue;
    // Assigning makes the optional hold a value even for an empty name, so a name computed as
    // empty stays distinct from one not computed yet.
    fItems[found->second].NewName = entry.NewName;
    fItems[found->second].PreviewError = entry.Error;
  }
}

bool TBulkRenameModel::CanExecute(const TRenamingConfigurations& pRules) const {
  return !fItems.empty() && std::ranges::any_of(pRules, &TRenamingConfiguration::Active);
}

bool TBulkRenameModel::CanUndo() const {
  // A run cancelled before its first item clears the results but leaves older original names in
  // place; the test for a result keeps undo unavailable then.
  return std::ranges::any_of(fItems, [](const TBulkRenameItem& pItem) { return pItem.Result.has_value(); }) &&
         std::ranges::any_of(fItems, [](const TBulkRenameItem& pItem) { return pItem.OriginalName.has_value(); });
}

void TBulkRenameModel::ApplyRun(const TBulkRenameRunOutcome& pOutcome) {
  std::unordered_map<const IHierarchicalObject*, const TBulkRenameRunEntry*> reached;
  for (const auto& entry : pOutcome.Entries)
    if (entry.Result) reached.emplace(entry.Object.get(), &entry);
  // The results of this run replace those of the last one; the original
  // names of items it did not reach stay.
  for (auto& item : fItems) {
    const auto found = reached.find(item.Object.get());
    if (found == reached.end()) {
      item.Result.reset();
      continue;
    }
    // A failed rename records its old name and key as well, so PrepareUndo lists that item too,
    // with the name it still has.
    item.OriginalName = found->second->OldName;
    item.Result = found->second->Result;
    item.Key = found->second->NewKey;
  }
  Reindex();
}

TBulkRenameUndoJob TBulkRenameModel::PrepareUndo() const {
  TBulkRenameUndoJob job;
  // Last renamed first: a run that renamed b away and then a to b's old
  // name is undone by naming a back before b.
  for (auto item = fItems.rbegin(); item != fItems.rend(); ++item)
    if (item->OriginalName) job.Entries.push_back({item->Object, item->Key, *item->OriginalName});
  return job;
}

void TBulkRenameModel::ApplyUndo(const TBulkRenameUndoOutcome& pOutcome) {
  // The keys go in first, through positions that are still right because an undo reorders nothing.
  // The loop after it clears failed entries as well, so CanUndo is false until another run leaves
  // results.
  for (const auto& entry : pOutcome.Entries)
    if (const auto found = fPositions.find(entry.Object.get()); found != fPositions.end())
      fItems[found->second].Key = entry.NewKey;
  for (auto& item : fItems) {
    item.OriginalName.reset();
    item.Result.reset();
  }
  Reindex();
}

bool TBulkRenameModel::NameChanges(const TBulkRenameItem& pItem) {
  // Compares with the object's present name: once photo 1.jpg has been renamed to the computed
  // img_ 1.jpg, the item no longer counts as changing.
  return pItem.NewName && *pItem.NewName != pItem.Object->GetObjectName();
}

std::string TBulkRenameModel::NewNameCellText(const TBulkRenameItem& pItem, const bool pHaveRules) {
  if (!pHaveRules) return {};
  if (!pItem.NewName) return Translate("calculating...");
  return ItemShownText(*pItem.NewName);
}

std::string TBulkRenameModel::StatusCellText(const TBulkRenameItem& pItem) {
  return pItem.Result && pItem.Result->Code != 0 ? ItemShownText(pItem.Result->Message) : std::string();
}

std::string TBulkRenameModel::HintText(const TBulkRenameItem& pItem) {
  const std::string name = ItemShownText(pItem.Object->GetObjectName());
  std::string hint;
  if (!pItem.Result) {
    hint = FormatLabeledLine(Translate("Original Name"), name) +
           FormatLabeledLine(Translate("New Name"), ItemShownText(pItem.NewName.value_or(std::string())));
  } else if (pItem.Result->Code != 0) {
    hint = Format(Translate("\"%s\" could not be renamed."), {name}) + "\n" + ItemShownText(pItem.Result->Message);
  } else {
    hint = Format(Translate("Rename successful:\r\n%s -> %s"),
                  {ItemShownText(pItem.OriginalName.value_or(std::string())), name});
  }
  return hint + "\n\n" + pItem.Object->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_LongHintText));
}

std::string TBulkRenameModel::ReportLine(const TBulkRenameReport pReport, const TBulkRenameItem& pItem,
                                         const std::string& pSeparator, const bool pCsv) const {
  const auto field = [&](const std::string& pText) { return pCsv ? BulkModelCsvField(pText, pSeparator) : pText; };
  std::string folder = pItem.Object->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_PathWithoutName));
  if (folder.empty()) folder = BulkModelParentOf(pItem.Key);
  switch (pReport) {
    case TBulkRenameReport::OriginalName:
      return field(pItem.Object->GetObjectName());
    case TBulkRenameReport::OriginalFullPath:
      return field(TPath::Combine(folder, pItem.Object->GetObjectName()));
    case TBulkRenameReport::NewName:
      return field(pItem.NewName.value_or(std::string()));
    case TBulkRenameReport::NewFullPath:
      return field(pItem.NewName ? TPath::Combine(folder, *pItem.NewName) : std::string());
    case TBulkRenameReport::FullReport: {
      // Works from the key instead of the folder text, so that both sides of the comparison have
      // the same origin: key /d/plain with new name plain gives /d/plain again and the sign =.
      const std::string newPath =
          pItem.NewName ? TPath::Combine(BulkModelParentOf(pItem.Key), *pItem.NewName) : std::string();
      return field(pItem.Key) + pSeparator + (newPath != pItem.Key ? "->" : "=") + pSeparator + field(newPath);
    }
  }
  return {};
}

std::string TBulkRenameModel::Report(const TBulkRenameReport pReport, const THierarchicalObjects& pItems,
                                     const std::string& pSeparator, const bool pCsv) const {
  std::string text;
  bool first = true;
  for (const auto& object : pItems) {
    const TBulkRenameItem* const item = Find(object);
    if (!item) continue;
    if (!first) text += "\r\n";
    // A flag instead of a test for empty text, because a line can itself be empty: an item without
    // a new name followed by b must give CR LF and then b.
    first = false;
    text += ReportLine(pReport, *item, pSeparator, pCsv);
  }
  return text;
}

std::string TBulkRenameModel::FullReport(const std::string& pSeparator, const bool pCsv) const {
  THierarchicalObjects all;
  all.reserve(fItems.size());
  for (const auto& item : fItems) all.push_back(item.Object);
  return Report(TBulkRenameReport::FullReport, all, pSeparator, pCsv);
}

}  // namespace qel
