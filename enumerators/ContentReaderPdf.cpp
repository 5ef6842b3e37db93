// PDF through poppler: the document information first, then one chunk per page.

#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "enumerators/ContentReaderFormats.h"
#include "platform/OsError.h"

namespace qel {

namespace {

struct TPdfInfoProperty {
  const char* Key;
  std::string_view CanonicalName;
};

// The values come out in the order of this table. Key is the name in the PDF's document
// information and CanonicalName the property its chunk is filed under, so "Creator" arrives as
// System.ApplicationName.
constexpr TPdfInfoProperty kPdfInfoProperties[] = {
    {"Title", "System.Title"},       {"Subject", "System.Subject"},
    {"Author", "System.Author"},     {"Keywords", "System.Keywords"},
    {"Creator", "System.ApplicationName"},
};

std::string PdfUtf8(const poppler::ustring& pText) {
  const poppler::byte_array bytes = pText.to_utf8();
  return std::string(bytes.begin(), bytes.end());
}

// poppler writes its complaints about damaged files to standard error unless
// told otherwise; they belong in the debug log.
void RoutePdfDiagnosticsToDebugLog() {
  static std::once_flag routed;
  // The error function is global to poppler, so it is set once however many readers are built,
  // also when several threads build them at the same time.
  std::call_once(routed, [] {
    poppler::set_debug_error_function(
        [](const std::string& message, void*) { TDebug::DebugLog("poppler: " + message); }, nullptr);
  });
}

class TPdfContentReader final : public IContentReader {
 public:
  explicit TPdfContentReader(const std::string& pFilePath) {
    RoutePdfDiagnosticsToDebugLog();
    // load_from_file hands over a raw pointer that the caller owns, null when the document can't
    // be loaded. The lock test comes before the page count, so an encrypted file ends with an
    // error code of its own.
    fDocument.reset(poppler::document::load_from_file(pFilePath));
    if (!fDocument) throw EOSError("No PDF document", platform::winerror::ERROR_INVALID_DATA);
    if (fDocument->is_locked())
      throw EOSError("The PDF document is encrypted", platform::winerror::ERROR_ACCESS_DENIED);
    fPageCount = fDocument->pages();
  }

  [[nodiscard]] std::optional<TContentChunk> NextChunk() override {
    TContentChunk chunk;
    while (fNextProperty < std::size(kPdfInfoProperties)) {
      // The index moves on before the test for empty text, so a property without a value is passed
      // over for good and the next call resumes behind it.
      const TPdfInfoProperty& property = kPdfInfoProperties[fNextProperty++];
      chunk.Text = PdfUtf8(fDocument->info_key(property.Key));
      if (chunk.Text.empty()) continue;
      chunk.Id = fNextId++;
      chunk.Kind = TContentChunkKind::ckValue;
      chunk.Property = TShellColumnId::FromString(property.CanonicalName);
      return chunk;
    }
    while (fNextPage < fPageCount) {
      // A page that isn't created or has no text is skipped without using up an id, so the ids
      // stay consecutive across properties and pages. Each page is released at the end of its
      // turn, while the document still exists.
      const std::unique_ptr<poppler::page> page(fDocument->create_page(fNextPage++));
      if (!page) continue;
      chunk.Text = PdfUtf8(page->text());
      if (chunk.Text.empty()) continue;
      chunk.Id = fNextId++;
      chunk.Break = TContentChunkBreak::cbEndOfChapter;
      return chunk;
    }
    return std::nullopt;
  }

 private:
  std::unique_ptr<poppler::document> fDocument;
  int fPageCount = 0;
  int fNextPage = 0;
  std::size_t fNextProperty = 0;
  std::uint32_t fNextId = 1;
};

}  // namespace

std::unique_ptr<IContentReader> CreatePdfContentReader(const std::string& pFilePath) {
  return std::make_unique<TPdfContentReader>(pFilePath);
}

}  // namespace qel
