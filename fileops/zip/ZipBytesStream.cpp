/*
 * Reads and writes a byte string through the IStream calls. Read, Write, Seek and CopyTo share one
 * position, which Seek or a shrinking SetSize can leave past the end. Read and CopyTo then find
 * nothing available, while Write grows the string to reach it.
 */
#include "fileops/zip/ZipBytesStream.h"

#include <algorithm>
#include <cstring>

namespace qel {

HRESULT TZipBytesStream::Read(void* buffer, std::uint32_t count, std::uint32_t* read) {
  if (read) *read = 0;
  if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
  // The comparison comes first because the subtraction is unsigned and would wrap with the
  // position past the end. With 10 bytes, position 8 and count 5, available is 2, so 2 bytes are
  // copied and S_FALSE reports the short read.
  const std::uint64_t available = fPosition < fBytes.size() ? fBytes.size() - fPosition : 0;
  const auto got = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, available));
  if (got > 0) std::memcpy(buffer, fBytes.data() + fPosition, got);
  fPosition += got;
  if (read) *read = got;
  return got < count ? S_FALSE : S_OK;
}

HRESULT TZipBytesStream::Write(const void* buffer, std::uint32_t count, std::uint32_t* written) {
  if (written) *written = 0;
  if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
  // Growing from the old end also fills any gap with zeros: 3 bytes written at position 12 of a
  // 10-byte stream make it 15 long, with bytes 10 and 11 zero.
  if (fPosition + count > fBytes.size()) fBytes.resize(fPosition + count);
  if (count > 0) std::memcpy(fBytes.data() + fPosition, buffer, count);
  fPosition += count;
  if (written) *written = count;
  return S_OK;
}

HRESULT TZipBytesStream::Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) {
  std::int64_t base = 0;
  switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(fPosition); break;
    case STREAM_SEEK_END: base = static_cast<std::int64_t>(fBytes.size()); break;
    default: return STG_E_INVALIDFUNCTION;
  }
  // Only a target before the start is refused, and fPosition is then unchanged. A target past the
  // end is accepted and does not grow the bytes.
  if (base + move < 0) return STG_E_SEEKERROR;
  fPosition = static_cast<std::uint64_t>(base + move);
  if (newPosition) *newPosition = fPosition;
  return S_OK;
}

HRESULT TZipBytesStream::SetSize(std::uint64_t newSize) {
  // Growth appends zeros. The position stays put even when the bytes shrink below it.
  fBytes.resize(newSize);
  return S_OK;
}

HRESULT TZipBytesStream::CopyTo(IStream& target, std::uint64_t count, std::uint64_t* read, std::uint64_t* written) {
  const std::uint64_t available = fPosition < fBytes.size() ? fBytes.size() - fPosition : 0;
  const std::uint64_t take = std::min(count, available);
  std::uint64_t done = 0;
  HRESULT result = S_OK;
  while (done < take) {
    // Write takes a 32-bit count, so larger copies go in pieces of at most 1 GiB: 2.5 GiB takes
    // three calls.
    const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(take - done, 1u << 30));
    std::uint32_t put = 0;
    result = target.Write(fBytes.data() + fPosition + done, chunk, &put);
    done += put;
    if (!Succeeded(result) || put < chunk) break;
  }
  // Advances by what the target reported as written, so after a failure the position stands at the
  // first byte not taken.
  fPosition += done;
  if (read) *read = done;
  if (written) *written = done;
  return Succeeded(result) ? S_OK : result;
}

HRESULT TZipBytesStream::Stat(TStatStg& stat, std::uint32_t flags) {
  stat = TStatStg{};
  if (!(flags & STATFLAG_NONAME)) stat.Name = fName;
  stat.Type = STGTY_STREAM;
  stat.Size = fBytes.size();
  return S_OK;
}

HRESULT TZipBytesStream::Clone(std::shared_ptr<IStream>& clone) {
  // The clone gets its own copy of the bytes, so later writes to either stream do not show in the
  // other.
  auto copy = New<TZipBytesStream>(fBytes, fName);
  copy->fPosition = fPosition;
  clone = copy;
  return S_OK;
}

}  // namespace qel
