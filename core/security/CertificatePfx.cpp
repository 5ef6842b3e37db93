// Reading PFX (PKCS #12) files.

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>

#include <array>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/logging/SecretMask.h"
#include "core/security/Certificate.h"
#include "core/security/CertificateStore.h"
#include "core/text/Format.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using namespace platform::winerror;

// Far more than any real PFX file; nothing larger is read into memory.
constexpr std::size_t kMaxPfxFileBytes = 16 << 20;
constexpr std::uint32_t kWrongPasswordError = 86;  // ERROR_INVALID_PASSWORD

// The password in a NUL-terminated copy that is wiped when done.
class TWipedPassword {
 public:
  explicit TWipedPassword(std::string_view password) : fText(password) {}
  ~TWipedPassword() { OPENSSL_cleanse(fText.data(), fText.size()); }
  TWipedPassword(const TWipedPassword&) = delete;
  TWipedPassword& operator=(const TWipedPassword&) = delete;
  [[nodiscard]] const char* CString() const noexcept { return fText.c_str(); }
  [[nodiscard]] bool Empty() const noexcept { return fText.empty(); }

 private:
  std::string fText;
};

std::string OpenSslErrorText() {
  std::array<char, 256> buffer{};
  const unsigned long code = ERR_peek_last_error();
  ERR_error_string_n(code, buffer.data(), buffer.size());
  ERR_clear_error();
  return code == 0 ? std::string("unknown error") : std::string(buffer.data());
}

[[noreturn]] void RaiseNotPfx(std::string_view filePath) {
  ERR_clear_error();
  throw EInvalidArgumentValue("pFilePath", filePath, "File could not be validated as a PFX file.");
}

[[noreturn]] void RaiseWrongPassword(std::string_view filePath) {
  ERR_clear_error();
  throw EOSError(Format(Translate("The given password seems to be wrong for this PFX file. Please check your input "
                                  "and try again.\r\n\r\nFile: %s"),
                        {filePath}),
                 kWrongPasswordError);
}

// The password that opens the file: an empty one may be stored as no
// password at all, so both forms are tried. Nothing when neither fits.
std::optional<const char*> MatchingPassword(PKCS12* pfx, const TWipedPassword& password) {
  // Without a MAC there is nothing to check against; parsing tells.
  if (PKCS12_mac_present(pfx) != 1) return password.CString();
  if (PKCS12_verify_mac(pfx, password.CString(), -1) == 1) return password.CString();
  if (password.Empty() && PKCS12_verify_mac(pfx, nullptr, 0) == 1) return nullptr;
  return std::nullopt;
}

}  // namespace

TPfxContents TCertificate::OpenPFXStoreFromFile(std::string_view filePath, std::string_view password) {
  // Whatever goes wrong below, its text must not carry the password.
  RegisterSecret(password);
  std::string bytes;
  if (const std::uint32_t error = ReadBoundedFile(filePath, kMaxPfxFileBytes, bytes); error == ERROR_INVALID_DATA)
    RaiseNotPfx(filePath);
  else if (error != ERROR_SUCCESS)
    throw EOSError(error, filePath);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const openssl::TPkcs12 pfx(d2i_PKCS12(nullptr, &data, static_cast<long>(bytes.size())));
  if (!pfx) RaiseNotPfx(filePath);

  const TWipedPassword wiped(password);
  const auto matching = MatchingPassword(pfx.get(), wiped);
  if (!matching) RaiseWrongPassword(filePath);
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  STACK_OF(X509)* others = nullptr;
  if (PKCS12_parse(pfx.get(), *matching, &key, &certificate, &others) != 1) {
    // Without a MAC a wrong password shows only here, as data that does not decrypt.
    if (PKCS12_mac_present(pfx.get()) != 1) RaiseWrongPassword(filePath);
    throw EInvalidOperation("Failed to import PFX certificate store: " + OpenSslErrorText());
  }
  TPfxContents contents;
  contents.PrivateKey.reset(key);
  const openssl::TX509Stack chain(others);
  if (certificate != nullptr) contents.Certificates.emplace_back(openssl::TX509(certificate));
  while (chain && sk_X509_num(chain.get()) > 0)
    contents.Certificates.emplace_back(openssl::TX509(sk_X509_shift(chain.get())));
  // A key whose certificate is not in the file belongs to nothing here.
  if (certificate == nullptr) contents.PrivateKey.reset();
  return contents;
}

}  // namespace qel
