#pragma once
// The program's buffered file stream for text logs, rule files and
// downloads: it creates missing folders, appends or empties, and reads and
// writes lines of 8-bit, UTF-8 or UTF-16 text.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/streams/BufferedFileStream.h"
#include "core/files/TextEncoding.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

class TQelFileStream : public TBufferedFileStream {
 public:
  static constexpr std::size_t kBufferSize = 32768;

  // An existing file is opened for reading and writing (append) or for
  // writing only, then positioned at its end (append) or emptied; a missing
  // one is created with its folder.
  TQelFileStream(const std::string& fileName, bool append,
                 std::shared_ptr<ICancellationIndicator> cancellationToken = {});
  // Opens with the mode. Writing modes create the file's missing folders
  // first (a failure there is only logged); write-only creates a missing
  // file, read-and-write does not.
  TQelFileStream(const std::string& fileName, TFileMode mode,
                 std::shared_ptr<ICancellationIndicator> cancellationToken = {});
  // Takes over an open descriptor (closed with the stream), unbuffered. A
  // negative one raises EFOpenError with an empty name and the last error.
  TQelFileStream(int handle, std::shared_ptr<ICancellationIndicator> cancellationToken = {});

  // The encoding of WriteWideString and ReadLine; UTF-8 (with mark) at first.
  [[nodiscard]] const std::optional<TTextEncoding>& Encoding() const noexcept { return fEncoding; }
  void SetEncoding(std::optional<TTextEncoding> encoding) { fEncoding = std::move(encoding); }
  // Kept with the stream for its users; the stream itself never asks it.
  [[nodiscard]] const std::shared_ptr<ICancellationIndicator>& CancellationToken() const noexcept {
    return fCancellationToken;
  }

  // The bytes as they stand; answers how many were written.
  std::size_t WriteAnsiString(std::string_view bytes);
  // The bytes, then CR LF.
  std::size_t WriteAnsiStringLine(std::string_view bytes);
  // The text in the stream's encoding, behind the encoding's mark when
  // writePreamble is set and the stream is at position 0 (the mark is not
  // counted). 0 for an empty text or without encoding.
  std::size_t WriteWideString(std::string_view text, bool writePreamble);
  // The text, then CR LF (asking for the mark, so that a stream still at
  // position 0 gets it in front of the break).
  std::size_t WriteWideStringLine(std::string_view text, bool writePreamble);

  // All bytes from the position (from the start unless fromCurrentPosition)
  // as they stand; answers their number.
  std::size_t ReadAnsiString(std::string& bytes, bool fromCurrentPosition = true);
  // The same read as UTF-16 LE, the text in UTF-8; answers the bytes read.
  std::size_t ReadWideString(std::string& text, bool fromCurrentPosition = true);

  // One line of one-byte characters (LineReader.h): its character count or -1.
  int ReadAnsiStringLine(std::string& line);
  [[nodiscard]] std::string ReadAnsiStringLine();
  // One line of UTF-16 LE characters, in UTF-8; its UTF-16 unit count or -1.
  int ReadWideStringLine(std::string& line);
  [[nodiscard]] std::string ReadWideStringLine();

  // One line in the stream's encoding, as UTF-8. At position 0 the encoding
  // is first taken from the stream (TBOM, guessing UTF-8 without a mark) and
  // the position moves behind the mark. UTF-16 in either byte order, UTF-8,
  // ASCII and the ANSI code page (both read as Windows-1252) are read;
  // another encoding raises EStreamError "Unknown Encoding <name>".
  int ReadLine(std::string& line);

 private:
  TQelFileStream(const std::string& fileName, TFileMode mode, bool append,
                 std::shared_ptr<ICancellationIndicator> cancellationToken);

  std::optional<TTextEncoding> fEncoding = TTextEncoding::UTF8();
  std::shared_ptr<ICancellationIndicator> fCancellationToken;
};

// A new file stream on the path for writing, created or emptied; failures
// raise EOSError with the error number, keeping the stream error inside.
[[nodiscard]] std::shared_ptr<TFileStream> CreateFileForWriting(const std::string& path);

}  // namespace qel
