#pragma once
// What the update check found and whether it runs by itself; owned by the
// options object and stored as its element "CheckForUpdateOptions".

#include "core/text/DateTimeConvert.h"
#include "core/xml/RTTIUtils.h"

namespace qel {

class TCheckForUpdateOptions : public TPersistent {
  QEL_PERSISTENT_CLASS(TCheckForUpdateOptions, TPersistent)

 public:
  static void DeclareProperties(TPropertyTable<TCheckForUpdateOptions>& table);

  TCheckForUpdateOptions() { Reset(); }

  // -1.0, never checked, automatic checks on.
  void Reset() noexcept;
  [[nodiscard]] bool IsEmpty() const noexcept;

  // -1.0 when no check found a version.
  double LatestOnlineVersion = -1.0;
  // 0 when never checked.
  TDateTime LastAutomaticCheckForUpdate = 0;
  bool CheckForUpdatesAutomatically = true;
};

}  // namespace qel
