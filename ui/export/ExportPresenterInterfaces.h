#pragma once
// What the export entry points ask of a presenter: its selected and checked
// counts, whether it is the main tree view, a list, a view that leads the
// report or one that offers a workbook with row groups. A presenter that
// supports none of them is still exported as its type allows.

#include <cstdint>

#include "core/Object.h"

namespace qel {

// A view whose items the user can select.
class ISelectable : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::uint32_t SelectedCount() const = 0;
};

// A view whose items carry check boxes.
class ICheckable : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::uint32_t CheckedCount() const = 0;
};

// The main tree view of a scan: its view state decides which items an export walks.
class IScantreePresenter : public virtual IInterface {};

// A view that shows its data as a list.
class IListPresenter : public virtual IInterface {};

// A view that goes ahead of the tree and the lists in a report (an overview of the scan).
class IReportLeadPresenter : public virtual IInterface {};

// A view whose workbook export can group rows so that they expand and collapse.
class IExpandableReportPresenter : public virtual IInterface {};

}  // namespace qel
