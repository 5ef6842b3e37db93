#pragma once
// What DecodeZipEntry hands each entry to: a reader of the
// compressed bytes, a guarded output, and one decoder per method.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileops/zip/ZipCodecs.h"
#include "fileops/zip/ZipErrors.h"

namespace qel::zipcodec {

inline constexpr std::size_t kBlockSize = 64 * 1024;

// The compressed bytes of one entry, block by block.
class TCompressedReader {
 public:
  TCompressedReader(IZipSource& source, std::uint64_t offset, std::uint64_t size)
      : fSource(source), fOffset(offset), fEnd(offset + size) {}

  // The next block; empty at the end.
  [[nodiscard]] std::string_view Next();
  // Exactly count bytes, or InvalidZip when fewer are left.
  [[nodiscard]] std::string Take(std::size_t count);
  [[nodiscard]] std::uint64_t Remaining() const noexcept { return fEnd - fOffset; }

 private:
  IZipSource& fSource;
  std::uint64_t fOffset;
  std::uint64_t fEnd;
  std::string fBlock;
};

// Passes decoded bytes on and refuses more than the entry's size, so that a
// damaged or hostile stream cannot make more output than the directory says.
class TDecodedOutput {
 public:
  TDecodedOutput(const TZipSink& sink, std::uint64_t expectedSize) : fSink(sink), fExpected(expectedSize) {}

  void Write(const void* data, std::size_t size);
  [[nodiscard]] std::uint64_t Written() const noexcept { return fWritten; }
  [[nodiscard]] std::uint64_t Left() const noexcept { return fExpected - fWritten; }
  [[nodiscard]] std::uint32_t Crc() const noexcept { return fCrc; }

 private:
  const TZipSink& fSink;
  std::uint64_t fExpected;
  std::uint64_t fWritten = 0;
  std::uint32_t fCrc = 0;
};

[[noreturn]] inline void RaiseDamagedData(std::string_view what) {
  throw EZipItemError(TZipErrorCode::InvalidZip, std::string(what));
}

void Inflate(TCompressedReader& input, TDecodedOutput& output);
void Bunzip2(TCompressedReader& input, TDecodedOutput& output);
void DecodeLzma(TCompressedReader& input, TDecodedOutput& output, bool endMarker);
void DecodePpmd(TCompressedReader& input, const TZipEntry& entry, TDecodedOutput& output);
void DecodeWavPack(IZipSource& source, std::uint64_t offset, std::uint64_t size, TDecodedOutput& output);

}  // namespace qel::zipcodec
