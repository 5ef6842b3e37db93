// Feeds arbitrary bytes to the certificate reader (DER, PEM or bare Base64)
// and to the X.500 string reader, and checks what they accept. Built and run
// for a few seconds by ./test (the fuzz configuration).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/security/CertificateContext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto certificate = qel::TCertContext::FromBytes(bytes)) {
    const qel::TBasicCertInfo info = qel::BasicCertInfo(*certificate);
    if (info.FingerPrint.size() != 40) std::abort();
    (void)qel::GetAltNamesFromCert(*certificate);
    // What is read is written again as the same certificate.
    const auto again = qel::TCertContext::FromBytes(certificate->ToPem());
    if (!again || qel::GetFingerPrintFromCertContext(*again) != info.FingerPrint) std::abort();
  }
  if (const auto name = qel::X500StringToName(bytes)) (void)qel::CertNameToString(name->get());
  (void)qel::CommonNameOfSubject(bytes);
  return 0;
}
