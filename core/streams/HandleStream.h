#pragma once
// Streams over an open file descriptor, and file streams that open a path.

#include <cstdint>
#include <string>

#include "core/Exceptions.h"
#include "core/streams/FileModes.h"
#include "core/streams/Stream.h"

namespace qel {

// Opening or creating a file stream failed; carries the error number.
class EFileStreamError : public EStreamError {
 public:
  EFileStreamError(std::string message, std::uint32_t errorCode)
      : EStreamError(std::move(message)), fErrorCode(errorCode) {}
  [[nodiscard]] std::uint32_t ErrorCode() const noexcept { return fErrorCode; }

 private:
  std::uint32_t fErrorCode;
};
// "Cannot open file "<name>". <system text>"
QEL_EXCEPTION_CLASS(EFOpenError, EFileStreamError);
// "Cannot create file "<name>". <system text>"
QEL_EXCEPTION_CLASS(EFCreateError, EFileStreamError);

class THandleStream : public TStream {
 public:
  // ownsHandle: the descriptor is closed with the stream.
  THandleStream(int handle, bool ownsHandle);
  ~THandleStream() override;

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  [[nodiscard]] std::int64_t GetSize() override;
  void SetSize(std::int64_t size) override;

  [[nodiscard]] int Handle() const noexcept { return fHandle; }

 protected:
  // For subclasses that open the descriptor themselves.
  THandleStream() = default;
  void TakeHandle(int handle, bool ownsHandle) noexcept;
  // One read of what is there now: a pipe may give fewer than count bytes
  // before its end, so that a buffer can be filled without waiting for more.
  std::size_t ReadSome(void* buffer, std::size_t count);

 private:
  int fHandle = -1;
  bool fOwnsHandle = false;
};

class TFileStream : public THandleStream {
 public:
  // Raises EFCreateError (create modes) or EFOpenError.
  TFileStream(const std::string& fileName, TFileMode mode);

  [[nodiscard]] const std::string& FileName() const noexcept { return fFileName; }

 protected:
  TFileStream() = default;
  void Open(const std::string& fileName, TFileMode mode);

 private:
  std::string fFileName;
};

}  // namespace qel
