#include "platform/PrivateMemory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qel::platform {
namespace {

// Every size and alignment gives zeroed, writable memory on the alignment;
// sizes that are no multiple of a page are rounded alike by both calls.
TEST(PrivateMemory, MapsZeroedWritableMemoryOnTheAlignmentAskedFor) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  struct TCase {
    std::size_t Bytes, Alignment;
  };
  const TCase cases[] = {{1, 1}, {page, page}, {3 * page + 5, page}, {256 * 1024, 256 * 1024},
                         {300 * 1024, 256 * 1024}, {2 * 1024 * 1024, 2 * 1024 * 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Bytes) + " bytes on " + std::to_string(c.Alignment));
    auto* const memory = static_cast<unsigned char*>(MapPrivateMemory(c.Bytes, c.Alignment));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % std::max(c.Alignment, page), 0u);
    EXPECT_TRUE(std::all_of(memory, memory + c.Bytes, [](unsigned char b) { return b == 0; }));
    std::memset(memory, 0xa5, c.Bytes);
    EXPECT_EQ(memory[c.Bytes - 1], 0xa5);
    UnmapPrivateMemory(memory, c.Bytes);
  }
  UnmapPrivateMemory(nullptr, page);
}

}  // namespace
}  // namespace qel::platform
