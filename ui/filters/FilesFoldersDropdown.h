#pragma once
// The pop-up under the search box's files-and-folders label: whether files
// and whether folders are found. At least one of the two stays ticked:
// unticking one ticks the other, whoever unticks it.

#include "ui/filters/FilterPopup.h"

class QFrame;

namespace qel {

class TQelCheckBox;

class TQelFilesFoldersDropdown : public TQelFilterPopup {
 public:
  explicit TQelFilesFoldersDropdown(QWidget* parent = nullptr);

  QFrame* FilesFoldersPanel = nullptr;
  TQelCheckBox* IncludeFoldersCheckbox = nullptr;
  TQelCheckBox* IncludeFilesCheckbox = nullptr;

 private:
  void IncludeFilesCheckboxClick();
  void IncludeFoldersCheckboxClick();
};

}  // namespace qel
