#pragma once
// What the readers of ZIP-packaged documents (Office Open XML, OpenDocument)
// share: chunks queued as the parts are read, and the XML parts read from the
// package as they inflate, so that neither a large part nor a deeply nested
// one is ever held whole in memory.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "enumerators/ContentReader.h"
#include "enumerators/ContentReaderXml.h"
#include "fileops/zip/ZipFormat.h"
#include "fileops/zip/ZipSource.h"

namespace qel {

// The most bytes one part may inflate to; a larger part raises once it has
// given that much. A part's data are also never read beyond the size its
// entry declares.
inline constexpr std::uint64_t kMaxContentPartSize = std::uint64_t{64} << 20;
// A paragraph longer than this many bytes is handed out in chunks of about
// this size, each continuing the one before.
inline constexpr std::size_t kMaxContentChunkText = std::size_t{1} << 20;

// The text of one paragraph as it is read. While no other paragraph waits
// for it, a long text is queued in pieces as it grows.
class TContentParagraphText {
 public:
  void Append(std::string_view pText) { fText += pText; }
  void Append(char pCharacter) { fText += pCharacter; }
  [[nodiscard]] std::string& Text() noexcept { return fText; }
  // Queues all but the last piece of a text longer than kMaxContentChunkText.
  template <class TQueue>
  void QueueFullPieces(TQueue&& pQueue) {
    while (fText.size() > kMaxContentChunkText) {
      std::size_t cut = kMaxContentChunkText;
      // A piece ends between characters (of UTF-8; other bytes are cut where they lie).
      while (cut > kMaxContentChunkText - 4 && (static_cast<unsigned char>(fText[cut]) & 0xC0) == 0x80) --cut;
      pQueue(fText.substr(0, cut), fPiecesQueued ? TContentChunkBreak::cbNone : TContentChunkBreak::cbEndOfParagraph);
      fText.erase(0, cut);
      fPiecesQueued = true;
    }
  }
  // The break of the text still held: a continuation once a piece went out.
  [[nodiscard]] TContentChunkBreak RestBreak() const noexcept {
    return fPiecesQueued ? TContentChunkBreak::cbNone : TContentChunkBreak::cbEndOfParagraph;
  }

 private:
  std::string fText;
  bool fPiecesQueued = false;
};

// Hands out queued chunks, running the next part loader whenever the queue is
// empty; numbers the chunks from 1 in the order they are queued.
class TQueuedContentReader : public IContentReader {
 public:
  [[nodiscard]] std::optional<TContentChunk> NextChunk() override;

 protected:
  // Queues some chunks, or none; true while it has more to queue.
  using TPartLoader = std::function<bool()>;
  void AddPartLoader(TPartLoader pLoader) { fLoaders.push_back(std::move(pLoader)); }
  // Queues a paragraph; empty text is skipped.
  void QueueText(std::string pText, TContentChunkBreak pBreak = TContentChunkBreak::cbEndOfParagraph);
  // Queues a value of the property with that canonical name; empty values are skipped.
  void QueueValue(std::string_view pCanonicalName, std::string pValue);
  [[nodiscard]] bool HasQueuedChunks() const noexcept { return !fChunks.empty(); }
  // Queues all but the last piece of a paragraph longer than kMaxContentChunkText.
  void QueueFullPieces(TContentParagraphText& pText);

 private:
  std::deque<TContentChunk> fChunks;
  std::deque<TPartLoader> fLoaders;
  std::uint32_t fNextId = 1;
};

// A ZIP-packaged document.
class TPackagedContentReader : public TQueuedContentReader {
 protected:
  // Opens the package; raises when the file is no ZIP archive.
  explicit TPackagedContentReader(const std::string& pFilePath);

  [[nodiscard]] bool HasPart(std::string_view pName) const;
  // The stored names that start with the prefix and end with the suffix,
  // ordered by the number between them ("slide2" before "slide10").
  [[nodiscard]] std::vector<std::string> NumberedParts(std::string_view pPrefix, std::string_view pSuffix) const;
  // A reader of the part's XML, which reads the part as it goes; raises
  // when the part is missing and, while reading, when it is damaged, larger
  // than kMaxContentPartSize or no well-formed XML.
  [[nodiscard]] std::unique_ptr<TContentXmlReader> OpenPart(std::string_view pName);
  // Adds a loader that reads the part's XML token by token, handing each to
  // the handler, and pauses whenever chunks are queued.
  void AddXmlPartLoader(std::string pName, std::function<void(const TContentXmlReader&, TContentXmlReader::TToken)>
                                               pHandler);

 private:
  [[nodiscard]] const TZipEntry* FindPart(std::string_view pName) const;

  std::shared_ptr<TZipFileSource> fSource;
  TZipDirectory fDirectory;
};

// Follows the inner text of one element (all text below it) while a part is
// read: Start when the element begins, then hand it every token.
class TContentInnerText {
 public:
  void Start(std::size_t pDepth) {
    fDepth = pDepth;
    fText.clear();
  }
  [[nodiscard]] bool Active() const noexcept { return fDepth != 0; }
  // True when the token ended the element; its text is then complete.
  bool Take(const TContentXmlReader& pReader, TContentXmlReader::TToken pToken) {
    if (fDepth == 0) return false;
    if (pToken == TContentXmlReader::TToken::tkText) fText += pReader.Text();
    if (pToken != TContentXmlReader::TToken::tkEndElement || pReader.Depth() != fDepth) return false;
    fDepth = 0;
    return true;
  }
  [[nodiscard]] std::string& Text() noexcept { return fText; }

 private:
  std::size_t fDepth = 0;
  std::string fText;
};

}  // namespace qel
