// The change source over the system: one thread per watched folder reads its
// inotify watch, one thread per computer-folder registration follows the
// mount table. Each thread ends when its registration goes or the source ends.

#include <condition_variable>
#include <thread>

#include "core/logging/DebugLog.h"
#include "platform/PathsMountWatch.h"
#include "platform/VolumeDevices.h"
#include "shell/ChangeSource.h"

namespace qel {

namespace {

// Both tries in StartFolderWatch use this one mask, so the fallback to the top folder reports the
// same kinds of change as the full watch.
constexpr std::uint32_t kSystemSourceNotifyMask =
    platform::notify_filter::kFileName | platform::notify_filter::kFolderName |
    platform::notify_filter::kAttributes | platform::notify_filter::kSize | platform::notify_filter::kLastWrite |
    platform::notify_filter::kCreation;
// Longest time a folder thread stays in Wait before it looks at its stop token again. Wait is not
// given the token, so this is also roughly how long a join can take.
constexpr std::chrono::milliseconds kSystemSourceWait{100};
constexpr std::chrono::milliseconds kSystemSourceMountPoll{250};

// Linux gives major 0 to mounts without a block device of their own, such as proc, so those are
// answered without asking for a disk kind. Every kind other than Fixed counts as removable.
bool SystemSourceRemovable(const platform::TMountEntry& entry) {
  if (entry.Major == 0) return false;
  return platform::DiskKindOf(platform::TDeviceNumber{entry.Major, entry.Minor}) != platform::TDiskKind::Fixed;
}

class TSystemChangeSource final : public TChangeSourceBase {
 public:
  explicit TSystemChangeSource(platform::TWatchAdder adder) : fAdder(std::move(adder)) {}
  // Disconnect and the joins run here, while the members still exist, because the threads call
  // Raise on this object. The map is swapped out so that no join happens under fThreadsLock. All
  // threads are asked to stop before the first join, so their waits overlap: ten folders take
  // about 100 ms, not a second.
  ~TSystemChangeSource() override {
    Disconnect();
    std::map<std::uint64_t, std::jthread> threads;
    {
      const std::scoped_lock lock(fThreadsLock);
      threads.swap(fThreads);
    }
    for (auto& [number, thread] : threads) thread.request_stop();
    threads.clear();  // joins: each loop ends within one wait
  }
  TSystemChangeSource(const TSystemChangeSource&) = delete;
  TSystemChangeSource& operator=(const TSystemChangeSource&) = delete;

 protected:
  // An empty path stands for the computer folder. A folder's watch is started before its thread
  // exists, so a refusal reaches the caller as false and leaves nothing in the map.
  bool StartWatch(std::uint64_t number, const TRegistration& registration) override {
    std::jthread thread;
    if (registration.Path.empty()) {
      thread = std::jthread([this](const std::stop_token& stop) { FollowMounts(stop); });
    } else {
      auto watch = StartFolderWatch(registration);
      if (watch == nullptr) return false;
      // The closure owns the watch, so it lives exactly as long as the thread's function needs it;
      // mutable lets ReadFolder take it by non-const reference.
      thread = std::jthread(
          [this, owned = std::move(watch)](const std::stop_token& stop) mutable { ReadFolder(stop, *owned); });
    }
    const std::scoped_lock lock(fThreadsLock);
    // The number must not be in use: emplace would keep the old thread, and the new one would be
    // stopped and joined.
    fThreads.emplace(number, std::move(thread));
    return true;
  }

  // The thread is moved out under the lock and joined after it, when the local jthread is
  // destroyed on return. The call therefore blocks until the loop has ended, and must not come
  // from that thread itself. An unknown number does nothing.
  void StopWatch(std::uint64_t number) override {
    std::jthread thread;
    {
      const std::scoped_lock lock(fThreadsLock);
      const auto found = fThreads.find(number);
      if (found == fThreads.end()) return;
      thread = std::move(found->second);
      fThreads.erase(found);
    }
  }

 private:
  // The watch of the folder; where the kernel refuses a watch for a folder
  // below, the top folder alone stays watched.
  std::unique_ptr<platform::TChangeWatch> StartFolderWatch(const TRegistration& registration) const {
    auto watch = std::make_unique<platform::TChangeWatch>(registration.Path, kSystemSourceNotifyMask,
                                                          registration.Recursive, fAdder);
    platform::TChangeWatchState state = watch->Start();
    if (state == platform::TChangeWatchState::LimitReached && registration.Recursive) {
      TDebugLog::LogMessage("Change notification: the system allows no further watches; only the folder " +
                            registration.Path + " itself is watched, not the folders below it.");
      watch = std::make_unique<platform::TChangeWatch>(registration.Path, kSystemSourceNotifyMask, false, fAdder);
      state = watch->Start();
    }
    if (state != platform::TChangeWatchState::Watching) {
      TDebugLog::LogMessage("Change notification: the folder " + registration.Path + " cannot be watched.");
      return nullptr;
    }
    return watch;
  }

  void ReadFolder(const std::stop_token& stop, platform::TChangeWatch& watch) {
    std::vector<platform::TChangeRecord> changes;
    // The loop also ends when the watch leaves the Watching state. The finished thread then stays
    // in the map until StopWatch or the destructor takes it out.
    while (!stop.stop_requested() && watch.State() == platform::TChangeWatchState::Watching) {
      changes.clear();
      watch.Wait(kSystemSourceWait, changes);
      for (const platform::TChangeRecord& change : changes) {
        for (TShellChangeRecord& record : ShellRecordsOfChange(change)) Raise(std::move(record));
      }
    }
  }

  // The first HasChanged comes before the first read on purpose. A mount that falls between the
  // two is then flagged again and at worst compared without a difference; in the other order it
  // would be lost.
  void FollowMounts(const std::stop_token& stop) {
    platform::TMountTableWatch mountWatch;
    (void)mountWatch.HasChanged();  // the first call answers true
    std::vector<platform::TMountEntry> mounts = platform::ReadMountInfo();
    std::mutex waitLock;
    std::condition_variable_any wake;
    while (!stop.stop_requested()) {
      {
        std::unique_lock lock(waitLock);
        // The predicate is always false, so only the timeout or a stop request ends the wait, and
        // a stop wakes it at once. The mutex is there because the condition variable needs one; it
        // guards no data.
        wake.wait_for(lock, stop, kSystemSourceMountPoll, [] { return false; });
      }
      if (stop.stop_requested() || !mountWatch.HasChanged()) continue;
      std::vector<platform::TMountEntry> now = platform::ReadMountInfo();
      for (TShellChangeRecord& record : ShellRecordsOfMountChange(mounts, now, SystemSourceRemovable)) {
        Raise(std::move(record));
      }
      // The new table becomes the base of the next comparison; otherwise the same mounts would be
      // reported again at each later change.
      mounts = std::move(now);
    }
  }

  const platform::TWatchAdder fAdder;
  // Guards fThreads only and is released before any thread is joined by StopWatch or the
  // destructor.
  std::mutex fThreadsLock;
  std::map<std::uint64_t, std::jthread> fThreads;
};

}  // namespace

std::unique_ptr<TChangeSourceBase> CreateSystemChangeSource(platform::TWatchAdder adder) {
  return std::make_unique<TSystemChangeSource>(std::move(adder));
}

}  // namespace qel
