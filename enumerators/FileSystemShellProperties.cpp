// The shell's property system as the file-system columns reach it. No shell
// item layer and no content-filter layer exist below the user interface yet,
// so every property answers as one that the item does not have.

#include <span>
#include <string>

#include "columns/ShellColumnId.h"
#include "core/files/ComStream.h"
#include "enumerators/FileSystemColumnValues.h"
#include "model/Variant.h"

namespace qel {

std::string GetShellPropertyDisplayText(const std::string&, std::span<const TShellColumnId>) { return {}; }

TVariant GetShellPropertyVariant(const std::string&, const TShellColumnId&) { return TVariant::Null(); }

// A content-filter layer added here asks IsOfflineFileToSkip first, so that
// offline files are not downloaded for their metadata.
std::string GetIFilterMetaData(const std::string&, const TShellColumnId&) { return {}; }

HRESULT SetShellPropertyValue(const std::string&, const TShellColumnId&, const TVariant&) { return E_NOTIMPL; }

}  // namespace qel
