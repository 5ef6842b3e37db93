#pragma once
// What a download tells the display that follows it, in kilobytes, and how
// it learns that the user cancelled. The program's progress displays live
// above this library; callers that show progress hand one in behind this
// interface.

#include <cstdint>

#include "core/threading/ThreadingTypes.h"

namespace qel {

class IDownloadProgress : public virtual ICancellationIndicator {
 public:
  [[nodiscard]] virtual std::int32_t GetMax() const = 0;
  virtual void SetMax(std::int32_t value) = 0;
  // Advances the position by delta.
  virtual void StepIt(std::int32_t delta) = 0;
  // Called once before the transfer starts and once after it ended, also
  // when it failed.
  virtual void Show() = 0;
  virtual void Close() = 0;
};

}  // namespace qel
