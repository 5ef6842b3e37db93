#include "shell/CommandLineArguments.h"

#include <cstddef>

namespace qel {

std::vector<std::string> SplitCommandLineArguments(const std::string_view parameters) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;  // an argument has begun, perhaps an empty quoted one
  int quoteCount = 0;       // 1 while inside a quoted part
  std::size_t backslashes = 0;
  std::size_t index = 0;
  while (index < parameters.size()) {
    const char character = parameters[index];
    if ((character == ' ' || character == '\t') && quoteCount == 0) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
      backslashes = 0;
      ++index;
      continue;
    }
    inArgument = true;
    if (character == '\\') {
      current += character;
      ++backslashes;
      ++index;
      continue;
    }
    if (character != '"') {
      current += character;
      backslashes = 0;
      ++index;
      continue;
    }
    // A quote: the backslashes before it are halved.
    current.resize(current.size() - backslashes / 2 - backslashes % 2);
    if (backslashes % 2 == 1) {
      current += '"';
    } else {
      ++quoteCount;
    }
    backslashes = 0;
    ++index;
    // Quotes that follow at once: every third one (counting the quote that
    // opened the part) is a literal quote.
    while (index < parameters.size() && parameters[index] == '"') {
      if (++quoteCount == 3) {
        current += '"';
        quoteCount = 0;
      }
      ++index;
    }
    if (quoteCount == 2) quoteCount = 0;
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

}  // namespace qel
