/*
 * Sets a watchdog thread against a timer of the main thread: Beat stamps fLastBeat, Watch compares
 * its age with the limit, and an overdue beat makes MainThreadStack signal the main thread and
 * pass its frames to TCrashReporter. The frames travel through globals of the process, so only one
 * stack may be taken at a time.
 */
#include "app/crash/FreezeWatch.h"

#include <execinfo.h>
#include <signal.h>

#include <array>

#include "app/crash/CrashReporter.h"
#include "platform/StackTrace.h"

namespace qel {
namespace {

// The main thread's stack, taken in its own signal handler.
const int kStackSignal = SIGRTMIN + 3;
std::array<void*, 48> gMainFrames{};
// -1 means that the handler has not answered yet. The count is stored after the frames, so a
// reader that sees 0 or more may read gMainFrames.
std::atomic<int> gMainFrameCount{-1};

void OnStackSignal(int /*signal*/) {
  const int count = ::backtrace(gMainFrames.data(), static_cast<int>(gMainFrames.size()));
  gMainFrameCount.store(count);
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Empty when the signal cannot be sent or is not answered within two seconds.
std::vector<std::string> MainThreadStack(pthread_t mainThread) {
  gMainFrameCount = -1;
  if (::pthread_kill(mainThread, kStackSignal) != 0) return {};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (gMainFrameCount.load() < 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const int count = gMainFrameCount.load();
  if (count <= 0) return {};
  platform::RawStackTrace trace;
  // The first frames are the signal handler's.
  for (int i = 2; i < count && trace.count < static_cast<int>(trace.frames.size()); ++i)
    trace.frames[trace.count++] = gMainFrames[i];
  return platform::SymbolizeStackTrace(trace);
}

}  // namespace

TFreezeWatch::TFreezeWatch(std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent), fLimit(limit), fMainThread(::pthread_self()), fLastBeat(NowMs()) {
  platform::PrepareSignalSafeStackTrace();
  struct sigaction action{};
  action.sa_handler = &OnStackSignal;
  action.sa_flags = SA_RESTART;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(kStackSignal, &action, nullptr);
  // A quarter of the limit, kept between 10 and 1000 ms: a limit of 300 gives 75, one of 10000
  // gives 1000 instead of 2500.
  const auto interval = std::max<std::chrono::milliseconds::rep>(10, fLimit.count() / 4);
  fHeartbeat.setInterval(static_cast<int>(std::min<std::chrono::milliseconds::rep>(interval, 1000)));
  connect(&fHeartbeat, &QTimer::timeout, this, [this] { Beat(); });
  fHeartbeat.start();
  // Started last, since Watch relies on the fields and the signal handler set up above.
  fWatchdog = std::thread([this] { Watch(); });
}

TFreezeWatch::~TFreezeWatch() {
  {
    // Set under the lock, so the change cannot slip between Watch's check and its wait.
    const std::lock_guard lock(fLock);
    fStopping = true;
  }
  fStop.notify_all();
  fWatchdog.join();
}

void TFreezeWatch::Pause() noexcept { ++fPauses; }
void TFreezeWatch::Resume() noexcept {
  if (--fPauses == 0) Beat();
}

void TFreezeWatch::Beat() noexcept { fLastBeat = NowMs(); }

void TFreezeWatch::Watch() {
  const auto step = std::chrono::milliseconds(std::max<std::chrono::milliseconds::rep>(5, fLimit.count() / 10));
  bool reported = false;
  std::unique_lock lock(fLock);
  while (!fStop.wait_for(lock, step, [this] { return fStopping; })) {
    const bool frozen = NowMs() - fLastBeat.load() > fLimit.count() && fPauses.load() == 0;
    if (!frozen) {
      reported = false;
      continue;
    }
    if (reported) continue;
    // One report per freeze.
    reported = true;
    // Taking the stack can last two seconds, and the destructor needs fLock meanwhile.
    lock.unlock();
    const auto report = TCrashReporter::ReportFreeze(MainThreadStack(fMainThread));
    if (report)
      QMetaObject::invokeMethod(
          this, [text = *report] { (void)TCrashReporter::AskUser({text, true, false}); }, Qt::QueuedConnection);
    lock.lock();
  }
}

}  // namespace qel
