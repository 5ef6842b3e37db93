#pragma once
// The encoding of a text, told by its byte-order mark, or, without a mark,
// guessed from its first bytes.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/files/ComStream.h"
#include "core/files/TextEncoding.h"
#include "core/streams/Stream.h"

namespace qel {

class TBOM {
 public:
  // How many bytes are read in extended mode, which guesses UTF-8 without a
  // mark; otherwise only enough for the longest mark.
  static constexpr std::size_t kDetectionSampleSize = 1000;
  static constexpr std::size_t kMarkSampleSize = 4;

  // Reads up to the sample size from the stream's position, once, and leaves
  // the position behind the bytes read (so a stream that cannot seek will do).
  // Errors of the stream pass through; a short or empty stream is no error.
  TBOM(TStream& stream, bool extended);
  // The same over a COM stream, of which only Read is used; a failed result
  // raises EOleSysError.
  TBOM(IStream& stream, bool extended);
  // The same over bytes that begin where the text begins.
  TBOM(std::string_view firstBytes, bool extended);

  // The bytes read, at most the sample size.
  [[nodiscard]] const std::string& Bytes() const noexcept { return fBytes; }
  // UTF-8, UTF-16 LE or BE after their marks (EF BB BF, FF FE, FE FF). Without
  // a mark the ANSI code page, or, in extended mode, UTF-8 (without a mark)
  // when the bytes hold more than twice as many UTF-8 sequences that look
  // valid as invalid ones (see BOM.cpp for what counts).
  [[nodiscard]] const TTextEncoding& Encoding() const noexcept { return fEncoding; }
  // Bytes of the mark; 0 without one.
  [[nodiscard]] std::size_t PreambleLength() const noexcept { return fPreambleLength; }

 private:
  [[nodiscard]] static TTextEncoding Detect(std::string_view bytes, bool extended, std::size_t& preambleLength);

  // In this order: the encoding is detected from the bytes.
  std::string fBytes;
  std::size_t fPreambleLength = 0;
  TTextEncoding fEncoding;
};

// True when a whole text looks like UTF-8: it holds at least one well-formed
// multi-byte sequence, and twice the number of bytes that start none is
// smaller than the number of sequences. Decoding is strict here (no overlong
// forms or surrogates); a sequence cut off by the end counts neither way.
[[nodiscard]] bool LooksLikeUtf8(std::string_view bytes);

}  // namespace qel
