#pragma once
// A collection of persistable items of one base class, stored as "Item" sections.

#include <memory>
#include <vector>

#include "core/Exceptions.h"
#include "core/xml/RTTIUtils.h"

namespace qel {

template <class TItem>
  requires std::derived_from<TItem, TPersistent>
class TPersistentCollectionOf : public TPersistentCollection {
 public:
  [[nodiscard]] std::size_t Count() const override { return fItems.size(); }
  [[nodiscard]] std::shared_ptr<TPersistent> Item(std::size_t index) const override { return fItems.at(index); }
  [[nodiscard]] const std::shared_ptr<TItem>& At(std::size_t index) const { return fItems.at(index); }
  std::shared_ptr<TPersistent> Add() override { return fItems.emplace_back(New<TItem>()); }
  // A class that is no TItem is refused (EInvalidArgumentValue).
  std::shared_ptr<TPersistent> Add(const TClassInfo& itemClass) override {
    auto item = std::dynamic_pointer_cast<TItem>(itemClass.CreateInstance());
    if (!item) throw EInvalidArgumentValue("itemClass", itemClass.Name(), "The class does not fit the collection.");
    return fItems.emplace_back(std::move(item));
  }
  void Add(std::shared_ptr<TItem> item) { fItems.push_back(std::move(item)); }
  void Clear() override { fItems.clear(); }

 private:
  std::vector<std::shared_ptr<TItem>> fItems;
};

}  // namespace qel
