#include "core/streams/BOM.h"

#include <string>

#include "core/streams/SharedEncodings.h"
#include "core/text/Utf8.h"

namespace qel {

namespace {

// Bytes that a lead byte announces, 0 for a byte that cannot lead.
std::size_t SequenceLength(unsigned char lead) noexcept {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The bytes without a multi-byte sequence that the end cuts short.
std::string_view WithoutCutSequence(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte: look further back
    if (SequenceLength(byte) > back) return bytes.substr(0, size - back);
    break;
  }
  return bytes;
}

}  // namespace

bool LooksLikeUtf8(std::string_view bytes) {
  const std::string_view sample = WithoutCutSequence(bytes);
  std::size_t valid = 0;
  std::size_t invalid = 0;
  std::size_t pos = 0;
  while (pos < sample.size()) {
    if (static_cast<unsigned char>(sample[pos]) < 0x80) {
      ++pos;
      continue;
    }
    // Utf8Next decodes a byte that starts no well-formed sequence as an escape.
    if (IsUtf8Escape(Utf8Next(sample, pos)))
      ++invalid;
    else
      ++valid;
  }
  return valid > 0 && 2 * invalid < valid;
}

namespace {
std::string ReadSample(TStream& stream, bool detectWithoutMark) {
  std::string bytes(detectWithoutMark ? TBOM::kDetectionSampleSize : 4, '\0');
  const std::int64_t position = stream.GetPosition();
  bytes.resize(stream.Read(bytes.data(), bytes.size()));
  stream.SetPosition(position);
  return bytes;
}
}  // namespace

TBOM::TBOM(TStream& stream, bool detectWithoutMark) : TBOM(ReadSample(stream, detectWithoutMark), detectWithoutMark) {}

TBOM::TBOM(std::string_view firstBytes, bool detectWithoutMark)
    : fEncoding(Detect(firstBytes.substr(0, detectWithoutMark ? kDetectionSampleSize : 4), detectWithoutMark,
                       fLength)) {}

TTextEncoding TBOM::Detect(std::string_view bytes, bool detectWithoutMark, std::size_t& length) {
  length = 0;
  if (auto marked = TTextEncoding::FromPreamble(bytes, length)) return *marked;
  if (detectWithoutMark && LooksLikeUtf8(bytes)) return GetUTF8EncodingNoBOM();
  return GetAnsiCodePageEncoding();
}

}  // namespace qel
