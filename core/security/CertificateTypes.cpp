/*
 * Names the folder each certificate store has on disk and turns a recorded refusal back into the
 * exception it describes.
 */
#include "core/security/CertificateTypes.h"

namespace qel {

std::string_view CertStoreName(TCertStore store) {
  switch (store) {
    case TCertStore::csTrustedRootCertificationAuthorities:
      return "Root";
    case TCertStore::csIntermediateCertificationAuthorities:
      return "CA";
    case TCertStore::csTrustedPublisher:
      return "TrustedPublisher";
    case TCertStore::csOwnCertification:
      return "MY";
  }
  // Reached only by a value outside the enumeration, as each named store returns above.
  throw EUnknownEnumException::CreateFor(store);
}

void TCertValidationExceptionInfo::RaiseException() const {
  if (ErrorDetail != TCertValidationErrorDetail::None)
    throw ECertValidationException(ErrorMessage, ErrorDetail, FingerPrint);
}

}  // namespace qel
