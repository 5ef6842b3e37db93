#pragma once
// The order of a result list's hits by a column, made on the calling thread
// (and threads of its own for long lists) with the rules of the view
// model's comparison: names in natural order ignoring case with folders
// first, values with names breaking ties, equal rows in list order. The
// keys are read where the search keeps each hit: the name in the index's
// name store, sizes and dates from the entry, so no object is made for a
// hit kept compact unless its source cannot tell the column's value. Hits
// kept as objects are read through their objects.

#include <cstdint>
#include <functional>
#include <vector>

#include "columns/ShellColumnId.h"
#include "model/SortOptions.h"
#include "model/search/SearchResultList.h"

namespace qel {

// The list's indexes, as the list stood when the sort read it, in sorted
// order: pDirection as the header's (the view model's direction factor and
// the order of the sort both follow it); pFilterActive as for
// TViewModelSortKeys. Empty when pCancelled (asked now and then, on several
// threads) answers true. The column must have sort keys
// (TViewModelSortKeys::HasRule), otherwise EArgumentException.
[[nodiscard]] std::vector<std::uint32_t> SortResultListOrder(const TSearchResultList& pList,
                                                             const TShellColumnId& pColumn,
                                                             TSortDirection pDirection, bool pFilterActive,
                                                             const std::function<bool()>& pCancelled = {});

}  // namespace qel
