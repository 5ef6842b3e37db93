/*
 * Holds a fixed, compile-time table of ribbon commands and answers lookups on it by id, by name
 * and by list name. The id lookup is a binary search and so depends on the row order, which is
 * checked during compilation; the name lookup scans the rows and needs no order. A separate
 * registry, built on first use, maps a list name to a view of a row list and starts out with this
 * same table under one name. Views handed out refer to the table itself, while the two find
 * functions return copies of a single row.
 */
#include "app/window/RibbonCommandTable.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>

namespace qel {

namespace {

// Rows must stay in ascending order of the second column, the ID; gaps are fine, as between 8 and
// 16. A new command therefore goes where its number belongs, not at the end or beside related
// names. kRibbonCommandCount has to change along with the rows: too many rows fail to compile,
// while too few leave default-filled elements at the tail, which iteration and searches would see
// as real rows. Only GrpMySearches carries something other than -1 in the last four columns.
constexpr std::array<TRibbonMarkupElement, kRibbonCommandCount> kRibbonCommandRows{{
    {"AboutAction", 2, -1, -1, -1, -1},
    {"IncludeZipFilesAction", 3, -1, -1, -1, -1},
    {"AutoCheckDrives", 4, -1, -1, -1, -1},
    {"AutoSortAction", 5, -1, -1, -1, -1},
    {"AutoStartAction", 6, -1, -1, -1, -1},
    {"CheckForUpdateAction", 7, -1, -1, -1, -1},
    {"GrpMySearches", 8, 60012, -1, -1, -1},
    {"CmdRefresh", 16, -1, -1, -1, -1},
    {"CmdExcludeFilter", 17, -1, -1, -1, -1},
    {"MinSizeComboBoxAction", 18, -1, -1, -1, -1},
    {"CmdDateTimeFormat", 19, -1, -1, -1, -1},
    {"TabOperations", 20, -1, -1, -1, -1},
    {"HdrMisc", 21, -1, -1, -1, -1},
    {"MaxSizeComboBoxAction", 22, -1, -1, -1, -1},
    {"DateModifiedIntervalAction", 23, -1, -1, -1, -1},
    {"CopyPathToClipboardAction", 24, -1, -1, -1, -1},
    {"CopySearchResultsAction", 25, -1, -1, -1, -1},
    {"CopySearchResultsToClipBoard", 26, -1, -1, -1, -1},
    {"CutSearchResultsAction", 27, -1, -1, -1, -1},
    {"DateAccessedCheckBoxAction", 28, -1, -1, -1, -1},
    {"DateAccessedIntervalAction", 29, -1, -1, -1, -1},
    {"EnableHistory", 31, -1, -1, -1, -1},
    {"CustomizeExcludeFilterAction", 32, -1, -1, -1, -1},
    {"OpenFileGroupsAction", 33, -1, -1, -1, -1},
    {"GrpDummy", 34, -1, -1, -1, -1},
    {"FilePrintSetup", 35, -1, -1, -1, -1},
    {"FileGroupsCollectionAction", 36, -1, -1, -1, -1},
    {"GrpFileGroups", 40, -1, -1, -1, -1},
    {"GrpClipboard", 41, -1, -1, -1, -1},
    {"GrpSort", 42, -1, -1, -1, -1},
    {"GrpResultList", 43, -1, -1, -1, -1},
    {"MoveCheckedAction", 45, -1, -1, -1, -1},
    {"GrpFilter", 50, -1, -1, -1, -1},
    {"GrpFilterOptions", 51, -1, -1, -1, -1},
    {"GrpHelp", 52, -1, -1, -1, -1},
    {"HdrMinimize", 54, -1, -1, -1, -1},
    {"AlwaysStartAsAdminAction", 55, -1, -1, -1, -1},
    {"OpenPropertiesAction", 56, -1, -1, -1, -1},
    {"GrpSearch", 59, -1, -1, -1, -1},
    {"GrpSearchField", 60, -1, -1, -1, -1},
    {"HdrStart", 63, -1, -1, -1, -1},
    {"GrpUnit", 66, -1, -1, -1, -1},
    {"GrpVersion", 67, -1, -1, -1, -1},
    {"GrpShowOrHide", 68, -1, -1, -1, -1},
    {"IncludeFilesAction", 73, -1, -1, -1, -1},
    {"IncludeFoldersAction", 74, -1, -1, -1, -1},
    {"InvertSelectionAction", 76, -1, -1, -1, -1},
    {"MinimizeOnOpenFile", 78, -1, -1, -1, -1},
    {"OpenInExplorerAction", 80, -1, -1, -1, -1},
    {"PrintSearchResults", 82, -1, -1, -1, -1},
    {"ProcessFileChangesAction", 83, -1, -1, -1, -1},
    {"RefreshIndexAction", 84, -1, -1, -1, -1},
    {"RefreshResultsAction", 85, -1, -1, -1, -1},
    {"RunAsTrayIconAction", 88, -1, -1, -1, -1},
    {"ExportAction", 89, -1, -1, -1, -1},
    {"SelectAllSearchResultsAction", 90, -1, -1, -1, -1},
    {"ShowDateAction", 96, -1, -1, -1, -1},
    {"ShowDateWithTimeLongAction", 97, -1, -1, -1, -1},
    {"ShowDateWithTimeShortAction", 98, -1, -1, -1, -1},
    {"ShowFilePreviewAction", 99, -1, -1, -1, -1},
    {"ShowSearchContextMenuEntry", 100, -1, -1, -1, -1},
    {"ShowStartContextMenuEntry", 101, -1, -1, -1, -1},
    {"SkipUACAction", 102, -1, -1, -1, -1},
    {"SortAscendingAction", 103, -1, -1, -1, -1},
    {"StopSearchAction", 112, -1, -1, -1, -1},
    {"GrpOrganize", 114, -1, -1, -1, -1},
    {"FontSizeSmallAction", 118, -1, -1, -1, -1},
    {"FontSizeMediumAction", 119, -1, -1, -1, -1},
    {"FontSizeLargeAction", 120, -1, -1, -1, -1},
    {"FontSizeExtraLargeAction", 121, -1, -1, -1, -1},
    {"CmdFontSize", 122, -1, -1, -1, -1},
    {"MatchNormalizedTextAction", 124, -1, -1, -1, -1},
    {"OptionsAction", 126, -1, -1, -1, -1},
    {"ApplicationAction", 127, -1, -1, -1, -1},
    {"GrpOptions", 128, -1, -1, -1, -1},
    {"HdrExplorer", 129, -1, -1, -1, -1},
    {"UseExcludeFilterAction", 131, -1, -1, -1, -1},
    {"ResetSearchAction", 132, -1, -1, -1, -1},
    {"SortDescendingAction", 136, -1, -1, -1, -1},
    {"StdActionExit", 137, -1, -1, -1, -1},
    {"TabHelp", 139, -1, -1, -1, -1},
    {"TabHome", 140, -1, -1, -1, -1},
    {"TabOptions", 141, -1, -1, -1, -1},
    {"TabView", 142, -1, -1, -1, -1},
    {"TrayIconShowHideAction", 143, -1, -1, -1, -1},
    {"HdrClipboard", 144, -1, -1, -1, -1},
    {"UnitBytesAction", 146, -1, -1, -1, -1},
    {"UnitGBAction", 147, -1, -1, -1, -1},
    {"UnitKBAction", 148, -1, -1, -1, -1},
    {"UnitMBAction", 149, -1, -1, -1, -1},
    {"UnitMixedAction", 150, -1, -1, -1, -1},
    {"UnitTBAction", 151, -1, -1, -1, -1},
    {"ShowHelpAction", 152, -1, -1, -1, -1},
    {"LanguageCollectionAction", 153, -1, -1, -1, -1},
    {"VisibleColumnsCollectionAction", 154, -1, -1, -1, -1},
    {"DummySplitButton", 155, -1, -1, -1, -1},
    {"HdrShortcut", 156, -1, -1, -1, -1},
    {"HotkeyAction", 157, -1, -1, -1, -1},
    {"SavedSearchesCollectionAction", 158, -1, -1, -1, -1},
    {"SelectSearchDirectoryAction", 159, -1, -1, -1, -1},
    {"GrpSelect", 160, -1, -1, -1, -1},
    {"SelectNoneAction", 161, -1, -1, -1, -1},
    {"RibbonHelpAction", 162, -1, -1, -1, -1},
    {"GrpTools", 163, -1, -1, -1, -1},
    {"StartAsAdminAction", 164, -1, -1, -1, -1},
    {"GrpOpen", 165, -1, -1, -1, -1},
    {"OpenAction", 166, -1, -1, -1, -1},
    {"CopyNameToClipboardAction", 167, -1, -1, -1, -1},
    {"HdrFile", 168, -1, -1, -1, -1},
    {"HdrPrint", 169, -1, -1, -1, -1},
    {"GrpDebug", 170, -1, -1, -1, -1},
    {"RenameAction", 171, -1, -1, -1, -1},
    {"DeleteAction", 172, -1, -1, -1, -1},
    {"ShowCheckboxAction", 173, -1, -1, -1, -1},
    {"SortColumnCollectionAction", 174, -1, -1, -1, -1},
    {"ExportAsTextAction", 176, -1, -1, -1, -1},
    {"ExportAsCsvAction", 177, -1, -1, -1, -1},
    {"ExportAsExcelAction", 178, -1, -1, -1, -1},
    {"ExportAsHtmlAction", 179, -1, -1, -1, -1},
    {"ExportAsPdfAction", 180, -1, -1, -1, -1},
    {"PortableAction", 189, -1, -1, -1, -1},
    {"ShowKnowledgeBaseAction", 190, -1, -1, -1, -1},
    {"WhatsNewAction", 191, -1, -1, -1, -1},
    {"CmdExport", 192, -1, -1, -1, -1},
    {"WriteOptionsAction", 193, -1, -1, -1, -1},
    {"ExcludeFilterAction", 194, -1, -1, -1, -1},
    {"ConTabResultList", 195, -1, -1, -1, -1},
    {"ContentSearchAction", 196, -1, -1, -1, -1},
    {"HdrAppearance", 197, -1, -1, -1, -1},
    {"DarkThemeAction", 198, -1, -1, -1, -1},
    {"LightThemeAction", 199, -1, -1, -1, -1},
    {"AutoThemeAction", 200, -1, -1, -1, -1},
    {"StartSearchAction", 201, -1, -1, -1, -1},
    {"ShowStartButtonAction", 202, -1, -1, -1, -1},
    {"GrpStartStop", 203, -1, -1, -1, -1},
    {"DisableSplashScreenAction", 204, -1, -1, -1, -1},
    {"SizeFilterPopupAction", 205, -1, -1, -1, -1},
    {"TabFilters", 206, -1, -1, -1, -1},
    {"MinSizeCheckBoxAction", 207, -1, -1, -1, -1},
    {"MaxSizeCheckBoxAction", 208, -1, -1, -1, -1},
    {"MinSizeSpinEditAction", 209, -1, -1, -1, -1},
    {"MaxSizeSpinEditAction", 210, -1, -1, -1, -1},
    {"GrpSizeFilters", 211, -1, -1, -1, -1},
    {"GrpDateFilters", 212, -1, -1, -1, -1},
    {"DateCreatedIntervalAction", 213, -1, -1, -1, -1},
    {"DateCreatedCheckBoxAction", 214, -1, -1, -1, -1},
    {"DateModifiedCheckBoxAction", 215, -1, -1, -1, -1},
    {"GrpExport", 216, -1, -1, -1, -1},
    {"GiveFeedbackAction", 217, -1, -1, -1, -1},
    {"BulkRenameAction", 218, -1, -1, -1, -1},
    {"NewInstanceAction", 219, -1, -1, -1, -1},
    {"OpenContentFilterAction", 220, -1, -1, -1, -1},
    {"HdrSearch", 221, -1, -1, -1, -1},
    {"GrpApplication", 222, -1, -1, -1, -1},
    {"AzureRegistrationAction", 224, -1, -1, -1, -1},
    {"ToggleThumbnailViewAction", 225, -1, -1, -1, -1},
    {"ShowThumbnailsActionDisabled", 226, -1, -1, -1, -1},
    {"ShowThumbnailsActionSmall", 227, -1, -1, -1, -1},
    {"ShowThumbnailsActionMedium", 228, -1, -1, -1, -1},
    {"ShowThumbnailsActionLarge", 229, -1, -1, -1, -1},
    {"ShowThumbnailsActionExtraLarge", 230, -1, -1, -1, -1},
    {"CoreholdConfigurationAction", 231, -1, -1, -1, -1},
    {"SizefilterEmptyAction", 232, -1, -1, -1, -1},
    {"CmdToggleThumbnails", 233, -1, -1, -1, -1},
    {"HighlightingAction", 235, -1, -1, -1, -1},
    {"HdrProductImprovement", 236, -1, -1, -1, -1},
    {"InAppStatisticsAction", 237, -1, -1, -1, -1},
    {"SizefilterHugeAction", 238, -1, -1, -1, -1},
    {"SizefilterGiganticAction", 239, -1, -1, -1, -1},
    {"SizefilterToggleAction", 240, -1, -1, -1, -1},
    {"SizefilterCustomizeAction", 241, -1, -1, -1, -1},
    {"SizefilterAction", 242, -1, -1, -1, -1},
    {"SizefilterCustomAction", 243, -1, -1, -1, -1},
    {"SizefilterTinyAction", 244, -1, -1, -1, -1},
    {"SizefilterSmallAction", 245, -1, -1, -1, -1},
    {"SizefilterMediumAction", 246, -1, -1, -1, -1},
    {"SizefilterLargeAction", 247, -1, -1, -1, -1},
}};

// Works at compile time because the table is constexpr, so a misplaced row stops the build rather
// than making the binary search miss ids at run time. Moving the row with 16 ahead of the one with
// 8, for example, fails here. The test rejects a row only when its ID is smaller than the one
// before it, so equal neighbours pass; uniqueness is kept by the rows themselves.
static_assert(std::is_sorted(kRibbonCommandRows.begin(), kRibbonCommandRows.end(),
                             [](const auto& pLeft, const auto& pRight) { return pLeft.ID < pRight.ID; }),
              "lookup by id relies on ascending ids");

// The registry of element lists by list name; the window's list is there
// from the first look.
std::map<std::string, std::span<const TRibbonMarkupElement>, std::less<>>& RibbonMarkupRegistry() {
  // Built once, on the first call, and shared by every later call; the language makes that
  // construction thread-safe, but it puts no lock around later use of the map. The map owns its
  // key strings, yet the spans own nothing, so whatever rows an entry points to must outlive it.
  // The table here does, having static storage. std::less<> allows searching with a string_view
  // without first building a std::string.
  static std::map<std::string, std::span<const TRibbonMarkupElement>, std::less<>> registry{
      {std::string(kRibbonMarkupListName), std::span<const TRibbonMarkupElement>(kRibbonCommandRows)}};
  // The reference is to the one shared map and is not const, so a change made through it is
  // visible to all later lookups.
  return registry;
}

}  // namespace

// The span covers the rows in ID order and stays valid for the whole run, since it points at
// static storage.
std::span<const TRibbonMarkupElement> RibbonCommandTable() noexcept { return kRibbonCommandRows; }

// Unlike its neighbours this is not noexcept: the first call builds the map, which allocates
// memory and may throw.
std::span<const TRibbonMarkupElement> RibbonMarkupElements(std::string_view pListName) {
  const auto& registry = RibbonMarkupRegistry();
  const auto found = registry.find(pListName);
  // An unknown list name gives an empty span rather than an error, so a caller can loop over the
  // result unchecked but cannot tell an unknown name from a list registered with no rows.
  return found == registry.end() ? std::span<const TRibbonMarkupElement>{} : found->second;
}

std::optional<TRibbonMarkupElement> FindRibbonCommand(int pID) noexcept {
  // Finds the first row whose ID is not less than pID. The comparator takes the row first and the
  // plain value second, the argument order lower_bound calls it with.
  const auto found = std::lower_bound(kRibbonCommandRows.begin(), kRibbonCommandRows.end(), pID,
                                      [](const TRibbonMarkupElement& pRow, int pValue) { return pRow.ID < pValue; });
  // The search lands on the next higher row when the id is absent, so the ID has to be compared
  // again. Asking for 9 stops at CmdRefresh with 16 and yields nullopt; asking for 248 runs past
  // the last row, 247. The end test must come first, as there is no row to read there.
  if (found == kRibbonCommandRows.end() || found->ID != pID) return std::nullopt;
  return *found;
}

std::optional<TRibbonMarkupElement> FindRibbonCommand(std::string_view pName) noexcept {
  // A linear scan, because the rows are ordered by ID and not by name. The match is exact,
  // including case, and if a name occurred twice the row with the lower ID would win.
  // "AboutAction" is found at once, whereas "SizefilterLargeAction" or an unknown name walks the
  // whole table.
  const auto found = std::find_if(kRibbonCommandRows.begin(), kRibbonCommandRows.end(),
                                  [&](const TRibbonMarkupElement& pRow) { return pRow.Name == pName; });
  if (found == kRibbonCommandRows.end()) return std::nullopt;
  return *found;
}

}  // namespace qel
