#pragma once
// Test double of the VPN plug-in: answers `isConnected` from a script (the last answer
// repeating), can fail either call, and records what it was asked.
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vpn/vpn_plugin.h"

namespace platform {

class ScriptedVpn : public VpnBackend {
 public:
  std::vector<bool> connectedAnswers = {true};
  std::optional<std::string> connectFailure;    // connect throws this
  std::optional<std::string> isConnectedFailure;  // isConnected throws this
  std::string route;                            // what Route() gives once connected

  std::vector<std::string> keys;  // every key connect was given
  int polls = 0;

  void Connect(const std::string& key) override {
    keys.push_back(key);
    if (connectFailure) throw std::runtime_error(*connectFailure);
  }
  bool IsConnected() override {
    if (isConnectedFailure) throw std::runtime_error(*isConnectedFailure);
    bool answer = connectedAnswers.empty()
                      ? false
                      : connectedAnswers[std::min<std::size_t>(polls, connectedAnswers.size() - 1)];
    ++polls;
    up_ = up_ || answer;
    return answer;
  }
  std::string Route() const override { return up_ ? route : std::string(); }

 private:
  bool up_ = false;
};

}  // namespace platform
