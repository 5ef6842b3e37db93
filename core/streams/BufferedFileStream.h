#pragma once
// A file stream that gathers small reads and writes in one buffer, so that
// reading a text a character at a time costs no system call per character.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/streams/HandleStream.h"

namespace qel {

class TBufferedFileStream : public TFileStream {
 public:
  static constexpr std::size_t kDefaultBufferSize = 32768;

  TBufferedFileStream(const std::string& fileName, TFileMode mode, std::size_t bufferSize = kDefaultBufferSize);
  // Owns the descriptor; a buffer size of 0 reads and writes directly.
  TBufferedFileStream(int handle, std::size_t bufferSize);
  // Writes what is still buffered; a failure there is lost, so callers that
  // must know call FlushBuffer first.
  ~TBufferedFileStream() override;

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  [[nodiscard]] std::int64_t GetSize() override;
  void SetSize(std::int64_t size) override;

  // Writes buffered bytes to the file.
  void FlushBuffer();

 private:
  // Drops read-ahead bytes and places the descriptor at the stream position.
  void DiscardReadAhead();

  std::vector<char> fBuffer;
  // File offset of the stream position (the descriptor may be elsewhere).
  std::int64_t fPosition = 0;
  // Read-ahead: fBuffer[fReadIndex, fReadEnd) are the file's bytes from fPosition on.
  std::size_t fReadIndex = 0;
  std::size_t fReadEnd = 0;
  // Pending writes: fBuffer[0, fWriteCount) belong at fPosition - fWriteCount.
  std::size_t fWriteCount = 0;
};

}  // namespace qel
