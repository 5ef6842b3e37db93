// Freed memory handed back to the system.

#include "platform/SystemMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/OperatingSystem.h"

namespace qel::platform {
namespace {

std::int64_t ResidentBytes() { return ResidentSetSize().value_or(0); }

// Many small blocks allocated on another thread, as a fill's pool thread
// does, and freed here, below a block of that thread that stays: the
// allocator keeps their pages (glibc trims another thread's arena only at
// its top, the sanitizer keeps freed blocks in quarantine) until released.
TEST(SystemMemory, FreedPagesOfAnotherThreadGoBackToTheSystem) {
  constexpr std::size_t kBlock = 1000;
  constexpr std::size_t kBlocks = 64 * 1024;  // about 64 MB
  ReleaseFreedMemory();
  const std::int64_t before = ResidentBytes();
  ASSERT_GT(before, 0) << "/proc/self/statm is not readable";
  std::vector<std::unique_ptr<char[]>> blocks;
  blocks.reserve(kBlocks);
  std::unique_ptr<char[]> live;
  std::thread([&] {
    for (std::size_t i = 0; i < kBlocks; ++i) {
      blocks.push_back(std::make_unique<char[]>(kBlock));
      std::memset(blocks.back().get(), 1, kBlock);
    }
    live = std::make_unique<char[]>(kBlock);
    std::memset(live.get(), 1, kBlock);
  }).join();
  const std::int64_t allocated = ResidentBytes() - before;
  ASSERT_GT(allocated, std::int64_t{48} << 20);
  blocks.clear();
  blocks.shrink_to_fit();
  const std::int64_t freed = ResidentBytes() - before;
  ReleaseFreedMemory();
  const std::int64_t released = ResidentBytes() - before;
  EXPECT_GT(freed, allocated / 2) << "the allocator gave the pages back by itself";
  EXPECT_LT(released, allocated / 4) << "allocated " << allocated << ", after freeing " << freed;
}

// A large block freed before the first fill (a file read whole, a list
// grown once) makes glibc raise its threshold for trimming a heap's top with
// that for mapping blocks; the fill then fixes the mapping threshold. Memory
// a pool thread freed at the top of its arena comes back only through that
// threshold, as releasing trims no thread arena's top: the resident set has
// to shrink all the same.
TEST(SystemMemory, FreedTopOfAnotherThreadsArenaGoesBackAfterALargeBlockWasFreed) {
  constexpr std::size_t kLarge = 16u << 20;
  {
    const auto large = std::make_unique<char[]>(kLarge);
    std::memset(large.get(), 1, kLarge);
  }
  KeepLargeAllocationsMapped();
  constexpr std::size_t kBlock = 1000;
  constexpr std::size_t kBlocks = 24 * 1024;  // about 24 MB, within one heap of a thread's arena
  ReleaseFreedMemory();
  const std::int64_t before = ResidentBytes();
  ASSERT_GT(before, 0) << "/proc/self/statm is not readable";
  std::int64_t allocated = 0;
  std::thread([&] {
    std::vector<std::unique_ptr<char[]>> blocks(kBlocks);
    for (auto& block : blocks) {
      block = std::make_unique<char[]>(kBlock);
      std::memset(block.get(), 1, kBlock);
    }
    allocated = ResidentBytes() - before;
  }).join();
  ASSERT_GT(allocated, std::int64_t{16} << 20);
  ReleaseFreedMemory();
  const std::int64_t released = ResidentBytes() - before;
  EXPECT_LT(released, allocated / 4) << "allocated " << allocated << ", after freeing and releasing " << released;
}

}  // namespace
}  // namespace qel::platform
