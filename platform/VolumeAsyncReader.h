#pragma once
// Reads of a volume that complete in the background: the counterpart of
// overlapped ReadFile calls. Reader threads take the requests in the order
// they were submitted and fill each request's buffer with pread, while the
// submitting thread works on buffers that are already complete. With several
// readers, as many requests are in flight at once, so that a device with
// deep queues is read at its speed; each request completes on its own.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/VolumeHandle.h"

namespace qel::platform {

// Bytes of the volume from DiskOffset on, into the buffer from BufferOffset on.
struct TReadSegment {
  std::int64_t DiskOffset = 0;
  std::size_t BufferOffset = 0;
  std::size_t Length = 0;
};

// The state of one submitted read, kept with its buffer (the counterpart of
// an OVERLAPPED): pending from Submit until the reader thread is done with it.
class TVolumeReadCompletion {
 public:
  [[nodiscard]] bool IsPending() const noexcept { return fState.load(std::memory_order_acquire) == kPending; }
  // ERROR_SUCCESS, the read's error, or ERROR_OPERATION_ABORTED for a read
  // cancelled before it started; meaningful once the read is not pending.
  [[nodiscard]] std::uint32_t Error() const noexcept { return fError; }

 private:
  friend class TVolumeAsyncReader;
  static constexpr int kIdle = 0;
  static constexpr int kPending = 1;
  static constexpr int kDone = 2;

  std::atomic<int> fState{kIdle};
  std::uint32_t fError = 0;
};

class TVolumeAsyncReader {
 public:
  // The handle must outlive the reader. readers: the most requests read at
  // the same time (at least 1).
  explicit TVolumeAsyncReader(const TVolumeHandle& handle, int readers = 1);
  // Cancels what has not started and waits for the reads in progress.
  ~TVolumeAsyncReader();
  TVolumeAsyncReader(const TVolumeAsyncReader&) = delete;
  TVolumeAsyncReader& operator=(const TVolumeAsyncReader&) = delete;

  // Queues a read of the segments into buffer; the completion is pending
  // until it is done. Buffer and completion must stay until then. Bytes
  // beyond the end of the volume read as zeros.
  void Submit(std::span<std::byte> buffer, std::vector<TReadSegment> segments, TVolumeReadCompletion& completion);
  // Blocks until the read of the completion is no longer pending.
  void Wait(const TVolumeReadCompletion& completion);
  // Completes every queued read that has not started as cancelled, then
  // waits for those in progress.
  void CancelPending();

 private:
  struct TRequest {
    std::span<std::byte> Buffer;
    std::vector<TReadSegment> Segments;
    TVolumeReadCompletion* Completion = nullptr;
  };

  void Run();
  // Under fLock: the completion is done, and waiters are told.
  void Finish(TVolumeReadCompletion& completion, std::uint32_t error) noexcept;
  [[nodiscard]] std::uint32_t Perform(const TRequest& request) const noexcept;

  const TVolumeHandle& fHandle;
  const int fReaders;
  std::mutex fLock;
  std::condition_variable fWakeUp;
  std::condition_variable fIdle;
  std::condition_variable fFinished;
  std::deque<TRequest> fQueue;
  int fBusy = 0;
  bool fStopping = false;
  // Started as requests come, up to fReaders.
  std::vector<std::thread> fThreads;
};

}  // namespace qel::platform
