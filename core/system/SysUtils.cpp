#include "core/system/SysUtils.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <climits>
#include <cstdlib>

#include "platform/FileSystem.h"
#include "platform/OperatingSystem.h"
#include "platform/OsError.h"
#include "platform/SystemInfo.h"
#include "platform/SystemMemory.h"

namespace qel {
namespace {

using namespace platform::winerror;

constexpr std::uint32_t kErrorCantAccessFile = 1920;

constexpr std::array<std::uint32_t, 6> kAccessDeniedErrors = {
    ERROR_ACCESS_DENIED, ERROR_BAD_NETPATH,  ERROR_NETNAME_DELETED, ERROR_NETWORK_ACCESS_DENIED,
    ERROR_LOGON_FAILURE, kErrorCantAccessFile};

const TComputerNameCache& ComputerNames() {
  static const TComputerNameCache cache(&QueryComputerName);
  return cache;
}

}  // namespace

std::string TSystem::GetExecutingFile() { return platform::ExecutableFilePath(); }

std::string TSystem::GetExecutingDir() {
  const std::string file = GetExecutingFile();
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

bool TSystem::IsAccessDeniedError(std::uint32_t errorCode) noexcept {
  return std::find(kAccessDeniedErrors.begin(), kAccessDeniedErrors.end(), errorCode) != kAccessDeniedErrors.end();
}

std::string TSystem::GetComputerName(COMPUTER_NAME_FORMAT format) { return ComputerNames().Get(format); }

std::uint64_t TSystem::TickCount() noexcept { return platform::MonotonicMilliseconds(); }

bool TSystem::IsTimeElapsed(std::uint64_t startTickCount, std::uint64_t timeSpan) noexcept {
  return TickCount() - startTickCount >= timeSpan;
}

bool TSystem::IsAdministrator() noexcept { return platform::EffectiveUserId() == 0; }

bool TSystem::SetEnvironmentVariable(std::string_view name, std::string_view value) {
  const std::string nameText(name);
  if (nameText.empty() || nameText.find('=') != std::string::npos) return false;
  return ::setenv(nameText.c_str(), std::string(value).c_str(), 1) == 0;
}

std::string TSystem::GetLastErrorMessage() {
  const std::uint32_t code = platform::LastOSError();
  return code == 0 ? std::string() : platform::SystemErrorText(code);
}

std::int64_t TSystem::GetFreeAvailableMemory() noexcept { return platform::GetFreeAvailableMemory(); }

std::int64_t TSystem::GetWorkingSetSize() noexcept {
  try {
    return platform::ResidentSetSize().value_or(INT64_MIN);
  } catch (...) {
    return INT64_MIN;
  }
}

std::uint32_t TSystem::GetMemoryAllocationGranularity() noexcept { return platform::MappingGranularity(); }

void TSystem::MaskFloatingPointExceptions() noexcept { fedisableexcept(FE_ALL_EXCEPT); }

}  // namespace qel
