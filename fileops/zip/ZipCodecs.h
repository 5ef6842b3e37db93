#pragma once
// Decoding an entry's data: stored, deflate, bzip2, LZMA, PPMd and WavPack.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "fileops/zip/ZipFormat.h"

namespace qel {

// Receives the decoded bytes block by block.
using TZipSink = std::function<void(const char* data, std::size_t size)>;

// Decodes the entry, whose compressed data start at dataOffset, into the sink:
// exactly its uncompressed size, checked against its CRC. Raises EZipItemError:
// UnsupportedMethod for another method, InvalidPassword for an encrypted
// entry, InvalidZip for damaged data, BadCrc when the CRC differs.
void DecodeZipEntry(IZipSource& source, const TZipEntry& entry, std::uint64_t dataOffset, const TZipSink& sink);

// Whether DecodeZipEntry reads the method.
[[nodiscard]] bool IsSupportedZipMethod(std::uint16_t method) noexcept;

}  // namespace qel
