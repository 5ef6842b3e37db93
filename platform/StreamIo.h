#pragma once
// Reading, writing and positioning an open file descriptor for the program's
// file streams. Failures come back as the program's error numbers (OsError.h).

#include <cstddef>
#include <cstdint>
#include <string>

namespace qel::platform {

enum class TStreamAccess { Read, Write, ReadWrite };
// OpenExisting fails for a missing file; CreateAlways creates it or empties it.
enum class TStreamDisposition { OpenExisting, CreateAlways };
enum class TStreamOrigin { Begin, Current, End };

struct TStreamIo {
  // A new descriptor (closed on exec), or -1 with error set.
  [[nodiscard]] static int Open(const std::string& path, TStreamAccess access, TStreamDisposition disposition,
                                std::uint32_t& error) noexcept;
  static void Close(int descriptor) noexcept;

  // Up to count bytes; done is 0 only at the end of the file.
  [[nodiscard]] static std::uint32_t Read(int descriptor, void* buffer, std::size_t count,
                                          std::size_t& done) noexcept;
  // All count bytes unless an error stops it; done tells how many went out.
  [[nodiscard]] static std::uint32_t Write(int descriptor, const void* buffer, std::size_t count,
                                           std::size_t& done) noexcept;
  [[nodiscard]] static std::uint32_t Seek(int descriptor, std::int64_t offset, TStreamOrigin origin,
                                          std::int64_t& position) noexcept;
  [[nodiscard]] static std::uint32_t Size(int descriptor, std::int64_t& size) noexcept;
  // Cuts or extends the file; the position stays where it was.
  [[nodiscard]] static std::uint32_t Resize(int descriptor, std::int64_t size) noexcept;
};

}  // namespace qel::platform
