#pragma once
// Stand-ins for tests of the content search: a fake text extractor installed
// through the extractor slot for the lifetime of an object, a byte stream
// that also is an IStream, and text files written in a given encoding.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Exceptions.h"
#include "core/files/ComStream.h"
#include "core/streams/Stream.h"
#include "core/text/StringUtils.h"
#include "core/threading/ThreadingTypes.h"
#include "filters/ContentExtractor.h"
#include "platform/OsError.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

// Writes UTF-8 text converted by iconv into the named encoding, the bytes
// of bom first; answers the file's path (empty when iconv failed).
inline std::string WriteContentSearchFile(const TTemporaryFolder& folder, const std::string& name,
                                          const std::string& text, const std::string& encoding,
                                          const std::string& bom = {}) {
  const std::string source = folder.WriteFile(name + ".source", text);
  const std::string target = folder.WriteFile(name, bom);
  const std::string command = "iconv -f UTF-8 -t " + encoding + " '" + source + "' >> '" + target + "'";
  const bool converted = std::system(command.c_str()) == 0;
  std::filesystem::remove(source);
  return converted ? target : std::string();
}

// What the fake extractor does.
struct TFakeContentExtractorSetup {
  // The extensions (".docx") it has a handler for.
  std::vector<std::string> ReadyExtensions;
  // Initialising raises EOSError (a handler that cannot be loaded).
  bool FailInitialization = false;
  // The text it extracts.
  std::string Content;
};

// What the fake extractors were asked, across all that one setup made.
struct TFakeContentExtractorLog {
  // The file names and stream extensions they were initialised for.
  std::vector<std::string> Initialized;
  std::vector<std::string> MatchedTerms;
  std::vector<std::shared_ptr<ICancellationIndicator>> Tokens;
};

class TFakeContentExtractor final : public IContentExtractor {
 public:
  TFakeContentExtractor(TFakeContentExtractorSetup setup, std::shared_ptr<TFakeContentExtractorLog> log,
                        std::shared_ptr<std::mutex> lock)
      : fSetup(std::move(setup)), fLog(std::move(log)), fLock(std::move(lock)) {}

  void InitializeForFile(const std::string& fileName) override {
    Initialize(fileName, std::filesystem::path(fileName).extension().string());
  }
  void InitializeForStream(IStream& stream, std::string_view extension) override {
    // A real handler reads the stream while it loads.
    char buffer[4096];
    std::uint32_t read = 0;
    while (Succeeded(stream.Read(buffer, sizeof buffer, &read)) && read > 0) {
    }
    Initialize(std::string(extension), std::string(extension));
  }
  [[nodiscard]] bool IsReady() const override { return fReady; }
  [[nodiscard]] bool Matches(std::string_view term, bool ignoreCase, bool) override {
    {
      const std::lock_guard guard(*fLock);
      fLog->MatchedTerms.emplace_back(term);
    }
    return ignoreCase ? PosText(fSetup.Content, term) > 0 : fSetup.Content.find(term) != std::string::npos;
  }
  [[nodiscard]] std::string GetFileContent() override { return fSetup.Content; }

 private:
  void Initialize(const std::string& subject, const std::string& extension) {
    {
      const std::lock_guard guard(*fLock);
      fLog->Initialized.push_back(subject);
    }
    if (fSetup.FailInitialization) throw EOSError(platform::winerror::ERROR_ACCESS_DENIED);
    fReady = std::ranges::any_of(fSetup.ReadyExtensions,
                                 [&extension](const std::string& ready) { return SameTextAscii(ready, extension); });
  }

  TFakeContentExtractorSetup fSetup;
  std::shared_ptr<TFakeContentExtractorLog> fLog;
  std::shared_ptr<std::mutex> fLock;
  bool fReady = false;
};

// Installs fake extractors for the lifetime of the object; the default
// extractors come back afterwards.
class TScopedContentExtractor {
 public:
  explicit TScopedContentExtractor(TFakeContentExtractorSetup setup) {
    SetContentExtractorFactory(
        [setup = std::move(setup), log = fLog, lock = fLock](std::shared_ptr<ICancellationIndicator> token) {
          {
            const std::lock_guard guard(*lock);
            log->Tokens.push_back(token);
          }
          return std::make_unique<TFakeContentExtractor>(setup, log, lock);
        });
  }
  ~TScopedContentExtractor() { SetContentExtractorFactory({}); }
  TScopedContentExtractor(const TScopedContentExtractor&) = delete;
  TScopedContentExtractor& operator=(const TScopedContentExtractor&) = delete;

  [[nodiscard]] TFakeContentExtractorLog Log() const {
    const std::lock_guard guard(*fLock);
    return *fLog;
  }

 private:
  std::shared_ptr<TFakeContentExtractorLog> fLog = std::make_shared<TFakeContentExtractorLog>();
  std::shared_ptr<std::mutex> fLock = std::make_shared<std::mutex>();
};

// Bytes in memory read through either interface; both share one position.
class TContentSearchComStream final : public TStream, public virtual IStream {
 public:
  explicit TContentSearchComStream(std::string bytes) : fBytes(std::move(bytes)) {}

  // --- TStream ---
  std::size_t Read(void* buffer, std::size_t count) override {
    const std::size_t n = std::min(count, fBytes.size() - std::min(fPosition, fBytes.size()));
    if (n > 0) std::memcpy(buffer, fBytes.data() + fPosition, n);
    fPosition += n;
    return n;
  }
  std::size_t Write(const void*, std::size_t) override { throw EStreamError("Stream write error"); }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    const std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                              : origin == TSeekOrigin::soCurrent ? static_cast<std::int64_t>(fPosition)
                                                                 : static_cast<std::int64_t>(fBytes.size());
    fPosition = static_cast<std::size_t>(std::max<std::int64_t>(base + offset, 0));
    return static_cast<std::int64_t>(fPosition);
  }
  void SetSize(std::int64_t) override { throw EStreamError("Stream write error"); }

  // --- IStream ---
  HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* read) override {
    const auto n = static_cast<std::uint32_t>(Read(buffer, std::size_t{count}));
    if (read) *read = n;
    return n < count ? S_FALSE : S_OK;
  }
  HRESULT Write(const void*, std::uint32_t, std::uint32_t*) override { return E_NOTIMPL; }
  HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) override {
    if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
    const auto position = Seek(move, static_cast<TSeekOrigin>(origin));
    if (newPosition) *newPosition = static_cast<std::uint64_t>(position);
    return S_OK;
  }
  HRESULT SetSize(std::uint64_t) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream&, std::uint64_t, std::uint64_t*, std::uint64_t*) override { return E_NOTIMPL; }
  HRESULT Commit(std::uint32_t) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override { return E_NOTIMPL; }
  HRESULT Stat(TStatStg& stat, std::uint32_t) override {
    stat = {};
    stat.Size = fBytes.size();
    return S_OK;
  }
  HRESULT Clone(std::shared_ptr<IStream>&) override { return E_NOTIMPL; }

 private:
  std::string fBytes;
  std::size_t fPosition = 0;
};

}  // namespace qel::testing
