/*
 * Runs an HTTPS server whose handlers execute on the server's own threads while the test sets
 * answers and reads logs from its thread. Statuses and the delay are atomics; the texts, the
 * authorization function and the logs share one mutex. Each handler logs its request first and
 * reads the prepared answer afterwards, so a request is counted even when its client has given up
 * waiting.
 */
#pragma once
// A fake central index server for the tests: HTTPS on 127.0.0.1 with the
// health, connection-check, index-list and search paths, each answer set by
// the test, every request logged ("GET /healthz") and every search body kept.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cloud/RESTTesting.h"

namespace qel::testing {

class TFakeIndexServer {
 public:
  explicit TFakeIndexServer(const TTestServerCertificate& certificate)
      : fServer([this](httplib::Server& server) { Routes(server); }, &certificate) {}

  [[nodiscard]] int Port() const { return fServer.Port(); }

  std::atomic<int> HealthStatus{200};
  std::atomic<int> ConnectionCheckStatus{200};
  // Read after the delay, so a change made while a search is waiting still applies to it.
  std::atomic<int> SearchStatus{200};
  std::atomic<int> SearchDelayMs{0};

  // Decides whether a search's Authorization header signs the user in (the
  // search is answered 401 otherwise); none: every search is answered.
  void SetAuthorize(std::function<bool(const std::string& header)> authorize) {
    Locked([&] { fAuthorize = std::move(authorize); });
  }
  void SetHealthBody(std::string body) { Locked([&] { fHealthBody = std::move(body); }); }
  void SetSearchAnswer(std::string answer) { Locked([&] { fSearchAnswer = std::move(answer); }); }
  void SetIndexAnswer(std::string answer) { Locked([&] { fIndexAnswer = std::move(answer); }); }

  // The getters return copies, so a test can walk through a list while further requests arrive.
  [[nodiscard]] std::vector<std::string> Requests() const { return Copy(fRequests); }
  [[nodiscard]] std::vector<std::string> SearchBodies() const { return Copy(fSearchBodies); }
  [[nodiscard]] std::vector<std::string> AuthorizationHeaders() const { return Copy(fAuthorizations); }
  // Compares the whole entry, method and path, as in "POST /api/v1/search"; a path alone matches
  // nothing.
  [[nodiscard]] int Count(const std::string& request) const {
    int count = 0;
    for (const std::string& seen : Requests()) count += seen == request ? 1 : 0;
    return count;
  }

 private:
  // Runs the function with the mutex held. The mutex is not recursive, so the function must not
  // call Log, Copy or a getter built on them.
  template <class F>
  void Locked(F&& f) {
    const std::lock_guard lock(fLock);
    f();
  }
  // The caller passes a reference to a guarded member; its content is read only once the lock is
  // held.
  std::vector<std::string> Copy(const std::vector<std::string>& list) const {
    const std::lock_guard lock(fLock);
    return list;
  }
  void Log(const httplib::Request& request) {
    const std::lock_guard lock(fLock);
    fRequests.push_back(request.method + " " + request.path);
    // Both lists grow under the same lock, so entries with the same index belong to the same
    // request. A request without the header adds an empty string, which keeps them aligned.
    fAuthorizations.push_back(request.get_header_value("Authorization"));
  }

  void Routes(httplib::Server& server) {
    server.Get("/healthz", [this](const httplib::Request& request, httplib::Response& response) {
      Log(request);
      response.status = HealthStatus;
      // Taken only after Log has returned, because Log locks the same mutex.
      const std::lock_guard lock(fLock);
      response.set_content(fHealthBody, "text/plain");
    });
    server.Get("/api/v1/ConnectionCheck", [this](const httplib::Request& request, httplib::Response& response) {
      Log(request);
      response.status = ConnectionCheckStatus;
    });
    server.Get("/api/v1/index", [this](const httplib::Request& request, httplib::Response& response) {
      Log(request);
      const std::lock_guard lock(fLock);
      response.set_content(fIndexAnswer, "application/json");
    });
    server.Post("/api/v1/search", [this](const httplib::Request& request, httplib::Response& response) {
      Log(request);
      {
        // The inner block releases the lock before the delay. Held during the sleep, it would
        // block the other handlers and the getters for as long.
        const std::lock_guard lock(fLock);
        fSearchBodies.push_back(request.body);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(SearchDelayMs.load()));
      response.status = SearchStatus;
      const std::lock_guard lock(fLock);
      // Called with the lock held, so the function must not use this object's getters or setters.
      if (fAuthorize && !fAuthorize(request.get_header_value("Authorization"))) {
        // Replaces SearchStatus; the header offers the client the Negotiate scheme, and the
        // prepared answer is left out.
        response.status = 401;
        response.set_header("WWW-Authenticate", "Negotiate");
        return;
      }
      response.set_content(fSearchAnswer, "application/json");
    });
  }

  mutable std::mutex fLock;
  std::string fHealthBody = "Healthy";
  // A well-formed answer without hits, so a test that sets nothing gets an empty result.
  std::string fSearchAnswer = "{\"total\":0,\"hits\":[]}";
  std::string fIndexAnswer = "[]";
  std::function<bool(const std::string&)> fAuthorize;
  std::vector<std::string> fRequests;
  std::vector<std::string> fSearchBodies;
  std::vector<std::string> fAuthorizations;
  // Declared last, so the members its handlers use exist before the server is built and are
  // destroyed after it.
  TTestRESTServer fServer;
};

}  // namespace qel::testing
