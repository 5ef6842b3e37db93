/*
 * Decodes one entry by pairing a bounded reader over its compressed range with an output that
 * counts and checksums each block before passing it to the sink. DecodeZipEntry validates the
 * entry first, runs the decoder for its method, then checks the total size and CRC. Blocks reach
 * the sink before that last check, so a caller must not rely on them until the function returns.
 */
#include "fileops/zip/ZipCodecs.h"

#include <zlib.h>

#include <algorithm>

#include "fileops/zip/ZipDecoders.h"

namespace qel {

namespace zipcodec {

// The view points into fBlock and holds only until the next call, which overwrites it. An empty
// view means the input is used up.
std::string_view TCompressedReader::Next() {
  const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(Remaining(), kBlockSize));
  fBlock.resize(count);
  if (count > 0) fSource.ReadAt(fOffset, fBlock.data(), count);
  fOffset += count;
  return fBlock;
}

std::string TCompressedReader::Take(std::size_t count) {
  if (count > Remaining()) RaiseDamagedData("compressed data too short");
  std::string bytes = fSource.ReadBytesAt(fOffset, count);
  fOffset += count;
  return bytes;
}

void TDecodedOutput::Write(const void* data, std::size_t size) {
  if (size == 0) return;
  // Checked before the sink is called: with 10 bytes left, a block of 20 raises and none of it is
  // delivered.
  if (size > Left()) RaiseDamagedData("more data than the entry's size");
  fCrc = static_cast<std::uint32_t>(
      crc32_z(fCrc, static_cast<const Bytef*>(data), size));
  fWritten += size;
  fSink(static_cast<const char*>(data), size);
}

}  // namespace zipcodec

bool IsSupportedZipMethod(std::uint16_t method) noexcept {
  using namespace zipformat;
  // A method added here also needs a case in DecodeZipEntry, or it falls to the default there and
  // decodes nothing.
  return method == kMethodStored || method == kMethodDeflated || method == kMethodBzip2 || method == kMethodLzma ||
         method == kMethodPpmd || method == kMethodWavPack;
}

void DecodeZipEntry(IZipSource& source, const TZipEntry& entry, std::uint64_t dataOffset, const TZipSink& sink) {
  using namespace zipformat;
  using namespace zipcodec;
  // Tested before the method, so an encrypted entry with an unsupported method reports
  // InvalidPassword.
  if (entry.IsEncrypted()) throw EZipItemError(TZipErrorCode::InvalidPassword, "encrypted entry");
  if (!IsSupportedZipMethod(entry.Method)) throw EZipItemError(TZipErrorCode::UnsupportedMethod);
  if (!source.Holds(dataOffset, entry.CompressedSize)) RaiseDamagedData("data beyond the end of the archive");
  TCompressedReader input(source, dataOffset, entry.CompressedSize);
  TDecodedOutput output(sink, entry.UncompressedSize);
  switch (entry.Method) {
    case kMethodStored:
      if (entry.CompressedSize != entry.UncompressedSize) RaiseDamagedData("stored sizes differ");
      for (std::string_view block = input.Next(); !block.empty(); block = input.Next())
        output.Write(block.data(), block.size());
      break;
    case kMethodDeflated: Inflate(input, output); break;
    case kMethodBzip2: Bunzip2(input, output); break;
    case kMethodLzma: DecodeLzma(input, output, (entry.Flags & kFlagLzmaEndMarker) != 0); break;
    case kMethodPpmd: DecodePpmd(input, entry, output); break;
    // Unlike the other decoders, this one gets the source and the range itself, not the reader.
    case kMethodWavPack: DecodeWavPack(source, dataOffset, entry.CompressedSize, output); break;
    default: break;
  }
  // Excess data has already raised in Write, so only a shortfall is left to detect. It is tested
  // before the CRC, so truncated output is reported as damaged data, not as BadCrc.
  if (output.Left() != 0) RaiseDamagedData("less data than the entry's size");
  if (output.Crc() != entry.Crc32) throw EZipItemError(TZipErrorCode::BadCrc, "CRC differs");
}

}  // namespace qel
