#pragma once
// NTFS volumes for tests, made by the tests themselves:
//  - TNtfsImageBuilder formats an image file with mkntfs and fills it through
//    libntfs-3g (folders, files, hard links, named streams, sparse and
//    compressed files, DOS names, reparse points), without mounting it;
//  - TFileRecordBuilder and TSyntheticVolume write file records and whole
//    volumes by hand, for what ntfs-3g will not make (a fragmented master file
//    table, torn or damaged records);
//  - the Ntfsls/Ntfsinfo functions run ntfs-3g's own tools as an oracle.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _ntfs_volume;
struct _ntfs_inode;

namespace tolvane::testing {

namespace fs = std::filesystem;

// A folder under the system's temporary folder, removed with all it holds
// when the object goes.
class TTemporaryFolder {
 public:
  TTemporaryFolder();
  ~TTemporaryFolder();
  TTemporaryFolder(const TTemporaryFolder&) = delete;
  TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;

  [[nodiscard]] const fs::path& Path() const noexcept { return fPath; }

 private:
  fs::path fPath;
};

// Runs a program with C.UTF-8 texts; its standard output, or
// std::runtime_error when it cannot start or ends with a code other than 0.
std::string RunProgram(const std::vector<std::string>& arguments, bool quiet = true);

struct TNtfsFormatOptions {
  std::uint64_t SizeBytes = 16ull * 1024 * 1024;
  std::uint32_t ClusterSize = 4096;
  std::string Label;
};

// Formats a new sparse image file with mkntfs; raises std::runtime_error
// when mkntfs fails.
void FormatNtfsImage(const fs::path& image, const TNtfsFormatOptions& options = {});

// MFT record numbers of the system files every volume has.
inline constexpr std::int64_t kRootFolderRecord = 5;

// Fills an unmounted image through libntfs-3g. Objects are named by their
// MFT record numbers; every operation raises std::runtime_error when
// libntfs-3g refuses it. The image is complete once Close (or the destructor)
// has run.
class TNtfsImageBuilder {
 public:
  explicit TNtfsImageBuilder(const fs::path& image);
  ~TNtfsImageBuilder();
  TNtfsImageBuilder(const TNtfsImageBuilder&) = delete;
  TNtfsImageBuilder& operator=(const TNtfsImageBuilder&) = delete;

  std::int64_t CreateFolder(std::int64_t parent, std::string_view name);
  // A file of dataSize bytes (resident when small); its bytes are a pattern.
  std::int64_t CreateFile(std::int64_t parent, std::string_view name, std::uint64_t dataSize = 0);
  // A file whose only data lie in one cluster at dataOffset: a sparse file
  // of dataOffset + 4096 bytes.
  std::int64_t CreateSparseFile(std::int64_t parent, std::string_view name, std::uint64_t dataOffset);
  void AddHardLink(std::int64_t file, std::int64_t folder, std::string_view name);
  // A named data stream of dataSize bytes (resident when small).
  void AddNamedStream(std::int64_t file, std::string_view streamName, std::uint64_t dataSize);
  // Files created in the folder afterwards are compressed.
  void SetCompressedFolder(std::int64_t folder);
  // Gives the file's name in folder the 8.3 name (the long name moves to the
  // Win32 namespace).
  void SetDosName(std::int64_t file, std::int64_t folder, std::string_view dosName);
  // A reparse point with the given tag and no further data.
  void SetReparseTag(std::int64_t file, std::uint32_t tag);
  // The file's standard-information times (FILETIME ticks).
  void SetTimes(std::int64_t file, std::uint64_t creation, std::uint64_t lastChange, std::uint64_t lastAccess);

  // Unmounts; further calls raise.
  void Close();

 private:
  _ntfs_inode* OpenInode(std::int64_t record);
  _ntfs_inode* Folder(std::int64_t record);
  void CloseFolder();
  void WriteData(_ntfs_inode* inode, std::u16string_view streamName, std::uint64_t offset, std::uint64_t size);

  _ntfs_volume* fVolume = nullptr;
  // The folder most recently created into stays open: the bulk of a tree is
  // made folder by folder. libntfs-3g loses an inode when a file is closed
  // while its folder is open elsewhere, so operations that close a file on
  // its own close the folder first.
  _ntfs_inode* fOpenFolder = nullptr;
  std::int64_t fOpenFolderRecord = -1;
};

// --- hand-made records and volumes ----------------------------------------------

// $FILE_NAME namespaces.
enum class TNameSpace : std::uint8_t { Posix = 0, Win32 = 1, Dos = 2, Win32AndDos = 3 };

struct TClusterRun {
  std::int64_t Lcn;  // -1 for a hole
  std::int64_t Clusters;
};

// The mapping pairs of the runs, starting at VCN 0, with their terminating zero.
std::vector<std::byte> EncodeMappingPairs(const std::vector<TClusterRun>& runs);

struct TNonResidentLayout {
  std::int64_t AllocatedSize = 0;
  std::int64_t DataSize = 0;
  std::int64_t InitializedSize = 0;
  std::optional<std::int64_t> CompressedSize;  // written with a 0x48-byte header
  std::uint8_t CompressionUnit = 0;
  std::int64_t LowestVcn = 0;
  std::vector<TClusterRun> Runs;
};

// One file record, attribute by attribute, in the order the calls are made.
class TFileRecordBuilder {
 public:
  explicit TFileRecordBuilder(std::uint32_t recordSize = 1024);

  TFileRecordBuilder& Flags(std::uint16_t flags);
  TFileRecordBuilder& BaseRecord(std::uint64_t fileReference);
  TFileRecordBuilder& LinkCount(std::uint16_t count);
  TFileRecordBuilder& StandardInformation(std::uint64_t creation, std::uint64_t lastChange,
                                          std::uint64_t lastAccess, std::uint32_t attributes);
  TFileRecordBuilder& FileName(std::uint64_t parentReference, std::u16string_view name,
                               TNameSpace nameSpace = TNameSpace::Win32, std::uint32_t flags = 0);
  TFileRecordBuilder& AttributeList();
  TFileRecordBuilder& ResidentData(std::u16string_view streamName, std::uint32_t size);
  TFileRecordBuilder& NonResidentData(std::u16string_view streamName, const TNonResidentLayout& layout);
  TFileRecordBuilder& NonResident(std::uint32_t type, std::u16string_view name, const TNonResidentLayout& layout);
  TFileRecordBuilder& ResidentAttribute(std::uint32_t type, std::u16string_view name,
                                        const std::vector<std::byte>& value);
  TFileRecordBuilder& ReparsePoint(std::uint32_t tag);
  // Any bytes as the next attribute (for damaged attributes).
  TFileRecordBuilder& RawAttribute(const std::vector<std::byte>& bytes);

  // The record as it lies on disk: the last word of every 512-byte stride
  // replaced by the check word, the words kept in the update sequence array.
  [[nodiscard]] std::vector<std::byte> Build(std::uint16_t checkWord = 0x0001) const;
  // The record as a reader sees it after the fix-up.
  [[nodiscard]] std::vector<std::byte> BuildFixedUp() const;

 private:
  void Append(const std::vector<std::byte>& attribute);

  std::uint32_t fRecordSize;
  std::vector<std::byte> fRecord;
  std::size_t fNextAttribute;
  std::uint16_t fNextInstance = 0;
};

// The standard-information time that hand-made records use.
inline constexpr std::uint64_t kSampleFileTime = 133000000000000000ull;

// A whole volume written by hand: a boot sector and a master file table in
// the given extents, with record 0 describing them and a bitmap of the
// records in use.
class TSyntheticVolume {
 public:
  struct TExtent {
    std::int64_t Lcn;
    std::int64_t Clusters;
  };

  TSyntheticVolume(std::vector<TExtent> mftExtents, std::int64_t totalClusters,
                   std::uint32_t bytesPerCluster = 4096, std::uint32_t recordSize = 1024);

  // The record as it lies on disk (see TFileRecordBuilder::Build).
  void SetRecord(std::int64_t number, std::vector<std::byte> record);
  // The bitmap marks the record in use whatever it holds (a record damaged
  // after the volume marked it); by default only records set that are file
  // records in use are marked.
  void MarkInUse(std::int64_t number);
  // Records up to this number count as valid data; default: every record the
  // extents hold.
  void SetValidRecordCount(std::int64_t count);
  // Writes the image; record 0 is made here unless one was set.
  void Write(const fs::path& image) const;

  [[nodiscard]] std::uint32_t RecordSize() const noexcept { return fRecordSize; }
  [[nodiscard]] std::int64_t RecordCapacity() const noexcept;

 private:
  [[nodiscard]] std::vector<std::byte> MakeMftRecord() const;

  std::vector<TExtent> fExtents;
  std::int64_t fTotalClusters;
  std::uint32_t fBytesPerCluster;
  std::uint32_t fRecordSize;
  std::int64_t fValidRecords = -1;
  std::map<std::int64_t, std::vector<std::byte>> fRecords;
  std::set<std::int64_t> fMarkedInUse;
};

// --- ntfs-3g's tools as oracle ------------------------------------------------------

struct TNtfslsEntry {
  std::string Path;  // from the root, "/" between names, no leading "/"
  std::int64_t Record = -1;
  std::uint64_t Size = 0;
  bool IsFolder = false;
};

// Every name below the root (ntfsls -l -i -R -F), system files left out.
std::vector<TNtfslsEntry> ListWithNtfsls(const fs::path& image);

struct TNtfsinfoName {
  std::int64_t Parent = -1;
  std::string Name;
  std::string NameSpace;  // "POSIX", "Win32", "DOS", "Win32 & DOS"
};

struct TNtfsinfoStream {
  std::string Name;  // empty for the unnamed stream
  bool Resident = true;
  std::int64_t DataSize = 0;
  std::int64_t AllocatedSize = 0;
  std::optional<std::int64_t> CompressedSize;
};

struct TNtfsinfoRecord {
  std::uint32_t Attributes = 0;  // of $STANDARD_INFORMATION
  std::vector<TNtfsinfoName> Names;
  std::vector<TNtfsinfoStream> Streams;
  bool HasAttributeList = false;
};

// The record as ntfsinfo -i shows it.
TNtfsinfoRecord InfoWithNtfsinfo(const fs::path& image, std::int64_t record);

struct TNtfsinfoVolume {
  std::uint32_t SectorSize = 0;
  std::uint32_t ClusterSize = 0;
  std::uint32_t RecordSize = 0;
  std::int64_t MftLcn = -1;
  std::string VolumeName;
};

// The volume as ntfsinfo -m shows it.
TNtfsinfoVolume VolumeInfoWithNtfsinfo(const fs::path& image);

// --- mounting ------------------------------------------------------------------------

// The image mounted with ntfs-3g (FUSE) for the object's lifetime, read-only
// unless writable; Mounted() is false when the system refused (no FUSE, no
// rights), and tests then skip.
class TFuseMount {
 public:
  TFuseMount(const fs::path& image, const fs::path& mountPoint, bool writable = false);
  ~TFuseMount();
  TFuseMount(const TFuseMount&) = delete;
  TFuseMount& operator=(const TFuseMount&) = delete;

  [[nodiscard]] bool Mounted() const noexcept { return fMounted; }
  [[nodiscard]] const fs::path& MountPoint() const noexcept { return fMountPoint; }

 private:
  fs::path fMountPoint;
  bool fMounted = false;
};

// --- the shared sample volume ---------------------------------------------------------

// One image with a bit of everything, made once per test program.
struct TSampleVolume {
  fs::path Image;
  std::string Label;
  std::int64_t Documents = -1;        // folder below the root
  std::int64_t Projects = -1;         // folder below Documents
  std::int64_t Compressed = -1;       // compressed folder below the root
  std::int64_t Report = -1;           // Documents/report.txt, 5000 bytes
  std::int64_t Tiny = -1;             // Documents/tiny.txt, 100 bytes, resident
  std::int64_t Linked = -1;           // Projects/linked.dat and /linked-too.dat
  std::int64_t Streams = -1;          // Documents/streams.bin with named streams
  std::int64_t Sparse = -1;           // /sparse.img
  std::int64_t Packed = -1;           // Compressed/packed.log
  std::int64_t WithDosName = -1;      // /Long Document Name.docx with LONGDO~1.DOC
  std::int64_t ManyLinks = -1;        // /many-links/..., 150 long names: $ATTRIBUTE_LIST
  std::int64_t ManyLinksFolder = -1;
  std::int64_t Wof = -1;              // /wof.exe with a WofCompressedData stream
  std::int64_t CloudPlaceholder = -1; // /cloud.txt with a cloud-files reparse tag
  int ManyLinksCount = 0;
};

const TSampleVolume& SampleVolume();

}  // namespace tolvane::testing
