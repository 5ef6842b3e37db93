#pragma once
// Connects a download to a progress display: the display counts kilobytes,
// and its cancel stops the transfer.

#include <cstdint>
#include <memory>

#include "core/net/DownloadProgress.h"

namespace qel {

class TBindStatusCallback {
 public:
  // Without a display every call does nothing and nothing is ever cancelled.
  explicit TBindStatusCallback(std::shared_ptr<IDownloadProgress> progressBar);

  // Shows the display and starts counting from 0.
  void OnStartBinding();
  // The bytes received so far and the expected total (0 while unknown).
  // The display's maximum follows the total in kilobytes (0 once the bytes
  // reach the total before a maximum was set), and its position advances by
  // the whole kilobytes received since the last call. True when the display
  // asks to cancel.
  [[nodiscard]] bool OnProgress(std::uint64_t progress, std::uint64_t progressMax);
  // Closes the display.
  void OnStopBinding();

 private:
  const std::shared_ptr<IDownloadProgress> fProgressBar;
  std::uint64_t fAllreadyProcessedBytes = 0;
};

}  // namespace qel
