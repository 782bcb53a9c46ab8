// The static facades (SceneManager, Time, Screen, Application, Random) over the current engine.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"

namespace engine {
namespace {

// Looks up this thread's engine on every call instead of caching it, so a facade follows whichever
// engine is current. With none it prints and aborts rather than returning null, which is why
// callers dereference the result unchecked.
Engine& E() {
  Engine* e = Engine::Current();
  if (!e) {
    std::fprintf(stderr, "engine: a facade was used with no Engine on this thread\n");
    std::abort();
  }
  return *e;
}

// An unset or empty XDG variable falls back to HOME, and an unset or empty HOME to /tmp. With
// XDG_DATA_HOME=/data the result is /data/casino; with just HOME=/home/u and fallback .local/share
// it is /home/u/.local/share/casino. The folder is not created here.
std::string HomeFolder(const char* xdgVar, const char* fallback) {
  if (const char* xdg = std::getenv(xdgVar); xdg && *xdg) return std::string(xdg) + "/casino";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/" + fallback + "/casino";
}

}  // namespace

// ---- SceneManager ----

void SceneManager::Register(std::string name, Builder builder) {
  // Registering a name again replaces its earlier builder.
  E().builders_[std::move(name)] = std::move(builder);
}

std::vector<std::string> SceneManager::RegisteredNames() {
  std::vector<std::string> names;
  for (const auto& [name, builder] : E().builders_) names.push_back(name);
  // The map has no defined order, so sorting is what makes the list repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool SceneManager::IsRegistered(const std::string& name) {
  return E().builders_.count(name) > 0;
}

// Records the request and returns; the active scene is unchanged until the engine handles it in a
// later step. A second call before then overwrites the name, so the last one wins. The name is not
// checked against the builders here.
void SceneManager::LoadScene(std::string name) {
  Engine& e = E();
  e.pendingScene_ = std::move(name);
  e.sceneLoadPending_ = true;
}

Scene& SceneManager::activeScene() {
  return *E().activeScene_;
}
Scene& SceneManager::persistentScene() {
  return E().persistent_;
}
Signal<Scene&>& SceneManager::sceneLoaded() {
  return E().sceneLoaded_;
}

// ---- Time ----

float Time::deltaTime() {
  return E().deltaTime();
}
float Time::time() {
  // Float loses resolution as time grows: from 262144 on, neighbouring values are 1/32 apart, so
  // small steps vanish. timeAsDouble avoids this.
  return static_cast<float>(E().time());
}
double Time::timeAsDouble() {
  return E().time();
}
std::int64_t Time::frameCount() {
  return E().frameCount();
}

// ---- Screen ----

ScreenState& Screen::state() {
  return E().screen();
}
int Screen::width() {
  return state().width;
}
int Screen::height() {
  return state().height;
}
Rect Screen::safeArea() {
  return state().safeArea;
}
ScreenOrientation Screen::orientation() {
  return state().orientation;
}
void Screen::SetOrientation(ScreenOrientation o) {
  state().orientation = o;
}
bool Screen::autorotateToPortrait() {
  return state().autorotateToPortrait;
}
bool Screen::autorotateToPortraitUpsideDown() {
  return state().autorotateToPortraitUpsideDown;
}
bool Screen::autorotateToLandscapeLeft() {
  return state().autorotateToLandscapeLeft;
}
bool Screen::autorotateToLandscapeRight() {
  return state().autorotateToLandscapeRight;
}
void Screen::SetAutorotateToPortrait(bool v) {
  state().autorotateToPortrait = v;
}
void Screen::SetAutorotateToPortraitUpsideDown(bool v) {
  state().autorotateToPortraitUpsideDown = v;
}
void Screen::SetAutorotateToLandscapeLeft(bool v) {
  state().autorotateToLandscapeLeft = v;
}
void Screen::SetAutorotateToLandscapeRight(bool v) {
  state().autorotateToLandscapeRight = v;
}
int Screen::sleepTimeout() {
  return state().sleepTimeout;
}
void Screen::SetSleepTimeout(int value) {
  state().sleepTimeout = value;
}

// Also resets the safe area to the whole screen, so a custom area must be set after the size:
// SetSize(1080, 1920) leaves {0, 0, 1080, 1920}.
void Screen::SetSize(int width, int height) {
  ScreenState& s = state();
  s.width = width;
  s.height = height;
  s.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
}

void Screen::SetSafeArea(Rect area) {
  state().safeArea = area;
}

// ---- Application ----

const std::string& Application::persistentDataPath() {
  Engine& e = E();
  // Empty means "not set": the default is worked out on first use and then kept, so later
  // environment changes go unnoticed. Setting an empty path brings the default back on the next
  // read.
  if (e.persistentDataPath_.empty())
    e.persistentDataPath_ = HomeFolder("XDG_DATA_HOME", ".local/share");
  return e.persistentDataPath_;
}

const std::string& Application::temporaryCachePath() {
  Engine& e = E();
  if (e.temporaryCachePath_.empty()) e.temporaryCachePath_ = HomeFolder("XDG_CACHE_HOME", ".cache");
  return e.temporaryCachePath_;
}

void Application::SetPersistentDataPath(std::string path) {
  E().persistentDataPath_ = std::move(path);
}
void Application::SetTemporaryCachePath(std::string path) {
  E().temporaryCachePath_ = std::move(path);
}
NetworkReachability Application::internetReachability() {
  return E().application().Reachability();
}
void Application::OpenURL(const std::string& url) {
  E().application().OpenURL(url);
}
std::string Application::clipboard() {
  return E().application().GetClipboard();
}
void Application::SetClipboard(const std::string& text) {
  E().application().SetClipboard(text);
}

void Application::Quit() {
  Log::Info("Application quit requested");
  // Raised before the backend is told, so code that the backend runs from its Quit already sees
  // quitRequested() as true.
  E().quitRequested_ = true;
  E().application().Quit();
}

bool Application::quitRequested() {
  return E().quitRequested_;
}
ApplicationBackend& Application::backend() {
  return E().application();
}
void Application::SetBackend(std::unique_ptr<ApplicationBackend> backend) {
  E().SetApplicationBackend(std::move(backend));
}

// ---- Random ----

void Random::InitState(std::uint32_t seed) {
  // The value and Range draws share this one generator, so a seed repeats results only if the
  // calls also come in the same order.
  E().random().seed(seed);
}

// The largest draw gives 16777215/16777216, which a float holds exactly, so the result never
// rounds up to 1.
float Random::value() {
  // 24 random bits give every float in [0, 1) the same spacing.
  return static_cast<float>(E().random()() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
  // Written as a negated comparison so that a NaN bound also returns min.
  if (!(max > min)) return min;
  const float v = min + (max - min) * value();
  // Rounding can land on max although value() is below 1: for 16777216 to 16777218, a draw of 0.75
  // rounds to 16777218. Returning min then keeps max excluded.
  return v < max ? v : min;
}

int Random::Range(int min, int max) {
  // max is exclusive. An empty or reversed range returns min without a draw, so the random
  // sequence does not advance.
  if (max <= min) return min;
  // Subtracted in 64 bits because the difference can exceed an int: the full int range gives
  // 4294967295.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  std::mt19937& g = E().random();
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t r;
  // limit is the largest multiple of span within 2^32. For span 6 it is 4294967292, so just the
  // top four draws are retried. It is always above 2^31, so more than half of the draws pass.
  do {
    r = g();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

}  // namespace engine
