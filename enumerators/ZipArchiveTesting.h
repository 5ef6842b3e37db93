#pragma once
// Test archives written by the program's own ZIP writer (no archiver process
// is started, so test programs with threads may use it): entries given by
// name and content, a name ending with "/" being a folder entry.

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/dates/FileTime.h"
#include "core/files/ComStream.h"
#include "core/streams/Stream.h"
#include "fileops/zip/ZipWriter.h"

namespace qel::testing {

struct TZipTestEntry {
  std::string Name;
  std::string Content;
};

// 2019-04-01, so that times in listings are fixed.
inline constexpr std::int64_t kZipTestEntryTime = 132000000000000000;

// Writes a new archive at path (which must not exist).
inline void WriteZipTestArchive(const std::string& path, const std::vector<TZipTestEntry>& entries) {
  TZipWriter writer(path);
  const auto time = TQelFileTime::FromInt64(kZipTestEntryTime);
  for (const auto& entry : entries) {
    if (entry.Name.ends_with('/')) {
      writer.AddFolder(entry.Name, time);
    } else {
      TBytesStream content(entry.Content);
      writer.AddFile(entry.Name, content, time);
    }
  }
  writer.Finish();
}

// The rest of the stream from its position.
inline std::string ReadZipEntryStream(IStream& stream) {
  std::string content;
  std::array<char, 65536> buffer{};
  for (;;) {
    std::uint32_t read = 0;
    if (stream.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), &read) < 0 || read == 0) return content;
    content.append(buffer.data(), read);
  }
}

inline std::string ReadExtractedTestFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace qel::testing
