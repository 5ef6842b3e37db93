#pragma once
// The item of the file list: identified by its absolute item ID list (the
// list sets it when the item is added), its path is that list's physical
// display name. It knows its size and file count, computed on first read in
// the background: a file's size, or for a folder the sum of everything
// below it. Until the figures arrive the size reads -1; a file that is not
// there keeps -1 and is looked at again on the next read.

#include <cstdint>
#include <memory>
#include <string>

#include "shell/controls/CheckableListItem.h"

namespace qel {

class TQelCustomFileList;

class TQelFileListItem : public TQelCheckableListItem {
 public:
  explicit TQelFileListItem(TQelCustomFileList* listView);
  ~TQelFileListItem() override;

  // The owning list as a file list; nullptr without one.
  [[nodiscard]] TQelCustomFileList* FileList() const noexcept { return fFileList; }

  // Start the background computation on the first read; -1 (size) and 0
  // (count) until it has answered.
  [[nodiscard]] std::int64_t FileSize();
  [[nodiscard]] std::int64_t FileCount();
  // The sizes arrived from the background (on the main thread).
  void SizesComputed(bool isFile, std::int64_t size, std::int64_t count);
  // Forgets the figures, so that the next read computes them again.
  virtual void InitSizes();

  [[nodiscard]] bool IsFolder() const noexcept { return fIsFolder; }
  void SetIsFolder(bool value) noexcept { fIsFolder = value; }
  // The cached info tip; "-" while not fetched.
  [[nodiscard]] const std::string& SystemTooltip() const noexcept { return fSystemTooltip; }
  void SetSystemTooltip(std::string value) { fSystemTooltip = std::move(value); }

  // Points the item at another path (after a rename); nothing for the same path.
  void ChangePath(const std::string& newPath);
  // The absolute item ID list and the path it names, set by the list.
  void AssignItemIdList(std::shared_ptr<IItemIdList> absolute);
  void SetCaptionFallback(std::string value) { SetFallbackCaption(std::move(value)); }

  // True while the background check of the item's existence runs.
  [[nodiscard]] bool ItemIdListPending() const noexcept { return fItemIdListPending; }
  void SetItemIdListPending(bool value) noexcept { fItemIdListPending = value; }

  // The item's shell attributes (SFGAO_*), read in the background when the
  // item is first shown; false until they arrived.
  [[nodiscard]] bool AttributesKnown() const noexcept { return fAttributesKnown; }
  [[nodiscard]] std::uint32_t Attributes() const noexcept { return fAttributes; }
  void SetAttributes(std::uint32_t value) noexcept {
    fAttributes = value;
    fAttributesKnown = true;
  }

  // The shell's order by the folder's column shellIndex (-1: the list's
  // sort column); items without a valid item ID list come first.
  [[nodiscard]] int Compare(const std::shared_ptr<IItemIdList>& relativeItemIdList, int shellIndex) override;

  // The item ID list's physical display name; empty without one.
  [[nodiscard]] std::string GetPath() override;
  // The same without a copy, for the list's own lookups.
  [[nodiscard]] const std::string& Path() const noexcept { return fPath; }
  [[nodiscard]] TQelSelectionState GetCheckState() const override;
  void ResetItem() override;
  // The folder's own columns for items the shell cannot describe: the
  // parent folder, the size and the type, from the path.
  [[nodiscard]] std::string GetColumnText(const TShellColumnId& columnId) override;
  // Folders before files, then by the parent folder or the type where the
  // list sorts by those, else the checkable item's order.
  [[nodiscard]] int Compare(TQelCheckableListItem& other) override;
  using TQelCheckableListItem::Compare;

 protected:
  // Derives the relative item ID list from the absolute one when first asked for.
  void ResolveItemIdLists() override;

 private:
  void StartSizeComputation();
  [[nodiscard]] std::string TypeText() const;

  TQelCustomFileList* const fFileList;
  std::int64_t fFileSize = -1;
  std::int64_t fFileCount = 0;
  bool fSizePending = false;
  bool fIsFolder = false;
  bool fItemIdListPending = false;
  bool fResolving = false;
  bool fAttributesKnown = false;
  std::uint32_t fAttributes = 0;
  std::string fSystemTooltip = "-";
  std::string fPath;
};

}  // namespace qel
