#pragma once
// The two registries through which the result model announces changes: of
// roots (added, removed, finished scanning) and of the mark state that views
// restrict themselves to. Observers run on the notifying thread.

#include <memory>

#include "core/Interfaces.h"
#include "core/containers/Observable.h"
#include "core/containers/ObserverInterfaces.h"
#include "model/ResultObjects.h"

namespace qel {

using TRootObserver = IObserver<std::shared_ptr<IHierarchicalRoot>>;
using TMarkStateObserver = IObserver<TMarkState>;

class IRootObservable : public virtual IObservable<std::shared_ptr<IHierarchicalRoot>> {};
class IMarkStateObservable : public virtual IObservable<TMarkState> {};

class TRootObservable final : public TObservable<std::shared_ptr<IHierarchicalRoot>>, public virtual IRootObservable {};
class TMarkStateObservable final : public TObservable<TMarkState>, public virtual IMarkStateObservable {};

}  // namespace qel
