#pragma once
// Dictionaries of texts with a check mark each, stored in the options: the
// file extensions searched for content, and the suggested search paths with
// whether each is checked.

#include <memory>
#include <string>
#include <vector>

#include "core/Interfaces.h"
#include "core/containers/DictionaryInterfaces.h"
#include "core/xml/SerializableContainers.h"

namespace tolvane {

// The key order of checkable items: by text; with path keys one trailing "/"
// is left out first, so "/data" and "/data/" are one key. Paths compare as
// Linux paths are: exactly, letter case included.
class TCheckableKeyOrder {
 public:
  explicit TCheckableKeyOrder(bool pPathKeys = false) noexcept : fPathKeys(pPathKeys) {}
  [[nodiscard]] bool operator()(const std::string& pLeft, const std::string& pRight) const noexcept;

 private:
  bool fPathKeys;
};

// Texts with a check mark, stored as option values ("Key" text, "Value" Boolean).
class TCheckableItemsDictionary
    : public qel::TSerializableDictionary<std::string, bool, TCheckableKeyOrder>,
      public virtual qel::ISimpleDictionary<std::string, bool> {
 public:
  // pClearBeforeReading: reading replaces the entries; otherwise it merges into them.
  explicit TCheckableItemsDictionary(bool pClearBeforeReading = false);

  // --- ISimpleDictionary ---
  bool TryGetValue(const std::string& pKey, bool& pValue) const override;
  [[nodiscard]] bool ContainsKey(const std::string& pKey) const override;
  [[nodiscard]] std::shared_ptr<qel::IEnumerator<std::string>> GetKeys() const override;
  [[nodiscard]] int GetCount() const override { return static_cast<int>(Items().size()); }
  [[nodiscard]] std::shared_ptr<qel::IEnumerator<qel::TPair<std::string, bool>>> GetEnumerator() override;
  // Raises EArgumentException when the key is present.
  void Add(std::string pKey, bool pValue) override;
  void AddOrSetValue(std::string pKey, bool pValue) override;
  void Remove(const std::string& pKey) override { Items().erase(pKey); }
  void Clear() override { Items().clear(); }

 protected:
  TCheckableItemsDictionary(TCheckableKeyOrder pKeyOrder, bool pClearBeforeReading);

  // The keys whose check mark pChecked selects, in key order.
  [[nodiscard]] std::vector<std::string> KeysOf(qel::TSelection pChecked) const;
};

// The suggested search paths and whether each is checked.
class ISuggestedPaths : public virtual qel::ISimpleDictionary<std::string, bool> {
 public:
  using qel::ISimpleDictionary<std::string, bool>::Remove;

  // The path is there and, unless pChecked is slAll, checked (slChecked) or not (slUnchecked).
  [[nodiscard]] virtual bool ContainsPath(const std::string& pPath, qel::TSelection pChecked) const = 0;
  // Removes all paths, the checked ones or the unchecked ones.
  virtual void ClearSelection(qel::TSelection pChecked) = 0;
  [[nodiscard]] virtual std::vector<std::string> GetChecked() const = 0;
  [[nodiscard]] virtual std::vector<std::string> GetUnchecked() const = 0;
  // Removes the path when ContainsPath answers True for it.
  virtual bool Remove(const std::string& pPath, qel::TSelection pChecked) = 0;
};

// Keys are paths: one trailing "/" makes no other key.
class TSuggestedPathsDictionary : public TCheckableItemsDictionary, public virtual ISuggestedPaths {
 public:
  explicit TSuggestedPathsDictionary(bool pClearBeforeReading = false);

  using TCheckableItemsDictionary::Remove;
  [[nodiscard]] bool ContainsPath(const std::string& pPath, qel::TSelection pChecked) const override;
  void ClearSelection(qel::TSelection pChecked) override;
  [[nodiscard]] std::vector<std::string> GetChecked() const override { return KeysOf(qel::TSelection::slChecked); }
  [[nodiscard]] std::vector<std::string> GetUnchecked() const override {
    return KeysOf(qel::TSelection::slUnchecked);
  }
  bool Remove(const std::string& pPath, qel::TSelection pChecked) override;
};

}  // namespace tolvane
