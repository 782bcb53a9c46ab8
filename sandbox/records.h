#pragma once
// The JSON records the sandbox answers with, built in the key order the app reads.
#include <string>

#include <nlohmann/json.hpp>

#include "sandbox/server.h"
#include "sandbox/slot_engine.h"
#include "sandbox/store.h"

namespace sandbox::records {

using Json = nlohmann::ordered_json;

// {timestamp, errorCode, data, message}
Json Envelope(Json data, const std::string& message, const std::string& errorCode = "");
Json UserData(const UserRecord& user);
Json AllInfoData(const InfoSettings& infos);
Json BalancePush(std::int64_t userId, const Balances& balances);
Json Notice(int status, const std::string& message);
// 1-based symbol numbers, reel by reel.
Json GridJson(const Grid& grid);
// Symbol number (decimal text) to {count, rowCount}.
Json SymbolMatches(const Evaluation& evaluation);
Json ChatMessage(const StoredMessage& message);
Json Notification(const StoredNotification& notification);

}  // namespace sandbox::records
