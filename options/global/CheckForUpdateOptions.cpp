#include "options/global/CheckForUpdateOptions.h"

namespace qel {

void TCheckForUpdateOptions::DeclareProperties(TPropertyTable<TCheckForUpdateOptions>& table) {
  table.Add("LatestOnlineVersion", &TCheckForUpdateOptions::LatestOnlineVersion);
  table.Add("LastAutomaticCheckForUpdate", &TCheckForUpdateOptions::LastAutomaticCheckForUpdate);
  table.Add("CheckForUpdatesAutomatically", &TCheckForUpdateOptions::CheckForUpdatesAutomatically);
}

void TCheckForUpdateOptions::Reset() noexcept {
  LatestOnlineVersion = -1.0;
  LastAutomaticCheckForUpdate = 0;
  CheckForUpdatesAutomatically = true;
}

bool TCheckForUpdateOptions::IsEmpty() const noexcept {
  return LatestOnlineVersion == -1.0 && LastAutomaticCheckForUpdate == 0 && CheckForUpdatesAutomatically;
}

QEL_REGISTER_PERSISTENT_CLASS(TCheckForUpdateOptions);

}  // namespace qel
