#include "core/net/DetachedSignature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace qel {
namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return false;
  bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  return !stream.bad();
}

}  // namespace

bool VerifyDetachedSignature(const std::string& file, const std::string& signatureFile,
                             std::string_view publicKeyPem) {
  if (publicKeyPem.empty()) return false;
  const std::unique_ptr<BIO, BioFree> keyText(BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())));
  if (!keyText) return false;
  const std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(keyText.get(), nullptr, nullptr, nullptr));
  if (!key) return false;
  std::vector<unsigned char> content;
  std::vector<unsigned char> signature;
  if (!ReadWholeFile(file, content) || !ReadWholeFile(signatureFile, signature) || signature.empty()) return false;
  const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) return false;
  return EVP_DigestVerify(context.get(), signature.data(), signature.size(), content.data(), content.size()) == 1;
}

}  // namespace qel
