#pragma once
// The envelope most endpoints answer in: when and how it went, the endpoint's own data (absent
// or null on failure) and a message for the player. Each answer is an alias of it with its own
// CASINO_JSON_RECORD line, so parse errors still name the answer ("UserRes").
#include <optional>
#include <string>

namespace lobby {

template <class Data>
struct ApiRes {
  std::string timestamp;
  std::string errorCode;
  std::optional<Data> data;
  std::string message;
};

}  // namespace lobby
