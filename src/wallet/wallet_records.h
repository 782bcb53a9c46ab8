/*
 * Pairs each body sent to or received from the wallet endpoints with a CASINO_JSON_RECORD line
 * that lists its members for the JSON conversion. A member added to a struct therefore has to be
 * added to its list too. Answers are wrapped in ApiRes, whose data can be absent and must be
 * tested before use, as DepoPanel does.
 */
#pragma once
// Records of the wallet's endpoints: payment-method details and the deposit, withdrawal methods,
// the withdrawal and its history, and the transfers between the main and the bank side.
// Members are named as the JSON keys.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lobby/api_res.h"
#include "platform/json/json_record.h"

namespace wallet {

using lobby::ApiRes;

// One payment account of the operator ("payment-method-details").
struct DepositData {
  // Comes back to the server as paymentMethodDetailId in DepositReq, after waiting in
  // GlobalValueManager::paymenttype.
  std::int32_t id = 0;
  std::string paymentName;
  // When empty, no picture is loaded, and the deposit screen then neither preselects this account
  // nor gives its button a tap handler.
  std::string imgUrl;
  std::string paymentNumber;
  // The account holder's name, which the deposit screen shows and copies through its BankName
  // label.
  std::string paymentAdminName;
  std::string paymentType;
  std::string status;
};
CASINO_JSON_RECORD(DepositData, id, paymentName, imgUrl, paymentNumber, paymentAdminName,
                   paymentType, status)

using DepositRes = ApiRes<std::vector<DepositData>>;
// The wrapped answer is a type of its own and needs its own record line besides the one for
// DepositData.
CASINO_JSON_RECORD(DepositRes, timestamp, errorCode, data, message)

struct DepositReq {
  // Member order matters: DepoPanel::SendDeposit fills this struct by position.
  std::int32_t amount = 0;
  std::int32_t paymentMethodDetailId = 0;
  std::string accountNumber;
  std::string accountName;
  // Text rather than a number, so leading zeros of the receipt digits survive: "004512" is sent as
  // typed.
  std::string transactionCode;
};
CASINO_JSON_RECORD(DepositReq, amount, paymentMethodDetailId, accountNumber, accountName,
                   transactionCode)

// One payment method offered for withdrawals ("payment-methods").
struct WithdrawData {
  std::int32_t version = 0;
  std::string createdAt;
  std::string updatedAt;
  std::string createdBy;
  std::string updatedBy;
  std::int32_t id = 0;
  std::string paymentName;
  std::string imgUrl;
  std::string paymentType;
  std::string status;
};
CASINO_JSON_RECORD(WithdrawData, version, createdAt, updatedAt, createdBy, updatedBy, id,
                   paymentName, imgUrl, paymentType, status)

using WithdrawRes = ApiRes<std::vector<WithdrawData>>;
CASINO_JSON_RECORD(WithdrawRes, timestamp, errorCode, data, message)

struct WithdrawlReq {
  std::int32_t amount = 0;
  // Refers to a method from "payment-methods", whereas a deposit names one of the operator's
  // accounts, hence the different key.
  std::int32_t paymentMethodId = 0;
  std::string accountNumber;
  std::string accountName;
};
CASINO_JSON_RECORD(WithdrawlReq, amount, paymentMethodId, accountNumber, accountName)

// One past transaction of the history.
struct TransactionContent {
  std::int32_t id = 0;
  // Optional, like transactionCode below, so an entry without a value can be told from one whose
  // value is 0.
  std::optional<std::int64_t> transactionId;
  std::string userId;
  std::string username;
  // History amounts may have a fraction, while the deposit and withdrawal requests carry whole
  // numbers.
  double amount = 0;
  std::string paymentName;
  std::string paymentNumber;
  std::string paymentAdminName;
  std::string status;
  std::string statusMessage;
  std::string transactionType;
  std::optional<std::int32_t> transactionCode;
  std::string accountName;
  std::string accountNumber;
  std::string createdAt;
  std::string updatedAt;
  std::string createdBy;
  std::string updatedBy;
};
CASINO_JSON_RECORD(TransactionContent, id, transactionId, userId, username, amount, paymentName,
                   paymentNumber, paymentAdminName, status, statusMessage, transactionType,
                   transactionCode, accountName, accountNumber, createdAt, updatedAt, createdBy,
                   updatedBy)

struct TransactionData {
  std::vector<TransactionContent> content;
  std::int32_t page = 0;
  std::int32_t size = 0;
  std::int32_t totalElements = 0;
};
CASINO_JSON_RECORD(TransactionData, content, page, size, totalElements)

using TransactionRes = ApiRes<TransactionData>;
CASINO_JSON_RECORD(TransactionRes, timestamp, errorCode, data, message)

// A transfer's body: the amount as a JSON string of decimal digits, never a number.
struct UploadBalance {
  std::string amount;
};
CASINO_JSON_RECORD(UploadBalance, amount)

// The user after a transfer.
struct ChangeBalancedata {
  std::string id;
  // Kept as a raw JSON value, as is longLiveToken, so the record does not tie it to one type.
  platform::JsonValue fullName;
  std::string username;
  std::string status;
  std::string role;
  // The balances come in pairs: amount and gold are the main side, bank and bankGold the bank
  // side. Moving 500 of 2000 into an empty bank should come back as amount 1500 and bank 500.
  double amount = 0;
  double bank = 0;
  double gold = 0;
  double bankGold = 0;
  double totalBetAmount = 0;
  double totalPrizeAmount = 0;
  double totalClaimedBonus = 0;
  platform::JsonValue longLiveToken;
  std::string agentId;
  std::int32_t selectedProfile = 0;
};
CASINO_JSON_RECORD(ChangeBalancedata, id, fullName, username, status, role, amount, bank, gold,
                   bankGold, totalBetAmount, totalPrizeAmount, totalClaimedBonus, longLiveToken,
                   agentId, selectedProfile)

using ChangeBalanceRes = ApiRes<ChangeBalancedata>;
CASINO_JSON_RECORD(ChangeBalanceRes, timestamp, errorCode, data, message)

}  // namespace wallet
