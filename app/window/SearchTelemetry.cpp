#include "app/window/SearchTelemetry.h"

#include <utility>

#include <QtCore/QTimer>

#include "options/common/Telemetry.h"

namespace qel {

TQtTelemetryTimer::TQtTelemetryTimer() : fTimer(std::make_unique<QTimer>()) {
  fTimer->setSingleShot(true);
  QObject::connect(fTimer.get(), &QTimer::timeout, [this] {
    // The handler may start the timer again; it runs from a copy.
    const auto handler = fOnTimeout;
    if (handler) handler();
  });
}

TQtTelemetryTimer::~TQtTelemetryTimer() = default;

void TQtTelemetryTimer::Start(int pMilliseconds, std::function<void()> pOnTimeout) {
  fOnTimeout = std::move(pOnTimeout);
  fTimer->start(pMilliseconds);
}

void TQtTelemetryTimer::Stop() { fTimer->stop(); }

bool TQtTelemetryTimer::IsActive() const { return fTimer->isActive(); }

TSearchTelemetry::TSearchTelemetry(TFlagsSource pFlags, std::unique_ptr<ITelemetryTimer> pTimer)
    : fFlags(std::move(pFlags)), fTimer(pTimer ? std::move(pTimer) : std::make_unique<TQtTelemetryTimer>()) {}

void TSearchTelemetry::SearchDone() {
  fTimer->Stop();
  if (fNewSearch) Report(kSearchDoneEvent);
}

void TSearchTelemetry::StartTelemetryTimer() {
  if (!fNewSearch || fDisposed) return;
  fTimer->Start(kSearchTelemetryDelay, [this] {
    // Single shot: the timer has stopped itself.
    if (fNewSearch && !fDisposed) Report(kSearchDoneTimerEvent);
  });
}

void TSearchTelemetry::NewSearch() {
  fTimer->Stop();
  if (!fDisposed) fNewSearch = true;
}

void TSearchTelemetry::Dispose() {
  fTimer->Stop();
  fNewSearch = false;
  fDisposed = true;
}

void TSearchTelemetry::Report(const char* pEventName) {
  const std::uint32_t flags = fFlags ? fFlags() : 0;
  // The mask's bits as they are, in the event's signed 32-bit value.
  TTelemetry::AddEvent(pEventName, static_cast<std::int32_t>(flags));
  fNewSearch = false;
}

}  // namespace qel
