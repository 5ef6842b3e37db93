#pragma once
// The value of any column that a file or folder can show, for the
// file-system object at a path, whatever found the object: the file-system
// enumerators, the index's result items and the file system as a storage
// service all answer through it.

#include <string>

#include "columns/ShellColumnId.h"
#include "model/Variant.h"

namespace qel {

// Null when the object or the column has no value.
[[nodiscard]] TVariant GetFileSystemColumnValue(const std::string& pPath, const TShellColumnId& pColumn);
// The value as display text.
[[nodiscard]] std::string GetFileSystemFormattedValue(const std::string& pPath, const TShellColumnId& pColumn);

}  // namespace qel
