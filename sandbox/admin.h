#pragma once
// Operator actions for tests and people trying the app: credit a deposit, set balances, list
// users, post a support reply, push a notification, force the next spins of a user.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sandbox/requests.h"

namespace sandbox {

struct Context;

struct AdminResult {
  int status = 200;  // HTTP status of the admin path
  std::string error;
  nlohmann::ordered_json data;
  bool ok() const { return status < 300; }
  static AdminResult Failure(int status, std::string error) {
    return AdminResult{status, std::move(error), nullptr};
  }
};

class Admin {
 public:
  explicit Admin(Context& context) : context_(context) {}

  AdminResult CreditDeposit(std::int64_t userId, std::int64_t amount);
  AdminResult SetBalance(std::int64_t userId, std::optional<std::int64_t> amount,
                         std::optional<std::int64_t> gold, std::optional<std::int64_t> bank = {},
                         std::optional<std::int64_t> bankGold = {});
  AdminResult ListUsers();
  AdminResult PostChatReply(std::int64_t userId, const std::string& message,
                            const std::string& type = "TEXT");
  AdminResult PushNotification(std::int64_t userId, const std::string& title,
                               const std::string& content, const std::string& notificationType);
  // The stored support chat of a user, oldest first.
  AdminResult ChatHistory(std::int64_t userId);
  // Picture requests per path since the server started ({"/images/games/x.png": 2, …}).
  AdminResult PictureRequests();
  AdminResult QueueSpins(std::int64_t userId, std::vector<requests::SpinScript> scripts);

  // One named action with a JSON body: "deposit", "set-balance", "users", "chat", "notify",
  // "chat-history", "script", "picture-requests". The admin path and the command line both come
  // through here.
  AdminResult Handle(std::string_view action, const nlohmann::json& body);

 private:
  Context& context_;
};

}  // namespace sandbox
