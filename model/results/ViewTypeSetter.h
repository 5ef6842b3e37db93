#pragma once
// The bridge between the value a caller sets through IViewTypeSetter (a
// property value) and the value a result object's metadata cache holds.

#include "columns/PropertyValue.h"
#include "model/Variant.h"

namespace qel {

// The property value as a cache value: Empty, Null, Booleans, integers and
// texts as they are; a date or a file time as file-time ticks, the form in
// which result objects give their plain date values.
[[nodiscard]] TVariant ViewTypeValueToVariant(const TShellPropertyValue& value);

}  // namespace qel
