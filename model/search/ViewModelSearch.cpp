/*
 * Adds what is special to a search on top of the general result list view model. Counts and
 * summary text are read from the result summary given at construction; errors and paths are looked
 * up in the shared search container, by the summary's search ID, at each title request. The title
 * therefore follows a search that is registered, changed or removed later, and the view model
 * holds no reference to it.
 */
#include "model/search/ViewModelSearch.h"

#include <utility>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/text/Placeholders.h"
#include "model/search/SearchContainer.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

TSearchViewModelProvider::TSearchViewModelProvider(TViewModelResultList pResultList, std::string pTitle,
                                                   std::shared_ptr<ISearchResultSummary> pResultSummary)
    : TResultListViewModelProvider<IHierarchicalObject>(std::move(pResultList), std::move(pTitle)),
      fResultSummary(std::move(pResultSummary)) {
  // The parameter has been moved from by now, so the member is tested. GetItemCount and GetTitle
  // dereference it without a check of their own.
  if (!fResultSummary) throw EArgumentNilException("pResultSummary");
}

int TSearchViewModelProvider::CompareItems(const TViewModelItem& pItem1, const TViewModelItem& pItem2,
                                           const std::shared_ptr<IHierarchicalObject>& pCurrent) const {
  // Every pair counts as equal, so the arrival order survives only under a stable sort.
  if (GetSortColumn() == TShellColumns::Invalid()) return 0;
  return TResultListViewModelProvider<IHierarchicalObject>::CompareItems(pItem1, pItem2, pCurrent);
}

std::int64_t TSearchViewModelProvider::GetItemCount(const TViewModelItem&, const TRecursionLevel& pRecursionLevel,
                                                    bool& pFromObject) const {
  pFromObject = false;
  // ms_UnSpecified ends up as ms_All here, unlike in GetTitle, where it leaves the summary out.
  const TMarkState state = pRecursionLevel.MarkState == TMarkState::ms_Checked    ? TMarkState::ms_Checked
                           : pRecursionLevel.MarkState == TMarkState::ms_Selected ? TMarkState::ms_Selected
                                                                                  : TMarkState::ms_All;
  return fResultSummary->NumberOfItems(state);
}

void TSearchViewModelProvider::CalculateStyleSettings(const TViewModelItem& pObject, const TShellColumnId& pColumn,
                                                      const std::shared_ptr<IHierarchicalObject>& pCurrent,
                                                      TCustomStyleSettings& pStyles) const {
  // The base rules run first because they may set bold themselves; the Exclude below takes that
  // off again, as well as any bold the caller's pStyles already carried.
  TResultListViewModelProvider<IHierarchicalObject>::CalculateStyleSettings(pObject, pColumn, pCurrent, pStyles);
  if (std::dynamic_pointer_cast<IFileCollectionItem>(pObject))
    pStyles.FontStyle.Include(TFontStyle::fsBold);
  else
    pStyles.FontStyle.Exclude(TFontStyle::fsBold);
}

std::string TSearchViewModelProvider::GetTitle(const TMarkState pMarkState) const {
  std::string text = Title();
  if (pMarkState != TMarkState::ms_UnSpecified) {
    // The list shows files, so the summary speaks of files.
    text = fResultSummary->GetSummaryText(TSummaryFormatOptions::Create(
        pMarkState, TFilesFolders::ffFilesOnly, true, TQELDiskSpaceGlobalOptions::Instance().GetSizeFormat(), text));
  }
  // A list whose search is no longer registered has neither errors nor paths
  // to tell.
  const auto search = TSearchContainer::Instance()->GetSearch(fResultSummary->GetSearchID());
  if (!search) return text;
  // A missing error list and an empty one both add nothing.
  if (const auto errors = search->GetScanErrors(); errors && errors->GetCount() > 0)
    text += ", " + FormatPlaceholders(Translate("{0} objects could not be processed"), errors->GetCount());
  text += "\n" + Translate("Search path(s):") + " ";
  bool first = true;
  for (const auto& path : search->GetSearchPaths()) {
    if (!first) text += ", ";
    text += "\"" + path + "\"";
    first = false;
  }
  return text;
}

}  // namespace qel
