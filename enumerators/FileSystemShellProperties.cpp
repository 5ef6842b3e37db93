// The shell's property system as the file-system columns reach it. No shell
// item layer exists below the user interface yet, so every shell property
// answers as one that the item does not have; document metadata comes from
// the content readers.

#include <span>
#include <string>

#include "columns/ShellColumnId.h"
#include "core/Exceptions.h"
#include "core/files/ComStream.h"
#include "core/logging/Debug.h"
#include "enumerators/FileSystemColumnValues.h"
#include "enumerators/IFilterSearch.h"
#include "model/Variant.h"

namespace qel {

std::string GetShellPropertyDisplayText(const std::string&, std::span<const TShellColumnId>) { return {}; }

TVariant GetShellPropertyVariant(const std::string&, const TShellColumnId&) { return TVariant::Null(); }

std::string GetIFilterMetaData(const std::string& pPath, const TShellColumnId& pColumn) {
  // Offline files are not downloaded for their metadata.
  if (IsOfflineFileToSkip(pPath)) return {};
  try {
    TIFilterSearch search;
    search.InitializeForFile(pPath);
    return search.GetMetaData(pColumn.ToString());
  } catch (const Exception& error) {
    // A damaged document has no value in the column.
    TDebug::DebugLog(error.Message());
    return {};
  }
}

HRESULT SetShellPropertyValue(const std::string&, const TShellColumnId&, const TVariant&) { return E_NOTIMPL; }

}  // namespace qel
