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

// The listing that the last work item to end on this thread gave back: a
// walk lists one folder after another on each thread, and taking the listing
// over keeps its buffers instead of growing fresh ones for every folder.
template <class TListing>
class TThreadListing {
 public:
  TThreadListing() : fListing(Spare() ? std::move(Spare()) : std::make_unique<TListing>()) {}
  ~TThreadListing() {
    if (Spare()) return;
    fListing->Entries.Clear();
    fListing->SubFolders.clear();
    Spare() = std::move(fListing);
  }
  TThreadListing(const TThreadListing&) = delete;
  TThreadListing& operator=(const TThreadListing&) = delete;

  TListing& operator*() const noexcept { return *fListing; }

 private:
  static std::unique_ptr<TListing>& Spare() {
    thread_local std::unique_ptr<TListing> spare;
    return spare;
  }

  std::unique_ptr<TListing> fListing;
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
  while (fKeptSubFolder && !IsCancellationRequested() && ProceedWithFolder()) {
    // The folder before is done: its enumerator goes (and with it the open
    // folder once the kept sub-folder has opened inside it).
    fEnumerator = std::move(fKeptSubFolder);
    fParentUID = fKeptSubFolderUID;
    fKeptOne = false;
    ListFolder();
  }
  fKeptSubFolder.reset();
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
  const TThreadListing<TListing> borrowed;
  TListing& listing = *borrowed;
  // One entry made over and over keeps its name's buffer.
  TMftItemData entry;
  try {
    while (ProceedWithFolder()) {
      const auto enumerator = FolderEnumerator();
      if (!enumerator->Next()) break;
      // The number is given when the batch is added.
      entry.AssignFromObject(*enumerator, 0, fParentUID);
      if (entry.Isfolder() && !IsCancellationRequested())
        if (auto child = enumerator->GetChildHierarchicalEnumerator())
          listing.SubFolders.push_back({std::move(child), listing.Entries.Size()});
      listing.Entries.Add(entry);
      if (listing.Entries.Size() >= kBatchEntries && !AddListed(listing)) return;
    }
  } catch (EOSError& error) {
    // What was listed before the error is kept, as are its sub-folders.
    if (ProceedWithFolder() && AddListed(listing)) AddFolderError(error);
    return;
  }
  if (ProceedWithFolder()) (void)AddListed(listing);
}

bool TVirtualMftRootWorkItem::AddListed(TListing& pListing) {
  if (pListing.Entries.Empty()) return true;
  const auto entries = pListing.Entries.Entries();
  const std::int64_t first = fRoot->NextUIDs(static_cast<std::int64_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].Extras.RecordNumber = first + static_cast<std::int64_t>(i);
  fRoot->AddItems(pListing.Entries);
  pListing.Entries.Clear();
  // The folders are in the dictionary before anything inside them. A fill
  // paused meanwhile queues nothing until it runs on, and nothing once
  // cancelled: the folders queued in a paused pool would wait for it.
  const bool proceed = ProceedWithFolder();
  if (proceed)
    for (auto& subFolder : pListing.SubFolders) {
      if (IsCancellationRequested()) break;
      const std::int64_t uid = first + static_cast<std::int64_t>(subFolder.Entry);
      if (!fKeptOne) {
        fKeptOne = true;
        fKeptSubFolder = std::move(subFolder.Enumerator);
        fKeptSubFolderUID = uid;
      } else {
        QueueSubFolder(std::move(subFolder.Enumerator), uid);
      }
    }
  pListing.SubFolders.clear();
  return proceed;
}

void TVirtualMftRootWorkItem::QueueSubFolder(std::shared_ptr<IHierarchicalEnumerator> pEnumerator, std::int64_t pUID) {
  const auto item = New<TVirtualMftRootWorkItem>(fRoot, std::move(pEnumerator), pUID, fFill);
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
