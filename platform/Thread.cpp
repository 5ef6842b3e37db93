#include "platform/Thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>

namespace qel::platform {
namespace {

// The I/O priority interface has no libc wrapper.
constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassShift = 13;
constexpr int kIoprioClassBestEffort = 2;
constexpr int kIoprioClassIdle = 3;
constexpr int kIoprioNormalLevel = 4;

int IoPriority(int ioClass, int level) { return (ioClass << kIoprioClassShift) | level; }

bool SetCurrentIoPriority(int priority) noexcept {
  return syscall(SYS_ioprio_set, kIoprioWhoProcess, 0, priority) == 0;
}

std::optional<int> CurrentIoPriority() noexcept {
  const long priority = syscall(SYS_ioprio_get, kIoprioWhoProcess, 0);
  if (priority < 0) return std::nullopt;
  return static_cast<int>(priority);
}

// A processor set of the kernel's dynamic size: machines with more
// processors than CPU_SETSIZE need a larger one than cpu_set_t.
class TProcessorSet {
 public:
  explicit TProcessorSet(int processors)
      : fProcessors(std::max(processors, static_cast<int>(CPU_SETSIZE))),
        fBytes(CPU_ALLOC_SIZE(fProcessors)),
        fSet(CPU_ALLOC(fProcessors)) {
    if (fSet != nullptr) CPU_ZERO_S(fBytes, fSet);
  }
  ~TProcessorSet() {
    if (fSet != nullptr) CPU_FREE(fSet);
  }
  TProcessorSet(const TProcessorSet&) = delete;
  TProcessorSet& operator=(const TProcessorSet&) = delete;

  [[nodiscard]] bool Valid() const noexcept { return fSet != nullptr; }
  [[nodiscard]] int Processors() const noexcept { return fProcessors; }
  [[nodiscard]] std::size_t Bytes() const noexcept { return fBytes; }
  [[nodiscard]] cpu_set_t* Get() const noexcept { return fSet; }

 private:
  const int fProcessors;
  const std::size_t fBytes;
  cpu_set_t* const fSet;
};

// Processor numbers the kernel could ever hand out; a set this large is
// tried before giving up.
constexpr int kMaxProcessorNumbers = 1 << 16;

// What the thread had before it entered background mode.
struct SavedScheduling {
  bool active = false;
  int nice = 0;
  std::optional<int> ioPriority;
};
thread_local SavedScheduling tBeforeBackground;

}  // namespace

std::string TruncatedThreadName(std::string_view name) {
  if (name.size() <= kMaxThreadNameBytes) return std::string(name);
  std::size_t length = kMaxThreadNameBytes;
  // Step back over continuation bytes so that no character is split.
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  return std::string(name.substr(0, length));
}

void SetCurrentThreadName(std::string_view name) noexcept {
  try {
    const auto truncated = TruncatedThreadName(name);
    pthread_setname_np(pthread_self(), truncated.c_str());
  } catch (...) {
    // Naming is a debugging aid; running out of memory here changes nothing.
  }
}

std::string CurrentThreadName() {
  std::array<char, 64> buffer{};
  if (pthread_getname_np(pthread_self(), buffer.data(), buffer.size()) != 0) return {};
  return std::string(buffer.data());
}

int CurrentOsThreadId() noexcept { return static_cast<int>(gettid()); }

std::vector<int> CurrentThreadAffinity() {
  // The kernel refuses a set smaller than its own: doubled until it fits.
  for (int size = CPU_SETSIZE; size <= kMaxProcessorNumbers; size *= 2) {
    const TProcessorSet set(size);
    if (!set.Valid()) return {};
    if (sched_getaffinity(0, set.Bytes(), set.Get()) != 0) {
      if (errno == EINVAL) continue;
      return {};
    }
    std::vector<int> processors;
    for (int processor = 0; processor < set.Processors(); ++processor)
      if (CPU_ISSET_S(static_cast<std::size_t>(processor), set.Bytes(), set.Get())) processors.push_back(processor);
    return processors;
  }
  return {};
}

bool SetCurrentThreadAffinity(const std::vector<int>& processors) {
  if (processors.empty()) return false;
  const auto [lowest, highest] = std::minmax_element(processors.begin(), processors.end());
  if (*lowest < 0 || *highest >= kMaxProcessorNumbers) return false;
  const TProcessorSet set(*highest + 1);
  if (!set.Valid()) return false;
  for (const int processor : processors) CPU_SET_S(static_cast<std::size_t>(processor), set.Bytes(), set.Get());
  return sched_setaffinity(0, set.Bytes(), set.Get()) == 0;
}

bool SetThreadNiceValue(int osThreadId, int nice) noexcept {
  return setpriority(PRIO_PROCESS, static_cast<id_t>(osThreadId), nice) == 0;
}

std::optional<int> ThreadNiceValue(int osThreadId) noexcept {
  // -1 is a valid niceness, so only errno tells a failure.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(osThreadId));
  if (nice == -1 && errno != 0) return std::nullopt;
  return nice;
}

bool SetCurrentThreadBackgroundMode(bool background) noexcept {
  const int self = CurrentOsThreadId();
  auto& saved = tBeforeBackground;
  if (background) {
    if (saved.active) return true;
    const auto nice = ThreadNiceValue(self);
    if (!nice || !SetThreadNiceValue(self, kLowestNiceValue)) return false;
    saved = {true, *nice, CurrentIoPriority()};
    // I/O priority is a refinement: where the system refuses it, the CPU part stands.
    SetCurrentIoPriority(IoPriority(kIoprioClassIdle, 0));
    return true;
  }
  if (!saved.active) return true;
  SetCurrentIoPriority(saved.ioPriority.value_or(IoPriority(kIoprioClassBestEffort, kIoprioNormalLevel)));
  if (!SetThreadNiceValue(self, saved.nice)) return false;
  saved.active = false;
  return true;
}

}  // namespace qel::platform
