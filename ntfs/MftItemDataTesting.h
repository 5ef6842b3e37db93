#pragma once
// An enumerator that stands on one item whose columns a test sets, for the
// index entries made from enumerated items.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "columns/ViewTypes.h"
#include "enumerators/HierarchicalEnumeratorBase.h"

namespace qel::testing {

struct TMftFakeItem {
  std::string Name;
  std::uint32_t Attributes = 0;
  std::int64_t Size = 0;
  std::int64_t Allocated = 0;
  // The plain value of the creation date column (NoValue: the item has none).
  std::int64_t Created = 0;
  std::uint64_t LastChange = 0;
  std::uint64_t LastAccess = 0;
  // The text of the name column, when it is not the name itself.
  std::optional<std::string> NameColumnText;
};

class TMftFakeItemEnumerator : public TBaseHierarchicalEnumerator {
 public:
  explicit TMftFakeItemEnumerator(TMftFakeItem item) : fItem(std::move(item)) {}

  [[nodiscard]] static std::string ProtocolPrefix() { return "file:"; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return ProtocolPrefix(); }
  [[nodiscard]] std::string GetEnumeratedPath() const override { return "/fake"; }
  bool Next() override { return false; }
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override { return nullptr; }

  [[nodiscard]] std::string GetObjectName() const override { return fItem.Name; }
  [[nodiscard]] TAttributes GetAttributes() const override { return TAttributes::FromBits(fItem.Attributes); }
  [[nodiscard]] std::int64_t GetSize() const override { return fItem.Size; }
  [[nodiscard]] std::int64_t GetAllocated() const override { return fItem.Allocated; }
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override { return TQelFileTime(fItem.LastChange); }
  [[nodiscard]] TQelFileTime GetLastAccessDate() const override { return TQelFileTime(fItem.LastAccess); }

  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& column) const override {
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_CreationDate)) return fItem.Created;
    return TBaseHierarchicalEnumerator::GetPlainValue(column);
  }
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    if (fItem.NameColumnText && column == TViewTypeHelper::ToMetaData(TViewType::vt_Name)) return *fItem.NameColumnText;
    return TBaseHierarchicalEnumerator::GetFormattedString(column);
  }

 private:
  const TMftFakeItem fItem;
};

}  // namespace qel::testing
