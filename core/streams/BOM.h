#pragma once
// The encoding of a text file, told by its byte-order mark, or, without a
// mark, guessed from its first bytes.

#include <cstddef>
#include <string_view>

#include "core/files/TextEncoding.h"
#include "core/streams/Stream.h"

namespace qel {

class TBOM {
 public:
  // How many bytes the guess without a mark looks at.
  static constexpr std::size_t kDetectionSampleSize = 1000;

  // Reads up to kDetectionSampleSize bytes (4 without detectWithoutMark) from
  // the stream's position; the position is the same afterwards.
  TBOM(TStream& stream, bool detectWithoutMark);
  // The same over bytes that begin where the text begins.
  TBOM(std::string_view firstBytes, bool detectWithoutMark);

  // UTF-8, UTF-16 LE or BE after their marks. Without a mark the ANSI code
  // page, or, when detecting, UTF-8 if the bytes hold at least one valid
  // UTF-8 multi-byte sequence and twice the number of invalid ones is
  // smaller than the number of valid ones.
  [[nodiscard]] const TTextEncoding& Encoding() const noexcept { return fEncoding; }
  // Bytes of the mark; 0 without one.
  [[nodiscard]] std::size_t Length() const noexcept { return fLength; }

 private:
  [[nodiscard]] static TTextEncoding Detect(std::string_view bytes, bool detectWithoutMark, std::size_t& length);

  std::size_t fLength = 0;
  TTextEncoding fEncoding;
};

// True when the bytes look like UTF-8 by the rule above. A sequence cut off
// by the end of the bytes counts neither way: a sample may end inside one.
[[nodiscard]] bool LooksLikeUtf8(std::string_view bytes);

}  // namespace qel
