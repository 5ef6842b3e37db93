#pragma once
// The row of column filters above a result list: one control per column,
// an interval picker for a date column, else a drop-down of the values that
// occur in the column (one value, or several checked). The owner adds and
// removes filters by column, supplies the values when a drop-down opens and
// hears of every change with the column, the filter's text and, for a date
// filter, the interval's start and end as file times.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "columns/ShellColumnId.h"
#include "ui/kit/RoundStackPanel.h"

namespace qel {

class TMultiFilterPanel : public TRoundStackPanel {
 public:
  // Start and end are file times; a filter without dates passes kNoDate for both.
  using TFilterEvent =
      std::function<void(const TShellColumnId& column, const std::string& text, std::int64_t start, std::int64_t end)>;
  using TGetAvailableFiltersEvent = std::function<std::vector<std::string>(const TShellColumnId& column)>;
  static constexpr std::int64_t kNoDate = std::numeric_limits<std::int64_t>::min();

  explicit TMultiFilterPanel(QWidget* parent = nullptr);

  void SetOnFilterChanged(TFilterEvent handler) { fOnFilterChanged = std::move(handler); }
  void SetOnGetAvailableFilterValues(TGetAvailableFiltersEvent handler) {
    fOnGetAvailableFilterValues = std::move(handler);
  }

  // Makes the column's control, appends it to the row and returns it.
  QWidget* AddFilterPanel(const TShellColumnId& pMetaData, const std::vector<std::string>& pAvailableFilterValues,
                          bool pMultiSelect);
  // Takes the column's control out of the row; it stays owned by the panel.
  // A column without a filter is ignored.
  void RemoveFilterPanel(const TShellColumnId& pMetaData);
  // The control at that place of the row, or null.
  [[nodiscard]] QWidget* GetFilterPanelFromIndex(int pIndex) const;
  // The number of controls in the row.
  [[nodiscard]] int FilterPanelCount() const;
  // The column's control in the row, or null.
  [[nodiscard]] QWidget* FindFilterPanel(const TShellColumnId& column) const;
  // The columns of the row's controls, in row order.
  [[nodiscard]] std::vector<TShellColumnId> FilterColumns() const;
  // Moves a control of the row to that place (at most the last); the others
  // keep their order. A control outside the row is ignored.
  void SetFilterPanelIndex(QWidget* control, int index);
  // Whether the column filters by an interval of dates.
  [[nodiscard]] static bool IsDateColumn(const TShellColumnId& column);

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* AddComboFilter(const std::vector<std::string>& values);
  QWidget* AddCheckListFilter(const std::vector<std::string>& values);
  QWidget* AddIntervalFilter(TIntervalDefinitions intervals);
  void LoadAvailableValues(QObject& sender);
  void FilterChanged(QObject& sender);
  void ApplyScale();
  void ApplyStyle();

  std::unordered_map<const QObject*, TShellColumnId> fFilterPanelToMetaDataMapper;
  TFilterEvent fOnFilterChanged;
  TGetAvailableFiltersEvent fOnGetAvailableFilterValues;
};

}  // namespace qel
