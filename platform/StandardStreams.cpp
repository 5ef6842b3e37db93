#include "platform/StandardStreams.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel::platform {
namespace {

int DescriptorOf(TStandardStream stream) {
  return stream == TStandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

// Holds SIGPIPE back on this thread while it lives, so that a write into a
// pipe without reader fails with EPIPE; a SIGPIPE that such a write left
// pending is taken off again before the signal mask is restored.
class TSigPipeHold {
 public:
  TSigPipeHold() noexcept {
    sigemptyset(&fPipe);
    sigaddset(&fPipe, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    fWasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    fHeld = pthread_sigmask(SIG_BLOCK, &fPipe, &fPrevious) == 0;
  }
  ~TSigPipeHold() {
    if (!fHeld) return;
    if (fBrokenPipe && !fWasPending) {
      const timespec noWait{};
      const int savedErrno = errno;
      while (sigtimedwait(&fPipe, nullptr, &noWait) == -1 && errno == EINTR) {
      }
      errno = savedErrno;
    }
    pthread_sigmask(SIG_SETMASK, &fPrevious, nullptr);
  }
  TSigPipeHold(const TSigPipeHold&) = delete;
  TSigPipeHold& operator=(const TSigPipeHold&) = delete;

  void BrokenPipe() noexcept { fBrokenPipe = true; }

 private:
  sigset_t fPipe;
  sigset_t fPrevious;
  bool fWasPending = false;
  bool fHeld = false;
  bool fBrokenPipe = false;
};

class TProcessStandardStreams final : public IStandardStreams {
 public:
  bool IsOpen(TStandardStream stream) const override { return fcntl(DescriptorOf(stream), F_GETFD) != -1; }

  bool IsTerminal(TStandardStream stream) const override { return isatty(DescriptorOf(stream)) == 1; }

  std::uint32_t Write(TStandardStream stream, std::string_view bytes) override {
    TSigPipeHold hold;
    const auto error = WriteBytes(DescriptorOf(stream), bytes.data(), bytes.size());
    if (error == winerror::ERROR_BROKEN_PIPE) hold.BrokenPipe();
    return error;
  }
};

}  // namespace

std::shared_ptr<IStandardStreams> ProcessStandardStreams() {
  static const auto streams = std::make_shared<TProcessStandardStreams>();
  return streams;
}

void EnsureStandardDescriptorsOpen() noexcept {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened < 0) return;
    // The lowest free number is taken, which is this one unless a lower one
    // was closed too (then the loop already filled it).
    if (opened != descriptor) {
      dup2(opened, descriptor);
      close(opened);
    }
  }
}

}  // namespace qel::platform
