#pragma once
// The change events shared by the change notifier, the background folder
// enumeration and the controls, and their mapping to the shell's event codes:
// each event registers one code (two for shares) and a raw code decodes to
// the event whose code it is exactly; any other code is neUnknown.

#include <array>
#include <cstdint>
#include <initializer_list>

#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TNotificationEvent, neAssociationChange, neAttributesChange, neFileChange, neFileCreate, neFileDelete,
         neFileRename, neDriveAdd, neDriveRemove, neShellDriveAdd, neDriveSpaceChange, neMediaInsert, neMediaRemove,
         neFolderCreate, neFolderDelete, neFolderRename, neFolderUpdate, neNetShare, neServerDisconnect,
         neImageListChange, neUnknown, neAsyncResult, nePopulated);

// The shell's event codes.
namespace shcne {
inline constexpr std::uint32_t kRenameItem = 0x1;
inline constexpr std::uint32_t kCreate = 0x2;
inline constexpr std::uint32_t kDelete = 0x4;
inline constexpr std::uint32_t kMkDir = 0x8;
inline constexpr std::uint32_t kRmDir = 0x10;
inline constexpr std::uint32_t kMediaInserted = 0x20;
inline constexpr std::uint32_t kMediaRemoved = 0x40;
inline constexpr std::uint32_t kDriveRemoved = 0x80;
inline constexpr std::uint32_t kDriveAdd = 0x100;
inline constexpr std::uint32_t kNetShare = 0x200;
inline constexpr std::uint32_t kNetUnshare = 0x400;
inline constexpr std::uint32_t kAttributes = 0x800;
inline constexpr std::uint32_t kUpdateDir = 0x1000;
inline constexpr std::uint32_t kUpdateItem = 0x2000;
inline constexpr std::uint32_t kServerDisconnect = 0x4000;
inline constexpr std::uint32_t kUpdateImage = 0x8000;
inline constexpr std::uint32_t kDriveAddGui = 0x10000;
inline constexpr std::uint32_t kRenameFolder = 0x20000;
inline constexpr std::uint32_t kFreeSpace = 0x40000;
inline constexpr std::uint32_t kAssocChanged = 0x08000000;
inline constexpr std::uint32_t kAllEvents = 0x7FFFFFFF;
// Set on codes raised by the kernel's layer rather than the shell's.
inline constexpr std::uint32_t kInterrupt = 0x80000000;
}  // namespace shcne

// A set of events, one bit per event's ordinal.
class TNotificationEvents {
 public:
  constexpr TNotificationEvents() = default;
  constexpr TNotificationEvents(std::initializer_list<TNotificationEvent> events) {
    for (const TNotificationEvent event : events) Include(event);
  }
  [[nodiscard]] static constexpr TNotificationEvents FromBits(std::uint32_t bits) {
    TNotificationEvents events;
    events.fBits = bits;
    return events;
  }
  [[nodiscard]] constexpr std::uint32_t Bits() const noexcept { return fBits; }
  [[nodiscard]] constexpr bool Empty() const noexcept { return fBits == 0; }
  [[nodiscard]] constexpr bool Contains(TNotificationEvent event) const noexcept {
    return (fBits & Bit(event)) != 0;
  }
  constexpr void Include(TNotificationEvent event) noexcept { fBits |= Bit(event); }
  constexpr void Exclude(TNotificationEvent event) noexcept { fBits &= ~Bit(event); }
  friend constexpr bool operator==(TNotificationEvents, TNotificationEvents) = default;

 private:
  [[nodiscard]] static constexpr std::uint32_t Bit(TNotificationEvent event) noexcept {
    return std::uint32_t{1} << static_cast<unsigned>(event);
  }
  std::uint32_t fBits = 0;
};

// neAssociationChange to neImageListChange: what a notifier passes on by default.
inline constexpr TNotificationEvents kDefaultNotificationEvents = TNotificationEvents::FromBits(0x7FFFF);

// The code an event registers (0 for the events no code raises).
[[nodiscard]] std::uint32_t ShellEventCodeOf(TNotificationEvent event) noexcept;
// The OR of the codes of every event in the set.
[[nodiscard]] std::uint32_t ShellEventCodesOf(TNotificationEvents events) noexcept;
// The event of a raw code, matched exactly (a code with further bits set is
// neUnknown); both share codes give neNetShare.
[[nodiscard]] TNotificationEvent DecodeShellEvent(std::uint32_t code) noexcept;

}  // namespace qel
