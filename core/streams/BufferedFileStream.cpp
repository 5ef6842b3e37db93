/*
 * Keeps one buffer between the caller and a file descriptor and uses it for read-ahead or for
 * pending writes, not for both at once. The descriptor runs ahead of fPosition by the unread bytes
 * while reading and lags behind it by fWriteCount while writing. Read, Seek, GetSize and SetSize
 * therefore flush pending writes before they use the descriptor, and Write first drops the
 * read-ahead and moves the descriptor back.
 */
#include "core/streams/BufferedFileStream.h"

#include <algorithm>
#include <cstring>

namespace qel {

TBufferedFileStream::TBufferedFileStream(const std::string& fileName, TFileMode mode, std::size_t bufferSize)
    : TFileStream(fileName, mode), fBuffer(bufferSize) {}

TBufferedFileStream::TBufferedFileStream(int handle, std::size_t bufferSize) : fBuffer(bufferSize) {
  // Ownership comes before the seek: if the seek raises, the base destructor still closes the
  // descriptor.
  TakeHandle(handle, true);
  fPosition = THandleStream::Seek(0, TSeekOrigin::soCurrent);
}

TBufferedFileStream::~TBufferedFileStream() {
  try {
    FlushBuffer();
  } catch (...) {
  }
}

void TBufferedFileStream::FlushBuffer() {
  if (fWriteCount == 0) return;
  const std::size_t count = fWriteCount;
  // Reset before the write, so that after a failure neither the next call nor the destructor
  // writes the same bytes again.
  fWriteCount = 0;
  // Unbuffered: the descriptor's own write, which writes all or raises.
  THandleStream::Write(fBuffer.data(), count);
}

void TBufferedFileStream::DiscardReadAhead() {
  // Only unread bytes leave the descriptor ahead of the stream position.
  const bool descriptorAhead = fReadIndex != fReadEnd;
  fReadIndex = fReadEnd = 0;
  if (descriptorAhead) THandleStream::Seek(fPosition, TSeekOrigin::soBeginning);
}

std::size_t TBufferedFileStream::Read(void* buffer, std::size_t count) {
  FlushBuffer();
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    if (fReadIndex == fReadEnd) {
      const std::size_t wanted = count - done;
      if (wanted >= fBuffer.size()) {
        // Large reads go straight into the caller's buffer.
        const std::size_t got = ReadSome(out + done, wanted);
        done += got;
        fPosition += static_cast<std::int64_t>(got);
        if (got == 0) break;
        continue;
      }
      fReadIndex = 0;
      fReadEnd = ReadSome(fBuffer.data(), fBuffer.size());
      if (fReadEnd == 0) break;
    }
    const std::size_t step = std::min(count - done, fReadEnd - fReadIndex);
    std::memcpy(out + done, fBuffer.data() + fReadIndex, step);
    fReadIndex += step;
    done += step;
    fPosition += static_cast<std::int64_t>(step);
  }
  return done;
}

std::size_t TBufferedFileStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return 0;
  DiscardReadAhead();
  const auto* in = static_cast<const char*>(buffer);
  // With a buffer of 8 and 6 bytes pending, 2 more fit; 4 more flush the 6 and are then buffered;
  // 8 or more flush and go straight to the file, behind the older bytes.
  if (fWriteCount + count > fBuffer.size()) {
    FlushBuffer();
    if (count >= fBuffer.size()) {
      THandleStream::Write(in, count);
      fPosition += static_cast<std::int64_t>(count);
      return count;
    }
  }
  std::memcpy(fBuffer.data() + fWriteCount, in, count);
  fWriteCount += count;
  fPosition += static_cast<std::int64_t>(count);
  return count;
}

std::int64_t TBufferedFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  if (origin == TSeekOrigin::soCurrent && offset == 0) return fPosition;
  FlushBuffer();
  // Relative offsets count from fPosition, as the descriptor may be further on: at position 10
  // with read-ahead up to 100, an offset of 5 means 15.
  std::int64_t target = offset;
  if (origin == TSeekOrigin::soCurrent) target = fPosition + offset;
  if (origin == TSeekOrigin::soEnd) target = THandleStream::GetSize() + offset;
  // Moving inside the read-ahead keeps it.
  const std::int64_t bufferStart = fPosition - static_cast<std::int64_t>(fReadIndex);
  if (fReadEnd != 0 && target >= bufferStart && target <= bufferStart + static_cast<std::int64_t>(fReadEnd)) {
    fReadIndex = static_cast<std::size_t>(target - bufferStart);
    fPosition = target;
    return fPosition;
  }
  fReadIndex = fReadEnd = 0;
  fPosition = THandleStream::Seek(target, TSeekOrigin::soBeginning);
  return fPosition;
}

std::int64_t TBufferedFileStream::GetSize() {
  FlushBuffer();
  return THandleStream::GetSize();
}

void TBufferedFileStream::SetSize(std::int64_t size) {
  // Pending bytes go out under the old size; written after the truncation, they could make the
  // file grow again.
  FlushBuffer();
  DiscardReadAhead();
  THandleStream::SetSize(size);
  fPosition = std::min(fPosition, size);
  THandleStream::Seek(fPosition, TSeekOrigin::soBeginning);
}

}  // namespace qel
