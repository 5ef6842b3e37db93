#pragma once
// A folder for tests: a fixed list of named children; each call of an
// operation may be made to fail with an injected HRESULT, or to wait at a
// gate until the test opens it, so callers' error rules and threading can be
// tested without a file system.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "shell/ItemAttributes.h"
#include "shell/ItemIds.h"
#include "shell/ShellFolderBase.h"

namespace qel::testing {

enum class TFakeFolderCall { Parse, Enumerate, Bind, Compare, Attributes, DisplayName, UIObject };

// A call held until Release; Wait tells the test that the call has arrived.
class TFakeFolderGate {
 public:
  void WaitUntilEntered() {
    std::unique_lock lock(fMutex);
    fChanged.wait(lock, [this] { return fEntered; });
  }
  void Release() {
    const std::lock_guard lock(fMutex);
    fReleased = true;
    fChanged.notify_all();
  }
  void EnterAndWait() {
    std::unique_lock lock(fMutex);
    fEntered = true;
    fChanged.notify_all();
    fChanged.wait(lock, [this] { return fReleased; });
  }

 private:
  std::mutex fMutex;
  std::condition_variable fChanged;
  bool fEntered = false;
  bool fReleased = false;
};

class TFakeShellFolder : public TShellFolderBase {
 public:
  struct TChild {
    std::string Name;
    std::uint32_t Attributes = 0;
  };
  explicit TFakeShellFolder(std::vector<TChild> children, TItemIdList folderIdList = {})
      : TShellFolderBase(std::move(folderIdList)), fChildren(std::move(children)) {}

  // The next call of the operation answers result.
  void InjectResult(const TFakeFolderCall call, const HRESULT result) {
    const std::lock_guard lock(fMutex);
    fPlans[call].push_back({result, nullptr});
  }
  // The next call of the operation waits at the gate, then runs.
  [[nodiscard]] std::shared_ptr<TFakeFolderGate> HoldNext(const TFakeFolderCall call) {
    auto gate = std::make_shared<TFakeFolderGate>();
    const std::lock_guard lock(fMutex);
    fPlans[call].push_back({S_OK, gate});
    return gate;
  }

  HRESULT ParseDisplayName(std::string_view name, TItemIdList& relative, std::uint32_t* attributes) override {
    if (const auto result = Plan(TFakeFolderCall::Parse)) return *result;
    return TShellFolderBase::ParseDisplayName(name, relative, attributes);
  }
  HRESULT EnumObjects(std::uint32_t flags, std::vector<TItemIdList>& children) override {
    if (const auto result = Plan(TFakeFolderCall::Enumerate)) return *result;
    return TShellFolderBase::EnumObjects(flags, children);
  }
  HRESULT BindToObject(const TItemIdList& relative, std::shared_ptr<IShellFolder>& folder) override {
    if (const auto result = Plan(TFakeFolderCall::Bind)) return *result;
    return TShellFolderBase::BindToObject(relative, folder);
  }
  HRESULT CompareIDs(std::uint32_t flags, const TItemIdList& left, const TItemIdList& right) override {
    if (const auto result = Plan(TFakeFolderCall::Compare)) return *result;
    return TShellFolderBase::CompareIDs(flags, left, right);
  }
  HRESULT GetAttributesOf(std::span<const TItemIdList> children, std::uint32_t& attributes) override {
    if (const auto result = Plan(TFakeFolderCall::Attributes)) return *result;
    return TShellFolderBase::GetAttributesOf(children, attributes);
  }
  HRESULT GetDisplayNameOf(const TItemIdList& child, std::uint32_t flags, std::string& name) override {
    if (const auto result = Plan(TFakeFolderCall::DisplayName)) return *result;
    return TShellFolderBase::GetDisplayNameOf(child, flags, name);
  }

  HRESULT GetUIObjectOf(const std::uint64_t ownerWindow, const std::span<const TItemIdList> children,
                        const TGUID& interfaceId, std::shared_ptr<IInterface>& object) override {
    object = nullptr;
    if (const auto result = Plan(TFakeFolderCall::UIObject)) return *result;
    if (!UIObjectSource) return TShellFolderBase::GetUIObjectOf(ownerWindow, children, interfaceId, object);
    object = UIObjectSource(children, interfaceId);
    return object != nullptr ? S_OK : E_NOINTERFACE;
  }

  // Answers GetUIObjectOf when set (nullptr: no such object).
  std::function<std::shared_ptr<IInterface>(std::span<const TItemIdList> children, const TGUID& interfaceId)>
      UIObjectSource;

  // How many calls of the operation arrived so far.
  [[nodiscard]] int CallCount(const TFakeFolderCall call) {
    const std::lock_guard lock(fMutex);
    return fCallCounts[call];
  }

  // The list of a child by name.
  [[nodiscard]] static TItemIdList ChildList(const std::string& name) {
    TFileSystemItemId entry;
    entry.Name = name;
    entry.Simple = true;
    return TItemIdList::FromId(MakeFileSystemItemId(entry));
  }

 protected:
  HRESULT ListChildren(std::vector<TItemIdList>& children) override {
    for (const TChild& child : fChildren) children.push_back(ChildList(child.Name));
    return S_OK;
  }
  [[nodiscard]] std::uint32_t ChildAttributes(const TItemIdList& child, std::uint32_t requested) override {
    const TChild* const found = Find(child);
    return found != nullptr ? found->Attributes & requested : 0;
  }
  [[nodiscard]] std::string ChildName(const TItemIdList& child, std::uint32_t) override {
    const TChild* const found = Find(child);
    return found != nullptr ? found->Name : std::string();
  }
  // A folder child binds to an empty fake folder below this one.
  [[nodiscard]] std::shared_ptr<IShellFolder> BindChild(const TItemIdList& relative, int& used) override {
    used = 1;
    const TItemIdList first = relative.Start(1);
    const TChild* const found = Find(first);
    if (found == nullptr || (found->Attributes & SFGAO_FOLDER) == 0) return nullptr;
    return std::make_shared<TFakeShellFolder>(std::vector<TChild>{}, GetFolderIdList().Concat(first));
  }

 private:
  struct TPlannedCall {
    HRESULT Result = S_OK;
    std::shared_ptr<TFakeFolderGate> Gate;
  };

  // The injected answer of this call, if any, after waiting at its gate.
  std::optional<HRESULT> Plan(const TFakeFolderCall call) {
    TPlannedCall planned;
    {
      const std::lock_guard lock(fMutex);
      ++fCallCounts[call];
      auto& queue = fPlans[call];
      if (queue.empty()) return std::nullopt;
      planned = std::move(queue.front());
      queue.pop_front();
    }
    if (planned.Gate) {
      planned.Gate->EnterAndWait();
      return std::nullopt;
    }
    return planned.Result;
  }

  const TChild* Find(const TItemIdList& child) const {
    if (child.Depth() != 1) return nullptr;
    const std::optional<TFileSystemItemId> entry = ReadFileSystemItemId(child.Id(0));
    if (!entry) return nullptr;
    for (const TChild& candidate : fChildren)
      if (candidate.Name == entry->Name) return &candidate;
    return nullptr;
  }

  const std::vector<TChild> fChildren;
  std::mutex fMutex;
  std::map<TFakeFolderCall, std::deque<TPlannedCall>> fPlans;
  std::map<TFakeFolderCall, int> fCallCounts;
};

}  // namespace qel::testing
