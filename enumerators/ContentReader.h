#pragma once
// The content readers behind TIFilterSearch: one reader knows one document
// format and hands out the document as a sequence of chunks, each the text of
// one paragraph, row, slide or page, or one property value. Readers are
// registered by file extension; they are linked into the program and own
// whatever they open.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "columns/ShellColumnId.h"

namespace qel {

enum class TContentChunkKind { ckText, ckValue };

// What ends the text of a chunk; paragraphs and chapters are kept apart by a
// blank in front of their text.
enum class TContentChunkBreak { cbNone, cbEndOfWord, cbEndOfSentence, cbEndOfParagraph, cbEndOfChapter };

struct TContentChunk {
  std::uint32_t Id = 0;
  TContentChunkKind Kind = TContentChunkKind::ckText;
  TContentChunkBreak Break = TContentChunkBreak::cbEndOfParagraph;
  // The property of a value chunk.
  TShellColumnId Property;
  // The text, or the value of a value chunk (UTF-8).
  std::string Text;
};

// Reads one document; used by one thread.
class IContentReader {
 public:
  virtual ~IContentReader() = default;
  // The next chunk; nothing after the last one. Raises when the document
  // cannot be read further.
  [[nodiscard]] virtual std::optional<TContentChunk> NextChunk() = 0;
};

// Opens the document at the path (a regular file); raises when it is no
// document of the reader's format.
using TContentReaderFactory = std::function<std::unique_ptr<IContentReader>(const std::string& pFilePath)>;

struct TContentReaderClass {
  // The reader's name as log lines and error texts show it.
  std::string Library;
  TContentReaderFactory Create;
};

// The reader for an extension (".docx"; case ignored): the readers of Office
// Open XML and OpenDocument files unless another was registered.
[[nodiscard]] std::optional<TContentReaderClass> FindContentReader(std::string_view pExtension);
// Registers a reader for the extension (".docx"), replacing the one there;
// an empty Create removes the registration.
void RegisterContentReader(std::string_view pExtension, TContentReaderClass pClass);

// The reader of PDF files, used for ".pdf" when no other is registered.
[[nodiscard]] const TContentReaderClass& PdfContentReader();
inline constexpr std::string_view kPdfContentReaderLibrary = "libpoppler-cpp";

}  // namespace qel
