#include "core/net/FileTransfer.h"

#include <cstdint>
#include <exception>
#include <optional>

#include "core/ProductInfo.h"
#include "core/files/File.h"
#include "core/logging/Debug.h"
#include "core/net/BindStatusCallback.h"
#include "core/net/CurlEasy.h"
#include "core/net/InternetErrors.h"
#include "core/streams/QelFileStream.h"
#include "platform/FileSystem.h"

namespace qel {

namespace {

// A server that sends nothing for a minute is taken as gone; the transfer
// would otherwise block its thread for good.
constexpr long kDownloadConnectTimeoutSeconds = 30;
constexpr long kDownloadLowSpeedSeconds = 60;
constexpr long kDownloadMaxRedirects = 10;

// What the callbacks of one attempt share.
struct TAttempt {
  TQelFileStream* Target = nullptr;
  TBindStatusCallback* Callback = nullptr;
  std::uint64_t BytesWritten = 0;
  // A failure inside a callback, raised again once libcurl has returned.
  std::exception_ptr Failure;
};

std::size_t WriteToTarget(char* data, std::size_t size, std::size_t count, void* attemptPointer) {
  auto& attempt = *static_cast<TAttempt*>(attemptPointer);
  try {
    attempt.Target->WriteBuffer(data, size * count);
    attempt.BytesWritten += size * count;
    return size * count;
  } catch (...) {
    attempt.Failure = std::current_exception();
    return 0;  // stops the transfer
  }
}

int ReportProgress(void* attemptPointer, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto& attempt = *static_cast<TAttempt*>(attemptPointer);
  try {
    const auto progress = static_cast<std::uint64_t>(now < 0 ? 0 : now);
    const auto progressMax = static_cast<std::uint64_t>(total < 0 ? 0 : total);
    return attempt.Callback->OnProgress(progress, progressMax) ? 1 : 0;
  } catch (...) {
    attempt.Failure = std::current_exception();
    return 1;
  }
}

// The part file goes when the download did not finish, whatever ended it.
class TPartFile {
 public:
  explicit TPartFile(std::string path) : fPath(std::move(path)), fStream(std::in_place, fPath, false) {}
  ~TPartFile() {
    if (fKept) return;
    fStream.reset();
    if (TFile::TryDelete(fPath, true) != 0) TDebug::DebugLog("Download: could not remove " + fPath);
  }
  TPartFile(const TPartFile&) = delete;
  TPartFile& operator=(const TPartFile&) = delete;

  [[nodiscard]] TQelFileStream& Stream() { return *fStream; }
  // Writes what is buffered and puts the file in the target's place.
  void ReplaceTarget(const std::string& target) {
    fStream->FlushBuffer();
    fStream.reset();
    if (const std::uint32_t error = platform::RenamePath(fPath, target, true); error != 0)
      throw EOSError(error, target);
    fKept = true;
  }

 private:
  const std::string fPath;
  std::optional<TQelFileStream> fStream;
  bool fKept = false;
};

// Closes the display on every way out of the transfer.
class TBindingScope {
 public:
  explicit TBindingScope(TBindStatusCallback& callback) : fCallback(callback) { fCallback.OnStartBinding(); }
  ~TBindingScope() {
    try {
      fCallback.OnStopBinding();
    } catch (const std::exception& error) {
      TDebug::DebugLogException("Download: closing the progress display failed", &error);
    }
  }
  TBindingScope(const TBindingScope&) = delete;
  TBindingScope& operator=(const TBindingScope&) = delete;

 private:
  TBindStatusCallback& fCallback;
};

TCurlEasy PrepareTransfer(const std::string& address, const TFileTransferOptions& options, TAttempt& attempt) {
  TCurlEasy transfer = TCurlEasy::ForAddress(address);
  transfer.SetOption(CURLOPT_USERAGENT, TProductInfo::Title().c_str());
  transfer.SetOption(CURLOPT_FOLLOWLOCATION, 1L);
  transfer.SetOption(CURLOPT_MAXREDIRS, kDownloadMaxRedirects);
  // An error page is no download: it must never land in the file.
  transfer.SetOption(CURLOPT_FAILONERROR, 1L);
  transfer.SetOption(CURLOPT_CONNECTTIMEOUT, kDownloadConnectTimeoutSeconds);
  transfer.SetOption(CURLOPT_LOW_SPEED_LIMIT, 1L);
  transfer.SetOption(CURLOPT_LOW_SPEED_TIME, kDownloadLowSpeedSeconds);
  transfer.SetOption(CURLOPT_WRITEFUNCTION, &WriteToTarget);
  transfer.SetOption(CURLOPT_WRITEDATA, static_cast<void*>(&attempt));
  transfer.SetOption(CURLOPT_XFERINFOFUNCTION, &ReportProgress);
  transfer.SetOption(CURLOPT_XFERINFODATA, static_cast<void*>(&attempt));
  transfer.SetOption(CURLOPT_NOPROGRESS, 0L);
  if (options.NoCache) {
    transfer.AddHeader("Cache-Control: no-cache");
    transfer.AddHeader("Pragma: no-cache");
  }
  return transfer;
}

[[nodiscard]] bool IsRetryable(const CURLcode code, const TAttempt& attempt) {
  return attempt.BytesWritten == 0 && !attempt.Failure && code != CURLE_HTTP_RETURNED_ERROR &&
         code != CURLE_ABORTED_BY_CALLBACK && code != CURLE_UNSUPPORTED_PROTOCOL && code != CURLE_URL_MALFORMAT;
}

}  // namespace

bool TransferToFile(const std::string& address, const std::string& file, const TFileTransferOptions& options) {
  TDebug::DebugLog("Download " + AddressForMessages(address) + " to " + file);
  TBindStatusCallback callback(options.Progress);
  TPartFile part(file + ".part");
  const TBindingScope binding(callback);

  CURLcode code = CURLE_OK;
  for (int attemptNumber = 0;; ++attemptNumber) {
    TAttempt attempt{&part.Stream(), &callback, 0, {}};
    TCurlEasy transfer = PrepareTransfer(address, options, attempt);
    code = transfer.Perform();
    if (attempt.Failure) std::rethrow_exception(attempt.Failure);
    if (code == CURLE_OK) break;
    if (code == CURLE_ABORTED_BY_CALLBACK) {
      TDebug::DebugLog("Download cancelled: " + AddressForMessages(address));
      return false;
    }
    if (code == CURLE_HTTP_RETURNED_ERROR) RaiseHttpStatusError(transfer.ResponseCode(), address);
    if (!options.RetryOnce || attemptNumber > 0 || !IsRetryable(code, attempt))
      RaiseTransferError(code, transfer.ErrorText(code), address);
    // Nothing reached the file, so the next attempt starts on an empty one.
    TDebug::DebugLog("Download failed, trying once more: " + transfer.ErrorText(code));
  }
  part.ReplaceTarget(file);
  return true;
}

}  // namespace qel
