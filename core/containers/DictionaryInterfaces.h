#pragma once
// The interfaces of the program's dictionaries.

#include <memory>
#include <utility>

#include "core/containers/Enumerable.h"

namespace qel {

template <class K, class V>
struct TPair {
  K Key{};
  V Value{};

  TPair() = default;
  TPair(K key, V value) : Key(std::move(key)), Value(std::move(value)) {}
  // An entry of a standard map.
  explicit TPair(const std::pair<const K, V>& entry) : Key(entry.first), Value(entry.second) {}

  friend bool operator==(const TPair&, const TPair&) = default;
};

template <class K, class V>
class ISimpleReadOnlyDictionary : public virtual IEnumerable<TPair<K, V>> {
 public:
  // Sets value to the stored one, or to V's default when the key is absent.
  virtual bool TryGetValue(const K& key, V& value) const = 0;
  [[nodiscard]] virtual bool ContainsKey(const K& key) const = 0;
  // An enumerator over a copy of the keys present at the call.
  [[nodiscard]] virtual std::shared_ptr<IEnumerator<K>> GetKeys() const = 0;
  [[nodiscard]] virtual int GetCount() const = 0;
};

template <class K, class V>
class ISimpleDictionary : public virtual ISimpleReadOnlyDictionary<K, V> {
 public:
  // Raises when the key is present.
  virtual void Add(K key, V value) = 0;
  virtual void AddOrSetValue(K key, V value) = 0;
  // An absent key is no error.
  virtual void Remove(const K& key) = 0;
  virtual void Clear() = 0;
};

template <class K, class V>
class IReadOnlyDictionary : public virtual ISimpleReadOnlyDictionary<K, V> {
 public:
  // The value of the key; raises when the key is absent.
  [[nodiscard]] virtual V GetItem(const K& key) const = 0;
};

}  // namespace qel
