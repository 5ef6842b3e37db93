/*
 * Shows captions in a multiple-selection list that fills the pop-up. Entries have no identity
 * beyond their position: the flags given to SetEntries and those returned by SelectedEntries both
 * follow the order of the captions, so the owner must keep that order to match them up again.
 */
#include "ui/filters/FileGroupsFilterDropdown.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include "ui/kit/ControlHelpers.h"

namespace qel {

TQelFileGroupsFilterDropdown::TQelFileGroupsFilterDropdown(QWidget* const parent) : TQelFilterPopup(parent) {
  setObjectName(QStringLiteral("QelFileGroupsFilterDropdown"));
  auto* const formLayout = new QVBoxLayout(this);
  formLayout->setContentsMargins(0, 0, 0, 0);
  FileGroups = new QListWidget(this);
  FileGroups->setObjectName(QStringLiteral("FileGroups"));
  FileGroups->setSelectionMode(QAbstractItemView::MultiSelection);
  formLayout->addWidget(FileGroups);
  connect(FileGroups, &QListWidget::itemDoubleClicked, this, [this] { CloseWithOk(); });
  resize(ScaleValue(*this, 200), ScaleValue(*this, 240));
}

// The flags may be shorter than the captions: three captions with one true flag select the first
// entry alone.
void TQelFileGroupsFilterDropdown::SetEntries(const std::vector<std::string>& captions,
                                              const std::vector<bool>& selected) {
  FileGroups->clear();
  for (std::size_t index = 0; index < captions.size(); ++index) {
    // The item is put into the list first, since the selection belongs to the list and not to a
    // free item.
    auto* const item = new QListWidgetItem(QString::fromStdString(captions[index]), FileGroups);
    item->setSelected(index < selected.size() && selected[index]);
  }
}

std::vector<bool> TQelFileGroupsFilterDropdown::SelectedEntries() const {
  std::vector<bool> selected;
  selected.reserve(static_cast<std::size_t>(FileGroups->count()));
  for (int row = 0; row < FileGroups->count(); ++row) selected.push_back(FileGroups->item(row)->isSelected());
  return selected;
}

}  // namespace qel
