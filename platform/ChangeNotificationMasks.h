#pragma once
// The classes of change a folder watch can be asked for, as the bits of a
// notify mask, and the inotify events that stand for each of them.

#include <cstdint>

namespace qel::platform {

// The bits of a notify mask; a mask without any of them watches nothing.
namespace notify_filter {
inline constexpr std::uint32_t kFileName = 0x1;
inline constexpr std::uint32_t kFolderName = 0x2;
inline constexpr std::uint32_t kAttributes = 0x4;
inline constexpr std::uint32_t kSize = 0x8;
inline constexpr std::uint32_t kLastWrite = 0x10;
inline constexpr std::uint32_t kLastAccess = 0x20;
inline constexpr std::uint32_t kCreation = 0x40;
inline constexpr std::uint32_t kSecurity = 0x100;
}  // namespace notify_filter

// The inotify events a notify mask stands for: names are creations,
// deletions and both halves of a move; attributes and security are inode
// changes (mode, owner, extended attributes, link count); size and last
// write are writes and the close after writing; last access is reading;
// creation is a new entry.
struct TChangeMasks {
  // Events reported for files, and for folders.
  std::uint32_t Files = 0;
  std::uint32_t Folders = 0;
  // What each folder's watch asks for: the reported events, and for a
  // recursive watch the events that tell of folders coming and going, so
  // that new folders get their watches whatever is reported. 0 when the
  // notify mask has no members.
  std::uint32_t Watch = 0;

  [[nodiscard]] static TChangeMasks FromNotifyMask(std::uint32_t notifyMask, bool recursive) noexcept;
  // Whether any of the events is reported for an entry of that kind.
  [[nodiscard]] bool Reports(std::uint32_t events, bool folder) const noexcept {
    return ((folder ? Folders : Files) & events) != 0;
  }
};

}  // namespace qel::platform
