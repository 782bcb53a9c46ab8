#include "sandbox/admin.h"

#include "sandbox/context.h"
#include "sandbox/log.h"
#include "sandbox/messaging_routes.h"
#include "sandbox/records.h"
#include "sandbox/vip_routes.h"
#include "sandbox/wallet_routes.h"

namespace sandbox {
namespace {

records::Json BalancesJson(std::int64_t userId, const Balances& b) {
  return {{"userId", std::to_string(userId)}, {"amount", b.amount}, {"gold", b.gold}};
}

// User ids arrive as numbers or as the decimal text the app sees.
std::optional<std::int64_t> UserIdOf(const nlohmann::json& body) {
  if (auto id = requests::IntegerMember(body, "userId")) return id;
  if (auto text = requests::StringMember(body, "userId")) {
    try {
      std::size_t used = 0;
      long long id = std::stoll(*text, &used);
      if (used == text->size()) return id;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

}  // namespace

AdminResult Admin::CreditDeposit(std::int64_t userId, std::int64_t amount) {
  if (amount <= 0 || amount > kMaxMoney) {
    return AdminResult::Failure(400, "amount must be from 1 to " + std::to_string(kMaxMoney));
  }
  auto balances = context_.store->AddToMain(userId, amount);
  if (!balances) {
    if (!context_.store->GetUser(userId)) return AdminResult::Failure(404, "unknown user");
    return AdminResult::Failure(409, "the balance would pass " + std::to_string(kMaxMoney));
  }
  LogInfo("Deposit of " + std::to_string(amount) + " credited to user " + std::to_string(userId));
  context_.PushBalance(userId, *balances);
  return {200, {}, BalancesJson(userId, *balances)};
}

AdminResult Admin::SetBalance(std::int64_t userId, std::optional<std::int64_t> amount,
                              std::optional<std::int64_t> gold, std::optional<std::int64_t> bank,
                              std::optional<std::int64_t> bankGold) {
  for (const auto& value : {amount, gold, bank, bankGold}) {
    if (value && (*value < 0 || *value > kMaxMoney)) {
      return AdminResult::Failure(400, "balances must be from 0 to " + std::to_string(kMaxMoney));
    }
  }
  auto balances = context_.store->SetBalances(userId, amount, gold, bank, bankGold);
  if (!balances) return AdminResult::Failure(404, "unknown user");
  context_.PushBalance(userId, *balances);
  return {200, {}, BalancesJson(userId, *balances)};
}

AdminResult Admin::ListUsers() {
  records::Json users = records::Json::array();
  for (const auto& user : context_.store->ListUsers()) {
    users.push_back({{"id", std::to_string(user.id)},
                     {"username", user.username},
                     {"fullName", user.fullName},
                     {"amount", user.amount},
                     {"gold", user.gold},
                     {"bank", user.bank},
                     {"bankGold", user.bankGold},
                     {"totalBetAmount", user.totalBet},
                     {"totalPrizeAmount", user.totalPrize}});
  }
  return {200, {}, std::move(users)};
}

AdminResult Admin::PostChatReply(std::int64_t userId, const std::string& message,
                                 const std::string& type) {
  if (message.empty()) return AdminResult::Failure(400, "message is required");
  if (!context_.store->GetUser(userId)) return AdminResult::Failure(404, "unknown user");
  StoredMessage stored = context_.store->AddChatMessage(userId, "ADMIN", message, type);
  int delivered = context_.Deliver(userId, kChatQueue, records::ChatMessage(stored).dump());
  return {200, {}, {{"id", stored.id}, {"delivered", delivered}}};
}

AdminResult Admin::PushNotification(std::int64_t userId, const std::string& title,
                                    const std::string& content,
                                    const std::string& notificationType) {
  if (content.empty() || notificationType.empty()) {
    return AdminResult::Failure(400, "content and notificationType are required");
  }
  if (!context_.store->GetUser(userId)) return AdminResult::Failure(404, "unknown user");
  StoredNotification stored =
      context_.store->AddNotification(userId, title, content, notificationType);
  int delivered =
      context_.Deliver(userId, kNotificationQueue, records::Notification(stored).dump());
  return {200, {}, {{"id", stored.id}, {"delivered", delivered}}};
}

AdminResult Admin::ChatHistory(std::int64_t userId) {
  if (!context_.store->GetUser(userId)) return AdminResult::Failure(404, "unknown user");
  records::Json messages = records::Json::array();
  for (const auto& m : context_.store->ChatMessages(userId)) {
    records::Json entry = records::ChatMessage(m);
    entry["sender"] = m.sender;
    messages.push_back(std::move(entry));
  }
  return {200, {}, std::move(messages)};
}

AdminResult Admin::QueueSpins(std::int64_t userId, std::vector<requests::SpinScript> scripts) {
  if (!context_.store->GetUser(userId)) return AdminResult::Failure(404, "unknown user");
  std::size_t count = scripts.size();
  context_.scripts.Push(userId, std::move(scripts));
  return {200, {}, {{"queued", count}}};
}

AdminResult Admin::PictureRequests() {
  AdminResult result;
  result.data = nlohmann::ordered_json::object();
  for (const auto& [path, count] : context_.pictures.RequestCounts()) result.data[path] = count;
  return result;
}

AdminResult Admin::Handle(std::string_view action, const nlohmann::json& body) {
  if (action == "users") return ListUsers();
  if (action == "picture-requests") return PictureRequests();
  if (!body.is_object()) return AdminResult::Failure(400, "body must be a JSON object");
  auto userId = UserIdOf(body);
  if (!userId) return AdminResult::Failure(400, "userId is required");
  if (action == "deposit") {
    auto amount = requests::IntegerMember(body, "amount");
    if (!amount) return AdminResult::Failure(400, "amount must be an integer");
    return CreditDeposit(*userId, *amount);
  }
  if (action == "set-balance") {
    auto read = [&](const char* key) { return requests::IntegerMember(body, key); };
    for (const char* key : {"amount", "gold", "bank", "bankGold"}) {
      if (body.contains(key) && !read(key))
        return AdminResult::Failure(400, std::string(key) + " must be an integer");
    }
    return SetBalance(*userId, read("amount"), read("gold"), read("bank"), read("bankGold"));
  }
  if (action == "chat") {
    auto message = requests::StringMember(body, "message");
    if (!message) return AdminResult::Failure(400, "message must be a string");
    return PostChatReply(*userId, *message, requests::StringMember(body, "type").value_or("TEXT"));
  }
  if (action == "notify") {
    auto content = requests::StringMember(body, "content");
    auto type = requests::StringMember(body, "notificationType");
    if (!content || !type)
      return AdminResult::Failure(400, "content and notificationType must be strings");
    return PushNotification(*userId, requests::StringMember(body, "title").value_or(""), *content,
                            *type);
  }
  if (action == "chat-history") return ChatHistory(*userId);
  if (action == "script") {
    auto spins = body.find("spins");
    if (spins == body.end() || !spins->is_array() || spins->size() > 1000) {
      return AdminResult::Failure(400, "spins must be a list");
    }
    std::vector<requests::SpinScript> scripts;
    for (const auto& entry : *spins) {
      auto script = requests::ReadSpinScript(entry);
      if (!script) return AdminResult::Failure(400, script.error);
      scripts.push_back(std::move(*script.value));
    }
    return QueueSpins(*userId, std::move(scripts));
  }
  if (auto vip = HandleVipAdmin(context_, action, *userId, body)) return std::move(*vip);
  if (auto wallet = HandleWalletAdmin(context_, action, *userId, body)) return std::move(*wallet);
  if (auto messaging = HandleMessagingAdmin(context_, action, *userId, body))
    return std::move(*messaging);
  return AdminResult::Failure(404, "unknown admin action");
}

}  // namespace sandbox
