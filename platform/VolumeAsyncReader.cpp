/*
 * Serves volume reads on background threads from one queue guarded by fLock. Submit marks the
 * completion pending, queues the request and starts a thread if needed; the threads take requests
 * from the front, read without the lock and report through Finish. fBusy counts requests taken but
 * not finished, so CancelPending can empty the queue and then wait for the rest.
 */
#include "platform/VolumeAsyncReader.h"

#include <algorithm>

#include "platform/OsError.h"

namespace qel::platform {

TVolumeAsyncReader::TVolumeAsyncReader(const TVolumeHandle& handle, int readers)
    : fHandle(handle), fReaders(std::max(readers, 1)) {}

TVolumeAsyncReader::~TVolumeAsyncReader() {
  CancelPending();
  {
    std::lock_guard lock(fLock);
    fStopping = true;
  }
  fWakeUp.notify_all();
  for (auto& thread : fThreads) thread.join();
}

void TVolumeAsyncReader::Submit(std::span<std::byte> buffer, std::vector<TReadSegment> segments,
                                TVolumeReadCompletion& completion) {
  completion.fError = winerror::ERROR_SUCCESS;
  completion.fState.store(TVolumeReadCompletion::kPending, std::memory_order_release);
  {
    std::lock_guard lock(fLock);
    // The new request is counted below: with one thread that is busy, 1 queued + 1 busy exceeds 1
    // and a second starts; if it is idle, 1 + 0 does not.
    fQueue.push_back({buffer, std::move(segments), &completion});
    // A new reader when every reader has a request to serve.
    if (static_cast<int>(fThreads.size()) < fReaders && fQueue.size() + static_cast<std::size_t>(fBusy) > fThreads.size())
      fThreads.emplace_back([this] { Run(); });
  }
  fWakeUp.notify_one();
}

void TVolumeAsyncReader::Wait(const TVolumeReadCompletion& completion) {
  if (!completion.IsPending()) return;
  std::unique_lock lock(fLock);
  // Finish runs under the same lock, so its notification cannot slip in between the check and the
  // wait.
  fFinished.wait(lock, [&] { return !completion.IsPending(); });
}

void TVolumeAsyncReader::Finish(TVolumeReadCompletion& completion, std::uint32_t error) noexcept {
  // Written before the release store, so that a thread that sees the read as done also sees its
  // error.
  completion.fError = error;
  completion.fState.store(TVolumeReadCompletion::kDone, std::memory_order_release);
  fFinished.notify_all();
}

void TVolumeAsyncReader::CancelPending() {
  std::unique_lock lock(fLock);
  for (auto& request : fQueue) Finish(*request.Completion, winerror::ERROR_OPERATION_ABORTED);
  fQueue.clear();
  fIdle.wait(lock, [this] { return fBusy == 0; });
}

std::uint32_t TVolumeAsyncReader::Perform(const TRequest& request) const noexcept {
  for (const auto& segment : request.Segments) {
    // Checking the offset first keeps the subtraction from wrapping. With 100 bytes, offset 90 and
    // length 20, only 10 remain and the request is refused.
    if (segment.BufferOffset > request.Buffer.size() || request.Buffer.size() - segment.BufferOffset < segment.Length)
      return winerror::ERROR_INVALID_PARAMETER;
    const auto error = fHandle.ReadAt(segment.DiskOffset, request.Buffer.subspan(segment.BufferOffset, segment.Length));
    if (error != winerror::ERROR_SUCCESS) return error;
  }
  return winerror::ERROR_SUCCESS;
}

void TVolumeAsyncReader::Run() {
  std::unique_lock lock(fLock);
  for (;;) {
    fWakeUp.wait(lock, [this] { return fStopping || !fQueue.empty(); });
    // An empty queue here means stopping; requests still queued are served first.
    if (fQueue.empty()) return;
    TRequest request = std::move(fQueue.front());
    fQueue.pop_front();
    ++fBusy;
    lock.unlock();
    const std::uint32_t error = Perform(request);
    lock.lock();
    Finish(*request.Completion, error);
    --fBusy;
    fIdle.notify_all();
  }
}

}  // namespace qel::platform
