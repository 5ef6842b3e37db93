/*
 * Brings the filter controls into line with the columns visible for the current medium. The
 * visible columns are collected first, because two passes need them: one removes the filters of
 * columns that are gone, the next finds or creates a control for each column and sets its index
 * and width.
 */
#include "ui/views/ListFilterRow.h"

#include <algorithm>
#include <vector>

#include "shell/ControlHelpers.h"
#include "ui/kit/MultiFilterPanel.h"

namespace qel {

void ShowColumnsInFilterRow(TMultiFilterPanel& panel, IViewTypeColumns& columns,
                            const TMetaDataArray& multiValueColumns) {
  const TMediaType medium = columns.AsColumnsMapper()->GetCurrentMediaType();
  std::vector<IColumnPtr> visible;
  const auto enumerator = columns.GetVisibleEnumerator(medium);
  for (const IColumnPtr& column : *enumerator) visible.push_back(column);
  const auto isVisible = [&visible](const TShellColumnId& id) {
    return std::any_of(visible.begin(), visible.end(),
                       [&id](const IColumnPtr& column) { return column->GetMetaData() == id; });
  };
  for (const TShellColumnId& id : panel.FilterColumns())
    if (!isVisible(id)) panel.RemoveFilterPanel(id);

  const int pixelsPerInch = GetControlPPI(panel);
  const int gap = static_cast<int>(ScaleToControlPPI(panel, kFilterRowGap));
  int position = 0;
  for (const IColumnPtr& column : visible) {
    const TShellColumnId id = column->GetMetaData();
    QWidget* control = panel.FindFilterPanel(id);
    if (control == nullptr) {
      const bool multiValue = std::find(multiValueColumns.begin(), multiValueColumns.end(), id) != multiValueColumns.end();
      control = panel.AddFilterPanel(id, {}, multiValue);
    }
    panel.SetFilterPanelIndex(control, position++);
    // At 96 DPI a column 100 pixels wide gets a control of 95. A column narrower than the gap
    // would give a negative width, so 0 is the floor.
    control->setFixedWidth(std::max(column->GetSettings(medium)->GetScaledWidth(pixelsPerInch) - gap, 0));
  }
}

}  // namespace qel
