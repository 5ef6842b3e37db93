#include "ntfs/roots/VirtualMftRootWorkItem.h"

#include <string>
#include <utility>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/paths/URL.h"
#include "enumerators/EnumeratorFactory.h"
#include "model/results/HierarchicalBaseDummy.h"
#include "ntfs/MftItemData.h"
#include "ntfs/roots/MftRootOptions.h"

namespace qel {

namespace {

// Leaves the fill however the work item's DoWork ends.
class TVirtualFillLeaver {
 public:
  explicit TVirtualFillLeaver(TVirtualMftRootFill& pFill) : fFill(pFill) {}
  ~TVirtualFillLeaver() { fFill.Leave(); }
  TVirtualFillLeaver(const TVirtualFillLeaver&) = delete;
  TVirtualFillLeaver& operator=(const TVirtualFillLeaver&) = delete;

 private:
  TVirtualMftRootFill& fFill;
};

}  // namespace

void TVirtualMftRootFill::Leave() {
  if (fPending.fetch_sub(1) == 1 && fOnEnded) fOnEnded();
}

TVirtualMftRootWorkItem::TVirtualMftRootWorkItem(const std::shared_ptr<IVirtualMftRoot>& pRoot)
    : TVirtualMftRootWorkItem(pRoot, nullptr, kTopParentUID, New<TVirtualMftRootFill>()) {}

TVirtualMftRootWorkItem::TVirtualMftRootWorkItem(const std::shared_ptr<IVirtualMftRoot>& pRoot,
                                                 std::shared_ptr<IHierarchicalEnumerator> pEnumerator,
                                                 std::int64_t pParentUID, std::shared_ptr<TVirtualMftRootFill> pFill)
    : TMftRootWorkItem(pRoot),
      fRoot(pRoot),
      fParentUID(pParentUID),
      fEnumerator(std::move(pEnumerator)),
      fFill(std::move(pFill)) {}

void TVirtualMftRootWorkItem::DoWork() {
  if (!Claim()) return;
  // Sub-folder items exist only once the top item runs, so the handler is
  // in place before any item can end.
  if (IsTopWorkItem()) fFill->SetOnEnded(OnFillEnded());
  const TVirtualFillLeaver leaver(*fFill);
  ListFolder();
}

void TVirtualMftRootWorkItem::EndUnrun() {
  if (IsTopWorkItem()) fFill->SetOnEnded(OnFillEnded());
  fFill->Leave();
}

bool TVirtualMftRootWorkItem::ProceedWithFolder() { return WaitWhilePaused(); }

std::shared_ptr<IHierarchicalEnumerator> TVirtualMftRootWorkItem::FolderEnumerator() {
  if (!fEnumerator) {
    THierarchicalEnumeratorFlags flags = MftRootEnumeratorFlags();
    flags.Include(THierarchicalEnumeratorFlag::heoFollowLinks);
    fEnumerator = THierarchicalEnumeratorFactory::CreateForPath(
        fRoot->GetPath(), THierarchicalEnumeratorOptions::Create(flags, nullptr), true);
  }
  return fEnumerator;
}

void TVirtualMftRootWorkItem::ListFolder() {
  if (IsTopWorkItem() && !TURL::LooksLikeWebDavOrHTTP(fRoot->GetPath())) fRoot->AuthenticateStorage();
  try {
    while (ProceedWithFolder()) {
      const auto enumerator = FolderEnumerator();
      if (!enumerator->Next()) return;
      fUID = fRoot->NextUID();
      TMftItemData entry;
      entry.AssignFromObject(*enumerator, fUID, fParentUID);
      const bool folder = entry.Isfolder();
      if (!ProceedWithFolder()) return;
      fRoot->AddItem(std::move(entry));
      if (!folder) continue;
      if (auto child = enumerator->GetChildHierarchicalEnumerator(); child && !IsCancellationRequested())
        QueueSubFolder(std::move(child));
    }
  } catch (EOSError& error) {
    if (ProceedWithFolder()) AddFolderError(error);
  }
}

void TVirtualMftRootWorkItem::QueueSubFolder(std::shared_ptr<IHierarchicalEnumerator> pEnumerator) {
  const auto item = New<TVirtualMftRootWorkItem>(fRoot, std::move(pEnumerator), fUID, fFill);
  fFill->Enter();
  try {
    fRoot->GetScanThreads()->AddWorkItem(item->AsWorkItem(), TPriority::Normal);
  } catch (const EInvalidOperation&) {
    // The pool is going away with its root: the folder is not listed.
    if (item->Claim()) fFill->Leave();
  }
}

void TVirtualMftRootWorkItem::AddFolderError(EOSError& pError) {
  std::string path = fRoot->GetPath();
  if (fEnumerator) path = fEnumerator->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPathWithoutName));
  fRoot->AddError(THierarchicalBaseDummy::Create(path, GetOSErrorMessage(pError), fRoot));
}

}  // namespace qel
