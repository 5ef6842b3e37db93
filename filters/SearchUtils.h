#pragma once
// The byte-level search of one term in the text of one file or stream. The
// data is read in pieces of 32 MiB into one buffer (never mapped: a file
// truncated by another process while mapped would raise SIGBUS), in the
// encoding that its byte-order mark or content shows. Each piece is scanned
// in place: a filter on two units of the term (TUnitPairFilter) finds the
// few positions where a hit may start, and only there is the text compared
// with the term, optionally ignoring case and requiring whole words. No
// piece is upper-cased or decoded as a whole, except for a term holding
// bytes that are not UTF-8, whose hits depend on how the whole piece
// decodes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/TextEncoding.h"
#include "core/streams/Stream.h"
#include "core/text/UnitPairScan.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

// How a file is read. Both modes read through the buffer; the mode is kept
// for callers that choose one.
enum class TOpenMode { omStream, omMMFile };

// How a piece of text is compared with the term.
enum class TTermComparison {
  Bytes,     // the term's bytes as they stand (ANSI or UTF-8 text)
  AnsiCase,  // ANSI bytes upper-cased through the code page's case table
  Utf8Case,  // UTF-8 characters, decoded and upper-cased where a hit may start
  Units,     // UTF-16 units as they stand, in the text's byte order
  UnitCase,  // UTF-16 characters upper-cased where a hit may start
  Decoded,   // the piece decoded into upper-cased (when ignoring case) UTF-16 first
};

struct TSearchParams {
  // The term as compared (upper-cased when IgnoreCase) in Encoding; UTF-16
  // in the text's byte order, except with Decoded comparisons.
  std::string EncodedPattern;
  bool IgnoreCase = false;
  TTextEncoding Encoding = TTextEncoding::Ansi();
  bool WholeWordOnly = false;
  TTermComparison Comparison = TTermComparison::Bytes;
  // The term's characters as compared (Utf8Case and UnitCase).
  std::u32string Characters;
  // The term's UTF-16 units as compared (Decoded).
  std::u16string Units;
  // Where a hit may start: bytes for ANSI and UTF-8 text, else 16-bit units
  // as the machine reads them. Absent: anywhere.
  std::optional<TUnitPairFilter<std::uint8_t>> ByteFilter;
  std::optional<TUnitPairFilter<std::uint16_t>> UnitFilter;
  // The fewest and the most units (bytes, or 16-bit units for UTF-16 and
  // Decoded) that a hit takes; they differ where the case forms of a UTF-8
  // character differ in length.
  std::size_t MinHitLength = 0;
  std::size_t MaxHitLength = 0;

  // pattern is UTF-8; encoding is ANSI, UTF-16 LE or BE, or UTF-8.
  [[nodiscard]] static TSearchParams Create(std::string_view pattern, const TTextEncoding& encoding, bool ignoreCase,
                                            bool wholeWordOnly);
};

// The size of one piece of data.
inline constexpr std::size_t kContentSearchPieceSize = 33554432;

class TTextFileContentSearch final {
 public:
  // Stream mode: searches the stream from its position on.
  TTextFileContentSearch(std::string_view pattern, TStream& stream, bool ignoreCase, bool wholeWordOnly,
                         std::shared_ptr<ICancellationIndicator> cancellationToken);
  // File mode: opens the file (without waiting on a FIFO and without
  // changing its access time); a file that is not a regular file raises
  // EOSError ERROR_NOT_SUPPORTED, one that cannot be opened the system's error.
  TTextFileContentSearch(std::string_view pattern, const std::string& fileName, bool ignoreCase, bool wholeWordOnly,
                         TOpenMode openMode, std::shared_ptr<ICancellationIndicator> cancellationToken);
  ~TTextFileContentSearch();
  TTextFileContentSearch(const TTextFileContentSearch&) = delete;
  TTextFileContentSearch& operator=(const TTextFileContentSearch&) = delete;

  // -1 when the term does not occur, the data is empty or the search was
  // cancelled (asked before each piece); 0 for an empty term; else a
  // non-negative number (the hit's position; its unit depends on the encoding).
  [[nodiscard]] std::int64_t Search();

  // Search of a stream; 0 for an empty term without touching the stream.
  [[nodiscard]] static std::int64_t Search(std::string_view pattern, TStream& stream, bool ignoreCase,
                                           bool wholeWordOnly,
                                           std::shared_ptr<ICancellationIndicator> cancellationToken = nullptr);
  // Search of a file; 0 for an empty term without opening the file.
  [[nodiscard]] static std::int64_t Search(std::string_view pattern, const std::string& fileName, TOpenMode openMode,
                                           bool ignoreCase, bool wholeWordOnly,
                                           std::shared_ptr<ICancellationIndicator> cancellationToken = nullptr);

  // True when no character of the UTF-8 text is above 127 (also when empty).
  [[nodiscard]] static bool ContainsOnlyAsciiCharacters(std::string_view text) noexcept;

 private:
  void Prepare(std::string_view pattern, bool ignoreCase, bool wholeWordOnly);
  [[nodiscard]] std::size_t ReadChunk(char* buffer, std::size_t count);
  [[nodiscard]] std::size_t CarryBytes() const noexcept;
  [[nodiscard]] std::int64_t ScanPiece(const char* data, std::size_t length, std::size_t textStart, bool first,
                                       bool last);
  [[nodiscard]] std::int64_t ScanDecodedPiece(const char* data, std::size_t length, std::size_t textStart, bool first,
                                              bool last);
  void CloseFile() noexcept;

  TStream* fStream = nullptr;
  int fFileHandle = -1;
  std::string fFileName;
  // The bytes read for the encoding guess; the first piece begins with them.
  std::string fFirstBytes;
  std::size_t fPreambleLength = 0;
  bool fHasData = false;
  // How many bytes the data holds as far as known when it was opened.
  std::size_t fExpectedBytes = kContentSearchPieceSize;
  TSearchParams fSearchParams;
  std::shared_ptr<ICancellationIndicator> fCancellationToken;
  // The decoded piece of Decoded comparisons, reused between pieces.
  std::u16string fUnits;
};

}  // namespace qel
