#pragma once
// Reads the master file table of one volume on several threads. Each thread
// takes the next chunk of the table, reads it with a request of its own (so
// that as many reads are in flight as threads work) and parses its records;
// the caller takes the chunks' records in table order, and reads the chunk it
// needs next itself when no thread has started it. Threads stay at most a
// window of chunks ahead of the caller, so memory stays bounded however
// slowly the caller takes them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ntfs/MftEntryBatch.h"
#include "ntfs/MftItemData.h"
#include "ntfs/MftRecord.h"

namespace qel {

// What one chunk of the table yielded, in table order.
struct TMftChunkRecords {
  std::int64_t FirstRecord = 0;
  std::int64_t RecordCount = 0;
  // One entry per name of each record that holds its whole file.
  TMftEntryBatch Entries;
  // The records of files in several records, each with the file it belongs
  // to as the record names it; only their stored names are kept.
  std::vector<std::pair<TMftBaseReference, TMultiMftItemData>> Parts;
  // Torn or damaged records, skipped.
  std::int64_t TornRecords = 0;
  // An intact record other than that of $MFT itself yielded entries or parts.
  bool YieldedIntactBeyondMft = false;

  void Clear() noexcept;
};

class TParallelMftReader {
 public:
  // Runs the work on another thread, now or later; work that starts after
  // the reader has gone returns at once.
  using THelperStarter = std::function<void(std::function<void()>)>;
  // Work for a helper that would otherwise wait for room in the window
  // (the caller being slower than the readers): one small piece a call, on
  // several helpers at once; false when there is none now. Must not raise.
  using TIdleWork = std::function<bool()>;

  // pThreads: the threads that read and parse, the caller's included (at
  // least 1); pStartHelper is asked for the others. Volume facts are read
  // here: raises what TMftVolumeInformation raises. Stop (and so the
  // destructor) waits for idle work in progress.
  TParallelMftReader(std::string_view pMountpoint, int pThreads, std::int64_t pChunkBytes,
                     const THelperStarter& pStartHelper, TIdleWork pIdleWork = {});
  // Stop, and the debug line about torn records.
  ~TParallelMftReader();
  TParallelMftReader(const TParallelMftReader&) = delete;
  TParallelMftReader& operator=(const TParallelMftReader&) = delete;

  // The next chunk's records in table order; false after the last chunk.
  // Raises EOSError for a chunk that could not be read (or that the volume
  // ends inside), and after the last chunk when no chunk yielded a record but
  // that of $MFT itself (see TReadFileMftEnumerator::Next).
  bool Next(TMftChunkRecords& pChunk);
  // No chunk is started any more; waits for those in progress.
  void Stop() noexcept;

  // Records of the table up to the last one in use: what the fill may add.
  [[nodiscard]] std::int64_t GetRecordCount() const noexcept { return fRecordCount; }
  // Torn or damaged records of the chunks taken so far.
  [[nodiscard]] std::int64_t GetTornRecordCount() const noexcept { return fTornRecords; }
  // Wake-ups of a thread (a helper or the caller) that found nothing to do:
  // what waking more threads than can proceed costs, for tests and benchmarks.
  [[nodiscard]] std::int64_t GetIdleWakeCount() const;

  class TState;

 private:
  std::shared_ptr<TState> fState;
  std::string fMountpoint;
  std::int64_t fTornRecords = 0;
  std::int64_t fRecordCount = 0;
  // A record other than that of $MFT itself was yielded.
  bool fYieldedRecord = false;
};

}  // namespace qel
