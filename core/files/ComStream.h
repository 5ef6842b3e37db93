#pragma once
// The COM stream (IStream) as the program uses it: a byte stream with
// COM-style result codes, and TFileDescriptorStream, an IStream over an
// owned open file descriptor (the platform's "stream adapter" over a file).
// Temporary files are read and written through it; the file
// streams of core/streams (CreateOleStream) adapt it.

#include <cstdint>
#include <memory>
#include <string>

#include "core/Core.h"
#include "core/dates/FileTime.h"

namespace qel {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009);
inline constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001);
inline constexpr HRESULT STG_E_LOCKVIOLATION = static_cast<HRESULT>(0x80030021);
inline constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005);
inline constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070);
inline constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001E);
inline constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001D);
inline constexpr HRESULT STG_E_SEEKERROR = static_cast<HRESULT>(0x80030019);

// The failed result that wraps a Windows error code (HRESULT_FROM_WIN32).
[[nodiscard]] constexpr HRESULT HResultFromWin32(std::uint32_t code) noexcept {
  return code == 0 ? S_OK : static_cast<HRESULT>((code & 0xFFFF) | 0x80070000u);
}
[[nodiscard]] constexpr bool Succeeded(HRESULT result) noexcept { return result >= 0; }

inline constexpr std::uint32_t STREAM_SEEK_SET = 0;
inline constexpr std::uint32_t STREAM_SEEK_CUR = 1;
inline constexpr std::uint32_t STREAM_SEEK_END = 2;
// glibc's <fcntl.h> defines LOCK_WRITE for flock's retired mandatory locks;
// the stream interface's lock type of the same name wins wherever both meet.
#ifdef LOCK_WRITE
#undef LOCK_WRITE
#endif
inline constexpr std::uint32_t LOCK_WRITE = 1;
inline constexpr std::uint32_t LOCK_EXCLUSIVE = 2;
inline constexpr std::uint32_t STATFLAG_DEFAULT = 0;
inline constexpr std::uint32_t STATFLAG_NONAME = 1;
inline constexpr std::uint32_t STGTY_STREAM = 2;

struct TStatStg {
  std::string Name;  // empty with STATFLAG_NONAME
  std::uint32_t Type = STGTY_STREAM;
  std::uint64_t Size = 0;
  TQelFileTime ModificationTime;
  TQelFileTime CreationTime;
  TQelFileTime AccessTime;
  std::uint32_t Mode = 0;
  std::uint32_t LocksSupported = 0;
};

class IStream : public virtual IInterface {
 public:
  virtual HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* read) = 0;
  virtual HRESULT Write(const void* buffer, std::uint32_t count, std::uint32_t* written) = 0;
  virtual HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) = 0;
  virtual HRESULT SetSize(std::uint64_t newSize) = 0;
  virtual HRESULT CopyTo(IStream& target, std::uint64_t count, std::uint64_t* read, std::uint64_t* written) = 0;
  virtual HRESULT Commit(std::uint32_t flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType) = 0;
  virtual HRESULT UnlockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType) = 0;
  virtual HRESULT Stat(TStatStg& stat, std::uint32_t flags) = 0;
  virtual HRESULT Clone(std::shared_ptr<IStream>& clone) = 0;
};

// An IStream over an open file descriptor, which it owns and closes.
class TFileDescriptorStream : public TDisposableObject, public virtual IStream {
 public:
  // name is what Stat reports.
  TFileDescriptorStream(int handle, std::string name);
  ~TFileDescriptorStream() override;
  // Opens the file for reading and writing (it must exist); raises EOSError.
  [[nodiscard]] static std::shared_ptr<TFileDescriptorStream> Open(std::string_view path);

  void Dispose() override;

  HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* read) override;
  HRESULT Write(const void* buffer, std::uint32_t count, std::uint32_t* written) override;
  HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) override;
  HRESULT SetSize(std::uint64_t newSize) override;
  HRESULT CopyTo(IStream& target, std::uint64_t count, std::uint64_t* read, std::uint64_t* written) override;
  HRESULT Commit(std::uint32_t flags) override;
  HRESULT Revert() override;
  HRESULT LockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType) override;
  HRESULT UnlockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType) override;
  HRESULT Stat(TStatStg& stat, std::uint32_t flags) override;
  HRESULT Clone(std::shared_ptr<IStream>& clone) override;

  [[nodiscard]] int Handle() const noexcept { return fHandle; }

 private:
  int fHandle;
  std::string fName;
};

}  // namespace qel
