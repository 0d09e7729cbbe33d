// Owning pointers for the OpenSSL objects the library keeps or passes around.
#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <memory>

namespace q6::signer {

// The free function is a template argument, so each unique_ptr alias calls its own OpenSSL release
// function with no stored deleter state.
template <typename T, void (*Free)(T*)>
struct OpenSslDeleter {
  // unique_ptr only calls the deleter for a non-null pointer.
  void operator()(T* p) const { Free(p); }
};
// This wrapper exists because BIO_free returns int, which does not fit the void(T*) parameter.
inline void FreeBio(BIO* b) { BIO_free(b); }
// Frees every certificate in the stack and then the stack itself.
inline void FreeCertificates(STACK_OF(X509)* s) { sk_X509_pop_free(s, X509_free); }

using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO, FreeBio>>;
using X509Ptr = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, OpenSslDeleter<PKCS12, PKCS12_free>>;
using Pkcs7Ptr = std::unique_ptr<PKCS7, OpenSslDeleter<PKCS7, PKCS7_free>>;
using CertificatesPtr =
    std::unique_ptr<STACK_OF(X509), OpenSslDeleter<STACK_OF(X509), FreeCertificates>>;
using DigestContextPtr = std::unique_ptr<EVP_MD_CTX, OpenSslDeleter<EVP_MD_CTX, EVP_MD_CTX_free>>;

}  // namespace q6::signer
