#include "platform/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qel::platform {
namespace {

using namespace std::chrono_literals;

// A private runtime folder of the test's own as $XDG_RUNTIME_DIR.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/tolvane-instance-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    fRuntime = pattern;
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) fOldRuntime = old;
    ::setenv("XDG_RUNTIME_DIR", fRuntime.c_str(), 1);
  }
  void TearDown() override {
    if (fOldRuntime)
      ::setenv("XDG_RUNTIME_DIR", fOldRuntime->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(fRuntime, ignored);
  }

  // Collects what a receiver gets, from its thread.
  struct TInbox {
    std::mutex Lock;
    std::condition_variable Arrived;
    std::vector<std::string> Texts;

    TSingleInstanceGuard::TReceiver Receiver() {
      return [this](std::string pText) {
        const std::lock_guard hold(Lock);
        Texts.push_back(std::move(pText));
        Arrived.notify_all();
      };
    }
    std::vector<std::string> WaitFor(std::size_t pCount) {
      std::unique_lock hold(Lock);
      Arrived.wait_for(hold, 10s, [&] { return Texts.size() >= pCount; });
      return Texts;
    }
  };

  std::string fRuntime;
  std::optional<std::string> fOldRuntime;
};

// Sends raw bytes to the socket as a hostile client would; the answer byte,
// or -1 when the receiver closed without one.
int SendRawFrame(const std::string& pSocketPath, const std::string& pBytes) {
  const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, pSocketPath.c_str(), sizeof(address.sun_path) - 1);
  if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(connection);
    return -2;
  }
  (void)!::send(connection, pBytes.data(), pBytes.size(), MSG_NOSIGNAL);
  ::shutdown(connection, SHUT_WR);
  char answer = 0;
  const ssize_t got = ::recv(connection, &answer, 1, 0);
  ::close(connection);
  return got == 1 ? answer : -1;
}

TEST_F(SingleInstanceTest, SecondGuardSeesTheFirstAndHandsItsTextOver) {
  TInbox inbox;
  TSingleInstanceGuard first("Tolvane Test");
  ASSERT_EQ(first.Acquire(), TSingleInstanceRole::First) << first.Failure();
  ASSERT_TRUE(first.StartReceiving(inbox.Receiver()));
  struct stat folder {};
  ASSERT_EQ(::lstat(first.Folder().c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(first.Folder().rfind(fRuntime + "/", 0), 0u);

  {
    TSingleInstanceGuard second("Tolvane Test");
    ASSERT_EQ(second.Acquire(), TSingleInstanceRole::AnotherRuns);
    EXPECT_FALSE(second.StartReceiving(inbox.Receiver()));
    EXPECT_TRUE(second.HandOver("/home/a b/Ordner report \xC3\xBC\xF0\x9F\x98\x80"));
    EXPECT_TRUE(second.HandOver(""));
  }
  EXPECT_EQ(inbox.WaitFor(2), (std::vector<std::string>{"/home/a b/Ordner report \xC3\xBC\xF0\x9F\x98\x80", ""}));

  // Another title is another instance.
  TSingleInstanceGuard other("Other Title");
  EXPECT_EQ(other.Acquire(), TSingleInstanceRole::First);
}

TEST_F(SingleInstanceTest, TheLockGoesWithTheFirstGuard) {
  {
    TSingleInstanceGuard first("Tolvane Test");
    ASSERT_EQ(first.Acquire(), TSingleInstanceRole::First);
  }
  TSingleInstanceGuard next("Tolvane Test");
  EXPECT_EQ(next.Acquire(), TSingleInstanceRole::First);
  // A first instance hands nothing over.
  EXPECT_FALSE(next.HandOver("x"));
}

TEST_F(SingleInstanceTest, NoRunningReceiverMeansTheHandOverFailsInTime) {
  TSingleInstanceGuard first("Tolvane Test");
  ASSERT_EQ(first.Acquire(), TSingleInstanceRole::First);  // listening, never receiving
  TSingleInstanceGuard second("Tolvane Test");
  ASSERT_EQ(second.Acquire(), TSingleInstanceRole::AnotherRuns);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(second.HandOver("foo", 300ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

TEST(SingleInstancePayloadTest, CodecTable) {
  // "/search foo" is 11 code units: 24 bytes with the terminator.
  EXPECT_EQ(EncodeHandOverPayload("/search foo").size(), 24u);
  EXPECT_EQ(EncodeHandOverPayload(""), std::string(2, '\0'));
  EXPECT_EQ(EncodeHandOverPayload("A\xC3\xA4"), std::string("A\0\xE4\0\0\0", 6));
  EXPECT_EQ(FrameHandOverPayload(std::string(2, '\0')), std::string("\x02\0\0\0\0\0", 6));

  struct TCase {
    const char* Name;
    std::string Payload;
    std::optional<std::string> Text;
  };
  const std::string longest(kHandOverMaxPayloadBytes / 2 - 1, 'a');
  const std::vector<TCase> cases = {
      {"good", EncodeHandOverPayload("/search foo"), "/search foo"},
      {"empty text", std::string(2, '\0'), ""},
      {"surrogate pair", EncodeHandOverPayload("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80"},
      {"text ends at the first zero", std::string("a\0\0\0b\0\0\0", 8), "a"},
      {"largest allowed", EncodeHandOverPayload(longest), longest},
      {"oversized", EncodeHandOverPayload(longest + "a"), std::nullopt},
      {"empty", "", std::nullopt},
      {"truncated, no terminator", std::string("a\0b\0", 4), std::nullopt},
      {"odd length", std::string("a\0\0\0\0", 5), std::nullopt},
      {"half a terminator", std::string("a\0\0b", 4), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeHandOverPayload(c.Payload), c.Text) << c.Name;
}

TEST_F(SingleInstanceTest, HostileFramesAreRefusedAndTheReceiverKeepsServing) {
  TInbox inbox;
  TSingleInstanceGuard first("Tolvane Test");
  ASSERT_EQ(first.Acquire(), TSingleInstanceRole::First);
  ASSERT_TRUE(first.StartReceiving(inbox.Receiver()));

  struct TCase {
    const char* Name;
    std::string Bytes;
  };
  const std::vector<TCase> cases = {
      {"count larger than allowed", std::string("\xFF\xFF\xFF\x7F", 4) + "abcd"},
      {"odd count", FrameHandOverPayload(std::string("a\0\0", 3))},
      {"zero count", FrameHandOverPayload("")},
      {"cut short", FrameHandOverPayload(EncodeHandOverPayload("foo")).substr(0, 7)},
      {"no terminator", FrameHandOverPayload(std::string("a\0b\0", 4))},
      {"half a count", std::string("\x04\0", 2)},
  };
  for (const auto& c : cases) EXPECT_NE(SendRawFrame(first.SocketPath(), c.Bytes), 1) << c.Name;

  EXPECT_EQ(SendRawFrame(first.SocketPath(), FrameHandOverPayload(EncodeHandOverPayload("ok"))), 1);
  EXPECT_EQ(inbox.WaitFor(1), std::vector<std::string>{"ok"});
}

TEST_F(SingleInstanceTest, ClientOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  TInbox inbox;
  TSingleInstanceGuard first("Tolvane Test");
  ASSERT_EQ(first.Acquire(), TSingleInstanceRole::First);
  ASSERT_TRUE(first.StartReceiving(inbox.Receiver()));
  // Let the other user reach the socket at all, so that the peer check is
  // what refuses it.
  ASSERT_EQ(::chmod(fRuntime.c_str(), 0711), 0);
  ASSERT_EQ(::chmod(first.Folder().c_str(), 0711), 0);
  ASSERT_EQ(::chmod(first.SocketPath().c_str(), 0666), 0);

  const std::string frame = FrameHandOverPayload(EncodeHandOverPayload("/TRAY intruder"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(3);
    const int answer = SendRawFrame(first.SocketPath(), frame);
    ::_exit(answer == -2 ? 4 : answer == 1 ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no setresuid, 4: no connection, 1: taken";

  // The same frame from this user goes through.
  EXPECT_EQ(SendRawFrame(first.SocketPath(), frame), 1);
  EXPECT_EQ(inbox.WaitFor(1), std::vector<std::string>{"/TRAY intruder"});
}

TEST(SingleInstanceFallbackTest, ASymlinkInPlaceOfTheTmpFolderIsNotUsed) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> oldRuntime = old ? std::optional<std::string>(old) : std::nullopt;
  ::unsetenv("XDG_RUNTIME_DIR");
  const std::string title = "TolvaneLink" + std::to_string(::getpid());
  TSingleInstanceGuard guard(title);
  EXPECT_EQ(guard.Folder(), "/tmp/" + title + "-" + std::to_string(::geteuid()));
  ASSERT_EQ(::symlink("/tmp", guard.Folder().c_str()), 0);
  EXPECT_EQ(guard.Acquire(), TSingleInstanceRole::Unavailable);
  EXPECT_FALSE(guard.Failure().empty());
  ::unlink(guard.Folder().c_str());
  if (oldRuntime) ::setenv("XDG_RUNTIME_DIR", oldRuntime->c_str(), 1);
}

}  // namespace
}  // namespace qel::platform
