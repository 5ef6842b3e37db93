#pragma once
// Answers the enumerators' shell-property columns (values, display texts,
// writing times, the item of a result) from the shell layer's items.

#include "columns/PropertyValue.h"
#include "model/Variant.h"

namespace qel {

// A property value in the form the columns pass around: times as file-time
// ticks (UTC), numbers and texts as they are, empty and Null as Null.
[[nodiscard]] TVariant ShellPropertyToVariant(const TShellPropertyValue& value);

// Installs the answers (SetShellPropertyServices); called once at start-up.
void InstallShellPropertyServices();

}  // namespace qel
