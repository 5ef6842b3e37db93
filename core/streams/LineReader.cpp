/*
 * Reads one line per call, pulling characters one at a time from the stream. Both public functions
 * hand a small character source to the same loop, so bytes and 16-bit units follow identical line
 * rules.
 */
#include "core/streams/LineReader.h"

#include <optional>

namespace qel {

namespace {

constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;

// One loop for both character widths; nextChar answers nullopt at the end.
template <class Line, class NextChar>
int ReadLineOf(Line& line, NextChar nextChar) {
  using Char = typename Line::value_type;
  line.clear();
  int count = 0;
  for (;;) {
    std::optional<Char> ch = nextChar();
    if (!ch) return count == 0 ? -1 : count;
    if (*ch == static_cast<Char>(kCR)) {
      ch = nextChar();
      if (!ch) {
        line += static_cast<Char>(kCR);
        // Returns the count even when it is 0, so a stream of a lone CR gives a line and not -1.
        return count;
      }
      if (*ch == static_cast<Char>(kLF)) return count;
      // The character after the CR is already consumed, so it goes through the steps below:
      // "a\r\r\n" keeps both CRs and answers 2.
      line += static_cast<Char>(kCR);
    }
    if (*ch == static_cast<Char>(kLF)) return count;
    line += *ch;
    ++count;
  }
}

}  // namespace

int ReadByteLine(TStream& stream, std::string& line) {
  return ReadLineOf(line, [&stream]() -> std::optional<char> {
    char ch = 0;
    if (stream.Read(&ch, 1) != 1) return std::nullopt;
    return ch;
  });
}

int ReadWordLine(TStream& stream, std::u16string& line, bool bigEndian) {
  return ReadLineOf(line, [&stream, bigEndian]() -> std::optional<char16_t> {
    unsigned char bytes[2] = {0, 0};
    if (stream.Read(bytes, 2) != 2) return std::nullopt;
    return static_cast<char16_t>(bigEndian ? (bytes[0] << 8) | bytes[1] : (bytes[1] << 8) | bytes[0]);
  });
}

}  // namespace qel
