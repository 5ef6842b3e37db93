/*
 * Gathers small writes in memory and passes them to the file in larger blocks, while fFileBytes
 * and the buffer's size together give the position.
 */
#include "export/ExportTextWriter.h"

#include <filesystem>
#include <system_error>

#include "core/Exceptions.h"

namespace qel {

TExportTextWriter::TExportTextWriter(const std::string& pFilePath, bool pAppend) : fFilePath(pFilePath) {
  std::error_code error;
  // A missing file sets the error code instead of throwing. Together with an empty file it counts
  // as new, so it gets the mark even when appending.
  const auto existing = std::filesystem::file_size(pFilePath, error);
  const bool continues = pAppend && !error && existing > 0;
  fStream.open(pFilePath, std::ios::binary | (continues ? std::ios::app : std::ios::trunc));
  if (!fStream) throw EInOutError("Cannot open file \"" + pFilePath + "\".");
  fBuffer.reserve(kBufferSize);
  if (continues) {
    fFileBytes = existing;
  } else {
    fBuffer.append(kUtf8Mark);
  }
}

TExportTextWriter::~TExportTextWriter() {
  try {
    Flush();
  } catch (...) {
    // The owner flushes before it lets go; a late failure has no one to go to.
  }
}

void TExportTextWriter::Write(std::string_view pText) {
  // With 4000 bytes buffered, 200 more cause a flush first and are then buffered. A text of 5000
  // bytes goes straight to the file, after the flush, so the order is kept.
  if (fBuffer.size() + pText.size() > kBufferSize) {
    Flush();
    if (pText.size() > kBufferSize) {
      fStream.write(pText.data(), static_cast<std::streamsize>(pText.size()));
      if (!fStream) throw EInOutError("Cannot write to file \"" + fFilePath + "\".");
      fFileBytes += pText.size();
      return;
    }
  }
  fBuffer.append(pText);
}

void TExportTextWriter::WriteLine(std::string_view pText) {
  Write(pText);
  Write("\r\n");
}

void TExportTextWriter::Flush() {
  if (!fBuffer.empty()) {
    fStream.write(fBuffer.data(), static_cast<std::streamsize>(fBuffer.size()));
    fFileBytes += fBuffer.size();
    fBuffer.clear();
  }
  fStream.flush();
  if (!fStream) throw EInOutError("Cannot write to file \"" + fFilePath + "\".");
}

}  // namespace qel
