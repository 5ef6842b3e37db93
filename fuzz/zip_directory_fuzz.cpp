// Feeds arbitrary bytes to the ZIP directory reader: the end records (Zip64
// included), the central directory with its extra fields and names, and the
// local header of every entry it lists. An archive comes from outside; a
// damaged one may raise the reader's errors, nothing else, and must never
// read outside the input.
// Built and run for a few seconds by ./test (the fuzz configuration).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileops/zip/ZipErrors.h"
#include "fileops/zip/ZipFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input, so that the sanitizer sees any read past it.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  qel::TZipMemorySource source(bytes);
  try {
    const qel::TZipDirectory directory = qel::ReadZipDirectory(source);
    for (const qel::TZipEntry& entry : directory.Entries) {
      try {
        const qel::TZipLocalHeader local = qel::ReadZipLocalHeader(source, entry, directory.DataEnd);
        // The data the header points at must lie inside the archive.
        if (!source.Holds(local.DataOffset, entry.CompressedSize)) __builtin_trap();
      } catch (const qel::EZipItemError&) {
      }
    }
  } catch (const qel::EZipFormatError&) {
  }
  return 0;
}
