// The text helpers that searches call once per item allocate nothing once
// warm: the allocations of the testing thread are counted through the
// program's own operator new.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "core/text/RegExUtils.h"
#include "core/text/TextCompare.h"

namespace {

thread_local bool tTextAllocationsCounted = false;
thread_local long tTextAllocationCount = 0;

// Out of line, so that an optimising build that inlines operator delete does
// not pair a free at the caller with its operator new and warn of a mismatch.
[[gnu::noinline]] void ReleaseCountedAllocation(void* memory) noexcept { std::free(memory); }

}  // namespace

void* operator new(std::size_t size) {
  if (tTextAllocationsCounted) ++tTextAllocationCount;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { ReleaseCountedAllocation(memory); }
void operator delete(void* memory, std::size_t) noexcept { ReleaseCountedAllocation(memory); }

namespace qel {
namespace {

// How many allocations the call makes on this thread.
template <class Call>
long TextAllocationsOf(const Call& call) {
  tTextAllocationCount = 0;
  tTextAllocationsCounted = true;
  call();
  tTextAllocationsCounted = false;
  return tTextAllocationCount;
}

TEST(TextAllocationsTest, RegularExpressionTestsOfAKnownPatternAllocateNothing) {
  // Longer than a string keeps without allocating, as the search patterns are.
  const std::string pattern = "^(photo|image)[ _-]?[0-9]{2,4}\\.(jpe?g|png)$";
  const std::string other = "^[a-z]+\\.(txt|md|rst)( and some more text)?$";
  ASSERT_TRUE(IsRegExMatch(pattern, "PHOTO_2024.jpg"));
  ASSERT_TRUE(IsRegExMatch(other, "readme.md and some more text"));
  EXPECT_EQ(TextAllocationsOf([&] {
              for (int i = 0; i < 100; ++i) {
                EXPECT_TRUE(IsRegExMatch(pattern, "image-123.png"));
                EXPECT_FALSE(IsRegExMatch(other, "image-123.png"));
              }
            }),
            0);
}

TEST(TextAllocationsTest, UpperCaseSearchesOfNonAsciiTextsAllocateNothing) {
  struct TCase {
    std::string_view text;
    std::string_view sub;
    std::size_t position;
    std::size_t length;
  };
  const TCase cases[] = {
      {"Musik von björk", "BJÖRK", 10, 6},
      {"straße", "SS", std::string_view::npos, 0},
      {"ıstanbul", "I", 0, 2},
      {"Σίσυφος", "ΟΣ", 10, 4},
      {"东京 photo", "PHOTO", 7, 5},
  };
  EXPECT_EQ(TextAllocationsOf([&] {
              for (const TCase& row : cases) {
                std::size_t length = 0;
                EXPECT_EQ(FindTextUpper(row.text, row.sub, 0, &length), row.position) << row.text;
                if (row.position != std::string_view::npos) {
                  EXPECT_EQ(length, row.length) << row.text;
                }
              }
            }),
            0);
}

}  // namespace
}  // namespace qel
