#include "platform/VolumeStatistics.h"

#include <sys/statvfs.h>

#include <string>

namespace qel::platform {

std::optional<TFileSystemStatistics> QueryFileSystemStatistics(std::string_view path) {
  struct statvfs status {};
  if (::statvfs(std::string(path).c_str(), &status) != 0) return std::nullopt;
  TFileSystemStatistics statistics;
  statistics.FileSystemId = status.f_fsid;
  statistics.FragmentSize = status.f_frsize;
  statistics.TotalBytes = status.f_blocks * status.f_frsize;
  statistics.AvailableBytes = status.f_bavail * status.f_frsize;
  return statistics;
}

}  // namespace qel::platform
