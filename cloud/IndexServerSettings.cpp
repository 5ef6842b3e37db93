/*
 * Reads the index server's settings from the global options and keeps the flag that tells whether
 * the server can be reached. Current copies the options into a value, so a request works with one
 * set of settings even when the options change meanwhile. After a time-out MarkUnreachableAndPoll
 * clears the flag and queues Poll, which asks for /healthz until the server answers and then sets
 * the flag again. An atomic flag keeps a second poll from being queued while one is pending or
 * running.
 */
#include "cloud/IndexServerSettings.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "cloud/RESTErrors.h"
#include "cloud/RESTUtils.h"
#include "core/logging/Debug.h"
#include "core/security/CertificateTypes.h"
#include "core/threading/AsyncProcedure.h"
#include "core/threading/ThreadUtils.h"
#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

namespace {

// Null when there are no options or when they are of another type, so every caller checks the
// result.
TQELDiskSpaceGlobalOptions* Options() {
  return dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
}

// A flag of our own beside the options' one: several threads test and set it.
std::atomic<bool> gPolling{false};

// Also the longest time for which the end of the pool goes unnoticed during a pause.
constexpr std::uint32_t kPollStepMs = 50;

// Sleeps the pause in small steps so that the pool's end is noticed.
void PauseUnlessTerminated(std::uint32_t pauseMs) {
  // The last step is cut to what is left: a pause of 120 ms sleeps 50, 50 and 20 ms.
  for (std::uint32_t slept = 0; slept < pauseMs && !CurrentThreadTerminated(); slept += kPollStepMs)
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kPollStepMs, pauseMs - slept)));
}

// One health request; True when the server answered 200 or 503. Other
// exceptions than the request's own end the poll.
bool HealthAnswers(const TIndexServerSettings& settings) {
  try {
    // The body does not matter; returning without an exception is the answer.
    static_cast<void>(TQelRESTUtils::GetDataFromREST(settings.Url("/healthz"), 0, 0, settings.CertificatePolicy, false));
    return true;
  } catch (const ERequestError& error) {
    if (error.StatusCode() == 503) return true;
    TDebug::DebugLog("Index server health check: " + error.Message());
  } catch (const ERESTException& error) {
    TDebug::DebugLog("Index server health check: " + error.Message());
  } catch (const ENetURIException& error) {
    TDebug::DebugLog("Index server health check: " + error.Message());
  } catch (const ECertValidationException& error) {
    TDebug::DebugLog("Index server health check: " + error.Message());
  }
  return false;
}

}  // namespace

std::string TIndexServerSettings::Url(const std::string_view path) const {
  return "https://" + ServerName + ":" + std::to_string(Port) + std::string(path);
}

TIndexServerSettings TIndexServerSettings::Current() {
  TIndexServerSettings settings;
  const auto* options = Options();
  // The defaults have UseIndexServer off, so IsConfigured is False for them.
  if (!options) return settings;
  settings.UseIndexServer = options->GetUseIndexServer();
  settings.ServerName = options->GetIndexServerName();
  settings.Port = options->GetIndexServerPort();
  settings.RequestReadTimeout = options->GetIndexServerRequestReadTimeout();
  settings.CertificatePolicy =
      options->GetIndexServerAllowInsecureCertificates() ? "*" : options->GetIndexServerCertificateThumbprint();
  return settings;
}

std::string TIndexServerSettings::Thumbprint() {
  const auto* options = Options();
  return options ? options->GetIndexServerCertificateThumbprint() : std::string();
}

void TIndexServerSettings::SetThumbprint(const std::string& thumbprint) {
  if (auto* options = Options()) options->SetIndexServerCertificateThumbprint(thumbprint);
}

bool TIndexServerReachability::IsReachable() {
  const auto* options = Options();
  // Without options no time-out can be recorded, so the server counts as reachable.
  return !options || options->GetIndexServerReachable();
}

void TIndexServerReachability::SetReachable(const bool reachable) {
  if (auto* options = Options()) options->SetIndexServerReachable(reachable);
}

bool TIndexServerReachability::IsPolling() { return gPolling.load(); }

void TIndexServerReachability::MarkUnreachableAndPoll() {
  // The flag has to be cleared before the poll is queued, since Poll ends at once when it finds
  // the server reachable.
  SetReachable(false);
  bool expected = false;
  // When several searches time out together, one of them turns the flag from False to True and
  // queues the poll; the others return here.
  if (!gPolling.compare_exchange_strong(expected, true)) return;
  try {
    static_cast<void>(TAsyncProcedure::CreateAndQueue([] { Poll(); }));
  } catch (...) {
    // No poll will run to clear the flag, and left at True it would keep every later one from
    // starting.
    gPolling = false;
    throw;
  }
}

void TIndexServerReachability::Poll(const std::uint32_t pauseMs) {
  struct TPollEnd {
    // Clears the flag on every way out of Poll, the early returns and exceptions included.
    ~TPollEnd() { gPolling = false; }
  } const pollEnd;
  gPolling = true;
  try {
    while (!IsReachable() && !CurrentThreadTerminated()) {
      // Read again in each round, so a changed name or port is used for the next check and
      // switching the server off ends the poll.
      const TIndexServerSettings settings = TIndexServerSettings::Current();
      if (!settings.UseIndexServer || settings.ServerName.empty() || settings.Port < 1) return;
      if (HealthAnswers(settings)) {
        SetReachable(true);
        return;
      }
      PauseUnlessTerminated(pauseMs);
    }
  } catch (const std::exception& error) {
    TDebug::DebugLog(std::string("Index server poll ended: ") + error.what());
  }
}

}  // namespace qel
