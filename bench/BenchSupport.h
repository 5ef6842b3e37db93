#pragma once
// What the harness benchmarks share: CPU time, peak resident set (this
// process's and a peer's), the CPUs
// this process may use, series of figures, and the line that says how the
// figures were taken.

#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

inline double SecondsOf(const timeval& value) { return static_cast<double>(value.tv_sec) + value.tv_usec / 1e6; }

// CPU time of all threads of this process.
inline double ProcessCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// User and system time of all waited-for children so far.
inline double ChildrenCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime);
}

inline double PeakResidentMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Starts the peak resident set afresh from the current one (Linux 4.0 and
// later), so that the figure is the measured runs' rather than the setup's.
inline void ResetPeakResident() {
  if (FILE* const refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

// A peer's own peak resident set, through GNU time running the shell command
// with its report in reportPath: the children's figure of getrusage would
// count this process's image, which a forked child carries until it runs the
// peer. -1 when /usr/bin/time is missing or the command fails.
inline double PeerPeakResidentMiB(const std::string& shellCommand, const std::string& reportPath) {
  if (::access("/usr/bin/time", X_OK) != 0) return -1;
  const std::string command = "/usr/bin/time -f %M -o '" + reportPath + "' " + shellCommand + " >/dev/null";
  if (std::system(command.c_str()) != 0) return -1;
  FILE* const input = std::fopen(reportPath.c_str(), "r");
  if (input == nullptr) return -1;
  long kib = -1;
  if (std::fscanf(input, "%ld", &kib) != 1) kib = -1;
  std::fclose(input);
  std::remove(reportPath.c_str());
  return kib < 0 ? -1 : static_cast<double>(kib) / 1024.0;
}

inline int UsableCpuCount() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  return ::sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 0;
}

// Busy and total ticks of each processor so far, from /proc/stat.
inline std::map<int, std::pair<long long, long long>> ProcessorTicks() {
  std::map<int, std::pair<long long, long long>> ticks;
  std::ifstream stat("/proc/stat");
  std::string line;
  while (std::getline(stat, line)) {
    if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] < '0' || line[3] > '9') continue;
    std::istringstream fields(line.substr(3));
    int cpu = -1;
    fields >> cpu;
    long long total = 0, idle = 0, value = 0;
    for (int field = 0; fields >> value; ++field) {
      total += value;
      if (field == 3 || field == 4) idle += value;  // idle and waiting for I/O
    }
    ticks[cpu] = {total - idle, total};
  }
  return ticks;
}

// The `count` processors of `usable` that were least busy over the last
// `sample`, least busy first: a row pinned to one core runs where the other
// users of a shared machine leave the most room, not always on the first.
inline std::vector<int> LeastLoadedCpus(const std::vector<int>& usable, std::size_t count,
                                        std::chrono::milliseconds sample = std::chrono::milliseconds(300)) {
  const auto before = ProcessorTicks();
  std::this_thread::sleep_for(sample);
  const auto after = ProcessorTicks();
  std::vector<std::pair<double, int>> load;
  for (const int cpu : usable) {
    const auto first = before.find(cpu), last = after.find(cpu);
    double busy = 1.0;
    if (first != before.end() && last != after.end() && last->second.second > first->second.second)
      busy = static_cast<double>(last->second.first - first->second.first) /
             static_cast<double>(last->second.second - first->second.second);
    load.emplace_back(busy, cpu);
  }
  std::stable_sort(load.begin(), load.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> chosen;
  for (std::size_t i = 0; i < load.size() && i < count; ++i) chosen.push_back(load[i].second);
  return chosen;
}

// The processors this process may run on.
inline std::vector<int> UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  return cpus;
}

// Every thread of this process, the warm threads of a pool too, and those it
// starts from now on (peers included), on these processors.
inline void PinProcessTo(const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const int cpu : cpus) CPU_SET(cpu, &set);
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    (void)::sched_setaffinity(std::atoi(task.path().filename().c_str()), sizeof set, &set);
}

// Pins this process, and so the peers it starts, to the least loaded usable
// processor; that processor, or -1 when none could be chosen.
inline int PinToLeastLoadedCpu() {
  const std::vector<int> chosen = LeastLoadedCpus(UsableCpus(), 1);
  if (chosen.empty()) return -1;
  PinProcessTo(chosen);
  return chosen.front();
}

// "3,7": processors as a row prints them.
inline std::string CpuList(const std::vector<int>& cpus) {
  std::string text;
  for (const int cpu : cpus) text += (text.empty() ? "" : ",") + std::to_string(cpu);
  return text;
}

// Several measurements of one figure.
class TFigureSeries {
 public:
  void Add(double value) { fValues.push_back(value); }
  [[nodiscard]] bool Empty() const { return fValues.empty(); }
  [[nodiscard]] double Min() const { return *std::min_element(fValues.begin(), fValues.end()); }
  [[nodiscard]] double Max() const { return *std::max_element(fValues.begin(), fValues.end()); }
  [[nodiscard]] double Median() const {
    std::vector<double> sorted = fValues;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  }

 private:
  std::vector<double> fValues;
};

// "<program>: optimised build, 8 CPUs usable, load average 0.52 0.40 0.31".
inline void PrintBenchSetting(const char* program) {
#ifdef NDEBUG
  const char* build = "optimised build";
#else
  const char* build = "DEBUG BUILD: figures mean little";
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const char* sanitized = ", sanitized";
#else
  const char* sanitized = "";
#endif
  std::string load;
  std::getline(std::ifstream("/proc/loadavg"), load);
  std::printf("%s: %s%s, %d CPUs usable, load average %s\n", program, build, sanitized, UsableCpuCount(),
              load.substr(0, load.find(' ', load.find(' ', load.find(' ') + 1) + 1)).c_str());
}

// The machine's load beside the figures: `uptime`'s line.
inline void PrintUptime() {
  FILE* const output = ::popen("uptime", "r");
  if (output == nullptr) return;
  char line[256];
  if (std::fgets(line, sizeof line, output) != nullptr) std::printf("uptime:%s", line);
  ::pclose(output);
}

}  // namespace bench
