#pragma once
// Writes a new archive file: entries copied from an existing archive with
// their compressed data unchanged (under their own or a new name), and new
// entries, stored or deflated. Local headers carry the sizes, with Zip64
// fields where 32 bits do not hold them; a copied entry that came with a data
// descriptor keeps it. The central directory and end records (Zip64 ones when
// needed) follow in Finish.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/FileTime.h"
#include "core/streams/Stream.h"
#include "fileops/zip/ZipFormat.h"

namespace qel {

class TZipWriter {
 public:
  // Creates the file, which must not exist yet; raises EFCreateError.
  explicit TZipWriter(std::string path);
  ~TZipWriter();
  TZipWriter(const TZipWriter&) = delete;
  TZipWriter& operator=(const TZipWriter&) = delete;

  // Copies the entry of the source archive (whose entries' data end before
  // dataEnd) under newName, or its own name when newName is empty; the
  // attribute bits are added to its external attributes.
  void CopyEntry(IZipSource& source, const TZipEntry& entry, std::uint64_t dataEnd, std::string_view newName = {},
                 std::uint32_t addAttributes = 0);
  // A folder entry; the name ends with "/".
  void AddFolder(std::string_view name, TQelFileTime modified);
  // A file entry with the content read from the stream's position to its end,
  // deflated (stored when empty), with the archive attribute.
  void AddFile(std::string_view name, TStream& content, TQelFileTime modified);
  // Writes the central directory and the end records and flushes the file to
  // disk; the file is complete only after this.
  void Finish(std::string_view comment = {});

  [[nodiscard]] const std::vector<TZipEntry>& Entries() const noexcept { return fEntries; }

 private:
  void Write(std::string_view bytes);
  void Flush();
  void WriteAt(std::uint64_t offset, std::string_view bytes);
  // The local header of the entry (whose LocalHeaderOffset is the position).
  [[nodiscard]] std::string LocalHeader(const TZipEntry& entry, std::string_view localExtra, bool zip64) const;
  [[nodiscard]] std::string CentralHeader(const TZipEntry& entry) const;

  std::string fPath;
  int fHandle = -1;
  std::uint64_t fPosition = 0;  // where the next byte goes
  std::string fBuffer;
  std::vector<TZipEntry> fEntries;
};

}  // namespace qel
