#pragma once
// One ZIP archive file as a folder tree: TQelZipFile lists its entries with
// their attributes, times and sizes, reads an entry as a stream, changes the
// archive (add, create folder, delete, rename) and extracts from it.
//
// Entry names use "/" between folders; folder entries end with "/". An entry
// is listed under its place below the archive's top (NormalizeZipEntryName):
// "./a" and "/a" as "a", "docs/../a" as "a"; an entry of the top itself
// ("./") or outside it ("../a") is listed nowhere and has an empty name in the
// name list. Names compare exactly: "Docs/" and "docs/" are two folders.
// Besides the stored entries, every folder that only occurs as the prefix of
// a listed name is listed (an implied folder), so that an archive without
// folder entries can still be browsed as a tree. Positions 0 to Count-1 are
// the stored entries in archive order; from Count on come the implied folders
// in the order of the name list (GetFileNames).
//
// The archive is opened on first use and closed after every change. A change
// writes a complete new archive beside the old one and renames it over the
// old one, so that a failure leaves the archive as it was.
//
// Any thread may use one instance: opening, reading an entry, every change,
// extracting and Dispose hold the lock exclusively; the name list is built
// under the shared lock and installed or dropped as a whole. The index operations read a
// snapshot of the open archive, meant for an archive that is not changed
// meanwhile.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "columns/Attributes.h"
#include "core/Core.h"
#include "core/dates/FileTime.h"
#include "core/files/ComStream.h"
#include "core/threading/SlimReaderWriterLock.h"

namespace qel {

using TZipFileNames = std::vector<std::string>;

class IQelZipFile : public virtual IDisposable {
 public:
  // A stored entry's name as stored, else the name list's element at the index.
  [[nodiscard]] virtual std::string GetFileName(int pIndex) = 0;
  // The entry's comment; empty for an implied folder.
  [[nodiscard]] virtual std::string GetFileComment(int pIndex) = 0;
  // The listed names of the stored entries in archive order, then the
  // implied folders.
  [[nodiscard]] virtual std::shared_ptr<const TZipFileNames> GetFileNames() = 0;
  // An implied folder: the directory bit. A stored entry: its external
  // attributes (the MS-DOS word in their low 15 bits; all 32 bits set
  // gives only the unknown bit 31), with the directory bit for a folder.
  [[nodiscard]] virtual TAttributes GetAttributes(int pIndex) = 0;
  // A stored entry's modification time (EOSError 1901 when it is no valid
  // time); for an implied folder the time of an entry inside it.
  [[nodiscard]] virtual TQelFileTime GetLastModified(int pIndex) = 0;
  // 0 for an implied folder.
  [[nodiscard]] virtual std::int64_t GetUncompressedSize(int pIndex) = 0;
  [[nodiscard]] virtual std::int64_t GetCompressedSize(int pIndex) = 0;
  [[nodiscard]] virtual bool IsFolder(int pIndex) = 0;
  // True when no entry of that name is stored (an implied folder, or no
  // entry at all), else whether the stored entry is a folder.
  [[nodiscard]] virtual bool IsFolder(std::string_view pFileName) = 0;
  // The uncompressed content of the first file entry listed under exactly
  // that name (an empty name takes the first listed file entry): from 100 MiB on
  // through a temporary file, below that in memory. EOSError 3 when there is
  // no such entry.
  [[nodiscard]] virtual std::shared_ptr<IStream> GetStream(std::string_view pFileName) = 0;
  // Adds a file or folder from disk, from another archive or from this one.
  // A file is stored under pTarget (its own name when empty), replacing an
  // entry of that name; a folder is added with everything in it below
  // pTarget.
  virtual void Add(std::string_view pSource, std::string_view pTarget) = 0;
  // Creates the folder entry pParentPath/pFolderName/ and every missing parent.
  virtual void CreateFolder(std::string_view pFolderName, std::string_view pParentPath) = 0;
  // Deletes the entry of that name and, for a folder, everything below it.
  virtual void Delete(std::string_view pFileName) = 0;
  // Gives the entry or folder (with everything below it) the name pNewName
  // inside its parent folder.
  virtual void Rename(std::string_view pOldName, std::string_view pNewName) = 0;
  // Extracts the entries whose names match the mask into the folder,
  // restoring their paths below it. An entry that names the folder itself
  // ("./") is skipped. An entry that would land outside the folder is not
  // written; the others are, and then EOSError 5 names the skipped ones.
  virtual void Extract(std::string_view pDestinationFolder, std::string_view pFileMask) = 0;
};

class TQelZipFile : public TDisposableObject, public virtual IQelZipFile {
 public:
  // The archive is not opened yet; a missing file is an empty archive that
  // the first change creates.
  explicit TQelZipFile(std::string pPath);

  // Closes the archive and forgets the name list.
  void Dispose() override;

  [[nodiscard]] std::string GetFileName(int pIndex) override;
  [[nodiscard]] std::string GetFileComment(int pIndex) override;
  [[nodiscard]] std::shared_ptr<const TZipFileNames> GetFileNames() override;
  [[nodiscard]] TAttributes GetAttributes(int pIndex) override;
  [[nodiscard]] TQelFileTime GetLastModified(int pIndex) override;
  [[nodiscard]] std::int64_t GetUncompressedSize(int pIndex) override;
  [[nodiscard]] std::int64_t GetCompressedSize(int pIndex) override;
  [[nodiscard]] bool IsFolder(int pIndex) override;
  [[nodiscard]] bool IsFolder(std::string_view pFileName) override;
  [[nodiscard]] std::shared_ptr<IStream> GetStream(std::string_view pFileName) override;
  void Add(std::string_view pSource, std::string_view pTarget) override;
  void CreateFolder(std::string_view pFolderName, std::string_view pParentPath) override;
  void Delete(std::string_view pFileName) override;
  void Rename(std::string_view pOldName, std::string_view pNewName) override;
  void Extract(std::string_view pDestinationFolder, std::string_view pFileMask) override;

  // Entries of this size and larger are read through a temporary file.
  static constexpr std::uint64_t kStreamInMemoryBelow = 104857600;

  // Whether the path inside an archive ("/a/x.zip/docs") names a folder
  // there, stored or implied. EOSError 3 when the archive part is no ZIP
  // file or the archive has no such entry.
  [[nodiscard]] static bool IsFolderInZipFile(std::string_view path);
  // Extracts the matching entries of another archive into the folder.
  // EOSError 3 when the path is no ZIP file.
  static void ExtractFromZipFile(std::string_view archivePath, std::string_view folder, std::string_view mask);

  struct TOpenArchive;
  struct TRewritePlan;

 private:
  std::shared_ptr<const TOpenArchive> GetArchive();
  // With fLock held exclusively.
  std::shared_ptr<const TOpenArchive> GetArchiveLocked();
  // The archive and the stored entry at the index, or nothing for an implied folder.
  [[nodiscard]] std::shared_ptr<const TOpenArchive> ArchiveForIndex(int pIndex, bool& stored);
  [[nodiscard]] std::string ImpliedFolderName(int pIndex);
  [[nodiscard]] TQelFileTime GetFolderTime(const TOpenArchive& archive, std::string_view folderName) const;
  [[nodiscard]] std::shared_ptr<const TZipFileNames> LoadFileNames() const;
  void ClearFileNames() noexcept;
  // Writes the changed archive and renames it over the old one, then closes
  // the archive and forgets the name list; with fLock held exclusively.
  void Rewrite(const TOpenArchive& archive, const TRewritePlan& plan, bool sharingErrors);

  std::string fZipPath;
  std::shared_ptr<const TOpenArchive> fAbZipFile;
  TSlimReaderWriterLock fLock;
  // A mutex rather than std::atomic<std::shared_ptr>: libstdc++ 12 builds the
  // latter on a lock bit that ThreadSanitizer cannot see.
  mutable std::mutex fFileNamesLock;
  std::shared_ptr<const TZipFileNames> fFileNames;
};

// Registers TQelZipFile as IQelZipFile, made from the archive path (runs
// once by itself while the program starts).
void RegisterQelZipFile();

}  // namespace qel
