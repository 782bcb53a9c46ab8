#include "sandbox/vip_routes.h"

#include <cmath>
#include <string>

#include "sandbox/context.h"
#include "sandbox/lobby_routes.h"
#include "sandbox/log.h"
#include "sandbox/records.h"
#include "sandbox/vip_store.h"

namespace sandbox {
namespace {

namespace http = boost::beast::http;
using records::Json;

Json LevelJson(const VipLevelRow& level) {
  Json out;
  out["id"] = level.id;
  out["name"] = level.name;
  out["minimumDepositAmount"] = level.minimumDepositAmount;
  out["points"] = level.points;
  out["dailyBonusPercentage"] = level.dailyBonusPercentage;
  out["weeklyBonusPercentage"] = level.weeklyBonusPercentage;
  return out;
}

Json ProgressJson(const VipProgressRow& p) {
  Json out;
  out["currentVipLevelId"] = p.currentVipLevelId;
  out["nextVipLevelId"] = p.nextVipLevelId;
  out["totalDepositAmount"] = p.totalDepositAmount;
  out["points"] = p.points;
  return out;
}

Json BonusJson(const BonusRow& b) {
  Json out;
  out["id"] = b.id;
  out["lossAmount"] = b.lossAmount;
  out["bonusPercentage"] = b.bonusPercentage;
  out["bonusAmount"] = static_cast<double>(b.bonusAmount);
  out["bonusTransactionType"] = "BONUS";
  out["bonusType"] = b.bonusType;
  return out;
}

// "user/vip/bonus/<digits>/claim" gives the id; anything else nothing.
std::optional<std::int64_t> ClaimId(std::string_view route) {
  constexpr std::string_view kPrefix = "user/vip/bonus/";
  constexpr std::string_view kSuffix = "/claim";
  if (!route.starts_with(kPrefix) || !route.ends_with(kSuffix)) return std::nullopt;
  std::string_view digits = route.substr(kPrefix.size());
  if (digits.size() <= kSuffix.size()) return std::nullopt;
  digits.remove_suffix(kSuffix.size());
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  std::int64_t id = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  return id;
}

HttpResponse Wrong(const HttpRequest& req, http::verb allowed) {
  return MethodNotAllowed(req, allowed);
}

std::optional<double> NumberMember(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_number()) return std::nullopt;
  double value = it->get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<HttpResponse> HandleVipRest(Context& context, const HttpRequest& req,
                                          std::string_view route, std::int64_t userId) {
  const unsigned version = req.version();
  if (route == "user/vip") {
    if (req.method() != http::verb::get) return Wrong(req, http::verb::get);
    VipStore vip(*context.store);
    Json levels = Json::array();
    for (const VipLevelRow& level : VipLevels()) levels.push_back(LevelJson(level));
    Json data;
    data["vipLevels"] = std::move(levels);
    data["progress"] = ProgressJson(vip.Progress(userId));
    return LobbyJsonResponse(version, http::status::ok, records::Envelope(std::move(data), "OK"));
  }
  if (route == "user/vip/bonus/check") {
    if (req.method() != http::verb::get) return Wrong(req, http::verb::get);
    VipStore vip(*context.store);
    vip.OpenWelcomeBonus(userId, context.options.welcomeBonus);
    Json data = Json::array();
    for (const BonusRow& bonus : vip.OpenBonuses(userId)) data.push_back(BonusJson(bonus));
    return LobbyJsonResponse(version, http::status::ok, records::Envelope(std::move(data), "OK"));
  }
  if (!route.starts_with("user/vip/bonus/")) return std::nullopt;
  auto id = ClaimId(route);
  if (!id) return ErrorResponse(version, http::status::not_found, "NOT_FOUND", "Not found");
  if (req.method() != http::verb::post) return Wrong(req, http::verb::post);
  VipStore vip(*context.store);
  ClaimResult claim = vip.Claim(userId, *id);
  switch (claim.outcome) {
    case ClaimOutcome::NotFound:
      return ErrorResponse(version, http::status::not_found, "BONUS_NOT_FOUND", "No such bonus");
    case ClaimOutcome::AlreadyClaimed:
      LogWarning("Bonus " + std::to_string(*id) + " claimed again by user " +
                 std::to_string(userId));
      return ErrorResponse(version, http::status::conflict, "BONUS_ALREADY_CLAIMED",
                           "Bonus already claimed");
    case ClaimOutcome::Claimed:
      break;
  }
  LogInfo("Bonus " + std::to_string(*id) + " of " + std::to_string(claim.bonusAmount) +
          " credited to user " + std::to_string(userId));
  context.PushBalance(userId, claim.balances);
  Json data;
  data["claimedBonus"] = true;
  data["bonusAmount"] = static_cast<double>(claim.bonusAmount);
  return LobbyJsonResponse(version, http::status::ok,
                           records::Envelope(std::move(data), "Bonus claimed"));
}

std::optional<AdminResult> HandleVipAdmin(Context& context, std::string_view action,
                                          std::int64_t userId, const nlohmann::json& body) {
  if (action == "bonus") {
    auto type = requests::StringMember(body, "bonusType");
    if (!type || (*type != "DAILY" && *type != "WEEKLY")) {
      return AdminResult::Failure(400, "bonusType must be DAILY or WEEKLY");
    }
    auto amount = requests::IntegerMember(body, "amount");
    if (!amount || *amount <= 0)
      return AdminResult::Failure(400, "amount must be a positive integer");
    double loss = NumberMember(body, "lossAmount").value_or(0);
    double percentage = NumberMember(body, "bonusPercentage").value_or(0);
    VipStore vip(*context.store);
    if (!context.store->GetUser(userId)) return AdminResult::Failure(404, "unknown user");
    auto granted = vip.Grant(userId, *type, loss, percentage, *amount);
    if (!granted)
      return AdminResult::Failure(409, "a " + *type + " bonus is already open for this user");
    LogInfo("A " + *type + " bonus of " + std::to_string(*amount) + " opened for user " +
            std::to_string(userId));
    return AdminResult{200,
                       {},
                       {{"id", granted->id},
                        {"bonusType", granted->bonusType},
                        {"bonusAmount", granted->bonusAmount}}};
  }
  if (action == "vip") {
    auto points = NumberMember(body, "points");
    if (!points || *points < 0)
      return AdminResult::Failure(400, "points must be a number of at least 0");
    double deposit = NumberMember(body, "totalDepositAmount").value_or(0);
    if (deposit < 0) return AdminResult::Failure(400, "totalDepositAmount cannot be negative");
    VipStore vip(*context.store);
    if (!vip.SetProgress(userId, *points, deposit))
      return AdminResult::Failure(404, "unknown user");
    return AdminResult{200, {}, ProgressJson(vip.Progress(userId))};
  }
  return std::nullopt;
}

}  // namespace sandbox
