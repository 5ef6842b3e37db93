// Feeds arbitrary bytes to the decoder of web answers: the first line is the
// Content-Type a server sent, the rest its body, and the first byte also
// chooses how many characters the caller wants.
// Built and run for a few seconds by ./test (the fuzz configuration).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/net/ResponseText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input, so that the sanitizer sees any read past it.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = bytes.find('\n');
  const std::string_view contentType =
      lineEnd == std::string::npos ? std::string_view(bytes) : std::string_view(bytes).substr(0, lineEnd);
  const std::string_view body =
      lineEnd == std::string::npos ? std::string_view() : std::string_view(bytes).substr(lineEnd + 1);
  const std::size_t maxLength = size == 0 ? 0 : data[0];
  (void)qel::CharsetOfContentType(contentType);
  (void)qel::DecodeResponseText(body, contentType, maxLength);
  return 0;
}
