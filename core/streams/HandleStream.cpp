/*
 * Wraps the platform's file calls as a stream and turns their error numbers into exceptions.
 * THandleStream works on a descriptor that it may or may not own, and TFileStream obtains one from
 * a path through Open and hands it over with TakeHandle. The descriptor's own offset is the stream
 * position here, so nothing has to be kept in step with it.
 */
#include "core/streams/HandleStream.h"

#include "core/text/Format.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

namespace {
void CheckHandleError(std::uint32_t error) {
  if (error != platform::winerror::ERROR_SUCCESS) throw EOSError(error);
}

// A new descriptor for the stream, or -1 with error set. A folder opens for
// reading on Linux; a file stream cannot use it.
int OpenStreamFile(const std::string& path, platform::TOpenAccess access, bool create, std::uint32_t& error) {
  platform::TOpenOptions options;
  options.Access = access;
  options.Disposition =
      create ? platform::TOpenDisposition::CreateAlways : platform::TOpenDisposition::OpenExisting;
  int handle = -1;
  error = platform::OpenFile(path, options, handle);
  if (error != platform::winerror::ERROR_SUCCESS) return -1;
  platform::TFileStatus status;
  // If the status query itself fails, the descriptor is still handed out; only a confirmed folder
  // is refused.
  if (platform::QueryFileStatus(handle, status) == platform::winerror::ERROR_SUCCESS && status.IsFolder()) {
    // The caller sees just -1 and could not close this descriptor itself.
    platform::CloseFile(handle);
    error = platform::winerror::ERROR_ACCESS_DENIED;
    return -1;
  }
  return handle;
}
}  // namespace

THandleStream::THandleStream(int handle, bool ownsHandle) { TakeHandle(handle, ownsHandle); }

THandleStream::~THandleStream() {
  // A stream whose Open raised still holds -1 and owns nothing, so there is nothing to close.
  if (fOwnsHandle) platform::CloseFile(fHandle);
}

// Replaces the stored descriptor without closing it, so call it while the stream owns none.
void THandleStream::TakeHandle(int handle, bool ownsHandle) noexcept {
  fHandle = handle;
  fOwnsHandle = ownsHandle;
}

std::size_t THandleStream::Read(void* buffer, std::size_t count) {
  // ReadBytes goes on after a short read, so fewer bytes mean the end.
  std::size_t done = 0;
  CheckHandleError(platform::ReadBytes(fHandle, buffer, count, done));
  return done;
}

// Unlike Read, a result below count does not mean the end; callers that need more ask again, as
// TBufferedFileStream::Read does until it gets 0.
std::size_t THandleStream::ReadSome(void* buffer, std::size_t count) {
  std::size_t done = 0;
  CheckHandleError(platform::ReadSome(fHandle, buffer, count, done));
  return done;
}

std::size_t THandleStream::Write(const void* buffer, std::size_t count) {
  CheckHandleError(platform::WriteBytes(fHandle, buffer, count));
  return count;
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const int platformOrigin = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? 1 : 2;
  std::uint64_t position = 0;
  CheckHandleError(platform::SeekFile(fHandle, offset, platformOrigin, position));
  return static_cast<std::int64_t>(position);
}

// Asks the file status instead of seeking to the end, so the stream position stays put.
std::int64_t THandleStream::GetSize() {
  platform::TFileStatus status;
  CheckHandleError(platform::QueryFileStatus(fHandle, status));
  return static_cast<std::int64_t>(status.Size);
}

void THandleStream::SetSize(std::int64_t size) {
  // Checked before the cast below, which would turn -1 into a huge unsigned size.
  if (size < 0) throw EOSError(platform::winerror::ERROR_INVALID_PARAMETER);
  // The qualified call keeps a subclass's Seek out of this: the one in TBufferedFileStream reports
  // its own position, not the descriptor's.
  const std::int64_t position = THandleStream::Seek(0, TSeekOrigin::soCurrent);
  CheckHandleError(platform::TruncateFile(fHandle, static_cast<std::uint64_t>(size)));
  // Shrinking to 4 bytes moves a position of 10 back to 4; a position of 3 stays.
  if (position > size) THandleStream::Seek(size, TSeekOrigin::soBeginning);
}

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) { Open(fileName, mode); }

void TFileStream::Open(const std::string& fileName, TFileMode mode) {
  fFileName = fileName;
  const bool create = mode.Creates();
  platform::TOpenAccess access = platform::TOpenAccess::Read;
  // fmCreate alone has access bits 0 and reaches the create test below, which gives reading and
  // writing; joined with fmOpenWrite its access bits are 1, so this branch wins.
  if (mode.Access() == fmOpenWrite.Value)
    access = platform::TOpenAccess::Write;
  else if (mode.Access() == fmOpenReadWrite.Value || create)
    access = platform::TOpenAccess::ReadWrite;
  std::uint32_t error = 0;
  const int handle = OpenStreamFile(fileName, access, create, error);
  if (handle < 0) {
    const std::string text = SysErrorMessage(error);
    if (create) throw EFCreateError(Format("Cannot create file \"%s\". %s", {fileName, text}), error);
    throw EFOpenError(Format("Cannot open file \"%s\". %s", {fileName, text}), error);
  }
  TakeHandle(handle, true);
}

}  // namespace qel
