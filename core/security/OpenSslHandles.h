#pragma once
// Owning handles for the OpenSSL objects of the certificate code: each frees
// its object with the library's own function.

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace qel::openssl {

template <class T, void (*Free)(T*)>
struct TFreeWith {
  void operator()(T* object) const noexcept { Free(object); }
};

// BIO_free returns a value, so it needs a wrapper of the right shape.
inline void FreeBio(BIO* bio) noexcept { BIO_free(bio); }
inline void FreeX509Stack(STACK_OF(X509) * stack) noexcept { sk_X509_pop_free(stack, X509_free); }
// Only the stack: its certificates belong to others.
inline void FreeX509StackOnly(STACK_OF(X509) * stack) noexcept { sk_X509_free(stack); }
inline void FreeGeneralNames(GENERAL_NAMES* names) noexcept { GENERAL_NAMES_free(names); }

using TX509 = std::unique_ptr<X509, TFreeWith<X509, X509_free>>;
using TPrivateKey = std::unique_ptr<EVP_PKEY, TFreeWith<EVP_PKEY, EVP_PKEY_free>>;
using TKeyContext = std::unique_ptr<EVP_PKEY_CTX, TFreeWith<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using TPkcs12 = std::unique_ptr<PKCS12, TFreeWith<PKCS12, PKCS12_free>>;
using TX509Stack = std::unique_ptr<STACK_OF(X509), TFreeWith<STACK_OF(X509), FreeX509Stack>>;
// Lends certificates that live elsewhere, for as long as their owners do.
using TBorrowedX509Stack = std::unique_ptr<STACK_OF(X509), TFreeWith<STACK_OF(X509), FreeX509StackOnly>>;
using TX509Store = std::unique_ptr<X509_STORE, TFreeWith<X509_STORE, X509_STORE_free>>;
using TX509StoreContext = std::unique_ptr<X509_STORE_CTX, TFreeWith<X509_STORE_CTX, X509_STORE_CTX_free>>;
using TX509Name = std::unique_ptr<X509_NAME, TFreeWith<X509_NAME, X509_NAME_free>>;
using TGeneralNames = std::unique_ptr<GENERAL_NAMES, TFreeWith<GENERAL_NAMES, FreeGeneralNames>>;
using TBio = std::unique_ptr<BIO, TFreeWith<BIO, FreeBio>>;

}  // namespace qel::openssl
