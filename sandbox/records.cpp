/*
 * Builds the JSON the sandbox sends, from store records, settings and spin results. The functions
 * are independent and keep no state; a caller may wrap a result in Envelope or send it bare. Json
 * is an ordered type, so the order of the assignments is the order of the keys in the output, and
 * moving a line changes what is sent.
 */
#include "sandbox/records.h"

namespace sandbox::records {

Json Envelope(Json data, const std::string& message, const std::string& errorCode) {
  Json out;
  out["timestamp"] = IsoNow();
  out["errorCode"] = errorCode;
  // Data is taken by value and moved in, so a large record is not copied again; nullptr gives a
  // "data" key holding null.
  out["data"] = std::move(data);
  out["message"] = message;
  return out;
}

Json UserData(const UserRecord& user) {
  Json out;
  out["id"] = std::to_string(user.id);
  out["fullName"] = user.fullName;
  out["username"] = user.username;
  out["status"] = user.status;
  out["role"] = user.role;
  // The cast makes the amounts JSON floating-point numbers, so 1500 is written as 1500.0. Whole
  // numbers stay exact up to 2^53. The id above goes out as text instead.
  out["amount"] = static_cast<double>(user.amount);
  out["bank"] = static_cast<double>(user.bank);
  out["gold"] = static_cast<double>(user.gold);
  out["bankGold"] = static_cast<double>(user.bankGold);
  out["totalBetAmount"] = static_cast<double>(user.totalBet);
  out["totalPrizeAmount"] = static_cast<double>(user.totalPrize);
  out["totalClaimedBonus"] = static_cast<double>(user.totalClaimedBonus);
  // Tokens are only stored hashed, so the record never carries one.
  out["longLiveToken"] = nullptr;
  out["agentId"] = user.agentCode;
  out["selectedProfile"] = user.selectedProfile;
  return out;
}

Json AllInfoData(const InfoSettings& infos) {
  Json out;
  out["bannerImages"] = Json::array();
  out["announcement"] = infos.announcement;
  out["termsAndConditions"] = "";
  out["promotionImages"] = Json::array();
  Json contacts = Json::array();
  // A braced list in which every element is a pair starting with a string becomes a JSON object,
  // so each call appends one contact object, not nested arrays.
  contacts.push_back({{"name", "Telegram"}, {"content", infos.telegram}, {"imgUrl", ""}});
  contacts.push_back({{"name", "Viber"}, {"content", infos.viber}, {"imgUrl", ""}});
  out["contacts"] = std::move(contacts);
  Json version;
  version["version"] = 1;
  version["createdAt"] = "2026-01-01T00:00:00.000Z";
  version["updatedAt"] = "2026-01-01T00:00:00.000Z";
  version["createdBy"] = "sandbox";
  version["updatedBy"] = "sandbox";
  version["id"] = 1;
  version["title"] = infos.updateTitle;
  // The description field carries the update address, not prose; the text to show is in the title.
  version["description"] = infos.updateUrl;
  version["forgotPasswordUrl"] = "";
  version["versionCode"] = infos.versionCode;
  version["versionName"] = infos.versionName;
  version["forceUpdate"] = infos.forceUpdate;
  out["versionSetting"] = std::move(version);
  return out;
}

Json BalancePush(std::int64_t userId, const Balances& balances) {
  Json data;
  data["userId"] = std::to_string(userId);
  data["gold"] = static_cast<double>(balances.gold);
  data["amount"] = static_cast<double>(balances.amount);
  Json out;
  out["data"] = std::move(data);
  return out;
}

Json Notice(int status, const std::string& message) {
  Json out;
  out["status"] = status;
  out["message"] = message;
  return out;
}

Json GridJson(const Grid& grid) {
  Json out = Json::array();
  for (const auto& reel : grid) {
    Json cells = Json::array();
    // Symbols count from 0 inside the sandbox and from 1 in JSON, so symbol 0 is sent as 1.
    // requests::ReadGrid takes the 1 off again; the two must change together.
    for (int symbol : reel) cells.push_back(symbol + 1);
    out.push_back(std::move(cells));
  }
  return out;
}

Json SymbolMatches(const Evaluation& evaluation) {
  // Starts as an object so that a spin without wins gives an empty object rather than null.
  Json out = Json::object();
  for (const auto& win : evaluation.wins) {
    // The same shift by one as in GridJson, so these keys match the numbers in the grid. Keys are
    // unique: a second win for the same symbol would replace the first.
    out[std::to_string(win.symbol + 1)] = {{"count", win.count}, {"rowCount", win.rowCount}};
  }
  return out;
}

Json ChatMessage(const StoredMessage& message) {
  Json out;
  out["id"] = message.id;
  // The same user id goes out twice, as a number here and as text below.
  out["conversionId"] = message.userId;
  out["userId"] = std::to_string(message.userId);
  out["message"] = message.message;
  out["type"] = message.type;
  out["createdAt"] = message.createdAt;
  return out;
}

Json Notification(const StoredNotification& n) {
  Json out;
  out["version"] = 0;
  out["createdAt"] = n.createdAt;
  // The stored creation time serves for both fields.
  out["updatedAt"] = n.createdAt;
  out["createdBy"] = "ADMIN";
  out["updatedBy"] = "ADMIN";
  out["id"] = n.id;
  out["title"] = n.title;
  out["content"] = n.content;
  out["image"] = nullptr;
  out["notificationType"] = n.notificationType;
  out["userId"] = std::to_string(n.userId);
  out["sendNotificationId"] = nullptr;
  out["read"] = n.read;
  return out;
}

}  // namespace sandbox::records
