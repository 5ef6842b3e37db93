#pragma once
// What drag and drop carries between the result views, the roots' drop
// targets and other programs: the paths of the dragged items (a text/uri-list
// of file URIs for the user interface), the drop effects and key states of a
// drag, and the data object and drop target that the roots' operations hand
// out. Free of any widget toolkit: the user interface turns a TDragData into
// its own drag data and back.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "options/global/OptionGeometry.h"

namespace qel {

// Drop effects as bits (the system's values, which are Qt's drop actions bit
// for bit).
inline constexpr std::uint32_t kDropEffectNone = 0;
inline constexpr std::uint32_t kDropEffectCopy = 1;
inline constexpr std::uint32_t kDropEffectMove = 2;
inline constexpr std::uint32_t kDropEffectLink = 4;
inline constexpr std::uint32_t kDropEffectAll = kDropEffectCopy | kDropEffectMove | kDropEffectLink;

// The key state of a drag: the mouse buttons and modifier keys held.
inline constexpr std::uint32_t kDragKeyLeftButton = 0x01;
inline constexpr std::uint32_t kDragKeyRightButton = 0x02;
inline constexpr std::uint32_t kDragKeyShift = 0x04;
inline constexpr std::uint32_t kDragKeyControl = 0x08;
inline constexpr std::uint32_t kDragKeyMiddleButton = 0x10;
inline constexpr std::uint32_t kDragKeyAlt = 0x20;

// The type under which other programs exchange dragged files.
inline constexpr std::string_view kUriListMimeType = "text/uri-list";

// The local paths of a drag.
struct TDragData {
  std::vector<std::string> Paths;

  // One file URI per path ("file:///data/a%20b.txt"), each line ended by CR LF.
  [[nodiscard]] std::string ToUriList() const;
  // The local paths of the file URIs of a uri-list; comments, other schemes,
  // other hosts than the local one and malformed escapes are left out.
  [[nodiscard]] static TDragData FromUriList(std::string_view pText);

  friend bool operator==(const TDragData&, const TDragData&) = default;
};

// The data of a drag as a root's operations hand it out or a view receives it.
class IDataObject : public virtual IInterface {
 public:
  [[nodiscard]] virtual TDragData GetDragData() const = 0;
};

// A data object over fixed data.
class TDragDataObject : public TInterfacedObject, public virtual IDataObject {
 public:
  explicit TDragDataObject(TDragData pData) : fData(std::move(pData)) {}
  [[nodiscard]] TDragData GetDragData() const override { return fData; }

 private:
  const TDragData fData;
};

// Where dragged data can be dropped (a folder of a root, a view). pEffect
// comes in as the effects the drag allows and goes out as the effect the
// target would carry out (after Drop: the effect it carried out).
class IDropTarget : public virtual IInterface {
 public:
  // False refuses the drag.
  virtual bool DragEnter(const std::shared_ptr<IDataObject>& pDataObject, std::uint32_t pKeyState, TPoint pPoint,
                         std::uint32_t& pEffect) = 0;
  // False when the target cannot tell.
  virtual bool DragOver(std::uint32_t pKeyState, TPoint pPoint, std::uint32_t& pEffect) = 0;
  virtual void DragLeave() = 0;
  // False when the drop failed.
  virtual bool Drop(const std::shared_ptr<IDataObject>& pDataObject, std::uint32_t pKeyState, TPoint pPoint,
                    std::uint32_t& pEffect) = 0;
};

}  // namespace qel
