/*
 * Turns the XML parts of a ZIP package into queued chunks, on demand. NextChunk runs the front
 * loader until something is queued; an XML loader pulls tokens from its part and passes them to a
 * handler, which queues text or values. Beneath the XML reader a stream supplies the part's bytes
 * in blocks of at most 64 KiB and checks them against the ZIP entry. A loader stops once chunks
 * wait and later goes on at the next token, so its reader and stream live on between calls.
 */
#include "enumerators/ContentReaderParts.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/Exceptions.h"
#include "core/text/TextCompare.h"
#include "fileops/zip/ZipCodecs.h"
#include "platform/OsError.h"

namespace qel {

namespace {

constexpr std::size_t kPartBlockSize = 0x10000;

// One part's bytes, inflated block by block as they are asked for, never more
// than its entry declares nor more than kMaxContentPartSize; at the end its
// size and CRC are checked. Stored and deflated parts, which is what
// documents hold, stream; a part of another method is decoded whole first.
class TContentPartStream {
 public:
  TContentPartStream(std::shared_ptr<TZipFileSource> pSource, const TZipEntry& pEntry, std::uint64_t pDataOffset)
      : fSource(std::move(pSource)), fEntry(pEntry), fOffset(pDataOffset), fCompressedLeft(pEntry.CompressedSize) {
    if (fEntry.IsEncrypted()) Fail("the part is encrypted");
    if (fEntry.Method == zipformat::kMethodDeflated) {
      // Negative window bits select raw deflate data, as ZIP entries hold them, without the zlib
      // header and checksum. Nothing after this call in the constructor may throw: the destructor,
      // which frees zlib's state, does not run for a half-built object.
      if (inflateInit2(&fInflate, -MAX_WBITS) != Z_OK) Fail("the part cannot be inflated");
      fInflating = true;
    } else if (fEntry.Method == zipformat::kMethodStored) {
      if (fEntry.CompressedSize != fEntry.UncompressedSize) Fail("the stored sizes differ");
    } else {
      // The declared size is tested before the whole part is decoded into memory; Next() still
      // checks the real one.
      if (fEntry.UncompressedSize > kMaxContentPartSize) FailTooLarge();
      DecodeZipEntry(*fSource, fEntry, fOffset,
                     [this](const char* data, std::size_t size) { fWhole.append(data, size); });
    }
  }
  ~TContentPartStream() {
    if (fInflating) inflateEnd(&fInflate);
  }
  TContentPartStream(const TContentPartStream&) = delete;
  TContentPartStream& operator=(const TContentPartStream&) = delete;

  // The view points into this object's buffers and holds until the next call. An empty view means
  // the end, and stays the answer from then on. The CRC is known only after the last block, so a
  // damaged part may raise after earlier blocks were handed out.
  std::string_view Next() {
    if (fEnded) return {};
    std::string_view block;
    if (fEntry.Method == zipformat::kMethodDeflated) {
      block = NextInflated();
    } else if (fEntry.Method == zipformat::kMethodStored) {
      // A stored part of 150000 bytes comes as 65536, 65536 and 18928 bytes; the fourth call gets
      // an empty block and runs the final checks.
      fOutput.resize(static_cast<std::size_t>(std::min<std::uint64_t>(fCompressedLeft, kPartBlockSize)));
      if (!fOutput.empty()) fSource->ReadAt(fOffset, fOutput.data(), fOutput.size());
      fOffset += fOutput.size();
      fCompressedLeft -= fOutput.size();
      block = fOutput;
    } else {
      const auto from = static_cast<std::size_t>(std::min<std::uint64_t>(fWritten, fWhole.size()));
      block = std::string_view(fWhole).substr(from, kPartBlockSize);
    }
    if (block.empty()) {
      fEnded = true;
      if (fWritten != fEntry.UncompressedSize) Fail("less data than the entry's size");
      if (fCrc != fEntry.Crc32) Fail("the CRC differs");
      return {};
    }
    // fWritten never exceeds the declared size, so the subtraction cannot wrap. With 100 bytes
    // declared and 90 handed out, a block of 20 is more than the 10 left and raises.
    if (block.size() > fEntry.UncompressedSize - fWritten) Fail("more data than the entry's size");
    if (fWritten + block.size() > kMaxContentPartSize) FailTooLarge();
    fWritten += block.size();
    fCrc = static_cast<std::uint32_t>(crc32_z(fCrc, reinterpret_cast<const Bytef*>(block.data()), block.size()));
    return block;
  }

 private:
  // Returns as soon as inflate has given any bytes, so an empty result means that the deflate
  // stream has ended. Input not yet used stays in fInput, to which next_in points, for the next
  // call.
  std::string_view NextInflated() {
    fOutput.resize(kPartBlockSize);
    fInflate.next_out = reinterpret_cast<Bytef*>(fOutput.data());
    fInflate.avail_out = static_cast<uInt>(fOutput.size());
    while (fInflate.avail_out == fOutput.size() && !fInflateEnded) {
      if (fInflate.avail_in == 0 && fCompressedLeft > 0) {
        fInput.resize(static_cast<std::size_t>(std::min<std::uint64_t>(fCompressedLeft, kPartBlockSize)));
        fSource->ReadAt(fOffset, fInput.data(), fInput.size());
        fOffset += fInput.size();
        fCompressedLeft -= fInput.size();
        fInflate.next_in = reinterpret_cast<Bytef*>(fInput.data());
        fInflate.avail_in = static_cast<uInt>(fInput.size());
      }
      // Taken after the refill, so it is true only when the compressed bytes are used up. inflate
      // is still called, as it may hold output back; if it gives none and no end, the loop could
      // never finish, hence the failure below.
      const bool noMoreInput = fInflate.avail_in == 0;
      const int result = inflate(&fInflate, Z_NO_FLUSH);
      if (result == Z_STREAM_END) {
        fInflateEnded = true;
      } else if (result != Z_OK && result != Z_BUF_ERROR) {
        Fail("damaged deflate data");
      } else if (noMoreInput && fInflate.avail_out == fOutput.size()) {
        Fail("the deflate data end early");
      }
    }
    return std::string_view(fOutput).substr(0, fOutput.size() - fInflate.avail_out);
  }

  [[noreturn]] void Fail(std::string_view pWhat) const {
    throw EOSError(fEntry.Name + ": " + std::string(pWhat), platform::winerror::ERROR_INVALID_DATA);
  }
  [[noreturn]] void FailTooLarge() const {
    Fail("the part inflates to more than " + std::to_string(kMaxContentPartSize >> 20) + " MiB");
  }

  std::shared_ptr<TZipFileSource> fSource;
  TZipEntry fEntry;
  std::uint64_t fOffset;
  std::uint64_t fCompressedLeft;
  std::uint64_t fWritten = 0;
  std::uint32_t fCrc = 0;
  // Zeroed because inflateInit2 reads the allocator and input fields; null allocators select
  // zlib's own.
  z_stream fInflate{};
  bool fInflating = false;
  bool fInflateEnded = false;
  bool fEnded = false;
  std::string fInput;
  std::string fOutput;
  std::string fWhole;
};

}  // namespace

std::optional<TContentChunk> TQueuedContentReader::NextChunk() {
  while (fChunks.empty() && !fLoaders.empty()) {
    // A loader that returns false is dropped, but the chunks it queued in that last run are still
    // handed out.
    if (!fLoaders.front()()) fLoaders.pop_front();
  }
  if (fChunks.empty()) return std::nullopt;
  TContentChunk chunk = std::move(fChunks.front());
  fChunks.pop_front();
  return chunk;
}

void TQueuedContentReader::QueueText(std::string pText, TContentChunkBreak pBreak) {
  // Skipped before an id is taken, so the ids have no gaps.
  if (pText.empty()) return;
  TContentChunk chunk;
  chunk.Id = fNextId++;
  chunk.Break = pBreak;
  chunk.Text = std::move(pText);
  fChunks.push_back(std::move(chunk));
}

void TQueuedContentReader::QueueFullPieces(TContentParagraphText& pText) {
  pText.QueueFullPieces([this](std::string text, TContentChunkBreak kind) { QueueText(std::move(text), kind); });
}

void TQueuedContentReader::QueueValue(std::string_view pCanonicalName, std::string pValue) {
  if (pValue.empty()) return;
  TContentChunk chunk;
  chunk.Id = fNextId++;
  chunk.Kind = TContentChunkKind::ckValue;
  chunk.Property = TShellColumnId::FromString(pCanonicalName);
  chunk.Text = std::move(pValue);
  fChunks.push_back(std::move(chunk));
}

// The directory is read through fSource, which must therefore stay declared before fDirectory.
TPackagedContentReader::TPackagedContentReader(const std::string& pFilePath)
    : fSource(std::make_shared<TZipFileSource>(pFilePath)), fDirectory(ReadZipDirectory(*fSource)) {}

const TZipEntry* TPackagedContentReader::FindPart(std::string_view pName) const {
  for (const TZipEntry& entry : fDirectory.Entries)
    if (!entry.IsDirectory() && SameTextFolded(entry.Name, pName)) return &entry;
  return nullptr;
}

bool TPackagedContentReader::HasPart(std::string_view pName) const { return FindPart(pName) != nullptr; }

std::vector<std::string> TPackagedContentReader::NumberedParts(std::string_view pPrefix,
                                                               std::string_view pSuffix) const {
  std::vector<std::pair<std::uint64_t, std::string>> numbered;
  for (const TZipEntry& entry : fDirectory.Entries) {
    const std::string& name = entry.Name;
    // The length test leaves at least one character between prefix and suffix. With "slide" and
    // ".xml", "slide12.xml" (11 characters, more than 9) gives "12", while "slide.xml" is skipped.
    if (name.size() <= pPrefix.size() + pSuffix.size() || !name.starts_with(pPrefix) || !name.ends_with(pSuffix))
      continue;
    const std::string_view digits =
        std::string_view(name).substr(pPrefix.size(), name.size() - pPrefix.size() - pSuffix.size());
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole middle must be a number: "1a" stops early and is skipped, as is a number too large
    // for 64 bits.
    if (error == std::errc() && end == digits.data() + digits.size()) numbered.emplace_back(number, name);
  }
  std::ranges::sort(numbered);
  std::vector<std::string> names;
  for (auto& entry : numbered) names.push_back(std::move(entry.second));
  return names;
}

std::unique_ptr<TContentXmlReader> TPackagedContentReader::OpenPart(std::string_view pName) {
  const TZipEntry* entry = FindPart(pName);
  if (entry == nullptr) throw EOSError(platform::winerror::ERROR_PATH_NOT_FOUND, pName);
  // The local header tells where the data begin; sizes and CRC are taken from the directory's
  // entry.
  const TZipLocalHeader local = ReadZipLocalHeader(*fSource, *entry, fDirectory.DataEnd);
  auto stream = std::make_shared<TContentPartStream>(fSource, *entry, local.DataOffset);
  return std::make_unique<TContentXmlReader>([stream] { return stream->Next(); }, entry->Name);
}

void TPackagedContentReader::AddXmlPartLoader(
    std::string pName, std::function<void(const TContentXmlReader&, TContentXmlReader::TToken)> pHandler) {
  // The part is opened when its turn comes.
  auto reader = std::make_shared<std::unique_ptr<TContentXmlReader>>();
  AddPartLoader([this, reader, name = std::move(pName), handler = std::move(pHandler)] {
    // Opened on the first run, so a missing or encrypted part raises from NextChunk, not when the
    // loader is added.
    if (!*reader) *reader = OpenPart(name);
    // One token may queue several chunks; all are handed out before the next token is read, which
    // keeps the queue short.
    while (!HasQueuedChunks()) {
      const TContentXmlReader::TToken token = (*reader)->Next();
      if (token == TContentXmlReader::TToken::tkEndOfPart) {
        reader->reset();
        return false;
      }
      handler(**reader, token);
    }
    return true;
  });
}

}  // namespace qel
