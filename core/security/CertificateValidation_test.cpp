/*
 * Runs the chain and host checks on certificates made on the spot, with openssl verify as a second
 * opinion on acceptance. A test builds a small hierarchy, Install puts its certificates into the
 * program's stores, ValidationOutcome turns the result of Validate into a plain detail, and
 * OpensslAccepts puts the same certificates to the command. The stores must be filled before
 * Validate is called, because it reads them anew on each call. The host name test needs neither
 * the stores nor the command.
 */
#include <gtest/gtest.h>

#include "core/security/Certificate.h"
#include "core/security/CertificateStore.h"
#include "core/security/CertificateTesting.h"
#include "core/security/SecurityTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::MakeTestCertificate;
using testing::TTestCertificate;

// The outcome of Validate: None when accepted.
TCertValidationErrorDetail ValidationOutcome(const TTestCertificate& certificate,
                                             std::span<const TCertContext> untrusted = {}) {
  try {
    TCertificate::Validate(certificate.Certificate, untrusted);
    return TCertValidationErrorDetail::None;
  } catch (const ECertValidationException& e) {
    // Checked on each refusal, whatever its detail, so the cases need not look at the fingerprint
    // themselves.
    EXPECT_EQ(e.FingerPrint(), GetFingerPrintFromCertContext(certificate.Certificate));
    return e.Detail();
  }
}

// A failed ASSERT leaves only this helper, not the calling test; the case then goes on and most
// likely fails on its outcome too.
void Install(const TTestCertificate& certificate, TCertStore store) {
  const TCertificateStoreFolder folder = OpenStoreForChanges(store);
  ASSERT_EQ(folder.Add(certificate.Certificate, nullptr, false), 0u);
}

class CertificateValidation : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the tests may take the command for
    // granted.
    if (testing::RunToolForOutput({"openssl", "version"}).Status != 0) GTEST_SKIP() << "no openssl command";
    ASSERT_TRUE(fRoot.IsReady());
  }

  // `openssl verify` for a TLS server with the program's stores as its
  // trusted and untrusted files: True when it accepts.
  [[nodiscard]] bool OpensslAccepts(const TTestCertificate& certificate,
                                    const std::vector<const TTestCertificate*>& roots,
                                    const std::vector<const TTestCertificate*>& intermediates) const {
    // PEM blocks may simply follow one another in a file, so one file holds all the roots and
    // another all the intermediates.
    std::string rootsPem;
    for (const auto* root : roots) rootsPem += root->Pem();
    std::string intermediatesPem;
    for (const auto* intermediate : intermediates) intermediatesPem += intermediate->Pem();
    std::vector<std::string> command{"openssl", "verify", "-purpose", "sslserver"};
    command.insert(command.end(), {"-CAfile", fTemp.WriteFile("roots.pem", rootsPem)});
    // Left out when there are no intermediates, so that the command is not handed a file without
    // certificates.
    if (!intermediatesPem.empty())
      command.insert(command.end(), {"-untrusted", fTemp.WriteFile("intermediates.pem", intermediatesPem)});
    command.push_back(fTemp.WriteFile("subject.pem", certificate.Pem()));
    return testing::RunToolForOutput(command).Status == 0;
  }

  platform::testing::TScopedRegistryRoot fRoot;
  testing::TTemporaryFolder fTemp;
};

// Each case: who is installed where, and Validate's outcome, which must
// agree with openssl's on whether the certificate is accepted.
TEST_F(CertificateValidation, AgreesWithOpensslVerify) {
  // Two authorities and a leaf, each signed by the one before: root, intermediate, leaf. The
  // expired and the early certificate hang from the same intermediate, so only their dates set
  // them apart from the good leaf.
  const auto root = MakeTestCertificate(
      {.Subject = "CN=Tolvane Test Root", .NotAfterDays = 3650, .IsAuthority = true, .AltNames = {}});
  const auto intermediate = MakeTestCertificate(
      {.Subject = "CN=Tolvane Test Intermediate", .NotAfterDays = 3650, .IsAuthority = true, .AltNames = {}}, &root);
  const auto leaf =
      MakeTestCertificate({.Subject = "CN=server.example", .AltNames = "DNS:server.example"}, &intermediate);
  const auto expired = MakeTestCertificate(
      {.Subject = "CN=old.example", .NotBeforeDays = -60, .NotAfterDays = -1, .AltNames = {}}, &intermediate);
  const auto early = MakeTestCertificate(
      {.Subject = "CN=new.example", .NotBeforeDays = 2, .NotAfterDays = 60, .AltNames = {}}, &intermediate);
  const auto selfSigned = MakeTestCertificate({.Subject = "CN=self.example", .AltNames = {}});
  // This authority is never installed, which leaves its leaf without a path to a known root.
  const auto stranger = MakeTestCertificate({.Subject = "CN=Other Root", .IsAuthority = true, .AltNames = {}});
  const auto strangersLeaf = MakeTestCertificate({.Subject = "CN=elsewhere.example", .AltNames = {}}, &stranger);
  using D = TCertValidationErrorDetail;

  // Subject is a reference and the lists hold pointers, so the certificates above must outlive the
  // table.
  const struct {
    const char* Name;
    const TTestCertificate& Subject;
    std::vector<const TTestCertificate*> Roots;          // in the program's Root store
    std::vector<const TTestCertificate*> Intermediates;  // in its CA store
    bool GivenByServer;                                  // intermediate handed to Validate instead
    D Expected;
  } cases[] = {
      {"chain through the CA store", leaf, {&root}, {&intermediate}, false, D::None},
      {"chain through the server's intermediate", leaf, {&root}, {}, true, D::None},
      {"no root installed", leaf, {}, {&intermediate}, false, D::ChainBroken},
      {"intermediate missing", leaf, {&root}, {}, false, D::ChainBroken},
      {"a root in the CA store is no anchor", leaf, {}, {&root, &intermediate}, false, D::ChainBroken},
      {"expired under a trusted root", expired, {&root}, {&intermediate}, false, D::NotAfter},
      {"not yet valid", early, {&root}, {&intermediate}, false, D::NotBefore},
      {"self-signed, not installed", selfSigned, {}, {}, false, D::ChainBroken},
      {"self-signed, installed in Root", selfSigned, {&selfSigned}, {}, false, D::None},
      {"another authority's certificate", strangersLeaf, {&root}, {&intermediate}, false, D::ChainBroken},
  };
  for (const auto& test : cases) {
    // Fresh stores for each case, gone at the end of the round; otherwise a root installed for one
    // case would still anchor the next.
    const platform::testing::TScopedRegistryRoot stores;
    for (const auto* certificate : test.Roots) Install(*certificate, TCertStore::csTrustedRootCertificationAuthorities);
    for (const auto* certificate : test.Intermediates)
      Install(*certificate, TCertStore::csIntermediateCertificationAuthorities);
    // The vector owns its contexts and lives to the end of the round, while Validate only gets a
    // span over it.
    const std::vector<TCertContext> untrusted =
        test.GivenByServer ? std::vector<TCertContext>{intermediate.Certificate} : std::vector<TCertContext>{};
    EXPECT_EQ(ValidationOutcome(test.Subject, untrusted), test.Expected) << test.Name;
    // The command makes no difference between an intermediate from the CA store and one sent by
    // the server: both go into its untrusted file.
    std::vector<const TTestCertificate*> openSslIntermediates = test.Intermediates;
    if (test.GivenByServer) openSslIntermediates.push_back(&intermediate);
    // Only acceptance is compared, since the exit status does not tell why a certificate was
    // refused.
    EXPECT_EQ(OpensslAccepts(test.Subject, test.Roots, openSslIntermediates), test.Expected == D::None) << test.Name;
  }
}

// Both certificates are refused with the detail ChainBroken, so only the message tells the user
// which remedy applies.
TEST_F(CertificateValidation, RefusalsTellSelfSignedCertificatesApart) {
  const auto selfSigned = MakeTestCertificate({.Subject = "CN=self.example", .AltNames = {}});
  const auto stranger = MakeTestCertificate({.Subject = "CN=Other Root", .IsAuthority = true, .AltNames = {}});
  const auto strangersLeaf = MakeTestCertificate({.Subject = "CN=elsewhere.example", .AltNames = {}}, &stranger);
  // The pairs hold pointers, so the certificates are not copied into the list.
  for (const auto& [certificate, text] :
       {std::pair{&selfSigned, certtexts::kSelfSigned}, std::pair{&strangersLeaf, certtexts::kChainOfTrust}}) {
    try {
      TCertificate::Validate(certificate->Certificate);
      ADD_FAILURE() << "accepted";
    } catch (const ECertValidationException& e) {
      // Compared with the English constant, so this also relies on Translate handing the text back
      // unchanged in the test run.
      EXPECT_EQ(e.Message(), text);
      // Goes through the plain struct and back: the detail is not None, so RaiseException must
      // throw again.
      const auto info = e.ToExceptionInfo();
      EXPECT_THROW(info.RaiseException(), ECertValidationException);
    }
  }
}

// Host names as TLS clients check them: a wildcard is one whole leftmost
// label, never more; addresses match address entries only, IPv6 included.
TEST(CertificateHost, MatchesAsTlsClientsDo) {
  const auto wildcard = MakeTestCertificate({.Subject = "CN=*.example.com", .AltNames = "DNS:*.example.com"});
  const auto partial = MakeTestCertificate({.Subject = "O=Tolvane", .AltNames = "DNS:f*.example.com"});
  // Mixes entry kinds on purpose: the last one is an address written as a DNS entry, which must
  // not cover a host given as that address.
  const auto alternative = MakeTestCertificate({.Subject = "CN=primary.example",
                                                .AltNames = "DNS:primary.example,DNS:backup.example,IP:192.0.2.7,"
                                                            "IP:2001:db8::1,DNS:198.51.100.1"});
  // Without alternative names the common name is what the host is compared with.
  const auto commonNameOnly = MakeTestCertificate({.Subject = "CN=solo.example", .AltNames = {}});
  // Addresses are compared by value, so the short and the long spelling of 2001:db8::1 both match.
  // The same address as 32 bare digits is no address syntax; it is tried as a DNS name and fails.
  const struct {
    const TTestCertificate& Certificate;
    const char* Host;
    bool Matches;
  } cases[] = {
      {wildcard, "www.example.com", true},      {wildcard, "WWW.Example.COM", true},
      {wildcard, "a.b.example.com", false},     {wildcard, "example.com", false},
      {wildcard, "wwwexample.com", false},      {partial, "foo.example.com", false},
      {alternative, "backup.example", true},    {alternative, "primary.example", true},
      {alternative, "tertiary.example", false}, {alternative, "192.0.2.7", true},
      {alternative, "192.0.2.8", false},        {alternative, "2001:db8::1", true},
      {alternative, "[2001:db8::1]", true},     {alternative, "2001:0db8:0:0:0:0:0:1", true},
      {alternative, "2001:db8::2", false},      {alternative, "20010DB8000000000000000000000001", false},
      {alternative, "198.51.100.1", false},  // a DNS entry is no address entry
      {commonNameOnly, "solo.example", true},   {commonNameOnly, "", false},
  };
  for (const auto& test : cases)
    EXPECT_EQ(TCertificate::MatchesHost(test.Host, test.Certificate.Certificate), test.Matches) << test.Host;
  // The length is given because a plain literal would end at the zero byte: 12 characters, the
  // zero byte and 5 more make 18. A check that stopped at the zero byte would see "solo.example"
  // and accept.
  EXPECT_FALSE(TCertificate::MatchesHost(std::string_view("solo.example\0.evil", 18), commonNameOnly.Certificate));
}

}  // namespace
}  // namespace qel
