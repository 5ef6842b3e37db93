/*
 * Each comparison builds two fresh keys from the displayed paths and compares them as text, so
 * that a folder's closing delimiter takes part in the order.
 */
#include "model/search/SubfolderComparer.h"

#include <utility>

#include "columns/ViewTypes.h"
#include "core/paths/PathUtils.h"
#include "core/text/TextCompare.h"

namespace qel {

TSubfolderComparer::TSubfolderComparer(std::shared_ptr<ICancellationIndicator> pCancellationToken)
    : fCancellationToken(std::move(pCancellationToken)) {}

std::string TSubfolderComparer::PathKey(const IHierarchicalObject& pObject) {
  std::string path = pObject.GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath));
  if (!pObject.GetRoot()) return TPathUtils::IncludeTrailingPathDelimiter(std::move(path));
  // For an item of a root, "/data/a" becomes "/data/a/", while "/data/" and "" stay as they are.
  if (!path.empty() && !path.ends_with('/')) path += '/';
  return path;
}

int TSubfolderComparer::Compare(const PHierarchicalObject& Left, const PHierarchicalObject& Right) const {
  if (fCancellationToken && fCancellationToken->IsCancellationRequested()) return 1;
  return CompareTextLogical(PathKey(*Left), PathKey(*Right));
}

}  // namespace qel
