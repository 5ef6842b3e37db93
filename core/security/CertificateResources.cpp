// The certificates the build ships as resources and their installation.

#include <array>

#include "core/security/Certificate.h"

namespace qel {
namespace {

struct TCertificateResource {
  std::string_view Id;
  TCertStore Store;
  std::string_view Text;  // PEM, or Base64 without header lines
};

// The root and intermediate authority of the code-signing chain and the
// publisher's certificate ("CERT_CA_ROOT", "CERT_CA_INTERMEDIATE",
// "CERT_PUBLISHER") come with a signed build. This build is not signed and
// ships none, so there is nothing to install.
constexpr std::array<TCertificateResource, 0> kCertificateResources{};

const TCertificateResource* FindCertificateResource(std::string_view id) {
  for (const auto& resource : kCertificateResources)
    if (resource.Id == id) return &resource;
  return nullptr;
}

}  // namespace

bool TCertificate::InstallCertFromRessource(std::string_view resourceId, TCertStore store) {
  const TCertificateResource* resource = FindCertificateResource(resourceId);
  if (resource == nullptr) throw EResNotFound("Resource " + std::string(resourceId) + " not found");
  return !InstallCertificateBytes(resource->Text, store).FingerPrint.empty();
}

void TCertificate::InstallDefaultCertificates() {
  // Only into the program's own stores: they let the program trust its own
  // components, and never widen what the system trusts. One already
  // installed is no failure.
  for (const auto& resource : kCertificateResources) (void)InstallCertFromRessource(resource.Id, resource.Store);
}

}  // namespace qel
