#pragma once
// The certificate switches of a start: the index server's PFX file
// ("IndexServerCertificate", "IndexServerCertificatePassword") imported into
// the program's Root store, and "/INSTALLCERTIFICATE", which installs the
// publisher certificates the build ships.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qel {

struct TStartupCertificateImport {
  std::string FilePath;
  std::string Password;  // empty without "IndexServerCertificatePassword"
};

// What to import; nothing without "IndexServerCertificate".
[[nodiscard]] std::optional<TStartupCertificateImport> StartupCertificateImport(std::span<const std::string> entries);

// Imports the PFX file into the Root store and answers the thumbprint to
// store: the current one with a leading "~" (added unless there), so that the
// index server's certificate is validated in full rather than pinned. The
// password is a secret before it is used. Raises what the import raises.
[[nodiscard]] std::string ImportStartupCertificate(const TStartupCertificateImport& import,
                                                   std::string_view currentThumbprint);

inline constexpr std::uint32_t kInstallCertificateTimeoutMs = 10000;

// Runs the install on the global worker pool and waits for it at most the
// time-out: True when it completed in time. The work goes on after a
// time-out; nothing waits for it.
[[nodiscard]] bool InstallPublisherCertificates(std::function<void()> install,
                                                std::uint32_t timeoutMs = kInstallCertificateTimeoutMs);
[[nodiscard]] bool InstallPublisherCertificates();

// The text shown when the publisher certificates could not be installed.
[[nodiscard]] std::string PublisherCertificateFailureText();

}  // namespace qel
