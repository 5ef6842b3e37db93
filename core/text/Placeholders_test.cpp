/*
 * Checks escape unfolding, filling and the limits on the argument count. Many literals double
 * their backslashes: C++ halves them, so a doubled backslash before t reaches the code as one
 * backslash and t, which UnfoldEscapes then turns into a real TAB.
 */
#include "core/text/Placeholders.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"

namespace qel {
namespace {

TEST(FormatPlaceholders, UnfoldsEscapesAndKeepsOnePercentSign) {
  // Backslash t, placeholder 0 and a percent sign, argument x.
  EXPECT_EQ(FormatPlaceholders("\\t{0}%", "x"), "\tx%");
}

TEST(FormatPlaceholders, EscapeTableInItsOrder) {
  EXPECT_EQ(UnfoldEscapes("a\\r\\nb"), "a\r\nb");
  EXPECT_EQ(UnfoldEscapes("c:\\\\dir"), "c:\\dir");
  // The table runs backslash-t first: backslash backslash t is backslash TAB.
  EXPECT_EQ(UnfoldEscapes("\\\\t"), "\\\t");
  EXPECT_EQ(UnfoldEscapes("100%% and %s"), "100%% and %s");
  EXPECT_EQ(UnfoldEscapes("no escapes"), "no escapes");
}

TEST(FormatPlaceholders, FillsEveryOccurrenceInOrder) {
  EXPECT_EQ(FormatPlaceholders("{0}-{1}-{0}", "a", "b"), "a-b-a");
  EXPECT_EQ(FormatPlaceholders("{2}{1}{0}", "a", "b", "c"), "cba");
  EXPECT_EQ(FormatPlaceholders("{0}{1}{2}{3}", "a", "b", "c", "d"), "abcd");
}

TEST(FormatPlaceholders, ArgumentsAreNeverExpandedAgain) {
  EXPECT_EQ(FormatPlaceholders("{0} {1}", "{1}", "x"), "{1} x");
  EXPECT_EQ(FormatPlaceholders("[{0}]", "100% \\t %s %0:s"), "[100% \\t %s %0:s]");
}

TEST(FormatPlaceholders, UnusedPlaceholdersAndPercentTextsStay) {
  // With one argument only {0} can be filled: 1 and 9 are out of range, x is no digit and the last
  // brace has nothing after it.
  EXPECT_EQ(FormatPlaceholders("{0} {1} {9} {x} {", "a"), "a {1} {9} {x} {");
  EXPECT_EQ(FormatPlaceholders("%s %d %0:s", "a"), "%s %d %0:s");
  // No brace here, so Fill returns early, but after the unfolding.
  EXPECT_EQ(FormatPlaceholders("no placeholder\\n", "a"), "no placeholder\n");
}

TEST(FormatPlaceholders, Integers) {
  EXPECT_EQ(FormatPlaceholders("{0} files", 42), "42 files");
  EXPECT_EQ(FormatPlaceholders("{0} of {1}", 3, -7), "3 of -7");
  // The literal 0 could also become a null pointer and then a string_view, but its conversion to
  // int64_t is a standard one and wins.
  EXPECT_EQ(FormatPlaceholders("{0}: {1}", "Count", 0), "Count: 0");
  EXPECT_EQ(FormatPlaceholders("{0}", std::int64_t{9000000000}), "9000000000");
}

TEST(FormatPlaceholders, ArrayOfOneToNine) {
  const std::vector<std::string> nine = {"0", "1", "2", "3", "4", "5", "6", "7", "8"};
  EXPECT_EQ(FormatPlaceholders("{8}{7}{6}{5}{4}{3}{2}{1}{0}", nine), "876543210");
  // Bare braces pick the initializer_list overload; a vector has to be named, as in the next
  // check.
  EXPECT_EQ(FormatPlaceholders("{0}/{1}", {"a", "b"}), "a/b");
  EXPECT_EQ(FormatPlaceholders("{0}", std::vector<std::string>{"only"}), "only");
}

TEST(FormatPlaceholders, ArrayOfOtherCountsIsNotSupported) {
  try {
    (void)FormatPlaceholders("{0}", std::vector<std::string>{});
    // Without this, a call that returns normally would let the test pass.
    FAIL() << "no exception";
  } catch (const ENotSupportedException& error) {
    EXPECT_EQ(error.Message(), "Only 1 - 9 placeholders are supported.");
  }
  // One more than the nine allowed.
  const std::vector<std::string> ten(10, "x");
  EXPECT_THROW((void)FormatPlaceholders("{0}", ten), ENotSupportedException);
  EXPECT_THROW((void)FormatPlaceholders("{0}", std::initializer_list<std::string_view>{}),
               ENotSupportedException);
}

}  // namespace
}  // namespace qel
