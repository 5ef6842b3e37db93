#pragma once
// For tests of the index: images mapped to roots below a temporary folder,
// and the index of a root listed as ntfs-3g's ntfsls lists a volume (every
// name below the root by its path, system files left out), so the two can be
// compared.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ntfs/IndexDictionaries.h"
#include "ntfs/MftVolumeInformation.h"
#include "platform/VolumeSource.h"
#include "tests/NtfsImageBuilder.h"

namespace qel::testing {

// Images read as the volumes of roots below a temporary folder while the
// object lives.
class TMappedVolumes {
 public:
  TMappedVolumes() = default;
  ~TMappedVolumes() {
    for (const auto& root : fRoots) {
      TMftVolumeInformationCache::RemoveMftVolumeInformation(root);
      platform::UnmapVolumeImage(root);
    }
  }
  TMappedVolumes(const TMappedVolumes&) = delete;
  TMappedVolumes& operator=(const TMappedVolumes&) = delete;

  [[nodiscard]] const std::filesystem::path& Folder() const noexcept { return fFolder.Path(); }
  // The root, named name, whose volume the image is.
  std::string Map(const std::filesystem::path& image, const std::string& name) {
    const std::string root = (fFolder.Path() / name).string();
    platform::MapVolumeImage(root, image.string());
    fRoots.push_back(root);
    return root;
  }

 private:
  tolvane::testing::TTemporaryFolder fFolder;
  std::vector<std::string> fRoots;
};

// A folder's path from the root ("" for the root); empty when its parents
// do not lead there (a cycle, a missing folder).
inline std::optional<std::string> IndexFolderPath(const IFolderDictionary& folders, std::int64_t record) {
  std::string path;
  for (int depth = 0; depth < 64; ++depth) {
    if (record == kRootFolderMftRecordNumber) return path;
    TMftHardlinkData folder;
    if (!folders.TryGetValue(record, folder)) return std::nullopt;
    path = folder.MftUniqueHardlinkData.Name + (path.empty() ? "" : "/" + path);
    record = folder.MftUniqueHardlinkData.ParentFRN;
  }
  return std::nullopt;
}

struct TListed {
  std::int64_t Record;
  std::uint64_t Size;
  bool IsFolder;
  friend bool operator==(const TListed&, const TListed&) = default;
  friend std::ostream& operator<<(std::ostream& out, const TListed& listed) {
    return out << listed.Record << "/" << listed.Size << (listed.IsFolder ? "/folder" : "");
  }
};

// Every name below the root, system files left out, as ntfsls lists them.
inline std::map<std::string, TListed> ListIndex(IFolderDictionary& folders, IFileDictionary& files) {
  std::map<std::string, TListed> listed;
  const auto enumerator = folders.GetEnumerator();
  for (const auto& pair : *enumerator) {
    const auto path = IndexFolderPath(folders, pair.Key);
    if (path && !path->empty()) listed[*path] = {pair.Key, 0, true};
  }
  const auto snapshot = files.GetSnapshot(nullptr, nullptr);
  snapshot.ForEachLive([&](std::size_t position) {
    const auto view = snapshot.View(position);
    const auto folder = IndexFolderPath(folders, view.ParentFRN);
    if (!folder) return;
    const std::string path = folder->empty() ? std::string(view.Name) : *folder + "/" + std::string(view.Name);
    listed[path] = {view.MftCommonHardlinkData.MftRecordNumber, static_cast<std::uint64_t>(view.MftFileSizeData.Size),
                    false};
  });
  std::erase_if(listed, [](const auto& entry) { return entry.first.starts_with('$'); });
  return listed;
}

// What ntfsls lists of the image, in the same form.
inline std::map<std::string, TListed> ListWithNtfslsAsIndex(const std::filesystem::path& image) {
  std::map<std::string, TListed> expected;
  for (const auto& entry : tolvane::testing::ListWithNtfsls(image))
    expected[entry.Path] = {entry.Record, entry.IsFolder ? 0 : entry.Size, entry.IsFolder};
  return expected;
}

// A small file record of a file (or, with the directory flag, a folder) in
// the parent, with a resident unnamed stream of 10 bytes.
inline std::vector<std::byte> FileRecord(std::uint64_t parent, std::u16string_view name, std::uint32_t flags = 0) {
  using namespace tolvane::testing;
  return TFileRecordBuilder()
      .StandardInformation(1, 2, 3, 0x20)
      .FileName(parent, name, TNameSpace::Win32, flags)
      .ResidentData(u"", 10)
      .Build();
}

// 512-byte clusters and 1024-byte records in four extents of odd lengths, so
// that record 2 starts in one extent and ends in the next; two folders that
// are each other's parent; a free and a torn record; a file in two records,
// and an extension record naming a base record beyond the table.
inline tolvane::testing::TSyntheticVolume FragmentedVolume(std::int64_t thirdExtentLcn = 50) {
  using namespace tolvane::testing;
  TSyntheticVolume volume({{100, 5}, {300, 7}, {thirdExtentLcn, 4}, {200, 6}}, 400, 512, 1024);
  volume.SetRecord(1, FileRecord(5, u"alpha"));
  volume.SetRecord(2, FileRecord(3, u"Folder A", file_attribute::kFileNameIsDirectory));
  volume.SetRecord(3, FileRecord(2, u"Folder B", file_attribute::kFileNameIsDirectory));
  volume.SetRecord(4, TFileRecordBuilder().Flags(0).FileName(5, u"deleted").Build());
  volume.SetRecord(5, FileRecord(5, u".", file_attribute::kFileNameIsDirectory));
  // Written in part: the first stride's check word is not the record's.
  auto torn =
      TFileRecordBuilder().StandardInformation(1, 2, 3, 0x20).FileName(5, u"torn").ResidentData(u"", 600).Build();
  torn[510] = std::byte{0x66};
  volume.SetRecord(6, torn);
  volume.SetRecord(
      7, TFileRecordBuilder().StandardInformation(4, 5, 6, 0x20).AttributeList().FileName(5, u"multi-1").Build());
  TNonResidentLayout large;
  large.AllocatedSize = 64 * 512;
  large.DataSize = large.InitializedSize = 30000;
  large.Runs = {{320, 64}};
  volume.SetRecord(
      8,
      TFileRecordBuilder().BaseRecord(0x0001000000000007ull).FileName(5, u"multi-2").NonResidentData(u"", large).Build());
  volume.SetRecord(9, TFileRecordBuilder().BaseRecord(0x0001000100000007ull).FileName(5, u"high").Build());
  volume.SetRecord(10, FileRecord(5, u"last"));
  return volume;
}

// A table that opens but yields no record: record 0 describes the table
// (without a bitmap) and ends in an attribute no intact record holds; every
// other record is zeros.
inline tolvane::testing::TSyntheticVolume UnreadableTableVolume() {
  using namespace tolvane::testing;
  TSyntheticVolume volume({{16, 8}}, 64, 512, 1024);
  TNonResidentLayout table;
  table.AllocatedSize = table.DataSize = table.InitializedSize = 4096;
  table.Runs = {{16, 8}};
  volume.SetRecord(0, TFileRecordBuilder()
                          .FileName(5, u"$MFT")
                          .NonResidentData(u"", table)
                          .ResidentAttribute(0x81, u"", std::vector<std::byte>(8))
                          .Build());
  return volume;
}

}  // namespace qel::testing
