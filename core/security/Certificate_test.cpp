/*
 * Exercises installing, listing, looking up and granting access to certificates, then checks the
 * outcome from outside: with the openssl command, file modes and ACL listings. The fixture gives
 * each test a registry root and a temporary folder of its own; a test writes its input files into
 * the folder, calls TCertificate, and looks at what appears under StoreFolder. A PFX file takes
 * two steps, first MakeOpensslCertificate and then MakePfx under the same name. Without the
 * openssl command the fixture's tests are skipped, while the test of the plain certificate data
 * still runs.
 */
#include "core/security/Certificate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/Core.h"
#include "core/logging/MessageManager.h"
#include "core/logging/SecretMask.h"
#include "core/security/CertificateTesting.h"
#include "core/security/SecurityTesting.h"
#include "platform/FileSystem.h"
#include "platform/RegistryLocations.h"
#include "platform/SecurityPosixAcl.h"
#include "tests/PathsTesting.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

using testing::MakeTestCertificate;
using testing::OpensslFingerPrint;
using testing::RunTool;
using testing::RunToolForOutput;

// The openssl command's exit status, its chatter dropped.
int OpensslStatus(const std::vector<std::string>& arguments) { return RunToolForOutput(arguments).Status; }

// Only the permission bits are kept, with the set-id and sticky bits among them. A missing file
// gives 0, which fails the comparisons with 0644 and 0600 instead of passing unnoticed.
std::uint32_t StoredFileMode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class CertificateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (OpensslStatus({"openssl", "version"}) != 0) GTEST_SKIP() << "no openssl command";
    ASSERT_TRUE(fRoot.IsReady());
  }

  // Builds the path by hand so that tests can look at the files themselves and need not rely on
  // TCertificate to report them.
  [[nodiscard]] static std::string StoreFolder(TCertStore store) {
    return platform::MachineCertificatesFolder() + "/" + std::string(CertStoreName(store));
  }

  // A certificate and key as a user makes them with the openssl command.
  [[nodiscard]] std::string MakeOpensslCertificate(const std::string& name, const std::string& subject) const {
    // Leaves two files, name.pem and name.key, where MakePfx looks for them. The certificate is
    // self-signed (-x509), and the key is left unencrypted (-nodes) so that the command never asks
    // for a passphrase.
    const std::string certificate = fTemp / (name + ".pem");
    EXPECT_EQ(OpensslStatus({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", subject, "-days",
                             "30", "-keyout", fTemp / (name + ".key"), "-out", certificate}),
              0);
    return certificate;
  }

  // Needs the .pem and .key files of an earlier MakeOpensslCertificate call with the same name. An
  // empty password is passed on as "pass:", which still keeps the command from prompting.
  [[nodiscard]] std::string MakePfx(const std::string& name, const std::string& password,
                                    const std::vector<std::string>& extra = {}) const {
    const std::string pfx = fTemp / (name + ".pfx");
    std::vector<std::string> command{"openssl",
                                     "pkcs12",
                                     "-export",
                                     "-in",
                                     fTemp / (name + ".pem"),
                                     "-inkey",
                                     fTemp / (name + ".key"),
                                     "-out",
                                     pfx,
                                     "-passout",
                                     "pass:" + password};
    // Further options go last, for example -certfile to pack more certificates into the file.
    command.insert(command.end(), extra.begin(), extra.end());
    EXPECT_EQ(OpensslStatus(command), 0);
    return pfx;
  }

  platform::testing::TScopedRegistryRoot fRoot;
  testing::TTemporaryFolder fTemp;
};

// The same certificate as PEM, as DER and as bare Base64: one fingerprint,
// openssl's, and one file in the store; installing it again adds nothing
// and says why in the log.
TEST_F(CertificateTest, PemDerAndBase64FilesInstallTheSameCertificate) {
  const std::string pem = MakeOpensslCertificate("plain", "/CN=plain.example/O=Tolvane Tests");
  const std::string der = fTemp / "plain.der";
  ASSERT_EQ(OpensslStatus({"openssl", "x509", "-in", pem, "-outform", "DER", "-out", der}), 0);
  // Cuts the PEM file down to its body: first the BEGIN line goes, up to and including its line
  // break, then all from the END line on. The line breaks within the Base64 text stay.
  std::string base64 = platform::testing::TScopedRegistryRoot::ReadFile(pem);
  base64 = base64.substr(base64.find('\n') + 1);
  base64 = base64.substr(0, base64.find("-----END"));
  const std::string bare = fTemp.WriteFile("plain.b64", base64);
  const std::string expected = OpensslFingerPrint(pem);
  ASSERT_EQ(expected.size(), 40u);
  EXPECT_EQ(OpensslFingerPrint(der, "DER"), expected);

  const TBasicCertInfo installed =
      TCertificate::InstallCertFromFile(pem, TCertStore::csIntermediateCertificationAuthorities, false);
  EXPECT_EQ(installed.FingerPrint, expected);
  EXPECT_EQ(installed.CommonName, "plain.example");
  EXPECT_EQ(installed.Subject, "CN=plain.example, O=Tolvane Tests");
  // Issuer and subject are the same because the certificate is self-signed.
  EXPECT_EQ(installed.Issuer, installed.Subject);
  EXPECT_TRUE(installed.AltNames.empty());
  EXPECT_TRUE(std::filesystem::exists(StoreFolder(TCertStore::csIntermediateCertificationAuthorities) + "/" + expected +
                                      ".pem"));

  // Each format goes into a store of its own. In the store used above it would be a duplicate, and
  // the call would return an empty result instead of the fingerprint.
  for (const auto& [file, store] :
       {std::pair{der, TCertStore::csTrustedPublisher}, std::pair{bare, TCertStore::csOwnCertification}})
    EXPECT_EQ(TCertificate::InstallCertFromFile(file, store, false).FingerPrint, expected) << file;

  // The handler is registered only now, so the first three installs cannot add to the messages
  // counted below.
  const auto log = New<testing::TTestMessageHandler>();
  log->SetMessageLevel(TMessageLevel::mlDebug);
  TMessageManager::Enregister(log);
  const TBasicCertInfo again =
      TCertificate::InstallCertFromFile(der, TCertStore::csIntermediateCertificationAuthorities, true);
  // Cleared before the checks, because a failing ASSERT leaves the test at once and would keep the
  // handler registered for the tests that follow.
  TMessageManager::Clear();
  // A duplicate is reported through an empty result and one logged error, not through an
  // exception.
  EXPECT_EQ(again, TBasicCertInfo::Empty());
  ASSERT_EQ(log->Messages().size(), 1u);
  EXPECT_TRUE(log->Messages()[0].starts_with("AddCertificateFile: ")) << log->Messages()[0];
  EXPECT_EQ(log->Levels()[0], TMessageLevel::mlError);
  // Deleted although it added nothing: the file was handed over for this use.
  EXPECT_FALSE(std::filesystem::exists(der));
  EXPECT_EQ(TCertificate::ListAllCertificatesInStore(TCertStore::csIntermediateCertificationAuthorities).size(), 1u);
}

TEST_F(CertificateTest, FilesThatHoldNoCertificateInstallNothingAndRaiseNothing) {
  const std::string pem = MakeOpensslCertificate("cut", "/CN=cut.example");
  const std::string text = platform::testing::TScopedRegistryRoot::ReadFile(pem);
  // The damaged PEM keeps its length: the BEGIN line takes 28 characters with its line break, so
  // offsets 80 to 83 lie within the first line of the body, where "!" is no Base64 digit. The
  // binary case states its length because the literal holds a zero byte.
  const struct {
    const char* Name;
    std::string Content;
  } cases[] = {
      {"empty", ""},
      {"prose", "This is no certificate, only text of letters and digits\n"},
      {"base64 of other bytes", "SGVsbG8gd29ybGQ=\n"},
      {"cut PEM", text.substr(0, text.size() / 2)},
      {"PEM with a damaged body", text.substr(0, 80) + "!!!!" + text.substr(84)},
      {"binary", std::string("\x30\x82\x01\x00\xff\xfe", 6)},
  };
  for (const auto& test : cases) {
    const std::string file = fTemp.WriteFile(std::string("bad-") + test.Name, test.Content);
    // The empty result is the only sign of failure a caller gets here; an exception would fail the
    // test.
    EXPECT_EQ(TCertificate::InstallCertFromFile(file, TCertStore::csOwnCertification, false), TBasicCertInfo::Empty())
        << test.Name;
  }
  // Asking for deletion of a file that does not exist must not raise either.
  EXPECT_EQ(TCertificate::InstallCertFromFile(fTemp / "missing.pem", TCertStore::csOwnCertification, true),
            TBasicCertInfo::Empty());
  EXPECT_TRUE(TCertificate::ListAllCertificatesInStore(TCertStore::csOwnCertification).empty());
}

// A PFX file with a key: the wrong password and a file that is no PFX file
// are refused as the user is told, the right password stores certificate and
// key, and the password never shows in a message.
TEST_F(CertificateTest, PfxFilesInstallWithTheirKeyOnlyWithTheRightPassword) {
  // The two refusals come as different types, so a caller can tell them apart: a wrong password is
  // an EOSError whose message ends with the path, a file of another kind an EInvalidArgumentValue
  // that names the parameter.
  const std::string pem = MakeOpensslCertificate("server", "/CN=index.example");
  const std::string password = "Pfx-Secret-7731";
  const std::string pfx = MakePfx("server", password);
  const std::string fingerPrint = OpensslFingerPrint(pem);
  const auto root = TCertStore::csTrustedRootCertificationAuthorities;

  try {
    (void)TCertificate::InstallPFXCertificate(pfx, root, "wrong password");
    ADD_FAILURE() << "a wrong password was accepted";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), 86u);
    EXPECT_TRUE(std::string_view(e.Message()).ends_with(pfx)) << e.Message();
  }
  const std::string notPfx = fTemp.WriteFile("notes.pfx", "just some text, no PKCS #12 at all\n");
  try {
    (void)TCertificate::InstallPFXCertificate(notPfx, root, password);
    ADD_FAILURE() << "a text file was taken for a PFX file";
  } catch (const EInvalidArgumentValue& e) {
    EXPECT_NE(e.Message().find("pFilePath"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("File could not be validated as a PFX file."), std::string::npos) << e.Message();
  }
  // Checked before the good install, to show that neither refused attempt left a certificate
  // behind.
  EXPECT_TRUE(TCertificate::ListAllCertificatesInStore(root).empty());

  const TBasicCertInfo installed = TCertificate::InstallPFXCertificate(pfx, root, password);
  EXPECT_EQ(installed.FingerPrint, fingerPrint);
  EXPECT_EQ(installed.CommonName, "index.example");
  const std::string stored = StoreFolder(root) + "/" + fingerPrint;
  // The certificate may be read by everyone, the key only by its owner.
  EXPECT_EQ(StoredFileMode(stored + ".pem"), 0644u);
  EXPECT_EQ(StoredFileMode(stored + ".key"), 0600u);
  // The stored key is the certificate's own.
  EXPECT_EQ(RunToolForOutput({"openssl", "pkey", "-in", stored + ".key", "-pubout"}).Output,
            RunToolForOutput({"openssl", "x509", "-in", pem, "-noout", "-pubkey"}).Output);
  // Installing again replaces, and is no failure.
  EXPECT_EQ(TCertificate::InstallPFXCertificate(pfx, root, password).FingerPrint, fingerPrint);
  // The test never hands the password to the mask itself, so the mask must have learned it from
  // the installs.
  EXPECT_EQ(MaskSecrets("given " + password).find(password), std::string::npos);
}

// The authority did not sign the leaf; both are self-signed. It is merely a second certificate in
// the file, which is enough to show that more than the first one is stored.
TEST_F(CertificateTest, PfxFilesWithAnEmptyPasswordAndWithAChainInstallEveryCertificate) {
  const std::string caPem = MakeOpensslCertificate("authority", "/CN=Tolvane Test Authority");
  const std::string leafPem = MakeOpensslCertificate("leaf", "/CN=leaf.example");
  const std::string pfx = MakePfx("leaf", "", {"-certfile", caPem});
  // With several certificates in the file, the returned information is that of the one the key
  // belongs to.
  const TBasicCertInfo installed = TCertificate::InstallPFXCertificate(pfx, TCertStore::csOwnCertification, "");
  EXPECT_EQ(installed.FingerPrint, OpensslFingerPrint(leafPem));
  const auto listed = TCertificate::ListAllCertificatesInStore(TCertStore::csOwnCertification);
  ASSERT_EQ(listed.size(), 2u);
  // The key belongs to the leaf only.
  EXPECT_TRUE(
      std::filesystem::exists(StoreFolder(TCertStore::csOwnCertification) + "/" + installed.FingerPrint + ".key"));
  EXPECT_FALSE(
      std::filesystem::exists(StoreFolder(TCertStore::csOwnCertification) + "/" + OpensslFingerPrint(caPem) + ".key"));
}

TEST_F(CertificateTest, SelfSignedCertificatesAreRsaWithSha256AndVerifyAgainstThemselves) {
  // A bare name is taken as the common name, so "tolvane.test" becomes the subject
  // "CN=tolvane.test".
  const TBasicCertInfo made =
      TCertificate::InstallSelfSignedCertificate("tolvane.test", TCertStore::csOwnCertification, 30);
  EXPECT_EQ(made.Subject, "CN=tolvane.test");
  EXPECT_EQ(made.CommonName, "tolvane.test");
  const std::string stored = StoreFolder(TCertStore::csOwnCertification) + "/" + made.FingerPrint;
  EXPECT_EQ(OpensslFingerPrint(stored + ".pem"), made.FingerPrint);
  EXPECT_EQ(StoredFileMode(stored + ".key"), 0600u);
  const std::string text = RunToolForOutput({"openssl", "x509", "-in", stored + ".pem", "-noout", "-text"}).Output;
  EXPECT_NE(text.find("sha256WithRSAEncryption"), std::string::npos);
  EXPECT_NE(text.find("(2048 bit)"), std::string::npos);
  // Naming the certificate as its own trusted root makes the command accept it only if it is a
  // well-formed root for itself.
  EXPECT_EQ(OpensslStatus({"openssl", "verify", "-CAfile", stored + ".pem", stored + ".pem"}), 0);
  // The times count in units of 100 nanoseconds, 10,000,000 to the second, and a day has 86400
  // seconds. A little of the 30 days has passed by now, so the whole-number division gives 29.
  const auto days = (made.ExpirationDate.Date() - TQelFileTime::Now().Date()) / (10'000'000ULL * 86400);
  EXPECT_EQ(days, 29u);

  // A quoted value may hold a comma; "CN=" is not doubled.
  const TBasicCertInfo quoted =
      TCertificate::InstallSelfSignedCertificate("CN=\"Doe, Jane\", O=Tolvane", TCertStore::csOwnCertification, 1);
  // The quotes belong to the notation, not to the value: the common name comes without them, while
  // the subject keeps them because of the comma.
  EXPECT_EQ(quoted.CommonName, "Doe, Jane");
  EXPECT_EQ(quoted.Subject, "CN=\"Doe, Jane\", O=Tolvane");

  // "CN=a" is fine in each of these, so the refusal has to come from the second part: an unknown
  // key, an empty key, and no equals sign.
  for (const char* subject : {"CN=a, no-key=value", "CN=a, =b", "CN=a, novalue"}) {
    try {
      (void)TCertificate::InstallSelfSignedCertificate(subject, TCertStore::csOwnCertification, 1);
      ADD_FAILURE() << subject;
    } catch (const EInvalidArgumentValue& e) {
      EXPECT_NE(e.Message().find("pSubject"), std::string::npos) << e.Message();
    }
  }
  // The two good subjects only; the refused ones stored nothing.
  EXPECT_EQ(TCertificate::ListAllCertificatesInStore(TCertStore::csOwnCertification).size(), 2u);
}

TEST_F(CertificateTest, StoresThatCannotBeMadeRaiseForChangesAndReadAsEmptyAsUser) {
  // Root may write whatever the mode bits say, so the folder below would not block the install.
  if (!platform::testing::TScopedRegistryRoot::ModeBitsApply()) GTEST_SKIP() << "mode bits do not stop root";
  const std::string folder = platform::MachineCertificatesFolder();
  // Made in advance with mode 0555, which allows reading and entering but not creating. The
  // store's own folder inside it therefore cannot be made.
  ASSERT_EQ(platform::CreateFolder(folder, 0555), 0u);
  try {
    (void)TCertificate::InstallSelfSignedCertificate("blocked", TCertStore::csOwnCertification, 1);
    ADD_FAILURE() << "a store was written without the right to";
  } catch (const EInvalidOperation& e) {
    EXPECT_TRUE(e.Message().starts_with("Failed to open the local cert store.")) << e.Message();
  }
  // Reading the same store, which does not exist, gives an empty list instead of an exception.
  EXPECT_TRUE(TCertificate::ListAllCertificatesInStore(TCertStore::csOwnCertification).empty());
}

TEST_F(CertificateTest, LookUpsFindByFingerprintInAnyCaseAndBySubject) {
  const auto store = TCertStore::csTrustedPublisher;
  const TBasicCertInfo first = TCertificate::InstallSelfSignedCertificate("first.example", store, 5);
  const TBasicCertInfo second = TCertificate::InstallSelfSignedCertificate("second.example", store, 5);
  std::string lower = second.FingerPrint;
  // The cast to unsigned char is required: std::tolower is undefined for negative values other
  // than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  TBasicCertInfo found;
  // Returns the context and fills found with its information. When nothing matches, the result is
  // an empty optional, while the GetCertInfo look-ups raise EInvalidOperation.
  const auto context = TCertificate::CertFromFingerPrint(lower, store, found);
  ASSERT_TRUE(context.has_value());
  EXPECT_EQ(found, second);
  EXPECT_EQ(TCertificate::GetFingerPrintFromCertContext(*context), second.FingerPrint);
  EXPECT_EQ(TCertificate::GetCertInfoByFingerprint(first.FingerPrint, store), first);
  // The subject is given without "CN=" and in another case than it was stored.
  EXPECT_EQ(TCertificate::GetCertInfoBySubject("FIRST.example", store), first);
  EXPECT_THROW((void)TCertificate::GetCertInfoBySubject("third.example", store), EInvalidOperation);
  EXPECT_THROW((void)TCertificate::GetCertInfoByFingerprint(std::string(40, '0'), store), EInvalidOperation);
  // The fingerprint exists in the other store; a look-up must stay within the store it is given.
  EXPECT_FALSE(TCertificate::CertFromFingerPrint(first.FingerPrint, TCertStore::csOwnCertification, found));
  const auto listed = TCertificate::ListAllCertificatesInStore(store);
  ASSERT_EQ(listed.size(), 2u);
  // The list is in order of fingerprint, whichever certificate was installed first.
  EXPECT_LT(listed[0].FingerPrint, listed[1].FingerPrint);
}

// The common name comes from the subject; without one the subject stands in
// and the alternative names are told, IPv6 addresses as 32 digits.
TEST(CertificateData, CommonNameOrAlternativeNames) {
  // Has both a common name and an alternative name, to show that the latter is left out once a
  // common name exists.
  const auto withCn = MakeTestCertificate({.Subject = "CN=host.example, O=Tolvane", .AltNames = "DNS:other.example"});
  const TBasicCertInfo cnInfo = BasicCertInfo(withCn.Certificate);
  EXPECT_EQ(cnInfo.CommonName, "host.example");
  EXPECT_TRUE(cnInfo.AltNames.empty());

  const auto withoutCn = MakeTestCertificate(
      {.Subject = "O=Tolvane, OU=Search", .AltNames = "DNS:a.example,IP:10.0.0.1,IP:2001:db8::1,email:x@example"});
  const TBasicCertInfo info = BasicCertInfo(withoutCn.Certificate);
  EXPECT_EQ(info.Subject, "O=Tolvane, OU=Search");
  EXPECT_EQ(info.CommonName, info.Subject);
  // The e-mail entry is dropped, as only DNS names and addresses are told. 2001:db8::1 is written
  // out in full without colons: 20010DB8, then 23 zeros and a 1.
  EXPECT_EQ(info.AltNames, "a.example; 10.0.0.1; 20010DB8000000000000000000000001");
  EXPECT_TRUE(GetAltNamesFromCert(MakeTestCertificate({}).Certificate).empty());
  // The first "CN=" lies inside the quoted value of O and must not be taken for a key. In the real
  // one a doubled quote stands for a single quote, and the blanks around the value are dropped.
  EXPECT_EQ(CommonNameOfSubject("O=\"CN=not, this\", CN=  \"Doe, \"\"J\"\"\"  "), "Doe, \"J\"");
}

class PrivateKeyPermissions : public CertificateTest {
 protected:
  void SetUp() override {
    CertificateTest::SetUp();
    // A skip in the base class ends only that function, so it has to be asked for here before
    // going on.
    if (IsSkipped()) return;
    if (!platform::UserNameOf(65534)) GTEST_SKIP() << "no user nobody (65534)";
    // Tries an ACL on a throwaway file first, as the file system or the setfacl command may be
    // missing support for it.
    const std::string probe = fTemp.WriteFile("probe", "");
    if (RunTool({"setfacl", "-m", "u:nobody:r", probe}) != 0) GTEST_SKIP() << "no POSIX ACLs here";
  }
};

TEST_F(PrivateKeyPermissions, GrantReadingTheKeyFileOnly) {
  const auto store = TCertStore::csOwnCertification;
  const TBasicCertInfo made = TCertificate::InstallSelfSignedCertificate("keyed.example", store, 5);
  // The grant goes to the key file, and the listing of the certificate file below must not mention
  // the user.
  TCertificate::SetPrivateKeyPermissions(made.FingerPrint, "nobody", store);
  const std::string key = StoreFolder(store) + "/" + made.FingerPrint + ".key";
  const std::string listing = testing::FaclListing(key);
  EXPECT_NE(listing.find("user:nobody:r--"), std::string::npos) << listing;
  EXPECT_EQ(testing::FaclListing(StoreFolder(store) + "/" + made.FingerPrint + ".pem").find("nobody"),
            std::string::npos);

  // A well-formed fingerprint that is not in the store is refused before there is a key to look
  // for.
  EXPECT_THROW(TCertificate::SetPrivateKeyPermissions(std::string(40, 'A'), "nobody", store), EInvalidOperation);
  const std::string pem = MakeOpensslCertificate("keyless", "/CN=keyless.example");
  // The key stays behind in its own file in the temporary folder; only the certificate is
  // installed. This is how a stored certificate without a key comes about.
  const TBasicCertInfo keyless = TCertificate::InstallCertFromFile(pem, store, false);
  try {
    TCertificate::SetPrivateKeyPermissions(keyless.FingerPrint, "nobody", store);
    ADD_FAILURE() << "a certificate without key was given a key";
  } catch (const EInvalidOperation& e) {
    EXPECT_TRUE(e.Message().starts_with("No private key exists")) << e.Message();
  }
}

}  // namespace
}  // namespace qel
