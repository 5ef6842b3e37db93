#pragma once
// The keys and values of one hive in memory. Names keep the case they were
// created with and are found ignoring case. Values are listed in the order
// they were created, subkeys sorted by name, as Windows lists them.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "regfile/RegistryValue.h"

namespace qel::platform {

class TRegKeyNode {
 public:
  struct TNamedValue {
    std::string Name;
    TRegValue Value;
  };

  explicit TRegKeyNode(std::string name = {}) : fName(std::move(name)) {}

  [[nodiscard]] const std::string& Name() const noexcept { return fName; }

  [[nodiscard]] const TRegValue* FindValue(std::string_view name) const;
  // Replaces the data of an existing value (its name keeps its case) or adds one.
  void SetValue(std::string_view name, TRegValue value);
  bool DeleteValue(std::string_view name);
  [[nodiscard]] bool HasValues() const noexcept { return !fValues.empty(); }
  // In creation order.
  [[nodiscard]] std::vector<const TNamedValue*> Values() const;
  [[nodiscard]] std::vector<std::string> ValueNames() const;

  [[nodiscard]] TRegKeyNode* FindSubKey(std::string_view name);
  [[nodiscard]] const TRegKeyNode* FindSubKey(std::string_view name) const;
  // The subkey of that name, created when missing.
  TRegKeyNode& AddSubKey(std::string_view name);
  bool DeleteSubKey(std::string_view name);
  [[nodiscard]] bool HasSubKeys() const noexcept { return !fSubKeys.empty(); }
  // Sorted by name, ignoring case.
  [[nodiscard]] std::vector<const TRegKeyNode*> SubKeys() const;
  [[nodiscard]] std::vector<std::string> SubKeyNames() const;
  void Clear();

  // The key at the end of the path below this one; null when a part is missing.
  [[nodiscard]] TRegKeyNode* Find(std::span<const std::string> path);
  [[nodiscard]] const TRegKeyNode* Find(std::span<const std::string> path) const;
  // The key at the end of the path, with the missing keys on the way created.
  TRegKeyNode& Create(std::span<const std::string> path);

 private:
  struct TStoredValue {
    std::uint64_t Order;
    TNamedValue Named;
  };

  std::string fName;
  std::uint64_t fNextOrder = 0;
  std::map<std::string, TStoredValue> fValues;                   // by RegistryNameKey
  std::map<std::string, std::unique_ptr<TRegKeyNode>> fSubKeys;  // by RegistryNameKey
};

}  // namespace qel::platform
