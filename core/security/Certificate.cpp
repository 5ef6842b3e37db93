/*
 * Installs certificates from files and PFX containers into the program's stores, finds them again
 * and opens a private key to a user. Bytes are first parsed into a TCertContext, then added to a
 * store folder, and callers get back the data read from the certificate. Lookups walk the store
 * from its start and take the first match. Installing a single certificate reports failure as an
 * empty result, while the PFX, lookup and permission functions throw.
 */
#include "core/security/Certificate.h"

#include <filesystem>
#include <system_error>

#include "core/Exceptions.h"
#include "core/logging/MessageManager.h"
#include "core/security/CertificateStore.h"
#include "core/security/FileSecurity.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/SecurityAcl.h"

namespace qel {
namespace {

using namespace platform::winerror;

// 1 MiB, the most that is read of a certificate file given by the caller.
constexpr std::size_t kMaxCertificateFileBytes = 1 << 20;

[[noreturn]] void RaiseCertificateNotFound() {
  throw EInvalidOperation("Certificate with the specified fingerprint not found.");
}

}  // namespace

// Parses before opening the store, so bytes that hold no certificate never touch it. The
// certificate is added without a key and without replacing one already there; that refusal is
// logged, whereas a parse or open failure returns empty silently.
TBasicCertInfo InstallCertificateBytes(std::string_view bytes, TCertStore store) {
  const auto certificate = TCertContext::FromBytes(bytes);
  if (!certificate) return TBasicCertInfo::Empty();
  std::optional<TCertificateStoreFolder> folder;
  if (TCertificateStoreFolder::OpenForWriting(store, folder) != ERROR_SUCCESS) return TBasicCertInfo::Empty();
  if (const std::uint32_t error = folder->Add(*certificate, nullptr, false); error != ERROR_SUCCESS) {
    TMessageManager::Write("AddCertificateFile: " + SysErrorMessage(error), TMessageLevel::mlError);
    return TBasicCertInfo::Empty();
  }
  return BasicCertInfo(*certificate);
}

TBasicCertInfo TCertificate::InstallCertFromFile(std::string_view certificateFileName, TCertStore store,
                                                 bool deleteFileAfterInstallation) {
  // Made absolute once, so that the check, the reading and the deletion all work on the same path
  // even if the current folder changes meanwhile.
  std::error_code error;
  const std::string path = std::filesystem::absolute(std::filesystem::path(certificateFileName), error).string();
  if (error || !std::filesystem::exists(path, error)) return TBasicCertInfo::Empty();
  TBasicCertInfo info;
  std::string bytes;
  if (ReadBoundedFile(path, kMaxCertificateFileBytes, bytes) == ERROR_SUCCESS)
    info = InstallCertificateBytes(bytes, store);
  // Also after a failure: the caller handed the file over for this one use.
  if (deleteFileAfterInstallation && std::filesystem::exists(path, error)) (void)platform::DeleteFile(path);
  return info;
}

TBasicCertInfo TCertificate::InstallPFXCertificate(std::string_view filePath, TCertStore store,
                                                   std::string_view password) {
  const TPfxContents contents = OpenPFXStoreFromFile(filePath, password);
  TBasicCertInfo first;
  // Certificates are added one at a time, replacing the same one if present. When a later one
  // fails, the exception leaves the earlier ones in the store.
  for (std::size_t i = 0; i < contents.Certificates.size(); ++i) {
    const TCertificateStoreFolder folder = OpenStoreForChanges(store);
    // The private key belongs to the first certificate alone; the others, usually its chain, go in
    // without one. The pointer stays owned by contents, which outlives the loop.
    EVP_PKEY* key = i == 0 ? contents.PrivateKey.get() : nullptr;
    if (const std::uint32_t error = folder.Add(contents.Certificates[i], key, true); error != ERROR_SUCCESS)
      throw EInvalidOperation("Failed to add certificate to store. " + SysErrorMessage(error));
    if (i == 0) first = BasicCertInfo(contents.Certificates[i]);
  }
  return first;
}

// Fills basicCertInfo only on a match, so the caller's value is untouched when nothing is
// returned. The fingerprint is worked out from each certificate as it is read.
std::optional<TCertContext> TCertificate::CertFromFingerPrint(std::string_view fingerPrint, TCertStore store,
                                                              TBasicCertInfo& basicCertInfo) {
  for (const auto& certificate : TCertificateStoreFolder::OpenForReading(store).Certificates()) {
    TBasicCertInfo info = BasicCertInfo(certificate);
    if (!SameFingerPrint(info.FingerPrint, fingerPrint)) continue;
    basicCertInfo = std::move(info);
    return certificate;
  }
  return std::nullopt;
}

TBasicCertInfo TCertificate::GetCertInfoByFingerprint(std::string_view fingerPrint, TCertStore store) {
  TBasicCertInfo info;
  if (!CertFromFingerPrint(fingerPrint, store, info)) RaiseCertificateNotFound();
  return info;
}

TBasicCertInfo TCertificate::GetCertInfoBySubject(std::string_view subject, TCertStore store) {
  // The comparison is with the whole subject text, not just its common name: "host" becomes
  // "CN=host" and does not match a certificate whose subject is "CN=host, O=Org".
  const std::string wanted = EnsurePrefix(subject, "CN=");
  for (auto& info : ListAllCertificatesInStore(store))
    if (SameTextFolded(info.Subject, wanted)) return info;
  throw EInvalidOperation("Certificate with the specified subject not found.");
}

std::vector<TBasicCertInfo> TCertificate::ListAllCertificatesInStore(TCertStore store) {
  std::vector<TBasicCertInfo> infos;
  for (const auto& certificate : TCertificateStoreFolder::OpenForReading(store).Certificates())
    infos.push_back(BasicCertInfo(certificate));
  return infos;
}

void TCertificate::SetPrivateKeyPermissions(std::string_view fingerPrint, std::string_view userName, TCertStore store) {
  TBasicCertInfo info;
  if (!CertFromFingerPrint(fingerPrint, store, info))
    throw EInvalidOperation(Format("Certificate with the specified fingerprint \"%s\" not found.", {fingerPrint}));
  // The key file is named by the certificate's own fingerprint, never by the
  // text the caller gave.
  const std::string keyPath = TCertificateStoreFolder::OpenForReading(store).KeyPath(info.FingerPrint);
  std::error_code error;
  // The overload with an error code does not throw, so an unreadable path is reported like a
  // missing key.
  if (!std::filesystem::is_regular_file(keyPath, error))
    throw EInvalidOperation(
        Format("No private key exists for certificate with the given fingerprint \"%s\"", {fingerPrint}));
  if (!TFileSecurity::SetUserAccessRights(keyPath, platform::FILE_GENERIC_READ, userName))
    throw EOSError(ERROR_ACCESS_DENIED, keyPath);
}

}  // namespace qel
