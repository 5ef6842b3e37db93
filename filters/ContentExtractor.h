#pragma once
// The text extractor of the content search: a handler that knows a document
// format (an office document, a PDF) and gives its text, or tests a term
// against that text itself. The content search asks for one extractor per
// file or stream, initialises it, and uses it only when it is ready;
// otherwise it searches the raw bytes.
//
// Extractors come from a slot: a higher layer installs the factory of the
// real ones at start-up. The default makes extractors that are never ready,
// so that every file is searched as plain text.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/Object.h"
#include "core/files/ComStream.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

// One extractor serves one file or stream and is used by one thread.
class IContentExtractor : public virtual IInterface {
 public:
  // Finds and loads the handler of the file's type. A file type without a
  // handler leaves the extractor not ready; a handler that exists but cannot
  // be loaded raises EOSError.
  virtual void InitializeForFile(const std::string& fileName) = 0;
  // The same for the content of a stream; extension begins with ".".
  virtual void InitializeForStream(IStream& stream, std::string_view extension) = 0;
  // A handler was found and loaded.
  [[nodiscard]] virtual bool IsReady() const = 0;
  // Whether the extracted text holds the term.
  [[nodiscard]] virtual bool Matches(std::string_view term, bool ignoreCase, bool wholeWordOnly) = 0;
  // All of the extracted text (UTF-8).
  [[nodiscard]] virtual std::string GetFileContent() = 0;
};

// Makes an extractor that asks the token while it reads.
using TContentExtractorFactory =
    std::function<std::unique_ptr<IContentExtractor>(std::shared_ptr<ICancellationIndicator> cancellationToken)>;

// Installs the factory; an empty function brings the default back.
void SetContentExtractorFactory(TContentExtractorFactory factory);

// An extractor from the installed factory (the default one when the factory
// gives none). Safe to call from many threads.
[[nodiscard]] std::unique_ptr<IContentExtractor> CreateContentExtractor(
    std::shared_ptr<ICancellationIndicator> cancellationToken);

}  // namespace qel
