#pragma once
// Dictionaries and lists that store themselves as option values:
//
//   <Section Type="TSerializableStringIntDictionary">
//     <Item><Key>a</Key><Value>1</Value></Item> ...
//   <Section Type="TSerializableList"><Item>text</Item> ...

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/xml/Guid.h"
#include "core/xml/OptionsWalker.h"

namespace qel {

namespace detail {
// Returns the store to the parent section, also when reading or writing fails.
class TBackToParent {
 public:
  explicit TBackToParent(IOptionsReaderWriter& store) : fStore(store) {}
  ~TBackToParent() { fStore.MoveToParentSection(); }
  TBackToParent(const TBackToParent&) = delete;
  TBackToParent& operator=(const TBackToParent&) = delete;

 private:
  IOptionsReaderWriter& fStore;
};
}  // namespace detail

template <class K, class V, class Compare = std::less<K>>
class TSerializableDictionary : public TInterfacedObject, public virtual IQELSerializable {
 public:
  using TMap = std::map<K, V, Compare>;

  explicit TSerializableDictionary(bool clearBeforeReading = false) : fClearBeforeReading(clearBeforeReading) {}

  [[nodiscard]] TMap& Items() noexcept { return fItems; }
  [[nodiscard]] const TMap& Items() const noexcept { return fItems; }
  void AddOrSetValue(const K& key, V value) { fItems.insert_or_assign(key, std::move(value)); }
  // Empties the dictionary, then adds every pair.
  template <class Pairs>
  void Assign(const Pairs& pairs) {
    fItems.clear();
    for (const auto& [key, value] : pairs) fItems.insert_or_assign(key, value);
  }

  void WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) override {
    const TSectionScope section(writer, prefix, TCreationOption::coIfNotExists);
    writer.EraseCurrentSection();
    writer.WriteObjectType(ClassName());
    for (const auto& [key, value] : fItems) {
      writer.MoveToChildSection("Item", TCreationOption::coAlways);
      const detail::TBackToParent item(writer);
      WriteKey("Key", key, writer);
      WriteValue("Value", value, writer);
    }
  }

  bool ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) override {
    const TSectionScope section(reader, prefix, TCreationOption::coNever);
    if (!section.Entered()) return false;
    if (fClearBeforeReading) fItems.clear();
    if (!reader.MoveToFirstChild()) return false;
    const detail::TBackToParent items(reader);
    bool read = false;
    do {
      K key{};
      V value{};
      if (ReadKey("Key", key, reader) && ReadValue("Value", key, value, reader)) {
        fItems.insert_or_assign(std::move(key), std::move(value));
        read = true;
      }
    } while (reader.MoveToNextSibling());
    return read;
  }

 protected:
  // By default keys and values are stored as option values of their type.
  virtual bool ReadKey(std::string_view keyID, K& key, IOptionsReaderWriter& reader) {
    return ReadTyped(reader, keyID, key);
  }
  virtual bool ReadValue(std::string_view valueID, const K& /*key*/, V& value, IOptionsReaderWriter& reader) {
    return ReadTyped(reader, valueID, value);
  }
  virtual void WriteKey(std::string_view keyID, const K& key, IOptionsReaderWriter& writer) {
    WriteOptionValue(writer, TValueTraits<K>::Type(), TValueTraits<K>::To(key), {}, keyID);
  }
  virtual void WriteValue(std::string_view valueID, const V& value, IOptionsReaderWriter& writer) {
    WriteOptionValue(writer, TValueTraits<V>::Type(), TValueTraits<V>::To(value), {}, valueID);
  }

  template <class T>
  static bool ReadTyped(IOptionsReaderWriter& reader, std::string_view name, T& target) {
    TOptionValue value = TValueTraits<T>::To(target);
    if (!ReadOptionValue(reader, TValueTraits<T>::Type(), value, {}, name)) return false;
    target = TValueTraits<T>::From(value);
    return true;
  }

 private:
  TMap fItems;
  bool fClearBeforeReading;
};

// Key and value texts as their option values (the GUID in its braced form).
class TSerializableStringIntDictionary : public TSerializableDictionary<std::string, std::int32_t> {
 public:
  using TSerializableDictionary::TSerializableDictionary;
};
class TSerializableIntStringDictionary : public TSerializableDictionary<std::int32_t, std::string> {
 public:
  using TSerializableDictionary::TSerializableDictionary;
};
class TSerializableGUIDIntegerDictionary : public TSerializableDictionary<TGUID, std::int32_t> {
 public:
  using TSerializableDictionary::TSerializableDictionary;
};

// A list whose items are option values: strings and numbers as the text of
// their "Item", objects as sections of their own.
template <class T>
class TSerializableList : public TInterfacedObject, public virtual IQELSerializable {
 public:
  [[nodiscard]] std::vector<T>& Items() noexcept { return fItems; }
  [[nodiscard]] const std::vector<T>& Items() const noexcept { return fItems; }

  void WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) override {
    const TSectionScope section(writer, prefix, TCreationOption::coIfNotExists);
    writer.EraseCurrentSection();
    writer.WriteObjectType(ClassName());
    for (const T& item : fItems) {
      writer.MoveToChildSection("Item", TCreationOption::coAlways);
      const detail::TBackToParent itemSection(writer);
      WriteOptionValue(writer, TValueTraits<T>::Type(), TValueTraits<T>::To(item), {}, {});
    }
  }

  // An existing section always answers true, even without items; the class
  // of each item is what CreateItem makes, whatever the stored "Type" says.
  bool ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) override {
    const TSectionScope section(reader, prefix, TCreationOption::coNever);
    if (!section.Entered()) return false;
    fItems.clear();
    if (!reader.MoveToFirstChild()) return true;
    const detail::TBackToParent items(reader);
    do {
      T item = CreateItem();
      TOptionValue value = TValueTraits<T>::To(item);
      if (ReadOptionValue(reader, TValueTraits<T>::Type(), value, {}, {})) item = TValueTraits<T>::From(value);
      fItems.push_back(std::move(item));
    } while (reader.MoveToNextSibling());
    return true;
  }

 protected:
  // The item that a stored one is read into; derived lists make their objects here.
  virtual T CreateItem() { return T{}; }

 private:
  std::vector<T> fItems;
};

}  // namespace qel
