#pragma once
// The saved searches, in the user's order. Each change (adding, removing by
// title, replacing all) saves the options file.
//
// Stored as a list section with one "Item" section per saved search; reading
// makes every item a new saved search.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/xml/SerializableContainers.h"
#include "product/OptionsInterfaces.h"

namespace tolvane {

class TXQTFileMatchOptionsList : public qel::TSerializableList<TFileMatchOptionsPtr>,
                                 public virtual IXQTFileMatchOptionsList {
 public:
  // --- IXQTFileMatchOptionsList ---
  void AddAndSave(const TFileMatchOptionsPtr& pOptions) override;
  void RemoveByTitle(const std::string& pTitle) override;
  void SetAll(const std::vector<TFileMatchOptionsPtr>& pItems) override;
  [[nodiscard]] bool TryGetByTitle(const std::string& pTitle, TFileMatchOptionsPtr& pOptions) const override;
  [[nodiscard]] bool Contains(const IXQTFileMatchOptions& pOptionSet) const override;
  [[nodiscard]] bool FindTitle(const IXQTFileMatchOptions& pOptions, std::string& pTitle) const override;
  [[nodiscard]] int Count() const override { return static_cast<int>(Items().size()); }
  // A snapshot: changes of the list do not reach a running walk.
  [[nodiscard]] std::shared_ptr<qel::IEnumerator<TFileMatchOptionsPtr>> GetEnumerator() override;

  // A missing section (with a prefix) gives False and keeps the list.
  // Otherwise the list becomes the section's items; True when any item read anything.
  bool ReadProperties(qel::IOptionsReaderWriter& pReader, std::string_view pPrefix) override;

 protected:
  TFileMatchOptionsPtr CreateItem() override;

 private:
  [[nodiscard]] std::vector<TFileMatchOptionsPtr>::const_iterator FindByTitle(const std::string& pTitle) const;
};

}  // namespace tolvane
