#pragma once
// The index-server switches that a start applies once to the options: the
// administrator's defaults, the connection and the certificate thumbprint.
// Worked out from the command line's entries alone, so that the rules
// (which value follows which default, when a thumbprint is empty) are
// decided in one place.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qel {

// The values before the switches are applied.
struct TStartupIndexServer {
  bool UseIndexServer = false;
  std::string Name;
  std::int32_t Port = 0;
  std::string DefaultName;
  std::int32_t DefaultPort = 0;
  bool AllowInsecureCertificates = false;
};

// What the switches change; an empty member is left as it is.
struct TStartupIndexServerChanges {
  std::optional<bool> UseIndexServer;
  std::optional<std::string> Name;
  std::optional<std::int32_t> Port;
  std::optional<std::string> DefaultName;
  std::optional<std::int32_t> DefaultPort;
  std::optional<std::string> CertificateThumbprint;
  std::optional<bool> AllowInsecureCertificates;
};

// The value after "IndexServerCertificateThumbprint" as stored: without
// enclosing double quotes; empty when nothing is left or when it is the next
// switch ("/..." or "-...").
[[nodiscard]] std::string StartupCertificateThumbprint(std::string_view value);

// The changes that "DefaultIndexServerName", "DefaultIndexServerPort",
// "IndexServerCertificateThumbprint", "UseIndexServer", "IndexServerPort",
// "IndexServerName" and "IndexServerAcceptAnyCertificate" ask for, in that
// order. A new default name or port carries the current value along only
// while that value is the old default.
[[nodiscard]] TStartupIndexServerChanges IndexServerSwitchChanges(const TStartupIndexServer& current,
                                                                  std::span<const std::string> entries);

}  // namespace qel
