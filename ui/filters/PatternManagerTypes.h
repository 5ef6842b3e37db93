#pragma once
// The choices shared by the pattern manager, its row list and its rows.

#include "core/EnumSet.h"

namespace qel {

// Optional columns of the pattern table: "Active", "Action", "Type", and the
// two button columns "Delete" and "Add". "Pattern" and "Match Against" are
// always shown.
enum class TOptionalColumn { hcActive, hcAction, hcPatternType, hcButtons };
using TOptionalColumns = EnumSet<TOptionalColumn>;

// Which rows AssignTo writes.
enum class TIncludeType { itAll, itActive, itSelected };

// The header columns, in this order.
enum TPatternColumn : int {
  kColumnActive = 0,
  kColumnAction = 1,
  kColumnPattern = 2,
  kColumnMatchAgainst = 3,
  kColumnType = 4,
  kColumnDelete = 5,
  kColumnAdd = 6
};

// The height of a row, and the margin above and below each row.
inline constexpr int kPatternRowHeight = 34;
inline constexpr int kPatternRowMargin = 0;

}  // namespace qel
