#include "ntfs/MftParallelReader.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>

#include "core/Exceptions.h"
#include "enumerators/Drives.h"
#include "ntfs/MftChunkPlan.h"
#include "ntfs/MftEnumerator.h"
#include "ntfs/MftRecordMerger.h"
#include "ntfs/MftVolumeInformation.h"
#include "platform/VolumeHandle.h"

namespace qel {

namespace {

// Chunks the threads may run ahead of the caller, per thread.
constexpr std::size_t kChunksAheadPerThread = 4;
constexpr std::size_t kInitialNameRoomOfReader = 32;

}  // namespace

// What one thread reads into and parses with.
struct TMftChunkWorker {
  // The buffer is read into before it is parsed: it is not cleared first,
  // which would cost each thread a pass over fresh pages at every fill.
  explicit TMftChunkWorker(std::int64_t bufferBytes)
      : Bytes(static_cast<std::size_t>(bufferBytes)), Buffer(std::make_unique_for_overwrite<std::byte[]>(Bytes)) {
    Item.MftUniqueHardlinkData.resize(kInitialNameRoomOfReader);
  }
  std::size_t Bytes;
  std::unique_ptr<std::byte[]> Buffer;
  TMultiMftItemData Item;
};

void TMftChunkRecords::Clear() noexcept {
  FirstRecord = 0;
  RecordCount = 0;
  Entries.Clear();
  Parts.clear();
  TornRecords = 0;
  YieldedIntactBeyondMft = false;
}

// What the caller and the helpers share; helpers hold it, so it outlives a
// reader whose helpers start late.
class TParallelMftReader::TState {
 public:
  TState(platform::TVolumeHandle handle, std::vector<TMftChunk> chunks, std::int64_t recordSize,
         const TMftVolumeLimits& limits, TMftRecordBitmap bitmap, std::string mountpoint, int threads,
         TParallelMftReader::TIdleWork idleWork)
      : fHandle(std::move(handle)),
        fChunks(std::move(chunks)),
        fRecordSize(recordSize),
        fLimits(limits),
        fBitmap(std::move(bitmap)),
        fMountpoint(std::move(mountpoint)),
        fBufferBytes(BufferBytesFor(fChunks, fRecordSize)),
        fCallerWorker(fBufferBytes),
        fSlots(fChunks.size()),
        fWindow(kChunksAheadPerThread * static_cast<std::size_t>(std::max(threads, 1))),
        fLimit(fChunks.size()),
        fIdleWork(std::move(idleWork)) {
  }

  // A helper's life: chunks until none is left or the reader stops.
  void Help() {
    TMftChunkWorker worker(fBufferBytes);
    std::unique_lock lock(fLock);
    for (;;) {
      if (fStopped || fNext >= fLimit) return;
      if (fNext < fTaken + fWindow) {
        RunClaimed(lock, worker);
        continue;
      }
      // The window is full: the caller's next take makes room for one.
      // Meanwhile the idle work, while there is some.
      if (fIdleWork && RunIdleWork(lock)) continue;
      ++fHelpersWaiting;
      fRoomMade.wait(lock);
      --fHelpersWaiting;
      if (!fStopped && fNext < fLimit && fNext >= fTaken + fWindow) ++fIdleWakes;
    }
  }

  // The caller: the next chunk's records, read by itself when no thread has
  // started that chunk. False after the last chunk; raises its error.
  bool Take(TMftChunkRecords& pChunk) {
    std::unique_lock lock(fLock);
    if (fTaken >= fChunks.size()) return false;
    for (;;) {
      auto& slot = fSlots[fTaken];
      if (slot.Ready) {
        const std::size_t index = fTaken++;
        if (slot.Error) {
          fStopped = true;
          const auto error = slot.Error;
          lock.unlock();
          fRoomMade.notify_all();
          std::rethrow_exception(error);
        }
        std::swap(pChunk, slot.Records);
        slot.Records.Clear();
        fSpare.push_back(std::move(slot.Records));
        fSlots[index] = TSlot{};
        // One more chunk fits in the window: one waiting helper can start it
        // (or leave, when every chunk is started).
        const bool wake = fHelpersWaiting > 0;
        lock.unlock();
        if (wake) fRoomMade.notify_one();
        return true;
      }
      // The chunk it needs next and no thread has started: it reads that one
      // itself. It starts no chunk further on: adding the chunks is the part
      // that takes longest, and a chunk it read ahead would hold up the one
      // a helper finishes meanwhile.
      if (!fStopped && fNext == fTaken && fNext < fLimit) {
        RunClaimed(lock, fCallerWorker);
        continue;
      }
      // Only the chunk it waits for, or the end of the chunks in progress
      // when stopping, wakes the caller.
      ++fCallersWaiting;
      fCallerWakes.wait(lock);
      --fCallersWaiting;
      if (!fSlots[fTaken].Ready && (fStopped || fNext != fTaken || fNext >= fLimit)) ++fIdleWakes;
    }
  }

  void Stop() noexcept {
    std::unique_lock lock(fLock);
    fStopped = true;
    fRoomMade.notify_all();
    ++fCallersWaiting;
    fCallerWakes.wait(lock, [&] { return fRunning == 0; });
    --fCallersWaiting;
  }

  // Wake-ups of a thread that found nothing to do.
  [[nodiscard]] std::int64_t IdleWakes() {
    const std::lock_guard lock(fLock);
    return fIdleWakes;
  }

 private:
  // Under the lock: one piece of idle work without the lock; false when
  // there was none. It counts as running, so that Stop waits for it.
  bool RunIdleWork(std::unique_lock<std::mutex>& lock) {
    ++fRunning;
    lock.unlock();
    const bool done = fIdleWork();
    lock.lock();
    --fRunning;
    if (fStopped && fRunning == 0 && fCallersWaiting > 0) fCallerWakes.notify_all();
    return done;
  }

  // The largest chunk in whole records, so that a table ending inside a
  // record is read as one.
  static std::int64_t BufferBytesFor(const std::vector<TMftChunk>& chunks, std::int64_t recordSize) {
    if (recordSize <= 0) return 0;
    std::int64_t bytes = 0;
    for (const auto& chunk : chunks) bytes = std::max(bytes, chunk.Bytes);
    return (bytes + recordSize - 1) / recordSize * recordSize;
  }

  struct TSlot {
    bool Ready = false;
    std::exception_ptr Error;
    TMftChunkRecords Records;
  };

  // Under the lock: claims the next chunk, works on it without the lock and
  // files the result.
  void RunClaimed(std::unique_lock<std::mutex>& lock, TMftChunkWorker& worker) {
    const std::size_t index = fNext++;
    ++fRunning;
    // Every chunk is started: the helpers waiting for room leave now rather
    // than at the caller's next take or its stop.
    if (fNext >= fLimit && fHelpersWaiting > 0) fRoomMade.notify_all();
    TSlot slot;
    // The vectors of a chunk already taken keep their room.
    if (!fSpare.empty()) {
      slot.Records = std::move(fSpare.back());
      fSpare.pop_back();
    }
    lock.unlock();
    try {
      ReadChunk(fChunks[index], worker, slot.Records);
    } catch (...) {
      slot.Error = std::current_exception();
    }
    lock.lock();
    const bool failed = slot.Error != nullptr;
    if (failed) fLimit = std::min(fLimit, index + 1);
    slot.Ready = true;
    fSlots[index] = std::move(slot);
    --fRunning;
    // Wake the caller only for the chunk it takes next, or for the last
    // chunk in progress when stopping; helpers only when the chunks past a
    // failed one are not to be started.
    if ((index == fTaken || (fStopped && fRunning == 0)) && fCallersWaiting > 0) fCallerWakes.notify_all();
    if (failed && fHelpersWaiting > 0) fRoomMade.notify_all();
  }

  void ReadChunk(const TMftChunk& chunk, TMftChunkWorker& worker, TMftChunkRecords& records) const {
    const auto bytes = static_cast<std::size_t>(chunk.Bytes);
    const std::span<std::byte> buffer(worker.Buffer.get(), worker.Bytes);
    for (const auto& segment : chunk.Segments) {
      const auto error = fHandle.ReadAt(segment.DiskOffset, buffer.subspan(segment.BufferOffset, segment.Length));
      if (error != platform::winerror::ERROR_SUCCESS) throw EOSError(error, fMountpoint);
    }
    const auto recordSize = static_cast<std::size_t>(fRecordSize);
    const std::size_t count = (bytes + recordSize - 1) / recordSize;
    // A table that ends inside a record: the rest of it reads as zeros.
    std::memset(buffer.data() + bytes, 0, count * recordSize - bytes);
    records.FirstRecord = chunk.FirstRecord;
    records.RecordCount = static_cast<std::int64_t>(count);
    auto& item = worker.Item;
    for (std::size_t i = 0; i < count; ++i) {
      const std::int64_t number = chunk.FirstRecord + static_cast<std::int64_t>(i);
      item.Reset();
      FILE_RECORD_HEADER header(buffer.subspan(i * recordSize, recordSize));
      if (!TReadFileMftEnumerator::ParseFileRecord(header, number, fBitmap.IsMarkedInUse(number), fLimits, item,
                                                   records.TornRecords))
        continue;
      const auto base = TReadFileMftEnumerator::BaseReference(header, number);
      if (!item.Damaged &&
          TReadFileMftEnumerator::FiledUnder(header, number) != TReadFileMftEnumerator::kMftOwnRecord)
        records.YieldedIntactBeyondMft = true;
      if (TMftRecordMerger::IsPartOfSeveralRecords(item, base)) {
        auto& part = records.Parts.emplace_back(base, TMultiMftItemData{});
        part.second.AssignStored(item);
        continue;
      }
      for (int position = 0; position < item.NumberOfHardlinks; ++position) records.Entries.Add(item, position);
    }
  }

  const platform::TVolumeHandle fHandle;
  const std::vector<TMftChunk> fChunks;
  const std::int64_t fRecordSize;
  const TMftVolumeLimits fLimits;
  const TMftRecordBitmap fBitmap;
  const std::string fMountpoint;
  const std::int64_t fBufferBytes;
  TMftChunkWorker fCallerWorker;

  std::mutex fLock;
  // Helpers wait here for room in the window; the caller for its chunk.
  std::condition_variable fRoomMade;
  std::condition_variable fCallerWakes;
  int fHelpersWaiting = 0;
  int fCallersWaiting = 0;
  std::int64_t fIdleWakes = 0;
  std::vector<TSlot> fSlots;
  std::vector<TMftChunkRecords> fSpare;
  const std::size_t fWindow;
  // Chunks at and after the limit are not started (one before it failed).
  std::size_t fLimit;
  std::size_t fNext = 0;
  std::size_t fTaken = 0;
  int fRunning = 0;
  bool fStopped = false;
  const TParallelMftReader::TIdleWork fIdleWork;
};

TParallelMftReader::TParallelMftReader(std::string_view pMountpoint, int pThreads, std::int64_t pChunkBytes,
                                       const THelperStarter& pStartHelper, TIdleWork pIdleWork)
    : fMountpoint(MftMountpoint(pMountpoint)) {
  // Fresh volume facts for every fill.
  TMftVolumeInformationCache::RemoveMftVolumeInformation(fMountpoint);
  const auto information = TMftVolumeInformationCache::GetMftVolumeInformation(fMountpoint);
  const std::int64_t lastInUse = information->GetLastMftRecordNumberInUse();
  const std::int64_t recordSize = information->GetBytesPerFileRecordSegment();
  fRecordCount = lastInUse + 1;
  const auto& runs = information->GetMftDataRuns();
  auto chunks = TMftChunkPlanner::PlanAll(std::vector<TDataRuns::TDataRun>(runs.begin(), runs.end()), recordSize,
                                          information->GetBytesPerCluster(), (lastInUse + 1) * recordSize, pChunkBytes);
  const int threads = std::max(1, std::min<int>(pThreads, static_cast<int>(chunks.size())));
  fState = std::make_shared<TState>(OpenVolume(fMountpoint, platform::TVolumeAccess::Sequential), std::move(chunks),
                                    recordSize, TBaseMftEnumerator::VolumeLimits(*information),
                                    information->GetMftRecordBitmap(), fMountpoint, threads, std::move(pIdleWork));
  for (int i = 1; i < threads && pStartHelper; ++i) {
    const std::weak_ptr<TState> weak = fState;
    pStartHelper([weak] {
      if (const auto state = weak.lock()) state->Help();
    });
  }
}

TParallelMftReader::~TParallelMftReader() {
  Stop();
  if (fTornRecords > 0) TReadFileMftEnumerator::ReportTornRecords(fTornRecords, fMountpoint);
}

bool TParallelMftReader::Next(TMftChunkRecords& pChunk) {
  pChunk.Clear();
  if (!fState->Take(pChunk)) {
    if (!fYieldedRecord) TReadFileMftEnumerator::RaiseUnreadableTable(fMountpoint);
    return false;
  }
  fTornRecords += pChunk.TornRecords;
  if (pChunk.YieldedIntactBeyondMft) fYieldedRecord = true;
  return true;
}

void TParallelMftReader::Stop() noexcept { fState->Stop(); }

std::int64_t TParallelMftReader::GetIdleWakeCount() const { return fState->IdleWakes(); }

}  // namespace qel
