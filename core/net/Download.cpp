#include "core/net/Download.h"

#include "core/net/FileTransfer.h"

namespace qel {

bool DownloadFile(const std::string& address, const std::string& file, const bool useWinInet,
                  const std::shared_ptr<IDownloadProgress>& progress) {
  if (useWinInet) return DownloadFileWinInet(address, file);
  return TransferToFile(address, file, TFileTransferOptions{.NoCache = false, .RetryOnce = false, .Progress = progress});
}

bool DownloadFileWinInet(const std::string& address, const std::string& file) {
  return TransferToFile(address, file, TFileTransferOptions{.NoCache = true, .RetryOnce = true, .Progress = {}});
}

}  // namespace qel
