#pragma once
// The TLS cases the HTTP and WebSocket clients must judge alike, one table for both loopback
// tests: the certificate a server shows, and the ways a client may come to trust the test CA.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_certificates.h"

namespace platform::testing {

struct TlsCertificateCase {
  const char* name;
  const TestCertificate* certificate;
  // nullptr: accepted. The two TLS stacks word a host mismatch differently.
  const char* httpRefusal;
  const char* webSocketRefusal;
};

inline std::vector<TlsCertificateCase> TlsCertificateCases() {
  const TestPki& pki = GetTestPki();
  return {
      {"ca-signed", &pki.good, nullptr, nullptr},
      {"self-signed", &pki.selfSigned, "self-signed certificate", "self-signed certificate"},
      {"expired", &pki.expired, "certificate has expired", "certificate has expired"},
      {"wrong host", &pki.wrongHost,
       "no alternative certificate subject name matches target host name 'localhost'",
       "hostname mismatch"},
  };
}

// One way to trust the test CA (or none): the client option, or an environment variable.
struct TrustCase {
  const char* name;
  bool extraCaFile;      // the client's own option names the CA file
  const char* variable;  // nullptr: none set
  std::string value;
  bool trusted;           // whether a CA-signed certificate is then accepted
  bool httpOnly = false;  // curl's own variable
};

inline std::vector<TrustCase> TrustCases() {
  const TestPki& pki = GetTestPki();
  return {
      {"nothing", false, nullptr, "", false},
      {"extra CA file option", true, nullptr, "", true},
      {"SSL_CERT_FILE", false, "SSL_CERT_FILE", pki.caFile, true},
      {"SSL_CERT_DIR", false, "SSL_CERT_DIR", pki.caDir, true},
      {"CURL_CA_BUNDLE", false, "CURL_CA_BUNDLE", pki.caFile, true, true},
  };
}

// The trust variables as a case wants them for a scope: only `name` set (or none), whatever the
// machine had; restored afterwards.
class ScopedTrustEnvironment {
 public:
  ScopedTrustEnvironment(const char* name, const std::string& value) {
    for (const char* variable : kVariables) {
      const char* old = std::getenv(variable);
      previous_.emplace_back(variable, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(variable);
    }
    if (name) setenv(name, value.c_str(), 1);
  }
  ~ScopedTrustEnvironment() {
    for (const auto& [variable, old] : previous_) {
      if (old)
        setenv(variable, old->c_str(), 1);
      else
        unsetenv(variable);
    }
  }
  ScopedTrustEnvironment(const ScopedTrustEnvironment&) = delete;
  ScopedTrustEnvironment& operator=(const ScopedTrustEnvironment&) = delete;

 private:
  static constexpr const char* kVariables[] = {"SSL_CERT_FILE", "SSL_CERT_DIR", "CURL_CA_BUNDLE"};
  std::vector<std::pair<const char*, std::optional<std::string>>> previous_;
};

}  // namespace platform::testing
