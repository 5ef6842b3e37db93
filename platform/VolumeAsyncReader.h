#pragma once
// Reads of a volume that complete in the background: the counterpart of
// overlapped ReadFile calls. A reader thread takes the requests in the order
// they were submitted and fills each request's buffer with pread, while the
// submitting thread works on buffers that are already complete.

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
  // The handle must outlive the reader.
  explicit TVolumeAsyncReader(const TVolumeHandle& handle);
  // Cancels what has not started and waits for the read in progress.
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
  // waits for the one in progress.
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
  std::mutex fLock;
  std::condition_variable fWakeUp;
  std::condition_variable fIdle;
  std::condition_variable fFinished;
  std::deque<TRequest> fQueue;
  bool fBusy = false;
  bool fStopping = false;
  std::thread fThread;
};

}  // namespace qel::platform
