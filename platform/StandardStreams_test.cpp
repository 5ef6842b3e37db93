#include "platform/StandardStreams.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/OsError.h"

namespace qel::platform {
namespace {

// Puts a descriptor of the test's choosing in place of standard output and
// brings the real one back, whatever the test does in between.
class TSwappedStandardOutput {
 public:
  explicit TSwappedStandardOutput(int replacement) : fSaved(dup(STDOUT_FILENO)) {
    fflush(stdout);
    if (replacement < 0)
      close(STDOUT_FILENO);
    else
      dup2(replacement, STDOUT_FILENO);
  }
  ~TSwappedStandardOutput() {
    dup2(fSaved, STDOUT_FILENO);
    close(fSaved);
  }
  TSwappedStandardOutput(const TSwappedStandardOutput&) = delete;
  TSwappedStandardOutput& operator=(const TSwappedStandardOutput&) = delete;

 private:
  int fSaved;
};

bool SigPipePending() {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  return sigismember(&pending, SIGPIPE) == 1;
}

TEST(StandardStreams, APipeWithoutReaderIsAnErrorNotTheEndOfTheProcess) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  std::uint32_t error = 0;
  {
    const TSwappedStandardOutput swapped(ends[1]);
    error = ProcessStandardStreams()->Write(TStandardStream::Output, "nobody reads this");
  }
  close(ends[1]);
  EXPECT_EQ(error, winerror::ERROR_BROKEN_PIPE);
  EXPECT_FALSE(SigPipePending()) << "the signal the write raised is taken off";
}

TEST(StandardStreams, AClosedDescriptorIsFilledWithTheNullDevice) {
  struct stat nullDevice {};
  ASSERT_EQ(stat("/dev/null", &nullDevice), 0);
  struct stat output {};
  {
    const TSwappedStandardOutput swapped(-1);
    ASSERT_FALSE(ProcessStandardStreams()->IsOpen(TStandardStream::Output));
    EnsureStandardDescriptorsOpen();
    ASSERT_EQ(fstat(STDOUT_FILENO, &output), 0);
    EXPECT_EQ(ProcessStandardStreams()->Write(TStandardStream::Output, "gone"), winerror::ERROR_SUCCESS);
  }
  EXPECT_EQ(output.st_rdev, nullDevice.st_rdev);
  EXPECT_EQ(output.st_ino, nullDevice.st_ino);
}

}  // namespace
}  // namespace qel::platform
