/*
 * Converts between a list of columns and the set of pattern targets, so duplicate columns collapse
 * into one target and the order of the input is lost.
 */
#include "filters/PatternModel.h"

#include "columns/MetaDataHelper.h"

namespace qel {

TPatternTargets TPatternTargetsHelper::FromMetaDataArray(const TMetaDataArray& columns) {
  TPatternTargets targets;
  for (const TShellColumnId& column : columns) targets.Include(TMetaDataHelper::ToPatternTarget(column));
  return targets;
}

TMetaDataArray TPatternTargetsHelper::ToMetaDataArray(TPatternTargets targets) {
  TMetaDataArray columns;
  // The bound of 16 keeps every queried ordinal within the set's two bytes.
  for (std::size_t ordinal = 0; ordinal < kPatternTargetCount && ordinal < 16; ++ordinal) {
    const auto target = static_cast<TPatternTarget>(ordinal);
    if (targets.Contains(target)) columns.push_back(TPatternTargetHelper::ToMetaData(target));
  }
  return columns;
}

}  // namespace qel
