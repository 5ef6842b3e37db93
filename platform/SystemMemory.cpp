#include "platform/SystemMemory.h"

#include <malloc.h>
#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TOLVANE_ADDRESS_SANITIZER)
#define TOLVANE_ADDRESS_SANITIZER 1
#endif
#ifdef TOLVANE_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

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

void ReleaseFreedMemory() noexcept {
#ifdef TOLVANE_ADDRESS_SANITIZER
  // The checked build allocates through the sanitizer, which keeps freed
  // blocks in quarantine; glibc's heap is not the one in use there.
  __sanitizer_purge_allocator();
#else
  // glibc gives back only the top of each heap by itself; freed pages in the
  // middle of a heap, and the heaps of other threads' arenas, stay resident
  // until trimmed.
  (void)::malloc_trim(0);
#endif
}

void KeepLargeAllocationsMapped() noexcept {
  // No effect under the sanitizer, whose allocator maps large blocks singly.
  // Each large block freed before this call raised the threshold for
  // trimming a heap's top to twice its size (up to 64 MiB), and fixing the
  // mapping threshold leaves it there. A thread's arena gives back its top
  // only past that threshold, when a block is freed (malloc_trim trims only
  // the main heap's top), so what the search threads freed stayed resident:
  // the threshold goes back to glibc's default, fixed from now on.
  static const int set = ::mallopt(M_MMAP_THRESHOLD, 1 << 20) & ::mallopt(M_TRIM_THRESHOLD, 128 << 10);
  (void)set;
}

}  // namespace qel::platform
