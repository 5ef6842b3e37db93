#include "cloud/SharepointOperations.h"

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/system/WebLinks.h"
#include "core/text/TextCompare.h"
#include "model/ClipboardAccess.h"
#include "model/results/DerivedColumns.h"
#include "platform/OsError.h"

namespace qel {

namespace sharepointops {

using namespace platform::winerror;

bool NeedsSignIn(const TShellAction pAction) {
  switch (pAction) {
    case TShellAction::saCopy:
    case TShellAction::saCut:
    case TShellAction::saPaste:
    case TShellAction::saDelete:
    case TShellAction::saRename:
    case TShellAction::saCreateNewFolder:
    case TShellAction::saDeleteNoUndo: return true;
    default: return false;
  }
}

}  // namespace sharepointops

using namespace sharepointops;

std::string TSharepointOperations::GetCommandCaption(const TShellAction pAction) {
  if (pAction == TShellAction::saDefault) return Translate("&Open in browser");
  if (pAction == TShellAction::saExplore) return Translate("&Navigate to here in browser");
  return TBaseRemoteStorageRootOperations::GetCommandCaption(pAction);
}

std::shared_ptr<ISharePointStorageService> TSharepointOperations::RequireService() {
  auto service = std::dynamic_pointer_cast<ISharePointStorageService>(GetRemoteStorageService());
  if (!service) throw EInvalidOperation("A ISharePointStorageService is required to perform operations.");
  return service;
}

void TSharepointOperations::LoseAccessOn(const EOSError& pError) {
  if (pError.ErrorCode() != ERROR_CANCELLED && pError.ErrorCode() != ERROR_NOT_AUTHENTICATED) return;
  if (const auto& root = GetRootObject()) root->SetState(root->GetState() & ~RootStateBit(rsAccessible));
}

std::string TSharepointOperations::BrowserAddress(const IHierarchicalObject& pItem, const TShellAction pAction) {
  TURL url = TURL::Create(TDerivedColumns::Text(pItem, TViewType::vt_PathWithoutName));
  if (pAction != TShellAction::saExplore) {
    if (!url.Path.ends_with('/')) url.Path += '/';
    url.Path += pItem.GetObjectName();
    // The query stands apart from the path, so that a "?" or "=" in the
    // document's name stays encoded.
    url.Params = "?web=1";
  }
  return TURL::StripCredentials(url.AsUrl({TURLCompareOption::IgnoreCredentials}));
}

void TSharepointOperations::ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem,
                                           const TShellCommand& pCommand) {
  const auto service = RequireService();
  const TShellAction action = pCommand.Action();
  if (NeedsSignIn(action)) {
    try {
      service->Authenticate(false);
    } catch (const EOSError& error) {
      LoseAccessOn(error);
      throw;
    }
  }
  switch (action) {
    case TShellAction::saDefault:
    case TShellAction::saExplore: OpenWebAddress(BrowserAddress(*pItem, action)); return;
    case TShellAction::saDelete:
      service->DeleteObject(pItem, false);
      NotifyViaRoot(pItem, TElementOperation::tvoRemove);
      return;
    case TShellAction::saRename: service->Rename(pItem, pCommand.Destination); return;
    case TShellAction::saCreateNewFolder:
      if (pItem->GetObjectType() == THierarchicalObjectType::htFile)
        throw EInvalidOperation("Creating a subfolder of a file is not possible.");
      if (pCommand.Destination.empty()) throw EInvalidOperation("A folder needs a name.");
      service->CreateFolder(pItem->GetFullPath(), pCommand.Destination, "");
      NotifyViaRoot(pItem, TElementOperation::tvoChanged);
      return;
    default: TBaseRemoteStorageRootOperations::ExecuteCommand(pItem, pCommand); return;
  }
}

bool TSharepointOperations::CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) {
  const auto service = RequireService();
  try {
    return service->Exists(pItem);
  } catch (const EOSError& error) {
    LoseAccessOn(error);
    throw;
  }
}

bool TSharepointOperations::SupportsCommandCore(const TShellCommand& pCommand,
                                                const std::shared_ptr<IHierarchicalObject>& pItem) {
  switch (pCommand.Action()) {
    case TShellAction::saDefault:
    case TShellAction::saExplore:
    case TShellAction::saCopy:
    case TShellAction::saCut:
    case TShellAction::saDelete:
    case TShellAction::saDeleteNoUndo: return true;
    case TShellAction::saPaste: return CanPaste(pItem);
    case TShellAction::saRename: return !pItem || pItem->GetObjectType() != THierarchicalObjectType::htFileCollection;
    case TShellAction::saCreateNewFolder:
      return !pItem || pItem->GetObjectType() == THierarchicalObjectType::htFolder ||
             pItem->GetObjectType() == THierarchicalObjectType::htFileCollection;
    default: return false;
  }
}

std::shared_ptr<IStream> TSharepointOperations::GetStream(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                          const bool pForce) {
  if (!pItem || pItem->GetObjectType() != THierarchicalObjectType::htFile) return nullptr;
  if (!pForce && pItem->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_Size)) > kRemoteStreamSizeLimit)
    return nullptr;
  const auto service = RequireService();
  try {
    return service->GetFileStream(pItem);
  } catch (const EOSError& error) {
    if (error.ErrorCode() == ERROR_CANCELLED) LoseAccessOn(error);
    throw;
  }
}

bool TSharepointOperations::CanPaste(const std::shared_ptr<IHierarchicalObject>& pTarget) {
  std::string text;
  bool fileList = false;
  try {
    const auto clipboard = GetClipboardAccess();
    fileList = clipboard->GetFileList().has_value();
    text = clipboard->GetText();
  } catch (const EClipboardException&) {
    return false;
  }
  if (!pTarget) return fileList || StartsTextAscii(text, "http");
  if (!pTarget->IsFolder()) return false;
  if (fileList) return true;
  TURL folder;
  if (!TURL::TryParse(pTarget->GetFullPath(), folder)) return false;
  return StartsTextAscii(text, folder.Protocol) && text.find(folder.Host) != std::string::npos;
}

}  // namespace qel
