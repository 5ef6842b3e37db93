#pragma once
// The index server's settings as its client reads them from the program's
// options (none without options: then the server is not in use), and the
// reachability flag that stops every search after a time-out until the
// background poll finds the server healthy again. The poll runs on the pool,
// one at a time.

#include <cstdint>
#include <string>

namespace qel {

// The thumbprint setting that trusts the first certificate seen.
inline constexpr std::string_view kAcceptFirstThumbprint = "acceptfirst";

struct TIndexServerSettings {
  bool UseIndexServer = false;
  std::string ServerName;
  std::int32_t Port = 0;
  std::int32_t RequestReadTimeout = 30000;
  // The accept-certificate fingerprint of every request: "*" when any
  // certificate is allowed, else the thumbprint setting.
  std::string CertificatePolicy;

  // In use with a name and a port.
  [[nodiscard]] bool IsConfigured() const { return UseIndexServer && !ServerName.empty() && Port > 0; }
  // "https://<name>:<port>" and the path.
  [[nodiscard]] std::string Url(std::string_view path) const;

  [[nodiscard]] static TIndexServerSettings Current();
  // The thumbprint setting as stored; empty without options.
  [[nodiscard]] static std::string Thumbprint();
  static void SetThumbprint(const std::string& thumbprint);
};

class TIndexServerReachability {
 public:
  TIndexServerReachability() = delete;

  [[nodiscard]] static bool IsReachable();
  static void SetReachable(bool reachable);
  // Marks the server unreachable and starts the poll unless one runs.
  static void MarkUnreachableAndPoll();
  // The poll itself: every 5 s a health request until the server answers
  // 200 or 503, the flag is set, the server is no longer in use or the
  // pool ends. Public for the tests, which run it with a shorter pause.
  static void Poll(std::uint32_t pauseMs = 5000);
  [[nodiscard]] static bool IsPolling();
};

}  // namespace qel
