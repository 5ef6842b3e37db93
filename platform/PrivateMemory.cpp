#include "platform/PrivateMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_PRIVATE_MEMORY_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TOLVANE_PRIVATE_MEMORY_LSAN)
#define TOLVANE_PRIVATE_MEMORY_LSAN 1
#endif
#ifdef TOLVANE_PRIVATE_MEMORY_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace qel::platform {

namespace {

std::size_t PageBytes() noexcept {
  static const auto bytes = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return bytes;
}

}  // namespace

void* MapPrivateMemory(std::size_t pBytes, std::size_t pAlignment) noexcept {
  const std::size_t page = PageBytes();
  if (pAlignment < page) pAlignment = page;
  const std::size_t bytes = (pBytes + page - 1) / page * page;
  // Mapped with room to move to the alignment; the ends beyond it go back.
  const std::size_t mappedBytes = bytes + pAlignment - page;
  void* const mapped = ::mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + pAlignment - 1) & ~(static_cast<std::uintptr_t>(pAlignment) - 1);
  if (aligned > start) (void)::munmap(mapped, aligned - start);
  const std::uintptr_t end = start + mappedBytes;
  if (end > aligned + bytes) (void)::munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
  auto* const memory = reinterpret_cast<char*>(aligned);
#ifdef TOLVANE_PRIVATE_MEMORY_LSAN
  // The leak checker reads the heap and the stacks, not private mappings:
  // what is reachable only from objects kept here would count as leaked.
  __lsan_register_root_region(memory, bytes);
#endif
  return memory;
}

void UnmapPrivateMemory(void* pMemory, std::size_t pBytes) noexcept {
  if (!pMemory) return;
  const std::size_t page = PageBytes();
  const std::size_t bytes = (pBytes + page - 1) / page * page;
#ifdef TOLVANE_PRIVATE_MEMORY_LSAN
  __lsan_unregister_root_region(pMemory, bytes);
#endif
  (void)::munmap(pMemory, bytes);
}

}  // namespace qel::platform
