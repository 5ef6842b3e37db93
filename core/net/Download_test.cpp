#include "core/net/Download.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "core/Exceptions.h"
#include "core/files/FilesTesting.h"
#include "core/net/InternetErrors.h"
#include "core/net/NetTesting.h"
#include "tests/LoopbackPorts.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using testing::ReadFileBytes;
using testing::TLoopbackHttpServer;
using testing::TNoProxyEnvironment;
using testing::TRecordingProgress;
using testing::TSilentListener;
using testing::TTemporaryFolder;

constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;

std::string RandomBytes(std::size_t count) {
  std::mt19937 generator(20125);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// The digest that the sha256sum command prints for the file.
std::string Sha256Sum(const std::string& path) {
  const std::string command = "sha256sum '" + path + "'";
  FILE* const pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  char digest[65] = {};
  const std::size_t read = std::fread(digest, 1, 64, pipe);
  ::pclose(pipe);
  return std::string(digest, read);
}

// Serves two connections on 127.0.0.1: drops the first without a word and
// answers the second with the body.
class TFirstConnectionDropper {
 public:
  explicit TFirstConnectionDropper(std::string body) : fBody(std::move(body)), fThread([this] { Serve(); }) {}
  ~TFirstConnectionDropper() {
    // Wakes the accept that may still wait.
    ::shutdown(fListener.Socket(), SHUT_RDWR);
    fThread.join();
  }
  TFirstConnectionDropper(const TFirstConnectionDropper&) = delete;
  TFirstConnectionDropper& operator=(const TFirstConnectionDropper&) = delete;

  [[nodiscard]] std::string Url() const { return fListener.Url("/setup.bin"); }

 private:
  void Serve() const {
    const int dropped = ::accept(fListener.Socket(), nullptr, nullptr);
    if (dropped < 0) return;
    ::close(dropped);
    const int answered = ::accept(fListener.Socket(), nullptr, nullptr);
    if (answered < 0) return;
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t read = ::recv(answered, buffer, sizeof buffer, 0);
      if (read <= 0) break;
      request.append(buffer, static_cast<std::size_t>(read));
    }
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(fBody.size()) + "\r\nConnection: close\r\n\r\n" + fBody;
    static_cast<void>(::send(answered, answer.data(), answer.size(), MSG_NOSIGNAL));
    ::close(answered);
  }

  const std::string fBody;
  const TSilentListener fListener;
  std::thread fThread;
};

class DownloadFileTest : public ::testing::Test {
 protected:
  TNoProxyEnvironment fNoProxy;
  TTemporaryFolder fFolder;
};

TEST_F(DownloadFileTest, TenMegabytesArriveWhole_WithProgressInKilobytes) {
  const std::string served = RandomBytes(kTenMegabytes);
  const std::string servedFile = fFolder.WriteFile("served.bin", served);
  TLoopbackHttpServer server([&](httplib::Server& routes) {
    routes.Get("/setup.bin", [&](const httplib::Request&, httplib::Response& response) {
      response.set_content(served, "application/octet-stream");
    });
    routes.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/setup.bin", 302);
    });
  });

  struct TCase {
    const char* path;
    bool useWinInet;
  };
  for (const TCase& item : {TCase{"/setup.bin", false}, TCase{"/moved", false}, TCase{"/setup.bin", true}}) {
    SCOPED_TRACE(std::string(item.path) + (item.useWinInet ? " without progress" : " with progress"));
    const std::string target = fFolder / "downloads/setup.bin";
    std::filesystem::remove(target);
    const auto progress = New<TRecordingProgress>();
    EXPECT_TRUE(DownloadFile(server.Url(item.path), target, item.useWinInet, progress));
    EXPECT_EQ(Sha256Sum(target), Sha256Sum(servedFile));
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));
    if (item.useWinInet) {
      EXPECT_EQ(progress->Shown(), 0);
    } else {
      EXPECT_EQ(progress->GetMax(), 10240);
      EXPECT_EQ(progress->Position(), 10240);
      EXPECT_EQ(progress->Shown(), 1);
      EXPECT_EQ(progress->Closed(), 1);
    }
  }
}

TEST_F(DownloadFileTest, CancelGivesFalse_AndLeavesTheOlderFileAlone) {
  const std::string served = RandomBytes(kTenMegabytes);
  TLoopbackHttpServer server([&](httplib::Server& routes) {
    routes.Get("/setup.bin", [&](const httplib::Request&, httplib::Response& response) {
      response.set_content(served, "application/octet-stream");
    });
  });
  const std::string target = fFolder.WriteFile("setup.bin", "the older setup");
  const auto progress = New<TRecordingProgress>(1000);

  bool result = true;
  EXPECT_NO_THROW(result = DownloadFile(server.Url("/setup.bin"), target, false, progress));
  EXPECT_FALSE(result);
  EXPECT_GE(progress->Position(), 1000);
  EXPECT_EQ(progress->Closed(), 1);
  EXPECT_EQ(ReadFileBytes(target), "the older setup");
  EXPECT_FALSE(std::filesystem::exists(target + ".part"));
}

TEST_F(DownloadFileTest, OnlyTheWinInetWaySendsAFailedRequestOnceMore) {
  const std::string target = fFolder / "setup.bin";
  {
    const TFirstConnectionDropper server("second try");
    EXPECT_TRUE(DownloadFile(server.Url(), target, true));
    EXPECT_EQ(ReadFileBytes(target), "second try");
  }
  const TFirstConnectionDropper server("second try");
  try {
    static_cast<void>(DownloadFile(server.Url(), target, false, New<TRecordingProgress>()));
    ADD_FAILURE() << "no exception";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), interneterror::ERROR_INTERNET_CONNECTION_ABORTED) << error.Message();
  }
  EXPECT_EQ(ReadFileBytes(target), "second try");
}

TEST_F(DownloadFileTest, FailuresRaise_NamingTheAddressWithoutCredentials) {
  TLoopbackHttpServer server([](httplib::Server& routes) {
    routes.Get("/gone", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("<html>not here</html>", "text/html");
    });
    routes.Get("/forbidden", [](const httplib::Request&, httplib::Response& response) { response.status = 403; });
    routes.Get("/broken", [](const httplib::Request&, httplib::Response& response) { response.status = 500; });
    routes.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("file:///etc/hostname", 302);
    });
  });
  const unsigned closedPort = testing::FreeLoopbackPort();

  struct TCase {
    std::string address;
    std::string shownAddress;
    std::uint32_t errorCode;
  };
  const std::string withCredentials = "http://admin:s3cr3t@127.0.0.1:" + std::to_string(server.Port());
  const std::string shown = server.Url("");
  const std::string closed = "127.0.0.1:" + std::to_string(closedPort) + "/setup.bin";
  const TCase cases[] = {
      {withCredentials + "/gone", shown + "/gone", platform::winerror::ERROR_FILE_NOT_FOUND},
      {withCredentials + "/forbidden", shown + "/forbidden", platform::winerror::ERROR_ACCESS_DENIED},
      {withCredentials + "/broken", shown + "/broken", platform::winerror::ERROR_INVALID_FUNCTION},
      {"http://admin:s3cr3t@" + closed, "http://" + closed, interneterror::ERROR_INTERNET_CANNOT_CONNECT},
      // Only the web is asked: no other scheme reaches a local file.
      {withCredentials + "/to-file", shown + "/to-file", interneterror::ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {"file:///etc/hostname", "file:///etc/hostname", interneterror::ERROR_INTERNET_UNRECOGNIZED_SCHEME},
  };
  for (const bool useWinInet : {false, true}) {
    for (const TCase& item : cases) {
      SCOPED_TRACE(item.shownAddress + (useWinInet ? " without progress" : " with progress"));
      const std::string target = fFolder.WriteFile("setup.bin", "the older setup");
      try {
        static_cast<void>(DownloadFile(item.address, target, useWinInet, New<TRecordingProgress>()));
        ADD_FAILURE() << "no exception";
      } catch (const EOSError& error) {
        EXPECT_EQ(error.ErrorCode(), item.errorCode);
        EXPECT_NE(error.Message().find(item.shownAddress), std::string::npos) << error.Message();
        EXPECT_EQ(error.Message().find("s3cr3t"), std::string::npos) << error.Message();
      }
      EXPECT_EQ(ReadFileBytes(target), "the older setup");
      EXPECT_FALSE(std::filesystem::exists(target + ".part"));
    }
  }
}

}  // namespace
}  // namespace qel
