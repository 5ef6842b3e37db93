#pragma once
// TIFilterSearch reads the text and the property values of a document (Office
// Open XML, OpenDocument, PDF) through the content reader registered for its
// extension, so that the content search can test it for a pattern and the
// column values can show its properties. One object serves one file or one
// stream: create it, initialise it, ask one question, free it.
//
// The text is pulled chunk by chunk in pieces of at most 32,768 characters;
// Matches never gathers it and carries only the overlap that an occurrence
// split between two pieces needs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/ComStream.h"
#include "core/files/TemporaryFiles.h"
#include "core/threading/ThreadingTypes.h"
#include "enumerators/ContentReader.h"
#include "filters/ContentExtractor.h"

namespace qel {

class TIFilterSearch final : public IContentExtractor {
 public:
  // Characters per text piece.
  static constexpr std::size_t kTextPieceLength = 0x8000;

  explicit TIFilterSearch(std::shared_ptr<ICancellationIndicator> pCancellationToken = nullptr);
  ~TIFilterSearch() override;
  TIFilterSearch(const TIFilterSearch&) = delete;
  TIFilterSearch& operator=(const TIFilterSearch&) = delete;

  // Finds the reader of the file's extension and opens the file with it. No
  // reader, or a file that cannot be opened: not ready. A reader that
  // cannot read the file raises (see RaiseFilterError).
  void InitializeForFile(const std::string& pFilePath) override;
  // The same for the content of a stream of the given extension (".docx"),
  // which is copied to a temporary file that this object owns.
  void InitializeForStream(IStream& pStream, std::string_view pFileExtension) override;
  [[nodiscard]] bool IsReady() const override;
  [[nodiscard]] bool Matches(std::string_view pPattern, bool pIgnoreCase, bool pWholeWordOnly) override;
  [[nodiscard]] std::string GetFileContent() override;
  // The first value whose canonical property name ("System.Author") equals
  // the name ignoring case; empty when not ready or not found.
  [[nodiscard]] std::string GetMetaData(std::string_view pPropertyName);

  // Whether a reader is registered for the extension ("." optional).
  [[nodiscard]] static bool IsIFilterRegistered(std::string_view pExt);

 private:
  using TTextReceiver = std::function<void(std::string_view pPiece, bool& pStop)>;
  using TValueReceiver = std::function<void(const std::string& pName, const std::string& pValue, bool& pStop)>;

  void Initialize(std::string_view pExtension, const std::string& pReadPath);
  void ForEachChunk(const TTextReceiver& pTextReceiver, const TValueReceiver& pValueReceiver);
  [[nodiscard]] std::optional<TContentChunk> GetChunk();
  [[nodiscard]] bool IsPdfReader() const;
  // Closes the reader, then raises the could-not-be-read error (EOSError) for
  // every format; for the PDF reader, unless silent, the log names poppler.
  [[noreturn]] void RaiseFilterError(bool pSilent);
  void CloseFilter() noexcept;

  std::string fFilePath;
  std::string fFilterDLL;
  std::unique_ptr<IContentReader> fFilterObj;
  std::shared_ptr<ICancellationIndicator> fCancellationToken;
  std::optional<std::uint32_t> fLastChunkID;
  // The copy of a stream's content.
  std::shared_ptr<ITemporaryFile> fStreamCopy;
  bool fErrorOccured = false;
  bool fInitialized = false;
};

// Installs TIFilterSearch as the content search's extractor and as the
// answer to whether a content reader is registered for a file type.
void InstallIFilterSearch();

}  // namespace qel
