// Feeds arbitrary bytes to the parsers of reparse data and of shortcut files,
// both of which read data that comes from outside (NTFS images, user files).
// Built and run for a few seconds by ./test (the fuzz configuration).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/files/ReparseData.h"
#include "core/files/ShellLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input, so that the sanitizer sees any read past it.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  (void)qel::ParseReparseData(bytes);
  (void)qel::ParseShellLink(bytes);
  return 0;
}
