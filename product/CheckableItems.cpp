#include "product/CheckableItems.h"

#include <map>
#include <string_view>
#include <utility>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/containers/DeletionSafeEnumerator.h"

namespace tolvane {
namespace {

std::string_view CheckableKeyWithoutTrailingSlash(std::string_view key) noexcept {
  if (key.ends_with('/')) key.remove_suffix(1);
  return key;
}

bool CheckMarkSelected(bool checked, qel::TSelection selection) noexcept {
  return selection == qel::TSelection::slAll || checked == (selection == qel::TSelection::slChecked);
}

}  // namespace

bool TCheckableKeyOrder::operator()(const std::string& pLeft, const std::string& pRight) const noexcept {
  if (!fPathKeys) return pLeft < pRight;
  return CheckableKeyWithoutTrailingSlash(pLeft) < CheckableKeyWithoutTrailingSlash(pRight);
}

// --- TCheckableItemsDictionary ---

TCheckableItemsDictionary::TCheckableItemsDictionary(bool pClearBeforeReading)
    : TCheckableItemsDictionary(TCheckableKeyOrder(false), pClearBeforeReading) {}

TCheckableItemsDictionary::TCheckableItemsDictionary(TCheckableKeyOrder pKeyOrder, bool pClearBeforeReading)
    : TSerializableDictionary(pClearBeforeReading) {
  // The base starts with a map in text order; swapping in an empty one takes its key order along.
  TMap ordered(pKeyOrder);
  Items().swap(ordered);
}

bool TCheckableItemsDictionary::TryGetValue(const std::string& pKey, bool& pValue) const {
  const auto found = Items().find(pKey);
  pValue = found != Items().end() && found->second;
  return found != Items().end();
}

bool TCheckableItemsDictionary::ContainsKey(const std::string& pKey) const { return Items().contains(pKey); }

std::shared_ptr<qel::IEnumerator<std::string>> TCheckableItemsDictionary::GetKeys() const {
  return qel::New<qel::TDeletionSafeEnumerator<std::string>>(KeysOf(qel::TSelection::slAll));
}

std::shared_ptr<qel::IEnumerator<qel::TPair<std::string, bool>>> TCheckableItemsDictionary::GetEnumerator() {
  return qel::New<qel::TDeletionSafeEnumerator<qel::TPair<std::string, bool>>>(Items());
}

void TCheckableItemsDictionary::Add(std::string pKey, bool pValue) {
  if (!Items().try_emplace(std::move(pKey), pValue).second) throw qel::EArgumentException("Duplicates not allowed");
}

void TCheckableItemsDictionary::AddOrSetValue(std::string pKey, bool pValue) {
  Items().insert_or_assign(std::move(pKey), pValue);
}

std::vector<std::string> TCheckableItemsDictionary::KeysOf(qel::TSelection pChecked) const {
  std::vector<std::string> keys;
  for (const auto& [key, checked] : Items())
    if (CheckMarkSelected(checked, pChecked)) keys.push_back(key);
  return keys;
}

// --- TSuggestedPathsDictionary ---

TSuggestedPathsDictionary::TSuggestedPathsDictionary(bool pClearBeforeReading)
    : TCheckableItemsDictionary(TCheckableKeyOrder(true), pClearBeforeReading) {}

bool TSuggestedPathsDictionary::ContainsPath(const std::string& pPath, qel::TSelection pChecked) const {
  const auto found = Items().find(pPath);
  return found != Items().end() && CheckMarkSelected(found->second, pChecked);
}

void TSuggestedPathsDictionary::ClearSelection(qel::TSelection pChecked) {
  std::erase_if(Items(), [pChecked](const auto& entry) { return CheckMarkSelected(entry.second, pChecked); });
}

bool TSuggestedPathsDictionary::Remove(const std::string& pPath, qel::TSelection pChecked) {
  if (!ContainsPath(pPath, pChecked)) return false;
  Items().erase(pPath);
  return true;
}

}  // namespace tolvane
