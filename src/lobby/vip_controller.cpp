/*
 * Fills the VIP panel from two sources: fixed Burmese texts written once in Start, and progress
 * numbers read from the settings store each time the panel is enabled. OnEnable paints the stored
 * progress first and then starts a fetch of the user record on Login without waiting for it.
 * Nothing here redraws when that fetch ends, so its result does not change what this pass has
 * painted.
 */
#include "lobby/vip_controller.h"

#include <string>

#include "lobby/element_setters.h"
#include "lobby/lobby_login.h"
#include "platform/settings/settings_store.h"
#include "session/settings_keys.h"

namespace lobby {
namespace keys = session::keys;

namespace {

std::string Reward(int coins) {
  return "ဒီအဆင့်ကိုရောက်ရှိပြီး" + std::to_string(coins) +
         "ချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုရယူပါ။ \n \n "
         "*ဂိမ်းထဲမှာချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုပိုပြီးရယူနိုင်ပါသည်။ \n \n"
         "*နောက်ထက်လှုပ်ရှားမှုများတွင်ပါဝင်နိုင်သည်။";
}

// The level is the index with no shift, so level 2 takes the third entry of the list.
void ShowIcon(const VipController::Ref<engine::Image>& image,
              const std::vector<engine::SpritePtr>& icons, int level) {
  auto* i = image.get();
  if (!i) return;
  // A level outside the icon list is a data error: that side shows no icon.
  i->sprite = level >= 0 && static_cast<std::size_t>(level) < icons.size() ? icons[level] : nullptr;
}

}  // namespace

void VipController::Start() {
  SetBurmese(CurrentLevel, "လက်ရှိအဆင့်");
  SetBurmese(Vip1,
             "*ချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားအသုံးပြုခွင့်ကိုဖွင့်ပါ။ \n \n"
             "*ဂိမ်းထဲမှာချည်နှောင်ထားသောရွှေဒင်္ဂါးပြားကိုရယူနိုင်ပါသည်။\n \n"
             "*နောက်ထက်လှုပ်ရှားမှုများတွင်ပါဝင်နိုင်သည်။");
  SetBurmese(Vip2, Reward(50));
  SetBurmese(Vip3, Reward(200));
  SetBurmese(Vip4, Reward(500));
  SetBurmese(Vip5, Reward(1000));
  SetBurmese(Vip6, Reward(2000));
}

void VipController::OnEnable() {
  // Without a store each value falls back to 0, so the no-level object is shown and the progress
  // text reads "0/0".
  const int current = settings ? settings->GetInt(keys::CurrentLevel, 0) : 0;
  const int next = settings ? settings->GetInt(keys::NextLevel, 0) : 0;
  const int points = settings ? settings->GetInt(keys::CurrentPoints, 0) : 0;
  const int required = settings ? settings->GetInt(keys::NextLevelPoints, 0) : 0;
  const bool noLevel = current < 1;
  if (auto* o = Vip0Object.get()) o->SetActive(noLevel);
  if (auto* o = Vip1to6.get()) o->SetActive(!noLevel);
  ShowIcon(VipFrom, VipIcons, current);
  ShowIcon(VipTo, VipIcons, next);
  if (auto* t = RequirmentsToNextLevel.get()) {
    t->text = std::to_string(points) + "/" + std::to_string(required);
  }
  if (Login* login = Login::Instance(); login && login->isActiveAndEnabled()) {
    login->StartRoutine(login->UserData());
  }
}

}  // namespace lobby
