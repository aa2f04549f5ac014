/*
 * Builds a fixed set of P-256 certificates for TLS tests in memory and writes it to a folder as
 * PEM and DER files. MakeSet issues a root CA, an intermediate CA and an unrelated CA. It then
 * issues one leaf per identity from a table of rows that set names, validity and issuer.
 * kIdentityNames maps each TestCertificates member to the stem of its file names.
 * TestCertificatesIn and WriteTestCertificates both use that table, so paths and contents agree.
 * The set is generated once per process, and every folder written gets the same keys and
 * certificates.
 */
#include "tests/support/test_certificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/test_environment.h"

namespace test_server {
namespace {

// One deleter type handles several OpenSSL types through overloads, so unique_ptr frees each
// object with its own free function.
struct Free {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  void operator()(X509* certificate) const { X509_free(certificate); }
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Certificate = std::unique_ptr<X509, Free>;

constexpr long kDay = 24 * 60 * 60;

void Require(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string("test certificates: ") + what);
  }
}

// EVP_EC_gen returns null on failure, and Require turns that into an exception.
Key NewKey() {
  Key key(EVP_EC_gen("P-256"));
  Require(key != nullptr, "no P-256 key");
  return key;
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // Passing the issuer lets "keyid:always" copy the issuer's subject key identifier. "hash" is
  // computed from the certificate's own public key, which X509_set_pubkey must already have set.
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension =
      X509V3_EXT_nconf_nid(nullptr, &context, nid, value);
  Require(extension != nullptr, value);
  // X509_add_ext stores its own copy, so the extension is freed here.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

struct Validity {
  long fromSeconds;  // relative to now
  long toSeconds;
};
// Valid from one day ago until 365 days from now. The day of slack in the past covers small clock
// differences.
constexpr Validity kCurrent{-kDay, 365 * kDay};

// A certificate for key under name, signed by issuerKey as issuer (itself
// when issuer is null). names: the subjectAltName; empty for a CA, and for a
// leaf without one.
Certificate Issue(EVP_PKEY* key, const char* commonName, bool authority,
                  const char* names, Validity validity, X509* issuer,
                  EVP_PKEY* issuerKey) {
  // One generator, seeded once, serves every call, so serials do not repeat within a run.
  static std::mt19937_64 serials(std::random_device{}());
  Certificate certificate(X509_new());
  X509* c = certificate.get();
  X509_set_version(c, X509_VERSION_3);
  // Serials differ within the process: a client may cache by issuer+serial.
  ASN1_INTEGER_set_uint64(X509_get_serialNumber(c), serials() >> 1);
  X509_gmtime_adj(X509_getm_notBefore(c), validity.fromSeconds);
  X509_gmtime_adj(X509_getm_notAfter(c), validity.toSeconds);
  X509_set_pubkey(c, key);
  X509_NAME* subject = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(
      subject, "O", MBSTRING_ASC,
      reinterpret_cast<const unsigned char*>("Quorvel tests"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName),
                             -1, -1, 0);
  // A null issuer makes the certificate its own signer: it gets its own subject as issuer name
  // and, further down, is signed with its own key.
  X509* signer = issuer != nullptr ? issuer : c;
  X509_set_issuer_name(c, X509_get_subject_name(signer));
  AddExtension(c, signer, NID_subject_key_identifier, "hash");
  if (issuer != nullptr) {
    AddExtension(c, signer, NID_authority_key_identifier, "keyid:always");
  }
  if (authority) {
    AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(c, signer, NID_key_usage, "critical,digitalSignature");
    AddExtension(c, signer, NID_ext_key_usage, "serverAuth");
    // An empty names string adds no subjectAltName. The commonNameOnly identity relies on this.
    if (*names != '\0') {
      AddExtension(c, signer, NID_subject_alt_name, names);
    }
  }
  Require(
      X509_sign(c, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0,
      "cannot sign");
  return certificate;
}

std::string BioText(BIO* bio) {
  char* data = nullptr;
  // The pointer refers to memory inside the BIO. It is copied into the string before the caller's
  // BIO is freed.
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::string Pem(X509* certificate) {
  std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(bio.get(), certificate);
  return BioText(bio.get());
}

std::string Pem(EVP_PKEY* key) {
  std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr,
                           nullptr);
  return BioText(bio.get());
}

std::string Der(X509* certificate) {
  std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
  // DER is binary; std::string holds it, including any zero bytes.
  i2d_X509_bio(bio.get(), certificate);
  return BioText(bio.get());
}

struct NamedIdentity {
  const char* name;
  TlsIdentity TestCertificates::*member;
};

// Every identity of the set, by the stem of its file names.
const NamedIdentity kIdentityNames[] = {
    {"good", &TestCertificates::good},
    {"through-intermediate", &TestCertificates::throughIntermediate},
    {"intermediate-not-sent", &TestCertificates::intermediateNotSent},
    {"unknown-issuer", &TestCertificates::unknownIssuer},
    {"self-signed", &TestCertificates::selfSigned},
    {"expired", &TestCertificates::expired},
    {"not-yet-valid", &TestCertificates::notYetValid},
    {"other-host", &TestCertificates::otherHost},
    {"dns-name-only", &TestCertificates::dnsNameOnly},
    {"common-name-only", &TestCertificates::commonNameOnly},
    {"bad-names", &TestCertificates::badNames},
    {"wildcard", &TestCertificates::wildcard},
};

const char* Stem(TlsIdentity TestCertificates::*member) {
  for (const NamedIdentity& identity : kIdentityNames) {
    if (identity.member == member) {
      return identity.name;
    }
  }
  // A member missing from the table gets an empty stem.
  return "";
}

struct IdentityText {
  TlsIdentity TestCertificates::*member;
  std::string certificate;
  std::string key;
  std::string chain;
};

struct SetText {
  std::string rootPem;
  std::string rootDer;
  std::string intermediatePem;
  std::vector<IdentityText> identities;
};

SetText MakeSet() {
  const char* kBothNames = "DNS:localhost,IP:127.0.0.1";
  // Expired: valid from 60 days ago until 30 days ago. Not yet valid: valid from 30 days ahead
  // until 60 days ahead.
  constexpr Validity kExpired{-60 * kDay, -30 * kDay};
  constexpr Validity kNotYetValid{30 * kDay, 60 * kDay};
  Key rootKey = NewKey();
  Certificate root = Issue(rootKey.get(), "Quorvel Test Root CA", true, "",
                           {-kDay, 10 * 365 * kDay}, nullptr, nullptr);
  Key intermediateKey = NewKey();
  Certificate intermediate =
      Issue(intermediateKey.get(), "Quorvel Test Intermediate CA", true, "",
            kCurrent, root.get(), rootKey.get());
  Key strangerKey = NewKey();
  // This CA is self-signed and never written to the bundle, so leaves it signs have an issuer the
  // client does not know.
  Certificate stranger = Issue(strangerKey.get(), "Quorvel Unknown Root CA",
                               true, "", kCurrent, nullptr, nullptr);

  // Holds the root as PEM and DER and the intermediate as PEM. The identities are added by the
  // loop below.
  SetText set{Pem(root.get()), Der(root.get()), Pem(intermediate.get()), {}};
  using T = TestCertificates;
  const struct {
    TlsIdentity TestCertificates::*member;
    const char* names;
    Validity validity;
    X509* issuer;  // null: self-signed
    EVP_PKEY* issuerKey;
    // The default lets rows leave this out. For example, the good row gets the common name "good",
    // and commonNameOnly gets "localhost".
    const char* commonName = nullptr;  // null: the stem of its file names
  } rows[] = {
      {&T::good, kBothNames, kCurrent, root.get(), rootKey.get()},
      {&T::throughIntermediate, kBothNames, kCurrent, intermediate.get(),
       intermediateKey.get()},
      {&T::unknownIssuer, kBothNames, kCurrent, stranger.get(),
       strangerKey.get()},
      {&T::selfSigned, kBothNames, kCurrent, nullptr, nullptr},
      {&T::expired, kBothNames, kExpired, root.get(), rootKey.get()},
      {&T::notYetValid, kBothNames, kNotYetValid, root.get(), rootKey.get()},
      {&T::otherHost, "DNS:other.example", kCurrent, root.get(), rootKey.get()},
      {&T::dnsNameOnly, "DNS:localhost", kCurrent, root.get(), rootKey.get()},
      {&T::commonNameOnly, "", kCurrent, root.get(), rootKey.get(),
       "localhost"},
      {&T::badNames,
       "DNS:*,DNS:local*,DNS:*host,DNS:*.test,DNS:*.com,"
       "DNS:up*.example.test,DNS:www.*.example,DNS:127.0.0.1",
       kCurrent, root.get(), rootKey.get()},
      {&T::wildcard, "DNS:*.example.test", kCurrent, root.get(), rootKey.get()},
  };
  for (const auto& row : rows) {
    Key key = NewKey();
    Certificate leaf =
        Issue(key.get(), row.commonName ? row.commonName : Stem(row.member),
              false, row.names, row.validity, row.issuer, row.issuerKey);
    const std::string leafPem = Pem(leaf.get());
    // Pointer comparison picks out the one row whose issuer is the intermediate.
    const bool throughIntermediate = row.issuer == intermediate.get();
    set.identities.push_back(
        {row.member, leafPem, Pem(key.get()),
         throughIntermediate ? leafPem + set.intermediatePem : leafPem});
    if (throughIntermediate) {
      // The same leaf and key with the intermediate left out of the chain.
      set.identities.push_back(
          {&T::intermediateNotSent, leafPem, Pem(key.get()), leafPem});
    }
  }
  return set;
}

}  // namespace

// This only builds paths and writes no files. For example, the stem "good" gives good.pem,
// good-key.pem and good-chain.pem inside folder.
TestCertificates TestCertificatesIn(const std::filesystem::path& folder) {
  TestCertificates paths;
  paths.folder = folder;
  paths.caBundle = folder / "ca-bundle.pem";
  paths.rootDer = folder / "root.der";
  paths.intermediate = folder / "intermediate.pem";
  for (const NamedIdentity& identity : kIdentityNames) {
    const std::string stem = identity.name;
    TlsIdentity& out = paths.*identity.member;
    out.certificate = folder / (stem + ".pem");
    out.key = folder / (stem + "-key.pem");
    out.chain = folder / (stem + "-chain.pem");
  }
  return paths;
}

TestCertificates WriteTestCertificates(const std::filesystem::path& folder) {
  // A static keeps MakeSet to one run per process, however many folders are written.
  static const SetText set = MakeSet();
  std::filesystem::create_directories(folder);
  const TestCertificates paths = TestCertificatesIn(folder);
  WriteWholeFile(paths.caBundle, set.rootPem);
  WriteWholeFile(paths.rootDer, set.rootDer);
  WriteWholeFile(paths.intermediate, set.intermediatePem);
  for (const IdentityText& identity : set.identities) {
    const TlsIdentity& out = paths.*identity.member;
    WriteWholeFile(out.certificate, identity.certificate);
    WriteWholeFile(out.key, identity.key);
    WriteWholeFile(out.chain, identity.chain);
  }
  return paths;
}

const TestCertificates& SharedTestCertificates() {
  struct Shared {
    TestCertificates certificates = WriteTestCertificates(NewTestFolder());
    // The folder is removed when the static is destroyed at process exit. The error_code overload
    // keeps a failed removal from throwing.
    ~Shared() {
      std::error_code ignored;
      std::filesystem::remove_all(certificates.folder, ignored);
    }
  };
  static const Shared shared;
  return shared.certificates;
}

void TrustOnlyTestRoot(const TestCertificates& certificates) {
  // OpenSSL's default verify locations honour these variables. The bundle holds the test root
  // alone, so only chains that lead to it verify.
  SetEnvironment("SSL_CERT_FILE", certificates.caBundle.string());
  SetEnvironment("SSL_CERT_DIR", certificates.folder.string());
}

}  // namespace test_server
