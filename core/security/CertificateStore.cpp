#include "core/security/CertificateStore.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/RegistryLocations.h"

namespace qel {
namespace {

using namespace platform::winerror;

// Certificates are public: readable by all, as the machine's hives are.
constexpr std::uint32_t kFolderMode = 0755;
constexpr std::uint32_t kCertificateMode = 0644;
constexpr std::uint32_t kKeyMode = 0600;
constexpr std::size_t kMaxStoredFileBytes = 1 << 20;

std::string StoreFolderPath(TCertStore store) {
  return platform::MachineCertificatesFolder() + "/" + std::string(CertStoreName(store));
}

// Every missing folder of the path, from the top down.
std::uint32_t MakeFolders(const std::string& path) {
  std::filesystem::path partial;
  for (const auto& part : std::filesystem::path(path)) {
    partial /= part;
    if (part == "/" || part.empty()) continue;
    const std::uint32_t error = platform::CreateFolder(partial.string(), kFolderMode);
    if (error != ERROR_SUCCESS && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
  }
  return ERROR_SUCCESS;
}

// A hidden file beside the target with the data, for renaming over it.
std::uint32_t WriteTemporaryBeside(const std::string& target, std::string_view data, std::uint32_t mode,
                                   std::string& temporary) {
  temporary = platform::TemporaryNameBeside(target);
  int handle = -1;
  const platform::TOpenOptions options{.Access = platform::TOpenAccess::Write,
                                       .Disposition = platform::TOpenDisposition::CreateNew,
                                       .FollowLinks = false,
                                       .CreateMode = mode};
  if (const std::uint32_t error = platform::OpenFile(temporary, options, handle); error != ERROR_SUCCESS) return error;
  std::uint32_t error = platform::WriteBytes(handle, data.data(), data.size());
  if (error == ERROR_SUCCESS) error = platform::SyncFile(handle);
  platform::CloseFile(handle);
  if (error != ERROR_SUCCESS) (void)platform::DeleteFile(temporary);
  return error;
}

std::string PrivateKeyPem(EVP_PKEY* key) {
  const openssl::TBio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    ERR_clear_error();
    throw EInvalidOperation("The private key could not be written as PEM text.");
  }
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

std::uint32_t ReadBoundedFile(std::string_view path, std::size_t maxBytes, std::string& data) {
  data.clear();
  int handle = -1;
  if (const std::uint32_t error = platform::OpenFile(path, {}, handle); error != ERROR_SUCCESS) return error;
  platform::TFileStatus status;
  std::uint32_t error = platform::QueryFileStatus(handle, status);
  if (error == ERROR_SUCCESS && status.Size > maxBytes) error = ERROR_INVALID_DATA;
  if (error == ERROR_SUCCESS) error = platform::ReadToEnd(handle, data);
  platform::CloseFile(handle);
  // The size may have grown since it was asked.
  if (error == ERROR_SUCCESS && data.size() > maxBytes) error = ERROR_INVALID_DATA;
  if (error != ERROR_SUCCESS) data.clear();
  return error;
}

TCertificateStoreFolder TCertificateStoreFolder::OpenForReading(TCertStore store) {
  return TCertificateStoreFolder(StoreFolderPath(store));
}

std::uint32_t TCertificateStoreFolder::OpenForWriting(TCertStore store,
                                                      std::optional<TCertificateStoreFolder>& folder) {
  folder.reset();
  const std::string path = StoreFolderPath(store);
  if (const std::uint32_t error = MakeFolders(path); error != ERROR_SUCCESS) return error;
  folder = TCertificateStoreFolder(path);
  return ERROR_SUCCESS;
}

TCertificateStoreFolder OpenStoreForChanges(TCertStore store) {
  std::optional<TCertificateStoreFolder> folder;
  if (const std::uint32_t error = TCertificateStoreFolder::OpenForWriting(store, folder); error != ERROR_SUCCESS)
    throw EInvalidOperation("Failed to open the local cert store. Operation might require administrator privileges. " +
                            SysErrorMessage(error));
  return *folder;
}

std::vector<TCertContext> TCertificateStoreFolder::Certificates() const {
  std::error_code error;
  if (!std::filesystem::exists(fPath, error)) return {};
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator entries(fPath, error), end; !error && entries != end;
       entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    // Hidden names are files still being written.
    if (name.starts_with(".") || !name.ends_with(".pem")) continue;
    names.push_back(name);
  }
  if (error) throw EOSError(platform::WinErrorFromErrno(error.value()), fPath);
  std::ranges::sort(names);
  std::vector<TCertContext> certificates;
  for (const auto& name : names) {
    std::string bytes;
    if (ReadBoundedFile(fPath + "/" + name, kMaxStoredFileBytes, bytes) != ERROR_SUCCESS) continue;
    if (auto certificate = TCertContext::FromBytes(bytes)) certificates.push_back(std::move(*certificate));
  }
  return certificates;
}

std::uint32_t TCertificateStoreFolder::Add(const TCertContext& certificate, EVP_PKEY* privateKey,
                                           bool replaceExisting) const {
  const std::string fingerPrint = GetFingerPrintFromCertContext(certificate);
  const std::string certificatePath = fPath + "/" + fingerPrint + ".pem";
  std::string keyTemporary;
  if (privateKey != nullptr) {
    if (const auto error =
            WriteTemporaryBeside(KeyPath(fingerPrint), PrivateKeyPem(privateKey), kKeyMode, keyTemporary);
        error != ERROR_SUCCESS)
      return error;
  }
  const auto dropKey = [&] {
    if (!keyTemporary.empty()) (void)platform::DeleteFile(keyTemporary);
  };
  std::string certificateTemporary;
  std::uint32_t error =
      WriteTemporaryBeside(certificatePath, certificate.ToPem(), kCertificateMode, certificateTemporary);
  if (error != ERROR_SUCCESS) {
    dropKey();
    return error;
  }
  error = platform::RenamePath(certificateTemporary, certificatePath, replaceExisting);
  if (error != ERROR_SUCCESS) {
    (void)platform::DeleteFile(certificateTemporary);
    dropKey();
    return error;
  }
  if (!keyTemporary.empty()) {
    error = platform::RenamePath(keyTemporary, KeyPath(fingerPrint), true);
    if (error != ERROR_SUCCESS) dropKey();
  }
  return error;
}

std::string TCertificateStoreFolder::KeyPath(std::string_view fingerPrint) const {
  return fPath + "/" + std::string(fingerPrint) + ".key";
}

}  // namespace qel
