#pragma once
// The connection test of the index server's settings dialog, without the
// dialog: a health check ("/healthz" answering "Healthy") or the signed-in
// connection check ("/api/v1/ConnectionCheck" answering 200), under the
// certificate rule the user chose. It blocks for up to its time-outs: run
// it on a worker.

#include <cstdint>
#include <optional>
#include <string>

namespace qel {

enum class TIndexServerCertificateRule { AcceptAny, Fingerprinted, ValidOnly };

// The fingerprint that matches no certificate: its refusal names the server's.
inline constexpr std::string_view kRequestFingerPrintDummy = "RequestFingerPrintDummy";

struct TIndexServerTestRequest {
  std::string Host;  // trimmed
  std::int32_t Port = 0;
  TIndexServerCertificateRule Rule = TIndexServerCertificateRule::ValidOnly;
  std::string Fingerprint;  // of the fingerprinted rule
  // 10 s to connect and to answer; else libcurl's defaults.
  bool ShortTimeout = false;
  bool HealthCheckOnly = false;
};

struct TIndexServerTestOutcome {
  bool Success = false;
  // What the test says about IndexServerReachable; nothing: no change.
  std::optional<bool> Reachable;
  // The error to show; empty on success.
  std::string ErrorMessage;
  // The thumbprint of the server's certificate, learned because the
  // fingerprinted rule had none; the user is to see it before it is stored.
  std::string LearnedFingerprint;
};

inline constexpr std::string_view kIndexServerNotReachable =
    "A connection could not be established.\nCorehold cannot be reached.";
inline constexpr std::string_view kIndexServerNotAuthenticated =
    "A connection could not be established.\nThe user is not authenticated / cannot access the resource.";
inline constexpr std::string_view kIndexServerMisconfigured =
    "A connection could be established but a problem in the configuration was detected.\nPlease review your "
    "settings in Corehold.";

[[nodiscard]] TIndexServerTestOutcome TestIndexServerConnection(const TIndexServerTestRequest& request);

}  // namespace qel
