#include "ntfs/roots/MftRootWorkItem.h"

#include <string>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/containers/DictionaryInterfaces.h"
#include "ntfs/MftEnumerator.h"
#include "ntfs/MftRecordMerger.h"

namespace qel {

namespace {

// Runs the handler when the fill leaves, normally or by an error.
class TMftFillEndNotice {
 public:
  explicit TMftFillEndNotice(const std::function<void()>& pHandler) : fHandler(pHandler) {}
  ~TMftFillEndNotice() {
    if (fHandler) fHandler();
  }
  TMftFillEndNotice(const TMftFillEndNotice&) = delete;
  TMftFillEndNotice& operator=(const TMftFillEndNotice&) = delete;

 private:
  const std::function<void()>& fHandler;
};

// Closes the volume however the fill ends.
class TMftFillEnumeratorCloser {
 public:
  explicit TMftFillEnumeratorCloser(TReadFileMftEnumerator& pEnumerator) : fEnumerator(pEnumerator) {}
  ~TMftFillEnumeratorCloser() { fEnumerator.Dispose(); }
  TMftFillEnumeratorCloser(const TMftFillEnumeratorCloser&) = delete;
  TMftFillEnumeratorCloser& operator=(const TMftFillEnumeratorCloser&) = delete;

 private:
  TReadFileMftEnumerator& fEnumerator;
};

}  // namespace

TMftRootWorkItem::TMftRootWorkItem(std::shared_ptr<IBaseMftRoot> pRoot)
    : TBasicWorkItem(pRoot ? pRoot->GetCancellationToken() : nullptr), fRoot(std::move(pRoot)) {
  if (!fRoot) throw EArgumentNilException("pRoot");
  SetFireOnWorkDoneSynchronized(false);
}

void TMftRootWorkItem::DoWork() {
  if (!Claim()) return;
  const TMftFillEndNotice notice(fOnFillEnded);
  Fill();
}

void TMftRootWorkItem::Terminate() {
  TBasicWorkItem::Terminate();
  if (Claim()) EndUnrun();
}

void TMftRootWorkItem::EndUnrun() {
  if (fOnFillEnded) fOnFillEnded();
}

bool TMftRootWorkItem::Proceed() {
  if (!fStopped) fStopped = !WaitWhilePaused();
  return !fStopped;
}

void TMftRootWorkItem::Fill() {
  fRoot->AuthenticateStorage();
  std::string drive = fRoot->GetPath();
  if (!drive.ends_with('/')) drive += '/';
  const auto enumerator = New<TReadFileMftEnumerator>(drive, std::shared_ptr<ICancellationIndicator>(shared_from_this()));
  const TMftFillEnumeratorCloser closer(*enumerator);

  // Plain records give their entries while the table is read; files in
  // several records wait in the merger for the end of the table.
  TMftRecordMerger pending;
  const auto add = [this](const TMftItemData& entry) {
    if (Proceed()) fRoot->AddItem(entry);
  };
  while (Proceed() && enumerator->Next()) pending.Accept(*enumerator, add);
  if (!Proceed()) return;
  pending.Flush(add);

  const auto hierarchical = Supports<IHierarchicalMftRoot>(fRoot);
  if (!hierarchical || !Proceed()) return;
  const auto subFolders = hierarchical->GetSubFolderDictionary();
  const auto folders = fRoot->GetFolders()->GetEnumerator();
  for (const auto& folder : *folders) {
    if (!Proceed()) return;
    subFolders->Add(folder.Value.MftUniqueHardlinkData.ParentFRN, folder.Key);
  }
}

}  // namespace qel
