/*
 * Fills the fixed labels of the wallet panels by name. Each Awake builds a local table pairing
 * label names with pointers to its own text members, and Write goes through the matching Burmese
 * label set and sends each text through the display conversion.
 */
#include "wallet/wallet_label_sets.h"

#include <span>
#include <string_view>
#include <utility>

#include "burmese/label_sets.h"
#include "engine/log.h"
#include "lobby/element_setters.h"

namespace wallet {
namespace {

using Field = std::pair<std::string_view, const engine::Weak<engine::Text>*>;

// Each label of the set into the field of the same name; a label without a field is a mistake
// in this file, said once in the log.
void Write(std::span<const burmese::FixedLabel> labels, std::span<const Field> fields) {
  for (const burmese::FixedLabel& label : labels) {
    bool written = false;
    for (const auto& [name, field] : fields) {
      // The search does not stop at a match, so a name listed twice in the table would fill both
      // fields. A field that no label names is left as it is, without a warning.
      if (name != label.element) continue;
      lobby::SetBurmese(*field, label.burmese);
      written = true;
    }
    if (!written) engine::Log::Warning("No element for the label " + std::string(label.element));
  }
}

}  // namespace

void BankPanelToBurmese::Awake() {
  // The strings must equal the label set's element names exactly, unusual spelling included;
  // renaming only one side leaves the label unwritten and logs a warning.
  const Field fields[] = {{"CurrehtBalanceText", &CurrehtBalanceText},
                          {"BankBalanceText", &BankBalanceText},
                          {"GoldCurrentBalanceText", &GoldCurrentBalanceText},
                          {"GoldBankBalanceText", &GoldBankBalanceText},
                          {"AmountText", &AmountText}};
  Write(burmese::labels::kBankPanel, fields);
}

void DepoDrawTextToBurmese::Awake() {
  const Field fields[] = {{"Copy1", &Copy1},
                          {"Copy2", &Copy2},
                          {"BankAcc", &BankAcc},
                          {"BankPhone", &BankPhone},
                          {"SixDigits", &SixDigits},
                          {"UserName", &UserName},
                          {"DepoBalance", &DepoBalance},
                          {"LongText", &LongText}};
  Write(burmese::labels::kDepositPanel, fields);
}

}  // namespace wallet
