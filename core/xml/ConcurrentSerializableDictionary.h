#pragma once
// The thread-safe map that stores itself as an option value, in the layout of
// TSerializableDictionary. Storing, loading and Assign each run under the
// map's exclusive lock, so what is stored or loaded is one consistent set of
// pairs; the reader or writer must not call back into the dictionary.

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/containers/ConcurrentDictionary.h"
#include "core/xml/SerializableContainers.h"

namespace qel {

template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class TConcurrentSerializableDictionary : public TConcurrentDictionary<K, V, Hash, KeyEqual>,
                                          public virtual IQELSerializable {
  using TBase = TConcurrentDictionary<K, V, Hash, KeyEqual>;

 public:
  explicit TConcurrentSerializableDictionary(bool clearBeforeReading = false)
      : fClearBeforeReading(clearBeforeReading) {}

  // Empties the dictionary, then adds every pair (a later pair with the same
  // key wins), as one step.
  template <class Pairs>
  void Assign(const Pairs& pairs) {
    typename TBase::TInnerMap removed(0, this->fDictionary.hash_function(), this->fDictionary.key_eq());
    const TExclusive exclusive(*this);
    removed.swap(this->fDictionary);
    for (const auto& [key, value] : pairs) this->fDictionary.insert_or_assign(key, value);
  }

  void WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) override {
    const TExclusive exclusive(*this);
    const TSectionScope section(writer, prefix, TCreationOption::coIfNotExists);
    writer.EraseCurrentSection();
    writer.WriteObjectType(this->ClassName());
    for (const auto& [key, value] : this->fDictionary) {
      writer.MoveToChildSection("Item", TCreationOption::coAlways);
      const detail::TBackToParent item(writer);
      WriteKey("Key", key, writer);
      WriteValue("Value", value, writer);
    }
    WriteKeptItems(writer);
  }

  bool ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) override {
    // Pairs that leave the map are released after the lock.
    typename TBase::TInnerMap removed(0, this->fDictionary.hash_function(), this->fDictionary.key_eq());
    std::vector<V> replaced;
    const TExclusive exclusive(*this);
    const TSectionScope section(reader, prefix, TCreationOption::coNever);
    if (!section.Entered()) return false;
    if (fClearBeforeReading) removed.swap(this->fDictionary);
    if (!reader.MoveToFirstChild()) return false;
    const detail::TBackToParent items(reader);
    bool read = false;
    do {
      K key{};
      V value{};
      if (ReadKey("Key", key, reader) && ReadValue("Value", key, value, reader)) {
        const auto found = this->fDictionary.find(key);
        if (found == this->fDictionary.end()) {
          this->fDictionary.emplace(std::move(key), std::move(value));
        } else {
          std::swap(found->second, value);
          replaced.push_back(std::move(value));
        }
        read = true;
      }
    } while (reader.MoveToNextSibling());
    return read;
  }

 protected:
  // Called with the exclusive lock held; the reader or writer's current
  // section is the "Item".
  virtual bool ReadKey(std::string_view keyID, K& key, IOptionsReaderWriter& reader) = 0;
  // Receives the key just read.
  virtual bool ReadValue(std::string_view valueID, const K& key, V& value, IOptionsReaderWriter& reader) = 0;
  virtual void WriteKey(std::string_view keyID, const K& key, IOptionsReaderWriter& writer) = 0;
  virtual void WriteValue(std::string_view valueID, const V& value, IOptionsReaderWriter& writer) = 0;
  // Called with the exclusive lock held after the pairs were written, in the
  // dictionary's section: a subclass writes back stored items that it could
  // not read (and so are no pairs), so that a save does not lose them.
  virtual void WriteKeptItems(IOptionsReaderWriter& /*writer*/) {}

  // The exclusive lock for a subclass that changes the map and its own state
  // as one step.
  class TExclusive {
   public:
    explicit TExclusive(TConcurrentSerializableDictionary& owner) : fOwner(owner) { fOwner.AcquireExclusive(); }
    ~TExclusive() { fOwner.ReleaseExclusive(); }
    TExclusive(const TExclusive&) = delete;
    TExclusive& operator=(const TExclusive&) = delete;

   private:
    TConcurrentSerializableDictionary& fOwner;
  };

 private:
  const bool fClearBeforeReading;
};

}  // namespace qel
