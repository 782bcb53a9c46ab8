#pragma once
// The bearer token of the current account, held in memory. Every authenticated REST call reads
// it; it is set from the secure store when the lobby starts and when a guest account is
// generated. It is never logged. The process-wide launcher lobby::APIManager carries it; it
// lives here so that the REST convention needs nothing from the lobby.
#include <string>

namespace session {

class APIManager {
 public:
  static inline std::string Token;
};

}  // namespace session
