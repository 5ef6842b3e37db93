/*
 * Lists, reads, extracts and changes one ZIP archive on disk. The archive is opened on first use
 * and kept in fAbZipFile with its directory; a name list built from that directory gives the
 * indexes that the getters take. A change does not edit the archive in place: it describes the
 * result as a plan, from which Rewrite makes a new file, moves it over the old one and drops the
 * open archive and the list, so that the next call opens anew. fLock guards the open archive and
 * fFileNamesLock the list; where both are held, fLock is taken first.
 */
#include "fileops/zip/QelZipFile.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <unordered_set>

#include "core/Exceptions.h"
#include "core/files/FileEntry.h"
#include "core/files/FolderOperations.h"
#include "core/files/TemporaryFiles.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/streams/HandleStream.h"
#include "core/text/MaskMatch.h"
#include "fileops/zip/ZipBytesStream.h"
#include "fileops/zip/ZipCodecs.h"
#include "fileops/zip/ZipErrors.h"
#include "fileops/zip/ZipFormat.h"
#include "fileops/zip/ZipPaths.h"
#include "fileops/zip/ZipTimes.h"
#include "fileops/zip/ZipWriter.h"
#include "options/locator/ServiceLocator.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/PathsFileSystem.h"

namespace qel {

using namespace platform::winerror;

// Once stored in fAbZipFile an open archive is handed out as a pointer to const. A thread that
// holds one can go on reading its directory after a change has dropped the member.
struct TQelZipFile::TOpenArchive {
  std::unique_ptr<IZipSource> Source;  // none for an archive that does not exist yet
  TZipDirectory Directory;
};

// What a change does: each stored entry is kept under the name Keep gives
// (empty: dropped), then the added entries follow, replacing stored entries
// of their names.
struct TQelZipFile::TRewritePlan {
  enum class TKind { Folder, DiskFile, StoredEntry };
  struct TAdded {
    std::string Name;
    TKind Kind = TKind::Folder;
    std::string DiskPath;          // DiskFile
    std::size_t StoredIndex = 0;   // StoredEntry: copied from this archive
    TQelFileTime Modified;
  };
  // By default stored entries keep their names, so a plan that fills Added alone adds or replaces
  // and drops nothing else.
  std::function<std::string(const TZipEntry&)> Keep = [](const TZipEntry& entry) { return entry.Name; };
  std::vector<TAdded> Added;
};

namespace {

// 1/43920 of a day (about 1.97 seconds), the resolution of MS-DOS times.
constexpr std::uint64_t kZipFolderTimeResolution = 864000000000ULL / 43920;

std::string ZipNameWithSlashes(std::string_view name) {
  std::string result(name);
  for (char& c : result)
    if (c == '\\') c = '/';
  return result;
}

// The entry itself, or for a folder name everything below it: the exact name
// or the name followed by "/", never a longer name that merely begins with it.
bool ZipEntryMatches(std::string_view entryName, std::string_view name) {
  // Entries that are listed nowhere have an empty listed name; without this line an empty search
  // name would match them.
  if (name.empty()) return false;
  if (entryName == name) return true;
  if (name.ends_with('/')) return entryName.starts_with(name);
  // The size test comes first so that the index is inside the name. "docs" matches "docs/a.txt"
  // but not "docs2/a.txt".
  return entryName.size() > name.size() && entryName.starts_with(name) && entryName[name.size()] == '/';
}

// The folders that a name lies in, from the top, each ending with "/";
// empty parts are dropped. A name that ends with "/" is the last of them.
std::vector<std::string> ZipFolderPrefixes(std::string_view name) {
  std::vector<std::string> prefixes;
  std::string prefix;
  // Each round cuts one part off the front: "a//b/c" gives "a/", skips the empty part, then gives
  // "a/b/". The "c" has no slash behind it and is left out, so a folder's own name must end with
  // "/" to be included.
  for (std::size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/')) {
    const std::string_view part = name.substr(0, slash);
    name.remove_prefix(slash + 1);
    if (part.empty()) continue;
    prefix.append(part).append("/");
    prefixes.push_back(prefix);
  }
  return prefixes;
}

// The name under which a stored entry is listed: its place below the
// archive's top ("./a" and "/a" give "a"). Empty for an entry of the top
// itself ("./") or one that lies outside the archive ("../a"): such an entry
// is listed nowhere.
std::string ZipListedName(std::string_view storedName) {
  return NormalizeZipEntryName(storedName).value_or(std::string());
}

// The first names stand at the same indexes as the directory's entries, including empty ones for
// entries that are not listed; the folders that are merely implied follow. The getters rely on
// this to tell the two kinds apart by index.
TZipFileNames BuildZipNameList(const TZipDirectory& directory) {
  TZipFileNames names;
  names.reserve(directory.Entries.size());
  std::unordered_set<std::string> known;
  for (const TZipEntry& entry : directory.Entries) {
    names.push_back(ZipListedName(entry.Name));
    if (!names.back().empty()) known.insert(names.back());
  }
  std::vector<std::string> implied;
  // Runs after all stored names are known. With "a/x" stored before "a/", a single pass would add
  // "a/" as implied and then list it a second time.
  for (std::size_t i = 0; i < directory.Entries.size(); ++i)
    for (std::string& prefix : ZipFolderPrefixes(names[i]))
      if (known.insert(prefix).second) implied.push_back(std::move(prefix));
  names.insert(names.end(), implied.begin(), implied.end());
  return names;
}

[[noreturn]] void RaiseZipWithInner(std::uint32_t code, std::string_view path) {
  EOSError error(code, path);
  // current_exception() is null outside a handler, so this function has to be called from within a
  // catch block to keep the cause.
  error.SetInnerException(std::current_exception());
  throw error;
}

// Runs the step for one item and turns the ZIP code's failures into the
// program's errors.
template <class TStep>
void RunZipItemStep(std::string_view itemName, std::string_view zipPath, TStep&& step) {
  // Exceptions of types not caught here pass through unchanged. An item error keeps its own class
  // and code, while a format error is reported as an invalid ZIP.
  try {
    step();
  } catch (const EZipItemError& error) {
    RaiseZipItemFailure(itemName, error.ErrorClass(), error.ErrorCode(), zipPath);
  } catch (const EZipFormatError&) {
    RaiseZipItemFailure(itemName, TZipErrorClass::ecZip, static_cast<std::int32_t>(TZipErrorCode::InvalidZip),
                        zipPath);
  } catch (const EFCreateError& error) {
    RaiseZipItemFailure(itemName, TZipErrorClass::ecFileCreateError, static_cast<std::int32_t>(error.ErrorCode()),
                        zipPath);
  } catch (const EFOpenError& error) {
    RaiseZipItemFailure(itemName, TZipErrorClass::ecFileOpenError, static_cast<std::int32_t>(error.ErrorCode()),
                        zipPath);
  }
}

// A new folder in the user's temporary folder, deleted with everything in it
// when the object goes.
class TZipScratchFolder {
 public:
  TZipScratchFolder() : fPath(TTemporaryFiles::Get("")) {
    // The name is reserved as a file; the folder takes its place.
    (void)platform::DeleteFile(fPath);
    // CreateFolderPath needs the name free, so the reserved file is deleted first.
    CreateFolderPath(fPath);
  }
  ~TZipScratchFolder() { (void)TryDeleteFolder(fPath, true); }
  // A copy would delete the same folder a second time, while the other object still uses it.
  TZipScratchFolder(const TZipScratchFolder&) = delete;
  TZipScratchFolder& operator=(const TZipScratchFolder&) = delete;
  [[nodiscard]] const std::string& Path() const noexcept { return fPath; }

 private:
  std::string fPath;
};

std::string ZipSiblingTemporaryPath(const std::string& zipPath) {
  // The random part keeps two changes from writing to the same file. For "dir/a.zip" the path is
  // "dir/.a.zip.", twelve hex digits and ".tmp"; being in the same folder, it can be renamed over
  // the archive without copying between file systems.
  std::random_device random;
  constexpr char kHex[] = "0123456789abcdef";
  std::string suffix;
  for (int i = 0; i < 12; ++i) suffix += kHex[random() % 16];
  const std::filesystem::path path(zipPath);
  return (path.parent_path() / ("." + path.filename().string() + "." + suffix + ".tmp")).string();
}

TQelFileTime ZipPathModified(const std::string& path) {
  platform::TFileStatus status;
  // A path whose status cannot be read gets the current time, so a missing time does not stop an
  // addition.
  if (platform::QueryFileStatus(path, true, status) != 0) return TQelFileTime::Now();
  return FileTimeOfTimestamp(status.ModifyTime);
}

// Compares with the names as stored, exactly and with case, and gives the first match. "docs"
// therefore does not find the entry "docs/".
std::optional<std::size_t> FindStoredZipEntry(const TZipDirectory& directory, std::string_view name) {
  for (std::size_t i = 0; i < directory.Entries.size(); ++i)
    if (directory.Entries[i].Name == name) return i;
  return std::nullopt;
}

// Folder entries for the folder path and each of its parents that the
// archive does not store.
void AddMissingZipFolders(const TZipDirectory& directory, std::string_view folderPath, TQelFileTime modified,
                          TQelZipFile::TRewritePlan& plan) {
  // With "docs/" stored, the path "docs/new/" adds just "docs/new/"; with both stored nothing is
  // added.
  for (std::string& prefix : ZipFolderPrefixes(folderPath))
    if (!FindStoredZipEntry(directory, prefix))
      plan.Added.push_back({std::move(prefix), TQelZipFile::TRewritePlan::TKind::Folder, {}, 0, modified});
}

}  // namespace

TQelZipFile::TQelZipFile(std::string pPath) : fZipPath(std::move(pPath)) {}

void TQelZipFile::Dispose() {
  const TWriteLock lock(fLock);
  ClearFileNames();
  fAbZipFile.reset();
}

std::shared_ptr<const TZipFileNames> TQelZipFile::LoadFileNames() const {
  // The lock covers the copy of the pointer. A caller's list stays alive after ClearFileNames, but
  // its indexes belong to the archive it was built from.
  const std::lock_guard lock(fFileNamesLock);
  return fFileNames;
}

void TQelZipFile::ClearFileNames() noexcept {
  // Declared before the lock and therefore destroyed after it, so a long list is freed without
  // holding the mutex.
  std::shared_ptr<const TZipFileNames> dropped;
  const std::lock_guard lock(fFileNamesLock);
  dropped.swap(fFileNames);
}

std::shared_ptr<const TQelZipFile::TOpenArchive> TQelZipFile::GetArchive() {
  {
    // The common case gets by with the shared lock. It is released before the write lock is taken,
    // and another thread may open the archive in between; GetArchiveLocked therefore looks again.
    const TReadLock lock(fLock);
    if (fAbZipFile) return fAbZipFile;
  }
  const TWriteLock lock(fLock);
  return GetArchiveLocked();
}

// The caller must hold the write lock, because this sets fAbZipFile.
std::shared_ptr<const TQelZipFile::TOpenArchive> TQelZipFile::GetArchiveLocked() {
  if (fAbZipFile) return fAbZipFile;
  auto archive = std::make_shared<TOpenArchive>();
  const platform::TPathKind kind = platform::GetPathKind(fZipPath);
  // A missing file is no error: it gives an archive without source and entries, and the first
  // addition then creates the file. A folder or other non-file at the path is refused.
  if (kind != platform::TPathKind::Missing) {
    if (kind != platform::TPathKind::File) throw EOSError(ERROR_OPEN_FAILED, fZipPath);
    try {
      archive->Source = std::make_unique<TZipFileSource>(fZipPath);
      archive->Directory = ReadZipDirectory(*archive->Source);
    } catch (const EZipFormatError&) {
      RaiseZipWithInner(ERROR_UNSUPPORTED_COMPRESSION, fZipPath);
    } catch (const EStreamError&) {
      RaiseZipWithInner(ERROR_OPEN_FAILED, fZipPath);
    } catch (const EOSError&) {
      RaiseZipWithInner(ERROR_OPEN_FAILED, fZipPath);
    }
  }
  // Stored after the directory has been read, so a failed opening leaves nothing behind and the
  // next call tries again.
  fAbZipFile = std::move(archive);
  return fAbZipFile;
}

std::shared_ptr<const TZipFileNames> TQelZipFile::GetFileNames() {
  if (auto names = LoadFileNames()) return names;
  for (;;) {
    // GetArchive takes fLock itself and has released it on return. The comparison below, made
    // under the read lock, makes sure that the list is built from the archive that is still
    // current.
    const auto archive = GetArchive();
    const TReadLock lock(fLock);
    // Closed by a change in between: open the new one.
    if (fAbZipFile != archive) continue;
    auto built = std::make_shared<const TZipFileNames>(BuildZipNameList(archive->Directory));
    // When another thread built the list meanwhile, the first one stays.
    const std::lock_guard namesLock(fFileNamesLock);
    if (!fFileNames) fFileNames = std::move(built);
    return fFileNames;
  }
}

std::shared_ptr<const TQelZipFile::TOpenArchive> TQelZipFile::ArchiveForIndex(int pIndex, bool& stored) {
  auto archive = GetArchive();
  // Tested before the casts, which would turn a negative index into a huge one.
  if (pIndex < 0) throw EArgumentOutOfRangeException();
  stored = static_cast<std::size_t>(pIndex) < archive->Directory.Entries.size();
  // The name list is needed just for indexes behind the stored entries. With "a/x" and "b" stored,
  // index 2 is the implied "a/" and index 3 is out of range.
  if (!stored && static_cast<std::size_t>(pIndex) >= GetFileNames()->size()) throw EArgumentOutOfRangeException();
  return archive;
}

std::string TQelZipFile::ImpliedFolderName(int pIndex) {
  const auto names = GetFileNames();
  if (static_cast<std::size_t>(pIndex) >= names->size()) throw EArgumentOutOfRangeException();
  return (*names)[static_cast<std::size_t>(pIndex)];
}

std::string TQelZipFile::GetFileName(int pIndex) {
  bool stored = false;
  const auto archive = ArchiveForIndex(pIndex, stored);
  return stored ? archive->Directory.Entries[static_cast<std::size_t>(pIndex)].Name : ImpliedFolderName(pIndex);
}

std::string TQelZipFile::GetFileComment(int pIndex) {
  bool stored = false;
  const auto archive = ArchiveForIndex(pIndex, stored);
  return stored ? archive->Directory.Entries[static_cast<std::size_t>(pIndex)].Comment : std::string();
}

TAttributes TQelZipFile::GetAttributes(int pIndex) {
  bool stored = false;
  const auto archive = ArchiveForIndex(pIndex, stored);
  constexpr int kDirectoryBit = 4;
  // Implied folders have no entry to read from, so the folder bit is all they get.
  if (!stored) return TAttributes().Include(kDirectoryBit);
  const TZipEntry& entry = archive->Directory.Entries[static_cast<std::size_t>(pIndex)];
  // The high half holds the Unix mode of archives made on Unix, and bit 15
  // marks that mode there; neither is an attribute.
  TAttributes attributes = entry.ExternalAttributes == zipformat::kMax32
                               ? TAttributes().Include(TAttributes::kUnknownBit)
                               : TAttributes::FromBits(entry.ExternalAttributes & 0x7FFF);
  // IsDirectory decides as well, so a folder entry without the attribute in its stored bits still
  // counts as a folder.
  if (entry.IsDirectory()) attributes.Include(kDirectoryBit);
  return attributes;
}

// The archive must hold at least one entry, because the search starts with entry 0 and reads its
// time in any case.
TQelFileTime TQelZipFile::GetFolderTime(const TOpenArchive& archive, std::string_view folderName) const {
  const auto& entries = archive.Directory.Entries;
  const auto timeOf = [&](std::size_t i) {
    return ZipDosTimeToFileTime({entries[i].DosTime, entries[i].DosDate}).value_or(TQelFileTime());
  };
  std::size_t candidate = 0;
  for (std::size_t i = 1; i < entries.size(); ++i)
    if (entries[i].Name.find(folderName) != std::string::npos &&
        timeOf(i).Compare(timeOf(i - 1), kZipFolderTimeResolution) > 0)
      candidate = i;
  return timeOf(candidate);
}

TQelFileTime TQelZipFile::GetLastModified(int pIndex) {
  bool stored = false;
  const auto archive = ArchiveForIndex(pIndex, stored);
  if (!stored) return archive->Directory.Entries.empty() ? TQelFileTime() : GetFolderTime(*archive, ImpliedFolderName(pIndex));
  const TZipEntry& entry = archive->Directory.Entries[static_cast<std::size_t>(pIndex)];
  const auto time = ZipDosTimeToFileTime({entry.DosTime, entry.DosDate});
  // A stored time that cannot be converted is an error for an entry, whereas the folder search
  // uses a default time for it.
  if (!time) throw EOSError(ERROR_INVALID_TIME, entry.Name);
  return *time;
}

std::int64_t TQelZipFile::GetUncompressedSize(int pIndex) {
  bool stored = false;
  const auto archive = ArchiveForIndex(pIndex, stored);
  return stored ? static_cast<std::int64_t>(archive->Directory.Entries[static_cast<std::size_t>(pIndex)].UncompressedSize)
                : 0;
}

std::int64_t TQelZipFile::GetCompressedSize(int pIndex) {
  bool stored = false;
  const auto archive = ArchiveForIndex(pIndex, stored);
  return stored ? static_cast<std::int64_t>(archive->Directory.Entries[static_cast<std::size_t>(pIndex)].CompressedSize)
                : 0;
}

// Uses the same bit number as kDirectoryBit in GetAttributes; the two have to stay equal.
bool TQelZipFile::IsFolder(int pIndex) { return GetAttributes(pIndex).Contains(4); }

bool TQelZipFile::IsFolder(std::string_view pFileName) {
  const auto archive = GetArchive();
  const auto found = FindStoredZipEntry(archive->Directory, pFileName);
  // A folder may be implied by the entries below it and have no entry of its own, so a name that
  // is not stored counts as a folder, even one that the archive does not contain at all.
  return !found || archive->Directory.Entries[*found].IsDirectory();
}

std::shared_ptr<IStream> TQelZipFile::GetStream(std::string_view pFileName) {
  // Takes the write lock although it changes nothing: the source is shared, and this way its reads
  // do not overlap with those of Extract and Rewrite.
  const TWriteLock lock(fLock);
  const auto archive = GetArchiveLocked();
  const auto& entries = archive->Directory.Entries;
  // An empty name picks the first listed entry that is no folder. Otherwise the listed name is
  // compared, so "a" finds an entry stored as "./a".
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const TZipEntry& entry) {
    if (entry.IsDirectory()) return false;
    const std::string listed = ZipListedName(entry.Name);
    return !listed.empty() && (pFileName.empty() || listed == pFileName);
  });
  if (found == entries.end() || !archive->Source) throw EOSError(ERROR_PATH_NOT_FOUND, pFileName);
  const TZipEntry& entry = *found;
  std::shared_ptr<IStream> result;
  RunZipItemStep(entry.Name, fZipPath, [&] {
    const TZipLocalHeader local = ReadZipLocalHeader(*archive->Source, entry, archive->Directory.DataEnd);
    // Large entries are unpacked to a temporary file and smaller ones to memory. Either way the
    // entry is decoded completely before the stream is returned, so the stream does not depend on
    // the archive staying open.
    if (entry.UncompressedSize >= kStreamInMemoryBelow) {
      auto temporary = TTemporaryFile::Construct(TPath::ExtractFileExtension(entry.Name, 0));
      {
        // The inner block closes the writing stream before the temporary file is handed out for
        // reading.
        TFileStream file(temporary->GetFilePath(), fmOpenWrite);
        DecodeZipEntry(*archive->Source, entry, local.DataOffset,
                       [&](const char* data, std::size_t size) { file.WriteBuffer(data, size); });
      }
      result = std::dynamic_pointer_cast<IStream>(temporary);
    } else {
      std::string bytes;
      bytes.reserve(static_cast<std::size_t>(entry.UncompressedSize));
      DecodeZipEntry(*archive->Source, entry, local.DataOffset,
                     [&](const char* data, std::size_t size) { bytes.append(data, size); });
      result = New<TZipBytesStream>(std::move(bytes), TPath::ExtractFileName(entry.Name));
    }
  });
  return result;
}

// The caller must hold the write lock and its own pointer to the archive, since the members are
// reset here while the reference is still in use. With sharingErrors a temporary file that cannot
// be created is reported as a sharing violation.
void TQelZipFile::Rewrite(const TOpenArchive& archive, const TRewritePlan& plan, bool sharingErrors) {
  const std::string temporaryPath = ZipSiblingTemporaryPath(fZipPath);
  try {
    // Lives inside the try block, so on an exception the writer is destroyed before the handler
    // deletes its file.
    std::optional<TZipWriter> writer;
    try {
      writer.emplace(temporaryPath);
    } catch (const EFCreateError& error) {
      if (sharingErrors) throw EOSError(error.Message(), ERROR_SHARING_VIOLATION);
      RaiseZipItemFailure(fZipPath, TZipErrorClass::ecFileCreateError, static_cast<std::int32_t>(error.ErrorCode()),
                          fZipPath);
    }
    // A later addition of the same name wins over an earlier one and over a stored entry.
    std::map<std::string, std::size_t, std::less<>> addedNames;
    // For additions named "a", "b", "a" the map holds a = 2 and b = 1. The stored "a" and addition
    // 0 are then skipped, and each name is written once.
    for (std::size_t i = 0; i < plan.Added.size(); ++i) addedNames[plan.Added[i].Name] = i;
    const auto& entries = archive.Directory.Entries;
    // An archive without source has no entries, so the source is not dereferenced for a file that
    // does not exist yet.
    for (const TZipEntry& entry : entries) {
      const std::string name = plan.Keep(entry);
      if (name.empty() || addedNames.contains(name)) continue;
      RunZipItemStep(entry.Name, fZipPath,
                     [&] { writer->CopyEntry(*archive.Source, entry, archive.Directory.DataEnd, name); });
    }
    for (std::size_t i = 0; i < plan.Added.size(); ++i) {
      const auto& added = plan.Added[i];
      if (addedNames.at(added.Name) != i) continue;
      RunZipItemStep(added.Name, fZipPath, [&] {
        switch (added.Kind) {
          case TRewritePlan::TKind::Folder: writer->AddFolder(added.Name, added.Modified); break;
          case TRewritePlan::TKind::DiskFile: {
            TFileStream content(added.DiskPath, fmOpenRead);
            writer->AddFile(added.Name, content, added.Modified);
            break;
          }
          case TRewritePlan::TKind::StoredEntry:
            writer->CopyEntry(*archive.Source, entries[added.StoredIndex], archive.Directory.DataEnd, added.Name,
                              zipformat::kAttributeArchive);
            break;
        }
      });
    }
    writer->Finish(archive.Directory.Comment);
    // Ends the writer before the permissions are set and the file is moved into place.
    writer.reset();
    // The new archive keeps the old one's permissions.
    platform::TFileStatus status;
    if (archive.Source && platform::QueryFileStatus(fZipPath, true, status) == 0)
      (void)platform::ChangeMode(temporaryPath, status.Permissions());
    if (const std::uint32_t error = platform::RenamePath(temporaryPath, fZipPath, true); error != 0)
      throw EOSError(error, fZipPath);
  } catch (...) {
    (void)platform::DeleteFile(temporaryPath);
    // Also dropped after a failure, so the next call reads the archive from disk again instead of
    // relying on the old state.
    fAbZipFile.reset();
    ClearFileNames();
    throw;
  }
  fAbZipFile.reset();
  ClearFileNames();
}

// For a file a non-empty pTarget is the whole name of the new entry; for a folder it is the parent
// under which the folder's own name is placed. The source can be a path on disk, an entry of this
// archive or an entry of another one.
void TQelZipFile::Add(std::string_view pSource, std::string_view pTarget) {
  std::string source(pSource);
  std::string trimmed = TPath::ExcludeTrailingPathDelimiter(source);
  const bool onDisk = FileExists(source) || DirectoryExistsNT(source);
  const std::string ownPrefix = fZipPath + "/";
  // With the archive "/x/a.zip" the source "/x/a.zip/docs/b" lies inside it and gives the inner
  // name "docs/b". Something that really exists on disk under that path comes first.
  const bool insideThis = !onDisk && trimmed.starts_with(ownPrefix);
  const std::string parent = ZipNameWithSlashes(pTarget);
  const std::string target = parent.empty() ? ExtractZipItemName(trimmed) : parent;

  // An entry of another archive is extracted first and added from disk.
  std::optional<TZipScratchFolder> scratch;
  // Entries of this archive are left out here because Rewrite can copy them directly from the open
  // source.
  if (!onDisk && !insideThis && IsZipFile(source)) {
    const std::string archivePath = GetZipArchivePath(source);
    const std::string inner = std::string(TPath::ExcludeTrailingPathDelimiter(GetPathInZipArchive(source)));
    // The scratch folder has to last until the end of the function: Rewrite opens the extracted
    // files, long after the plan is made.
    scratch.emplace();
    if (IsFolderInZipFile(source))
      ExtractFromZipFile(archivePath, scratch->Path(), inner + "/*");
    else
      ExtractFromZipFile(archivePath, scratch->Path(), inner);
    source = scratch->Path() + "/" + inner;
    trimmed = source;
  }

  const std::string innerOfThis = insideThis ? trimmed.substr(ownPrefix.size()) : std::string();
  // IsFolder opens the archive through GetArchive, which takes fLock itself, so it is called
  // before the write lock is taken.
  const bool isFolder = insideThis ? IsFolder(innerOfThis) : PathIsFolder(trimmed);
  const TWriteLock lock(fLock);
  const auto archive = GetArchiveLocked();
  const auto& entries = archive->Directory.Entries;
  TRewritePlan plan;
  const TQelFileTime now = TQelFileTime::Now();
  if (!isFolder) {
    if (insideThis) {
      const auto index = FindStoredZipEntry(archive->Directory, innerOfThis);
      if (!index) throw EOSError(ERROR_FILE_NOT_FOUND, pSource);
      plan.Added.push_back({target, TRewritePlan::TKind::StoredEntry, {}, *index, {}});
    } else {
      plan.Added.push_back({target, TRewritePlan::TKind::DiskFile, trimmed, 0, ZipPathModified(trimmed)});
    }
  } else {
    // The names below are appended without a separator, so this has to end with "/".
    const std::string folder = (parent.empty() ? std::string() : IncludeTrailingZipDelimiter(parent)) +
                               ExtractZipFolderName(trimmed);
    AddMissingZipFolders(archive->Directory, folder, insideThis ? now : ZipPathModified(trimmed), plan);
    if (insideThis) {
      const std::string below = IncludeTrailingZipDelimiter(innerOfThis);
      // The folder's own entry equals below in length and is left out, as AddMissingZipFolders has
      // dealt with the target folder. With below "docs/" and folder "new/docs/", "docs/a" becomes
      // "new/docs/a".
      for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Name.starts_with(below) && entries[i].Name.size() > below.size())
          plan.Added.push_back(
              {folder + entries[i].Name.substr(below.size()), TRewritePlan::TKind::StoredEntry, {}, i, {}});
    } else {
      // Links to folders are not followed, so that a link cannot make the walk endless.
      namespace fs = std::filesystem;
      std::error_code error;
      const fs::path base(trimmed);
      for (fs::recursive_directory_iterator walk(base, error), end; !error && walk != end; walk.increment(error)) {
        const std::string path = walk->path().string();
        const std::string relative = walk->path().lexically_relative(base).generic_string();
        // is_directory() follows links, so a link to a folder fits neither branch and is left out,
        // while a link to a file is added with the file's content.
        if (walk->is_directory() && !walk->is_symlink())
          plan.Added.push_back({folder + relative + "/", TRewritePlan::TKind::Folder, {}, 0, ZipPathModified(path)});
        else if (!walk->is_directory())
          plan.Added.push_back({folder + relative, TRewritePlan::TKind::DiskFile, path, 0, ZipPathModified(path)});
      }
      // Thrown before Rewrite, so a folder that could not be walked to its end does not change the
      // archive.
      if (error) throw EOSError(platform::WinErrorFromErrno(error.value()), trimmed);
    }
  }
  Rewrite(*archive, plan, false);
}

void TQelZipFile::CreateFolder(std::string_view pFolderName, std::string_view pParentPath) {
  // The trailing delimiter matters: ZipFolderPrefixes takes just the parts that end with "/", and
  // the new folder itself would be missed without it.
  const std::string path =
      ZipNameWithSlashes((pParentPath.empty() ? std::string() : IncludeTrailingZipDelimiter(pParentPath)) +
                         IncludeTrailingZipDelimiter(pFolderName));
  const TWriteLock lock(fLock);
  const auto archive = GetArchiveLocked();
  TRewritePlan plan;
  AddMissingZipFolders(archive->Directory, path, TQelFileTime::Now(), plan);
  // The folder and its parents are all stored already, so the archive is not rewritten.
  if (plan.Added.empty()) return;
  Rewrite(*archive, plan, false);
}

void TQelZipFile::Delete(std::string_view pFileName) {
  const std::string name = ZipNameWithSlashes(pFileName);
  const TWriteLock lock(fLock);
  const auto archive = GetArchiveLocked();
  const auto& entries = archive->Directory.Entries;
  // Entries are found under the names they are listed with.
  const auto matches = [&](const TZipEntry& entry) { return ZipEntryMatches(ZipListedName(entry.Name), name); };
  // Without a match the archive stays untouched and no error is raised.
  if (std::none_of(entries.begin(), entries.end(), matches)) return;
  TRewritePlan plan;
  // An empty name drops the entry. The lambda holds references to locals, which is enough because
  // Rewrite uses it before this function returns.
  plan.Keep = [&](const TZipEntry& entry) { return matches(entry) ? std::string() : entry.Name; };
  Rewrite(*archive, plan, true);
}

void TQelZipFile::Rename(std::string_view pOldName, std::string_view pNewName) {
  const std::string oldName = ZipNameWithSlashes(pOldName);
  // Trailing slashes go first, so that the last "/" found is the one before the item's name. For
  // "docs/old/" and the new name "new" the path becomes "docs/" + "new" + "/".
  const std::string_view oldTrimmed = std::string_view(oldName).substr(0, oldName.find_last_not_of('/') + 1);
  std::string newPath = std::string(oldTrimmed.substr(0, oldTrimmed.rfind('/') + 1));
  std::string newName = ZipNameWithSlashes(pNewName);
  while (newName.ends_with('/')) newName.pop_back();
  newPath += newName;
  if (oldName.ends_with('/')) newPath += '/';

  const TWriteLock lock(fLock);
  const auto archive = GetArchiveLocked();
  const auto& entries = archive->Directory.Entries;
  // Entries are found under the names they are listed with and keep them renamed.
  const auto renamed = [&](const TZipEntry& entry) {
    const std::string listed = ZipListedName(entry.Name);
    // What follows the old name is kept. Old "a" and new "b" turn "a/x" into "b" + "/x"; with "a/"
    // and "b/" it is "b/" + "x".
    return ZipEntryMatches(listed, oldName) ? newPath + listed.substr(oldName.size()) : entry.Name;
  };
  const auto matches = [&](const TZipEntry& entry) { return ZipEntryMatches(ZipListedName(entry.Name), oldName); };
  bool any = false;
  std::unordered_set<std::string> untouched;
  for (const TZipEntry& entry : entries) {
    if (matches(entry))
      any = true;
    else
      untouched.insert(ZipListedName(entry.Name));
  }
  if (!any || newName.empty()) return;
  // Checked for all matches before anything is written. Just the names of entries that stay are
  // compared, so renaming to the same name is no conflict.
  for (const TZipEntry& entry : entries)
    if (matches(entry) && untouched.contains(renamed(entry)))
      throw EOSError(ERROR_ALREADY_EXISTS, renamed(entry));
  TRewritePlan plan;
  plan.Keep = renamed;
  Rewrite(*archive, plan, true);
}

void TQelZipFile::Extract(std::string_view pDestinationFolder, std::string_view pFileMask) {
  const std::string folder = std::string(pDestinationFolder);
  const TMaskList mask(pFileMask);
  const TWriteLock lock(fLock);
  const auto archive = GetArchiveLocked();
  struct TTarget {
    const TZipEntry* Entry;
    std::string Path;
  };
  // All names are resolved before the first file is written. Refused ones are collected and
  // reported at the end, so one of them does not keep the others from being extracted.
  std::vector<TTarget> targets;
  std::string refused;
  for (const TZipEntry& entry : archive->Directory.Entries) {
    if (!mask.Matches(entry.Name)) continue;
    auto path = ResolveZipExtractionPath(folder, entry.Name);
    if (path) {
      targets.push_back({&entry, std::move(*path)});
      continue;
    }
    // "./" and the like name the folder itself: nothing to extract.
    if (!IsAbsoluteZipName(entry.Name) && NormalizeZipEntryName(entry.Name) == std::string()) continue;
    refused += (refused.empty() ? "" : ", ") + entry.Name;
  }
  for (const TTarget& target : targets) {
    const TZipEntry& entry = *target.Entry;
    if (entry.IsDirectory()) {
      CreateFolderPath(target.Path);
      continue;
    }
    // The archive need not store the folders its files lie in, so the parent is created for each
    // file.
    CreateFolderPath(std::filesystem::path(target.Path).parent_path().string());
    RunZipItemStep(entry.Name, fZipPath, [&] {
      const TZipLocalHeader local = ReadZipLocalHeader(*archive->Source, entry, archive->Directory.DataEnd);
      TFileStream file(target.Path, fmCreate);
      DecodeZipEntry(*archive->Source, entry, local.DataOffset,
                     [&](const char* data, std::size_t size) { file.WriteBuffer(data, size); });
    });
    // Set after the stream in the step above has been closed, since writing would change the time
    // again. An entry without a usable time keeps the time of extraction.
    if (const auto modified = ZipDosTimeToTimestamp({entry.DosTime, entry.DosDate}))
      (void)platform::SetFileTimes(target.Path, {}, *modified, true);
  }
  // The entries that would have left the folder were skipped; the rest is out.
  if (!refused.empty())
    throw EOSError("Entries that would be extracted outside the destination folder were skipped: " + refused,
                   ERROR_ACCESS_DENIED);
}

bool TQelZipFile::IsFolderInZipFile(std::string_view path) {
  if (!IsZipFile(path)) throw EOSError(ERROR_PATH_NOT_FOUND, path);
  const std::string inner = GetPathInZipArchive(path);
  const auto archive = New<TQelZipFile>(GetZipArchivePath(path));
  const auto names = archive->GetFileNames();
  const std::string withoutSlash = TPath::ExcludeTrailingPathDelimiter(inner);
  for (std::size_t i = 0; i < names->size(); ++i) {
    const std::string& name = (*names)[i];
    // An entry that is listed nowhere has an empty name, which would otherwise equal the empty
    // inner path of the archive itself.
    if (name.empty()) continue;
    // A folder is listed with a trailing "/" and a file without, so both forms are compared. The
    // index i fits IsFolder because that uses the same list order.
    if (name == withoutSlash || name == withoutSlash + "/") return archive->IsFolder(static_cast<int>(i));
  }
  throw EOSError(ERROR_PATH_NOT_FOUND, path);
}

void TQelZipFile::ExtractFromZipFile(std::string_view archivePath, std::string_view folder, std::string_view mask) {
  if (!IsZipFile(archivePath)) throw EOSError(ERROR_PATH_NOT_FOUND, archivePath);
  // Opens an archive object of its own for this call, so its locks are separate from those of an
  // object the caller may hold for another archive.
  New<TQelZipFile>(GetZipArchivePath(archivePath))->Extract(folder, mask);
}

void RegisterQelZipFile() { TQelGlobalContainer::RegisterType<IQelZipFile, TQelZipFile, std::string>(); }

namespace {

// Registered while the program's units initialise, before the container is built.
[[maybe_unused]] const bool kQelZipFileRegistered = [] {
  RegisterQelZipFile();
  return true;
}();

}  // namespace

}  // namespace qel
