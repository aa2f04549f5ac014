// OpenSSL's calls, from the system's libssl loaded at the first TLS
// connection rather than with the program: loading and relocating libssl and
// libcrypto at start took a twentieth of the time the window needs to appear,
// and most runs never speak TLS before their window is up.
#pragma once

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace platform {

// Every call tls.cpp makes. OpenSSL's macros (SSL_CTX_set_min_proto_version,
// BIO_set_retry_read and the like) are calls of the ctrl and flag calls.
#define QUORVEL_OPENSSL_CALLS(CALL)      \
  CALL(ASN1_STRING_get0_data)            \
  CALL(ASN1_STRING_length)               \
  CALL(BIO_clear_flags)                  \
  CALL(BIO_get_data)                     \
  CALL(BIO_get_new_index)                \
  CALL(BIO_meth_new)                     \
  CALL(BIO_meth_set_ctrl)                \
  CALL(BIO_meth_set_read)                \
  CALL(BIO_meth_set_write)               \
  CALL(BIO_new)                          \
  CALL(BIO_set_data)                     \
  CALL(BIO_set_flags)                    \
  CALL(BIO_set_init)                     \
  CALL(ERR_clear_error)                  \
  CALL(GENERAL_NAMES_free)               \
  CALL(OPENSSL_sk_num)                   \
  CALL(OPENSSL_sk_value)                 \
  CALL(SSL_CTX_ctrl)                     \
  CALL(SSL_CTX_free)                     \
  CALL(SSL_CTX_new)                      \
  CALL(SSL_CTX_set_default_verify_paths) \
  CALL(SSL_CTX_set_verify)               \
  CALL(SSL_connect)                      \
  CALL(SSL_ctrl)                         \
  CALL(SSL_free)                         \
  CALL(SSL_get1_peer_certificate)        \
  CALL(SSL_get_error)                    \
  CALL(SSL_get_verify_result)            \
  CALL(SSL_new)                          \
  CALL(SSL_read)                         \
  CALL(SSL_set_bio)                      \
  CALL(SSL_shutdown)                     \
  CALL(SSL_write)                        \
  CALL(TLS_client_method)                \
  CALL(X509_free)                        \
  CALL(X509_get_ext_d2i)

struct OpenSsl {
#define QUORVEL_OPENSSL_POINTER(name) decltype(&::name) name = nullptr;
  QUORVEL_OPENSSL_CALLS(QUORVEL_OPENSSL_POINTER)
#undef QUORVEL_OPENSSL_POINTER
};

// The calls, loaded on the first use; nullptr when the system has no libssl
// of the version the program was built for, or one that lacks a call (then
// no TLS connection starts).
const OpenSsl* LoadedOpenSsl();

}  // namespace platform
