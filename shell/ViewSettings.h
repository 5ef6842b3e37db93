#pragma once
// The view state of a folder in a shell list: view mode, icon size,
// grouping, sort column and the columns with their widths, behind one
// interface with several ways of keeping it: not at all
// (TNoPersistViewSettings), in memory per special folder
// (TPerSpecialFolderViewSettings), or per folder in the registry
// (TQelViewSettingsPropertyBag, ViewSettingsPropertyBag.h). The list control
// opens the object on every folder it shows.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "columns/ColumnInfo.h"
#include "columns/ShellColumnId.h"
#include "core/EnumTexts.h"
#include "core/Object.h"
#include "core/paths/ShellFolder.h"
#include "shell/ColumnSchemaProvider.h"
#include "shell/ItemIdListTypes.h"
#include "shell/ViewSettingsStreams.h"

namespace qel {

// vmNotSet: no mode chosen.
QEL_ENUM_TYPED(TQelViewMode, std::uint8_t, vmLargeIcons, vmSmallIcons, vmList, vmDetails, vmThumbnails, vmTiles,
               vmContent, vmNotSet);

class IQelViewSettings : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::uint32_t GetFlags() = 0;
  [[nodiscard]] virtual TShellColumnId GetGroupBy() = 0;
  [[nodiscard]] virtual bool GetGroupByDirection() = 0;
  [[nodiscard]] virtual bool GetGroupView() = 0;
  [[nodiscard]] virtual std::int32_t GetIconSize() = 0;
  [[nodiscard]] virtual TSortColumn GetSort() = 0;
  [[nodiscard]] virtual TQelViewMode GetMode() = 0;
  virtual void SetFlags(std::uint32_t value) = 0;
  virtual void SetGroupBy(const TShellColumnId& column) = 0;
  virtual void SetGroupByDirection(bool value) = 0;
  virtual void SetGroupView(bool value) = 0;
  virtual void SetIconSize(std::int32_t value) = 0;
  virtual void SetSort(const TSortColumn& sort) = 0;
  [[nodiscard]] virtual TShellColumnId GetSortColumn() = 0;
  virtual void SetSortColumn(const TShellColumnId& column) = 0;
  // 1 ascending, -1 descending.
  [[nodiscard]] virtual std::int32_t GetSortDirection() = 0;
  // Raises EArgumentException "Unsupported sort order" for anything but 1
  // and -1, and keeps the sort then.
  virtual void SetSortDirection(std::int32_t direction) = 0;
  virtual void SetMode(TQelViewMode mode) = 0;
  // False for no folder; otherwise the folder becomes FolderIdList.
  virtual bool Open(const std::shared_ptr<IItemIdList>& folder, std::string_view name) = 0;
  [[nodiscard]] virtual std::vector<TColumnInfo> ReadColumnInfo() = 0;
  virtual void WriteColumnInfo(std::span<const TColumnInfo> columns) = 0;
};

// Keeps nothing: every getter gives its default, every setter does nothing;
// the columns are the folder's visible ones.
class TQelBaseViewSettings : public TObject, public IQelViewSettings {
 public:
  TQelBaseViewSettings();

  [[nodiscard]] const std::shared_ptr<IItemIdList>& FolderIdList() const noexcept { return fFolderIdList; }

  std::uint32_t GetFlags() override { return 0; }
  TShellColumnId GetGroupBy() override { return {}; }
  bool GetGroupByDirection() override { return false; }
  bool GetGroupView() override { return false; }
  std::int32_t GetIconSize() override { return 0; }
  TSortColumn GetSort() override { return {}; }
  TQelViewMode GetMode() override { return TQelViewMode::vmNotSet; }
  void SetFlags(std::uint32_t) override {}
  void SetGroupBy(const TShellColumnId&) override {}
  void SetGroupByDirection(bool) override {}
  void SetGroupView(bool) override {}
  void SetIconSize(std::int32_t) override {}
  void SetSort(const TSortColumn&) override {}
  void SetMode(TQelViewMode) override {}

  TShellColumnId GetSortColumn() final;
  void SetSortColumn(const TShellColumnId& column) final;
  std::int32_t GetSortDirection() final;
  void SetSortDirection(std::int32_t direction) final;

  bool Open(const std::shared_ptr<IItemIdList>& folder, std::string_view name) override;
  std::vector<TColumnInfo> ReadColumnInfo() override;
  void WriteColumnInfo(std::span<const TColumnInfo>) override {}

 protected:
  [[nodiscard]] IQelShellColumnProvider& ColumnProvider() { return *fColumnProvider; }
  void ForgetFolder() noexcept { fFolderIdList.reset(); }

 private:
  std::shared_ptr<IQelShellColumnProvider> fColumnProvider;
  std::shared_ptr<IItemIdList> fFolderIdList;
};

// The sort is kept in the object (Name ascending after the first Open).
class TNoPersistViewSettings : public TQelBaseViewSettings {
 public:
  TSortColumn GetSort() override { return fSortColumn; }
  void SetSort(const TSortColumn& sort) override { fSortColumn = sort; }
  bool Open(const std::shared_ptr<IItemIdList>& folder, std::string_view name) override;

 private:
  TSortColumn fSortColumn;
};

// Sort and columns per special folder, in memory for the object's life: all
// ordinary file-system folders share one state, all ZIP folders one sort;
// columns are not kept for a network share root, a ZIP folder, a folder
// inside Libraries or one that is no special folder.
class TPerSpecialFolderViewSettings : public TQelBaseViewSettings {
 public:
  TPerSpecialFolderViewSettings();

  TSortColumn GetSort() override;
  void SetSort(const TSortColumn& sort) override;
  bool Open(const std::shared_ptr<IItemIdList>& folder, std::string_view name) override;
  std::vector<TColumnInfo> ReadColumnInfo() override;
  void WriteColumnInfo(std::span<const TColumnInfo> columns) override;

 private:
  static constexpr std::size_t kSlots = static_cast<std::size_t>(TQelShellFolder::SF_INVALID) + 1;

  [[nodiscard]] bool IsZipFolder() const;
  [[nodiscard]] bool KeepsColumns() const;

  TQelShellFolder fSpecialFolder = TQelShellFolder::SF_UNKNOWN;
  std::array<TSortColumn, kSlots> fSortColumns{};
  std::array<std::vector<TColumnInfo>, kSlots> fColumns{};
  TSortColumn fZipSortOrder;
};

// Whether the item is a ".zip" file (letter case ignored).
[[nodiscard]] bool IsZipFolderItem(const std::shared_ptr<IItemIdList>& folder);
// Whether the item lies inside the Libraries folder.
[[nodiscard]] bool IsInsideLibraries(const std::shared_ptr<IItemIdList>& folder);

}  // namespace qel
