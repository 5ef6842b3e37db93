#pragma once
// The byte-level search of one term in the text of one file or stream. The
// data is read in pieces of 32 MiB into one buffer (never mapped: a file
// truncated by another process while mapped would raise SIGBUS), in the
// encoding that its byte-order mark or content shows, and each piece is
// scanned with a Boyer-Moore-Horspool search, optionally ignoring case and
// requiring whole words. The text is never decoded as a whole.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/TextEncoding.h"
#include "core/streams/Stream.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

// How a file is read. Both modes read through the buffer; the mode is kept
// for callers that choose one.
enum class TOpenMode { omStream, omMMFile };

// The Horspool shift table: 256 or 65,536 entries.
using TSkipArray = std::vector<std::int32_t>;

struct TSearchParams {
  // The term (upper-cased when IgnoreCase) as bytes in Encoding; for UTF-16
  // big-endian as UTF-16 little-endian, because such text is swapped first.
  std::string EncodedPattern;
  TSkipArray SkipArray;
  bool IgnoreCase = false;
  TTextEncoding Encoding = TTextEncoding::Ansi();
  bool WholeWordOnly = false;

  // pattern is UTF-8; encoding is ANSI, UTF-16 LE or BE, or UTF-8.
  [[nodiscard]] static TSearchParams Create(std::string_view pattern, const TTextEncoding& encoding, bool ignoreCase,
                                            bool wholeWordOnly);
  [[nodiscard]] static TSkipArray CreateSkipArray(std::string_view pattern, const TTextEncoding& encoding);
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
  // The UTF-16 parameters of a term searched through decoded UTF-8 text.
  TSearchParams fDecodedParams;
  std::shared_ptr<ICancellationIndicator> fCancellationToken;
  // Reused between pieces: the upper-cased bytes, the 16-bit units.
  std::string fCaseBuffer;
  std::u16string fUnits;
};

}  // namespace qel
