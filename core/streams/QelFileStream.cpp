/*
 * Opens files for text, preparing folders and the open mode first, and moves lines between UTF-8
 * strings and the bytes on disk. The constructors lead to one that opens by name, or to one that
 * takes over a descriptor. Writing and reading share the stream position and fEncoding: position 0
 * is where a mark is written, and where ReadLine detects the encoding anew. The Ansi methods pass
 * bytes through without consulting fEncoding.
 */
#include "core/streams/QelFileStream.h"

#include <exception>

#include "core/Exceptions.h"
#include "core/logging/CommonMessageManager.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/streams/BOM.h"
#include "core/streams/LineReader.h"
#include "core/streams/SharedEncodings.h"
#include "core/text/Format.h"
#include "core/text/Placeholders.h"
#include "core/text/Utf8.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// WriteWideStringLine sends this through the encoding, so the break takes two bytes in UTF-8 and
// four in UTF-16.
constexpr std::string_view kLineBreak = "\r\n";

// Creates the missing folders of a file that is about to be written, and
// answers the mode to open it with.
TFileMode PrepareOpen(const std::string& fileName, TFileMode mode) {
  // A creating mode counts as writing whatever its access part says. A mode that only reads
  // returns here and touches no folder.
  const bool writes = mode.Access() != fmOpenRead.Value || mode.Creates();
  if (!writes) return mode;
  const std::string folder = fileName.empty() ? std::string() : TPath::GetParentFolder(fileName);
  if (!folder.empty()) {
    try {
      CreateFolderPath(folder);
    } catch (const EOSError& error) {
      // Opening fails by itself below when the folder is really missing.
      TCommonMessageManager::WriteDebug(FormatPlaceholders(
          "TDirectory.Force failed for path \"{0}\" with error: {1}", folder, error.Message()));
    }
  }
  // fmCreate would empty an existing file, so it is added only when the file is missing.
  // Read-and-write access is left as it is and fails on a missing file.
  if (mode.Access() == fmOpenWrite.Value && mode.Value < 0x100 && !FileExists(fileName)) mode = mode | fmCreate;
  return mode;
}

int CheckedHandle(int handle) {
  if (handle >= 0) return handle;
  // The error is fetched first, because building the message could overwrite it.
  const std::uint32_t error = platform::LastOSError();
  throw EFOpenError(Format("Cannot open file \"%s\". %s", {"", SysErrorMessage(error)}), error);
}

// A missing file gets fmCreate in both cases, which tells the constructor below that there is
// nothing to seek past or cut off.
TFileMode ModeForAppendOrTruncate(const std::string& fileName, bool append) {
  if (!FileExists(fileName)) return fmCreate;
  return append ? fmOpenReadWrite : fmOpenWrite;
}

}  // namespace

TQelFileStream::TQelFileStream(const std::string& fileName, bool append,
                               std::shared_ptr<ICancellationIndicator> cancellationToken)
    : TQelFileStream(fileName, ModeForAppendOrTruncate(fileName, append), append, std::move(cancellationToken)) {}

TQelFileStream::TQelFileStream(const std::string& fileName, TFileMode mode, bool append,
                               std::shared_ptr<ICancellationIndicator> cancellationToken)
    : TQelFileStream(fileName, mode, std::move(cancellationToken)) {
  // A file just created is empty and already at its start. Should Seek or SetSize throw below, the
  // delegated constructor has finished, so the destructor still runs.
  if (mode.Creates()) return;
  if (append)
    Seek(0, TSeekOrigin::soEnd);
  else
    SetSize(0);
}

// PrepareOpen runs while the base class's arguments are evaluated, so the folders are made before
// the open is tried.
TQelFileStream::TQelFileStream(const std::string& fileName, TFileMode mode,
                               std::shared_ptr<ICancellationIndicator> cancellationToken)
    : TBufferedFileStream(fileName, PrepareOpen(fileName, mode), kBufferSize),
      fCancellationToken(std::move(cancellationToken)) {}

TQelFileStream::TQelFileStream(int handle, std::shared_ptr<ICancellationIndicator> cancellationToken)
    : TBufferedFileStream(CheckedHandle(handle), 0), fCancellationToken(std::move(cancellationToken)) {}

std::size_t TQelFileStream::WriteAnsiString(std::string_view bytes) {
  // WriteBuffer throws on a short write, so the full size is the true count.
  WriteBuffer(bytes.data(), bytes.size());
  return bytes.size();
}

std::size_t TQelFileStream::WriteAnsiStringLine(std::string_view bytes) {
  return WriteAnsiString(bytes) + WriteAnsiString(kLineBreak);
}

std::size_t TQelFileStream::WriteWideString(std::string_view text, bool writePreamble) {
  if (!fEncoding) return 0;
  if (writePreamble && GetPosition() == 0) {
    const std::string_view preamble = fEncoding->Preamble();
    WriteBuffer(preamble.data(), preamble.size());
  }
  // Tested after the mark, so an empty text at position 0 still writes it.
  if (text.empty()) return 0;
  const std::string bytes = fEncoding->GetBytes(text);
  WriteBuffer(bytes.data(), bytes.size());
  return bytes.size();
}

std::size_t TQelFileStream::WriteWideStringLine(std::string_view text, bool writePreamble) {
  const std::size_t written = WriteWideString(text, writePreamble);
  // Behind a non-empty text the position is past 0, so asking for the mark has no effect: "x" in
  // UTF-8 answers 1 + 2 = 3.
  return written + WriteWideString(kLineBreak, true);
}

std::size_t TQelFileStream::ReadAnsiString(std::string& bytes, bool fromCurrentPosition) {
  if (!fromCurrentPosition) SetPosition(0);
  // Negative when the position lies beyond the end; the result is then an empty string.
  const std::int64_t remaining = GetSize() - GetPosition();
  bytes.assign(remaining > 0 ? static_cast<std::size_t>(remaining) : 0, '\0');
  bytes.resize(Read(bytes.data(), bytes.size()));
  return bytes.size();
}

std::size_t TQelFileStream::ReadWideString(std::string& text, bool fromCurrentPosition) {
  std::string bytes;
  const std::size_t read = ReadAnsiString(bytes, fromCurrentPosition);
  text = TTextEncoding::Unicode().GetString(bytes);
  return read;
}

int TQelFileStream::ReadAnsiStringLine(std::string& line) { return ReadByteLine(*this, line); }

std::string TQelFileStream::ReadAnsiStringLine() {
  std::string line;
  ReadAnsiStringLine(line);
  return line;
}

int TQelFileStream::ReadWideStringLine(std::string& line) {
  std::u16string units;
  // The false selects little-endian order; fEncoding plays no part here.
  const int result = ReadWordLine(*this, units, false);
  line = Utf16ToUtf8(units);
  return result;
}

std::string TQelFileStream::ReadWideStringLine() {
  std::string line;
  ReadWideStringLine(line);
  return line;
}

int TQelFileStream::ReadLine(std::string& line) {
  // Detection replaces an encoding set earlier, so SetEncoding affects ReadLine only away from
  // position 0.
  if (GetPosition() == 0) {
    const TBOM bom(*this, true);
    fEncoding = bom.Encoding();
    // Set explicitly, whatever TBOM has read: 3 behind a UTF-8 mark, 0 without a mark.
    SetPosition(static_cast<std::int64_t>(bom.PreambleLength()));
  }
  const TTextEncodingKind kind = fEncoding ? fEncoding->Kind() : TTextEncodingKind::CodePage;
  if (kind == TTextEncodingKind::Utf16LE || kind == TTextEncodingKind::Utf16BE) {
    std::u16string units;
    const int result = ReadWordLine(*this, units, kind == TTextEncodingKind::Utf16BE);
    line = Utf16ToUtf8(units);
    return result;
  }
  const bool codePage = kind == TTextEncodingKind::Ansi || kind == TTextEncodingKind::Ascii ||
                        (kind == TTextEncodingKind::CodePage && *fEncoding == GetAnsiCodePageEncoding());
  if (kind != TTextEncodingKind::Utf8 && !codePage)
    throw EStreamError("Unknown Encoding " + (fEncoding ? fEncoding->Name() : std::string("nil")));
  // The result counts raw bytes: "Köln" in Windows-1252 answers 4, although the converted line
  // holds 5 bytes.
  const int result = ReadByteLine(*this, line);
  // UTF-8 bytes are the program's text already; 8-bit ones are converted.
  if (codePage) line = GetAnsiCodePageEncoding().GetString(line);
  return result;
}

std::shared_ptr<TFileStream> CreateFileForWriting(const std::string& path) {
  try {
    // This bypasses PrepareOpen, so a missing folder is an error here.
    return New<TFileStream>(path, fmCreate | fmOpenWrite);
  } catch (const EFileStreamError& error) {
    EOSError outer(error.Message(), error.ErrorCode());
    // The handler is the place to capture this: outside it, current_exception would no longer give
    // the stream error.
    outer.SetInnerException(std::current_exception());
    throw outer;
  }
}

}  // namespace qel
