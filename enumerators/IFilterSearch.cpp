#include "enumerators/IFilterSearch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/logging/Debug.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "enumerators/UserLoginHelper.h"
#include "model/search/ContentReaderCheck.h"
#include "platform/ReadableFile.h"
#include "regfile/Utf8.h"

namespace qel {

namespace {

// Whether the occurrence at the byte offset stands as a word of its own: it
// neither begins nor ends the text, and delimiters surround it.
bool IsContentWordAt(std::string_view pText, std::size_t pAt, std::size_t pLength) {
  if (pAt == 0 || pAt + pLength >= pText.size()) return false;
  std::size_t before = pAt;
  std::size_t after = pAt + pLength;
  return IsWordDelimiter(Utf8Prev(pText, before), true) && IsWordDelimiter(Utf8Next(pText, after), true);
}

// The byte offset of the first occurrence from the offset on; npos when none.
std::size_t FindContentPattern(std::string_view pText, std::string_view pPattern, bool pIgnoreCase,
                               std::size_t pFrom) {
  if (!pIgnoreCase) return pText.find(pPattern, pFrom);
  const std::size_t position = PosText(pText, pPattern, pFrom + 1);
  return position == 0 ? std::string_view::npos : position - 1;
}

}  // namespace

TIFilterSearch::TIFilterSearch(std::shared_ptr<ICancellationIndicator> pCancellationToken)
    : fCancellationToken(std::move(pCancellationToken)) {}

TIFilterSearch::~TIFilterSearch() { CloseFilter(); }

void TIFilterSearch::InitializeForFile(const std::string& pFilePath) {
  CloseFilter();
  fFilePath = pFilePath;
  Initialize(TPath::ExtractFileExtension(pFilePath, 0), pFilePath);
}

void TIFilterSearch::InitializeForStream(IStream& pStream, std::string_view pFileExtension) {
  CloseFilter();
  fFilePath.clear();
  std::string extension(pFileExtension);
  if (!extension.empty() && extension.front() != '.') extension.insert(0, ".");
  if (!FindContentReader(extension) && extension != ".pdf") return;
  // The readers open documents by path: the ZIP code and poppler seek freely.
  const std::shared_ptr<ITemporaryFile> copy = TTemporaryFile::Construct(extension);
  IStream& target = *std::dynamic_pointer_cast<IStream>(copy);
  char buffer[65536];
  std::uint32_t read = 0;
  while (Succeeded(pStream.Read(buffer, sizeof buffer, &read)) && read > 0) {
    std::uint32_t written = 0;
    if (!Succeeded(target.Write(buffer, read, &written)) || written != read) return;
  }
  fStreamCopy = copy;
  Initialize(extension, copy->GetFilePath());
}

void TIFilterSearch::Initialize(std::string_view pExtension, const std::string& pReadPath) {
  std::optional<TContentReaderClass> reader = FindContentReader(pExtension);
  // Only the lower-case ".pdf" falls back to the PDF reader.
  if (!reader && pExtension == ".pdf") reader = PdfContentReader();
  if (!reader) return;
  fFilterDLL = reader->Library;
  if (fFilePath.empty())
    TDebug::DebugLog("Creating IFilter \"" + fFilterDLL + "\" using provided stream.");
  else
    TDebug::DebugLog("Creating IFilter \"" + fFilterDLL + "\" for file \"" + fFilePath + "\".");
  // Only a regular file is read: a folder named like a document is none, and
  // a FIFO or device could keep the reader waiting for ever.
  if (!platform::IsReadableRegularFile(pReadPath)) {
    CloseFilter();
    return;
  }
  try {
    fFilterObj = reader->Create(pReadPath);
  } catch (const Exception& error) {
    TDebug::DebugLog("IFilter.Init() failed with error: " + error.Message());
    RaiseFilterError(false);
  }
  fInitialized = fFilterObj != nullptr;
}

bool TIFilterSearch::IsReady() const { return fInitialized && fFilterObj; }

bool TIFilterSearch::IsIFilterRegistered(std::string_view pExt) {
  std::string extension(pExt);
  if (extension.empty() || extension.front() != '.') extension.insert(0, ".");
  return FindContentReader(extension).has_value();
}

bool TIFilterSearch::IsPdfReader() const { return SameTextAscii(fFilterDLL, kPdfContentReaderLibrary); }

void TIFilterSearch::CloseFilter() noexcept {
  fFilterObj.reset();
  fInitialized = false;
  // The copy of a stream goes with the reader that read it.
  fStreamCopy.reset();
}

void TIFilterSearch::RaiseFilterError(bool pSilent) {
  TDebug::DebugLog("Raising error for file: " + fFilePath);
  fErrorOccured = true;
  CloseFilter();
  // A PDF that poppler cannot read is a damaged document like any other, and
  // raises the same error, so that the content search goes on with the next
  // file; the log tells that poppler failed.
  if (IsPdfReader() && !pSilent)
    TDebug::DebugLog(Format("An error occurred using the default PDF filter \"%s\"", {kPdfContentReaderLibrary}));
  throw EOSError(Format(Translate("The content of file \"%s\" could not be read."), {fFilePath}), 0);
}

std::optional<TContentChunk> TIFilterSearch::GetChunk() {
  std::optional<TContentChunk> chunk;
  try {
    chunk = fFilterObj->NextChunk();
  } catch (const Exception& error) {
    TDebug::DebugLog(error.Message());
    RaiseFilterError(true);
  }
  if (!chunk) return chunk;
  // A reader that keeps handing out the same chunk would never end.
  if (fLastChunkID == chunk->Id) RaiseFilterError(true);
  fLastChunkID = chunk->Id;
  return chunk;
}

void TIFilterSearch::ForEachChunk(const TTextReceiver& pTextReceiver, const TValueReceiver& pValueReceiver) {
  fErrorOccured = false;
  TSystem::MaskFloatingPointExceptions();
  bool stop = false;
  while (!stop && fFilterObj) {
    if (fCancellationToken && fCancellationToken->IsCancellationRequested()) break;
    const std::optional<TContentChunk> chunk = GetChunk();
    if (!chunk) break;
    if (chunk->Kind == TContentChunkKind::ckValue) {
      if (!pValueReceiver || chunk->Text.empty()) continue;
      if (chunk->Text.starts_with("Adobe InDesign CS5 ")) {
        TDebug::DebugLog("Unsupported PDF file -> Skipping");
        RaiseFilterError(true);
      }
      pValueReceiver(chunk->Property.IsValid() ? chunk->Property.ToString() : std::string(), chunk->Text, stop);
    } else if (chunk->Kind == TContentChunkKind::ckText) {
      if (!pTextReceiver) continue;
      const bool separated =
          chunk->Break == TContentChunkBreak::cbEndOfParagraph || chunk->Break == TContentChunkBreak::cbEndOfChapter;
      const std::string_view text = chunk->Text;
      for (std::size_t start = 0; start < text.size() && !stop;) {
        const std::size_t end = Utf8Advance(text, start, kTextPieceLength);
        // The blank parts a paragraph from the one before; the pieces of one
        // chunk follow each other directly, so a word split between them stays whole.
        if (separated && start == 0)
          pTextReceiver(" " + std::string(text.substr(start, end - start)), stop);
        else
          pTextReceiver(text.substr(start, end - start), stop);
        start = end;
      }
    } else {
      RaiseFilterError(false);
    }
  }
}

bool TIFilterSearch::Matches(std::string_view pPattern, bool pIgnoreCase, bool pWholeWordOnly) {
  if (pPattern.empty()) return false;
  const std::size_t required = Utf8Length(pPattern) + (pWholeWordOnly ? 2 : 0);
  // The NUL in front gives a word at the very start a delimiter before it.
  std::string overlap(1, '\0');
  bool matched = false;
  ForEachChunk(
      [&](std::string_view piece, bool& stop) {
        std::string text = std::move(overlap);
        text += piece;
        if (Utf8Length(text) >= required) {
          for (std::size_t at = FindContentPattern(text, pPattern, pIgnoreCase, 0); at != std::string::npos;
               at = FindContentPattern(text, pPattern, pIgnoreCase, at + 1)) {
            if (!pWholeWordOnly || IsContentWordAt(text, at, pPattern.size())) {
              matched = stop = true;
              return;
            }
          }
        }
        overlap = text.substr(Utf8Retreat(text, text.size(), required));
      },
      {});
  return matched;
}

std::string TIFilterSearch::GetFileContent() {
  std::string content;
  ForEachChunk([&content](std::string_view piece, bool&) { content += piece; }, {});
  return content;
}

std::string TIFilterSearch::GetMetaData(std::string_view pPropertyName) {
  if (!IsReady()) return {};
  std::string result;
  ForEachChunk({}, [&](const std::string& name, const std::string& value, bool& stop) {
    if (fCancellationToken && fCancellationToken->IsCancellationRequested()) {
      stop = true;
    } else if (SameTextAscii(name, pPropertyName)) {
      result = value;
      stop = true;
    }
  });
  return result;
}

void InstallIFilterSearch() {
  SetContentExtractorFactory([](std::shared_ptr<ICancellationIndicator> token) -> std::unique_ptr<IContentExtractor> {
    return std::make_unique<TIFilterSearch>(std::move(token));
  });
  SetContentReaderQuery([](const std::string& pExtension) { return TIFilterSearch::IsIFilterRegistered(pExtension); });
}

}  // namespace qel
