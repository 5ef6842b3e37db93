#pragma once
// The two small interfaces through which any object hands out the values of
// its columns: items, result objects, size records.

#include <cstdint>
#include <string>
#include <string_view>

#include "columns/PropertyValue.h"
#include "columns/ShellColumnId.h"
#include "core/Object.h"

namespace qel {

// Per-column values for display ({28A34D5C-C06F-4545-AEF8-4645BE570B9A}).
class IMetaDataFormatter : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{28A34D5C-C06F-4545-AEF8-4645BE570B9A}";

  // The cell text of the column.
  [[nodiscard]] virtual std::string GetFormattedString(const TShellColumnId& viewType) const = 0;
  // The same text without a copy where the item holds it: a view into the
  // item (valid while it lives and is not changed) or into buffer, which the
  // caller reuses from item to item. Filters read names this way, once per
  // scanned item.
  [[nodiscard]] virtual std::string_view GetFormattedText(const TShellColumnId& viewType, std::string& buffer) const {
    buffer = GetFormattedString(viewType);
    return buffer;
  }
  // The raw number of the column, for sorting and sums.
  [[nodiscard]] virtual std::int64_t GetPlainValue(const TShellColumnId& viewType) const = 0;
};

// The value of one column as a property value in its automation form
// ({B50A43C2-F0C0-437D-9B37-ADCD7EFCB7FB}).
class IVariantMetaDataProvider : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{B50A43C2-F0C0-437D-9B37-ADCD7EFCB7FB}";

  [[nodiscard]] virtual TShellPropertyValue GetMetaData(const TShellColumnId& metaData) const = 0;
};

}  // namespace qel
