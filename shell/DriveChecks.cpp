#include "shell/DriveChecks.h"

#include <cerrno>
#include <optional>

#include "core/Core.h"
#include "core/paths/Path.h"
#include "core/paths/PathUtils.h"
#include "core/paths/ShellPaths.h"
#include "core/text/TextCompare.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/VolumeStatistics.h"

namespace qel {
namespace {

namespace winerror = platform::winerror;

// The smb URL of a UNC name: "\\srv\share\x" gives "smb://srv/share/x".
std::string DriveChecksUncToUrl(std::string_view path) {
  std::string url = "smb://";
  for (const char c : path.substr(2)) url += c == '\\' ? '/' : c;
  return url;
}

// The statistics of the volume part of a path, and the error number when
// there are none.
std::optional<platform::TFileSystemStatistics> DriveChecksQueryVolume(std::string_view path, std::uint32_t& error) {
  std::string volume = GetVolumePart(path);
  if (volume.empty()) {
    if (IsUNCPath(path) || StartsTextAscii(path, "smb://")) {
      error = winerror::ERROR_BAD_NETPATH;
      return std::nullopt;
    }
    volume = "/";
  }
  auto statistics = platform::QueryFileSystemStatistics(volume);
  // Read before anything else can change it.
  const int queryErrno = statistics ? 0 : errno;
  error = statistics ? winerror::ERROR_SUCCESS : VolumeQueryError(queryErrno, IsNetworkPath(volume));
  return statistics;
}

void DriveChecksSetReason(std::uint32_t* reason, const std::uint32_t error) {
  if (reason != nullptr) *reason = error;
}

}  // namespace

std::string GetVolumePart(std::string_view path) {
  if (path.starts_with('/')) return TPath::GetDrive(path, false);
  if (TPathUtils::StartsWithDriveLetter(path)) return std::string(path.substr(0, 2));
  std::string url;
  if (IsUNCPath(path) && !path.starts_with("\\\\?\\"))
    url = DriveChecksUncToUrl(path);
  else if (StartsTextAscii(path, "smb://"))
    url = path;
  if (url.empty()) return {};
  const std::string shareRoot = TPath::GetDrive(url, false);
  return shareRoot.empty() ? std::string() : TPath::UNCToMappedDrive(shareRoot, true);
}

bool IsDriveAvailable(std::string_view path, [[maybe_unused]] const bool interactive, std::uint32_t* reason) {
  if (IsUncServer(path)) {
    DriveChecksSetReason(reason, winerror::ERROR_SUCCESS);
    return true;
  }
  // A drive letter is no volume here: its text names a path that does not exist.
  if (TPathUtils::StartsWithDriveLetter(path)) {
    DriveChecksSetReason(reason, winerror::ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::uint32_t error = winerror::ERROR_SUCCESS;
  const bool answered = DriveChecksQueryVolume(path, error).has_value();
  DriveChecksSetReason(reason, error);
  return answered || IsVolumeAvailableAfterError(error);
}

std::uint32_t VolumeQueryError(const int errnoValue, const bool networkMount) {
  // Network file systems that sign in per user with keys (Kerberos on cifs
  // and nfs) answer a missing, expired or refused key with these.
  if (networkMount && (errnoValue == ENOKEY || errnoValue == EKEYEXPIRED || errnoValue == EKEYREJECTED))
    return winerror::ERROR_LOGON_FAILURE;
  return platform::WinErrorFromErrno(errnoValue);
}

bool IsVolumeAvailableAfterError(const std::uint32_t error) {
  // A share that exists but needs a logon counts as available; the sign-in
  // that would let the user through is not offered here, so every other
  // refusal (access denied, path or share not found) means not available.
  return error == winerror::ERROR_LOGON_FAILURE;
}

bool PathExists(std::string_view path) {
  if (IsRootPath(path)) return IsDriveAvailable(path, IsMainThread());
  const std::string name = TPathUtils::ExcludeTrailingPathDelimiter(path);
  if (name.empty()) return false;
  platform::TFileStatus status;
  return platform::QueryFileStatus(name, false, status) == winerror::ERROR_SUCCESS;
}

bool GetDiskSpace(std::string_view path, std::int64_t& total, std::int64_t& free, std::uint32_t* reason) {
  total = -1;
  free = -1;
  const auto statistics =
      platform::QueryFileSystemStatistics(TPathUtils::IncludeTrailingPathDelimiter(std::string(path)));
  if (!statistics) {
    DriveChecksSetReason(reason, platform::LastOSError());
    return false;
  }
  total = static_cast<std::int64_t>(statistics->TotalBytes);
  free = static_cast<std::int64_t>(statistics->AvailableBytes);
  DriveChecksSetReason(reason, winerror::ERROR_SUCCESS);
  return true;
}

std::int64_t GetFileSizeByName(std::string_view path) {
  platform::TFileStatus status;
  if (path.empty() || platform::QueryFileStatus(path, false, status) != winerror::ERROR_SUCCESS) return -1;
  return status.IsFolder() ? 0 : static_cast<std::int64_t>(status.Size);
}

}  // namespace qel
