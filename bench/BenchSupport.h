#pragma once
// What the harness benchmarks share: CPU time, peak resident set, the CPUs
// this process may use, series of figures, and the line that says how the
// figures were taken.

#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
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

inline int UsableCpuCount() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  return ::sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 0;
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

}  // namespace bench
