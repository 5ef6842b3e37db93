/*
 * Implements the COM-style stream over one file descriptor that the object owns from construction
 * until Dispose. Calls go straight to the platform layer without a buffer here, so reads, writes,
 * seeks and copies share the descriptor's own position. Failures come back as result codes, except
 * in Open, which raises. Byte counts and positions are handed out through optional pointers, which
 * may be null.
 */
#include "core/files/ComStream.h"

#include <algorithm>
#include <vector>

#include "core/Exceptions.h"
#include "core/files/FileInternal.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

using namespace platform::winerror;

TFileDescriptorStream::TFileDescriptorStream(int handle, std::string name) : fHandle(handle), fName(std::move(name)) {}

TFileDescriptorStream::~TFileDescriptorStream() { Dispose(); }

std::shared_ptr<TFileDescriptorStream> TFileDescriptorStream::Open(std::string_view path) {
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::ReadWrite;
  options.Disposition = platform::TOpenDisposition::OpenExisting;
  options.NonBlocking = true;
  int handle = -1;
  if (const auto error = platform::OpenFile(path, options, handle)) throw EOSError(error, path);
  return New<TFileDescriptorStream>(handle, std::string(path));
}

// Setting the handle to -1 makes a repeated call do nothing, which matters because the destructor
// calls Dispose again after an explicit one.
void TFileDescriptorStream::Dispose() {
  if (fHandle >= 0) {
    platform::CloseFile(fHandle);
    fHandle = -1;
  }
}

HRESULT TFileDescriptorStream::Read(void* buffer, std::uint32_t count, std::uint32_t* read) {
  if (read) *read = 0;
  if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
  std::size_t got = 0;
  if (platform::ReadBytes(fHandle, buffer, count, got) != ERROR_SUCCESS) return STG_E_READFAULT;
  if (read) *read = static_cast<std::uint32_t>(got);
  // A short read is still a success: asking for 100 bytes with 40 left returns S_FALSE and a count
  // of 40.
  return got < count ? S_FALSE : S_OK;
}

HRESULT TFileDescriptorStream::Write(const void* buffer, std::uint32_t count, std::uint32_t* written) {
  if (written) *written = 0;
  if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
  const auto error = platform::WriteBytes(fHandle, buffer, count);
  if (error == ERROR_DISK_FULL) return STG_E_MEDIUMFULL;
  if (error != ERROR_SUCCESS) return STG_E_WRITEFAULT;
  // The count is set only when the whole write succeeded; after an error the caller sees 0.
  if (written) *written = count;
  return S_OK;
}

HRESULT TFileDescriptorStream::Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) {
  if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
  std::uint64_t position = 0;
  if (platform::SeekFile(fHandle, move, static_cast<int>(origin), position) != ERROR_SUCCESS) return STG_E_SEEKERROR;
  if (newPosition) *newPosition = position;
  return S_OK;
}

HRESULT TFileDescriptorStream::SetSize(std::uint64_t newSize) {
  return HResultFromWin32(platform::TruncateFile(fHandle, newSize));
}

// Copies from the current position in blocks of at most 64 KB. count may exceed what is left: with
// 100,000 bytes remaining, blocks of 65,536 and 34,464 are copied, and the second, being short,
// ends the loop.
HRESULT TFileDescriptorStream::CopyTo(IStream& target, std::uint64_t count, std::uint64_t* read,
                                      std::uint64_t* written) {
  std::uint64_t totalRead = 0;
  std::uint64_t totalWritten = 0;
  std::vector<char> buffer(64 * 1024);
  HRESULT result = S_OK;
  while (totalRead < count) {
    const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(buffer.size(), count - totalRead));
    std::uint32_t got = 0;
    result = Read(buffer.data(), chunk, &got);
    if (!Succeeded(result)) break;
    totalRead += got;
    std::uint32_t put = 0;
    if (got > 0) {
      result = target.Write(buffer.data(), got, &put);
      totalWritten += put;
      if (!Succeeded(result)) break;
    }
    // Read reports the end of the stream as S_FALSE; for a copy that is an ordinary end, so the
    // caller gets S_OK.
    result = S_OK;
    if (got < chunk) break;
  }
  // The totals are handed out after a failure too, so the caller can tell how far the copy came.
  if (read) *read = totalRead;
  if (written) *written = totalWritten;
  return result;
}

HRESULT TFileDescriptorStream::Commit(std::uint32_t) { return HResultFromWin32(platform::SyncFile(fHandle)); }

// Writes go directly to the file, so there is nothing held back to discard.
HRESULT TFileDescriptorStream::Revert() { return S_OK; }

// Both lock types of COM keep other writers out: an exclusive POSIX lock.
HRESULT TFileDescriptorStream::LockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t) {
  const auto error = platform::LockRegion(fHandle, offset, count, true);
  if (error == ERROR_LOCK_VIOLATION) return STG_E_LOCKVIOLATION;
  return HResultFromWin32(error);
}

HRESULT TFileDescriptorStream::UnlockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t) {
  return HResultFromWin32(platform::UnlockRegion(fHandle, offset, count));
}

HRESULT TFileDescriptorStream::Stat(TStatStg& stat, std::uint32_t flags) {
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(fHandle, status)) return HResultFromWin32(error);
  // Starts from a fresh record so that nothing from the caller's earlier use remains, such as a
  // name when STATFLAG_NONAME is set.
  stat = TStatStg{};
  if (!(flags & STATFLAG_NONAME)) stat.Name = fName;
  stat.Type = STGTY_STREAM;
  stat.Size = status.Size;
  stat.ModificationTime = files_detail::ToFileTime(status.ModifyTime);
  stat.CreationTime = files_detail::ToFileTime(status.BirthTime);
  stat.AccessTime = files_detail::ToFileTime(status.AccessTime);
  stat.LocksSupported = LOCK_WRITE | LOCK_EXCLUSIVE;
  return S_OK;
}

HRESULT TFileDescriptorStream::Clone(std::shared_ptr<IStream>& clone) {
  // The caller's pointer is cleared first, so it can't be mistaken for a clone after the failure.
  clone.reset();
  return E_NOTIMPL;
}

}  // namespace qel
