// A publisher's Ed25519 key pair made for one test, with the lines it gives:
// the key line for localversion.txt and signature lines over a message.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

#include "check/base64.h"
#include "check/version_signature.h"

struct PublisherKey {
  PublicKeyBytes publicKey;
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
  PublisherKey() {
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(publicKey.data(), secretKey);
  }
  std::string KeyLine() const {
    return std::string(kEd25519Prefix) +
           Base64Of(publicKey.data(), publicKey.size());
  }
  std::string SignatureLine(const std::string& message) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), secretKey);
    return std::string(kEd25519Prefix) + Base64Of(signature, sizeof signature);
  }
};
