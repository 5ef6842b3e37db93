#pragma once
// Checks a file against a detached signature: the SHA-256 signature that the
// publisher's private key made over the file's bytes, verified with the
// matching public key (PEM text).

#include <string>
#include <string_view>

namespace qel {

// True only when the key is a readable public key and the signature in
// signatureFile verifies over the bytes of file. An empty key, an unreadable
// file or a bad signature give False.
[[nodiscard]] bool VerifyDetachedSignature(const std::string& file, const std::string& signatureFile,
                                           std::string_view publicKeyPem);

}  // namespace qel
