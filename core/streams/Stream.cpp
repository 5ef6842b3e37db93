/*
 * Supplies the shared parts of the stream interface and an in-memory stream. The base methods are
 * built on the virtual Read, Write and Seek, so they work for derived streams too.
 */
#include "core/streams/Stream.h"

#include <algorithm>
#include <cstring>

#include "core/Exceptions.h"
#include "platform/OsError.h"

namespace qel {

// Seeks to the end and back, so the position is unchanged unless a seek throws.
std::int64_t TStream::GetSize() {
  const std::int64_t position = GetPosition();
  const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, std::size_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::size_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EStreamError("Stream write error");
}

std::size_t TBytesStream::Read(void* buffer, std::size_t count) {
  // The position may lie beyond the end after a Seek; this also keeps the subtraction below from
  // wrapping.
  if (fPosition >= fBytes.size()) return 0;
  const std::size_t done = std::min(count, fBytes.size() - fPosition);
  std::memcpy(buffer, fBytes.data() + fPosition, done);
  fPosition += done;
  return done;
}

std::size_t TBytesStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return 0;
  // Fills a gap with zeros: 2 bytes written at position 5 of a 3-byte stream make 7, with bytes 3
  // and 4 zero.
  if (fBytes.size() < fPosition + count) fBytes.resize(fPosition + count);
  std::memcpy(fBytes.data() + fPosition, buffer, count);
  fPosition += count;
  return count;
}

std::int64_t TBytesStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                            : origin == TSeekOrigin::soCurrent ? static_cast<std::int64_t>(fPosition)
                                                               : GetSize();
  const std::int64_t target = base + offset;
  // Thrown before fPosition changes.
  if (target < 0) throw EOSError(platform::winerror::ERROR_NEGATIVE_SEEK);
  fPosition = static_cast<std::size_t>(target);
  return target;
}

void TBytesStream::SetSize(std::int64_t size) {
  if (size < 0) throw EOSError(platform::winerror::ERROR_INVALID_PARAMETER);
  fBytes.resize(static_cast<std::size_t>(size));
  fPosition = std::min(fPosition, fBytes.size());
}

}  // namespace qel
