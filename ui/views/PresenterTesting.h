/*
 * Builds a root whose notifications a test sends by hand, so that a presenter's subscriptions and
 * reactions can be observed. Subscribe, Unsubscribe and Notify all go to one inner observable, and
 * the path and element queries are answered from the top folder. Make instances with Create: fTop
 * is set only there, and the path methods dereference it.
 */
#pragma once
// For presenter tests: a root that notifies its observers, with a tree of
// result objects below it.
//
//   const auto root = TObservedRoot::Create("/data");
//   const auto file = root->Top()->AddFile("a.txt");

#include <cstddef>
#include <memory>
#include <string>

#include "core/containers/Observable.h"
#include "model/ResultObjectsTesting.h"

namespace qel::testing {

class TObservedRoot final : public TInterfacedObject,
                            public TStubResultRoot,
                            public virtual IObservable<std::shared_ptr<IHierarchicalObject>> {
 public:
  // The top folder needs a shared pointer to its root, which does not exist yet while the root's
  // constructor runs; hence a factory.
  static std::shared_ptr<TObservedRoot> Create(const std::string& path) {
    auto root = New<TObservedRoot>();
    root->fTop = New<TFakeResultObject>(THierarchicalObjectType::htFolder, path,
                                        std::static_pointer_cast<IHierarchicalRoot>(root));
    root->fTop->FolderStates.Include(TFolderState::fsIsRoot);
    // Runs last, when GetRootElement can already return the top folder.
    root->Scan();
    return root;
  }

  [[nodiscard]] const std::shared_ptr<TFakeResultObject>& Top() const noexcept { return fTop; }
  // Lets a test see whether a presenter has subscribed to this root or let go of it.
  [[nodiscard]] std::size_t ObserverCount() const { return fObservers->ToArray().size(); }

  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return fTop; }
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return fTop->GetFullPath(); }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::string GetPath() const override { return fTop->GetFullPath(); }

  void Subscribe(std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalObject>>> observer) override {
    fObservers->Subscribe(std::move(observer));
  }
  void Unsubscribe(const std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalObject>>>& observer) override {
    fObservers->Unsubscribe(observer);
  }
  void Notify(const std::shared_ptr<IHierarchicalObject>& value, TElementOperation operation) override {
    fObservers->Notify(value, operation);
  }
  // Lets go of the observers (IObservable's Dispose); the root's own state
  // is changed through SetState.
  void Dispose() override { fObservers->Dispose(); }

 private:
  std::shared_ptr<TFakeResultObject> fTop;
  const std::shared_ptr<TObservable<std::shared_ptr<IHierarchicalObject>>> fObservers =
      New<TObservable<std::shared_ptr<IHierarchicalObject>>>();
};

}  // namespace qel::testing
