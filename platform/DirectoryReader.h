#pragma once
// Listing a folder: an open folder handle and a reader that takes the
// entries with getdents64, 64 KiB of them per call, so that a folder of any
// size costs few system calls; and the classic opendir/readdir stream. The facts of an entry come from
// QueryFileStatusAt (platform/FileSystem.h) on the same handle. Every
// function answers the program's error number (platform/OsError.h), 0 on
// success, and never raises.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qel::platform {

// The entry type that getdents64 tells (DT_*); Unknown where the file
// system does not tell it, so that the caller asks statx.
enum class TDirectoryEntryType : std::uint8_t {
  Unknown,
  Fifo,
  CharacterDevice,
  Folder,
  BlockDevice,
  Regular,
  SymbolicLink,
  Socket,
};

struct TDirectoryEntry {
  std::string Name;
  std::uint64_t Inode = 0;
  TDirectoryEntryType Type = TDirectoryEntryType::Unknown;
};

// An open folder (O_RDONLY | O_DIRECTORY | O_CLOEXEC), closed with the object.
class TDirectoryHandle {
 public:
  TDirectoryHandle() noexcept = default;
  TDirectoryHandle(const TDirectoryHandle&) = delete;
  TDirectoryHandle& operator=(const TDirectoryHandle&) = delete;
  TDirectoryHandle(TDirectoryHandle&& other) noexcept;
  TDirectoryHandle& operator=(TDirectoryHandle&& other) noexcept;
  ~TDirectoryHandle();

  // Opens the folder (closing one opened before). What is no folder gives
  // ERROR_PATH_NOT_FOUND, and so does a symbolic link as last component
  // without followLinks. A path longer than one open call takes (PATH_MAX)
  // is opened a stretch of names at a time, each relative to the folder
  // before it, so the depth of a folder sets no limit.
  [[nodiscard]] std::uint32_t Open(std::string_view path, bool followLinks = true);
  // Opens the sub-folder of that name inside an open folder, never through
  // a link: the kernel resolves one name instead of a whole path. A name
  // that is empty or holds "/" gives ERROR_INVALID_NAME; what is no folder
  // (a link among them) gives ERROR_PATH_NOT_FOUND.
  [[nodiscard]] std::uint32_t OpenAt(int folderHandle, std::string_view name);
  void Close() noexcept;
  [[nodiscard]] bool IsOpen() const noexcept { return fHandle >= 0; }
  // The descriptor, -1 when closed; it stays owned by this object.
  [[nodiscard]] int Get() const noexcept { return fHandle; }

 private:
  int fHandle = -1;
};

// Reads the entries of an open folder from its current position; "." and
// ".." are left out. The folder handle must outlive the reader.
class TDirectoryReader {
 public:
  static constexpr std::size_t kBufferBytes = 64 * 1024;

  explicit TDirectoryReader(int folderHandle);
  TDirectoryReader(const TDirectoryReader&) = delete;
  TDirectoryReader& operator=(const TDirectoryReader&) = delete;
  ~TDirectoryReader();

  // The next entry; ERROR_NO_MORE_FILES after the last one (and again on
  // every later call); an error of getdents64 otherwise.
  [[nodiscard]] std::uint32_t Next(TDirectoryEntry& entry);
  // How many getdents64 calls filled the buffer with entries so far.
  [[nodiscard]] std::size_t FillCount() const noexcept { return fFillCount; }

 private:
  [[nodiscard]] std::uint32_t Fill();

  int fHandle;
  // 8-byte words, so that every record starts aligned as the kernel lays it out.
  std::unique_ptr<std::uint64_t[]> fBuffer;
  std::size_t fUsed = 0;
  std::size_t fPosition = 0;
  std::size_t fFillCount = 0;
  bool fAtEnd = false;
};

// A folder listed with opendir/readdir, closed with the object. Unlike
// TDirectoryReader it hands out "." and ".." as the folder holds them.
class TDirectoryStream {
 public:
  TDirectoryStream() noexcept = default;
  TDirectoryStream(const TDirectoryStream&) = delete;
  TDirectoryStream& operator=(const TDirectoryStream&) = delete;
  ~TDirectoryStream();

  // Opens the folder (closing one opened before), at any depth as above;
  // what is no folder gives ERROR_PATH_NOT_FOUND.
  [[nodiscard]] std::uint32_t Open(std::string_view path);
  void Close() noexcept;
  [[nodiscard]] bool IsOpen() const noexcept { return fStream != nullptr; }
  // The stream's folder descriptor (for QueryFileStatusAt), -1 when closed.
  [[nodiscard]] int Handle() const noexcept;
  // The next entry; ERROR_NO_MORE_FILES after the last one; an error of
  // readdir otherwise.
  [[nodiscard]] std::uint32_t Next(TDirectoryEntry& entry);

 private:
  // The DIR of <dirent.h>, kept opaque here.
  void* fStream = nullptr;
};

}  // namespace qel::platform
