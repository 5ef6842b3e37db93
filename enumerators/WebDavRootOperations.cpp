#include "enumerators/WebDavRootOperations.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "enumerators/StorageServiceAuthentication.h"
#include "enumerators/WebDavEnumerator.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// Answers that only the user can change: they must reach the user rather
// than pass for a missing folder.
bool WebDavServerRefusedUs(const std::uint32_t pError) {
  return pError == kStorageSignInRejected || pError == platform::winerror::ERROR_ACCESS_DENIED;
}

}  // namespace

bool TWebDavRootOperations::CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) {
  const auto client = pItem ? TWebDavEnumerator::ClientForAddress(pItem->GetFullPath()) : std::nullopt;
  if (!client) return TFileSystemRootOperations::CheckIfValid(pItem);
  if (!TBaseShellRootOperations::CheckIfValid(pItem)) return false;
  try {
    return client->Probe() != TWebDavResourceKind::Missing;
  } catch (const EOSError& error) {
    if (WebDavServerRefusedUs(error.ErrorCode())) throw;
    TDebug::DebugLog("WebDAV server not reachable: " + std::string(error.Message()));
    return false;
  }
}

}  // namespace qel
