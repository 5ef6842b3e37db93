#include "shell/CommandLineArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

TEST(CommandLineArguments, BackslashesQuotesAndBlanksFollowTheCommandLineRules) {
  struct TCase {
    const char* Parameters;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {R"(a b	c)", {"a", "b", "c"}},                      // blank and tab separate
      {R"(  a   b  )", {"a", "b"}},                         // runs of blanks, none at the ends
      {R"("abc" d e)", {"abc", "d", "e"}},
      {R"("a b" c)", {"a b", "c"}},                         // blanks inside quotes
      {R"(d"e f"g)", {"de fg"}},                            // quotes inside a word
      // Backslashes before anything but a quote stay.
      {R"(a\\\b c\d\)", {R"(a\\\b)", R"(c\d\)"}},
      // 2n backslashes and a quote: n backslashes, the quote opens or closes.
      {R"(a\\"b c" d)", {R"(a\b c)", "d"}},
      {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
      {R"("C:\dir\\" x)", {R"(C:\dir\)", "x"}},
      // 2n+1 backslashes and a quote: n backslashes and a literal quote.
      {R"(a\"b c)", {R"(a"b)", "c"}},
      {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
      {R"("C:\dir\" x)", {R"(C:\dir" x)"}},               // the quote did not close
      // Two quotes inside a quoted part: a literal quote, and the part ends.
      {R"("a""b c")", {R"(a"b)", "c"}},
      {R"(a"b"" c d)", {R"(ab")", "c", "d"}},
      // Three quotes after the opening one: a literal quote, still quoted.
      {R"("a"""b c")", {R"(a"b c)"}},
      {R"("""")", {R"(")"}},
      // Empty arguments.
      {R"("")", {""}},
      {R"(a "" b)", {"a", "", "b"}},
      {R"("" "")", {"", ""}},
      {R"(a"")", {"a"}},                                    // a word ending in an empty quoted part
      {"", {}},
      {" \t ", {}},
      // An unclosed quote runs to the end.
      {R"("a b)", {"a b"}},
      {R"(x "a b )", {"x", "a b "}},
      // Text is taken byte for byte: UTF-8 and semicolons are no separators.
      {"Ärger;x $HOME `id` 'q r'", {"Ärger;x", "$HOME", "`id`", "'q", "r'"}},
  };
  for (const TCase& test : cases) {
    EXPECT_EQ(SplitCommandLineArguments(test.Parameters), test.Expected) << "[" << test.Parameters << "]";
  }
}

}  // namespace
}  // namespace qel
