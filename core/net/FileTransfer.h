#pragma once
// One download of an address into a file, as both download helpers run it.
// The body goes into "<file>.part" beside the target and replaces the target
// only when it arrived completely, so a failed or cancelled download leaves
// neither a truncated file nor a lost older one behind.

#include <memory>
#include <string>

#include "core/net/DownloadProgress.h"

namespace qel {

struct TFileTransferOptions {
  // Asks every cache on the way for a fresh answer.
  bool NoCache = false;
  // A request that fails before the first byte of the body arrived is sent
  // once more.
  bool RetryOnce = false;
  // Follows the transfer in kilobytes and may cancel it; may be empty.
  std::shared_ptr<IDownloadProgress> Progress;
};

// True when the file arrived, False when the progress display cancelled it.
// Raises EOSError naming the address without credentials when the request
// fails or the server answers with a status of 400 or above, and the file
// error when the file cannot be written.
[[nodiscard]] bool TransferToFile(const std::string& address, const std::string& file,
                                  const TFileTransferOptions& options);

}  // namespace qel
