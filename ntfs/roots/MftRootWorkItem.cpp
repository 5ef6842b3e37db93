#include "ntfs/roots/MftRootWorkItem.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/containers/DictionaryInterfaces.h"
#include "core/threading/Future.h"
#include "core/threading/Processors.h"
#include "ntfs/FileDictionary.h"
#include "ntfs/MftEnumerator.h"
#include "ntfs/MftParallelReader.h"
#include "ntfs/MftRecordMerger.h"
#include "ntfs/roots/MftRootOptions.h"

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

// Lets go of the file dictionary's room made ahead when the fill ends.
class TMftFillRoomDropper {
 public:
  explicit TMftFillRoomDropper(TFileDictionary* pFiles) : fFiles(pFiles) {}
  ~TMftFillRoomDropper() {
    if (fFiles) fFiles->DropRoomAhead();
  }
  TMftFillRoomDropper(const TMftFillRoomDropper&) = delete;
  TMftFillRoomDropper& operator=(const TMftFillRoomDropper&) = delete;

 private:
  TFileDictionary* const fFiles;
};

// The most threads one fill reads with.
constexpr int kMaxFillThreads = 16;

}  // namespace

TMftRootWorkItem::TMftRootWorkItem(std::shared_ptr<IBaseMftRoot> pRoot)
    : TBasicWorkItem(pRoot ? pRoot->GetCancellationToken() : nullptr), fRoot(std::move(pRoot)) {
  if (!fRoot) throw EArgumentNilException("pRoot");
  SetFireOnWorkDoneSynchronized(false);
}

void TMftRootWorkItem::DoWork() {
  if (!Claim()) return;
  const TMftFillEndNotice notice(fOnFillEnded);
  // The root hears of the error before the end notice finishes its scan.
  // A root disposed while it fills closes what the fill reads: a read that
  // fails after the cancel is the cancel's doing, not an error to report.
  try {
    Fill();
  } catch (EOSError& error) {
    if (IsCancellationRequested()) return;
    fRoot->FillFailed(GetOSErrorMessage(error));
    throw;
  } catch (const std::exception& error) {
    if (IsCancellationRequested()) return;
    fRoot->FillFailed(error.what());
    throw;
  }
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

int TMftRootWorkItem::FillThreadCount(const TFillSettings& pSettings) {
  if (pSettings.Threads > 0) return pSettings.Threads;
  return std::clamp(std::min(GetNumberOfUsableProcessors(), MftRootMaximumThreads()), 1, kMaxFillThreads);
}

void TMftRootWorkItem::Fill() {
  fRoot->AuthenticateStorage();
  const int threads = FillThreadCount(fSettings);
  if (threads == 1)
    FillSequentially();
  else
    FillInParallel(threads);
  ListSubFolders();
}

void TMftRootWorkItem::FillSequentially() {
  const auto enumerator =
      New<TReadFileMftEnumerator>(MftMountpoint(fRoot->GetPath()), std::shared_ptr<ICancellationIndicator>(shared_from_this()));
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
  pending.ReportTornRecords(MftMountpoint(fRoot->GetPath()));
}

void TMftRootWorkItem::FillInParallel(int pThreads) {
  const auto pool = fRoot->GetScanThreads();
  const auto startHelper = [&pool](std::function<void()> help) {
    (void)TFuture<bool>::CreateAndQueue(
        [help = std::move(help)] {
          help();
          return true;
        },
        nullptr, pool);
  };
  // Adding the entries on this thread is what limits a fill on many
  // threads: helpers that wait for it make the file dictionary's next blocks
  // meanwhile, so that it writes to memory already mapped.
  const auto files = std::dynamic_pointer_cast<TFileDictionary>(fRoot->GetFillFiles());
  TParallelMftReader::TIdleWork makeRoom;
  if (files) makeRoom = [files] { return files->MakeRoomAhead(); };
  // Room made ahead and not used goes when the fill ends, however it ends,
  // after the reader has stopped its helpers.
  const TMftFillRoomDropper dropRoom(files.get());
  TParallelMftReader reader(MftMountpoint(fRoot->GetPath()), pThreads, fSettings.ChunkBytes, startHelper, makeRoom);
  if (files) files->Reserve(static_cast<std::size_t>(reader.GetRecordCount()));

  // Each chunk's plain records are added as one batch, in table order; the
  // records of files in several records wait in the merger, fed in table
  // order as the streaming reader would feed it.
  TMftRecordMerger pending;
  TMftEntryBatch merged;
  const auto collect = [&merged](const TMftItemData& entry) { merged.Add(entry); };
  TMftChunkRecords chunk;
  while (Proceed() && reader.Next(chunk)) {
    for (const auto& [base, part] : chunk.Parts) pending.Accept(part, base, collect);
    if (!chunk.Entries.Empty()) fRoot->AddItems(chunk.Entries);
  }
  reader.Stop();
  if (!Proceed()) return;
  pending.Flush(collect);
  pending.ReportTornRecords(MftMountpoint(fRoot->GetPath()));
  if (!merged.Empty()) fRoot->AddItems(merged);
}

void TMftRootWorkItem::ListSubFolders() {
  const auto hierarchical = Supports<IHierarchicalMftRoot>(fRoot);
  if (!hierarchical || !Proceed()) return;
  const auto subFolders = hierarchical->GetFillSubFolderDictionary();
  const auto parents = fRoot->GetFillFolders()->GetParents();
  // In steps, looking at the status between them.
  constexpr std::size_t kStep = 4096;
  for (std::size_t first = 0; first < parents.size(); first += kStep) {
    if (!Proceed()) return;
    subFolders->AddRange(std::span(parents).subspan(first, std::min(kStep, parents.size() - first)));
  }
}

}  // namespace qel
