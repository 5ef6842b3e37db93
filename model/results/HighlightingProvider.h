#pragma once
// Marks, in the cells of the result views, the parts of the text that made an
// item match the search: the provider holds the current search expression,
// finds per item and column the character ranges to mark and keeps them, so
// that repainting a cell costs one look-up. Drawing the ranges is the views'
// part (ui/views/HighlightDrawing.h).
//
// Threads: used on the main thread while painting; nothing is locked.

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "filters/ExpressionInterfaces.h"
#include "model/results/HighlightPositions.h"
#include "model/results/HighlightSearch.h"

namespace qel {

class IHighlightProvider : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{EA24BD47-A9A8-4B51-839D-D966B6587BB5}";

  // A different expression than the current one empties the cache.
  virtual void SetExpression(const TExpressionPtr& pExpression) = 0;
  // The ranges to mark in the column of the item, served from the cache
  // after the first call (also when there are none). A regular expression
  // that PCRE2 rejects raises ERegularExpressionError.
  [[nodiscard]] virtual THighlightPositions GetHighlightPositions(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                                                  const TShellColumnId& pMetaData) = 0;
};

class THighlightingProvider : public TInterfacedObject, public virtual IHighlightProvider {
 public:
  explicit THighlightingProvider(TExpressionPtr pExpression = nullptr) : fExpression(std::move(pExpression)) {}

  void SetExpression(const TExpressionPtr& pExpression) override;
  [[nodiscard]] THighlightPositions GetHighlightPositions(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                                          const TShellColumnId& pMetaData) override;

  [[nodiscard]] const TExpressionPtr& Expression() const noexcept { return fExpression; }

  // The items whose positions are kept at most; one more empties the cache.
  static constexpr std::size_t kCachedItems = 2048;

 private:
  // The item is held so that its address, the key, cannot be reused by
  // another item while the entry lives.
  struct TItemHighlights {
    std::shared_ptr<IMetaDataFormatter> Item;
    std::vector<std::pair<TShellColumnId, THighlightPositions>> Columns;
  };

  [[nodiscard]] THighlightPositions ComputePositions(const IMetaDataFormatter& pObject,
                                                     const TShellColumnId& pMetaData);

  TExpressionPtr fExpression;
  std::unordered_map<const IMetaDataFormatter*, TItemHighlights> fHighlightCache;
  THighlightRegExCache fRegExCache;
};

}  // namespace qel
