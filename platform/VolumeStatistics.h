#pragma once
// The figures that a mounted file system reports about itself (statvfs).

#include <cstdint>
#include <optional>
#include <string_view>

namespace qel::platform {

struct TFileSystemStatistics {
  std::uint64_t FileSystemId = 0;
  std::uint64_t FragmentSize = 0;  // the unit of allocation, in bytes
  std::uint64_t TotalBytes = 0;
  std::uint64_t AvailableBytes = 0;  // free to an unprivileged user
};

// The statistics of the file system that holds path; nullopt when it cannot
// be examined.
[[nodiscard]] std::optional<TFileSystemStatistics> QueryFileSystemStatistics(std::string_view path);

}  // namespace qel::platform
