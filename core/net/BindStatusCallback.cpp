/*
 * Turns the byte counts of a download into kilobyte steps for a progress display and hands back
 * its wish to cancel; without a display the calls have no effect.
 */
#include "core/net/BindStatusCallback.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qel {

namespace {

// Kilobytes as the display counts them: a 32-bit number, which holds 2 TB.
std::int32_t Kilobytes(const std::uint64_t bytes) {
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(bytes / 1024, static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

TBindStatusCallback::TBindStatusCallback(std::shared_ptr<IDownloadProgress> progressBar)
    : fProgressBar(std::move(progressBar)) {}

void TBindStatusCallback::OnStartBinding() {
  fAllreadyProcessedBytes = 0;
  if (fProgressBar) fProgressBar->Show();
}

bool TBindStatusCallback::OnProgress(const std::uint64_t progress, const std::uint64_t progressMax) {
  if (!fProgressBar) return false;
  const std::int32_t maximum = Kilobytes(progressMax);
  if (fProgressBar->GetMax() != maximum) fProgressBar->SetMax(progress == progressMax ? 0 : maximum);
  // Subtracts two rounded totals instead of rounding the difference, so no remainder is lost: 1000
  // and then 2100 bytes count 0 and 2, a step of 2, though 1100 bytes alone make 1.
  const std::int32_t delta = Kilobytes(progress) - Kilobytes(fAllreadyProcessedBytes);
  if (delta != 0) fProgressBar->StepIt(delta);
  fAllreadyProcessedBytes = progress;
  return fProgressBar->IsCancellationRequested();
}

void TBindStatusCallback::OnStopBinding() {
  if (fProgressBar) fProgressBar->Close();
}

}  // namespace qel
