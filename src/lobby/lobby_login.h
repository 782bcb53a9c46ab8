#pragma once
// Login: the controller of the lobby scene ("MainMenu1"), despite its name. When the lobby
// opens it makes sure a bearer token exists (generating a guest account when none is stored),
// fetches the user record, the contact and update information, the game lists, the VIP
// progress and the bonus state, and moves a loading bar over all of it. Afterwards other screens
// refresh the user record through it, and after a deposit it polls the user record for a while.
// The scene builder creates the elements and fills the fields below.
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/singleton.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "lobby/image_cache.h"
#include "session/services.h"

namespace lobby {

class Clicker;
struct GetSlotContent;
class UserMenu;

// Tasks waiting for their turn. A copied screen starts with none, since a task belongs to the
// screen that queued it.
struct PendingRoutines {
  std::deque<engine::Routine> items;
  PendingRoutines() = default;
  PendingRoutines(const PendingRoutines&) {}
  PendingRoutines& operator=(const PendingRoutines&) { return *this; }
};

class Login : public engine::Singleton<Login> {
 public:
  template <class T>
  using Ref = engine::Weak<T>;
  using Object = Ref<engine::GameObject>;

  // Process-wide: the loading cover has been shown once, and the two catalog lists are loaded.
  static inline bool hasShown = false;
  static inline bool slotsLoaded = false;
  static inline bool fishLoaded = false;

  // The client's release code, compared with the server's.
  std::string VersionCode = "2.0";

  session::Services services;
  Ref<UserMenu> userMenu;  // else UserMenu::Instance()

  // Balances and profile.
  Ref<engine::Text> Amount, CurrentBalance, Gold, BotBank1, BotBank2, BotGoldbank1, BotGoldbank2;
  Ref<engine::Image> ProfileImage, ProfileInImage;
  std::vector<engine::SpritePtr> Profilesprite;
  Ref<engine::Text> BannerText1, VersionTextBurmese;
  Object UpdateGame;
  Ref<engine::Text> UpdateMessages;
  Object BindAccount, BindAccountProfile, EditUserName, ActivityCenter;
  Object ErrorPrompt;
  Ref<engine::Text> ErrorText;

  // Loading.
  Object LoginPage, MainMenuScreen;
  Ref<engine::Slider> LoadingBar;
  Ref<engine::Text> loaddingBarText;

  // Polling after a deposit.
  bool amountShouldCalled = false;
  engine::RoutineHandle pollingHandle;

  // Catalog: the two list containers, the tile templates (0 plain, 1 jackpot) and the queued
  // picture loader with its cache index.
  Object slotcontent, fishcontent;
  std::vector<Object> SlotItems;
  std::filesystem::path cacheFilePath;
  UrlCache imageCache;
  PendingRoutines imageDownloadQueue;
  int activeDownloads = 0;
  int maxConcurrentDownloads = 4;

  // VIP badge and bonuses.
  Object ProfileVip;
  Ref<engine::Text> ProfileVipLevel;
  Object DailyTurnOverBonusPanel;
  Ref<engine::Text> DateText;
  Object BoxMoveAnimation, BoxNormal;
  Ref<engine::Text> PiggyBankText;
  std::string DailyBonusId;
  Ref<engine::Text> WeeklyDateText;
  Object WeeklyBoxMoveAnimation, WeeklyBoxNormal;
  Ref<engine::Text> WeeklyPiggyBankText;
  std::string WeeklyBonusId;
  Object LoadingScreen;

  // Tasks other screens start on the controller (StartRoutine(login->UserData())).
  engine::Routine UserData();
  engine::Routine GenerateUser();
  engine::Routine UserContact();
  engine::Routine GetGames(std::string gameType, Object container);
  engine::Routine VipLevel();
  engine::Routine Checkbonus();
  engine::Routine AnimateBonusAmount(float targetAmount, float duration, Ref<engine::Text> text);

  // The queued picture loader: one task per picture, at most maxConcurrentDownloads at once.
  void LoadImage(std::string address, Ref<engine::Image> image, std::string key,
                 Ref<Clicker> tilePress);
  void EnqueueImageDownload(engine::Routine task);
  // Builds one tile of a games list under container (the tile press, its pictures, counters).
  engine::GameObject* BuildGameTile(const GetSlotContent& entry, engine::GameObject* container);

  // Operations bound to the lobby's controls.
  void StartPolling();
  void UpdateLink();
  void CopyBannerText();
  void LoadProfileIcon(int index);
  void ClaimBonus();
  void ClaimWeeklyBonus();

  // The two start sequences.
  engine::Routine ExistingTokenSequence(std::string token);
  engine::Routine GeneratingSequence();

 protected:
  void OnSingletonAwake() override;
  void Start() override;
  bool persistent() const override { return false; }

 private:
  engine::Routine MoveBar(float start, float duration);
  void SetBar(float value);
  engine::Routine BarToHalf() { return MoveBar(0.0f, 1.2f); }
  engine::Routine BarToFull();
  engine::Routine PollUserData();
  engine::Routine Claim(bool weekly);
  void OpenImageCache();
  engine::Routine PictureLoader(std::string address, Ref<engine::Image> image, std::string key,
                                Ref<Clicker> tilePress);
  engine::Routine RunQueuedDownload(engine::Routine task);
  void StartQueuedDownloads();
  bool startingDownloads_ = false;
  UserMenu* Menu() const;
};

}  // namespace lobby
