/*
 * Builds NTFS volumes in ordinary files and reads them back with other tools, so that tests have
 * something to compare a reader against. Volumes come about in two ways: mkntfs formats an image
 * that libntfs-3g then fills in-process, or file records are assembled byte by byte and laid out
 * behind a hand-written boot sector. The results of ntfsls and ntfsinfo are parsed from their
 * text, and ntfs-3g can mount an image. External tools run through one function that throws on
 * failure. An image being filled has to be closed before another program reads it, since the
 * unmount writes out what the library still holds.
 */
#include "tests/NtfsImageBuilder.h"

// libntfs-3g's headers need these first, are C without linkage braces and
// define min and max as macros.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdarg>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "core/text/Utf8.h"
#include "platform/VolumeLayout.h"

extern "C" {
#include <ntfs-3g/types.h>
#include <ntfs-3g/attrib.h>
#include <ntfs-3g/dir.h>
#include <ntfs-3g/inode.h>
#include <ntfs-3g/reparse.h>
#include <ntfs-3g/security.h>
#include <ntfs-3g/volume.h>
}
#undef min
#undef max

extern char** environ;

namespace tolvane::testing {
namespace {

// Adds the system's error text when errno is nonzero. A caller whose failure has no errno sets it
// to 0 first, or an older, unrelated error would end up in the message.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + (errno ? std::string(": ") + std::strerror(errno) : std::string()));
}

}  // namespace

// Returns what the program wrote to its standard output, and throws when it cannot be started, is
// killed by a signal or exits with a nonzero status. arguments must hold at least the program
// name, as both its first and its last element are used.
std::string RunProgram(const std::vector<std::string>& arguments, bool quiet) {
  int pipeEnds[2];
  // Close-on-exec keeps both original pipe ends out of the child. The copy that dup2 makes as its
  // standard output does not inherit that flag and stays open.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) Fail("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  // The child gets this environment instead of the caller's. The fixed locale keeps the wording
  // that the parsers below compare with, and lets file names pass as UTF-8. A program that starts
  // another, as timeout starts ntfs-3g, searches this PATH.
  std::vector<std::string> environment{"LC_ALL=C.UTF-8", "PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // argv needs writable strings, hence the copy. The pointers lead into the strings of args, which
  // must not change until the spawn is done.
  std::vector<std::string> args = arguments;
  std::vector<char*> argv;
  for (auto& argument : args) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its write end before reading: while it is open, read would wait for
  // more data instead of reporting the end after the child has exited.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    // posix_spawnp returns its error code rather than setting errno, and Fail looks at errno.
    errno = spawned;
    Fail("cannot start " + arguments[0]);
  }
  std::string output;
  std::array<char, 65536> buffer;
  // The output is drained before the wait for the child. In the other order, a child that writes
  // more than the pipe holds would block for good, with the parent waiting for it.
  for (;;) {
    const ssize_t got = read(pipeEnds[0], buffer.data(), buffer.size());
    if (got > 0) {
      output.append(buffer.data(), static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // A bad exit status is no system error, so the message must not carry an old errno.
    errno = 0;
    Fail(arguments[0] + " failed on " + arguments.back());
  }
  return output;
}

namespace {

std::u16string ToUtf16(std::string_view text) { return qel::Utf8ToUtf16(text); }

// Borrows the string's memory without swapping bytes, so it relies on a little-endian host. The
// string must outlive the library call, and the length is passed separately in UTF-16 units.
const ntfschar* AsNtfs(const std::u16string& text) { return reinterpret_cast<const ntfschar*>(text.data()); }

// Grows the target as needed and never shrinks it: 8 bytes at 0x40 turn a 0x18-byte vector into
// one of 0x48, with zeros in the gap. The size check keeps memcpy away from the null pointer an
// empty view may have.
void PutBytes(std::vector<std::byte>& target, std::size_t offset, const void* source, std::size_t size) {
  if (target.size() < offset + size) target.resize(offset + size);
  if (size > 0) std::memcpy(target.data() + offset, source, size);
}

// Callers name T explicitly, because its size is the width of the field on disk. The value goes in
// with the host's byte order, which matches NTFS on a little-endian machine.
template <class T>
void Put(std::vector<std::byte>& target, std::size_t offset, T value) {
  PutBytes(target, offset, &value, sizeof value);
}

// Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16.
std::size_t Align8(std::size_t value) { return (value + 7) & ~std::size_t{7}; }

// The common start of an attribute record: type, length, form, name.
std::vector<std::byte> AttributeHeader(std::uint32_t type, bool nonResident, std::u16string_view name,
                                       std::size_t headerSize, std::uint16_t instance) {
  // The length at 0x04 stays zero here; FinishLength writes it once the value or the mapping pairs
  // are attached.
  std::vector<std::byte> attribute(headerSize);
  Put<std::uint32_t>(attribute, 0x00, type);
  Put<std::uint8_t>(attribute, 0x08, nonResident ? 1 : 0);
  // The name length counts UTF-16 units in a single byte, while the copy below needs twice that
  // many bytes.
  Put<std::uint8_t>(attribute, 0x09, static_cast<std::uint8_t>(name.size()));
  Put<std::uint16_t>(attribute, 0x0A, static_cast<std::uint16_t>(headerSize));
  Put<std::uint16_t>(attribute, 0x0E, instance);
  PutBytes(attribute, headerSize, name.data(), name.size() * 2);
  // Callers take the padded size as the offset of what follows. A 0x18-byte header with a
  // three-letter name is 30 bytes and becomes 32, so the value starts at 32.
  attribute.resize(Align8(attribute.size()));
  return attribute;
}

// Has to be the last step on an attribute. Readers add this length to reach the next attribute, so
// it includes the padding that keeps the next one on an 8-byte boundary.
void FinishLength(std::vector<std::byte>& attribute) {
  attribute.resize(Align8(attribute.size()));
  Put<std::uint32_t>(attribute, 0x04, static_cast<std::uint32_t>(attribute.size()));
}

}  // namespace

TTemporaryFolder::TTemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "tolvane-ntfs-XXXXXX").string();
  // mkdtemp replaces the X characters inside the string itself, so pattern holds the real folder
  // name afterwards.
  if (!mkdtemp(pattern.data())) Fail("mkdtemp");
  fPath = pattern;
}

// The overload with an error code keeps remove_all from throwing file system errors out of the
// destructor.
TTemporaryFolder::~TTemporaryFolder() {
  std::error_code ignored;
  fs::remove_all(fPath, ignored);
}

// Replaces whatever the image file held. The stream is closed at the end of its block, before the
// file is stretched to its full size, and mkntfs takes the volume size from that.
void FormatNtfsImage(const fs::path& image, const TNtfsFormatOptions& options) {
  {
    std::ofstream create(image, std::ios::binary | std::ios::trunc);
    if (!create) Fail("cannot create " + image.string());
  }
  fs::resize_file(image, options.SizeBytes);
  // -F makes mkntfs accept a regular file, and -f skips the slow pass over all clusters. Partition
  // start, heads and sectors per track are given as 0 because a regular file has no geometry to
  // ask for.
  std::vector<std::string> arguments{"mkntfs", "-F", "-f", "-q", "-p", "0", "-H", "0", "-S", "0",
                                     "-c", std::to_string(options.ClusterSize)};
  if (!options.Label.empty()) {
    arguments.emplace_back("-L");
    arguments.push_back(options.Label);
  }
  // The image comes last, which is also where RunProgram takes the name for its failure message.
  arguments.push_back(image.string());
  RunProgram(arguments);
}

// --- TNtfsImageBuilder ------------------------------------------------------------

TNtfsImageBuilder::TNtfsImageBuilder(const fs::path& image) {
  fVolume = ntfs_mount(image.c_str(), NTFS_MNT_NONE);
  if (!fVolume) Fail("ntfs_mount " + image.string());
  // Lets the library write compressed data; files created in a folder marked by
  // SetCompressedFolder depend on it.
  NVolSetCompression(fVolume);
}

// Swallows a failed unmount, as a destructor must not throw. Call Close directly to learn of such
// a failure.
TNtfsImageBuilder::~TNtfsImageBuilder() {
  try {
    Close();
  } catch (...) {
  }
}

// Can be called again without effect. The cached folder has to be closed before the unmount,
// because its inode belongs to the volume.
void TNtfsImageBuilder::Close() {
  if (!fVolume) return;
  CloseFolder();
  const int result = ntfs_umount(fVolume, FALSE);
  // Cleared before the result is checked, so that after a throw the destructor does not unmount
  // the same volume again.
  fVolume = nullptr;
  if (result != 0) Fail("ntfs_umount");
}

// The caller owns the returned inode and has to close it. A bare record number carries sequence
// number 0, with which the library skips the comparison of sequence numbers.
_ntfs_inode* TNtfsImageBuilder::OpenInode(std::int64_t record) {
  if (!fVolume) throw std::logic_error("the image is closed");
  ntfs_inode* inode = ntfs_inode_open(fVolume, static_cast<MFT_REF>(record));
  if (!inode) Fail("ntfs_inode_open " + std::to_string(record));
  return inode;
}

// Keeps one folder open between calls, so that a row of files in the same folder does not reopen
// it. The builder owns the result, which is valid until another folder is asked for or CloseFolder
// runs.
_ntfs_inode* TNtfsImageBuilder::Folder(std::int64_t record) {
  if (fOpenFolderRecord != record) {
    CloseFolder();
    fOpenFolder = OpenInode(record);
    // Set after the open has succeeded: if OpenInode throws, the cache is left empty rather than
    // naming a folder that is not open.
    fOpenFolderRecord = record;
  }
  return fOpenFolder;
}

// Methods that open inodes directly call this first. The same record open twice would exist as two
// copies in memory, and the one written back later would undo the changes of the other.
void TNtfsImageBuilder::CloseFolder() {
  if (!fOpenFolder) return;
  ntfs_inode_close(fOpenFolder);
  fOpenFolder = nullptr;
  fOpenFolderRecord = -1;
}

std::int64_t TNtfsImageBuilder::CreateFolder(std::int64_t parent, std::string_view name) {
  const auto utf16 = ToUtf16(name);
  ntfs_inode* folder = Folder(parent);
  // The name length is passed as one byte, so a name may have at most 255 UTF-16 units.
  ntfs_inode* created = ntfs_create(folder, const_cpu_to_le32(0), AsNtfs(utf16),
                                    static_cast<u8>(utf16.size()), S_IFDIR);
  if (!created) Fail("ntfs_create folder " + std::string(name));
  const auto record = static_cast<std::int64_t>(created->mft_no);
  // The record number is read before this call because closing frees the inode. Passing the open
  // parent lets the library update the folder's entry through it instead of opening the folder a
  // second time.
  ntfs_inode_close_in_dir(created, folder);
  return record;
}

// Writes size bytes of a repeating letter pattern at offset into an existing stream; an empty name
// means the unnamed one. The inode stays open and remains the caller's.
void TNtfsImageBuilder::WriteData(_ntfs_inode* inode, std::u16string_view streamName, std::uint64_t offset,
                                  std::uint64_t size) {
  std::u16string name(streamName);
  ntfs_attr* attribute = ntfs_attr_open(inode, AT_DATA, name.empty() ? AT_UNNAMED : reinterpret_cast<ntfschar*>(name.data()),
                                        static_cast<u32>(name.size()));
  if (!attribute) Fail("ntfs_attr_open");
  // One buffer of at most 1 MiB serves every chunk, so the pattern of 23 letters starts again at
  // 'a' with each one. For size 0 the buffer is empty and the loop does not run.
  std::vector<char> pattern(std::min<std::uint64_t>(size, 1 << 20));
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>('a' + i % 23);
  std::uint64_t written = 0;
  while (written < size) {
    const auto chunk = static_cast<s64>(std::min<std::uint64_t>(size - written, pattern.size()));
    // A short write counts as a failure too. The attribute is closed before the throw, since
    // nothing else holds it.
    if (ntfs_attr_pwrite(attribute, static_cast<s64>(offset + written), chunk, pattern.data()) != chunk) {
      ntfs_attr_close(attribute);
      Fail("ntfs_attr_pwrite");
    }
    written += static_cast<std::uint64_t>(chunk);
  }
  ntfs_attr_close(attribute);
}

std::int64_t TNtfsImageBuilder::CreateFile(std::int64_t parent, std::string_view name, std::uint64_t dataSize) {
  const auto utf16 = ToUtf16(name);
  ntfs_inode* folder = Folder(parent);
  ntfs_inode* created = ntfs_create(folder, const_cpu_to_le32(0), AsNtfs(utf16),
                                    static_cast<u8>(utf16.size()), S_IFREG);
  if (!created) Fail("ntfs_create file " + std::string(name));
  const auto record = static_cast<std::int64_t>(created->mft_no);
  // If writing fails, the new inode is still closed before the error travels on; the empty or
  // partly written file stays in the folder.
  try {
    if (dataSize > 0) WriteData(created, {}, 0, dataSize);
  } catch (...) {
    ntfs_inode_close_in_dir(created, folder);
    throw;
  }
  ntfs_inode_close_in_dir(created, folder);
  return record;
}

// Creates an empty file and writes 4096 bytes far past its end, which leaves the range before them
// as a hole. With dataOffset 1048576 the file is 1052672 bytes long.
std::int64_t TNtfsImageBuilder::CreateSparseFile(std::int64_t parent, std::string_view name,
                                                 std::uint64_t dataOffset) {
  const std::int64_t record = CreateFile(parent, name, 0);
  CloseFolder();
  ntfs_inode* file = OpenInode(record);
  try {
    WriteData(file, {}, dataOffset, 4096);
  } catch (...) {
    ntfs_inode_close(file);
    throw;
  }
  ntfs_inode_close(file);
  return record;
}

// Gives the file's record one more name, in the same folder or another. The inode is closed before
// the result is checked, so a failed link leaves nothing open.
void TNtfsImageBuilder::AddHardLink(std::int64_t file, std::int64_t folder, std::string_view name) {
  const auto utf16 = ToUtf16(name);
  ntfs_inode* directory = Folder(folder);
  ntfs_inode* inode = OpenInode(file);
  const int result = ntfs_link(inode, directory, AsNtfs(utf16), static_cast<u8>(utf16.size()));
  ntfs_inode_close_in_dir(inode, directory);
  if (result != 0) Fail("ntfs_link " + std::string(name));
}

void TNtfsImageBuilder::AddNamedStream(std::int64_t file, std::string_view streamName, std::uint64_t dataSize) {
  auto utf16 = ToUtf16(streamName);
  CloseFolder();
  ntfs_inode* inode = OpenInode(file);
  // The attribute has to be added first, empty, because WriteData opens an existing one. With
  // dataSize 0 the stream remains empty.
  if (ntfs_attr_add(inode, AT_DATA, reinterpret_cast<ntfschar*>(utf16.data()), static_cast<u8>(utf16.size()),
                    nullptr, 0) != 0) {
    ntfs_inode_close(inode);
    Fail("ntfs_attr_add " + std::string(streamName));
  }
  try {
    if (dataSize > 0) WriteData(inode, utf16, 0, dataSize);
  } catch (...) {
    ntfs_inode_close(inode);
    throw;
  }
  ntfs_inode_close(inode);
}

// Sets the flag on the folder alone. Files inherit it when they are created there, so call this
// before creating them.
void TNtfsImageBuilder::SetCompressedFolder(std::int64_t folder) {
  CloseFolder();
  ntfs_inode* inode = OpenInode(folder);
  // Both operands are already little-endian, so the result can be passed on as raw bytes. The OR
  // keeps the folder's other flags.
  const le32 attributes = inode->flags | FILE_ATTR_COMPRESSED;
  const int result = ntfs_set_ntfs_attrib(inode, reinterpret_cast<const char*>(&attributes), sizeof attributes, 0);
  ntfs_inode_close(inode);
  if (result != 0) Fail("ntfs_set_ntfs_attrib");
}

// The file must already have a name in this folder, to which the short one is paired.
void TNtfsImageBuilder::SetDosName(std::int64_t file, std::int64_t folder, std::string_view dosName) {
  CloseFolder();
  ntfs_inode* directory = OpenInode(folder);
  ntfs_inode* inode = OpenInode(file);
  // Closes both inodes.
  if (ntfs_set_ntfs_dos_name(inode, directory, dosName.data(), dosName.size(), 0) != 0)
    Fail("ntfs_set_ntfs_dos_name " + std::string(dosName));
}

void TNtfsImageBuilder::SetReparseTag(std::int64_t file, std::uint32_t tag) {
  CloseFolder();
  // The smallest reparse data: the 4-byte tag, then a data length of zero and two reserved bytes.
  std::array<std::uint8_t, 8> value{};
  std::memcpy(value.data(), &tag, sizeof tag);
  ntfs_inode* inode = OpenInode(file);
  const int result = ntfs_set_ntfs_reparse_data(inode, reinterpret_cast<const char*>(value.data()), value.size(), 0);
  ntfs_inode_close(inode);
  if (result != 0) Fail("ntfs_set_ntfs_reparse_data");
}

// Times count 100-nanosecond steps since 1601. lastChange goes into both the data and the record
// change time.
void TNtfsImageBuilder::SetTimes(std::int64_t file, std::uint64_t creation, std::uint64_t lastChange,
                                 std::uint64_t lastAccess) {
  CloseFolder();
  ntfs_inode* inode = OpenInode(file);
  inode->creation_time = cpu_to_sle64(static_cast<s64>(creation));
  inode->last_data_change_time = cpu_to_sle64(static_cast<s64>(lastChange));
  inode->last_mft_change_time = cpu_to_sle64(static_cast<s64>(lastChange));
  inode->last_access_time = cpu_to_sle64(static_cast<s64>(lastAccess));
  NInoSetDirty(inode);
  // Besides the inode's own times, the copies kept with the file's names and in the folder index
  // are to be refreshed.
  NInoFileNameSetDirty(inode);
  // The changes are written during the close, so its result tells whether they reached the image.
  if (ntfs_inode_close(inode) != 0) Fail("ntfs_inode_close");
}

// --- hand-made records --------------------------------------------------------------

std::vector<std::byte> EncodeMappingPairs(const std::vector<TClusterRun>& runs) {
  // The fewest bytes that hold the value as a signed number: 127 needs one, 128 needs two, since
  // 0x80 in a single byte would read back as -128.
  auto width = [](std::int64_t value) {
    unsigned bytes = 1;
    while (bytes < 8) {
      const std::int64_t low = -(std::int64_t{1} << (8 * bytes - 1));
      const std::int64_t high = (std::int64_t{1} << (8 * bytes - 1)) - 1;
      if (value >= low && value <= high) break;
      ++bytes;
    }
    return bytes;
  };
  std::vector<std::byte> pairs;
  // Positions are stored as differences from the previous allocated run. Runs {100, 10 clusters}
  // and {60, 5 clusters} become 11 0A 64 and 11 05 D8, where D8 is -40, followed by the closing
  // 00.
  std::int64_t previousLcn = 0;
  for (const auto& run : runs) {
    const unsigned lengthWidth = width(run.Clusters);
    // A negative Lcn stands for a hole. It is stored without an offset, so 16 sparse clusters
    // become 01 10.
    const bool sparse = run.Lcn < 0;
    const std::int64_t delta = run.Lcn - previousLcn;
    const unsigned offsetWidth = sparse ? 0 : width(delta);
    // The low half of this byte is the width of the length, the high half the width of the offset.
    pairs.push_back(static_cast<std::byte>(lengthWidth | (offsetWidth << 4)));
    for (unsigned i = 0; i < lengthWidth; ++i) pairs.push_back(static_cast<std::byte>(run.Clusters >> (8 * i)));
    for (unsigned i = 0; i < offsetWidth; ++i) pairs.push_back(static_cast<std::byte>(delta >> (8 * i)));
    // A hole leaves the reference point alone; the next allocated run is measured from the last
    // one that had a position.
    if (!sparse) previousLcn = run.Lcn;
  }
  pairs.push_back(std::byte{0});
  return pairs;
}

// Starts a record in use that has no attributes yet. The update sequence array needs one word for
// the check value and one per 512-byte sector: a 1024-byte record has 3 words, 6 bytes from 0x30,
// so attributes begin at 0x38; with 4096 bytes there are 9 and they begin at 0x48.
TFileRecordBuilder::TFileRecordBuilder(std::uint32_t recordSize)
    : fRecordSize(recordSize), fRecord(recordSize), fNextAttribute(0x38) {
  const auto usaCount = static_cast<std::uint16_t>(recordSize / 512 + 1);
  std::memcpy(fRecord.data(), "FILE", 4);
  Put<std::uint16_t>(fRecord, qel::platform::file_record::kUsaOffset, 0x30);
  Put<std::uint16_t>(fRecord, qel::platform::file_record::kUsaCount, usaCount);
  Put<std::uint16_t>(fRecord, 0x10, 1);  // sequence number
  Put<std::uint16_t>(fRecord, qel::platform::file_record::kLinkCount, 1);
  fNextAttribute = Align8(0x30 + 2 * std::size_t{usaCount});
  Put<std::uint16_t>(fRecord, qel::platform::file_record::kAttributeOffset, static_cast<std::uint16_t>(fNextAttribute));
  Put<std::uint16_t>(fRecord, qel::platform::file_record::kFlags, qel::platform::file_record::kInUse);
  Put<std::uint32_t>(fRecord, 0x1C, recordSize);
  Put<std::uint32_t>(fRecord, fNextAttribute, qel::platform::attribute_type::kEnd);
  // The end marker takes up 8 bytes in this count, although its type field is 4.
  Put<std::uint32_t>(fRecord, qel::platform::file_record::kBytesInUse, static_cast<std::uint32_t>(fNextAttribute + 8));
}

// Replaces the flags as a whole, including the in-use bit set by the constructor; pass that bit
// again if the record is to stay in use.
TFileRecordBuilder& TFileRecordBuilder::Flags(std::uint16_t flags) {
  Put<std::uint16_t>(fRecord, qel::platform::file_record::kFlags, flags);
  return *this;
}

TFileRecordBuilder& TFileRecordBuilder::BaseRecord(std::uint64_t fileReference) {
  Put<std::uint64_t>(fRecord, qel::platform::file_record::kBaseFileRecord, fileReference);
  return *this;
}

// The count starts at 1 and does not follow the calls to FileName, so a record with several names
// needs this call.
TFileRecordBuilder& TFileRecordBuilder::LinkCount(std::uint16_t count) {
  Put<std::uint16_t>(fRecord, qel::platform::file_record::kLinkCount, count);
  return *this;
}

// Writes the attribute over the current end marker and sets a new one behind it. The marker's 8
// bytes must fit as well: an empty 1024-byte record takes at most 1024 - 56 - 8 = 960 bytes. When
// there is no room it throws with the record unchanged.
void TFileRecordBuilder::Append(const std::vector<std::byte>& attribute) {
  if (fNextAttribute + attribute.size() + 8 > fRecordSize) throw std::length_error("record full");
  PutBytes(fRecord, fNextAttribute, attribute.data(), attribute.size());
  fNextAttribute += attribute.size();
  Put<std::uint32_t>(fRecord, fNextAttribute, qel::platform::attribute_type::kEnd);
  Put<std::uint32_t>(fRecord, qel::platform::file_record::kBytesInUse, static_cast<std::uint32_t>(fNextAttribute + 8));
}

TFileRecordBuilder& TFileRecordBuilder::ResidentAttribute(std::uint32_t type, std::u16string_view name,
                                                          const std::vector<std::byte>& value) {
  auto attribute = AttributeHeader(type, false, name, 0x18, fNextInstance++);
  const std::size_t valueOffset = attribute.size();
  // This is the exact length of the value, whereas the attribute length includes padding: an
  // unnamed 100-byte value starts at 24, ends at 124 and gives an attribute of 128 bytes.
  Put<std::uint32_t>(attribute, 0x10, static_cast<std::uint32_t>(value.size()));
  Put<std::uint16_t>(attribute, 0x14, static_cast<std::uint16_t>(valueOffset));
  PutBytes(attribute, valueOffset, value.data(), value.size());
  FinishLength(attribute);
  Append(attribute);
  return *this;
}

// Sizes and compression unit are written as the layout gives them, with no check against the runs.
TFileRecordBuilder& TFileRecordBuilder::NonResident(std::uint32_t type, std::u16string_view name,
                                                    const TNonResidentLayout& layout) {
  // The compressed size is an extra 8-byte field at the end of the header, present when the layout
  // has a value for it.
  const std::size_t headerSize = layout.CompressedSize ? 0x48 : 0x40;
  auto attribute = AttributeHeader(type, true, name, headerSize, fNextInstance++);
  std::int64_t clusters = 0;
  for (const auto& run : layout.Runs) clusters += run.Clusters;
  Put<std::int64_t>(attribute, 0x10, layout.LowestVcn);
  // The highest cluster number is inclusive, and holes count: 10 clusters starting at 0 end at 9.
  // Without runs it is one less than LowestVcn.
  Put<std::int64_t>(attribute, 0x18, layout.LowestVcn + clusters - 1);
  // Must be read before the mapping pairs are attached, while the size is still the offset at
  // which they start.
  Put<std::uint16_t>(attribute, 0x20, static_cast<std::uint16_t>(attribute.size()));
  Put<std::uint8_t>(attribute, 0x22, layout.CompressionUnit);
  Put<std::int64_t>(attribute, 0x28, layout.AllocatedSize);
  Put<std::int64_t>(attribute, 0x30, layout.DataSize);
  Put<std::int64_t>(attribute, 0x38, layout.InitializedSize);
  if (layout.CompressedSize) Put<std::int64_t>(attribute, 0x40, *layout.CompressedSize);
  const auto pairs = EncodeMappingPairs(layout.Runs);
  PutBytes(attribute, attribute.size(), pairs.data(), pairs.size());
  FinishLength(attribute);
  Append(attribute);
  return *this;
}

// lastChange fills two fields, the data and the record change time. The rest of the value stays
// zero.
TFileRecordBuilder& TFileRecordBuilder::StandardInformation(std::uint64_t creation, std::uint64_t lastChange,
                                                            std::uint64_t lastAccess, std::uint32_t attributes) {
  std::vector<std::byte> value(0x48);
  Put<std::uint64_t>(value, 0x00, creation);
  Put<std::uint64_t>(value, 0x08, lastChange);
  Put<std::uint64_t>(value, 0x10, lastChange);
  Put<std::uint64_t>(value, 0x18, lastAccess);
  Put<std::uint32_t>(value, 0x20, attributes);
  return ResidentAttribute(qel::platform::attribute_type::kStandardInformation, {}, value);
}

// The parent reference holds the record number in its low 48 bits and the sequence number above
// them. Of the times, the creation time alone is filled in; the other times and both sizes stay
// zero.
TFileRecordBuilder& TFileRecordBuilder::FileName(std::uint64_t parentReference, std::u16string_view name,
                                                 TNameSpace nameSpace, std::uint32_t flags) {
  std::vector<std::byte> value(0x42 + name.size() * 2);
  Put<std::uint64_t>(value, 0x00, parentReference);
  Put<std::uint64_t>(value, 0x08, kSampleFileTime);
  Put<std::uint32_t>(value, 0x38, flags);
  Put<std::uint8_t>(value, 0x40, static_cast<std::uint8_t>(name.size()));
  Put<std::uint8_t>(value, 0x41, static_cast<std::uint8_t>(nameSpace));
  PutBytes(value, 0x42, name.data(), name.size() * 2);
  return ResidentAttribute(qel::platform::attribute_type::kFileName, {}, value);
}

// Makes the attribute present with 32 zero bytes; it holds no usable entries.
TFileRecordBuilder& TFileRecordBuilder::AttributeList() {
  return ResidentAttribute(qel::platform::attribute_type::kAttributeList, {}, std::vector<std::byte>(0x20));
}

// The data has to fit into the record, or Append throws std::length_error.
TFileRecordBuilder& TFileRecordBuilder::ResidentData(std::u16string_view streamName, std::uint32_t size) {
  return ResidentAttribute(qel::platform::attribute_type::kData, streamName, std::vector<std::byte>(size, std::byte{'x'}));
}

TFileRecordBuilder& TFileRecordBuilder::NonResidentData(std::u16string_view streamName, const TNonResidentLayout& layout) {
  return NonResident(qel::platform::attribute_type::kData, streamName, layout);
}

TFileRecordBuilder& TFileRecordBuilder::ReparsePoint(std::uint32_t tag) {
  std::vector<std::byte> value(8);
  Put<std::uint32_t>(value, 0, tag);
  return ResidentAttribute(qel::platform::attribute_type::kReparsePoint, {}, value);
}

// Takes the bytes as they are, without padding, length or instance number. A size that is not a
// multiple of 8 shifts later attributes off their boundary.
TFileRecordBuilder& TFileRecordBuilder::RawAttribute(const std::vector<std::byte>& bytes) {
  Append(bytes);
  return *this;
}

// Produces the on-disk form, in which the last two bytes of each 512-byte sector are moved to the
// update sequence array and replaced by the check word. In a 1024-byte record these are the bytes
// at 510 and 1022. It works on a copy, so the builder can be used further.
std::vector<std::byte> TFileRecordBuilder::Build(std::uint16_t checkWord) const {
  std::vector<std::byte> record = fRecord;
  const std::size_t usaOffset = 0x30;
  const std::size_t usaCount = fRecordSize / 512 + 1;
  Put<std::uint16_t>(record, usaOffset, checkWord);
  for (std::size_t i = 1; i < usaCount; ++i) {
    const std::size_t position = i * 512 - 2;
    // The original bytes must be saved before the check word covers them. Slot 0 holds the check
    // word itself, so sector i uses slot i.
    std::memcpy(record.data() + usaOffset + 2 * i, record.data() + position, 2);
    Put<std::uint16_t>(record, position, checkWord);
  }
  return record;
}

// The record as a reader sees it after putting the sector ends back, with the update sequence
// array still zero.
std::vector<std::byte> TFileRecordBuilder::BuildFixedUp() const { return fRecord; }

// --- TSyntheticVolume ------------------------------------------------------------------

TSyntheticVolume::TSyntheticVolume(std::vector<TExtent> mftExtents, std::int64_t totalClusters,
                                   std::uint32_t bytesPerCluster, std::uint32_t recordSize)
    : fExtents(std::move(mftExtents)),
      fTotalClusters(totalClusters),
      fBytesPerCluster(bytesPerCluster),
      fRecordSize(recordSize) {}

// Rounded down to whole records: 16 clusters of 4096 bytes hold 64 records of 1024.
std::int64_t TSyntheticVolume::RecordCapacity() const noexcept {
  std::int64_t clusters = 0;
  for (const auto& extent : fExtents) clusters += extent.Clusters;
  return clusters * fBytesPerCluster / fRecordSize;
}

// Replaces an earlier record with the same number. Write stores the bytes unchanged, so they
// should be in the on-disk form that Build returns.
void TSyntheticVolume::SetRecord(std::int64_t number, std::vector<std::byte> record) {
  fRecords[number] = std::move(record);
}

// Affects just the generated bitmap; no record is written for the number.
void TSyntheticVolume::MarkInUse(std::int64_t number) { fMarkedInUse.insert(number); }

void TSyntheticVolume::SetValidRecordCount(std::int64_t count) { fValidRecords = count; }

std::vector<std::byte> TSyntheticVolume::MakeMftRecord() const {
  // A negative count means that the table is valid up to its full capacity. Otherwise the data and
  // initialized sizes shrink, while the allocated size still covers all extents.
  const std::int64_t valid = fValidRecords < 0 ? RecordCapacity() : fValidRecords;
  std::int64_t clusters = 0;
  std::vector<TClusterRun> runs;
  for (const auto& extent : fExtents) {
    runs.push_back({extent.Lcn, extent.Clusters});
    clusters += extent.Clusters;
  }
  TNonResidentLayout data;
  data.AllocatedSize = clusters * fBytesPerCluster;
  data.DataSize = valid * fRecordSize;
  data.InitializedSize = valid * fRecordSize;
  data.Runs = runs;
  // The records in use: record 0 and every record set.
  std::vector<std::byte> bitmap(static_cast<std::size_t>((RecordCapacity() + 63) / 64 * 8));
  // Record 10 is bit 2 of byte 1. Numbers past the end of the bitmap are ignored.
  auto mark = [&](std::int64_t number) {
    if (number / 8 < static_cast<std::int64_t>(bitmap.size()))
      bitmap[static_cast<std::size_t>(number / 8)] |= std::byte{static_cast<std::uint8_t>(1u << (number % 8))};
  };
  mark(0);
  for (const auto number : fMarkedInUse) mark(number);
  for (const auto& [number, record] : fRecords) {
    // A record that is too short to hold the flags, lacks the signature or is not in use stays
    // unmarked, unless MarkInUse named it.
    const auto flags = qel::platform::ReadLittleEndian<std::uint16_t>(record, qel::platform::file_record::kFlags);
    if (qel::platform::IsFileRecordSignature(record) && flags && (*flags & qel::platform::file_record::kInUse))
      mark(number);
  }
  // The bitmap is stored inside this record, so a large table or a long list of extents makes
  // Append throw std::length_error.
  TFileRecordBuilder builder(fRecordSize);
  builder.StandardInformation(kSampleFileTime, kSampleFileTime, kSampleFileTime, 0x06)
      .FileName(kRootFolderRecord | (std::uint64_t{5} << 48), u"$MFT", TNameSpace::Win32AndDos)
      .NonResidentData({}, data)
      .ResidentAttribute(qel::platform::attribute_type::kBitmap, {}, bitmap);
  return builder.Build();
}

// Writes the boot sector, stretches the image to the full volume and then places the records. It
// needs at least one extent. Clusters that receive no record read as zeros.
void TSyntheticVolume::Write(const fs::path& image) const {
  std::vector<std::byte> boot(512);
  const char oem[] = "NTFS    ";
  std::memcpy(boot.data() + 3, oem, 8);
  Put<std::uint16_t>(boot, 0x0B, 512);
  Put<std::uint8_t>(boot, 0x0D, static_cast<std::uint8_t>(fBytesPerCluster / 512));
  // One less than the volume's sectors, as NTFS leaves the last one out of the count for the spare
  // boot sector: 1000 clusters of 4096 bytes give 7999.
  Put<std::int64_t>(boot, 0x28, fTotalClusters * (fBytesPerCluster / 512) - 1);
  Put<std::int64_t>(boot, 0x30, fExtents.front().Lcn);
  Put<std::int64_t>(boot, 0x38, fTotalClusters / 2);
  // A positive value counts clusters per record, a negative one is a power of two in bytes. With
  // 4096-byte clusters, a 4096-byte record gives 1 and a 1024-byte record gives -10, as 2^10 is
  // 1024. The record size must therefore be a power of two.
  Put<std::int8_t>(boot, 0x40, fRecordSize >= fBytesPerCluster
                                   ? static_cast<std::int8_t>(fRecordSize / fBytesPerCluster)
                                   : static_cast<std::int8_t>(-std::countr_zero(fRecordSize)));
  Put<std::int8_t>(boot, 0x44, 1);
  Put<std::uint64_t>(boot, 0x48, 0x1234ABCD5678EF90ull);
  Put<std::uint16_t>(boot, 0x1FE, 0xAA55);

  std::ofstream out(image, std::ios::binary | std::ios::trunc);
  if (!out) Fail("cannot create " + image.string());
  out.write(reinterpret_cast<const char*>(boot.data()), static_cast<std::streamsize>(boot.size()));
  out.close();
  fs::resize_file(image, static_cast<std::uintmax_t>(fTotalClusters) * fBytesPerCluster);

  // Opening for both reading and writing keeps the contents; an output stream alone would empty
  // the file again.
  std::fstream file(image, std::ios::binary | std::ios::in | std::ios::out);
  auto writeRecord = [&](std::int64_t number, const std::vector<std::byte>& record) {
    // The record's byte offset inside the table, mapped through the extents;
    // a record may continue in the next extent.
    std::int64_t tableOffset = number * fRecordSize;
    std::size_t written = 0;
    std::int64_t extentStart = 0;
    for (const auto& extent : fExtents) {
      const std::int64_t extentBytes = extent.Clusters * fBytesPerCluster;
      while (written < record.size() && tableOffset >= extentStart && tableOffset < extentStart + extentBytes) {
        const std::int64_t inExtent = tableOffset - extentStart;
        // With 512-byte clusters and a first extent of 3 clusters, record 1 of 1024 bytes starts
        // at table offset 1024: 512 bytes fill the first extent, and the other 512 go to the start
        // of the second.
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(extentBytes - inExtent, static_cast<std::int64_t>(record.size() - written)));
        file.seekp(extent.Lcn * fBytesPerCluster + inExtent);
        file.write(reinterpret_cast<const char*>(record.data() + written), static_cast<std::streamsize>(chunk));
        written += chunk;
        tableOffset += static_cast<std::int64_t>(chunk);
      }
      extentStart += extentBytes;
    }
    // Reached with bytes left over when the record number lies beyond the extents.
    if (written != record.size()) throw std::out_of_range("record outside the table");
  };
  // A record 0 given through SetRecord takes precedence over the generated one.
  writeRecord(0, fRecords.contains(0) ? fRecords.at(0) : MakeMftRecord());
  for (const auto& [number, record] : fRecords)
    if (number != 0) writeRecord(number, record);
  if (!file) Fail("cannot write " + image.string());
}

// --- oracle -----------------------------------------------------------------------------

std::vector<TNtfslsEntry> ListWithNtfsls(const fs::path& image) {
  // -F makes ntfsls end folder names with a slash, by which they are recognized below; -R lists
  // the folders below the root as well.
  const std::string output = RunProgram({"ntfsls", "-l", "-i", "-R", "-F", image.string()});
  // "    65        5000 Dec 16 03:50 2026 name" (date fields vary little).
  static const std::regex kEntry(R"(^\s*(\d+)\s+(\d+)\s+\S+\s+\d+\s+\d+:\d+\s+\d+\s(.*)$)");
  std::vector<TNtfslsEntry> entries;
  std::string folder;
  std::istringstream lines(output);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    // A heading such as "/Documents:" applies to the entries after it and becomes the prefix
    // "Documents/". The root's "/:" becomes an empty prefix, so paths have no leading slash.
    if (line.front() == '/' && line.back() == ':') {
      folder = line.substr(1, line.size() - 2);
      if (!folder.empty() && folder.back() != '/') folder += '/';
      continue;
    }
    if (!std::regex_match(line, match, kEntry)) continue;
    TNtfslsEntry entry;
    entry.Record = std::stoll(match[1]);
    entry.Size = std::stoull(match[2]);
    std::string name = match[3];
    if (name.ends_with('/')) {
      entry.IsFolder = true;
      name.pop_back();
    }
    // Checked after the slash is gone, because the folder's own entries are folders too and arrive
    // as "./" and "../".
    if (name == "." || name == "..") continue;
    entry.Path = folder + name;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Reads the text line by line and remembers in block which attribute it is in, because the same
// label can occur under several attributes. Fields whose labels do not turn up keep their
// defaults.
TNtfsinfoRecord InfoWithNtfsinfo(const fs::path& image, std::int64_t record) {
  const std::string output = RunProgram({"ntfsinfo", "-i", std::to_string(record), image.string()});
  TNtfsinfoRecord info;
  std::string block;
  bool attributesTaken = false;
  auto value = [](const std::string& line) {
    const auto colon = line.find(':');
    std::string text = colon == std::string::npos ? std::string() : line.substr(colon + 1);
    const auto first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
  };
  // stoll stops at the first character that is not a digit, so a remark after the number does no
  // harm; a line without a number throws.
  auto number = [&](const std::string& line) { return std::stoll(value(line)); };
  auto hexInParentheses = [](const std::string& line) {
    const auto open = line.find("(0x");
    // The text from "0x" on is parsed up to the closing parenthesis: "(0x00000020)" gives 32.
    // Without such a part the result is 0.
    return open == std::string::npos ? 0u : static_cast<std::uint32_t>(std::stoul(line.substr(open + 1), nullptr, 16));
  };
  // Drops the first and last character of the value, which are the quotation marks around a name.
  auto quoted = [&](const std::string& line) {
    const std::string text = value(line);
    return text.size() >= 2 ? text.substr(1, text.size() - 2) : text;
  };
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("Dumping attribute ")) {
      // 18 is the length of "Dumping attribute "; the type name runs up to the next space.
      block = line.substr(18, line.find(' ', 18) - 18);
      // A new entry starts with the heading, so the branches below can rely on back() having an
      // element.
      if (block == "$FILE_NAME") info.Names.emplace_back();
      if (block == "$DATA") info.Streams.emplace_back();
      if (block == "$ATTRIBUTE_LIST") info.HasAttributeList = true;
      continue;
    }
    const auto key = line.find_first_not_of('\t') == std::string::npos
                         ? std::string()
                         : line.substr(line.find_first_not_of('\t'), line.find(':') - line.find_first_not_of('\t'));
    if (block == "$STANDARD_INFORMATION" && key == "File attributes" && !attributesTaken) {
      info.Attributes = hexInParentheses(line);
      attributesTaken = true;
    } else if (block == "$FILE_NAME") {
      auto& name = info.Names.back();
      if (key == "Parent directory") name.Parent = number(line);
      if (key == "Namespace") name.NameSpace = value(line);
      if (key == "Filename") name.Name = quoted(line);
    } else if (block == "$DATA") {
      auto& stream = info.Streams.back();
      if (key == "Resident") stream.Resident = value(line) == "Yes";
      if (key == "Attribute name") stream.Name = quoted(line);
      if (key == "Data size") stream.DataSize = number(line);
      if (key == "Allocated size") stream.AllocatedSize = number(line);
      if (key == "Compressed size") stream.CompressedSize = number(line);
    }
  }
  return info;
}

// Lines without a colon are skipped, which also means that a character other than a tab is found
// in the remaining ones.
TNtfsinfoVolume VolumeInfoWithNtfsinfo(const fs::path& image) {
  const std::string output = RunProgram({"ntfsinfo", "-m", image.string()});
  TNtfsinfoVolume info;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto first = line.find_first_not_of('\t');
    const std::string key = line.substr(first, colon - first);
    std::string text = line.substr(colon + 1);
    // For a value that is empty or all blanks the search returns npos, and the whole text is
    // erased.
    text.erase(0, text.find_first_not_of(" \t"));
    if (key == "Sector Size") info.SectorSize = static_cast<std::uint32_t>(std::stoul(text));
    if (key == "Cluster Size") info.ClusterSize = static_cast<std::uint32_t>(std::stoul(text));
    if (key == "MFT Record Size") info.RecordSize = static_cast<std::uint32_t>(std::stoul(text));
    if (key == "LCN of Data Attribute for FILE_MFT") info.MftLcn = std::stoll(text);
    if (key == "Volume Name") info.VolumeName = text;
  }
  return info;
}

// --- mounting ------------------------------------------------------------------------------

TFuseMount::TFuseMount(const fs::path& image, const fs::path& mountPoint, bool writable) : fMountPoint(mountPoint) {
  std::error_code ignored;
  // The folder may exist already; if it cannot be created, the mount below fails.
  fs::create_directories(mountPoint, ignored);
  try {
    // timeout ends an attempt that hangs after 20 seconds. ntfs-3g goes into the background once
    // mounted, which lets RunProgram return.
    RunProgram({"timeout", "20", "ntfs-3g", "-o", writable ? "rw" : "ro", image.string(), mountPoint.string()});
    fMounted = true;
  } catch (const std::runtime_error&) {
    // A failed mount is not an error here; the object records it, and the destructor then has
    // nothing to undo.
    fMounted = false;
  }
}

TFuseMount::~TFuseMount() {
  if (!fMounted) return;
  try {
    RunProgram({"umount", fMountPoint.string()});
  } catch (const std::runtime_error&) {
    try {
      // Second attempt when umount fails, for instance for lack of rights. -z detaches the mount
      // even while something still uses it.
      RunProgram({"fusermount", "-u", "-z", fMountPoint.string()});
    } catch (const std::runtime_error&) {
    }
  }
}

// --- the sample volume ---------------------------------------------------------------------

namespace {

TSampleVolume MakeSampleVolume(const fs::path& folder) {
  TSampleVolume sample;
  sample.Image = folder / "sample.img";
  sample.Label = "Tolvane Sample";
  FormatNtfsImage(sample.Image, {.SizeBytes = 24ull * 1024 * 1024, .ClusterSize = 4096, .Label = sample.Label});

  TNtfsImageBuilder builder(sample.Image);
  sample.Documents = builder.CreateFolder(kRootFolderRecord, "Documents");
  sample.Projects = builder.CreateFolder(sample.Documents, "Projects");
  sample.Compressed = builder.CreateFolder(kRootFolderRecord, "Compressed");
  // 5000 bytes take two clusters of 4096, while the 100 bytes of the next file are few enough to
  // stay inside its record.
  sample.Report = builder.CreateFile(sample.Documents, "report.txt", 5000);
  sample.Tiny = builder.CreateFile(sample.Documents, "tiny.txt", 100);
  // The two names differ in case alone and belong to separate files.
  builder.CreateFile(sample.Documents, "README", 10);
  builder.CreateFile(sample.Documents, "readme", 20);
  builder.CreateFile(sample.Documents, "Ünïcödé – naïve café.txt", 30);
  builder.CreateFile(sample.Projects, "日本語のファイル.txt", 40);
  // The first character lies outside the basic plane, so it takes two UTF-16 units.
  builder.CreateFolder(sample.Documents, "\xF0\x9F\x93\x81 notes");
  sample.Linked = builder.CreateFile(sample.Projects, "linked.dat", 3000);
  builder.AddHardLink(sample.Linked, kRootFolderRecord, "linked-too.dat");
  sample.Streams = builder.CreateFile(sample.Documents, "streams.bin", 2000);
  builder.AddNamedStream(sample.Streams, "Zone.Identifier", 26);
  builder.AddNamedStream(sample.Streams, "thumbnail", 10000);
  sample.Sparse = builder.CreateSparseFile(kRootFolderRecord, "sparse.img", 1024 * 1024);
  // Has to come before packed.log is created, which then inherits the compression.
  builder.SetCompressedFolder(sample.Compressed);
  sample.Packed = builder.CreateFile(sample.Compressed, "packed.log", 200000);
  sample.WithDosName = builder.CreateFile(kRootFolderRecord, "Long Document Name.docx", 700);
  builder.SetDosName(sample.WithDosName, kRootFolderRecord, "LONGDO~1.DOC");
  // The unnamed stream is empty, and the 20000 bytes sit in the named one.
  sample.Wof = builder.CreateFile(kRootFolderRecord, "wof.exe", 0);
  builder.AddNamedStream(sample.Wof, "WofCompressedData", 20000);
  sample.CloudPlaceholder = builder.CreateFile(kRootFolderRecord, "cloud.txt", 100);
  builder.SetReparseTag(sample.CloudPlaceholder, 0x9000101A);
  // Three different values, so that mixed-up time fields show.
  builder.SetTimes(sample.Report, 130000000000000000ull, 131000000000000000ull, 132000000000000000ull);

  sample.ManyLinksFolder = builder.CreateFolder(kRootFolderRecord, "many-links");
  // Each of these names has 109 characters, so its attribute takes 24 + 66 + 218 = 308 bytes,
  // padded to 312. 150 of them come to 46800 bytes, far more than one file record holds, which
  // forces an attribute list with further records.
  sample.ManyLinksCount = 150;
  const std::string padding(100, 'x');
  sample.ManyLinks = builder.CreateFile(sample.ManyLinksFolder, "link-000-" + padding, 1000);
  for (int i = 1; i < sample.ManyLinksCount; ++i) {
    std::string number = std::to_string(i);
    // Pads to three digits, 7 becoming "007". The subtraction is unsigned, so the number must not
    // have more than three digits.
    number.insert(0, 3 - number.size(), '0');
    builder.AddHardLink(sample.ManyLinks, sample.ManyLinksFolder, "link-" + number + "-" + padding);
  }
  // Closed explicitly so that a failed unmount is reported, and before the image is handed to a
  // reader.
  builder.Close();
  return sample;
}

}  // namespace

// The volume is built on the first call and shared by the later ones, so a test must not change
// the image. folder is declared first because statics are destroyed in reverse order: the files
// last as long as the sample that names them. If building throws, the next call tries again.
const TSampleVolume& SampleVolume() {
  static TTemporaryFolder folder;
  static const TSampleVolume sample = MakeSampleVolume(folder.Path());
  return sample;
}

}  // namespace tolvane::testing
