// The lobby controller's VIP and bonus work: VIP progress, the bonus check, the two claims and
// the count-up of the credited amount.
#include <optional>
#include <stdexcept>

#include "engine/log.h"
#include "engine/time.h"
#include "lobby/element_setters.h"
#include "lobby/lobby_login.h"
#include "lobby/lobby_records.h"
#include "lobby/lobby_rules.h"
#include "lobby/user_menu.h"
#include "platform/settings/settings_store.h"
#include "session/rest_call.h"
#include "session/settings_keys.h"

namespace lobby {
namespace keys = session::keys;

namespace {

// The VIP reads log their failures under one prefix.
session::RestCall VipGet(std::string path) {
  session::RestCall call;
  call.method = platform::HttpMethod::Get;
  call.path = std::move(path);
  call.failureLogPrefix = "error ";
  return call;
}

}  // namespace

// The answer names the next level only by its id; the points it requires come from the entry of
// vipLevels with that id. The result goes to the settings under the keys VipController reads when
// it opens, which is the only link between the two.
engine::Routine Login::VipLevel() {
  if (!services.http) {
    engine::Log::Error("Login has no HTTP client");
    co_return;
  }
  session::RestCall call = VipGet("api/v1/user/vip");
  session::RestReactions on;
  on.onSuccess = [this](const std::string& text) {
    VipLevelRes res = platform::FromJson<VipLevelRes>(text);
    if (!res.data || !res.data->progress) throw std::runtime_error("the answer has no progress");
    const VipProgress& progress = *res.data->progress;
    const int current = progress.currentVipLevelId;
    const int next = progress.nextVipLevelId;
    // This points into res, so it is valid only inside this callback. The first entry with a
    // matching id wins.
    const lobby::VipLevel* nextLevel = nullptr;
    for (const lobby::VipLevel& level : res.data->vipLevels) {
      if (level.id == next) {
        nextLevel = &level;
        break;
      }
    }
    // A level of 0 or less leaves the profile badge as it was.
    if (current > 0) {
      SetActive(ProfileVip, true);
      SetText(ProfileVipLevel, std::to_string(current));
    }
    // The four values are written only when the next level was found, so levels and points in the
    // store come from the same answer. Otherwise the values of an earlier fetch stay.
    if (nextLevel) {
      if (platform::SettingsStore* s = services.settings) {
        s->SetInt(keys::CurrentLevel, current);
        s->SetInt(keys::NextLevel, next);
        s->SetInt(keys::CurrentPoints, TruncatedPoints(progress.points));
        s->SetInt(keys::NextLevelPoints, Clamped32(nextLevel->points));
        s->Save();
      }
      engine::Log::Info("Next VIP Level: " + std::to_string(next) +
                        ", Points Required: " + std::to_string(nextLevel->points));
    } else {
      engine::Log::Warning("Next VIP level not found in vipLevels list.");
    }
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

// Both date texts get today's date first, so they are filled even when nothing is offered. An
// offered bonus then replaces its own text with the day of the answer's timestamp and leaves its
// id in DailyBonusId or WeeklyBonusId, where Claim picks it up.
engine::Routine Login::Checkbonus() {
  if (!services.http) {
    engine::Log::Error("Login has no HTTP client");
    co_return;
  }
  session::RestCall call = VipGet("api/v1/user/vip/bonus/check");
  session::RestReactions on;
  on.onSuccess = [this](const std::string& text) {
    BonusRes res = platform::FromJson<BonusRes>(text);
    const std::string today = DateRangeText(LocalToday());
    SetText(DateText, today);
    SetText(WeeklyDateText, today);
    for (const BonusData& bonus : res.data) {
      // Other types are skipped before the timestamp is read, so a malformed timestamp only
      // matters when a daily or weekly bonus is in the list. If a type occurs twice, the later
      // entry's id is kept.
      if (bonus.bonusType != "DAILY" && bonus.bonusType != "WEEKLY") continue;
      std::optional<std::tm> day = LocalDayOf(res.timestamp);
      if (!day) throw std::runtime_error("timestamp \"" + res.timestamp + "\" is not a date-time");
      if (bonus.bonusType == "DAILY") {
        DailyBonusId = std::to_string(bonus.id);
        SetText(DateText, DateRangeText(*day));
        SetActive(DailyTurnOverBonusPanel, true);
      } else {
        WeeklyBonusId = std::to_string(bonus.id);
        SetText(WeeklyDateText, DateRangeText(*day));
        SetActive(WeeklyBoxMoveAnimation, true);
        SetActive(WeeklyBoxNormal, false);
      }
    }
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
}

void Login::ClaimBonus() {
  StartRoutine(Claim(false));
}
void Login::ClaimWeeklyBonus() {
  StartRoutine(Claim(true));
}

// Posts the claim, swaps the moving box for the normal one, opens the piggy-bank window and counts
// the amount up, in that order. Everything after the post depends on the server confirming the
// claim, so a refused one leaves the box as it was.
engine::Routine Login::Claim(bool weekly) {
  if (!services.http) {
    engine::Log::Error("Login has no HTTP client");
    co_return;
  }
  // A reference to the member is enough here: the path copies the id before the first co_await, so
  // a bonus check that runs during the request cannot change which bonus is claimed.
  const std::string& id = weekly ? WeeklyBonusId : DailyBonusId;
  if (id.empty()) {
    // Nothing was offered; a claim path without an id would only be refused.
    engine::Log::Warning(std::string("No ") + (weekly ? "weekly" : "daily") + " bonus to claim");
    co_return;
  }
  session::RestCall call;
  call.method = platform::HttpMethod::Post;
  call.path = "api/v1/user/vip/bonus/" + id + "/claim";
  // Lives in the coroutine's frame, which stays suspended while the request runs, so the callback
  // may fill it by reference. It stays empty when the request fails or the answer has no data.
  std::optional<ClaimBonusData> claimed;
  session::RestReactions on;
  on.showOverlay = [this] { SetActive(LoadingScreen, true); };
  on.hideOverlay = [this](session::RestOutcome) { SetActive(LoadingScreen, false); };
  on.onSuccess = [&claimed](const std::string& text) {
    ClaimBonusRes res = platform::FromJson<ClaimBonusRes>(text);
    if (!res.data) throw std::runtime_error("the answer has no data");
    claimed = *res.data;
  };
  co_await session::SendRest(*services.http, std::move(call), std::move(on));
  if (!claimed || !claimed->claimedBonus) co_return;

  SetActive(weekly ? WeeklyBoxMoveAnimation : BoxMoveAnimation, false);
  SetActive(weekly ? WeeklyBoxNormal : BoxNormal, true);
  // Waiting for the opening makes the count-up start in a fully open window. Without a menu the
  // count-up still runs on the text.
  if (UserMenu* menu = Menu()) {
    // A named routine: g++ 12 mishandles a conditional temporary in a co_await.
    engine::Routine opening = weekly ? menu->WeeklyPiggyBankPopup() : menu->PiggyBankPopup();
    co_await opening;
  }
  co_await AnimateBonusAmount(static_cast<float>(claimed->bonusAmount), 3.0f,
                              weekly ? WeeklyPiggyBankText : PiggyBankText);
  engine::Log::Info("Successfully Claimed Bonus");
}

// The text reference is taken by value because the coroutine keeps using it across frames. Frame
// time is added before the value is computed, so the first text already shows some progress: with
// a duration of 3 and frames of 0.5 seconds the loop writes six times, at 0.5 up to 3.0.
engine::Routine Login::AnimateBonusAmount(float targetAmount, float duration,
                                          Ref<engine::Text> text) {
  const float start = 0;
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += engine::Time::deltaTime();
    SetText(text, OneDecimalText(CountUpValue(start, targetAmount, elapsed, duration)));
    co_await engine::NextFrame();
  }
  // Ends on the exact amount even if the last frame overshot the duration. A duration of 0 skips
  // the loop and comes straight here.
  SetText(text, OneDecimalText(targetAmount));
}

}  // namespace lobby
