#include "enumerators/RemoteStorageRootOperations.h"

#include <cstdint>
#include <vector>

#include "columns/MetaDataHelper.h"
#include "columns/PropertyValue.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/paths/URL.h"
#include "core/text/TextCompare.h"
#include "model/ClipboardAccess.h"
#include "model/ProgressControl.h"
#include "model/ResultObjectArrays.h"
#include "platform/OsError.h"

namespace qel {

using namespace platform::winerror;

namespace {

TShellColumnId RemoteOperationsColumn(TViewType pViewType) { return TViewTypeHelper::ToMetaData(pViewType); }

// The lines of a clipboard text; a line break is LF or CR LF, empty lines drop out.
std::vector<std::string> RemoteOperationsClipboardLines(const std::string& pText) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= pText.size()) {
    auto end = pText.find('\n', start);
    if (end == std::string::npos) end = pText.size();
    std::string line = pText.substr(start, end - start);
    if (line.ends_with('\r')) line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// A progress display for the paste, shown while it lives.
class TRemotePasteProgress {
 public:
  explicit TRemotePasteProgress(std::size_t pCount)
      : fControl(CreateProgressControl(pdoAutoTime | pdoNoMinimize, Translate("Files"))) {
    fControl->SetMax(static_cast<std::int32_t>(pCount));
    fControl->Show();
  }
  ~TRemotePasteProgress() { fControl->Close(); }
  TRemotePasteProgress(const TRemotePasteProgress&) = delete;
  TRemotePasteProgress& operator=(const TRemotePasteProgress&) = delete;

  // False when the user cancelled; else one step on.
  bool Advance() {
    if (fControl->IsCancellationRequested()) return false;
    fControl->StepIt(1);
    return true;
  }

 private:
  const std::shared_ptr<IQelProgressControl> fControl;
};

}  // namespace

void TBaseRemoteStorageRootOperations::ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                      const TShellCommand& pCommand) {
  switch (pCommand.Action()) {
    case TShellAction::saCopy: CopyItem(pItem, pCommand); return;
    case TShellAction::saPaste: PasteInto(pItem); return;
    case TShellAction::saRename: RenameItem(pItem, pCommand.Destination); return;
    case TShellAction::saDelete: DeleteItem(pItem, false); return;
    case TShellAction::saDeleteNoUndo: DeleteItem(pItem, true); return;
    default: TBaseRootOperations::ExecuteCommand(pItem, pCommand); return;
  }
}

void TBaseRemoteStorageRootOperations::CopyItem(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                const TShellCommand& pCommand) {
  const std::string& destination = pCommand.Destination;
  if (destination.empty()) {
    TBaseRootOperations::ExecuteCommand(pItem, pCommand);
  } else if (TURL::IsURL(destination)) {
    RequireRemoteStorageService()->CopyFile(pItem->GetFormattedString(RemoteOperationsColumn(TViewType::vt_FullPath)),
                                            destination);
    NotifyViaRoot(destination, TElementOperation::tvoAdd);
  } else if (TPath::IsRooted(destination)) {
    RequireRemoteStorageService()->DownloadFile(pItem, destination);
  } else {
    throw EOSError(ERROR_PROTOCOL_UNREACHABLE, destination);
  }
}

void TBaseRemoteStorageRootOperations::PasteInto(const std::shared_ptr<IHierarchicalObject>& pFolder) {
  const auto service = RequireRemoteStorageService();
  const auto clipboard = GetClipboardAccess();
  const std::string text = clipboard->GetText();
  bool changed = false;
  if (TURL::IsURL(text)) {
    const auto lines = RemoteOperationsClipboardLines(text);
    TRemotePasteProgress progress(lines.size());
    for (const auto& line : lines) {
      service->CopyFile(line, GetUniqueTargetPath(pFolder->GetFullPath(), line));
      changed = true;
      if (!progress.Advance()) break;
    }
  } else {
    const auto files = clipboard->GetFileList();
    if (!files) throw EOSError(ERROR_INVALID_DATA);
    TRemotePasteProgress progress(files->size());
    for (const auto& path : *files) {
      if (TFile::Exists(path) || (CanUploadFolders() && DirectoryExistsNT(path))) {
        service->UploadFile(path, pFolder);
        changed = true;
      }
      if (!progress.Advance()) break;
    }
  }
  if (changed) NotifyViaRoot(pFolder, TElementOperation::tvoChanged);
}

void TBaseRemoteStorageRootOperations::RenameItem(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                  const std::string& pNewName) {
  const auto service = RequireRemoteStorageService();
  const std::string oldPath = pItem->GetFullPath();
  service->CopyFile(oldPath, TPath::ReplaceLastPart(oldPath, pNewName));
  service->DeleteObject(pItem, false);
  if (const auto setter = Supports<IViewTypeSetter>(pItem))
    setter->SetValue(RemoteOperationsColumn(TViewType::vt_Name), TShellPropertyValue::FromString(pNewName));
}

void TBaseRemoteStorageRootOperations::DeleteItem(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                  const bool pNoUndo) {
  if (pItem->GetObjectType() == THierarchicalObjectType::htFileCollection) {
    THierarchicalObjects members{pItem};
    ExpandFileCollections(members);
    for (const auto& member : members) DeleteItem(member, pNoUndo);
    NotifyViaRoot(pItem, TElementOperation::tvoChanged);
    return;
  }
  RequireRemoteStorageService()->DeleteObject(pItem, pNoUndo);
  NotifyViaRoot(pItem, TElementOperation::tvoRemove);
}

std::shared_ptr<IStream> TBaseRemoteStorageRootOperations::GetStream(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                                     const bool pForce) {
  if (!pForce && pItem->GetPlainValue(RemoteOperationsColumn(TViewType::vt_Size)) > kRemoteStreamSizeLimit)
    return nullptr;
  const auto service = GetRemoteStorageService();
  if (!service) return nullptr;
  return Supports<IStream>(DownloadToTemporaryFile(service, pItem, kNoDownloadSizeLimit));
}

bool TBaseRemoteStorageRootOperations::CanOperate() {
  bool result = TBaseRootOperations::CanOperate();
  if (result) {
    const auto service = GetRemoteStorageService();
    const auto state = service ? service->GetAuthenticationState() : TAuthenticationState::Failed;
    result = state != TAuthenticationState::Failed && state != TAuthenticationState::Cancelled;
  }
  const auto& root = GetRootObject();
  if (!result && root && HasState(root->GetState(), rsAccessible))
    root->SetState(root->GetState() & ~RootStateBit(rsAccessible));
  return result;
}

bool TBaseRemoteStorageRootOperations::CanPaste(const std::shared_ptr<IHierarchicalObject>& pTarget) {
  bool offered = false;
  try {
    const auto clipboard = GetClipboardAccess();
    offered = clipboard->GetFileList().has_value() || StartsTextAscii(clipboard->GetText(), "ssh:");
  } catch (const EClipboardException&) {
    return false;
  }
  return offered && (!pTarget || pTarget->IsFolder());
}

std::string TBaseRemoteStorageRootOperations::GetProtocol() {
  const auto& root = GetRootObject();
  if (!root) return {};
  std::string prefix = root->GetFormattedString(RemoteOperationsColumn(TViewType::vt_ProtocolPrefix));
  if (prefix.ends_with(':')) prefix.pop_back();
  return prefix;
}

std::shared_ptr<IRemoteStorageService> TBaseRemoteStorageRootOperations::GetRemoteStorageService() {
  const auto& root = GetRootObject();
  if (const auto provider = Supports<IRemoteStorageServiceProvider>(root)) return provider->GetRemoteStorageService();
  return Supports<IRemoteStorageService>(root);
}

std::shared_ptr<IRemoteStorageService> TBaseRemoteStorageRootOperations::RequireRemoteStorageService() {
  auto service = GetRemoteStorageService();
  if (!service) throw EInvalidOperation(ClassName() + ": the root has no storage service");
  return service;
}

}  // namespace qel
