#pragma once
// The filter panel under the search box: the fixed label "Filters: ", one
// clickable label per active filter, and a glyph that removes all filters.
// The mouse over a filter label underlines it and shows a small remove
// button beside it. The presenter hands in the filter state (SetState) and
// acts on the callbacks: a label clicked opens that filter's popup, a filter
// removed gives the state to write back and search with. GUI thread only.

#include <functional>
#include <optional>
#include <vector>

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

#include "ui/kit/ResourcesIndices.h"
#include "ui/searchbox/FilterLabelRules.h"

class QLabel;

namespace qel {

class TTouchImageButton;

// The program image of the remove button.
inline constexpr int kFilterRemoveButtonImage = ImageIndex::RemovePathLabelButton;

class TFilterLabels final : public QWidget {
 public:
  explicit TFilterLabels(QWidget* parent = nullptr);

  // Rebuilds the labels from the state.
  void SetState(const TFilterLabelsState& state);
  [[nodiscard]] const TFilterLabelsState& State() const noexcept { return fState; }
  // Dark mode gives the filter labels their dark colour; rebuilds the labels.
  void SetDarkMode(bool value);

  // Removes the filter of the tag (kFilterTagRemoveAll: all of them) and
  // calls OnRemoveFilter with the tag and the resulting state. The panel shows
  // that state once the presenter hands it back through SetState.
  void RemoveFilter(int tag);

  // A filter label (not the glyph) was clicked: the presenter opens its popup under the label.
  std::function<void(int tag, QWidget& label)> OnLabelClick;
  std::function<void(int tag, const TFilterLabelsState& newState)> OnRemoveFilter;

  // For the tests and the popups' placement.
  [[nodiscard]] QLabel& FixedLabel() const noexcept { return *fFixedLabel; }
  // The labels after the fixed one, in panel order.
  [[nodiscard]] std::vector<QLabel*> Labels() const;
  [[nodiscard]] static int TagOf(const QLabel& label);
  [[nodiscard]] TTouchImageButton& RemoveButton() const noexcept { return *fRemoveButton; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct TEntry {
    QLabel* Label = nullptr;
    TFilterLabelKind Kind = TFilterLabelKind::Filter;
  };

  [[nodiscard]] TFilterLabelMetrics Metrics() const;
  void Rebuild();
  void Arrange();
  void ApplyLabelFont(const TEntry& entry, bool underline, bool hot) const;
  void UpdateHover(const std::optional<QPoint>& point);
  void RemoveButtonClicked();

  TFilterLabelsState fState;
  bool fDarkMode = false;
  QLabel* fFixedLabel = nullptr;
  std::vector<TEntry> fEntries;
  TTouchImageButton* fRemoveButton = nullptr;
  // The label whose remove button shows.
  QLabel* fButtonLabel = nullptr;
  bool fArranging = false;
};

}  // namespace qel
