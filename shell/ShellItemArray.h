#pragma once
// A fixed array of items handed to one operation as a unit, and the
// enumerator over it. The array is made from a snapshot of a collection's
// items; the items it serves are the valid ones (an invalid item has nothing
// an operation could act on). Codes, not exceptions, report failures here,
// as for any enumerator that crosses component borders.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/Core.h"
#include "core/files/ComStream.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

// How GetAttributes combines the items' attributes.
enum class TShellItemAttributeMode : std::uint8_t { And, Or };

class IEnumShellItems : public virtual IInterface {
 public:
  // Appends up to count valid items from the position on (invalid ones are
  // passed over) and moves the position past what it looked at. S_OK when at
  // least one was stored, S_FALSE when none (also at the end or for count 0).
  virtual HRESULT Next(std::uint32_t count, std::vector<std::shared_ptr<IItemIdList>>& items,
                       std::uint32_t* fetched) = 0;
  virtual HRESULT Skip(std::uint32_t count) = 0;
  virtual HRESULT Reset() = 0;
  // A new enumerator over the same items, at the start.
  virtual HRESULT Clone(std::shared_ptr<IEnumShellItems>& copy) = 0;
};

class IShellItemArray : public virtual IInterface {
 public:
  // The number of valid items; 0 with S_OK when there are none.
  virtual HRESULT GetCount(std::uint32_t& count) = 0;
  // The valid item at the index; E_FAIL without valid items, E_INVALIDARG
  // for an index past them.
  virtual HRESULT GetItemAt(std::uint32_t index, std::shared_ptr<IItemIdList>& item) = 0;
  // The attribute bits of mask that all valid items (And) or any of them (Or)
  // have. S_OK when the answer is the whole mask, S_FALSE otherwise, E_FAIL
  // without valid items.
  virtual HRESULT GetAttributes(TShellItemAttributeMode mode, std::uint32_t mask, std::uint32_t& attributes) = 0;
  // The array's own enumerator (it shares its position).
  virtual HRESULT EnumItems(std::shared_ptr<IEnumShellItems>& items) = 0;
};

class TShellItemArray final : public TInterfacedObject,
                              public virtual IShellItemArray,
                              public virtual IEnumShellItems,
                              public std::enable_shared_from_this<TShellItemArray> {
 public:
  explicit TShellItemArray(std::vector<std::shared_ptr<IItemIdList>> items);

  // The valid items of the list in order; nullopt when there is none.
  [[nodiscard]] static std::optional<std::vector<std::shared_ptr<IItemIdList>>> ValidItems(
      const std::vector<std::shared_ptr<IItemIdList>>& items);

  // IShellItemArray
  HRESULT GetCount(std::uint32_t& count) override;
  HRESULT GetItemAt(std::uint32_t index, std::shared_ptr<IItemIdList>& item) override;
  HRESULT GetAttributes(TShellItemAttributeMode mode, std::uint32_t mask, std::uint32_t& attributes) override;
  HRESULT EnumItems(std::shared_ptr<IEnumShellItems>& items) override;

  // IEnumShellItems
  HRESULT Next(std::uint32_t count, std::vector<std::shared_ptr<IItemIdList>>& items,
               std::uint32_t* fetched) override;
  HRESULT Skip(std::uint32_t count) override;
  HRESULT Reset() override;
  HRESULT Clone(std::shared_ptr<IEnumShellItems>& copy) override;

 private:
  // The valid items, found on first need and then kept: the array reflects
  // the items as they were at that moment.
  const std::vector<std::shared_ptr<IItemIdList>>* Valid();

  const std::vector<std::shared_ptr<IItemIdList>> fItems;
  std::optional<std::optional<std::vector<std::shared_ptr<IItemIdList>>>> fValid;
  std::size_t fIndex = 0;
};

}  // namespace qel
