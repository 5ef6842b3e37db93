#pragma once
// The base of every object whose column values can also be asked as property
// values: enumerators, their wrappers and the result objects. It turns an
// object's plain values and texts into the value form of a column, and gives
// the texts of the columns whose text follows from the plain value alone.

#include <cstdint>
#include <limits>
#include <string>

#include "columns/PropertyValue.h"
#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"

namespace qel {

// A plain column value that stands for "this item has no value here".
inline constexpr std::int64_t NoValue = std::numeric_limits<std::int64_t>::min();

class TBaseVariantMetaDataProvider : public TInterfacedObjectWithConstructorFlag,
                                     public virtual IMetaDataFormatter,
                                     public virtual IVariantMetaDataProvider {
 public:
  // The value form of the column for this object (the class function below).
  [[nodiscard]] TShellPropertyValue GetMetaData(const TShellColumnId& metaData) const override;
  // The texts that follow from the plain value: sizes, counts, levels, dates
  // and attribute letters; any other column gives an empty text.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;

  // The value form of a column for any object: numbers of the size, count,
  // level and attribute columns from the plain value; dates from the plain
  // file time as local date-times (0 for no time); other view types their
  // text, Null when it is empty; any other column Null. A value that a
  // property value cannot hold as a number (NoValue) is Null as well, and so
  // is an interface column: C++ callers ask the object itself (Supports<I>).
  [[nodiscard]] static TShellPropertyValue GetMetaData(const IMetaDataFormatter& data, const TShellColumnId& metaData);
};

// A signed plain value as a property value: unsigned when not negative, a
// 32-bit integer for small negative numbers, else Null.
[[nodiscard]] TShellPropertyValue Int64ToPropertyValue(std::int64_t value);

// The value as a plain column value: integers as they are, a Boolean as 1 or
// 0, a file time or a (local) date as file-time ticks, a text when it reads
// as an integer; otherwise defaultValue.
[[nodiscard]] std::int64_t VarToInt64OrDateDef(const TShellPropertyValue& value, std::int64_t defaultValue);

// The byte-size text of a file list: "n bytes" below 1 KB, else three
// significant digits of the largest unit that keeps the value at 1 or more
// ("1.50 KB", "15.0 MB", "150 GB"); with inKB the size in whole kilobytes,
// rounded up ("2 KB"). Empty for a negative size.
[[nodiscard]] std::string FormatFileSize(std::int64_t size, bool inKB = false);

}  // namespace qel
