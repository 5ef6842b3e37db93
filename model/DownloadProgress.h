#pragma once
// The program's progress displays as the display of a download
// (core/net/Download.h), and the display that downloads show.

#include <cstdint>
#include <memory>

#include "core/net/DownloadProgress.h"
#include "model/ProgressControl.h"

namespace qel {

// Passes what a download reports on to a progress display, and the
// display's cancel back.
class TDownloadProgressControl : public TInterfacedObject, public virtual IDownloadProgress {
 public:
  explicit TDownloadProgressControl(std::shared_ptr<IQelProgressControl> control);

  [[nodiscard]] bool IsCancellationRequested() const override { return fControl->IsCancellationRequested(); }
  [[nodiscard]] std::int32_t GetMax() const override { return fControl->GetMax(); }
  void SetMax(std::int32_t value) override { fControl->SetMax(value); }
  void StepIt(std::int32_t delta) override { fControl->StepIt(delta); }
  void Show() override { fControl->Show(); }
  void Close() override { fControl->Close(); }

  [[nodiscard]] const std::shared_ptr<IQelProgressControl>& Control() const noexcept { return fControl; }

 private:
  const std::shared_ptr<IQelProgressControl> fControl;
};

// A new display for a download: the remaining time estimated, no minimise
// button, modal when made on the main thread; it counts "KB" under the
// caption of the program's title and "Download Progress". Without a user
// interface it is the headless display.
[[nodiscard]] std::shared_ptr<TDownloadProgressControl> CreateDownloadProgress();

}  // namespace qel
