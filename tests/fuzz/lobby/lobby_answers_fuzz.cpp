// Arbitrary bytes as the lobby's server answers: the user record, guest generation, VIP
// progress, the bonus check (with its timestamp), the claim, the games list and the infos.
// Reading and applying the lobby's rules must fail only with the JSON error the lobby catches.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lobby/lobby_records.h"
#include "lobby/lobby_rules.h"
#include "lobby/login_page_records.h"
#include "lobby/login_page_rules.h"
#include "platform/text/utf.h"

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
  using namespace lobby;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  Read<UserRes>(text, [](const UserRes& res) {
    if (!res.data) return;
    (void)GeneralNumberText(res.data->amount);
    (void)GeneralNumberText(res.data->gold);
    (void)platform::IsBlank(res.data->fullName);
    (void)platform::JsonText(res.data->longLiveToken);
  });
  Read<GeneratedUserRes>(text, [](const GeneratedUserRes& res) {
    if (res.data) (void)platform::JsonText(res.data->refreshToken);
  });
  Read<VipLevelRes>(text, [](const VipLevelRes& res) {
    if (!res.data) return;
    if (res.data->progress) (void)TruncatedPoints(res.data->progress->points);
    for (const auto& level : res.data->vipLevels) (void)Clamped32(level.points);
  });
  Read<BonusRes>(text, [](const BonusRes& res) {
    if (auto day = LocalDayOf(res.timestamp)) (void)DateRangeText(*day);
    for (const auto& bonus : res.data) (void)OneDecimalText(static_cast<float>(bonus.bonusAmount));
  });
  Read<ClaimBonusRes>(text, [](const ClaimBonusRes& res) {
    if (!res.data) return;
    const float amount = static_cast<float>(res.data->bonusAmount);
    (void)OneDecimalText(CountUpValue(0, amount, 1.5f, 3.0f));
  });
  Read<GetSlotGameRes>(text, [](const GetSlotGameRes&) {});
  Read<AllinfoRes>(text, [](const AllinfoRes& res) {
    if (!res.data) return;
    for (const auto& contact : res.data->contacts) {
      if (ClassifyContact(contact.name, contact.content) == ContactSlot::Telegram) {
        (void)TelegramAppLink(contact.content);
      }
    }
    (void)platform::IsBlank(res.data->announcement);
  });

  // The timestamp parser also sees raw bytes, not only JSON strings.
  if (auto day = LocalDayOf(text)) (void)DateRangeText(*day);
  return 0;
}
