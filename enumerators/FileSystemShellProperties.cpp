// The shell's property system as the file-system columns reach it. The shell
// layer above installs its answers; until it does, every shell property
// answers as one that the item does not have. Document metadata comes from
// the content readers.

#include <span>
#include <string>

#include "columns/ShellColumnId.h"
#include "core/Slot.h"
#include "core/Exceptions.h"
#include "core/files/ComStream.h"
#include "core/logging/Debug.h"
#include "enumerators/FileSystemColumnValues.h"
#include "enumerators/IFilterSearch.h"
#include "model/Variant.h"

namespace qel {

namespace {

constinit TSlot<TShellPropertyServices> gShellPropertyServices;

}  // namespace

void SetShellPropertyServices(TShellPropertyServices services) { gShellPropertyServices.Install(std::move(services)); }

std::string GetShellPropertyDisplayText(const std::string& pPath, std::span<const TShellColumnId> pColumns) {
  const TShellPropertyServices services = gShellPropertyServices.Get();
  return services.DisplayText ? services.DisplayText(pPath, pColumns) : std::string();
}

TVariant GetShellPropertyVariant(const std::string& pPath, const TShellColumnId& pColumn) {
  const TShellPropertyServices services = gShellPropertyServices.Get();
  return services.Variant ? services.Variant(pPath, pColumn) : TVariant::Null();
}

TVariant GetShellItemIdList(const std::string& pPath) {
  const TShellPropertyServices services = gShellPropertyServices.Get();
  return services.ItemIdList ? services.ItemIdList(pPath) : TVariant::Null();
}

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

HRESULT SetShellPropertyValue(const std::string& pPath, const TShellColumnId& pColumn, const TVariant& pValue) {
  const TShellPropertyServices services = gShellPropertyServices.Get();
  return services.SetValue ? services.SetValue(pPath, pColumn, pValue) : E_NOTIMPL;
}

}  // namespace qel
