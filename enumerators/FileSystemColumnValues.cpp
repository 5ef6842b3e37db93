#include "enumerators/FileSystemColumnValues.h"

namespace qel {

TVariant GetFileSystemColumnValue(const std::string&, const TShellColumnId&) { return TVariant::Null(); }

std::string GetFileSystemFormattedValue(const std::string&, const TShellColumnId&) { return {}; }

}  // namespace qel
