/*
 * Reads byte ranges of an archive from memory or from a file. Both ReadAt versions check the range
 * against Size() before they touch any data, so a record that points outside the archive raises
 * EZipFormatError, while trouble with the file itself raises EOSError.
 */
#include "fileops/zip/ZipSource.h"

#include <cstring>

#include "core/Exceptions.h"
#include "core/streams/HandleStream.h"
#include "fileops/zip/ZipErrors.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

std::string IZipSource::ReadBytesAt(std::uint64_t offset, std::size_t count) {
  // Checked before the string is made, so a wild count from a damaged record does not cause a huge
  // allocation.
  CheckZipRange(offset, count);
  std::string bytes(count, '\0');
  ReadAt(offset, bytes.data(), count);
  return bytes;
}

void IZipSource::CheckZipRange(std::uint64_t offset, std::uint64_t count) const {
  // In an archive of 100 bytes, offset 90 with count 20 fails, as only 10 bytes follow.
  if (!Holds(offset, count)) throw EZipFormatError("ZIP record beyond the end of the archive");
}

void TZipMemorySource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  CheckZipRange(offset, count);
  // An empty view may hold a null pointer, which memcpy does not accept even for zero bytes.
  if (count > 0) std::memcpy(buffer, fBytes.data() + offset, count);
}

TZipFileSource::TZipFileSource(const std::string& path) : fPath(path) {
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::Read;
  if (const std::uint32_t error = platform::OpenFile(path, options, fHandle); error != 0)
    throw EFOpenError("Cannot open file \"" + path + "\". " + SysErrorMessage(error), error);
  platform::TFileStatus status;
  if (const std::uint32_t error = platform::QueryFileStatus(fHandle, status); error != 0) {
    // The destructor does not run when a constructor throws, so the handle is closed here.
    platform::CloseFile(fHandle);
    throw EFOpenError("Cannot open file \"" + path + "\". " + SysErrorMessage(error), error);
  }
  fSize = status.Size;
}

TZipFileSource::~TZipFileSource() { platform::CloseFile(fHandle); }

void TZipFileSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  CheckZipRange(offset, count);
  // Seek and read share the handle's one position; without the lock another thread could move it
  // between the two.
  const std::lock_guard lock(fReadLock);
  std::uint64_t position = 0;
  std::uint32_t error = platform::SeekFile(fHandle, static_cast<std::int64_t>(offset), 0, position);
  std::size_t read = 0;
  if (error == 0) error = platform::ReadBytes(fHandle, buffer, count, read);
  if (error != 0) throw EOSError(error, fPath);
  // The file shrank since it was opened.
  if (read != count) throw EOSError(platform::winerror::ERROR_HANDLE_EOF, fPath);
}

}  // namespace qel
