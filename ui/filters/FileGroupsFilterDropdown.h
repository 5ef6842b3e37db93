#pragma once
// The pop-up under the search box's file-group label: the file-type groups
// as a list in which several may be selected. A double click on an entry
// ends it with mrOk, as Enter does.

#include <string>
#include <vector>

#include "ui/filters/FilterPopup.h"

class QListWidget;

namespace qel {

class TQelFileGroupsFilterDropdown : public TQelFilterPopup {
 public:
  explicit TQelFileGroupsFilterDropdown(QWidget* parent = nullptr);

  // Refills the list with the captions; an entry is selected where selected
  // holds true at its index.
  void SetEntries(const std::vector<std::string>& captions, const std::vector<bool>& selected);
  // One flag per entry, in list order.
  [[nodiscard]] std::vector<bool> SelectedEntries() const;

  QListWidget* FileGroups = nullptr;
};

}  // namespace qel
