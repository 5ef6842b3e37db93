#include "enumerators/WebDavRootOperations.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Exceptions.h"
#include "enumerators/RootOperationsTesting.h"
#include "enumerators/StorageServiceAuthentication.h"
#include "model/RootOperations.h"
#include "options/locator/ServiceLocator.h"
#include "tests/LoopbackPorts.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using ::testing::HasSubstr;
using testing::TOperationsTestRoot;
using testing::TScopedOperationsScanRoots;

// An HTTP server on 127.0.0.1 inside the test program: every request gets the
// one answer it was made with, and the head of every request is kept.
class TRecordingHttpServer {
 public:
  // Once this returns the socket is already listening, so a client may connect before the thread
  // first polls; the connection waits in the backlog.
  explicit TRecordingHttpServer(std::string answer) : fAnswer(std::move(answer)) {
    fSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves the port at 0, which makes bind choose a free one; getsockname
    // then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fSocket < 0 || ::bind(fSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fSocket, 8) != 0 || ::getsockname(fSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no loopback socket to listen on");
    fPort = ntohs(address.sin_port);
    // Started as the last step, because Serve uses the socket at once.
    fThread = std::jthread([this](const std::stop_token& stop) { Serve(stop); });
  }
  ~TRecordingHttpServer() {
    // The thread has to end before the socket is closed, or Serve could poll a descriptor that is
    // closed or already reused. An idle Serve sees the request within its 50 ms poll.
    fThread.request_stop();
    fThread.join();
    ::close(fSocket);
  }
  // The thread holds this object's address and the object owns the socket, so it must neither be
  // copied nor move.
  TRecordingHttpServer(const TRecordingHttpServer&) = delete;
  TRecordingHttpServer& operator=(const TRecordingHttpServer&) = delete;

  // The path must begin with "/", since nothing separates it from the port.
  [[nodiscard]] std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(fPort) + path;
  }
  // Returns a copy made under the lock, as the server thread may be adding a request meanwhile.
  [[nodiscard]] std::vector<std::string> Requests() const {
    std::lock_guard lock(fLock);
    return fRequests;
  }

 private:
  // Handles one connection at a time and one request per connection, in line with the "Connection:
  // close" that HttpAnswer sends.
  void Serve(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      pollfd waiting{fSocket, POLLIN, 0};
      // The short timeout lets the loop look at the stop token again; a failed poll is simply
      // tried again.
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int connection = ::accept4(fSocket, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      std::string request = ReadRequestHead(connection);
      {
        // The request is stored before the answer is sent, so a client that has its answer can
        // rely on finding the request in Requests().
        std::lock_guard lock(fLock);
        fRequests.push_back(std::move(request));
      }
      (void)::send(connection, fAnswer.data(), fAnswer.size(), MSG_NOSIGNAL);
      ::shutdown(connection, SHUT_WR);
      ::close(connection);
    }
  }

  // The request line and headers; the body (a PROPFIND's) is read and dropped.
  static std::string ReadRequestHead(int connection) {
    // Collects bytes until the head and the announced body are in. The body must be read too:
    // closing a connection with unread data can reset it and lose the answer.
    std::string received;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t wanted = 0;
    while (true) {
      if (headEnd == std::string::npos) {
        headEnd = received.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
          const auto field = received.find("Content-Length: ");
          // The 16 is the length of "Content-Length: ", and the 4 that of the blank line's
          // "\r\n\r\n". With headEnd 100 and a length of 200, 304 bytes are wanted. A missing
          // header gives npos, which is not below headEnd, so the body counts as empty.
          wanted = headEnd + 4 + (field < headEnd ? std::stoul(received.substr(field + 16)) : 0);
        }
      }
      if (headEnd != std::string::npos && received.size() >= wanted) break;
      pollfd waiting{connection, POLLIN, 0};
      // Five seconds without new data end the reading, so a stalled client cannot hold the thread
      // for good.
      if (::poll(&waiting, 1, 5000) <= 0) break;
      const ssize_t read = ::recv(connection, buffer, sizeof buffer, 0);
      if (read <= 0) break;
      received.append(buffer, static_cast<std::size_t>(read));
    }
    // If the head never ended, headEnd is npos and everything received is returned. Otherwise the
    // last header line comes without its "\r\n".
    return received.substr(0, headEnd);
  }

  // Never changes after construction, so the server thread reads it without the lock.
  const std::string fAnswer;
  int fSocket = -1;
  unsigned fPort = 0;
  // Guards fRequests, the list both threads use; mutable so that the const Requests() can take it.
  mutable std::mutex fLock;
  std::vector<std::string> fRequests;
  std::jthread fThread;
};

// The headers must be empty or end with "\r\n", because Content-Length follows them directly.
std::string HttpAnswer(const std::string& statusLine, const std::string& headers, const std::string& body) {
  return "HTTP/1.1 " + statusLine + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// A Depth 0 answer for /dav/: a folder, or with a plain resource type a file.
std::string MultiStatusOfDav(bool folder) {
  // The href is fixed, so the answer describes the requested address only when a test asks for
  // /dav/.
  return HttpAnswer("207 Multi-Status", "Content-Type: application/xml; charset=utf-8\r\n",
                    std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/dav/</D:href>"
                                "<D:propstat><D:prop><D:resourcetype>") +
                        (folder ? "<D:collection/>" : "") +
                        "</D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
                        "</D:response></D:multistatus>");
}

class WebDavRootOperationsTest : public ::testing::Test {
 protected:
  WebDavRootOperationsTest() {
    RegisterFileSystemRootOperations();
    TQelGlobalContainer::Build();
  }

  // The operations the container hands out for a "webdav:" root at path, and
  // the root's folder item at the same path.
  struct TCheck {
    std::shared_ptr<IRootOperations> Operations;
    std::shared_ptr<IHierarchicalObject> Folder;
  };
  TCheck CheckOf(const std::string& path) {
    // The type "webdav:" selects the operations, whatever the path looks like; that lets the last
    // test pass a local folder.
    const auto root = TOperationsTestRoot::Create(path, "webdav:");
    // TCheck does not carry the root, so the fixture holds it until the test ends.
    fRoots.push_back(root);
    return {ResolveRootOperations(root), root->AddItem(THierarchicalObjectType::htFolder, path)};
  }

  std::vector<std::shared_ptr<TOperationsTestRoot>> fRoots;
};

TEST_F(WebDavRootOperationsTest, AnAddressIsCheckedByAskingItsServer) {
  struct TCase {
    const char* Name;
    std::string Answer;
    bool Valid;
  };
  // A file is as valid as a folder, since the check asks only whether the resource exists. 404 and
  // 410 both mean missing and give false, not an error.
  const std::vector<TCase> cases{
      {"folder", MultiStatusOfDav(true), true},
      {"file", MultiStatusOfDav(false), true},
      {"missing", HttpAnswer("404 Not Found", "", ""), false},
      {"gone", HttpAnswer("410 Gone", "", ""), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The answer is fixed when the server is made, so each case needs a server of its own, on its
    // own port.
    const TRecordingHttpServer server(c.Answer);
    const auto check = CheckOf(server.Url("/dav/"));
    ASSERT_TRUE(std::dynamic_pointer_cast<TWebDavRootOperations>(check.Operations));
    EXPECT_EQ(check.Operations->CheckIfValid(check.Folder), c.Valid);
    const auto requests = server.Requests();
    // One check must cost one request; the assertion also guards the access to requests[0] below.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_THAT(requests[0], ::testing::StartsWith("PROPFIND /dav/ HTTP/1.1\r\n"));
    // Only the address itself is asked for, not the listing below it.
    EXPECT_THAT(requests[0], HasSubstr("\r\nDepth: 0"));
  }
}

TEST_F(WebDavRootOperationsTest, AServerThatRefusesUsSaysSoWithItsAddressAndStatus) {
  struct TCase {
    std::string Answer;
    std::string Status;
    std::uint32_t Error;
  };
  // Both refusals must reach the caller as EOSError and not as false, which would look like a
  // missing folder.
  const std::vector<TCase> cases{
      {HttpAnswer("401 Unauthorized", "WWW-Authenticate: Basic realm=\"dav\"\r\n", ""), "HTTP 401",
       kStorageSignInRejected},
      {HttpAnswer("403 Forbidden", "", ""), "HTTP 403", platform::winerror::ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Status);
    const TRecordingHttpServer server(c.Answer);
    const auto check = CheckOf(server.Url("/dav/"));
    try {
      (void)check.Operations->CheckIfValid(check.Folder);
      // Reached only when the check returned a value, which would hide the refusal.
      ADD_FAILURE() << "no error";
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), c.Error);
      EXPECT_THAT(error.Message(), HasSubstr(c.Status));
      EXPECT_THAT(error.Message(), HasSubstr(server.Url("/dav/")));
    }
    // Shows that the error came from an answer of the server; the number of requests is left open.
    EXPECT_FALSE(server.Requests().empty());
  }
}

TEST_F(WebDavRootOperationsTest, AClosedPortIsUnreachableAtOnce) {
  const unsigned port = testing::FreeLoopbackPort();
  // Port 0 means that no free port was found.
  ASSERT_NE(port, 0u);
  const auto check = CheckOf("http://127.0.0.1:" + std::to_string(port) + "/dav/");
  const auto started = std::chrono::steady_clock::now();
  // Nobody listens on the port, so the loopback connection is refused at once and the check turns
  // that error into false.
  EXPECT_FALSE(check.Operations->CheckIfValid(check.Folder));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(WebDavRootOperationsTest, AServerThatNeverAnswersIsUnreachableInTime) {
  // The kernel takes the connection into the backlog; nobody ever reads it.
  const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(silent, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Listening is enough for the kernel to complete the connection. The client therefore connects,
  // sends its request and waits for an answer, and only a time limit on its own side can end that.
  ASSERT_EQ(::listen(silent, 8), 0);
  ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const auto check = CheckOf("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/dav/");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(check.Operations->CheckIfValid(check.Folder));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  ::close(silent);
}

TEST_F(WebDavRootOperationsTest, AMountedShareIsCheckedAsALocalFolder) {
  const testing::TTemporaryFolder folder;
  // The path is no http(s) address, so the check falls through to the one for file-system roots
  // and no server is involved.
  const auto present = CheckOf(folder.Path());
  EXPECT_TRUE(present.Operations->CheckIfValid(present.Folder));
  const auto missing = CheckOf(folder / "missing");
  EXPECT_FALSE(missing.Operations->CheckIfValid(missing.Folder));
}

}  // namespace
}  // namespace qel
