#include "filters/ContentExtractor.h"

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace qel {

namespace {

// Knows no file type: never ready, and the content search falls back to the
// plain-text search without a warning.
class TNoContentExtractor final : public IContentExtractor {
 public:
  void InitializeForFile(const std::string&) override {}
  void InitializeForStream(IStream&, std::string_view) override {}
  [[nodiscard]] bool IsReady() const override { return false; }
  [[nodiscard]] bool Matches(std::string_view, bool, bool) override { return false; }
  [[nodiscard]] std::string GetFileContent() override { return {}; }
};

struct TContentExtractorSlot {
  std::shared_mutex Lock;
  TContentExtractorFactory Factory;
};

TContentExtractorSlot& ContentExtractorSlot() {
  static TContentExtractorSlot slot;
  return slot;
}

}  // namespace

void SetContentExtractorFactory(TContentExtractorFactory factory) {
  TContentExtractorSlot& slot = ContentExtractorSlot();
  const std::unique_lock lock(slot.Lock);
  slot.Factory = std::move(factory);
}

std::unique_ptr<IContentExtractor> CreateContentExtractor(std::shared_ptr<ICancellationIndicator> cancellationToken) {
  TContentExtractorFactory factory;
  {
    TContentExtractorSlot& slot = ContentExtractorSlot();
    const std::shared_lock lock(slot.Lock);
    factory = slot.Factory;
  }
  // Called outside the lock: loading a handler may take a while.
  std::unique_ptr<IContentExtractor> extractor;
  if (factory) extractor = factory(std::move(cancellationToken));
  if (!extractor) extractor = std::make_unique<TNoContentExtractor>();
  return extractor;
}

}  // namespace qel
