/*
 * Splits the text in one pass, collecting characters in a word that an unquoted blank or the end
 * of the text completes. Quoted and unquoted parts that touch join into one word: a'b c'd gives
 * "ab cd".
 */
#include "core/shellwords/ShellWords.h"

#include <utility>

namespace qel {
namespace {

bool IsShellBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Reads the double-quoted part that starts after text[i]; i ends on the
// closing quote. False when there is none.
bool AppendDoubleQuoted(std::string_view text, std::size_t& i, std::string& word) {
  for (++i; i < text.size(); ++i) {
    const char d = text[i];
    if (d == '"') return true;
    // Only before these four characters is the backslash dropped; before others, as in \n, both
    // characters stay.
    if (d == '\\' && i + 1 < text.size() && std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos) ++i;
    word += text[i];
  }
  return false;
}

}  // namespace

TShellWords ParseShellWords(std::string_view text) {
  TShellWords result;
  std::string word;
  // Kept apart from the word's content, so that '' yields an empty argument.
  bool inWord = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsShellBlank(c)) {
      if (inWord) result.Words.push_back(std::exchange(word, {}));
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      const std::size_t end = text.find('\'', i + 1);
      // An error discards the words found so far.
      if (end == std::string_view::npos) return {{}, "Unterminated single quote in: " + std::string(text)};
      word.append(text.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '"') {
      if (!AppendDoubleQuoted(text, i, word)) return {{}, "Unterminated double quote in: " + std::string(text)};
    } else if (c == '\\' && i + 1 < text.size()) {
      word += text[++i];
    } else {
      // A backslash that ends the text also lands here and is kept.
      word += c;
    }
  }
  if (inWord) result.Words.push_back(std::move(word));
  return result;
}

}  // namespace qel
