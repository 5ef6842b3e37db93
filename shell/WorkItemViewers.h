#pragma once
// The viewers of the shell work items: interfaces that a control implements
// to receive, on the main thread, what a work item computed for one of its
// entries. Work items hold their viewers weakly, so a control that goes away
// is not kept alive by its pending work.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/EnumTexts.h"
#include "core/threading/ThreadingTypes.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

QEL_ENUM(TQelIconType, itNormal, itOverlay, itSelected);

// A set of icon types: bit 0 itNormal, bit 1 itOverlay, bit 2 itSelected.
class TQelIconTypes {
 public:
  constexpr TQelIconTypes() noexcept = default;
  constexpr TQelIconTypes(std::initializer_list<TQelIconType> types) noexcept {
    for (const TQelIconType type : types) fBits |= Bit(type);
  }
  [[nodiscard]] constexpr bool Contains(const TQelIconType type) const noexcept { return (fBits & Bit(type)) != 0; }
  [[nodiscard]] constexpr std::uint8_t Bits() const noexcept { return fBits; }

 private:
  static constexpr std::uint8_t Bit(const TQelIconType type) noexcept {
    return static_cast<std::uint8_t>(1U << static_cast<unsigned>(type));
  }
  std::uint8_t fBits = 0;
};

class IIconViewer {
 public:
  virtual ~IIconViewer() = default;
  // index: the system image list's index, -1 when there is none.
  virtual void SetIconIndex(int index, TQelIconType iconType, std::int64_t tag) = 0;
};

// A work item that resolved an item: the path it was made from and the item.
class IItemIdListWorkItem : public virtual IWorkItem {
 public:
  [[nodiscard]] virtual std::string Path() const = 0;
  [[nodiscard]] virtual std::shared_ptr<IItemIdList> ItemIdList() const = 0;
};

class IItemIdListViewer {
 public:
  virtual ~IItemIdListViewer() = default;
  // The viewer reads the item, the path and the tag from the work item.
  virtual void SetResolvedItemIdList(const std::shared_ptr<IItemIdListWorkItem>& workItem) = 0;
};

class IDiskSpaceViewer {
 public:
  virtual ~IDiskSpaceViewer() = default;
  // Bytes; -1 where a figure cannot be read.
  virtual void SetDiskSpace(const std::string& path, std::int64_t totalBytes, std::int64_t freeBytes) = 0;
};

}  // namespace qel
