/*
 * Implements the in-memory key tree on two maps per node, one for values and one for subkeys. Both
 * are keyed by RegistryNameKey, so each lookup, insertion and deletion must convert the name
 * first, while the original spelling is stored beside the data. A node owns its subkeys, so
 * deleting one or calling Clear destroys everything below and leaves pointers into it dangling.
 */
#include "regfile/RegistryTree.h"

#include <algorithm>

#include "regfile/RegistryText.h"

namespace qel::platform {

const TRegValue* TRegKeyNode::FindValue(std::string_view name) const {
  const auto found = fValues.find(RegistryNameKey(name));
  return found == fValues.end() ? nullptr : &found->second.Named.Value;
}

// A replaced value keeps its name and its place in the order; one that was deleted and set again
// gets a new number and moves to the end.
void TRegKeyNode::SetValue(std::string_view name, TRegValue value) {
  auto key = RegistryNameKey(name);
  if (auto found = fValues.find(key); found != fValues.end()) {
    found->second.Named.Value = std::move(value);
    return;
  }
  fValues.emplace(std::move(key), TStoredValue{fNextOrder++, {std::string(name), std::move(value)}});
}

bool TRegKeyNode::DeleteValue(std::string_view name) { return fValues.erase(RegistryNameKey(name)) > 0; }

std::vector<const TRegKeyNode::TNamedValue*> TRegKeyNode::Values() const {
  std::vector<const TStoredValue*> stored;
  stored.reserve(fValues.size());
  for (const auto& [key, value] : fValues) stored.push_back(&value);
  // The map is sorted by name, so creation order has to be restored from Order.
  std::ranges::sort(stored, {}, &TStoredValue::Order);
  std::vector<const TNamedValue*> values;
  values.reserve(stored.size());
  for (const auto* value : stored) values.push_back(&value->Named);
  return values;
}

std::vector<std::string> TRegKeyNode::ValueNames() const {
  std::vector<std::string> names;
  for (const auto* value : Values()) names.push_back(value->Name);
  return names;
}

TRegKeyNode* TRegKeyNode::FindSubKey(std::string_view name) {
  const auto found = fSubKeys.find(RegistryNameKey(name));
  return found == fSubKeys.end() ? nullptr : found->second.get();
}

const TRegKeyNode* TRegKeyNode::FindSubKey(std::string_view name) const {
  // The cast lets both overloads share one lookup, which changes nothing.
  return const_cast<TRegKeyNode*>(this)->FindSubKey(name);
}

TRegKeyNode& TRegKeyNode::AddSubKey(std::string_view name) {
  // operator[] inserts a null pointer for a new name, which the next line must fill at once
  // because other methods dereference it unchecked.
  auto& slot = fSubKeys[RegistryNameKey(name)];
  if (!slot) slot = std::make_unique<TRegKeyNode>(std::string(name));
  return *slot;
}

bool TRegKeyNode::DeleteSubKey(std::string_view name) { return fSubKeys.erase(RegistryNameKey(name)) > 0; }

std::vector<const TRegKeyNode*> TRegKeyNode::SubKeys() const {
  std::vector<const TRegKeyNode*> keys;
  keys.reserve(fSubKeys.size());
  for (const auto& [key, node] : fSubKeys) keys.push_back(node.get());
  return keys;
}

std::vector<std::string> TRegKeyNode::SubKeyNames() const {
  std::vector<std::string> names;
  names.reserve(fSubKeys.size());
  for (const auto& [key, node] : fSubKeys) names.push_back(node->Name());
  return names;
}

// The node keeps its own name. Numbering can restart because no values are left to clash with.
void TRegKeyNode::Clear() {
  fValues.clear();
  fSubKeys.clear();
  fNextOrder = 0;
}

TRegKeyNode* TRegKeyNode::Find(std::span<const std::string> path) {
  // An empty path gives this node itself.
  TRegKeyNode* node = this;
  for (const auto& name : path) {
    node = node->FindSubKey(name);
    if (node == nullptr) return nullptr;
  }
  return node;
}

const TRegKeyNode* TRegKeyNode::Find(std::span<const std::string> path) const {
  return const_cast<TRegKeyNode*>(this)->Find(path);
}

TRegKeyNode& TRegKeyNode::Create(std::span<const std::string> path) {
  TRegKeyNode* node = this;
  // Existing keys on the way are reused with their spelling, so calling this twice with one path
  // gives the same node.
  for (const auto& name : path) node = &node->AddSubKey(name);
  return *node;
}

}  // namespace qel::platform
