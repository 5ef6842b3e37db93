#pragma once
// Shell words split into arguments without a shell, with nothing of the
// program beneath it, so that small helper programs compile the same rules
// (the context-menu launcher does). SplitShellWords (core/CommandLine.h)
// raises the error as an exception.
//
// Blanks separate words; single quotes keep everything up to the next one;
// double quotes keep everything but the escapes \" \\ \$ \`; a backslash
// outside quotes keeps the next character. Nothing is expanded.

#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct TShellWords {
  std::vector<std::string> Words;
  // Empty when the text was split; else what is wrong (an unterminated quote).
  std::string Error;
};

[[nodiscard]] TShellWords ParseShellWords(std::string_view text);

}  // namespace qel
