#include "enumerators/VolumeSpaceQuery.h"

#include <utility>

#include "core/Exceptions.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

TVolumeSpaceQuery::TVolumeSpaceQuery(TVolumeSpaceFunction query) : fQuery(std::move(query)) {
  if (!fQuery) throw EArgumentNilException("query");
}

void TVolumeSpaceQuery::CollectFinishedQuery() {
  if (!fRunning) return;
  const auto status = fRunning->GetStatus();
  if (!IsFinalStatus(status)) return;
  TVolumeSpace space;
  if (status == TTaskStatus::Completed && fRunning->TryGetValue(0, space) == TTaskStatus::Completed) fKnown = space;
  fRunning.reset();
}

std::optional<TVolumeSpace> TVolumeSpaceQuery::Ask(std::chrono::milliseconds timeout) {
  std::shared_ptr<IFuture<TVolumeSpace>> query;
  {
    std::lock_guard lock(fLock);
    CollectFinishedQuery();
    if (!fRunning) {
      // A copy of the function: the work may outlive this object.
      fRunning = TFuture<TVolumeSpace>::CreateAndQueue([function = fQuery]() -> TVolumeSpace {
        try {
          return function();
        } catch (...) {
          return {};  // a failed query is an answer: the volume cannot tell
        }
      });
    }
    query = fRunning;
  }
  TVolumeSpace space;
  const bool inTime = query->TryGetValue(static_cast<std::uint32_t>(timeout.count()), space) == TTaskStatus::Completed;
  std::lock_guard lock(fLock);
  if (inTime) {
    fKnown = space;
    if (fRunning == query) fRunning.reset();
  }
  return fKnown;
}

std::optional<TVolumeSpace> TVolumeSpaceQuery::Known() {
  std::lock_guard lock(fLock);
  CollectFinishedQuery();
  return fKnown;
}

}  // namespace qel
