#pragma once
// Test support: a disk that fills up, without a small file system to mount.
// While the limit holds, a write that would make a regular file larger
// fails as a full disk makes it fail, for every thread of the process.

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

namespace qel::testing {

class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(std::uint64_t pBytes) {
    fOldHandler = ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    ::getrlimit(RLIMIT_FSIZE, &fOld);
    rlimit limit = fOld;
    limit.rlim_cur = static_cast<rlim_t>(pBytes);
    Held = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &fOld);
    ::signal(SIGXFSZ, fOldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  bool Held = false;

 private:
  rlimit fOld{};
  sighandler_t fOldHandler = SIG_DFL;
};

}  // namespace qel::testing
