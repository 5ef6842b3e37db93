#pragma once
// The stored layout of the drive list's columns (option "DriveList.Columns"):
// one entry per column in view order, "caption|width|hidden" with hidden 0
// or 1. The presenter keeps it current while the user resizes, moves or
// hides columns and lays the list out from it when it starts.

#include <string>
#include <vector>

#include "core/xml/RTTIUtils.h"

class QHeaderView;

namespace qel {

inline constexpr const char* kDriveListColumnsIdentifier = "DriveList.Columns";

class TDriveListColumnsState : public TPersistent {
  QEL_PERSISTENT_CLASS(TDriveListColumnsState, TPersistent)
 public:
  static void DeclareProperties(TPropertyTable<TDriveListColumnsState>& table) {
    table.Add("Columns", &TDriveListColumnsState::Columns);
  }

  // Takes the header's current layout.
  void Capture(const QHeaderView& header);
  // Gives the header the stored widths, visibility and order of the columns
  // it has under the same captions; unknown and malformed entries are skipped.
  void Apply(QHeaderView& header) const;

  std::vector<std::string> Columns;
};

}  // namespace qel
