#pragma once
// An item for tests: it stands for another item, but its Reload and
// SpecialFolder can be held at a gate, and a test chooses its display path
// and whether it is slow to reach.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "shell/ItemIdListTypes.h"
#include "shell/ShellFolderTesting.h"

namespace qel::testing {

// An item over another whose Reload and SpecialFolder can be held at a gate,
// and whose display path and slowness a test chooses.
class TQueryTestItem final : public IItemIdList {
 public:
  explicit TQueryTestItem(std::shared_ptr<IItemIdList> inner) : fInner(std::move(inner)) {}

  std::shared_ptr<TFakeFolderGate> ReloadGate;
  std::shared_ptr<TFakeFolderGate> SpecialFolderGate;
  std::string ShownPath;
  bool Slow = false;
  std::atomic<int> HeldCalls{0};

  std::shared_ptr<IItemIdList> Concat(const std::shared_ptr<IItemIdList>& other) override {
    return fInner->Concat(other);
  }
  void InvokeCommand(const TShellCommand& command) override { fInner->InvokeCommand(command); }
  std::shared_ptr<IItemIdList> GetStartItemIdList(int count) override { return fInner->GetStartItemIdList(count); }
  std::shared_ptr<IItemIdList> GetParent() override { return fInner->GetParent(); }
  std::shared_ptr<IItemIdList> GetLastPart() override { return fInner->GetLastPart(); }
  bool Equals(const std::shared_ptr<IItemIdList>& other, TItemIdListComparison comparison) override {
    return fInner->Equals(other, comparison);
  }
  std::int32_t CompareTo(const std::shared_ptr<IItemIdList>& other, TItemIdListComparison comparison) override {
    return fInner->CompareTo(other, comparison);
  }
  const TItemIdList* WindowsPointer() override { return fInner->WindowsPointer(); }
  std::string Path() override { return fInner->Path(); }
  int Depth() override { return fInner->Depth(); }
  bool IsInvalid() override { return fInner->IsInvalid(); }
  bool IsParentOf(const std::shared_ptr<IItemIdList>& child, bool acceptsEquals,
                  TItemIdListComparison comparison) override {
    return fInner->IsParentOf(child, acceptsEquals, comparison);
  }
  bool IsAbsolute() override { return fInner->IsAbsolute(); }
  bool IsResolved() override { return fInner->IsResolved(); }
  std::string DisplayName(TItemIdListDisplayNameFormat format) override { return fInner->DisplayName(format); }
  std::string Name() override { return fInner->Name(); }
  std::string DisplayPath() override { return ShownPath.empty() ? fInner->DisplayPath() : ShownPath; }
  bool IsFolder() override { return fInner->IsFolder(); }
  bool IsSlow() override { return Slow; }
  bool HasAttributes(std::uint32_t attributes) override { return fInner->HasAttributes(attributes); }
  bool Reload() override {
    Hold(ReloadGate);
    return fInner->Reload();
  }
  TShellPropertyValue GetPropertyValue(const TShellColumnId& column) override {
    return fInner->GetPropertyValue(column);
  }
  std::string GetShellInformation(std::span<const TShellColumnId> columns, bool firstOnly) override {
    return fInner->GetShellInformation(columns, firstOnly);
  }
  void SetPropertyValue(const TShellColumnId& column, const TShellPropertyValue& value) override {
    fInner->SetPropertyValue(column, value);
  }
  TQelShellFolder SpecialFolder() override {
    Hold(SpecialFolderGate);
    return fInner->SpecialFolder();
  }
  bool IsSpecialFolder(TQelShellFolder folder) override { return fInner->IsSpecialFolder(folder); }

 private:
  // The gate is held by value: the test may drop its own while this call
  // still returns from the wait.
  void Hold(const std::shared_ptr<TFakeFolderGate> gate) {
    if (!gate) return;
    ++HeldCalls;
    gate->EnterAndWait();
  }

  const std::shared_ptr<IItemIdList> fInner;
};

}  // namespace qel::testing
