#pragma once
// The wallet's money records, kept in the sandbox database beside the users: deposit and
// withdrawal requests with their decisions, and the transfers between the main and the bank
// side. Every change of a request and the balance it moves happen in one transaction, so a
// request is credited, taken or given back exactly once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/store.h"

namespace sandbox {

// One payment account of the operator (deposits) or payout method (withdrawals).
struct PaymentMethod {
  std::int64_t id = 0;
  std::string paymentName;
  std::string picture;  // file name under the pictures path
  std::string paymentNumber;
  std::string paymentAdminName;
  std::string paymentType;
};
const std::vector<PaymentMethod>& DepositMethods();
const std::vector<PaymentMethod>& WithdrawMethods();
const PaymentMethod* FindMethod(const std::vector<PaymentMethod>& methods, std::int64_t id);

enum class RequestKind { Deposit, Withdraw };
enum class RequestStatus { Pending, Approved, Rejected };

struct WalletRequest {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  RequestKind kind = RequestKind::Deposit;
  std::int64_t amount = 0;
  std::int64_t methodId = 0;
  std::string accountName;
  std::string accountNumber;
  std::string transactionCode;  // the receipt digits a deposit names
  RequestStatus status = RequestStatus::Pending;
  std::optional<std::int64_t> transactionId;  // set once paid or credited
  std::string createdAt;
  std::string updatedAt;
};

const char* KindName(RequestKind kind);        // "DEPOSIT", "WITHDRAW"
const char* StatusName(RequestStatus status);  // "PENDING", "APPROVED", "REJECTED"

enum class Asset { Money, Gold };
enum class Direction { ToBank, FromBank };

// PassesLimit: the balance the change fills would pass kMaxMoney.
enum class WalletOutcome { Done, UnknownUser, Short, NotFound, AlreadyDecided, PassesLimit };

struct WalletResult {
  WalletOutcome outcome = WalletOutcome::NotFound;
  std::optional<WalletRequest> request;
  Balances balances;  // main and gold after the change
};

class WalletStore {
 public:
  // Creates the tables when they are missing.
  explicit WalletStore(Store& store);

  // A pending deposit; no money moves until it is approved.
  WalletResult AddDeposit(std::int64_t userId, std::int64_t amount, std::int64_t methodId,
                          const std::string& accountName, const std::string& accountNumber,
                          const std::string& transactionCode);
  // A pending payout, taken from the main balance at once; Short when it does not cover it.
  WalletResult AddWithdrawal(std::int64_t userId, std::int64_t amount, std::int64_t methodId,
                             const std::string& accountName, const std::string& accountNumber);
  // Approving a deposit credits it; rejecting a withdrawal gives the amount back. Either
  // decision is taken once: a decided request answers AlreadyDecided and moves nothing. A credit
  // that would pass kMaxMoney answers PassesLimit and leaves the request pending.
  WalletResult Decide(std::int64_t userId, std::int64_t requestId, RequestKind kind, bool approve);

  // The user's requests of a kind (or of both), newest first.
  std::vector<WalletRequest> Requests(std::int64_t userId, std::optional<RequestKind> kind);

  // Moves `amount` between the two sides of an asset; Short when the source does not hold it,
  // PassesLimit when the destination would pass kMaxMoney.
  WalletOutcome Transfer(std::int64_t userId, Asset asset, Direction direction,
                         std::int64_t amount);

 private:
  Store& store_;
};

}  // namespace sandbox
