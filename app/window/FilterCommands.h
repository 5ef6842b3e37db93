#pragma once
// The main window's filter commands: files and folders, the file-type
// gallery, the exclude filter, the size classes and the three date filters.
// Each toggle inverts its option and searches again; its update handler shows
// the option. Main thread only.

#include <string>

#include <QtCore/QString>

#include "app/window/SearchCommands.h"
#include "product/SizeFilter.h"
#include "ui/searchbox/SearchBoxActions.h"

class QObject;

namespace qel {

// The caption of the custom size class: "Custom", a blank and the custom
// range of the current filter options ("Custom " when both sides are open).
[[nodiscard]] QString CustomSizeFilterCaption();

// Stores the preset as the size filter and lets the search box show it and search.
void SelectSizeFilterPreset(const TSearchCommandContext& pContext, tolvane::TSizeFilterPreset pPreset);

// IncludeFilesAction, IncludeFoldersAction, FileGroupsCollectionAction (a
// checkable action whose menu will hold the file-type items), the exclude
// filter's ExcludeFilterAction, UseExcludeFilterAction and
// CustomizeExcludeFilterAction, OpenFileGroupsAction, OpenContentFilterAction,
// the date filters' interval and check-box actions, SizefilterAction, the
// eight size classes and SizefilterCustomizeAction, and the galleries
// SavedSearchesCollectionAction, VisibleColumnsCollectionAction and
// SortColumnCollectionAction (the search box fills them), below pActions. Returns
// the actions the search-box presenter reads and fills.
TSearchBoxActions CreateFilterCommands(const TSearchCommandContext& pContext, QObject& pActions);
TSearchBoxActions CreateFilterCommands(TMainForm& pForm, QObject& pActions);

}  // namespace qel
