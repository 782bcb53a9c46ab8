#include "test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace platform::testing {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  Check(key != nullptr, "key generation");
  return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Validity is given in seconds from now.
Cert NewCert(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
             long notBefore, long notAfter, const char* altNames, bool isCa) {
  static long serial = 1;
  Cert cert(X509_new(), X509_free);
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), notBefore);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), notAfter);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (isCa) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), signer, NID_subject_alt_name, altNames);
  }
  AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (issuer) AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
  Check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
  return cert;
}

void WritePem(const std::string& path, X509* cert) {
  FILE* f = std::fopen(path.c_str(), "w");
  Check(f != nullptr, "open cert file");
  PEM_write_X509(f, cert);
  std::fclose(f);
}

void WritePem(const std::string& path, EVP_PKEY* key) {
  FILE* f = std::fopen(path.c_str(), "w");
  Check(f != nullptr, "open key file");
  PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
}

TestPki Generate() {
  TestPki pki;
  std::string pattern = (std::filesystem::temp_directory_path() / "casino-pki-XXXXXX").string();
  Check(mkdtemp(pattern.data()) != nullptr, "temporary folder");
  pki.folder = pattern;
  const long day = 24 * 3600;
  const char* localNames = "DNS:localhost,IP:127.0.0.1";

  Key caKey = NewKey();
  Cert ca = NewCert("Casino Test CA", caKey.get(), nullptr, nullptr, -day, 30 * day, nullptr, true);
  pki.caFile = pki.folder + "/ca.pem";
  WritePem(pki.caFile, ca.get());
  pki.caDir = pki.folder + "/ca-dir";
  std::filesystem::create_directory(pki.caDir);
  char hashed[16];
  std::snprintf(hashed, sizeof hashed, "%08lx.0", X509_subject_name_hash(ca.get()));
  WritePem(pki.caDir + "/" + hashed, ca.get());

  auto issue = [&](const std::string& name, TestCertificate& out, long from, long to,
                   const char* altNames, bool selfSigned) {
    Key key = NewKey();
    Cert cert =
        selfSigned
            ? NewCert("localhost", key.get(), nullptr, nullptr, from, to, altNames, false)
            : NewCert("localhost", key.get(), ca.get(), caKey.get(), from, to, altNames, false);
    out.certFile = pki.folder + "/" + name + ".pem";
    out.keyFile = pki.folder + "/" + name + "-key.pem";
    WritePem(out.certFile, cert.get());
    WritePem(out.keyFile, key.get());
  };
  issue("good", pki.good, -3600, day, localNames, false);
  issue("self-signed", pki.selfSigned, -3600, day, localNames, true);
  issue("expired", pki.expired, -2 * day, -day, localNames, false);
  issue("wrong-host", pki.wrongHost, -3600, day, "DNS:other.example", false);
  return pki;
}

}  // namespace

const TestPki& GetTestPki() {
  // Never destroyed, so the exit handler that removes the folder can still read its name.
  static const TestPki* pki = [] {
    auto* generated = new TestPki(Generate());
    std::atexit([] { std::filesystem::remove_all(GetTestPki().folder); });
    return generated;
  }();
  return *pki;
}

}  // namespace platform::testing
