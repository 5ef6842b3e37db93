#include "enumerators/ContentReaderParts.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/Exceptions.h"
#include "core/text/TextCompare.h"
#include "platform/OsError.h"

namespace qel {

std::optional<TContentChunk> TQueuedContentReader::NextChunk() {
  while (fChunks.empty() && !fLoaders.empty()) {
    const TPartLoader loader = std::move(fLoaders.front());
    fLoaders.pop_front();
    loader();
  }
  if (fChunks.empty()) return std::nullopt;
  TContentChunk chunk = std::move(fChunks.front());
  fChunks.pop_front();
  return chunk;
}

void TQueuedContentReader::QueueText(std::string pText, TContentChunkBreak pBreak) {
  if (pText.empty()) return;
  TContentChunk chunk;
  chunk.Id = fNextId++;
  chunk.Break = pBreak;
  chunk.Text = std::move(pText);
  fChunks.push_back(std::move(chunk));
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

TPackagedContentReader::TPackagedContentReader(const std::string& pFilePath) : fPackage(pFilePath) {
  // Reads the central directory now, so that a file that is no archive fails here.
  (void)fPackage.GetFileNames();
}

bool TPackagedContentReader::HasPart(std::string_view pName) {
  const auto names = fPackage.GetFileNames();
  return std::ranges::any_of(*names, [pName](const std::string& name) { return SameTextFolded(name, pName); });
}

std::vector<std::string> TPackagedContentReader::NumberedParts(std::string_view pPrefix, std::string_view pSuffix) {
  std::vector<std::pair<std::uint64_t, std::string>> numbered;
  for (const std::string& name : *fPackage.GetFileNames()) {
    if (name.size() <= pPrefix.size() + pSuffix.size() || !name.starts_with(pPrefix) || !name.ends_with(pSuffix))
      continue;
    const std::string_view digits =
        std::string_view(name).substr(pPrefix.size(), name.size() - pPrefix.size() - pSuffix.size());
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error == std::errc() && end == digits.data() + digits.size()) numbered.emplace_back(number, name);
  }
  std::ranges::sort(numbered);
  std::vector<std::string> names;
  for (auto& entry : numbered) names.push_back(std::move(entry.second));
  return names;
}

pugi::xml_document TPackagedContentReader::LoadPart(std::string_view pName) {
  const std::shared_ptr<IStream> stream = fPackage.GetStream(pName);
  std::string bytes;
  char buffer[65536];
  std::uint32_t read = 0;
  while (Succeeded(stream->Read(buffer, sizeof buffer, &read)) && read > 0) bytes.append(buffer, read);
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default);
  if (!parsed) throw EOSError(std::string(pName) + ": " + parsed.description(), platform::winerror::ERROR_INVALID_DATA);
  return document;
}

std::string_view ContentXmlLocalName(const pugi::xml_node& pNode) {
  const std::string_view name = pNode.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node ContentXmlChild(const pugi::xml_node& pNode, std::string_view pLocalName) {
  for (const pugi::xml_node child : pNode.children())
    if (child.type() == pugi::node_element && ContentXmlLocalName(child) == pLocalName) return child;
  return {};
}

std::string ContentXmlInnerText(const pugi::xml_node& pNode) {
  std::string text;
  for (const pugi::xml_node child : pNode.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      text += child.value();
    else if (child.type() == pugi::node_element)
      text += ContentXmlInnerText(child);
  }
  return text;
}

}  // namespace qel
