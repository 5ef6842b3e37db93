#pragma once
// Random access to the bytes of a ZIP archive: a file on disk, or bytes in
// memory (tests and the fuzz target).

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace qel {

class IZipSource {
 public:
  virtual ~IZipSource() = default;
  [[nodiscard]] virtual std::uint64_t Size() const = 0;
  // Exactly count bytes at offset; raises EZipFormatError for a range that
  // does not lie inside the archive.
  virtual void ReadAt(std::uint64_t offset, void* buffer, std::size_t count) = 0;

  // count bytes at offset as a string.
  [[nodiscard]] std::string ReadBytesAt(std::uint64_t offset, std::size_t count);
  // Whether count bytes at offset lie inside the archive.
  [[nodiscard]] bool Holds(std::uint64_t offset, std::uint64_t count) const noexcept {
    return offset <= Size() && count <= Size() - offset;
  }

 protected:
  void CheckZipRange(std::uint64_t offset, std::uint64_t count) const;
};

class TZipMemorySource final : public IZipSource {
 public:
  // The bytes must outlive the source.
  explicit TZipMemorySource(std::string_view bytes) : fBytes(bytes) {}
  [[nodiscard]] std::uint64_t Size() const override { return fBytes.size(); }
  void ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override;

 private:
  std::string_view fBytes;
};

// An archive file opened for reading; reads from several threads take turns.
class TZipFileSource final : public IZipSource {
 public:
  // Raises EFOpenError when the file cannot be opened.
  explicit TZipFileSource(const std::string& path);
  ~TZipFileSource() override;
  TZipFileSource(const TZipFileSource&) = delete;
  TZipFileSource& operator=(const TZipFileSource&) = delete;

  [[nodiscard]] std::uint64_t Size() const override { return fSize; }
  // Raises EOSError when the file cannot be read.
  void ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override;

 private:
  int fHandle = -1;
  std::uint64_t fSize = 0;
  std::string fPath;
  std::mutex fReadLock;
};

}  // namespace qel
