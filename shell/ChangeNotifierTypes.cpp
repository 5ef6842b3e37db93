/*
 * Translates between the program's change events and the shell's event codes through one constexpr
 * table. A single event is looked up by its ordinal, while a set of events and a raw code are
 * resolved by scanning the rows. No mutable state is involved, so calls need no order or lock.
 */
#include "shell/ChangeNotifierTypes.h"

namespace qel {

namespace {

struct TChangeNotifierCode {
  TNotificationEvent Event;
  std::uint32_t Code;
};

// The events in ordinal order with the code each registers.
constexpr std::array<TChangeNotifierCode, 22> kChangeNotifierCodes{{
    {TNotificationEvent::neAssociationChange, shcne::kAssocChanged},
    {TNotificationEvent::neAttributesChange, shcne::kAttributes},
    {TNotificationEvent::neFileChange, shcne::kUpdateItem},
    {TNotificationEvent::neFileCreate, shcne::kCreate},
    {TNotificationEvent::neFileDelete, shcne::kDelete},
    {TNotificationEvent::neFileRename, shcne::kRenameItem},
    {TNotificationEvent::neDriveAdd, shcne::kDriveAdd},
    {TNotificationEvent::neDriveRemove, shcne::kDriveRemoved},
    {TNotificationEvent::neShellDriveAdd, shcne::kDriveAddGui},
    {TNotificationEvent::neDriveSpaceChange, shcne::kFreeSpace},
    {TNotificationEvent::neMediaInsert, shcne::kMediaInserted},
    {TNotificationEvent::neMediaRemove, shcne::kMediaRemoved},
    {TNotificationEvent::neFolderCreate, shcne::kMkDir},
    {TNotificationEvent::neFolderDelete, shcne::kRmDir},
    {TNotificationEvent::neFolderRename, shcne::kRenameFolder},
    {TNotificationEvent::neFolderUpdate, shcne::kUpdateDir},
    {TNotificationEvent::neNetShare, shcne::kNetShare | shcne::kNetUnshare},
    {TNotificationEvent::neServerDisconnect, shcne::kServerDisconnect},
    {TNotificationEvent::neImageListChange, shcne::kUpdateImage},
    {TNotificationEvent::neUnknown, shcne::kAllEvents},
    {TNotificationEvent::neAsyncResult, 0},
    {TNotificationEvent::nePopulated, 0},
}};

}  // namespace

std::uint32_t ShellEventCodeOf(TNotificationEvent event) noexcept {
  // The ordinal is the row index, so the table must keep the enumeration's order: a row out of
  // place gives an event its neighbour's code.
  return kChangeNotifierCodes[static_cast<std::size_t>(event)].Code;
}

std::uint32_t ShellEventCodesOf(TNotificationEvents events) noexcept {
  std::uint32_t codes = 0;
  for (const TChangeNotifierCode& entry : kChangeNotifierCodes) {
    // A set holding neUnknown yields kAllEvents; neAsyncResult and nePopulated add nothing.
    if (events.Contains(entry.Event)) codes |= entry.Code;
  }
  return codes;
}

TNotificationEvent DecodeShellEvent(std::uint32_t code) noexcept {
  // Tested first because the share row holds 0x200 | 0x400 = 0x600, which neither single code
  // equals.
  if (code == shcne::kNetShare || code == shcne::kNetUnshare) return TNotificationEvent::neNetShare;
  for (const TChangeNotifierCode& entry : kChangeNotifierCodes) {
    // Without this skip a raw 0x600 would decode to neNetShare.
    if (entry.Event == TNotificationEvent::neNetShare || entry.Event == TNotificationEvent::neUnknown) continue;
    // The test for 0 keeps a raw code of 0 from matching neAsyncResult.
    if (entry.Code != 0 && entry.Code == code) return entry.Event;
  }
  return TNotificationEvent::neUnknown;
}

}  // namespace qel
