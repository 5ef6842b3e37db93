#include "app/window/StartupCertificates.h"

#include "core/Translate.h"
#include "core/logging/MessageManager.h"
#include "core/logging/SecretMask.h"
#include "core/security/Certificate.h"
#include "core/threading/Future.h"
#include "options/commandline/CommandLineParser.h"

namespace qel {

std::optional<TStartupCertificateImport> StartupCertificateImport(std::span<const std::string> entries) {
  if (!TQelCommandLineParser::FindSwitch("IndexServerCertificate", entries)) return std::nullopt;
  TStartupCertificateImport import;
  import.FilePath = TQelCommandLineParser::FindPathAfterSwitch("IndexServerCertificate", entries, 0);
  if (TQelCommandLineParser::FindSwitch("IndexServerCertificatePassword", entries))
    import.Password =
        TQelCommandLineParser::FindParameterAfterSwitch("IndexServerCertificatePassword", entries, 0, false);
  return import;
}

std::string ImportStartupCertificate(const TStartupCertificateImport& import, std::string_view currentThumbprint) {
  RegisterSecret(import.Password);
  (void)TCertificate::InstallPFXCertificate(import.FilePath, TCertStore::csTrustedRootCertificationAuthorities,
                                            import.Password);
  if (currentThumbprint.starts_with('~')) return std::string(currentThumbprint);
  return "~" + std::string(currentThumbprint);
}

bool InstallPublisherCertificates(std::function<void()> install, std::uint32_t timeoutMs) {
  const auto future = TFuture<bool>::CreateAndQueue([install = std::move(install)] {
    // A failure is the caller's to report, not the pool's.
    try {
      install();
      return true;
    } catch (const std::exception& e) {
      TMessageManager::Write("Installing the publisher certificates failed", e);
      return false;
    }
  });
  bool installed = false;
  return future->TryGetValue(timeoutMs, installed) == TTaskStatus::Completed && installed;
}

bool InstallPublisherCertificates() {
  return InstallPublisherCertificates([] { TCertificate::InstallDefaultCertificates(); });
}

std::string PublisherCertificateFailureText() {
  return Translate(
      "Installing the publisher certificate failed. Please consider to update the root certificates manually on the "
      "system and try to run the installation again.");
}

}  // namespace qel
