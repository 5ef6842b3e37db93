#pragma once
// The text a child writes to a pipe, taken a read at a time. Output is
// UTF-8; a read that starts with the UTF-8 byte order mark (and holds more
// than it) switches to byte-order-mark mode, and that mark is dropped.

#include <string>
#include <string_view>
#include <vector>

namespace qel {

class TProcessOutputText {
 public:
  void Append(std::string_view chunk);
  // Everything read, without trailing blanks and control characters.
  [[nodiscard]] std::string Text() const;
  // Text() split into lines ("\n" or "\r\n"); none for an empty text.
  [[nodiscard]] std::vector<std::string> Lines() const;

 private:
  std::string fText;
  bool fMarked = false;
};

}  // namespace qel
