#pragma once
// The program's byte streams: a position, a size, and reads and writes that
// move the position. Failures of the underlying file raise EOSError.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Object.h"

namespace qel {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  ~TStream() override = default;

  // Up to count bytes; fewer only at the end of the stream.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // All count bytes, or an exception.
  virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
  // The new position.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
  [[nodiscard]] virtual std::int64_t GetSize();
  // Cuts or extends the stream; a position behind the new end moves to it.
  virtual void SetSize(std::int64_t size) = 0;

  [[nodiscard]] std::int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::soBeginning); }

  // Raise EStreamError "Stream read error" / "Stream write error" when fewer
  // than count bytes move.
  void ReadBuffer(void* buffer, std::size_t count);
  void WriteBuffer(const void* buffer, std::size_t count);
};

// A stream over bytes held in memory.
class TBytesStream final : public TStream {
 public:
  explicit TBytesStream(std::string bytes = {}) : fBytes(std::move(bytes)) {}

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  [[nodiscard]] std::int64_t GetSize() override { return static_cast<std::int64_t>(fBytes.size()); }
  void SetSize(std::int64_t size) override;

  [[nodiscard]] const std::string& Bytes() const noexcept { return fBytes; }

 private:
  std::string fBytes;
  std::size_t fPosition = 0;
};

}  // namespace qel
