#pragma once
// The size filter's pop-up under the search box's size label: a lower and an
// upper bound, each switched on by its check box. Using a size edit ticks
// its box. The owner fills the controls before showing it and reads them
// back when it closed other than with mrCancel.

#include "ui/filters/FilterPopup.h"

class QLabel;

namespace qel {

class TQelCheckBox;
class TSizeValueEdit;

class TQelSizeFilter : public TQelFilterPopup {
 public:
  explicit TQelSizeFilter(QWidget* parent = nullptr);

  QWidget* FileSizePanel = nullptr;
  QLabel* FileSizeLabel = nullptr;
  TQelCheckBox* MinimumSizeCheckbox = nullptr;
  TQelCheckBox* MaximumSizeCheckbox = nullptr;
  TSizeValueEdit* CustomSearchMinSize = nullptr;
  TSizeValueEdit* CustomSearchMaxSize = nullptr;

 private:
  // The caption's and the boxes' fonts grow with the form's, the rows keep
  // one height.
  void AdjustFontsAndHeights();
};

}  // namespace qel
