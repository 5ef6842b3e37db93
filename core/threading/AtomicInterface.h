#pragma once
// A slot for one interface reference that several threads set, read and clear.
// A short lock guards the slot: the standard library's atomic shared_ptr is not
// understood by ThreadSanitizer, and the slot is touched rarely.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace qel {

template <class I>
class TAtomicInterface {
 public:
  TAtomicInterface() = default;
  explicit TAtomicInterface(std::shared_ptr<I> value) : fValue(std::move(value)) {}
  // Copies share the interface held at the time of the copy.
  TAtomicInterface(const TAtomicInterface& other) : fValue(other.Load()) {}
  TAtomicInterface& operator=(const TAtomicInterface& other) {
    if (this != &other) Store(other.Load());
    return *this;
  }

  [[nodiscard]] std::shared_ptr<I> Load() const {
    std::lock_guard lock(fLock);
    return fValue;
  }
  void Store(std::shared_ptr<I> value) { Exchange(std::move(value)); }
  std::shared_ptr<I> Exchange(std::shared_ptr<I> value) {
    std::lock_guard lock(fLock);
    std::swap(fValue, value);
    return value;
  }
  // Stores `value` only when the slot is empty; true when it did.
  bool SetIfEmpty(const std::shared_ptr<I>& value) {
    std::lock_guard lock(fLock);
    if (fValue) return false;
    fValue = value;
    return true;
  }

 private:
  mutable std::mutex fLock;
  std::shared_ptr<I> fValue;
};

// Fills an empty slot with what the factory makes. False when the slot was
// already set, or another thread set it first (then the new object is dropped).
template <class I>
bool EnsureInterfaceInitialized(TAtomicInterface<I>& target, const std::function<std::shared_ptr<I>()>& factory) {
  if (target.Load()) return false;
  return target.SetIfEmpty(factory());
}

// Empties the slot and drops the reference it held, outside the slot's lock.
template <class I>
void ReleaseInterfaceAtomically(TAtomicInterface<I>& target) {
  auto released = target.Exchange(nullptr);
  released.reset();
}

// A reference that the first of several threads installs and that every
// thread then reads without a lock: a value worked out lazily during a
// search (a match reason), read once per found item on many threads.
template <class I>
class TInstalledOnce {
 public:
  // The installed reference; when there is none yet, installs what make()
  // gives (when two threads race, the first one's wins and the other's is dropped).
  template <class Make>
  [[nodiscard]] std::shared_ptr<I> GetOrInstall(Make&& make) const {
    if (fInstalled.load(std::memory_order_acquire)) return fValue;
    std::shared_ptr<I> made = make();
    const std::lock_guard lock(fLock);
    if (!fInstalled.load(std::memory_order_relaxed)) {
      fValue = std::move(made);
      fInstalled.store(true, std::memory_order_release);
    }
    return fValue;
  }
  // The same, as a plain pointer that stays valid until Reset or the slot's
  // end: readers then touch no reference count.
  template <class Make>
  [[nodiscard]] I* GetOrInstallPointer(Make&& make) const {
    if (fInstalled.load(std::memory_order_acquire)) return fValue.get();
    return GetOrInstall(std::forward<Make>(make)).get();
  }
  [[nodiscard]] bool IsInstalled() const noexcept { return fInstalled.load(std::memory_order_acquire); }
  // Forgets the reference; only while no thread reads it (when the owner is edited).
  void Reset() {
    const std::lock_guard lock(fLock);
    fInstalled.store(false, std::memory_order_relaxed);
    fValue.reset();
  }

 private:
  mutable std::mutex fLock;
  mutable std::atomic<bool> fInstalled{false};
  mutable std::shared_ptr<I> fValue;
};

}  // namespace qel
