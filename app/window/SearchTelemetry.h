#pragma once
// The usage statistics of searches: each search is reported once, either
// when the user clicks into its results ("Search_Done") or, for a search
// without results, 3 seconds after it ended ("Search_Done_Timer"). The value
// of both events is the search's filter flags as a 32-bit mask.
//
// A main-thread object: the timer runs on the main thread.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/Core.h"

class QTimer;

namespace qel {

inline constexpr int kSearchTelemetryDelay = 3000;
inline constexpr const char* kSearchDoneEvent = "Search_Done";
inline constexpr const char* kSearchDoneTimerEvent = "Search_Done_Timer";

class ISearchTelemetry : public virtual IInterface {
 public:
  // The user reached the results: stops the timer and reports the search
  // unless it was reported already.
  virtual void SearchDone() = 0;
  // A search without results ended: the report follows after the delay.
  virtual void StartTelemetryTimer() = 0;
  // A search starts: stops the timer, the new search waits for its report.
  virtual void NewSearch() = 0;
};

// A single-shot timer; Start restarts it.
class ITelemetryTimer {
 public:
  virtual ~ITelemetryTimer() = default;
  virtual void Start(int pMilliseconds, std::function<void()> pOnTimeout) = 0;
  virtual void Stop() = 0;
  [[nodiscard]] virtual bool IsActive() const = 0;
};

// The timer of the program: a QTimer.
class TQtTelemetryTimer final : public ITelemetryTimer {
 public:
  TQtTelemetryTimer();
  ~TQtTelemetryTimer() override;
  TQtTelemetryTimer(const TQtTelemetryTimer&) = delete;
  TQtTelemetryTimer& operator=(const TQtTelemetryTimer&) = delete;

  void Start(int pMilliseconds, std::function<void()> pOnTimeout) override;
  void Stop() override;
  [[nodiscard]] bool IsActive() const override;

 private:
  std::unique_ptr<QTimer> fTimer;
  std::function<void()> fOnTimeout;
};

class TSearchTelemetry final : public TDisposableObject, public virtual ISearchTelemetry {
 public:
  // The packed filter flags of the current search, asked at each report.
  using TFlagsSource = std::function<std::uint32_t()>;

  // Without a timer the program's QTimer is used.
  explicit TSearchTelemetry(TFlagsSource pFlags, std::unique_ptr<ITelemetryTimer> pTimer = nullptr);

  void SearchDone() override;
  void StartTelemetryTimer() override;
  void NewSearch() override;
  // Stops the timer; nothing is reported afterwards. Idempotent.
  void Dispose() override;

  [[nodiscard]] bool IsNewSearch() const noexcept { return fNewSearch; }

 private:
  void Report(const char* pEventName);

  const TFlagsSource fFlags;
  const std::unique_ptr<ITelemetryTimer> fTimer;
  bool fNewSearch = false;
  bool fDisposed = false;
};

}  // namespace qel
