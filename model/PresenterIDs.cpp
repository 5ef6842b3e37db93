/*
 * Turns view identifiers into display captions and string keys, and provides order-keeping set
 * operations on lists of identifiers. Both text lookups scan one compile-time table through the
 * same finder and differ in how they treat a gap: a missing caption raises, a missing key falls
 * back to the GUID text. The list operations all rest on one linear membership test, so they need
 * no sorting or hashing of identifiers. Nothing here keeps mutable state.
 */
#include "model/PresenterIDs.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "core/Exceptions.h"
#include "core/Translate.h"

namespace qel {

namespace {

// One row of the table: the caption's one or two texts (translated at each
// call) and the key; empty texts where the identifier has none.
struct TPresenterIDEntry {
  TPresenterID Id;
  // Empty means the identifier has no caption at all, because GetCaption tests only this text
  // before raising. A caption of one text therefore belongs here, not in CaptionSecond.
  std::string_view CaptionFirst;
  std::string_view CaptionSecond;
  // Independent of the caption: BasicSearch has a caption but no key, ConfigureScans a key but no
  // caption, Preview neither.
  std::string_view Key;
};

// An identifier without a row behaves like one whose texts are all empty: ToString gives its GUID
// text and GetCaption raises.
constexpr TPresenterIDEntry kPresenterIDEntries[] = {
    {presenter_ids::PieChart, "Folders", "Pie Chart", "PieChart"},
    {presenter_ids::BarChart, "Folders", "Bar Chart", "BarChart"},
    {presenter_ids::Treemap, "Treemap Chart", std::string_view(), "Treemap"},
    {presenter_ids::ExtensionsBarChart, "Extensions", "Bar Chart", "ExtensionsBarChart"},
    {presenter_ids::ExtensionsMap, "Extensions", "Treemap Chart", "ExtensionsMap"},
    {presenter_ids::UsersBarChart, "Users", "Bar Chart", "UsersBarChart"},
    {presenter_ids::UsersMap, "Users", "Treemap Chart", "UsersMap"},
    {presenter_ids::AgeOfFilesChart, "Age of files", "Bar Chart", "AgeOfFilesChart"},
    {presenter_ids::HistoryChart, "History", "Chart", "HistoryChart"},
    {presenter_ids::ExtensionsPieChart, "Extensions", "Pie Chart", "ExtensionsPieChart"},
    {presenter_ids::UsersPieChart, "Users", "Pie Chart", "UsersPieChart"},
    {presenter_ids::SizeOfFilesChart, "Size of files", "Bar Chart", "SizeOfFilesChart"},
    {presenter_ids::TopFilesList, "Top files", std::string_view(), "TopFilesList"},
    {presenter_ids::Scantree, "Directory tree", std::string_view(), "Scantree"},
    {presenter_ids::DetailsList, "Details", std::string_view(), "DetailsList"},
    {presenter_ids::ExtensionsList, "Extensions", std::string_view(), "ExtensionsList"},
    {presenter_ids::UsersList, "Users", std::string_view(), "UsersList"},
    {presenter_ids::ScansList, "Drive List", std::string_view(), "ScansList"},
    {presenter_ids::OverviewPanel, "Scan Overview", std::string_view(), "OverviewPanel"},
    {presenter_ids::DupfilesList, "Duplicate files", std::string_view(), "DupfilesList"},
    {presenter_ids::SimilarFolders, "Duplicate folders", std::string_view(), "SimilarFolders"},
    {presenter_ids::SimilarFoldersTreemap, "Duplicate folders", "Treemap Chart", "SimilarFoldersTreemap"},
    {presenter_ids::PermissionChanges, "Permission Changes", std::string_view(), "PermissionChanges"},
    {presenter_ids::StatusBar, "Status Bar", std::string_view(), "StatusBar"},
    {presenter_ids::ShellCombo, "Directory Dropdown", std::string_view(), "ShellCombo"},
    {presenter_ids::Preview, std::string_view(), std::string_view(), std::string_view()},
    {presenter_ids::JumpList, "Jump List", std::string_view(), "JumpList"},
    {presenter_ids::BiggestSearch, "Biggest Files", std::string_view(), "BiggestSearch"},
    {presenter_ids::OldestSearch, "Oldest Files", std::string_view(), "OldestSearch"},
    {presenter_ids::TemporarySearch, "Temporary Files", std::string_view(), "TemporarySearch"},
    {presenter_ids::InternetSearch, "Internet Files", std::string_view(), "InternetSearch"},
    {presenter_ids::DuplicatesSearch, "Duplicate Search", std::string_view(), "DuplicatesSearch"},
    {presenter_ids::UniqueSearch, "Unique Files", std::string_view(), "UniqueSearch"},
    {presenter_ids::BasicSearch, "Basic Search", std::string_view(), std::string_view()},
    {presenter_ids::CustomSearch, "Advanced Search", std::string_view(), "CustomSearch"},
    {presenter_ids::ConfigureScans, std::string_view(), std::string_view(), "ConfigureScans"},
    {presenter_ids::Results, "Results", std::string_view(), std::string_view()},
};

// Returns a pointer into the constant table, valid for the whole run, or null when no row matches.
// The first match wins, so a second row for the same id would never be reached.
const TPresenterIDEntry* FindPresenterIDEntry(const TPresenterID& id) {
  for (const TPresenterIDEntry& entry : kPresenterIDEntries) {
    // The loop variable has to stay a reference: the address of a copy would dangle after the
    // return.
    if (entry.Id == id) return &entry;
  }
  return nullptr;
}

}  // namespace

bool ContainsPresenterID(const TPresenterIDs& pIDs, const TPresenterID& pID) {
  return std::find(pIDs.begin(), pIDs.end(), pID) != pIDs.end();
}

// Keeps a list free of repeats only if every addition goes through here. A new id goes to the end,
// so the order is that of first addition.
void AddPresenterID(TPresenterIDs& pIDs, const TPresenterID& pID) {
  if (!ContainsPresenterID(pIDs, pID)) pIDs.push_back(pID);
}

// Not symmetric: order and repeats come from pIDs, while pOther only answers membership. Each
// element scans pOther, so the cost is the product of both lengths.
TPresenterIDs IntersectPresenterIDs(const TPresenterIDs& pIDs, const TPresenterIDs& pOther) {
  TPresenterIDs result;
  std::copy_if(pIDs.begin(), pIDs.end(), std::back_inserter(result),
               [&pOther](const TPresenterID& id) { return ContainsPresenterID(pOther, id); });
  return result;
}

// The complement of IntersectPresenterIDs: each element of pIDs lands in exactly one of the two
// results. Order and repeats are kept, and an empty pOther gives a full copy.
TPresenterIDs ExceptPresenterIDs(const TPresenterIDs& pIDs, const TPresenterIDs& pOther) {
  TPresenterIDs result;
  std::copy_if(pIDs.begin(), pIDs.end(), std::back_inserter(result),
               [&pOther](const TPresenterID& id) { return !ContainsPresenterID(pOther, id); });
  return result;
}

std::string TPresenterIDHelper::GetCaption(const TPresenterID& id) {
  const TPresenterIDEntry* entry = FindPresenterIDEntry(id);
  // The null test must come first, since the second test reads through the pointer.
  if (entry == nullptr || entry->CaptionFirst.empty())
    throw sys::ENotImplemented(GUIDToString(id) + " is no known TPresenterID");
  // The two parts are translated separately and joined with one space, always first before second:
  // "Folders" and "Pie Chart" give "Folders Pie Chart".
  std::string caption = Translate(entry->CaptionFirst);
  if (!entry->CaptionSecond.empty()) caption += " " + Translate(entry->CaptionSecond);
  return caption;
}

std::string TPresenterIDHelper::ToString(const TPresenterID& id) {
  const TPresenterIDEntry* entry = FindPresenterIDEntry(id);
  // Covers both gaps, no row and a row with an empty key, so this lookup does not raise for an
  // unknown id.
  return entry != nullptr && !entry->Key.empty() ? std::string(entry->Key) : GUIDToString(id);
}

}  // namespace qel
