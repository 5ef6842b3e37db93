/*
 * Turns the hits of remote search services into result objects and adds them to the result list. A
 * work item gets an enumerator, sets the root's progress estimate from the service's total, then
 * walks Next() to the end and counts each hit as searched. SharePoint hits are also tested against
 * their folder and the query, while index server hits go in as they come. Enumerators come through
 * two process-wide slots, so an installed factory counts only for enumerators made afterwards.
 */
#include "ntfs/search/RemoteSearchWorkItems.h"

#include <utility>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Slot.h"
#include "platform/OsError.h"
#include "core/paths/URL.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "filters/ContentExpressions.h"
#include "filters/ItemExpressions.h"
#include "filters/MultiExpression.h"
#include "model/results/HierarchicalBaseDummy.h"
#include "model/results/HierarchicalObject.h"
#include "ntfs/MftItemData.h"
#include "ntfs/roots/SharePointSearch.h"
#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

namespace {

// An empty slot means different things to its reader: without an index server factory no work item
// is made, without a SharePoint one the built-in enumerator is used.
constinit TSlot<TIndexServerEnumeratorFactory> gIndexServerEnumeratorFactory;
constinit TSlot<TSharepointSearchEnumeratorFactory> gSharepointSearchEnumeratorFactory;

// Yields no flags at all when the installed global options are not of the disk space kind.
THierarchicalEnumeratorFlags RemoteSearchEnumeratorFlags() {
  const auto* options = dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  return options ? options->GetHierarchicalEnumeratorOptions() : THierarchicalEnumeratorFlags{};
}

TShellColumnId RemoteSearchColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// Content tests switched off, every AND and OR flattened without sorting.
void RemoteSearchWithoutContentTests(const TExpressionPtr& pExpression) {
  TExpressionHelper::ForEachExpression(pExpression, [](const TExpressionPtr& node) {
    if (std::dynamic_pointer_cast<TFileContentExpression>(node)) node->SetActive(false);
    if (const auto multi = std::dynamic_pointer_cast<IMultiExpression>(node)) multi->Flatten(false);
  });
  if (const auto multi = std::dynamic_pointer_cast<IMultiExpression>(pExpression)) multi->Flatten(false);
}

// The error's text without the system's text of its code, or the path of
// the address it names.
std::string RemoteSearchErrorText(EOSError& pError) {
  // If the system's text were "Bad path" and the message "Bad path: /a b", only "/a b" would
  // remain.
  std::string text = GetOSErrorMessage(pError);
  ReplaceAllIgnoreCase(text, std::string(EOSError(pError.ErrorCode()).what()) + ": ", "");
  // A text that parses as an address but has an empty path is kept whole.
  TURL url;
  if (TURL::TryParse(text, url) && !url.Path.empty()) text = url.Path;
  return text;
}

}  // namespace

void SetIndexServerEnumeratorFactory(TIndexServerEnumeratorFactory pFactory) {
  gIndexServerEnumeratorFactory.Install(std::move(pFactory));
}

void SetSharepointSearchEnumeratorFactory(TSharepointSearchEnumeratorFactory pFactory) {
  gSharepointSearchEnumeratorFactory.Install(std::move(pFactory));
}

// --- TJSONSearchWorkItem ---

void TJSONSearchWorkItem::SetEstimateFrom(IHierarchicalEnumerator& pEnumerator) {
  // The key is the root's path, the same one TSearchProgress::AddRoot uses, so the service's total
  // replaces the root's earlier estimate instead of adding to it: 500 guessed and 40 found leaves
  // 40.
  fSearch->GetSearchProgress()->SetEstimate(fRoot->GetPath(),
                                            static_cast<std::int32_t>(pEnumerator.GetPlainValue(kTotalHitsColumn)));
}

// Without an enumerator the item ends quietly and the root's estimate stays as it was.
void TJSONSearchWorkItem::DoWork() {
  const auto enumerator = CreateEnumerator();
  if (!enumerator) return;
  SetEstimateFrom(*enumerator);
  const auto results = ResultList();
  while (enumerator->Next()) {
    fSearch->GetSearchProgress()->IncSearched();
    const auto hit = THierarchicalObject::Create(enumerator, fRoot);
    // The hit lies where the service says, which the root's own columns
    // cannot know.
    hit->SetFullPath(enumerator->GetFullPath());
    results->Add(hit);
  }
}

// --- TSharepointSearchWorkItem ---

std::shared_ptr<IHierarchicalEnumerator> TSharepointSearchWorkItem::CreateEnumerator() {
  // Only "%20" is decoded here; other percent escapes in the root's path reach the search
  // unchanged.
  const std::string path = StringReplace(fRoot->GetPath(), "%20", " ", {TReplaceFlag::rfReplaceAll});
  const auto options =
      THierarchicalEnumeratorOptions::Create(RemoteSearchEnumeratorFlags(), fRoot->GetItemEnumerator({}, nullptr));
  const auto query = fSearch->GetSearchOptions()->GetFilter(TMftSearchFilterKind::Evaluated);
  if (const auto factory = gSharepointSearchEnumeratorFactory.Get()) return factory(query, path, options);
  return TSharePointSearchEnumerator::CreateForSearch(query, path, options);
}

// Works on a clone, because switching off content tests and flattening change the nodes in place
// and would otherwise alter the request's own query. Without a query an empty AND stands in, so
// the steps below have an expression to work on.
TExpressionPtr TSharepointSearchWorkItem::HitFilter() const {
  const auto request = fSearch->GetSearchOptions();
  const auto query = request->GetFilter(TMftSearchFilterKind::Evaluated);
  TExpressionPtr filter = query ? std::dynamic_pointer_cast<ICloneable<IExpression>>(query)->Clone() : New<TExpressionAnd>();
  RemoteSearchWithoutContentTests(filter);
  const TSearchFilterFlags flags = request->GetFilterFlags();
  const bool files = flags.Contains(TSearchFilterFlag::FilesFilter);
  const bool folders = flags.Contains(TSearchFilterFlag::FoldersFilter);
  // Both flags set, or neither, means no limit by kind. Otherwise one directory attribute test
  // serves both cases: its second argument is true for files only and false for folders only.
  if (files == folders) return filter;
  // One kind only: the service's hits hold both.
  const auto directory = New<TAttributeExpression>(TAttributes::FromBits(file_attribute::kDirectory), files);
  return filter->CombineAnd(directory);
}

// Replaces the base loop rather than extending it. An EOSError from any step ends the whole item,
// but hits added before it stay in the result list.
void TSharepointSearchWorkItem::DoWork() {
  try {
    const auto enumerator = CreateEnumerator();
    if (!enumerator) {
      fSearch->GetSearchProgress()->DecMarquee();
      return;
    }
    SetEstimateFrom(*enumerator);
    // The marquee ends only after the estimate is set, because GetPercent returns -1 while the
    // marquee counter is 1 or more; the first percentage shown then already rests on the service's
    // total.
    fSearch->GetSearchProgress()->DecMarquee();
    const TExpressionPtr filter = HitFilter();
    const auto results = ResultList();
    while (enumerator->Next()) {
      // Counted before any test, since the estimate is the service's total and includes hits that
      // are dropped below.
      fSearch->GetSearchProgress()->IncSearched();
      const std::string parent = enumerator->GetFormattedString(RemoteSearchColumn(TViewType::vt_PathWithoutName));
      try {
        // The parent "/a%20b" becomes "/a b/". The trailing slash keeps a hit such as "/a bc/x"
        // from passing as one inside "/a b".
        const std::string decoded = EnsureTrailingChar(PercentDecode(parent), U'/');
        const auto hit = THierarchicalObject::Create(enumerator, fRoot);
        const std::string full = enumerator->GetFullPath();
        hit->SetFullPath(full);
        // Hits outside their reported folder are dropped.
        if (!StartsTextLocale(full, decoded)) continue;
        // Any outcome other than a plain Match drops the hit.
        if (filter->Matches(*hit)->Value() == TMatchResultValue::Match) results->Add(hit);
      } catch (const EEncodingError&) {
        // A folder path that cannot be decoded becomes an EOSError naming that path. Thrown from a
        // handler, it skips the sibling handler and reaches the outer catch, so one such hit stops
        // the item.
        throw EOSError(platform::winerror::ERROR_INVALID_PARAMETER, parent);
      } catch (const EConvertError&) {
        throw EOSError(platform::winerror::ERROR_INVALID_PARAMETER, parent);
      }
    }
  } catch (EOSError& error) {
    const std::string path = fRoot->GetPath();
    if (const auto errors = fSearch->GetScanErrors())
      errors->Add(THierarchicalBaseDummy::Create(path, RemoteSearchErrorText(error), nullptr));
  }
}

// --- TIndexServerSearchWorkItem ---

TIndexServerSearchWorkItem::TIndexServerSearchWorkItem(std::shared_ptr<IMftSearch> pSearch,
                                                       std::shared_ptr<IHierarchicalRoot> pRoot,
                                                       std::shared_ptr<IHierarchicalEnumerator> pEnumerator)
    : TJSONSearchWorkItem(std::move(pSearch), std::move(pRoot)), fEnumerator(std::move(pEnumerator)) {}

// The enumerator is made here and not in DoWork, so that an empty result can tell the caller at
// once that the index server does not serve this root. The item then holds that one enumerator and
// DoWork reads it to its end, so an item is good for a single run. Unlike the SharePoint search,
// the query and the exclude filter are passed separately.
std::shared_ptr<IWorkItem> TIndexServerSearchWorkItem::CreateWorkItem(const std::shared_ptr<IMftSearch>& pSearch,
                                                                      const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  const auto factory = gIndexServerEnumeratorFactory.Get();
  if (!factory) return nullptr;
  const auto request = pSearch->GetSearchOptions();
  const auto enumerator = factory(request->GetFilter(TMftSearchFilterKind::Search),
                                  request->GetFilter(TMftSearchFilterKind::Exclude), pRoot->GetPath(),
                                  THierarchicalEnumeratorOptions::Create(RemoteSearchEnumeratorFlags(), nullptr),
                                  request->GetFilterFlags());
  if (!enumerator) return nullptr;
  return New<TIndexServerSearchWorkItem>(pSearch, pRoot, enumerator)->AsWorkItem();
}

}  // namespace qel
