#pragma once
// The writer of line-by-line exports: UTF-8 with a byte-order mark only at
// the start of a file, CR LF line ends, a 4096-byte buffer flushed when full
// and at the end.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace qel {

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

class TExportTextWriter {
 public:
  // pAppend continues an existing file at its end; otherwise the file is
  // created or emptied. Raises EInOutError when the file cannot be opened.
  TExportTextWriter(const std::string& pFilePath, bool pAppend);
  ~TExportTextWriter();
  TExportTextWriter(const TExportTextWriter&) = delete;
  TExportTextWriter& operator=(const TExportTextWriter&) = delete;

  void Write(std::string_view pText);
  void WriteLine(std::string_view pText = {});
  // Raises EInOutError when the file could not take the text.
  void Flush();
  // Bytes in the file, the mark and what is still buffered included.
  [[nodiscard]] std::uint64_t Position() const noexcept { return fFileBytes + fBuffer.size(); }
  // More than the mark and a few bytes: the file holds text already.
  [[nodiscard]] bool HoldsText() const noexcept { return Position() > 5; }

 private:
  static constexpr std::size_t kBufferSize = 4096;

  const std::string fFilePath;
  std::ofstream fStream;
  std::string fBuffer;
  std::uint64_t fFileBytes = 0;
};

}  // namespace qel
