#pragma once
// A scanned item for filter tests: column texts and numbers, folder flag,
// attributes and scan-target kind, all set by the test.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "filters/PatternModel.h"

namespace qel::testing {

class TFakeFilterItem : public TInterfacedObject, public virtual IHierarchicalBase {
 public:
  // With a path: its name, extension, full and display path, and the owner.
  explicit TFakeFilterItem(const std::string& fullPath = {}, bool folder = false, const std::string& owner = {})
      : Folder(folder) {
    if (fullPath.empty()) return;
    const std::filesystem::path path(fullPath);
    Set(TViewType::vt_Name, path.filename().string());
    Set(TViewType::vt_Extension, path.extension().string());
    Set(TViewType::vt_FullPath, fullPath);
    Set(TViewType::vt_DisplayPath, fullPath);
    Set(TViewType::vt_Owner, owner);
  }

  void Set(TViewType viewType, const std::string& text) { Values[TViewTypeHelper::ToMetaData(viewType)] = text; }
  void SetPlain(TViewType viewType, std::int64_t value) { PlainValues[TViewTypeHelper::ToMetaData(viewType)] = value; }

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    const auto found = Values.find(column);
    return found == Values.end() ? std::string() : found->second;
  }
  // The attributes column holds the attribute word (with the directory bit for a folder) unless set.
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& column) const override {
    const auto found = PlainValues.find(column);
    if (found != PlainValues.end()) return found->second;
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_Attributes)) return GetAttributes().Bits();
    return 0;
  }
  [[nodiscard]] std::string GetFullPath() const override {
    return GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_FullPath));
  }
  [[nodiscard]] bool IsFolder() const override { return Folder; }
  [[nodiscard]] TAttributes GetAttributes() const override {
    return Folder ? TAttributes(Attributes).Include(kFakeDirectoryBit) : Attributes;
  }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return Protocol; }

  static constexpr int kFakeDirectoryBit = 4;  // FILE_ATTRIBUTE_DIRECTORY

  std::map<TShellColumnId, std::string> Values;
  std::map<TShellColumnId, std::int64_t> PlainValues;
  bool Folder = false;
  TAttributes Attributes;
  std::string Protocol = "file:";
};

}  // namespace qel::testing
