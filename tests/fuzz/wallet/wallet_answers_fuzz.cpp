// Arbitrary bytes as the wallet's server answers (payment methods, withdrawal methods, the
// history, a transfer's user record) and as typed amounts and stored balances. Reading must fail
// only with the JSON error the screens catch; the rules must never fail at all.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lobby/lobby_rules.h"
#include "wallet/wallet_records.h"
#include "wallet/wallet_rules.h"

namespace {

template <class T, class Use>
void Read(std::string_view text, Use use) {
  try {
    use(platform::FromJson<T>(text));
  } catch (const platform::JsonError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wallet;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  Read<DepositRes>(text, [](const DepositRes& res) {
    if (res.data)
      (void)platform::ToJson(
          DepositReq{0, res.data->empty() ? 0 : (*res.data)[0].id, "None", "", ""});
  });
  Read<WithdrawRes>(text, [](const WithdrawRes&) {});
  Read<TransactionRes>(text, [](const TransactionRes& res) {
    if (!res.data) return;
    for (const TransactionContent& entry : res.data->content) {
      (void)HistoryRowDate(entry.updatedAt);
      (void)HistoryDetailTime(entry.updatedAt);
      (void)lobby::GeneralNumberText(entry.amount);
    }
  });
  Read<ChangeBalanceRes>(text, [](const ChangeBalanceRes& res) {
    if (res.data) (void)lobby::GeneralNumberText(res.data->bankGold);
  });

  (void)AcceptedDeposit(text);
  const std::int32_t balance = BalanceFromLabel(text);
  const std::int32_t maximum = MaxWithdrawAmount(balance);
  if (maximum < 0 || maximum >= (balance > 0 ? balance : 1)) __builtin_trap();
  if (auto typed = ClampedWithdrawInput(text, maximum); typed && (*typed < 0 || *typed > maximum))
    __builtin_trap();
  (void)CheckWithdrawal(text, text, text);
  const double stored = StoredBalance(text);
  const std::int32_t amount = ClampedTransferInput(text, stored);
  if (amount < 0 || static_cast<double>(amount) > TransferMaximum(stored)) __builtin_trap();
  return 0;
}
