/*
 * Copies, compares, stores and describes one saved search, on top of the filters inherited from
 * TXQTFilterOptions. Copying and comparing read the other side through its interface, so any
 * implementation of it will do. In all of these the file groups count by their names and not by
 * the list object, and a missing list counts as an empty one. The summary is built line by line
 * from the parts that are set.
 */
#include "product/FileMatchOptions.h"

#include <string_view>
#include <utility>
#include <vector>

#include "columns/SizeFormatting.h"
#include "core/Core.h"
#include "core/Translate.h"
#include "core/text/StringUtils.h"
#include "options/common/SizeFormat.h"

namespace tolvane {
namespace {

constexpr std::string_view kSummaryLineEnd = "\r\n";
constexpr std::string_view kSummaryTitleRule = "\u2014";  // twelve of them underline the title
constexpr int kSummaryTitleRuleLength = 12;

// Returns a copy, so the caller can keep or change the names without touching the list.
std::vector<std::string> SavedSearchFileGroupNames(const std::shared_ptr<TFileGroupList>& list) {
  return list ? list->Items() : std::vector<std::string>{};
}

// One summary line: the translated label, a blank and the value.
void AddSummaryLine(std::string& summary, std::string_view label, std::string_view value) {
  // Only the label is translated; the value goes in as it is, for example "Search pattern: *.txt"
  // and CR LF.
  summary += qel::Translate(label);
  summary += ' ';
  summary += value;
  summary += kSummaryLineEnd;
}

// For text without a label. It is added unchanged, so callers translate it first where that is
// wanted; the title is the user's own and is not.
void AddSummaryText(std::string& summary, std::string_view text) {
  summary += text;
  summary += kSummaryLineEnd;
}

}  // namespace

// The strings are the names the values are stored under, so renaming one cuts it off from searches
// saved earlier. The date switches and the size filter are members of the base class, listed here
// so that they are stored with the search.
void TXQTFileMatchOptions::DeclareProperties(qel::TPropertyTable<TXQTFileMatchOptions>& table) {
  using T = TXQTFileMatchOptions;
  table.Add("Title", &T::fTitle);
  table.Add("TraverseContainerFiles", &T::fTraverseContainerFiles);
  table.Add("SearchPattern", &T::fSearchPattern);
  table.Add("ContentPattern", &T::fContentPattern);
  table.Add("FileGroups", &T::GetFileGroups, &T::SetFileGroups);
  table.Add("DateAccessedFilterActive", &T::fDateAccessedFilterActive);
  table.Add("DateCreatedFilterActive", &T::fDateCreatedFilterActive);
  table.Add("DateModifiedFilterActive", &T::fDateModifiedFilterActive);
  table.Add("SizeFilter", &T::fSizeFilter);
}

// Starts with a real, empty list, so GetFileGroups gives an object to fill unless SetFileGroups
// has put null in its place.
TXQTFileMatchOptions::TXQTFileMatchOptions() : fFileGroups(qel::New<TFileGroupList>()) {}

void TXQTFileMatchOptions::AssignFileMatchOptions(const IXQTFileMatchOptions& pSource) {
  AssignFilterOptions(pSource);
  SetTitle(pSource.GetTitle());
  SetTraverseContainerFiles(pSource.GetTraverseContainerFiles());
  SetSearchPattern(pSource.GetSearchPattern());
  SetContentPattern(pSource.GetContentPattern());
  // The names, not the list object: a copy edited in a dialog must leave the
  // saved search it came from as it was.
  auto fileGroups = qel::New<TFileGroupList>();
  // A source without a list leaves an empty one here, not null.
  fileGroups->Items() = SavedSearchFileGroupNames(pSource.GetFileGroups());
  SetFileGroups(std::move(fileGroups));
}

// The title is left out on purpose of the lookup in TXQTFileMatchOptionsList::FindTitle, which
// looks for the same criteria under whatever title. Group names are compared in order, so "A, B"
// and "B, A" differ.
bool TXQTFileMatchOptions::EqualsTo(const IXQTFileMatchOptions& pOptions) const {
  return fSearchPattern == pOptions.GetSearchPattern() && fContentPattern == pOptions.GetContentPattern() &&
         fTraverseContainerFiles == pOptions.GetTraverseContainerFiles() && FiltersEqual(pOptions) &&
         SavedSearchFileGroupNames(fFileGroups) == SavedSearchFileGroupNames(pOptions.GetFileGroups());
}

std::string TXQTFileMatchOptions::GetSummaryText(bool pWithTitle) const {
  std::string summary;
  if (pWithTitle) {
    AddSummaryText(summary, fTitle);
    std::string rule;
    // Appended in a loop because the dash takes three bytes in UTF-8: twelve of them make 36
    // bytes, which a repeated single char could not give.
    for (int i = 0; i < kSummaryTitleRuleLength; ++i) rule += kSummaryTitleRule;
    AddSummaryText(summary, rule);
  }
  if (!fSearchPattern.empty()) AddSummaryLine(summary, "Search pattern:", fSearchPattern);
  if (!fContentPattern.empty()) AddSummaryLine(summary, "File content:", fContentPattern);
  if (fIncludeFiles && fIncludeFolders)
    AddSummaryText(summary, qel::Translate("Files and folders"));
  else if (fIncludeFiles)
    AddSummaryText(summary, qel::Translate("Files only"));
  else
    AddSummaryText(summary, qel::Translate("Folders only"));
  const std::vector<std::string> groups = SavedSearchFileGroupNames(fFileGroups);
  if (!groups.empty()) AddSummaryLine(summary, "File types:", qel::JoinStrings(groups, ", "));
  if (fDateAccessedFilterActive) AddSummaryLine(summary, "Accessed:", GetDateAccessedFilter().ToString());
  if (fDateCreatedFilterActive) AddSummaryLine(summary, "Created:", GetDateCreatedFilter().ToString());
  if (fDateModifiedFilterActive) AddSummaryLine(summary, "Modified:", GetDateModifiedFilter().ToString());
  // The two limits are tested separately, so a range gives two lines and an open end just one.
  if (fSizeFilter.IsMinSizeFilterActive())
    AddSummaryLine(summary, "Minimum size:", qel::Format(qel::TSizeFormat::Default(), fSizeFilter.GetMinSize()));
  if (fSizeFilter.IsMaxSizeFilterActive())
    AddSummaryLine(summary, "Maximum size:", qel::Format(qel::TSizeFormat::Default(), fSizeFilter.GetMaxSize()));
  // Shown when any pattern applies; then every pattern is listed, inactive ones too.
  if (fExcludePatterns && fExcludePatterns->Count(true) > 0) {
    AddSummaryText(summary, qel::Translate("Exclude filter:"));
    std::vector<std::string> texts;
    for (const auto& pattern : fExcludePatterns->GetPatterns()) texts.push_back(pattern->ToString());
    AddSummaryText(summary, qel::JoinStrings(texts, ", "));
  }
  return summary;
}

QEL_REGISTER_PERSISTENT_CLASS(TXQTFileMatchOptions);

}  // namespace tolvane
