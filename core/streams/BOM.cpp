#include "core/streams/BOM.h"

#include <algorithm>
#include <string>

#include "core/Exceptions.h"
#include "core/ShellErrors.h"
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

// Continuation bytes that a lead byte announces by its range alone (C0 to
// DF: 1, E0 to EF: 2, F0 to F7: 3); -1 for a byte that cannot lead.
int BomContinuationCount(unsigned char lead) noexcept {
  if (lead >= 0xC0 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF7) return 3;
  return -1;
}

// The guess of a sample without a mark. It looks at lead-byte ranges and
// continuation bits only. In a full sample the last three bytes never start
// a sequence, so that a sequence is never cut by the end of the sample. A
// shorter sample is the whole text, so it is scanned to its end: otherwise a
// short UTF-8 file ("Café", or just "é") would be read as ANSI. A sequence
// whose continuation bytes do not all follow counts as invalid, and the scan
// goes on behind the bytes it announced either way.
bool BomSampleLooksLikeUtf8(std::string_view bytes) noexcept {
  const bool wholeText = bytes.size() < TBOM::kDetectionSampleSize;
  const std::size_t scanEnd = wholeText ? bytes.size() : bytes.size() - 3;
  std::size_t valid = 0;
  std::size_t invalid = 0;
  std::size_t pos = 0;
  while (pos < scanEnd) {
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead < 0x80) {
      ++pos;
      continue;
    }
    const int expected = BomContinuationCount(lead);
    if (expected < 0) {
      ++invalid;
      ++pos;
      continue;
    }
    // A sequence cut by the end of the whole text is broken.
    bool wellFormed = pos + static_cast<std::size_t>(expected) < bytes.size() || !wholeText;
    for (int i = 1; i <= expected && pos + i < bytes.size(); ++i)
      if ((static_cast<unsigned char>(bytes[pos + i]) & 0xC0) != 0x80) wellFormed = false;
    ++(wellFormed ? valid : invalid);
    pos += static_cast<std::size_t>(expected) + 1;
  }
  return valid > 0 && invalid * 2 < valid;
}

std::size_t BomSampleSize(bool extended) noexcept {
  return extended ? TBOM::kDetectionSampleSize : TBOM::kMarkSampleSize;
}

std::string ReadBomSample(TStream& stream, bool extended) {
  std::string bytes(BomSampleSize(extended), '\0');
  bytes.resize(stream.Read(bytes.data(), bytes.size()));
  return bytes;
}

std::string ReadBomSample(IStream& stream, bool extended) {
  std::string bytes(BomSampleSize(extended), '\0');
  std::uint32_t read = 0;
  const HRESULT result = stream.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &read);
  if (!Succeeded(result)) throw EOleSysError(GetErrorMessageText(static_cast<std::uint32_t>(result)), result);
  bytes.resize(std::min<std::size_t>(read, bytes.size()));
  return bytes;
}

}  // namespace

TBOM::TBOM(TStream& stream, bool extended) : TBOM(ReadBomSample(stream, extended), extended) {}

TBOM::TBOM(IStream& stream, bool extended) : TBOM(ReadBomSample(stream, extended), extended) {}

TBOM::TBOM(std::string_view firstBytes, bool extended)
    : fBytes(firstBytes.substr(0, BomSampleSize(extended))),
      fEncoding(Detect(fBytes, extended, fPreambleLength)) {}

TTextEncoding TBOM::Detect(std::string_view bytes, bool extended, std::size_t& preambleLength) {
  if (auto marked = TTextEncoding::FromPreamble(bytes, preambleLength)) return *marked;
  return extended && BomSampleLooksLikeUtf8(bytes) ? GetUTF8EncodingNoBOM() : GetAnsiCodePageEncoding();
}

}  // namespace qel
