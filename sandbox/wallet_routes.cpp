#include "sandbox/wallet_routes.h"

#include <stb/stb_image_write.h>
#include <boost/beast/http/field.hpp>

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "sandbox/catalog_routes.h"
#include "sandbox/context.h"
#include "sandbox/lobby_routes.h"
#include "sandbox/log.h"
#include "sandbox/records.h"
#include "sandbox/wallet_store.h"

namespace sandbox {
namespace {

namespace http = boost::beast::http;
using records::Json;

constexpr std::string_view kTransactions = "user/main-balance-transactions";
constexpr std::size_t kMaxText = 100;

struct TransferRoute {
  std::string_view path;
  Asset asset;
  Direction direction;
};
constexpr TransferRoute kTransfers[] = {
    {"user/bank/money/deposit", Asset::Money, Direction::ToBank},
    {"user/bank/money/withdraw", Asset::Money, Direction::FromBank},
    {"user/bank/gold/deposit", Asset::Gold, Direction::ToBank},
    {"user/bank/gold/withdraw", Asset::Gold, Direction::FromBank},
};

// The player sees these for each state of a request.
std::string StatusMessage(RequestStatus status, RequestKind kind) {
  switch (status) {
    case RequestStatus::Pending:
      return "စောင့်ဆိုင်းဆဲ";
    case RequestStatus::Approved:
      return kind == RequestKind::Withdraw ? "ငွေထုတ်ပြီးပါပြီ" : "ငွေသွင်းပြီးပါပြီ";
    case RequestStatus::Rejected:
      return "ပယ်ချလိုက်ပါသည်";
  }
  return {};
}

HttpResponse Bad(const HttpRequest& req, const std::string& code, const std::string& message) {
  return ErrorResponse(req.version(), http::status::bad_request, code, message);
}

HttpResponse Ok(const HttpRequest& req, Json data, const std::string& message = "OK") {
  return LobbyJsonResponse(req.version(), http::status::ok,
                           records::Envelope(std::move(data), message));
}

Json MethodJson(const PaymentMethod& m, const std::string& base, bool detail) {
  Json out;
  if (!detail) {
    out["version"] = 0;
    out["createdAt"] = "2026-01-01T00:00:00.000Z";
    out["updatedAt"] = "2026-01-01T00:00:00.000Z";
    out["createdBy"] = "sandbox";
    out["updatedBy"] = "sandbox";
  }
  out["id"] = m.id;
  out["paymentName"] = m.paymentName;
  out["imgUrl"] = base + "api/v1/" + std::string(kWalletPictures) + m.picture;
  if (detail) {
    out["paymentNumber"] = m.paymentNumber;
    out["paymentAdminName"] = m.paymentAdminName;
  }
  out["paymentType"] = m.paymentType;
  out["status"] = "ACTIVE";
  return out;
}

Json RequestJson(const WalletRequest& r, const UserRecord* user) {
  const PaymentMethod* method =
      FindMethod(r.kind == RequestKind::Deposit ? DepositMethods() : WithdrawMethods(), r.methodId);
  Json out;
  out["id"] = r.id;
  out["transactionId"] = r.transactionId ? Json(*r.transactionId) : Json(nullptr);
  out["userId"] = std::to_string(r.userId);
  out["username"] = user ? user->username : "";
  out["amount"] = static_cast<double>(r.amount);
  out["paymentName"] = method ? method->paymentName : "";
  out["paymentNumber"] = method ? method->paymentNumber : "";
  out["paymentAdminName"] = method ? method->paymentAdminName : "";
  out["status"] = StatusName(r.status);
  out["statusMessage"] = StatusMessage(r.status, r.kind);
  out["transactionType"] = KindName(r.kind);
  // The receipt digits as a number when they fit one.
  Json code = nullptr;
  if (!r.transactionCode.empty() && r.transactionCode.size() <= 9 &&
      r.transactionCode.find_first_not_of("0123456789") == std::string::npos) {
    code = std::stoi(r.transactionCode);
  }
  out["transactionCode"] = code;
  out["accountName"] = r.accountName;
  out["accountNumber"] = r.accountNumber;
  out["createdAt"] = r.createdAt;
  out["updatedAt"] = r.updatedAt;
  out["createdBy"] = user ? user->username : "";
  out["updatedBy"] = r.status == RequestStatus::Pending ? "" : "operator";
  return out;
}

// A text member of at most kMaxText bytes (absent or null reads as empty).
std::optional<std::string> TextMember(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::string();
  if (!it->is_string()) return std::nullopt;
  std::string text = it->get<std::string>();
  if (text.size() > kMaxText) return std::nullopt;
  return text;
}

// A positive 32-bit amount, as the client's records carry it.
std::optional<std::int64_t> Amount(const nlohmann::json& body) {
  auto amount = requests::IntegerMember(body, "amount");
  if (!amount || *amount <= 0 || *amount > 2147483647) return std::nullopt;
  return amount;
}

HttpResponse Deposit(Context& context, const HttpRequest& req, std::int64_t userId) {
  auto body = requests::ParseObject(req.body());
  if (!body) return Bad(req, "BAD_REQUEST", body.error);
  auto amount = Amount(*body.value);
  if (!amount) return Bad(req, "BAD_AMOUNT", "amount must be a positive whole number");
  auto method = requests::IntegerMember(*body.value, "paymentMethodDetailId");
  if (!method || !FindMethod(DepositMethods(), *method)) {
    return Bad(req, "UNKNOWN_PAYMENT_METHOD", "Choose a payment method");
  }
  auto number = TextMember(*body.value, "accountNumber");
  auto name = TextMember(*body.value, "accountName");
  auto code = TextMember(*body.value, "transactionCode");
  if (!number || !name || !code) {
    return Bad(req, "BAD_REQUEST", "accountNumber, accountName and transactionCode must be texts");
  }
  WalletStore wallet(*context.store);
  WalletResult added = wallet.AddDeposit(userId, *amount, *method, *name, *number, *code);
  if (added.outcome != WalletOutcome::Done) {
    return ErrorResponse(req.version(), http::status::unauthorized, "UNAUTHORIZED", "Unknown user");
  }
  LogInfo("Deposit request " + std::to_string(added.request->id) + " of " +
          std::to_string(*amount) + " from user " + std::to_string(userId) + " is pending");
  auto user = context.store->GetUser(userId);
  return Ok(req, RequestJson(*added.request, user ? &*user : nullptr), "Deposit request received");
}

HttpResponse Withdraw(Context& context, const HttpRequest& req, std::int64_t userId) {
  auto body = requests::ParseObject(req.body());
  if (!body) return Bad(req, "BAD_REQUEST", body.error);
  auto amount = Amount(*body.value);
  if (!amount) return Bad(req, "BAD_AMOUNT", "amount must be a positive whole number");
  auto method = requests::IntegerMember(*body.value, "paymentMethodId");
  if (!method || !FindMethod(WithdrawMethods(), *method)) {
    return Bad(req, "UNKNOWN_PAYMENT_METHOD", "Choose a payout method");
  }
  auto number = TextMember(*body.value, "accountNumber");
  auto name = TextMember(*body.value, "accountName");
  if (!number || !name || number->empty() || name->empty()) {
    return Bad(req, "BAD_ACCOUNT", "accountNumber and accountName are required");
  }
  WalletStore wallet(*context.store);
  WalletResult added = wallet.AddWithdrawal(userId, *amount, *method, *name, *number);
  if (added.outcome == WalletOutcome::Short) {
    return Bad(req, "INSUFFICIENT_BALANCE", "Insufficient balance");
  }
  if (added.outcome != WalletOutcome::Done) {
    return ErrorResponse(req.version(), http::status::unauthorized, "UNAUTHORIZED", "Unknown user");
  }
  LogInfo("Withdrawal request " + std::to_string(added.request->id) + " of " +
          std::to_string(*amount) + " taken from user " + std::to_string(userId));
  context.PushBalance(userId, added.balances);
  auto user = context.store->GetUser(userId);
  return Ok(req, RequestJson(*added.request, user ? &*user : nullptr),
            "Withdrawal request received");
}

HttpResponse History(Context& context, const HttpRequest& req, std::int64_t userId) {
  const std::string_view target(req.target().data(), req.target().size());
  const std::string type = QueryParameter(target, "transactionType");
  std::optional<RequestKind> kind;
  if (type == "WITHDRAW") {
    kind = RequestKind::Withdraw;
  } else if (type == "DEPOSIT") {
    kind = RequestKind::Deposit;
  } else if (!type.empty()) {
    return Bad(req, "BAD_TRANSACTION_TYPE", "transactionType must be DEPOSIT or WITHDRAW");
  }
  WalletStore wallet(*context.store);
  auto user = context.store->GetUser(userId);
  std::vector<WalletRequest> all = wallet.Requests(userId, kind);
  constexpr std::size_t kPage = 20;
  Json content = Json::array();
  for (std::size_t i = 0; i < all.size() && i < kPage; ++i)
    content.push_back(RequestJson(all[i], user ? &*user : nullptr));
  Json data;
  data["content"] = std::move(content);
  data["page"] = 0;
  data["size"] = kPage;
  data["totalElements"] = all.size();
  return Ok(req, std::move(data));
}

HttpResponse TransferAnswer(Context& context, const HttpRequest& req, std::int64_t userId,
                            const TransferRoute& route) {
  auto body = requests::ParseObject(req.body());
  if (!body) return Bad(req, "BAD_REQUEST", body.error);
  // The amount travels as a string of decimal digits; a JSON number is refused.
  auto text = requests::StringMember(*body.value, "amount");
  if (!text) return Bad(req, "BAD_AMOUNT", "amount must be a string of decimal digits");
  std::int64_t amount = 0;
  const char* end = text->data() + text->size();
  const auto parsed = std::from_chars(text->data(), end, amount);
  if (parsed.ec != std::errc() || parsed.ptr != end || amount <= 0 || amount > kMaxMoney) {
    return Bad(req, "BAD_AMOUNT",
               "amount must be a whole number from 1 to " + std::to_string(kMaxMoney));
  }
  WalletStore wallet(*context.store);
  WalletOutcome outcome = wallet.Transfer(userId, route.asset, route.direction, amount);
  if (outcome == WalletOutcome::Short)
    return Bad(req, "INSUFFICIENT_BALANCE", "Insufficient balance");
  if (outcome == WalletOutcome::PassesLimit) {
    return ErrorResponse(req.version(), http::status::conflict, "BALANCE_LIMIT",
                         "The balance would pass " + std::to_string(kMaxMoney));
  }
  auto user = context.store->GetUser(userId);
  if (outcome != WalletOutcome::Done || !user) {
    return ErrorResponse(req.version(), http::status::unauthorized, "UNAUTHORIZED", "Unknown user");
  }
  LogInfo("Transfer of " + std::to_string(amount) + " " +
          (route.asset == Asset::Gold ? "gold" : "money") +
          (route.direction == Direction::ToBank ? " to" : " from") + " the bank for user " +
          std::to_string(userId));
  context.PushBalance(userId, Balances{user->amount, user->gold});
  return Ok(req, records::UserData(*user), "Transfer successful");
}

// ---- pictures ----

// A logo card for each method: a coloured ground with a white coin and a coloured heart, drawn
// here so the sandbox needs no files.
std::vector<std::uint8_t> Picture(std::uint32_t rgb) {
  constexpr int kSize = 160;
  std::vector<std::uint8_t> pixels(kSize * kSize * 4);
  const std::uint8_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = x - kSize / 2.0f + 0.5f, dy = y - kSize / 2.0f + 0.5f;
      const bool coin = dx * dx + dy * dy < 58 * 58;
      const bool heart = dx * dx + dy * dy < 30 * 30 && (dx > -8 || dy > 8) && (dx < 8 || dy < -8);
      std::uint8_t* p = &pixels[static_cast<std::size_t>(y * kSize + x) * 4];
      const bool white = coin && !heart;
      p[0] = white ? 255 : r;
      p[1] = white ? 255 : g;
      p[2] = white ? 255 : b;
      p[3] = 255;
    }
  }
  std::vector<std::uint8_t> png;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        auto* bytes = static_cast<std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
      },
      &png, kSize, kSize, 4, pixels.data(), kSize * 4);
  return png;
}

std::optional<HttpResponse> PictureAnswer(const HttpRequest& req, std::string_view name) {
  struct Known {
    std::string_view file;
    std::uint32_t rgb;
  };
  static constexpr Known kPictures[] = {
      {"kbzpay.png", 0x1565C0}, {"wavemoney.png", 0xF9A825}, {"ayabank.png", 0xC62828}};
  for (const Known& k : kPictures) {
    if (k.file != name) continue;
    if (req.method() != http::verb::get) break;
    static const std::array<std::vector<std::uint8_t>, 3> kPngs = {
        Picture(kPictures[0].rgb), Picture(kPictures[1].rgb), Picture(kPictures[2].rgb)};
    const auto& png = kPngs[static_cast<std::size_t>(&k - kPictures)];
    HttpResponse res{http::status::ok, req.version()};
    res.set(http::field::server, "casino-sandbox");
    res.set(http::field::content_type, "image/png");
    res.body().assign(png.begin(), png.end());
    return res;
  }
  return ErrorResponse(req.version(), http::status::not_found, "NOT_FOUND", "Not found");
}

bool IsWalletRoute(std::string_view route) {
  if (route == kTransactions || route.starts_with(std::string(kTransactions) + "/")) return true;
  for (const TransferRoute& t : kTransfers)
    if (t.path == route) return true;
  return false;
}

}  // namespace

std::optional<HttpResponse> HandleWalletRest(Context& context, const HttpRequest& req,
                                             std::string_view route) {
  if (route.starts_with(kWalletPictures))
    return PictureAnswer(req, route.substr(kWalletPictures.size()));
  if (!IsWalletRoute(route)) return std::nullopt;
  auto agent = req.find("agentCode");
  if (agent == req.end() || agent->value().size() > 64) {
    return ErrorResponse(req.version(), http::status::bad_request, "AGENT_CODE_REQUIRED",
                         "agentCode header is required");
  }
  std::optional<std::int64_t> userId;
  auto auth = req.find(http::field::authorization);
  if (auth != req.end()) {
    userId = context.Authenticate(std::string_view(auth->value().data(), auth->value().size()));
  }
  if (!userId) {
    return ErrorResponse(req.version(), http::status::unauthorized, "UNAUTHORIZED",
                         "Valid bearer token required");
  }
  // Every route serves one method; the last one asked for is the one a refusal names.
  http::verb wanted = http::verb::get;
  auto expect = [&](http::verb verb) {
    wanted = verb;
    return req.method() == verb;
  };
  auto wrong = [&] { return MethodNotAllowed(req, wanted); };
  const std::string& base = context.options.publicUrl;
  if (route == kTransactions)
    return expect(http::verb::get) ? History(context, req, *userId) : wrong();
  const std::string_view sub = route.substr(std::min(route.size(), kTransactions.size() + 1));
  if (route.starts_with(kTransactions)) {
    if (sub == "payment-method-details" || sub == "payment-methods") {
      if (!expect(http::verb::get)) return wrong();
      const bool detail = sub == "payment-method-details";
      Json data = Json::array();
      for (const PaymentMethod& m : detail ? DepositMethods() : WithdrawMethods())
        data.push_back(MethodJson(m, base, detail));
      return Ok(req, std::move(data));
    }
    if (sub == "deposit")
      return expect(http::verb::post) ? Deposit(context, req, *userId) : wrong();
    if (sub == "withdraw")
      return expect(http::verb::post) ? Withdraw(context, req, *userId) : wrong();
    return ErrorResponse(req.version(), http::status::not_found, "NOT_FOUND", "Not found");
  }
  for (const TransferRoute& t : kTransfers) {
    if (t.path == route)
      return expect(http::verb::post) ? TransferAnswer(context, req, *userId, t) : wrong();
  }
  return std::nullopt;
}

std::optional<AdminResult> HandleWalletAdmin(Context& context, std::string_view action,
                                             std::int64_t userId, const nlohmann::json& body) {
  if (action == "wallet-requests") {
    auto user = context.store->GetUser(userId);
    if (!user) return AdminResult::Failure(404, "unknown user");
    std::optional<RequestKind> kind;
    const std::string type = requests::StringMember(body, "transactionType").value_or("");
    if (type == "DEPOSIT")
      kind = RequestKind::Deposit;
    else if (type == "WITHDRAW")
      kind = RequestKind::Withdraw;
    else if (!type.empty())
      return AdminResult::Failure(400, "transactionType must be DEPOSIT or WITHDRAW");
    WalletStore wallet(*context.store);
    records::Json out = records::Json::array();
    for (const WalletRequest& r : wallet.Requests(userId, kind))
      out.push_back(RequestJson(r, &*user));
    return AdminResult{200, {}, std::move(out)};
  }
  struct Decision {
    std::string_view action;
    RequestKind kind;
    bool approve;
  };
  static constexpr Decision kDecisions[] = {
      {"approve-deposit", RequestKind::Deposit, true},
      {"reject-deposit", RequestKind::Deposit, false},
      {"approve-withdrawal", RequestKind::Withdraw, true},
      {"reject-withdrawal", RequestKind::Withdraw, false},
  };
  for (const Decision& d : kDecisions) {
    if (d.action != action) continue;
    auto id = requests::IntegerMember(body, "id");
    if (!id) return AdminResult::Failure(400, "id must be the request's number");
    WalletStore wallet(*context.store);
    WalletResult result = wallet.Decide(userId, *id, d.kind, d.approve);
    if (result.outcome == WalletOutcome::NotFound)
      return AdminResult::Failure(404, "no such request");
    if (result.outcome == WalletOutcome::AlreadyDecided) {
      return AdminResult::Failure(409, "the request is already decided");
    }
    if (result.outcome == WalletOutcome::PassesLimit)
      return AdminResult::Failure(409, "the balance would pass " + std::to_string(kMaxMoney));
    if (result.outcome != WalletOutcome::Done)
      return AdminResult::Failure(500, "the request could not be decided");
    LogInfo(std::string(KindName(d.kind)) + " request " + std::to_string(*id) + " of user " +
            std::to_string(userId) + (d.approve ? " approved" : " rejected"));
    // A credited deposit or a returned payout changed the balance: the game hears of it.
    if ((d.kind == RequestKind::Deposit) == d.approve) context.PushBalance(userId, result.balances);
    auto user = context.store->GetUser(userId);
    return AdminResult{200, {}, RequestJson(*result.request, user ? &*user : nullptr)};
  }
  return std::nullopt;
}

}  // namespace sandbox
