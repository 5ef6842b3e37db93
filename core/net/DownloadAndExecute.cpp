#include "core/net/DownloadAndExecute.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "core/Exceptions.h"
#include "core/files/TemporaryFiles.h"
#include "core/logging/Debug.h"
#include "core/logging/ExceptionHandler.h"
#include "core/net/DetachedSignature.h"
#include "core/net/Download.h"
#include "core/net/UpdatePublicKey.h"
#include "core/security/Process.h"

namespace qel {
namespace {

void RemoveQuietly(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// Downloads into the file; failures are reported and give False.
bool DownloadReported(const std::string& address, const std::string& file) {
  try {
    return DownloadFile(address, file, false);
  } catch (EOSError& error) {
    TExceptionHandler::DefaultExceptionHandler(error, {}, TMessageLevel::mlError);
    return false;
  }
}

}  // namespace

std::string_view UpdatePublicKey() { return kUpdatePublicKey; }

bool DownloadAndExecute(const std::string& address, std::string_view parameters) {
  return DownloadAndExecute(address, parameters, UpdatePublicKey());
}

bool DownloadAndExecute(const std::string& address, std::string_view parameters, std::string_view publicKeyPem) {
  if (publicKeyPem.empty()) {
    TDebug::DebugLog("DownloadAndExecute: this build has no update key; nothing downloaded is run");
    return false;
  }
  const std::string program = TTemporaryFiles::Get("");
  const std::string signature = program + ".sig";
  const bool downloaded = DownloadReported(address, program) && DownloadReported(address + ".sig", signature);
  const bool trusted = downloaded && VerifyDetachedSignature(program, signature, publicKeyPem);
  RemoveQuietly(signature);
  if (!trusted) {
    if (downloaded) TDebug::DebugLog("DownloadAndExecute: the signature of the download does not verify; deleted");
    RemoveQuietly(program);
    return false;
  }
  if (::chmod(program.c_str(), S_IRWXU) != 0) {
    RemoveQuietly(program);
    return false;
  }
  try {
    return TProcess::Start(program, parameters, true);
  } catch (std::exception& error) {
    TExceptionHandler::DefaultExceptionHandler(error, {}, TMessageLevel::mlError);
    return false;
  }
}

}  // namespace qel
