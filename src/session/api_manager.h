#pragma once
// APIManager: the in-memory bearer token of the current account. Every authenticated REST call
// reads it; it is set from the secure store when the lobby starts and when a guest account is
// generated. It is never logged.
#include <string>

namespace session {

class APIManager {
 public:
  static inline std::string Token;
};

}  // namespace session
