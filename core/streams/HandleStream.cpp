#include "core/streams/HandleStream.h"

#include <algorithm>

#include "core/text/Format.h"
#include "platform/OsError.h"
#include "platform/StreamIo.h"

namespace qel {

using platform::TStreamIo;

namespace {
void Check(std::uint32_t error) {
  if (error != platform::winerror::ERROR_SUCCESS) throw EOSError(error);
}
}  // namespace

THandleStream::THandleStream(int handle, bool ownsHandle) { TakeHandle(handle, ownsHandle); }

THandleStream::~THandleStream() {
  if (fOwnsHandle) TStreamIo::Close(fHandle);
}

void THandleStream::TakeHandle(int handle, bool ownsHandle) noexcept {
  fHandle = handle;
  fOwnsHandle = ownsHandle;
}

std::size_t THandleStream::Read(void* buffer, std::size_t count) {
  std::size_t done = 0;
  Check(TStreamIo::Read(fHandle, buffer, count, done));
  return done;
}

std::size_t THandleStream::Write(const void* buffer, std::size_t count) {
  std::size_t done = 0;
  Check(TStreamIo::Write(fHandle, buffer, count, done));
  return done;
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const auto platformOrigin = origin == TSeekOrigin::soBeginning ? platform::TStreamOrigin::Begin
                              : origin == TSeekOrigin::soCurrent ? platform::TStreamOrigin::Current
                                                                 : platform::TStreamOrigin::End;
  std::int64_t position = 0;
  Check(TStreamIo::Seek(fHandle, offset, platformOrigin, position));
  return position;
}

std::int64_t THandleStream::GetSize() {
  std::int64_t size = 0;
  Check(TStreamIo::Size(fHandle, size));
  return size;
}

void THandleStream::SetSize(std::int64_t size) {
  const std::int64_t position = THandleStream::Seek(0, TSeekOrigin::soCurrent);
  Check(TStreamIo::Resize(fHandle, size));
  if (position > size) THandleStream::Seek(size, TSeekOrigin::soBeginning);
}

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) { Open(fileName, mode); }

void TFileStream::Open(const std::string& fileName, TFileMode mode) {
  fFileName = fileName;
  const bool create = mode.Creates();
  platform::TStreamAccess access = platform::TStreamAccess::Read;
  if (mode.Access() == fmOpenWrite.Value)
    access = platform::TStreamAccess::Write;
  else if (mode.Access() == fmOpenReadWrite.Value || create)
    access = platform::TStreamAccess::ReadWrite;
  std::uint32_t error = 0;
  const int handle = TStreamIo::Open(
      fileName, access,
      create ? platform::TStreamDisposition::CreateAlways : platform::TStreamDisposition::OpenExisting, error);
  if (handle < 0) {
    const std::string text = SysErrorMessage(error);
    if (create) throw EFCreateError(Format("Cannot create file \"%s\". %s", {fileName, text}), error);
    throw EFOpenError(Format("Cannot open file \"%s\". %s", {fileName, text}), error);
  }
  TakeHandle(handle, true);
}

}  // namespace qel
