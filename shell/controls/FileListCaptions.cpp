// The captions and the totals of TQelFileList.

#include <algorithm>

#include "shell/controls/FileList.h"

namespace qel {

// Auto goes by the number of columns: with 0 or 1 the answer is true, with four it is false.
bool TQelFileList::CaptionsShowPaths() const {
  return fCaptionFormat == TFileListCaption::Path ||
         (fCaptionFormat == TFileListCaption::Auto && Columns().Count() < 2);
}

void TQelFileList::ApplyCaptionFormat(TQelFileListItem& item) const {
  const auto& itemIdList = item.AbsoluteItemIdList();
  // An item without an id list keeps the caption it has.
  if (!itemIdList) return;
  item.SetCaptionFallback(CaptionsShowPaths() ? itemIdList->DisplayPath() : ItemCaption(*itemIdList, item.GetPath()));
}

void TQelFileList::SetCaptionFormat(TFileListCaption value) {
  const bool paths = CaptionsShowPaths();
  fCaptionFormat = value;
  // The loop runs when the answer changes, not the format: with four columns, going from Auto to
  // FileName leaves it false, so no item is touched or announced as changed.
  if (CaptionsShowPaths() == paths) return;
  for (int i = 0; i < ItemCount(); ++i) {
    ApplyCaptionFormat(FileItem(i));
    ItemChanged(FileItem(i), TQelItemChange::ctText);
  }
}

std::int64_t TQelFileList::TotalFileSize() {
  std::int64_t total = 0;
  // A negative size counts as 0, so sizes of 3, -1 and 5 add up to 8.
  for (int i = 0; i < ItemCount(); ++i) total += std::max<std::int64_t>(FileItem(i).FileSize(), 0);
  return total;
}

std::int64_t TQelFileList::TotalFileCount() {
  std::int64_t total = 0;
  for (int i = 0; i < ItemCount(); ++i) total += FileItem(i).FileCount();
  return total;
}

std::int64_t TQelFileList::SelectedFileSize() {
  std::int64_t total = 0;
  for (int i = 0; i < ItemCount(); ++i)
    if (IsItemSelected(i)) total += std::max<std::int64_t>(FileItem(i).FileSize(), 0);
  return total;
}

std::int64_t TQelFileList::SelectedFileCount() {
  std::int64_t total = 0;
  for (int i = 0; i < ItemCount(); ++i)
    if (IsItemSelected(i)) total += FileItem(i).FileCount();
  return total;
}

}  // namespace qel
