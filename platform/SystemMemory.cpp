#include "platform/SystemMemory.h"

#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>

namespace qel::platform {

std::int64_t GetFreeAvailableMemory() noexcept {
  if (std::FILE* meminfo = std::fopen("/proc/meminfo", "re")) {
    char line[256];
    long long kilobytes = -1;
    while (std::fgets(line, sizeof line, meminfo))
      if (std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) == 1) break;
    std::fclose(meminfo);
    if (kilobytes >= 0) return static_cast<std::int64_t>(kilobytes) * 1024;
  }
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return -1;
  return static_cast<std::int64_t>((info.freeram + info.bufferram) * info.mem_unit);
}

}  // namespace qel::platform
