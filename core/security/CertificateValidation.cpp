// Checking a server's certificate: whether it names the host, and whether it
// is valid now and chains up to a trusted root.

#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include "core/Translate.h"
#include "core/security/Certificate.h"
#include "core/security/CertificateStore.h"

namespace qel {
namespace {

// OpenSSL keeps its errors in a queue per thread. It is emptied before the throw, so that a later
// OpenSSL call on this thread does not find the errors of this check.
[[noreturn]] void Refuse(TCertValidationErrorDetail detail, std::string_view text, const std::string& fingerPrint) {
  ERR_clear_error();
  throw ECertValidationException(Translate(text), detail, fingerPrint);
}

// Two absent strings count as equal, one absent string as different; ASN1_STRING_cmp only ever
// sees two real ones.
bool SameBitString(const ASN1_BIT_STRING* a, const ASN1_BIT_STRING* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return ASN1_STRING_cmp(a, b) == 0;
}

// Compares names and unique identifiers, not the signature. That is enough here, because the
// answer only picks the text of a refusal already decided.
bool IsSelfSigned(X509* certificate) {
  if (X509_NAME_cmp(X509_get_issuer_name(certificate), X509_get_subject_name(certificate)) != 0) return false;
  const ASN1_BIT_STRING* issuerUid = nullptr;
  const ASN1_BIT_STRING* subjectUid = nullptr;
  X509_get0_uids(certificate, &issuerUid, &subjectUid);
  return SameBitString(issuerUid, subjectUid);
}

// The system's bundle and the program's Root store: the anchors.
openssl::TX509Store TrustedRoots(const std::vector<TCertContext>& programRoots) {
  // A null result means the store or its default paths could not be set up; Validate then refuses
  // with kChainAccess.
  openssl::TX509Store store(X509_STORE_new());
  if (!store || X509_STORE_set_default_paths(store.get()) != 1) return nullptr;
  // A root in both places is added once; the second attempt's error means nothing.
  for (const auto& root : programRoots) (void)X509_STORE_add_cert(store.get(), root.Get());
  ERR_clear_error();
  return store;
}

}  // namespace

bool TCertificate::MatchesHost(std::string_view host, const TCertContext& context) {
  // A zero byte must be refused here, since addressText.c_str() below would end at it.
  if (!context || host.empty() || host.find('\0') != std::string_view::npos) return false;
  std::string_view address = host;
  // IPv6 addresses may come in brackets as in a URL: "[2001:db8::1]" is checked as "2001:db8::1".
  if (address.size() > 2 && address.front() == '[' && address.back() == ']')
    address = address.substr(1, address.size() - 2);
  const std::string addressText(address);
  // -2: no IP address at all, so the host is a DNS name.
  if (const int ip = X509_check_ip_asc(context.Get(), addressText.c_str(), 0); ip != -2) {
    ERR_clear_error();
    return ip == 1;
  }
  const int matched =
      X509_check_host(context.Get(), host.data(), host.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr);
  ERR_clear_error();
  return matched == 1;
}

void TCertificate::Validate(const TCertContext& context, std::span<const TCertContext> untrusted) {
  // Taken first, because each refusal below carries it.
  const std::string fingerPrint = GetFingerPrintFromCertContext(context);
  X509* certificate = context.Get();
  // X509_cmp_current_time: -1 before now, 1 after; 0 for an unreadable time,
  // which the chain check below refuses.
  if (X509_cmp_current_time(X509_get0_notBefore(certificate)) > 0)
    Refuse(TCertValidationErrorDetail::NotBefore, certtexts::kNotYetValid, fingerPrint);
  if (X509_cmp_current_time(X509_get0_notAfter(certificate)) < 0)
    Refuse(TCertValidationErrorDetail::NotAfter, certtexts::kExpired, fingerPrint);

  const auto programRoots =
      TCertificateStoreFolder::OpenForReading(TCertStore::csTrustedRootCertificationAuthorities).Certificates();
  const auto programIntermediates =
      TCertificateStoreFolder::OpenForReading(TCertStore::csIntermediateCertificationAuthorities).Certificates();
  const openssl::TX509Store roots = TrustedRoots(programRoots);
  // Certificates on this stack help to build the path but cannot end it. sk_X509_push takes no
  // reference, so programIntermediates and untrusted must live until the verification is over.
  const openssl::TBorrowedX509Stack chain(sk_X509_new_null());
  // Declared after roots and chain so that it is destroyed before them; it points to both without
  // owning them.
  const openssl::TX509StoreContext verification(X509_STORE_CTX_new());
  bool ready = roots && chain && verification;
  for (const auto& intermediate : programIntermediates)
    ready = ready && sk_X509_push(chain.get(), intermediate.Get()) > 0;
  for (const auto& intermediate : untrusted) ready = ready && sk_X509_push(chain.get(), intermediate.Get()) > 0;
  // The purpose can only be set on an initialized context. It makes the check refuse a certificate
  // whose extensions rule out use by a TLS server.
  ready = ready && X509_STORE_CTX_init(verification.get(), roots.get(), certificate, chain.get()) == 1 &&
          X509_STORE_CTX_set_purpose(verification.get(), X509_PURPOSE_SSL_SERVER) == 1;
  if (!ready) Refuse(TCertValidationErrorDetail::ChainBroken, certtexts::kChainAccess, fingerPrint);

  if (X509_verify_cert(verification.get()) == 1) {
    ERR_clear_error();
    return;
  }
  Refuse(TCertValidationErrorDetail::ChainBroken,
         IsSelfSigned(certificate) ? certtexts::kSelfSigned : certtexts::kChainOfTrust, fingerPrint);
}

}  // namespace qel
