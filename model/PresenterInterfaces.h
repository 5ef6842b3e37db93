#pragma once
// The presenters: the views that show result objects (lists, trees, charts).
// Export requests carry the presenters whose views they export; the presenter
// manager gives them their operations.
//
// A window keeps one presenter manager: the registry of its presenters by
// presenter id. Presenters find each other through it, and it hands them the
// object the window currently shows and every options change.

#include <functional>
#include <memory>
#include <vector>

#include "core/Core.h"
#include "core/Object.h"
#include "model/PresenterIDs.h"
#include "options/global/GlobalOptionsConfig.h"

namespace qel {

template <class T>
class IPresenterManager;

template <class T>
class IPresenter : public virtual IDisposable {
 public:
  // Shows pToDisplay (empty: drop what is shown) at the given depth of change.
  virtual void Update(const std::shared_ptr<T>& pToDisplay, TUpdateLevel pUpdateLevel) = 0;
  // The manager the presenter was made with; empty once it has let go of it.
  [[nodiscard]] virtual std::shared_ptr<IPresenterManager<T>> GetPresenterManager() const = 0;
};

// The window that hosts the presenters.
class IPresenterView : public virtual IInterface {
 public:
  // Whether the window currently displays the presenter of that id.
  [[nodiscard]] virtual bool IsPresenterVisible(const TPresenterID& pPresenterID) const = 0;
};

// One interface a presenter must support to be chosen; see SupportsPresenterInterface.
template <class T>
using TPresenterInterfaceTest = std::function<bool(const std::shared_ptr<IPresenter<T>>&)>;
template <class T>
using TPresenterInterfaceTests = std::vector<TPresenterInterfaceTest<T>>;

// The test "the presenter supports I".
template <class I, class T>
[[nodiscard]] TPresenterInterfaceTest<T> SupportsPresenterInterface() {
  return [](const std::shared_ptr<IPresenter<T>>& pPresenter) { return Supports<I>(pPresenter) != nullptr; };
}

template <class T>
class IPresenterManager : public virtual IInterface {
 public:
  using TPresenterPtr = std::shared_ptr<IPresenter<T>>;

  [[nodiscard]] virtual std::shared_ptr<T> GetCurrentHierarchicalObject() const = 0;
  // Makes pObject the shown object and updates the presenters fully, unless it
  // is the shown object already. Callable from any thread.
  virtual void SetCurrentHierarchicalObject(std::shared_ptr<T> pObject) = 0;
  // EInvalidArgumentValue when no presenter is registered for the id.
  virtual void UpdatePresenter(const TPresenterID& pPresenterID, const std::shared_ptr<T>& pObject,
                               TUpdateLevel pUpdateLevel) = 0;
  // Displayed presenters get pObject (unless registered without automatic
  // refresh), hidden ones get nothing to show.
  virtual void UpdatePresenters(const std::shared_ptr<T>& pObject, TUpdateLevel pUpdateLevel) = 0;
  // UpdatePresenters with the current object.
  virtual void RefreshCurrent(TUpdateLevel pUpdateLevel) = 0;
  // EArgumentException when the id is registered already.
  virtual void RegisterPresenter(const TPresenterID& pPresenterID, TPresenterPtr pPresenter, bool pAutoRefresh) = 0;
  virtual void UnregisterPresenter(const TPresenterID& pPresenterID) = 0;
  // The presenters of pPresenterIDs (all registered ones when empty) that
  // support every interface tested (all when none), only displayed ones when
  // pOnlyVisible.
  [[nodiscard]] virtual std::vector<TPresenterPtr> GetPresentersSupporting(
      const TPresenterInterfaceTests<T>& pInterfaces, bool pOnlyVisible, const TPresenterIDs& pPresenterIDs) const = 0;
  // The non-failing lookup; pPresenter empty when the id is not registered.
  virtual bool TryGetPresenter(const TPresenterID& pPresenterID, TPresenterPtr& pPresenter) const = 0;
  // In the order of registration.
  [[nodiscard]] virtual TPresenterIDs GetPresenterIDs() const = 0;
  // In the order of pPresenterIDs; ids that are not registered are skipped.
  [[nodiscard]] virtual std::vector<TPresenterPtr> GetPresenters(const TPresenterIDs& pPresenterIDs) const = 0;
  // EArgumentException when the id is not registered.
  [[nodiscard]] virtual TPresenterPtr GetPresenter(const TPresenterID& pPresenterID) const = 0;
  // Registers or replaces the presenter of the id (keeping its refresh mode).
  virtual void SetPresenter(const TPresenterID& pPresenterID, TPresenterPtr pPresenter) = 0;
};

}  // namespace qel
