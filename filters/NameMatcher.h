#pragma once
// A query reduced to a test of an entry's bare name (and whether it is a
// folder), for the scans of an in-memory index: a million names must be
// tested without building an item, calling through the expression tree or
// allocating per name. Compiled once per search and then only read, by every
// thread of the scan at once.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "filters/ExpressionInterfaces.h"
#include "filters/NameRun.h"

namespace qel {

class TNameMatcher {
 public:
  virtual ~TNameMatcher() = default;
  // name: the entry's name in UTF-8 as the index keeps it. Answers exactly
  // what the expression's Matches answers for such an entry; never
  // allocates and never throws.
  [[nodiscard]] virtual bool Matches(std::string_view name, bool isFolder) const noexcept = 0;
  // Appends to hits, in ascending order, the index of each name of the run
  // that Matches (all of the same kind, isFolder). Allocates nothing but
  // the room hits needs.
  virtual void MatchesRun(const TNameRun& run, bool isFolder, std::vector<std::uint32_t>& hits) const;
};

// The name test equivalent to the expression, or nullptr when the expression
// looks at anything beyond the name and the folder flag (sizes, dates, path,
// content, ...), in which case the caller tests items through Matches.
[[nodiscard]] std::unique_ptr<const TNameMatcher> CompileNameMatcher(const IExpression& expression);

}  // namespace qel
