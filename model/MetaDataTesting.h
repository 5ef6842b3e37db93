#pragma once
// Stand-ins for tests of the metadata cache and its users: an item, a
// supplier that a test steers, a recorder of update notifications and a
// scope that installs an intermediate-value supplier.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "model/MetaDataCache.h"
#include "model/MetaDataSupplier.h"
#include "model/Variant.h"

namespace qel {
// Readable values in test failures.
inline void PrintTo(const TVariant& value, std::ostream* out) {
  *out << EnumToString(value.Kind()) << " \"" << value.ToString() << "\"";
}
}  // namespace qel

namespace qel::testing {

inline constexpr auto kMetaDataTestPatience = std::chrono::seconds(20);

// An item without columns of its own.
class TMetaDataTestItem : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& /*viewType*/) const override { return {}; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& /*viewType*/) const override { return 0; }
};

// Answers every column with the value a test sets. It counts the calls and
// keeps the threads they came on; it can hold calls until released, raise
// for the first calls and mark its values provisional.
class TFakeMetaDataSupplier : public TInterfacedObject, public virtual IMetaDataSupplier {
 public:
  explicit TFakeMetaDataSupplier(TVariant value = "computed") : fValue(std::move(value)) {}

  [[nodiscard]] TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>& /*object*/,
                                     const TShellColumnId& /*column*/, bool& isFinal) override {
    std::unique_lock lock(fLock);
    const int call = ++fCalls;
    fThreads.push_back(std::this_thread::get_id());
    fChanged.notify_all();
    fChanged.wait_for(lock, kMetaDataTestPatience, [this] { return !fHeld; });
    if (call <= fFailingCalls) throw EInvalidOperation("supplier failed");
    if (fProvisional) isFinal = false;
    return fValue;
  }

  void SetValue(TVariant value) {
    std::lock_guard lock(fLock);
    fValue = std::move(value);
  }
  void SetProvisional(bool provisional) {
    std::lock_guard lock(fLock);
    fProvisional = provisional;
  }
  void FailFirstCalls(int count) {
    std::lock_guard lock(fLock);
    fFailingCalls = count;
  }
  // Calls from now on wait until Release.
  void Hold() {
    std::lock_guard lock(fLock);
    fHeld = true;
  }
  void Release() {
    std::lock_guard lock(fLock);
    fHeld = false;
    fChanged.notify_all();
  }
  // Waits until at least that many calls have begun; false after the patience.
  bool WaitForCalls(int count) {
    std::unique_lock lock(fLock);
    return fChanged.wait_for(lock, kMetaDataTestPatience, [&] { return fCalls >= count; });
  }
  [[nodiscard]] int Calls() const {
    std::lock_guard lock(fLock);
    return fCalls;
  }
  [[nodiscard]] std::vector<std::thread::id> Threads() const {
    std::lock_guard lock(fLock);
    return fThreads;
  }

 private:
  mutable std::mutex fLock;
  std::condition_variable fChanged;
  TVariant fValue;
  int fCalls = 0;
  int fFailingCalls = 0;
  bool fProvisional = false;
  bool fHeld = false;
  std::vector<std::thread::id> fThreads;
};

// Records the update notifications of a cache and the threads they came on.
class TMetaDataUpdateRecorder {
 public:
  [[nodiscard]] TMetaDataUpdated Callback() {
    return [this](const TShellColumnId& column) {
      std::lock_guard lock(fLock);
      fColumns.push_back(column);
      fThreads.push_back(std::this_thread::get_id());
      fOnMainThread.push_back(IsMainThread());
      fChanged.notify_all();
    };
  }
  bool WaitForUpdates(std::size_t count) {
    std::unique_lock lock(fLock);
    return fChanged.wait_for(lock, kMetaDataTestPatience, [&] { return fColumns.size() >= count; });
  }
  [[nodiscard]] std::vector<TShellColumnId> Columns() const {
    std::lock_guard lock(fLock);
    return fColumns;
  }
  [[nodiscard]] std::vector<std::thread::id> Threads() const {
    std::lock_guard lock(fLock);
    return fThreads;
  }
  [[nodiscard]] std::vector<bool> OnMainThread() const {
    std::lock_guard lock(fLock);
    return fOnMainThread;
  }

 private:
  mutable std::mutex fLock;
  std::condition_variable fChanged;
  std::vector<TShellColumnId> fColumns;
  std::vector<std::thread::id> fThreads;
  std::vector<bool> fOnMainThread;
};

// Installs an intermediate-value supplier for its lifetime.
class TScopedIntermediateValueSupplier {
 public:
  explicit TScopedIntermediateValueSupplier(std::shared_ptr<IMetaDataSupplier> supplier)
      : fPrevious(TMetaDataCache::ExchangeIntermediateValueSupplier(std::move(supplier))) {}
  ~TScopedIntermediateValueSupplier() { TMetaDataCache::ExchangeIntermediateValueSupplier(fPrevious); }
  TScopedIntermediateValueSupplier(const TScopedIntermediateValueSupplier&) = delete;
  TScopedIntermediateValueSupplier& operator=(const TScopedIntermediateValueSupplier&) = delete;

 private:
  std::shared_ptr<IMetaDataSupplier> fPrevious;
};

}  // namespace qel::testing
