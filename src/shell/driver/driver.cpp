/*
 * Runs the requests that scripts and local clients send, one at a time, against the live scene.
 * Step picks a line from the channels in turn, Start checks the client's token and calls Execute,
 * and Finish sends the reply. A command that needs more time leaves a poll function in pending_,
 * and later Steps call it until it yields a reply; no further line is read meanwhile. Taps, drags
 * and keys go in as input events through the host, so they take the same way as a user's. A failed
 * request from a script stops the driver and asks the host to quit with code 1.
 */
#include "shell/driver/driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include <openssl/crypto.h>

#include "engine/game_object.h"
#include "engine/pointer_input.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "platform/gallery/gallery.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "platform/files/atomic_file.h"
#include "platform/webview/web_view_url.h"
#include "shell/design_space.h"
#include "shell/driver/readout.h"
#include "shell/driver/path.h"
#include "shell/renderer.h"

namespace shell::driver {

using nlohmann::json;

// A request that has not been answered yet. The channel pointer is not owning, so Step removes no
// channel while one of these exists. poll returns nullopt for "not yet" and is called once per
// Step.
struct Driver::Pending {
  Channel* channel;
  Request request;
  std::function<std::optional<Reply>()> poll;
};

namespace {

constexpr float kDefaultTimeout = 10.0f;

struct Failure {
  std::string_view error;
  std::string message;
};

// The request's "path" resolved to objects, or the failure to reply with.
std::variant<std::vector<engine::GameObject*>, Failure> Matches(const json& args) {
  if (!args.contains("path") || !args["path"].is_string()) {
    return Failure{kBadRequest, "the request needs a \"path\" string"};
  }
  // The path is parsed again on each call, and the world is read afresh, so a repeated call sees
  // objects that have appeared or gone since.
  auto parsed = ParsePath(args["path"].get<std::string>());
  if (auto* e = std::get_if<PathError>(&parsed)) return Failure{kBadPath, e->message};
  bool inactive = args.value("inactive", false);
  return Evaluate(std::get<Path>(parsed), CurrentWorld(inactive));
}

// Exactly one object for the path.
std::variant<engine::GameObject*, Failure> One(const json& args) {
  auto m = Matches(args);
  if (auto* f = std::get_if<Failure>(&m)) return *f;
  auto& list = std::get<std::vector<engine::GameObject*>>(m);
  std::string path = args["path"].get<std::string>();
  if (list.empty()) return Failure{kNotFound, "nothing matches " + path};
  if (list.size() > 1) {
    // The message names up to five candidates so that the caller can narrow the path: with 7
    // matches it lists 5 and ends with "…".
    std::string message = std::to_string(list.size()) + " objects match " + path + ":";
    PathWorld world = CurrentWorld(args.value("inactive", false));
    for (size_t i = 0; i < list.size() && i < 5; ++i) message += " " + PathOf(*list[i], world);
    if (list.size() > 5) message += " …";
    return Failure{kAmbiguous, message};
  }
  return list.front();
}

std::optional<double> NumberArg(const json& args, const char* key) {
  if (!args.contains(key) || !args[key].is_number()) return std::nullopt;
  return args[key].get<double>();
}

// A member that must be a whole number in int range; nothing when it is not one.
std::optional<int> IntArg(const json& args, const char* key) {
  auto v = NumberArg(args, key);
  // The range is tested before the cast, since converting a double that does not fit in int is
  // undefined. 3.0 passes as 3; 2.5 differs from its truncated value 2 and gives nullopt.
  if (!v || !(*v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max()) ||
      *v != std::trunc(*v)) {
    return std::nullopt;
  }
  return static_cast<int>(*v);
}

// Whether an actual property value matches what a script expects: JSON equality, or equal
// texts when the script wrote a string for a number or a flag.
bool Equivalent(const json& actual, const json& expected) {
  if (actual == expected) return true;
  if (actual.is_number() && expected.is_number()) {
    // Floats widened to double rarely equal the decimal a script wrote: 0.1f becomes about
    // 0.1000000015, so a difference under 1e-4 counts as equal.
    return std::abs(actual.get<double>() - expected.get<double>()) < 1e-4;
  }
  if (expected.is_string() && !actual.is_string()) {
    std::string text = actual.dump();
    if (actual.is_number_float()) {
      double v = actual.get<double>();
      // dump() writes a whole float as "3.0", while a script would write "3", so whole values are
      // printed without the fraction. true compares as "true".
      if (v == std::floor(v)) text = std::to_string(static_cast<long long>(v));
    }
    return text == expected.get<std::string>();
  }
  return false;
}

const char* OrientationName(engine::ScreenOrientation o) {
  switch (o) {
    case engine::ScreenOrientation::Portrait: return "Portrait";
    case engine::ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
    case engine::ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
    case engine::ScreenOrientation::LandscapeRight: return "LandscapeRight";
    case engine::ScreenOrientation::AutoRotation: return "AutoRotation";
  }
  return "?";
}

// Walks up from hit, so an object counts as within itself. A null on either side gives false.
bool IsWithin(const engine::GameObject* hit, const engine::GameObject* target) {
  for (const engine::GameObject* g = hit; g; g = g->parent())
    if (g == target) return true;
  return false;
}

}  // namespace

// Locked because log lines may be written from other threads while the driver takes them. Past
// kKeep the oldest line goes and dropped_ counts it, so a reader can tell that the list has a gap.
void RecentLog::Write(engine::LogLevel level, std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back({level, std::string(text)});
  if (lines_.size() > kKeep) {
    lines_.pop_front();
    ++dropped_;
  }
}

// Hands over the stored lines and the count of lost ones and resets both, so a line is returned by
// one call and not by the next.
std::vector<engine::LogLine> RecentLog::Take(size_t* dropped) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<engine::LogLine> out(std::make_move_iterator(lines_.begin()),
                                   std::make_move_iterator(lines_.end()));
  lines_.clear();
  *dropped = dropped_;
  dropped_ = 0;
  return out;
}

Driver::Driver(DriverHost& host) : host_(host), log_(std::make_shared<RecentLog>()) {
  engine::Log::AddSink(log_);
}

// The log list was given log_ in the constructor, so it has to be taken out again or it would go
// on collecting after the driver is gone.
Driver::~Driver() { engine::Log::RemoveSink(log_.get()); }

void Driver::AddChannel(std::unique_ptr<Channel> channel) { channels_.push_back(std::move(channel)); }

void Driver::SetListener(std::unique_ptr<Listener> listener) { listener_ = std::move(listener); }

// A script whose lines are all read may still have its last request waiting, so the pending
// request is checked as well. Clients that carry on after failures do not count.
bool Driver::scriptsFinished() const {
  for (const auto& c : channels_)
    if (c->stopsOnFailure() && !c->ended()) return false;
  return !pending_ || !pending_->channel->stopsOnFailure();
}

void Driver::Step() {
  lineReady_ = false;
  pacing_ = false;
  // After a script failure nothing more is read or polled, from that script or from other
  // channels.
  if (failed_) return;
  if (listener_) {
    for (auto& c : listener_->AcceptNew()) channels_.push_back(std::move(c));
  }
  if (pending_) {
    std::optional<Reply> reply = pending_->poll();
    // While a request waits, no line is read from any channel. That keeps a drag or a wait from
    // being mixed with another client's input.
    if (!reply) return;
    // The record moves to a local first: pending_ is then empty while Finish runs, yet the channel
    // pointer and request it uses stay alive.
    std::unique_ptr<Pending> done = std::move(pending_);
    Finish(*done->channel, done->request, std::move(*reply));
    lineReady_ = true;
    return;
  }
  // One request a frame; comments and blank lines cost nothing.
  for (size_t i = 0; i < channels_.size() && !lineReady_; ++i) {
    // Starts where the last turn left off so that a busy channel cannot starve the others. With 3
    // channels and nextChannel_ at 1, a request from channel 1 sets it to 2, and the next search
    // begins there.
    Channel& channel = *channels_[(nextChannel_ + i) % channels_.size()];
    while (std::optional<std::string> line = channel.NextLine()) {
      auto parsed = ParseRequestLine(*line);
      if (!parsed) continue;
      lineReady_ = true;
      nextChannel_ = (nextChannel_ + i + 1) % channels_.size();
      if (auto* bad = std::get_if<RequestError>(&*parsed)) {
        Request r{bad->id, "", json::object()};
        Finish(channel, r, ErrorReply(bad->id, kBadRequest, bad->message));
      } else {
        Start(channel, std::get<Request>(*parsed));
      }
      break;
    }
  }
  // Removing a channel frees it, and a pending request points to its channel, so the clean-up
  // waits until there is none.
  if (!pending_) {
    // Clients that hung up leave; scripts stay so that their end can be seen.
    std::erase_if(channels_, [](const std::unique_ptr<Channel>& c) {
      return !c->stopsOnFailure() && c->ended();
    });
    // The list may have become shorter, so the index is brought back into range; the check avoids
    // a division by zero.
    if (!channels_.empty()) nextChannel_ %= channels_.size();
  }
}

void Driver::Start(Channel& channel, const Request& request) {
  if (!channel.admitted()) {
    // Anyone on this machine can reach the port; only whoever can read the token file may act.
    const json& given = request.args.contains("token") ? request.args["token"] : json();
    const std::string& token = channel.token();
    // The sizes are compared first because CRYPTO_memcmp reads token.size() bytes from both sides.
    // Its running time does not depend on where the bytes differ. An empty expected token admits
    // nobody.
    bool ok = given.is_string() && !token.empty() && given.get<std::string>().size() == token.size() &&
              CRYPTO_memcmp(given.get<std::string>().data(), token.data(), token.size()) == 0;
    if (!ok) {
      engine::Log::Warning("driver: refused " + channel.where() + " without the driver token");
      Finish(channel, request,
             ErrorReply(request.id, kUnauthorized,
                        "the first request must carry the driver's token (\"token\", or hello TOKEN)"));
      channel.Close();
      return;
    }
    // Admission lasts for the life of the channel, and this same request goes on to be executed,
    // so the token can accompany any command.
    channel.Admit();
  }
  std::optional<Reply> reply;
  // This catch covers Execute but not the later polls, which Step calls directly. Members of the
  // wrong type should therefore show up here, before a request is put in pending_.
  try {
    reply = Execute(channel, request);
  } catch (const std::exception& e) {
    // A request with members of the wrong type (a number where a text belongs).
    reply = ErrorReply(request.id, kBadRequest, std::string("malformed request: ") + e.what());
  }
  // No reply means that Execute stored a pending request, and Step will finish it.
  if (reply) Finish(channel, request, std::move(*reply));
}

void Driver::Finish(Channel& channel, const Request& request, Reply reply) {
  (void)request;
  bool ok = reply.value("ok", false);
  std::string line = ReplyLine(reply);
  // Sent before the failure is acted on, so the reader of a script's output gets the failing reply
  // too.
  channel.Send(line);
  if (!ok && channel.stopsOnFailure()) {
    failed_ = true;
    std::fprintf(stderr, "driver: stopped at %s: %s\n", channel.where().c_str(), line.c_str());
    host_.Quit(1);
  }
}

// Returns the reply, or nullopt after pend has stored a poll. The helper lambdas capture by
// reference and are meant for use during this call. Poll functions run in later frames, so they
// must copy what they need, the request included.
std::optional<Reply> Driver::Execute(Channel& channel, const Request& request) {
  const json& a = request.args;
  const std::string& cmd = request.cmd;
  const int fw = host_.frameWidth(), fh = host_.frameHeight();
  auto fail = [&](std::string_view error, const std::string& message) {
    return ErrorReply(request.id, error, message);
  };
  auto failWith = [&](const Failure& f) { return ErrorReply(request.id, f.error, f.message); };
  auto ok = [&] { return OkReply(request); };
  auto pend = [&](std::function<std::optional<Reply>()> poll) -> std::optional<Reply> {
    pending_ = std::make_unique<Pending>(Pending{&channel, request, std::move(poll)});
    return std::nullopt;
  };
  auto centre = [&](engine::GameObject& g) -> std::optional<engine::Vector2> {
    auto r = FrameRect(g, fw, fh);
    if (!r) return std::nullopt;
    // Frame pixels, y down: a rect at (100, 40) of size 200 by 60 has its centre at (200, 70).
    return engine::Vector2{r->x + r->width / 2, r->y + r->height / 2};
  };
  auto tapAt = [&](engine::Vector2 p) {
    InputEvent down = PointerEvent(InputEvent::Kind::PointerDown, p);
    InputEvent up = PointerEvent(InputEvent::Kind::PointerUp, p);
    host_.Inject(down);
    // Read between press and release, so it names the object that the press landed on.
    engine::GameObject* hit = host_.LastPressTarget();
    host_.Inject(up);
    return hit;
  };
  // Taps an object the way a finger would: at its centre, and only if it is what the finger
  // would hit there.
  auto tapObject = [&](engine::GameObject& g) -> std::optional<Failure> {
    // Checks the object itself, not its parents. An object without a Selectable goes on to the
    // position checks.
    if (auto* s = g.GetComponent<engine::Selectable>(); s && !s->IsInteractable()) {
      return Failure{kNotInteractable, "\"" + g.name + "\" is not interactable"};
    }
    auto p = centre(g);
    if (!p) return Failure{kNotInteractable, "\"" + g.name + "\" has no rect to tap"};
    if (p->x < 0 || p->y < 0 || p->x > fw || p->y > fh) {
      return Failure{kNotInteractable, "\"" + g.name + "\" is off screen"};
    }
    // The raycast wants world units with the origin in the middle and y up: in a 1280 by 720 frame
    // the pixel (640, 360) is (0, 0).
    engine::GameObject* top = engine::UiRaycast(WorldFromFrame(*p, fw, fh));
    // Related objects count in both directions. The hit may be a child of the target, such as a
    // button's label, or the path may name the label while its button takes the tap. A null hit
    // matches neither way and is reported as covered.
    if (!IsWithin(top, &g) && !IsWithin(&g, top)) {
      PathWorld world = CurrentWorld(false);
      return Failure{kNotInteractable,
                     "\"" + g.name + "\" is covered at its centre by " +
                         (top ? PathOf(*top, world) : std::string("nothing that takes taps"))};
    }
    tapAt(*p);
    return std::nullopt;
  };

  if (cmd == "hello") return ok();  // the token was checked on the way in
  if (cmd == "scene") {
    Reply r = ok();
    r["scene"] = engine::SceneManager::activeSceneName();
    r["orientation"] = OrientationName(engine::Screen::orientation());
    return r;
  }
  if (cmd == "load") {
    if (!a.contains("scene") || !a["scene"].is_string()) return fail(kBadRequest, "load needs a \"scene\"");
    std::string name = a["scene"].get<std::string>();
    if (!engine::SceneManager::IsRegistered(name)) {
      std::string names;
      for (const std::string& n : engine::SceneManager::RegisteredNames()) names += (names.empty() ? "" : ", ") + n;
      return fail(kNotFound, "no scene named \"" + name + "\"; the scenes are " + names);
    }
    engine::SceneManager::LoadScene(name);
    // The frame number at the time of the request. The poll answers once the count has passed it,
    // so the scene name in the reply is read in a later frame than the load call.
    std::int64_t asked = engine::Time::frameCount();
    return pend([request, asked]() -> std::optional<Reply> {
      if (engine::Time::frameCount() <= asked) return std::nullopt;
      Reply r = OkReply(request);
      r["scene"] = engine::SceneManager::activeSceneName();
      return r;
    });
  }
  if (cmd == "find") {
    auto one = One(a);
    if (auto* f = std::get_if<Failure>(&one)) return failWith(*f);
    engine::GameObject* g = std::get<engine::GameObject*>(one);
    // PathOf needs a world gathered with the same inactive setting as the search, so that the
    // returned path is made under the rules that found the object.
    PathWorld world = CurrentWorld(a.value("inactive", false));
    Reply r = ok();
    r["path"] = PathOf(*g, world);
    r["name"] = g->name;
    r["active"] = g->activeInHierarchy();
    r["components"] = ComponentNames(*g);
    if (auto rect = FrameRect(*g, fw, fh)) {
      r["rect"] = {{"x", rect->x}, {"y", rect->y}, {"width", rect->width}, {"height", rect->height}};
    }
    return r;
  }
  if (cmd == "find_all") {
    // Unlike find, no match is not a failure here: the reply has count 0 and an empty list.
    auto m = Matches(a);
    if (auto* f = std::get_if<Failure>(&m)) return failWith(*f);
    PathWorld world = CurrentWorld(a.value("inactive", false));
    json paths = json::array();
    for (engine::GameObject* g : std::get<std::vector<engine::GameObject*>>(m)) paths.push_back(PathOf(*g, world));
    Reply r = ok();
    r["count"] = paths.size();
    r["paths"] = paths;
    return r;
  }
  if (cmd == "dump") {
    PathWorld world = CurrentWorld(a.value("inactive", false));
    auto depth = NumberArg(a, "depth");
    if (depth && *depth < 0) return fail(kBadRequest, "dump \"depth\" is ≥ 0");
    // Capped before the cast so that a huge depth fits in int: 1e12 becomes 1000000, and 2.7
    // becomes 2. -1 tells Dump that no depth was given.
    int levels = depth ? static_cast<int>(std::min(*depth, 1e6)) : -1;
    json tree = json::array();
    if (a.contains("path")) {
      auto one = One(a);
      if (auto* f = std::get_if<Failure>(&one)) return failWith(*f);
      // With a path, "tree" is what Dump returns for that object; without one it is an array with
      // an entry per root.
      tree = Dump(*std::get<engine::GameObject*>(one), world, fw, fh, levels);
    } else {
      for (engine::GameObject* root : world.roots) {
        if (world.includeInactive || root->activeSelf()) tree.push_back(Dump(*root, world, fw, fh, levels));
      }
    }
    Reply r = ok();
    r["scene"] = engine::SceneManager::activeSceneName();
    r["tree"] = tree;
    return r;
  }
  if (cmd == "text") {
    auto one = One(a);
    if (auto* f = std::get_if<Failure>(&one)) return failWith(*f);
    auto text = VisibleShownText(*std::get<engine::GameObject*>(one));
    if (!text) return fail(kBadRequest, a["path"].get<std::string>() + " shows no text");
    Reply r = ok();
    PutShownText(r, "text", *text);
    return r;
  }
  if (cmd == "get") {
    auto one = One(a);
    if (auto* f = std::get_if<Failure>(&one)) return failWith(*f);
    if (!a.contains("property") || !a["property"].is_string()) return fail(kBadRequest, "get needs a \"property\"");
    engine::GameObject* g = std::get<engine::GameObject*>(one);
    const std::string property = a["property"].get<std::string>();
    auto v = GetProperty(*g, property, fw, fh);
    if (auto* e = std::get_if<std::string>(&v)) return fail(kBadRequest, *e);
    Reply r = ok();
    r["value"] = std::get<json>(v);
    if (r["value"].is_string() && (property == "text" || property.ends_with(".text"))) {
      // The unicode form is added when the property holds exactly the text that the object shows.
      // For any other text the two would not belong together.
      if (auto shown = VisibleShownText(*g); shown && shown->unicode && shown->text == r["value"]) {
        r["unicode"] = *shown->unicode;
      }
    }
    return r;
  }
  if (cmd == "tap") {
    if (!a.contains("path")) {
      auto x = NumberArg(a, "x"), y = NumberArg(a, "y");
      if (!x || !y) return fail(kBadRequest, "tap needs a \"path\", or \"x\" and \"y\"");
      // The press and release are delivered even where nothing is hit; the failure is reported
      // afterwards.
      engine::GameObject* hit = tapAt({float(*x), float(*y)});
      if (!hit) {
        char where[64];
        std::snprintf(where, sizeof where, "(%g, %g)", *x, *y);
        return fail(kNotFound, std::string("nothing takes taps at ") + where);
      }
      Reply r = ok();
      r["hit"] = PathOf(*hit, CurrentWorld(false));
      return r;
    }
    auto one = One(a);
    if (auto* f = std::get_if<Failure>(&one)) return failWith(*f);
    if (auto f = tapObject(*std::get<engine::GameObject*>(one))) return failWith(*f);
    return ok();
  }
  if (cmd == "drag") {
    engine::Vector2 from, to;
    if (a.contains("path")) {
      auto one = One(a);
      if (auto* f = std::get_if<Failure>(&one)) return failWith(*f);
      // Unlike tap, a drag by path does not check whether the object is interactable or covered;
      // the press goes to whatever lies at its centre. dx and dy are frame pixels, so a positive
      // dy moves down.
      auto p = centre(*std::get<engine::GameObject*>(one));
      auto dx = NumberArg(a, "dx"), dy = NumberArg(a, "dy");
      if (!p || !dx || !dy) return fail(kBadRequest, "drag needs a path with a rect and \"dx\", \"dy\"");
      from = *p;
      to = {p->x + float(*dx), p->y + float(*dy)};
    } else {
      auto x = NumberArg(a, "x"), y = NumberArg(a, "y"), x2 = NumberArg(a, "x2"), y2 = NumberArg(a, "y2");
      if (!x || !y || !x2 || !y2) return fail(kBadRequest, "drag needs \"x\", \"y\", \"x2\", \"y2\"");
      from = {float(*x), float(*y)};
      to = {float(*x2), float(*y2)};
    }
    host_.Inject(PointerEvent(InputEvent::Kind::PointerDown, from));
    // The finger moves over a few frames, as a real drag does.
    auto step = std::make_shared<int>(0);
    constexpr int kSteps = 6;
    return pend([this, request, from, to, step]() -> std::optional<Reply> {
      ++*step;
      // Six equal steps, one for each poll: a drag from x 0 to 60 moves to 10, 20 and so on up to
      // 60. The release follows the last move in the same poll, at the same point.
      float t = std::min(1.0f, *step / float(kSteps));
      engine::Vector2 p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
      host_.Inject(PointerEvent(InputEvent::Kind::PointerMove, p));
      if (*step < kSteps) return std::nullopt;
      host_.Inject(PointerEvent(InputEvent::Kind::PointerUp, p));
      return OkReply(request);
    });
  }
  if (cmd == "type") {
    if (!a.contains("text") || !a["text"].is_string()) return fail(kBadRequest, "type needs a \"text\"");
    engine::InputField* field = nullptr;
    if (a.contains("path")) {
      auto one = One(a);
      if (auto* f = std::get_if<Failure>(&one)) return failWith(*f);
      engine::GameObject* g = std::get<engine::GameObject*>(one);
      field = g->GetComponent<engine::InputField>();
      if (!field) return fail(kBadRequest, "\"" + g->name + "\" is not an input field");
      // A field that already has the focus is not tapped again. Otherwise it goes through the same
      // checks as the tap command, and the focus is tested once more, since a tap that lands need
      // not give it.
      if (!field->isFocused()) {
        if (auto f = tapObject(*g)) return failWith(*f);
      }
      if (!field->isFocused()) return fail(kNotInteractable, "\"" + g->name + "\" did not take the focus");
    } else {
      field = engine::InputField::focused();
      if (!field) return fail(kNotFound, "no input field has the focus");
    }
    host_.Inject(TextEvent(a["text"].get<std::string>()));
    Reply r = ok();
    // As the field shows it: a password answers with its mask.
    if (auto shown = OwnShownText(*field->gameObject())) PutShownText(r, "text", *shown);
    return r;
  }
  if (cmd == "key") {
    if (!a.contains("key") || !a["key"].is_string()) return fail(kBadRequest, "key needs a \"key\"");
    Key k = KeyFromName(a["key"].get<std::string>());
    if (k == Key::None) {
      return fail(kBadRequest, "unknown key \"" + a["key"].get<std::string>() +
                                   "\" (back, enter, tab, backspace, delete, left, right, home, end, copy, paste)");
    }
    host_.Inject(KeyEvent(k));
    return ok();
  }
  if (cmd == "slide") {
    auto one = One(a);
    if (auto* f = std::get_if<Failure>(&one)) return failWith(*f);
    engine::GameObject* g = std::get<engine::GameObject*>(one);
    auto* slider = g->GetComponent<engine::Slider>();
    auto value = NumberArg(a, "value");
    if (!slider || !value) return fail(kBadRequest, "slide needs a slider and a \"value\"");
    if (!slider->IsInteractable()) return fail(kNotInteractable, "\"" + g->name + "\" is not interactable");
    auto rect = FrameRect(*g, fw, fh);
    if (!rect) return fail(kNotInteractable, "\"" + g->name + "\" has no rect");
    float range = slider->maxValue() - slider->minValue();
    // The share of the track at which the value lies: 2.5 on a slider from 0 to 10 gives 0.25, and
    // values outside end up at the nearer end. A slider with equal limits would divide by zero, so
    // it gets 0.
    float t = range != 0 ? std::clamp((float(*value) - slider->minValue()) / range, 0.0f, 1.0f) : 0.0f;
    using D = engine::SliderDirection;
    // These directions have their minimum at the right or at the top, so the share is mirrored.
    if (slider->direction == D::RightToLeft || slider->direction == D::TopToBottom) t = 1 - t;
    bool horizontal = slider->direction == D::LeftToRight || slider->direction == D::RightToLeft;
    // Press where the value lies along the track, as a finger would.
    engine::Vector2 p = horizontal ? engine::Vector2{rect->x + rect->width * t, rect->y + rect->height / 2}
                                   : engine::Vector2{rect->x + rect->width / 2, rect->y + rect->height * (1 - t)};
    tapAt(p);
    Reply r = ok();
    // The value is read back from the slider, so the caller sees what the press achieved, which
    // may differ from what was asked.
    r["value"] = slider->value();
    return r;
  }
  if (cmd == "toggle") {
    auto one = One(a);
    if (auto* f = std::get_if<Failure>(&one)) return failWith(*f);
    engine::GameObject* g = std::get<engine::GameObject*>(one);
    auto* toggle = g->GetComponent<engine::Toggle>();
    if (!toggle) return fail(kBadRequest, "\"" + g->name + "\" is not a toggle");
    // Without a boolean "value" the request means "flip it". With one it names the final state,
    // and a toggle already in that state is not tapped.
    bool want = a.contains("value") && a["value"].is_boolean() ? a["value"].get<bool>() : !toggle->isOn();
    if (toggle->isOn() != want) {
      if (auto f = tapObject(*g)) return failWith(*f);
    }
    Reply r = ok();
    r["isOn"] = toggle->isOn();
    // Tested after the tap, because a toggle may take the tap and still keep its state.
    if (toggle->isOn() != want) return fail(kNotInteractable, "\"" + g->name + "\" did not change");
    return r;
  }
  if (cmd == "select") {
    auto one = One(a);
    if (auto* f = std::get_if<Failure>(&one)) return failWith(*f);
    engine::GameObject* g = std::get<engine::GameObject*>(one);
    auto* dropdown = g->GetComponent<engine::Dropdown>();
    if (!dropdown) return fail(kBadRequest, "\"" + g->name + "\" is not a dropdown");
    int index = -1;
    if (a.contains("index")) {
      // An index that is not a whole number becomes -1 and falls into the range error below.
      index = IntArg(a, "index").value_or(-1);
    } else if (a.contains("option") && a["option"].is_string()) {
      // The search does not stop at a match, so of several options with the same text the last one
      // is chosen.
      for (size_t i = 0; i < dropdown->options.size(); ++i)
        if (dropdown->options[i].text == a["option"].get<std::string>()) index = static_cast<int>(i);
      if (index < 0) return fail(kNotFound, "no option \"" + a["option"].get<std::string>() + "\"");
    }
    if (index < 0 || index >= static_cast<int>(dropdown->options.size())) {
      return fail(kBadRequest, "select needs an \"index\" below " + std::to_string(dropdown->options.size()) + " or an \"option\"");
    }
    // An open list stays open; tapping the dropdown again could close it before a row is chosen.
    if (!dropdown->expanded()) {
      if (auto f = tapObject(*g)) return failWith(*f);
    }
    if (!dropdown->expanded()) return fail(kNotInteractable, "\"" + g->name + "\" did not open");
    DropdownList list = DropdownListGeometry(*dropdown, fw, fh);
    // Aims at the middle of the row: with rows 40 high, index 2 lies 100 below the top of the
    // list.
    tapAt({list.frameRect.x + list.frameRect.width / 2, list.frameRect.y + list.rowHeight * (index + 0.5f)});
    Reply r = ok();
    r["value"] = dropdown->value();
    return r;
  }
  if (cmd == "wait") {
    auto seconds = NumberArg(a, "seconds");
    if (!seconds || *seconds < 0) return fail(kBadRequest, "wait needs \"seconds\" ≥ 0");
    // Measured in engine time, so a headless run with virtual time waits for the matching number
    // of frames, not for real seconds.
    double until = engine::Time::timeAsDouble() + *seconds;
    return pend([request, until]() -> std::optional<Reply> {
      // Frame times add up with rounding errors. Without the small allowance, 60 frames of 1/60 s
      // could fall just short of 1 s and cost another frame.
      if (engine::Time::timeAsDouble() + 1e-6 < until) return std::nullopt;
      return OkReply(request);
    });
  }
  if (cmd == "frames") {
    auto count = IntArg(a, "count");
    if (!count || *count < 0) return fail(kBadRequest, "frames needs a whole \"count\" ≥ 0");
    auto left = std::make_shared<int>(*count);
    return pend([request, left]() -> std::optional<Reply> {
      // A count of 3 leaves 2, then 1, then 0, and answers at the third poll. Counts 0 and 1 both
      // answer at the first.
      if (--*left > 0) return std::nullopt;
      return OkReply(request);
    });
  }
  if (cmd == "wait_for") {
    // Run once for its errors. The poll below takes the object list out of the result without
    // checking for a failure, and that relies on this same path having been accepted here.
    auto probe = Matches(a);
    if (auto* f = std::get_if<Failure>(&probe)) return failWith(*f);
    double timeout = NumberArg(a, "timeout").value_or(kDefaultTimeout);
    // An empty state stands for waiting on a property, and is the default when the request names
    // one.
    std::string state = a.value("state", a.contains("property") ? "" : "appears");
    if (!state.empty() && state != "appears" && state != "disappears") {
      return fail(kBadRequest, "wait_for \"state\" is appears or disappears");
    }
    if (state.empty() && (!a["property"].is_string() || !a.contains("value"))) {
      return fail(kBadRequest, "wait_for needs a \"state\", or a \"property\" and a \"value\"");
    }
    double deadline = engine::Time::timeAsDouble() + timeout;
    double started = engine::Time::timeAsDouble();
    auto wallStart = std::chrono::steady_clock::now();
    auto check = [this, request, state, deadline, started, timeout, wallStart]() -> std::optional<Reply> {
      const json& args = request.args;
      // Matched again at each poll, since objects come and go while waiting; no object pointer is
      // kept from one frame to the next.
      auto m = Matches(args);
      auto& list = std::get<std::vector<engine::GameObject*>>(m);
      bool met = false;
      json last;
      if (state == "appears") met = !list.empty();
      else if (state == "disappears") met = list.empty();
      else if (list.size() == 1) {
        auto v = GetProperty(*list.front(), args["property"].get<std::string>(), host_.frameWidth(), host_.frameHeight());
        if (auto* j = std::get_if<json>(&v)) {
          last = *j;
          met = Equivalent(*j, args["value"]);
        }
      }
      if (met) {
        Reply r = OkReply(request);
        r["waited"] = engine::Time::timeAsDouble() - started;
        return r;
      }
      // Virtual time can run far ahead of real time. With the grace on and a timeout of 10 s,
      // frames that cover those 10 s in 1 s of real time do not end the wait; it goes on until 10
      // real seconds have passed too. pacing_ marks such a frame, and Step clears it at the start
      // of the next.
      if (engine::Time::timeAsDouble() >= deadline && wallClockGrace_ &&
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() < timeout) {
        pacing_ = true;
        return std::nullopt;
      }
      if (engine::Time::timeAsDouble() >= deadline) {
        std::string what = state.empty() ? args["property"].get<std::string>() + " to be " + args["value"].dump() +
                                               (last.is_null() ? "" : " (it is " + last.dump() + ")")
                                         : std::string("it to ") + (state == "appears" ? "appear" : "disappear");
        return ErrorReply(request.id, kTimeout,
                          "waited " + std::to_string(deadline - started) + " s for " +
                              args["path"].get<std::string>() + ": expected " + what);
      }
      return std::nullopt;
    };
    // A condition that already holds is answered in the same frame. This also means that a timeout
    // of 0 still tests it once.
    if (auto now = check()) return now;
    return pend(check);
  }
  if (cmd == "screenshot") {
    std::string file;
    if (a.contains("file") && a["file"].is_string()) {
      file = a["file"].get<std::string>();
      if (!file.ends_with(".png")) return fail(kBadRequest, "screenshots are PNG files: name one *.png");
      // A port client may be another local user: it writes only inside the shot folder.
      if (!channel.trusted()) {
        std::filesystem::path named(file);
        bool climbs = false;
        // Compares whole path components, so "a/../b.png" is refused while "a..b.png" is a plain
        // name and passes.
        for (const auto& part : named) climbs = climbs || part == "..";
        if (named.is_absolute() || climbs) {
          return fail(kBadRequest, "a port client names a screenshot inside the shot folder (no absolute path, no \"..\")");
        }
      }
      // A bare name belongs with the run's other screenshots, not wherever the shell was started.
      if (std::filesystem::path(file).is_relative()) file = (std::filesystem::path(shotFolder_) / file).string();
    } else {
      file = (std::filesystem::path(shotFolder_) / ("screenshot-" + std::to_string(++shots_) + ".png")).string();
    }
    // Takes the picture and builds the reply. Trouble with the web view does not fail the request:
    // the frame is still saved, and the reason is given in "webview_error".
    auto shoot = [this, request, file](const std::string& webViewError) -> Reply {
      if (auto error = host_.Screenshot(file)) return ErrorReply(request.id, kBadRequest, *error);
      Reply r = OkReply(request);
      r["file"] = file;
      if (!webViewError.empty()) r["webview_error"] = webViewError;
      return r;
    };
    platform::WebViewAutomation* views = host_.webViews();
    const platform::WebViewState state = views ? views->State() : platform::WebViewState{};
    if (!state.visible) return shoot("");
    // The web view draws in its own process: its picture is fetched first, then laid over the
    // frame where the view stands.
    const std::string picture = (std::filesystem::path(shotFolder_) / ".webview-snapshot.png").string();
    std::error_code ec;
    std::filesystem::create_directories(shotFolder_, ec);
    // Shared with the callback, which may run after the poll has given up. The slot then still
    // exists and the late answer is simply not read.
    auto answer = std::make_shared<std::optional<std::pair<bool, std::string>>>();
    // The path is made absolute because the process that writes the picture need not have the same
    // working directory.
    views->Snapshot(std::filesystem::absolute(picture, ec).string(),
                    [answer](bool done, const std::string& text) { answer->emplace(done, text); });
    const auto started = std::chrono::steady_clock::now();
    return pend([this, answer, shoot, state, started]() -> std::optional<Reply> {
      if (!*answer) {
        // Real time, because the picture comes from another process, whose pace does not follow
        // the virtual clock.
        if (std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) return std::nullopt;
        return shoot("the web view gave no picture in 20 s");
      }
      // On success text is the path of the picture file, on failure the reason.
      auto [done, text] = **answer;
      if (!done) return shoot(text);
      platform::FileReadResult read = platform::ReadWholeFile(text);
      std::error_code removeError;
      // The temporary file goes once it has been read, whether or not its contents decode.
      std::filesystem::remove(text, removeError);
      platform::ImageResult image = platform::DecodeImage(read.contents);
      if (!image) return shoot("unreadable web view picture: " + image.error);
      // Must come before shoot, which takes the very screenshot that this picture is laid over.
      // The position is the one recorded when the request arrived.
      host_.OverlayNextScreenshot(std::move(*image.image), state.frame);
      return shoot("");
    });
  }
  if (cmd == "webview") {
    // Built anew on each call, so a waiting request compares against the current page. Without a
    // web view it reports a default state instead of failing.
    auto state = [this] {
      platform::WebViewAutomation* views = host_.webViews();
      const platform::WebViewState s = views ? views->State() : platform::WebViewState{};
      json out;
      out["exists"] = s.exists;
      out["visible"] = s.visible;
      // A provider's address carries the player's session in its query: never in a reply.
      out["address"] = s.exists ? json(platform::LoggableUrl(s.url)) : json(nullptr);
      out["title"] = s.title;
      out["loading"] = s.loading;
      return out;
    };
    auto answer = [request](const json& s) {
      Reply r = OkReply(request);
      for (auto& [key, value] : s.items()) r[key] = value;
      return r;
    };
    if (!a.contains("property")) return answer(state());
    const std::string property = a["property"].is_string() ? a["property"].get<std::string>() : "";
    // The names that can be waited for are the keys of the state object itself. A "property" that
    // is not a string became an empty name, which is not among them.
    if (!state().contains(property) || !a.contains("value")) {
      return fail(kBadRequest, "webview waits for exists, visible, address, title or loading to have a \"value\"");
    }
    const double timeout = NumberArg(a, "timeout").value_or(kDefaultTimeout);
    const auto started = std::chrono::steady_clock::now();
    // The page runs in wall-clock time, whatever the frames do.
    auto check = [request, state, answer, property, timeout, started]() -> std::optional<Reply> {
      const json s = state();
      const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      // Uses the same loose comparison as wait_for, so loading can be given as false or as the
      // text "false".
      if (Equivalent(s[property], request.args["value"])) {
        Reply r = answer(s);
        r["waited"] = waited;
        return r;
      }
      if (waited < timeout) return std::nullopt;
      return ErrorReply(request.id, kTimeout,
                        "waited " + std::to_string(timeout) + " s for the web view's " + property + " to be " +
                            request.args["value"].dump() + " (it is " + s[property].dump() + ")");
    };
    if (auto now = check()) return now;
    return pend(check);
  }
  if (cmd == "webview_eval") {
    if (!a.contains("script") || !a["script"].is_string()) return fail(kBadRequest, "webview_eval needs a \"script\"");
    platform::WebViewAutomation* views = host_.webViews();
    if (!views) return fail(kNotFound, "this client has no web view");
    // The same shared slot as for the snapshot: the script's answer may arrive after the timeout,
    // when this request is long finished.
    auto answer = std::make_shared<std::optional<std::pair<bool, std::string>>>();
    views->Evaluate(a["script"].get<std::string>(),
                    [answer](bool done, const std::string& text) { answer->emplace(done, text); });
    const double timeout = NumberArg(a, "timeout").value_or(kDefaultTimeout);
    const auto started = std::chrono::steady_clock::now();
    // The page runs in wall-clock time, whatever the frames do.
    return pend([request, answer, timeout, started]() -> std::optional<Reply> {
      if (!*answer) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() < timeout) {
          return std::nullopt;
        }
        return ErrorReply(request.id, kTimeout, "the page gave no answer in " + std::to_string(timeout) + " s");
      }
      auto [done, text] = **answer;
      if (!done) return ErrorReply(request.id, kBadRequest, "the script failed: " + text);
      Reply r = OkReply(request);
      // The answer is parsed as JSON without exceptions, so "42" is returned as a number. Text
      // that is not JSON is passed on unchanged as a string.
      r["result"] = json::parse(text, nullptr, false);
      if (r["result"].is_discarded()) r["result"] = text;
      return r;
    });
  }
  if (cmd == "log") {
    std::string filter = a.contains("filter") && a["filter"].is_string() ? a["filter"].get<std::string>() : "";
    json lines = json::array();
    json counts = {{"info", 0}, {"warning", 0}, {"error", 0}};
    // A level name picks that level; any other filter is a fragment the line must contain.
    const bool byLevel = filter == "info" || filter == "warning" || filter == "error";
    size_t dropped = 0;
    // Take empties the store, so lines that the filter rejects are gone as well and a later log
    // request will not show them.
    for (const engine::LogLine& line : log_->Take(&dropped)) {
      std::string level(engine::LogLevelName(line.level));
      // An empty filter is found in any text and keeps all lines. With "error" as the filter, an
      // info line that mentions an error is left out, because the word then selects by level.
      if (byLevel ? level != filter : line.text.find(filter) == std::string::npos) continue;
      counts[level] = counts[level].get<int>() + 1;
      lines.push_back(level + ": " + line.text);
    }
    Reply r = ok();
    r["count"] = lines.size();
    if (dropped > 0) r["dropped"] = dropped;
    r["levels"] = counts;
    r["lines"] = lines;
    return r;
  }
  if (cmd == "pick_file") {
    platform::ScriptedGalleryPicker* gallery = host_.GalleryScript();
    if (!gallery) return fail(kBadRequest, "this client has no gallery picker");
    std::string answer = a.contains("path") && a["path"].is_string() ? a["path"].get<std::string>() : "";
    if (answer.empty()) return fail(kBadRequest, "pick_file takes a path, cancel or deny");
    if (answer == "deny") {
      gallery->DenyNextPermission();
    } else if (answer == "cancel") {
      gallery->AnswerPick(std::nullopt);
    } else {
      std::error_code ec;
      // Made absolute, with the plain text as a fallback if that fails. A file that is really
      // called "cancel" can be chosen as "./cancel", because the two special words are compared
      // exactly.
      std::filesystem::path path = std::filesystem::absolute(answer, ec);
      gallery->AnswerPick(ec ? answer : path.string());
    }
    return ok();
  }
  if (cmd == "quit") {
    // A missing code means 0, while one that is present but not a whole number is refused instead
    // of being replaced.
    auto code = a.contains("code") ? IntArg(a, "code") : std::optional<int>(0);
    if (!code) return fail(kBadRequest, "quit takes a whole exit \"code\"");
    host_.Quit(*code);
    // Quit is called before the reply is made; Finish sends it once this returns.
    return ok();
  }
  return fail(kBadRequest, "unknown command \"" + cmd + "\"; the commands are " + CommandList());
}

}  // namespace shell::driver
