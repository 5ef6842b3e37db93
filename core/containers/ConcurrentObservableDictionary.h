#pragma once
// The thread-safe map whose observers hear of the keys that come (tvoAdd),
// change their value (tvoChanged) and go (tvoRemove), on the changing thread
// after the map's lock has been released. With a value factory, asking for an
// absent key makes its value under the exclusive lock, so two threads asking
// at once get the same value and the key is announced once.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/Interfaces.h"
#include "core/containers/ConcurrentDictionary.h"
#include "core/containers/DictionaryInterfaces.h"
#include "core/containers/Observable.h"
#include "core/containers/ObserverInterfaces.h"

namespace qel {

template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class TConcurrentObservableDictionary : public TConcurrentDictionary<K, V, Hash, KeyEqual>,
                                        public virtual IReadOnlyDictionary<K, V>,
                                        public virtual IObservable<K> {
  using TBase = TConcurrentDictionary<K, V, Hash, KeyEqual>;

 public:
  using TValueFactory = std::function<V(const K& key)>;

  // An empty factory: absent keys stay absent.
  explicit TConcurrentObservableDictionary(TValueFactory valueFactory = nullptr, int capacity = 0)
      : TBase(capacity), fValueFactory(std::move(valueFactory)), fObservers(New<TObservable<K>>()) {}

  // With a factory, an absent key gets its value made, stored and announced
  // (tvoAdd) and the answer is true.
  bool TryGetValue(const K& key, V& value) const override {
    if (TBase::TryGetValue(key, value)) return true;
    if (!fValueFactory) return false;
    // Dictionaries are only made through New, never as const objects.
    return const_cast<TConcurrentObservableDictionary*>(this)->GetOrMake(key, value);
  }

  // The stored value only: never makes one.
  bool TryGetExistingValue(const K& key, V& value) const { return TBase::TryGetValue(key, value); }

  // EArgumentException when the key is absent and there is no factory.
  [[nodiscard]] V GetItem(const K& key) const override {
    V value{};
    if (!TryGetValue(key, value)) throw EArgumentException("Item not found");
    return value;
  }

  void Add(K key, V value) override {
    const K announced = key;
    TBase::Add(std::move(key), std::move(value));
    Notify(announced, TElementOperation::tvoAdd);
  }

  void AddOrSetValue(K key, V value) override {
    const K announced = key;
    bool replaced;
    {
      this->AcquireExclusive();
      const auto found = this->fDictionary.find(key);
      replaced = found != this->fDictionary.end();
      // The old value leaves in `value`, released after the lock.
      if (replaced)
        std::swap(found->second, value);
      else
        this->fDictionary.emplace(std::move(key), std::move(value));
      this->ReleaseExclusive();
    }
    Notify(announced, replaced ? TElementOperation::tvoChanged : TElementOperation::tvoAdd);
  }

  // An absent key is no error and announced to nobody.
  void Remove(const K& key) override {
    typename TBase::TInnerMap::node_type removed;
    this->AcquireExclusive();
    removed = this->fDictionary.extract(key);
    this->ReleaseExclusive();
    if (removed) Notify(key, TElementOperation::tvoRemove);
  }

  void Clear() override {
    std::vector<K> keys;
    std::optional<typename TBase::TInnerMap> removed;
    this->AcquireExclusive();
    keys.reserve(this->fDictionary.size());
    for (const auto& entry : this->fDictionary) keys.push_back(entry.first);
    removed.emplace(std::move(this->fDictionary));
    this->fDictionary.clear();
    this->ReleaseExclusive();
    for (const auto& key : keys) Notify(key, TElementOperation::tvoRemove);
  }

  void Dispose() override { fObservers->Dispose(); }

  void Subscribe(std::shared_ptr<IObserver<K>> observer) override { fObservers->Subscribe(std::move(observer)); }
  void Unsubscribe(const std::shared_ptr<IObserver<K>>& observer) override { fObservers->Unsubscribe(observer); }
  void Notify(const K& key, TElementOperation operation) override { fObservers->Notify(key, operation); }

 private:
  bool GetOrMake(const K& key, V& value) {
    bool made = false;
    this->AcquireExclusive();
    try {
      const auto found = this->fDictionary.find(key);
      if (found != this->fDictionary.end()) {
        value = found->second;
      } else {
        value = fValueFactory(key);
        this->fDictionary.emplace(key, value);
        made = true;
      }
    } catch (...) {
      this->ReleaseExclusive();
      throw;
    }
    this->ReleaseExclusive();
    if (made) Notify(key, TElementOperation::tvoAdd);
    return true;
  }

  const TValueFactory fValueFactory;
  const std::shared_ptr<IObservable<K>> fObservers;
};

}  // namespace qel
