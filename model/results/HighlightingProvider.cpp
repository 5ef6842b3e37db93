#include "model/results/HighlightingProvider.h"

#include "core/Exceptions.h"
#include "model/results/HighlightTerms.h"

namespace qel {

void THighlightingProvider::SetExpression(const TExpressionPtr& pExpression) {
  if (pExpression == fExpression) return;
  fExpression = pExpression;
  fHighlightCache.clear();
  fRegExCache.Clear();
}

THighlightPositions THighlightingProvider::GetHighlightPositions(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                                                 const TShellColumnId& pMetaData) {
  if (!pObject) throw EArgumentNilException("pObject");
  // The rows on screen are a few dozen: a list scrolled from end to end
  // would otherwise keep the object of every row it painted.
  if (fHighlightCache.size() >= kCachedItems && !fHighlightCache.contains(pObject.get())) fHighlightCache.clear();
  TItemHighlights& entry = fHighlightCache[pObject.get()];
  for (const auto& [column, positions] : entry.Columns) {
    if (column == pMetaData) return positions;
  }
  if (!entry.Item) entry.Item = pObject;
  // Computed before it is stored: a failing expression stores no positions.
  THighlightPositions positions = ComputePositions(*pObject, pMetaData);
  entry.Columns.emplace_back(pMetaData, positions);
  return positions;
}

THighlightPositions THighlightingProvider::ComputePositions(const IMetaDataFormatter& pObject,
                                                            const TShellColumnId& pMetaData) {
  THighlightPositions result;
  for (const THighlightTerm& term : CollectHighlightTerms(fExpression, pObject, pMetaData))
    result.Combine(FindHighlightTermPositions(term, pObject, fRegExCache));
  return result;
}

}  // namespace qel
