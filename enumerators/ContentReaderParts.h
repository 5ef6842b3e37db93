#pragma once
// What the readers of ZIP-packaged documents (Office Open XML, OpenDocument)
// share: chunks queued part by part, so that a large document is parsed one
// part at a time, and the XML parts read from the package with pugixml.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "enumerators/ContentReader.h"
#include "fileops/zip/QelZipFile.h"

namespace qel {

// Hands out queued chunks, running the next part loader whenever the queue is
// empty; numbers the chunks from 1 in the order they are queued.
class TQueuedContentReader : public IContentReader {
 public:
  [[nodiscard]] std::optional<TContentChunk> NextChunk() override;

 protected:
  using TPartLoader = std::function<void()>;
  void AddPartLoader(TPartLoader pLoader) { fLoaders.push_back(std::move(pLoader)); }
  // Queues a paragraph; empty text is skipped.
  void QueueText(std::string pText, TContentChunkBreak pBreak = TContentChunkBreak::cbEndOfParagraph);
  // Queues a value of the property with that canonical name; empty values are skipped.
  void QueueValue(std::string_view pCanonicalName, std::string pValue);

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

  [[nodiscard]] bool HasPart(std::string_view pName);
  // The stored names that start with the prefix and end with the suffix,
  // ordered by the number between them ("slide2" before "slide10").
  [[nodiscard]] std::vector<std::string> NumberedParts(std::string_view pPrefix, std::string_view pSuffix);
  // The parsed part; raises when it is missing or no well-formed XML.
  [[nodiscard]] pugi::xml_document LoadPart(std::string_view pName);

 private:
  TQelZipFile fPackage;
};

// The element's name without its namespace prefix.
[[nodiscard]] std::string_view ContentXmlLocalName(const pugi::xml_node& pNode);
// The first child element with that local name (an empty node when none).
[[nodiscard]] pugi::xml_node ContentXmlChild(const pugi::xml_node& pNode, std::string_view pLocalName);
// The text of every descendant text node, in document order.
[[nodiscard]] std::string ContentXmlInnerText(const pugi::xml_node& pNode);

}  // namespace qel
