#include "platform/ChangeNotificationMasks.h"

#include <sys/inotify.h>

namespace qel::platform {

TChangeMasks TChangeMasks::FromNotifyMask(std::uint32_t notifyMask, bool recursive) noexcept {
  using namespace notify_filter;
  constexpr std::uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  std::uint32_t common = 0;
  if ((notifyMask & (kAttributes | kSecurity)) != 0) common |= IN_ATTRIB;
  if ((notifyMask & (kSize | kLastWrite)) != 0) common |= IN_MODIFY | IN_CLOSE_WRITE;
  if ((notifyMask & kLastAccess) != 0) common |= IN_ACCESS;
  if ((notifyMask & kCreation) != 0) common |= IN_CREATE;

  TChangeMasks masks;
  masks.Files = common | ((notifyMask & kFileName) != 0 ? kNameEvents : 0);
  masks.Folders = common | ((notifyMask & kFolderName) != 0 ? kNameEvents : 0);
  masks.Watch = masks.Files | masks.Folders;
  if (masks.Watch != 0 && recursive) masks.Watch |= IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO;
  return masks;
}

}  // namespace qel::platform
