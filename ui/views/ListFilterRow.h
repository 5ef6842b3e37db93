#pragma once
// Keeps the row of column filters above a list in step with the list's
// column set: one filter control per visible column, in the columns' screen
// order, each as wide as its column less a gap. Main thread only.

#include "model/ColumnSetInterfaces.h"

namespace qel {

class TMultiFilterPanel;

// The gap between two filter controls, in pixels at 96 DPI: a control is
// this much narrower than its column.
inline constexpr int kFilterRowGap = 5;

// Controls of columns no longer visible leave the row; a visible column
// without one gets one (a multi-choice list for the multi-value columns);
// then every control takes its column's place and width. A control whose
// column stays visible keeps its filter.
void ShowColumnsInFilterRow(TMultiFilterPanel& panel, IViewTypeColumns& columns,
                            const TMetaDataArray& multiValueColumns);

}  // namespace qel
