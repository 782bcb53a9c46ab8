#pragma once
// Certificates for TLS tests, made fresh with OpenSSL in a temporary folder: a test CA, a
// server certificate it signed for "localhost" and 127.0.0.1, and three that a client must
// refuse (self-signed, expired, issued for another host name).
#include <string>

namespace platform::testing {

struct TestCertificate {
  std::string certFile;
  std::string keyFile;
};

struct TestPki {
  std::string folder;
  std::string caFile;  // the CA a test trusts as an extra authority
  std::string caDir;   // a folder holding only that CA under its hashed name (SSL_CERT_DIR)
  TestCertificate good;
  TestCertificate selfSigned;
  TestCertificate expired;
  TestCertificate wrongHost;
};

// Writes the files once per process and returns them (generation takes a few milliseconds).
const TestPki& GetTestPki();

}  // namespace platform::testing
