#pragma once
// The back-and-forward history of visited items that the linked shell
// controls (tree, list, address bar) move through and show in their history
// drop-down. Every operation locks the list; Add and the moves are used from
// the main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Object.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

class IQelShellHistory : public virtual IInterface {
 public:
  // The entry at the position; nullptr when there is none there.
  [[nodiscard]] virtual std::shared_ptr<IItemIdList> GetCurrentItemIDList() = 0;
  [[nodiscard]] virtual std::int32_t GetCount() = 0;
  // -1 when the history is empty.
  [[nodiscard]] virtual std::int32_t GetPosition() = 0;
  // Stored as given.
  virtual void SetPosition(std::int32_t value) = 0;
  // The item becomes the last and current entry; the entries ahead of the
  // position are dropped. nullptr and invalid items are ignored.
  virtual void Add(const std::shared_ptr<IItemIdList>& itemIdList) = 0;
  virtual void Clear() = 0;
  // Whether there are delta entries ahead (delta > 0) or -delta entries
  // before the position (delta <= 0); false for an empty history.
  [[nodiscard]] virtual bool IsMovePossible(std::int32_t delta) = 0;
  // Up to steps entries back or forward, stopping at the ends.
  virtual void MoveBack(std::uint8_t steps) = 0;
  virtual void MoveForward(std::uint8_t steps) = 0;
};

class TPidlHistory final : public IQelShellHistory {
 public:
  TPidlHistory() = default;

  [[nodiscard]] std::shared_ptr<IItemIdList> GetCurrentItemIDList() override;
  [[nodiscard]] std::int32_t GetCount() override;
  [[nodiscard]] std::int32_t GetPosition() override;
  void SetPosition(std::int32_t value) override;
  void Add(const std::shared_ptr<IItemIdList>& itemIdList) override;
  void Clear() override;
  [[nodiscard]] bool IsMovePossible(std::int32_t delta) override;
  void MoveBack(std::uint8_t steps) override;
  void MoveForward(std::uint8_t steps) override;

  // The entry's path as shown (its physical path where it has one). Raises
  // EArgumentOutOfRangeException outside 0 ... GetCount() - 1.
  [[nodiscard]] std::string GetPaths(std::int32_t index);

 private:
  std::mutex fLock;
  std::vector<std::shared_ptr<IItemIdList>> fEntries;  // oldest first
  std::int32_t fPosition = -1;
};

}  // namespace qel
