#pragma once
// Downloading an address into a file. Both ways block the calling thread
// and accept http and https addresses only; a proxy comes from the
// environment (http_proxy, https_proxy, no_proxy).

#include <memory>
#include <string>

#include "core/net/DownloadProgress.h"

namespace qel {

// Downloads the address into the file: with useWinInet as DownloadFileWinInet
// does, else with the progress display when one is given (its maximum and
// position in kilobytes; its cancel ends the download). True when the file
// arrived, False when the user cancelled. Raises EOSError naming the address
// without user name and password when the download fails, also for an
// answer of HTTP status 400 or above; the file is then left as it was.
[[nodiscard]] bool DownloadFile(const std::string& address, const std::string& file, bool useWinInet,
                                const std::shared_ptr<IDownloadProgress>& progress = {});

// Downloads the address into the file without progress, asking every cache
// for a fresh answer; a request that fails before any data arrived is sent
// once more. True when the file arrived; failures raise as DownloadFile.
[[nodiscard]] bool DownloadFileWinInet(const std::string& address, const std::string& file);

}  // namespace qel
