// Feeds arbitrary bytes to the reader of WebDAV folder listings, whose input
// is whatever a server answers, and to the HTTP date parser it uses.
// Built and run for a few seconds by ./test (the fuzz configuration).

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Exceptions.h"
#include "enumerators/WebDavListing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input, so that the sanitizer sees any read past it.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    (void)qel::ParseWebDavMultiStatus(bytes, "/dav/folder/");
  } catch (const qel::Exception&) {
    // Rejecting text that is no listing is the expected answer.
  }
  (void)qel::ParseHttpDate(bytes);
  return 0;
}
