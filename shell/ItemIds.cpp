#include "shell/ItemIds.h"

#include <cstring>

#include "core/Exceptions.h"
#include "core/files/FileAttributes.h"

namespace qel {

namespace {

// Kind, attributes, size and three times.
constexpr std::size_t kItemIdsFileSystemFixedSize = 1 + 4 + 8 + 3 * 8;
constexpr std::size_t kItemIdsGuidSize = 16;

void ItemIdsPutUnsigned(TItemIdBytes& bytes, const std::uint64_t value, const int byteCount) {
  for (int index = 0; index < byteCount; ++index) bytes.push_back(std::byte((value >> (8 * index)) & 0xFF));
}

std::uint64_t ItemIdsGetUnsigned(const std::span<const std::byte> bytes, const std::size_t at, const int byteCount) {
  std::uint64_t value = 0;
  for (int index = 0; index < byteCount; ++index)
    value |= static_cast<std::uint64_t>(bytes[at + static_cast<std::size_t>(index)]) << (8 * index);
  return value;
}

void ItemIdsPutText(TItemIdBytes& bytes, const std::string_view text) {
  for (const char character : text) bytes.push_back(std::byte(static_cast<unsigned char>(character)));
}

std::string ItemIdsGetText(const std::span<const std::byte> bytes) {
  std::string text(bytes.size(), '\0');
  if (!bytes.empty()) std::memcpy(text.data(), bytes.data(), bytes.size());
  return text;
}

// The payload of an id whose size field matches its bytes and whose kind is
// one of the two given; empty otherwise.
std::span<const std::byte> ItemIdsPayloadOfKind(const std::span<const std::byte> id, const TItemIdKind first,
                                                const TItemIdKind last) {
  const std::optional<std::uint8_t> kind = ItemIdKindByte(id);
  if (!kind || *kind < static_cast<std::uint8_t>(first) || *kind > static_cast<std::uint8_t>(last)) return {};
  return ItemIdPayload(id);
}

}  // namespace

std::optional<std::uint8_t> ItemIdKindByte(const std::span<const std::byte> id) noexcept {
  if (id.size() <= kItemIdHeaderSize) return std::nullopt;
  if ((static_cast<std::size_t>(id[0]) | static_cast<std::size_t>(id[1]) << 8) != id.size()) return std::nullopt;
  return static_cast<std::uint8_t>(id[kItemIdHeaderSize]);
}

bool IsItemIdEntryName(const std::string_view name) noexcept {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool TFileSystemItemId::IsFolder() const noexcept {
  return (FindData.Attributes & fileattr::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

TItemIdBytes MakeFileSystemItemId(const TFileSystemItemId& entry) {
  if (!IsItemIdEntryName(entry.Name)) throw EArgumentException("No entry can be named \"" + entry.Name + "\".");
  const TItemIdKind kind = entry.Simple     ? TItemIdKind::FileSystemEntry
                           : entry.IsFolder() ? TItemIdKind::FileSystemFolder
                                              : TItemIdKind::FileSystemFile;
  const TItemIdFindData data = entry.Simple ? TItemIdFindData() : entry.FindData;
  TItemIdBytes payload;
  payload.reserve(kItemIdsFileSystemFixedSize + entry.Name.size());
  payload.push_back(std::byte(static_cast<std::uint8_t>(kind)));
  ItemIdsPutUnsigned(payload, data.Attributes, 4);
  ItemIdsPutUnsigned(payload, data.Size, 8);
  ItemIdsPutUnsigned(payload, data.CreationTime.Date(), 8);
  ItemIdsPutUnsigned(payload, data.LastAccessTime.Date(), 8);
  ItemIdsPutUnsigned(payload, data.LastWriteTime.Date(), 8);
  ItemIdsPutText(payload, entry.Name);
  return MakeItemId(payload);
}

std::optional<TFileSystemItemId> ReadFileSystemItemId(const std::span<const std::byte> id) {
  const std::span<const std::byte> payload =
      ItemIdsPayloadOfKind(id, TItemIdKind::FileSystemEntry, TItemIdKind::FileSystemFile);
  if (payload.size() <= kItemIdsFileSystemFixedSize) return std::nullopt;
  TFileSystemItemId entry;
  entry.Simple = static_cast<std::uint8_t>(payload[0]) == static_cast<std::uint8_t>(TItemIdKind::FileSystemEntry);
  entry.FindData.Attributes = static_cast<std::uint32_t>(ItemIdsGetUnsigned(payload, 1, 4));
  entry.FindData.Size = ItemIdsGetUnsigned(payload, 5, 8);
  entry.FindData.CreationTime = TQelFileTime(ItemIdsGetUnsigned(payload, 13, 8));
  entry.FindData.LastAccessTime = TQelFileTime(ItemIdsGetUnsigned(payload, 21, 8));
  entry.FindData.LastWriteTime = TQelFileTime(ItemIdsGetUnsigned(payload, 29, 8));
  entry.Name = ItemIdsGetText(payload.subspan(kItemIdsFileSystemFixedSize));
  // A name with "/" or ".." would name another entry than the one listed.
  if (!IsItemIdEntryName(entry.Name)) return std::nullopt;
  return entry;
}

TItemIdBytes MakeDriveItemId(const std::string_view mountPoint) {
  if (!mountPoint.starts_with('/') || mountPoint.find('\0') != std::string_view::npos)
    throw EArgumentException("No mount point: \"" + std::string(mountPoint) + "\".");
  TItemIdBytes payload{std::byte(static_cast<std::uint8_t>(TItemIdKind::Drive))};
  ItemIdsPutText(payload, mountPoint);
  return MakeItemId(payload);
}

std::optional<std::string> ReadDriveItemId(const std::span<const std::byte> id) {
  const std::span<const std::byte> payload = ItemIdsPayloadOfKind(id, TItemIdKind::Drive, TItemIdKind::Drive);
  if (payload.size() < 2) return std::nullopt;
  std::string mountPoint = ItemIdsGetText(payload.subspan(1));
  if (!mountPoint.starts_with('/') || mountPoint.find('\0') != std::string::npos) return std::nullopt;
  return mountPoint;
}

TItemIdBytes MakeVirtualFolderItemId(const TGUID& classId) {
  TItemIdBytes payload{std::byte(static_cast<std::uint8_t>(TItemIdKind::VirtualFolder))};
  ItemIdsPutUnsigned(payload, classId.D1, 4);
  ItemIdsPutUnsigned(payload, classId.D2, 2);
  ItemIdsPutUnsigned(payload, classId.D3, 2);
  for (const std::uint8_t byte : classId.D4) payload.push_back(std::byte{byte});
  return MakeItemId(payload);
}

std::optional<TGUID> ReadVirtualFolderItemId(const std::span<const std::byte> id) noexcept {
  const std::optional<std::uint8_t> kind = ItemIdKindByte(id);
  if (!kind || *kind != static_cast<std::uint8_t>(TItemIdKind::VirtualFolder)) return std::nullopt;
  const std::span<const std::byte> payload = ItemIdPayload(id);
  if (payload.size() != 1 + kItemIdsGuidSize) return std::nullopt;
  TGUID guid;
  guid.D1 = static_cast<std::uint32_t>(ItemIdsGetUnsigned(payload, 1, 4));
  guid.D2 = static_cast<std::uint16_t>(ItemIdsGetUnsigned(payload, 5, 2));
  guid.D3 = static_cast<std::uint16_t>(ItemIdsGetUnsigned(payload, 7, 2));
  for (std::size_t index = 0; index < guid.D4.size(); ++index)
    guid.D4[index] = static_cast<std::uint8_t>(payload[9 + index]);
  return guid;
}

TItemIdBytes MakeSearchFolderItemId(const TSearchFolderItemId& search) {
  if (search.Query.find('\0') != std::string::npos) throw EArgumentException("A search query cannot hold NUL.");
  if (search.Query.size() > kMaxItemIdSize) throw EArgumentException("The search query is too long.");
  TItemIdBytes payload{std::byte(static_cast<std::uint8_t>(TItemIdKind::SearchFolder))};
  ItemIdsPutUnsigned(payload, search.Query.size(), 2);
  ItemIdsPutText(payload, search.Query);
  const std::span<const std::byte> scope = search.Scope.Bytes();
  payload.insert(payload.end(), scope.begin(), scope.end());
  return MakeItemId(payload);
}

std::optional<TSearchFolderItemId> ReadSearchFolderItemId(const std::span<const std::byte> id) {
  const std::span<const std::byte> payload =
      ItemIdsPayloadOfKind(id, TItemIdKind::SearchFolder, TItemIdKind::SearchFolder);
  if (payload.size() < 3) return std::nullopt;
  const std::size_t querySize = ItemIdsGetUnsigned(payload, 1, 2);
  if (payload.size() < 3 + querySize) return std::nullopt;
  TSearchFolderItemId search;
  search.Query = ItemIdsGetText(payload.subspan(3, querySize));
  if (search.Query.find('\0') != std::string::npos) return std::nullopt;
  // The scope must fill the rest exactly: no bytes may hide behind its end.
  const std::span<const std::byte> scopeBytes = payload.subspan(3 + querySize);
  if (TItemIdList::MeasureBytes(scopeBytes) != scopeBytes.size()) return std::nullopt;
  std::optional<TItemIdList> scope = TItemIdList::FromBytes(scopeBytes);
  if (!scope) return std::nullopt;
  search.Scope = std::move(*scope);
  return search;
}

}  // namespace qel
