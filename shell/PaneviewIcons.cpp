// The navigator's icon questions about its current object: indexes in the
// system image list and the overlay, told from the object's attributes.

#include "columns/SystemImageList.h"
#include "shell/ItemAttributes.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"

namespace qel {

namespace {

// The shell's share bit; no item of this system sets it so far, but a folder
// that does is shown with the share overlay.
constexpr std::uint32_t kPaneviewIconShareAttribute = 0x00020000;
constexpr int kPaneviewIconLinkOverlay = 1;
constexpr int kPaneviewIconShareOverlay = 0;

}  // namespace

int SystemIconIndexOfItem(const std::shared_ptr<IItemIdList>& item, const TQelImageListSize size, const bool opened) {
  if (!item || item->IsInvalid()) return -1;
  if (item->IsFolder()) return TQelSystemImageList::GetFolderIconNumber(opened);
  const std::string path = item->Path();
  if (path.empty()) return -1;
  return TQelSystemImageList::GetIndexFromPath(path, size);
}

int TPaneview::GetIconNumber() {
  return SystemIconIndexOfItem(GetAbsoluteItemIdList(), TQelImageListSize::si_Small, false);
}

int TPaneview::GetSelectedIconNumber() {
  return SystemIconIndexOfItem(GetAbsoluteItemIdList(), TQelImageListSize::si_Small, true);
}

int TPaneview::GetOverlayIndex() {
  if (!HasValidObject()) return -1;
  const std::uint32_t attributes = GetAttributes(SFGAO_LINK | kPaneviewIconShareAttribute);
  if ((attributes & SFGAO_LINK) != 0) return kPaneviewIconLinkOverlay;
  if ((attributes & kPaneviewIconShareAttribute) != 0) return kPaneviewIconShareOverlay;
  return -1;
}

int TPaneview::GetDesktopIconIndex() const {
  const std::shared_ptr<IItemIdList> desktop =
      TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DESKTOP, true);
  return SystemIconIndexOfItem(desktop, TQelImageListSize::si_Small, false);
}

}  // namespace qel
