#pragma once
// Test support for the web helpers: an HTTP server on 127.0.0.1 with the
// routes a test gives it, a listener that accepts connections and never
// answers, a progress display that records what it is told, and the
// environment that keeps every request off the machine's proxies.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "core/Core.h"
#include "core/net/DownloadProgress.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

class TLoopbackHttpServer {
 public:
  explicit TLoopbackHttpServer(const std::function<void(httplib::Server&)>& routes) {
    routes(fServer);
    fPort = fServer.bind_to_any_port("127.0.0.1");
    if (fPort <= 0) throw std::runtime_error("no port on 127.0.0.1 for the test server");
    fThread = std::thread([this] { fServer.listen_after_bind(); });
    // stop() is only heard by a server that runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fServer.is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TLoopbackHttpServer() {
    fServer.stop();
    fThread.join();
  }
  TLoopbackHttpServer(const TLoopbackHttpServer&) = delete;
  TLoopbackHttpServer& operator=(const TLoopbackHttpServer&) = delete;

  [[nodiscard]] int Port() const { return fPort; }
  // "http://127.0.0.1:<port>" and the path.
  [[nodiscard]] std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(fPort) + std::string(path);
  }

 private:
  httplib::Server fServer;
  int fPort = 0;
  std::thread fThread;
};

// A port on 127.0.0.1 whose connections the kernel completes but nobody
// ever reads from or answers, unless a test serves them on Socket().
class TSilentListener {
 public:
  TSilentListener() {
    fSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fSocket < 0 || ::bind(fSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fSocket, 8) != 0 || ::getsockname(fSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no silent listener on 127.0.0.1");
    fPort = ntohs(address.sin_port);
  }
  ~TSilentListener() { ::close(fSocket); }
  TSilentListener(const TSilentListener&) = delete;
  TSilentListener& operator=(const TSilentListener&) = delete;

  [[nodiscard]] std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(fPort) + std::string(path);
  }
  // The listening socket, for a test that accepts on it.
  [[nodiscard]] int Socket() const noexcept { return fSocket; }

 private:
  int fSocket = -1;
  unsigned fPort = 0;
};

// Requests to 127.0.0.1 never go to a proxy that the machine's environment names.
class TNoProxyEnvironment {
 public:
  TNoProxyEnvironment() : fLower("no_proxy", "127.0.0.1"), fUpper("NO_PROXY", "127.0.0.1") {}

 private:
  TScopedEnvironment fLower;
  TScopedEnvironment fUpper;
};

// Records what a download tells it; asks to cancel once the position reaches
// cancelAtKilobytes (never when 0).
class TRecordingProgress : public TInterfacedObject, public virtual IDownloadProgress {
 public:
  explicit TRecordingProgress(std::int32_t cancelAtKilobytes = 0) : fCancelAt(cancelAtKilobytes) {}

  [[nodiscard]] bool IsCancellationRequested() const override {
    return fCancelAt > 0 && fPosition.load() >= fCancelAt;
  }
  [[nodiscard]] std::int32_t GetMax() const override { return fMax.load(); }
  void SetMax(std::int32_t value) override { fMax.store(value); }
  void StepIt(std::int32_t delta) override { fPosition += delta; }
  void Show() override { ++fShown; }
  void Close() override { ++fClosed; }

  [[nodiscard]] std::int32_t Position() const { return fPosition.load(); }
  [[nodiscard]] int Shown() const { return fShown.load(); }
  [[nodiscard]] int Closed() const { return fClosed.load(); }

 private:
  const std::int32_t fCancelAt;
  // A display starts with a maximum of its own, as the program's do.
  std::atomic<std::int32_t> fMax{1000};
  std::atomic<std::int32_t> fPosition{0};
  std::atomic<int> fShown{0};
  std::atomic<int> fClosed{0};
};

}  // namespace qel::testing
