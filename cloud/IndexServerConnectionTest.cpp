/*
 * Tests whether an index server answers over HTTPS and translates the result or exception into an
 * outcome with a message. The full test asks the connection check; TestIndexServerConnection calls
 * itself with a changed copy of the request to fall back to the health check or to repeat with a
 * fingerprint just learned. Each change rules out its own repetition, so the recursion ends.
 */
#include "cloud/IndexServerConnectionTest.h"

#include "cloud/RESTErrors.h"
#include "cloud/RESTUtils.h"
#include "core/security/CertificateTypes.h"

namespace qel {

namespace {

constexpr std::int32_t kShortTimeout = 10000;

std::string PolicyOf(const TIndexServerTestRequest& request) {
  switch (request.Rule) {
    case TIndexServerCertificateRule::AcceptAny: return "*";
    case TIndexServerCertificateRule::Fingerprinted:
      // With no fingerprint known yet a dummy is sent, so that the refusal can report the
      // certificate's own fingerprint to the handler below.
      return request.Fingerprint.empty() ? std::string(kRequestFingerPrintDummy) : request.Fingerprint;
    case TIndexServerCertificateRule::ValidOnly: return {};
  }
  return {};
}

TIndexServerTestOutcome Failure(bool reachable, std::string_view message) {
  return {false, reachable, std::string(message), {}};
}

}  // namespace

TIndexServerTestOutcome TestIndexServerConnection(const TIndexServerTestRequest& request) {
  const std::int32_t timeout = request.ShortTimeout ? kShortTimeout : 0;
  const std::string base = "https://" + request.Host + ":" + std::to_string(request.Port);
  try {
    if (request.HealthCheckOnly) {
      const std::string body = TQelRESTUtils::GetDataFromREST(base + "/healthz", timeout, timeout, PolicyOf(request), false);
      // Any answer shows the server reachable; only "Healthy" passes.
      if (body == "Healthy") return {true, true, {}, {}};
      return Failure(true, kIndexServerMisconfigured);
    }
    static_cast<void>(
        TQelRESTUtils::GetDataFromREST(base + "/api/v1/ConnectionCheck", timeout, timeout, PolicyOf(request), true));
    return {true, true, {}, {}};
  } catch (const ERequestError& error) {
    switch (error.StatusCode()) {
      case 401:
      case 403: return Failure(true, kIndexServerNotAuthenticated);
      case 404: {
        if (request.HealthCheckOnly) return Failure(false, kIndexServerNotReachable);
        // A server without the connection check: its health decides.
        TIndexServerTestRequest health = request;
        // With this set, another 404 ends in "not reachable" above instead of coming here again.
        health.HealthCheckOnly = true;
        return TestIndexServerConnection(health);
      }
      case 503: return Failure(true, kIndexServerMisconfigured);
      default: return Failure(false, kIndexServerNotReachable);
    }
  } catch (const ECertValidationException& refusal) {
    // Applies only to the first contact: the copy carries a fingerprint, so a second refusal falls
    // through to the failure below. The repeat runs the full check even if only the health was
    // asked for.
    if (request.Rule == TIndexServerCertificateRule::Fingerprinted && request.Fingerprint.empty() &&
        !refusal.FingerPrint().empty()) {
      TIndexServerTestRequest again = request;
      again.Fingerprint = refusal.FingerPrint();
      again.HealthCheckOnly = false;
      TIndexServerTestOutcome outcome = TestIndexServerConnection(again);
      // Set whether or not the repeat succeeded, so the caller learns the fingerprint even when,
      // say, the sign-in was refused.
      outcome.LearnedFingerprint = refusal.FingerPrint();
      return outcome;
    }
    return Failure(false, refusal.Message());
  } catch (const ENetURIException&) {
    return Failure(false, kIndexServerNotReachable);
  }
}

}  // namespace qel
