#pragma once
// The deployment values the client is built or launched with. The shell fills one from its
// flags or configuration file and hands it to GlobalValueManager::Configure before the first
// scene loads; nothing in the client writes these values afterwards.
#include <string>

namespace session {

struct ServiceConfig {
  std::string apiUrl;        // https://host/ (ends in "/"); REST paths "api/v1/..." follow it
  std::string wsUrl;         // wss://host/api/v1/ws, the messaging socket
  std::string host;          // the API host name alone
  std::string WebsocketUrl;  // wss://game-host, no path, no trailing "/"
  std::string agentcode;     // the operator's agent code, sent with every REST call
  std::string ImageUrl;      // prefix of product image addresses; usually empty
  std::string updateLink;    // default update-site address when the server has named none
  std::string caFile;        // PEM certificate authorities trusted beside the system's; optional
};

}  // namespace session
