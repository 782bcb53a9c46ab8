/*
 * Runs the driver against a small scene built in code and checks its JSON replies and their effect
 * on the scene. The fixture is both the driver's host and a frame poller: in each frame the engine
 * calls PollFrame, which opens the input frame and lets the driver take a step, and the driver
 * comes back through the host methods to inject input, take screenshots or quit. Requests arrive
 * from a script file, an in-memory channel or a loopback port. A test queues its requests, steps
 * frames until the replies are there and then compares them, so waiting costs frame time and
 * little real time.
 */
#include "shell/driver/driver.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "burmese/display.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "platform/image/image_codec.h"
#include "render_fixture.h"
#include "shell/input.h"

namespace shell::driver {
namespace {

using engine::GameObject;
using nlohmann::json;

// Creates one UI object under parent, or at the root when parent is null, as for the canvas.
GameObject* Element(const char* name, GameObject* parent, engine::Vector2 at, engine::Vector2 size) {
  GameObject* g = GameObject::CreateUI(name, parent);
  g->rectTransform()->anchoredPosition = at;
  g->rectTransform()->sizeDelta = size;
  return g;
}

engine::Text* Label(const char* name, GameObject* parent, engine::Vector2 at, std::string text) {
  auto* t = Element(name, parent, at, {400, 60})->AddComponent<engine::Text>();
  t->text = std::move(text);
  // A label must not take taps, or the caption lying over the dropdown would catch the press meant
  // for the control.
  t->raycastTarget = false;
  return t;
}

// "Welcome" in Unicode; a Burmese label holds its display form.
const std::string kWelcome = "\u1000\u103C\u102D\u102F\u1006\u102D\u102F\u1015\u102B\u101E\u100A\u103A";

// Shows "Later" two seconds after the scene starts.
class Delayed : public engine::Behaviour {
 public:
  // Has to be set before the routine gets to use it; Build does so as soon as the component is
  // added.
  GameObject* target = nullptr;
  void Start() override { StartRoutine(Show()); }
  engine::Routine Show() {
    co_await engine::WaitForSeconds(2.0f);
    target->SetActive(true);
  }
};

// Counts the frames in which the platform back key was down, as screens check it.
class BackWatcher : public engine::Behaviour {
 public:
  const InputRouter* input = nullptr;
  int backs = 0;
  // The flag adds 0 or 1 per frame, so a key that stayed down for a second frame would be counted
  // twice.
  void Update() override { backs += input->backPressed(); }
};

// The engine, a headless frame, input and the driver wired as in the client, with the driver
// stepping at the start of each frame.
class DriverTest : public ::testing::Test,
                   public testing::RenderFixture,
                   public DriverHost,
                   public engine::FramePoller {
 protected:
  void SetUp() override {
    engine.LoadScene([this](engine::Scene&) { Build(); });
    driver = std::make_unique<Driver>(*this);
    // Registered last, because PollFrame uses the driver without checking that it exists.
    engine::AddFramePoller(this);
  }
  // The engine holds a plain pointer to this fixture, which must be taken back before the fixture
  // is destroyed.
  void TearDown() override { engine::RemoveFramePoller(this); }

  void Build() {
    GameObject* canvas = Element("Canvas", nullptr, {0, 0}, {1920, 1080});
    canvas->AddComponent<engine::Image>()->color = {0.1f, 0.1f, 0.2f, 1};
    engine::Text* label = Label("Label", canvas, {0, 300}, "Idle");
    GameObject* button = Element("Button", canvas, {0, 150}, {300, 100});
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>()->onClick.AddListener([this, label] {
      ++clicks;
      label->text = "Clicked " + std::to_string(clicks);
    });
    GameObject* locked = Element("Locked", canvas, {500, 150}, {200, 100});
    locked->AddComponent<engine::Image>();
    // Exists but cannot be used, so a tap on it must be told apart from a path that finds nothing.
    locked->AddComponent<engine::Button>()->interactable = false;
    GameObject* field = Element("Field", canvas, {0, 0}, {600, 80});
    field->AddComponent<engine::Image>();
    auto* input = field->AddComponent<engine::InputField>();
    input->onValueChanged.AddListener([this](const std::string& v) { changes.push_back(v); });
    GameObject* list = Element("List", canvas, {0, -200}, {600, 200});
    // Two siblings of the same name make "//Item" ambiguous. Indexes count from 0, so the second
    // one is Item[1].
    Label("Item", list, {0, 50}, "first");
    Label("Item", list, {0, -50}, "second");
    GameObject* secret = Element("Secret", canvas, {-600, 0}, {300, 80});
    secret->AddComponent<engine::Image>();
    auto* password = secret->AddComponent<engine::InputField>();
    password->contentType = engine::ContentType::Password;
    password->onSubmit.AddListener([this](const std::string& v) { submitted = v; });
    GameObject* volume = Element("Volume", canvas, {600, 0}, {400, 40});
    volume->AddComponent<engine::Image>();
    auto* slider = volume->AddComponent<engine::Slider>();
    // A range of 0 to 10 on a track 400 px wide makes one whole step 40 px.
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    GameObject* remember = Element("Remember", canvas, {600, -100}, {300, 60});
    remember->AddComponent<engine::Image>();
    remember->AddComponent<engine::Toggle>();
    GameObject* bank = Element("Bank", canvas, {600, -200}, {300, 60});
    bank->AddComponent<engine::Image>();
    auto* dropdown = bank->AddComponent<engine::Dropdown>();
    dropdown->AddOptions({"KBZ", "AYA", "CB"});
    dropdown->captionText = Label("Caption", bank, {0, 0}, "");
    // The caption label is attached only after the options were added, so it is filled by this
    // call.
    dropdown->RefreshShownValue();
    engine::Text* greeting = Label("Greeting", canvas, {-600, 300}, burmese::Display(kWelcome));
    greeting->isBurmese = true;
    Label("Leave", canvas, {-600, 400}, "Log out");
    GameObject* later = Element("Later", canvas, {0, -400}, {100, 100});
    later->SetActive(false);
    // Sits on the canvas and not on "Later" itself, because an inactive object would not run the
    // routine that is to show it.
    canvas->AddComponent<Delayed>()->target = later;
    watcher = canvas->AddComponent<BackWatcher>();
    watcher->input = &this->input;
  }

  void PollFrame() override {
    // Must come before the driver's step: a key injected in the step then belongs to the frame
    // that is starting, and Update still sees it. In the other order the new input frame would
    // begin after the key.
    input.BeginFrame();
    driver->Step();
  }
  void Inject(const InputEvent& e) override { input.Handle(e, frameWidth(), frameHeight()); }
  int frameWidth() const override { return 1920; }
  int frameHeight() const override { return 1080; }
  std::optional<std::string> Screenshot(const std::string& file) override {
    // Draws at this point so that the picture shows the scene as it stands at the request. The
    // empty result below reports success.
    Draw();
    auto png = platform::EncodePng(frame);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.png->data()), png.png->size());
    return std::nullopt;
  }
  void Quit(int code) override { exitCode = code; }
  GameObject* LastPressTarget() const override { return input.lastPressTarget(); }

  // Runs frames until every script ended or failed (or the cap is hit); the frames it took.
  int RunScripts(int maxFrames = 5000) {
    // The cap turns a script that never ends into a failed check instead of an endless run.
    int frames = 0;
    while (frames < maxFrames && !driver->failed() && !driver->scriptsFinished()) {
      engine.Frames(1);
      ++frames;
    }
    return frames;
  }

  // Hands the lines to the driver as an interactive channel; the replies stay readable.
  std::shared_ptr<std::vector<std::string>> Interactive(std::vector<std::string> lines) {
    // With false the channel is not treated as a script: a failed request gets its reply and the
    // next one still runs.
    auto channel = std::make_unique<MemoryChannel>(std::move(lines), false);
    // Taken before the channel is moved into the driver. The shared pointer keeps the replies
    // readable whatever becomes of the channel.
    auto replies = channel->replies;
    driver->AddChannel(std::move(channel));
    return replies;
  }
  static std::vector<json> Parsed(const std::vector<std::string>& lines) {
    std::vector<json> out;
    // The parser throws on anything that is not JSON, so each reply must be one complete value on
    // its line.
    for (const std::string& line : lines) out.push_back(json::parse(line));
    return out;
  }

  // The driver writes to it through Inject, and BackWatcher reads it in Update.
  InputRouter input;
  std::unique_ptr<Driver> driver;
  int clicks = 0;
  std::vector<std::string> changes;
  // Stays at -1 until a quit is requested, so a test can also check that there was none.
  int exitCode = -1;
  std::string submitted;
  BackWatcher* watcher = nullptr;
};

TEST_F(DriverTest, ScriptFileTapsTypesWaitsAndStopsAtTheFirstFailure) {
  auto dir = std::filesystem::temp_directory_path() / "driver_test_script";
  std::filesystem::create_directories(dir);
  std::string shot = (dir / "shot.png").string();
  std::ofstream(dir / "tour.drive") << "# a comment, then requests in both forms\n"
                                    << "tap //Button\n"
                                    << R"({"id": 2, "cmd": "text", "path": "//Label"})" << "\n"
                                    << "type //Field \"မင်္ဂလာပါ\"\n"
                                    << "wait 10\n"
                                    << "wait_for //Later appears 5\n"
                                    << "screenshot " << shot << "\n"
                                    << "wait_for //Never appears 0.5\n"
                                    << "tap //Button\n";
  std::string error;
  auto script = OpenScript((dir / "tour.drive").string(), &error);
  ASSERT_TRUE(script) << error;
  driver->AddChannel(std::move(script));
  // Read before the first frame, so the waits of the script can be measured from here.
  double start = engine::Time::timeAsDouble();

  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // A script file's replies go to stdout and its failure notice to stderr, so both are captured
  // while it runs.
  RunScripts();
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();

  std::vector<json> replies;
  std::stringstream lines(out);
  for (std::string line; std::getline(lines, line);) replies.push_back(json::parse(line));
  // The file holds eight requests after its comment line, and the seventh fails, so the eighth
  // gets no reply.
  ASSERT_EQ(replies.size(), 7u) << out;
  // The whole object is compared: the id comes back as it was sent, and Latin text brings no
  // "unicode" entry.
  EXPECT_EQ(replies[1], json({{"id", 2}, {"ok", true}, {"text", "Clicked 1"}}));
  EXPECT_EQ(changes.back(), "မင်္ဂလာပါ");  // the change event saw the typed text
  // The reply shows what the field draws, the display form, with the typed text as its reading.
  EXPECT_EQ(replies[2]["text"], burmese::Display("မင်္ဂလာပါ"));
  EXPECT_EQ(replies[2]["unicode"], "မင်္ဂလာပါ");
  EXPECT_TRUE(replies[3]["ok"]);
  EXPECT_TRUE(replies[4]["ok"]);  // "Later" had already appeared during the 10 s wait
  EXPECT_TRUE(replies[5]["ok"]);
  EXPECT_EQ(replies[6]["error"], "timeout");
  EXPECT_NE(replies[6]["message"].get<std::string>().find("//Never"), std::string::npos);
  // The script stopped there: the last tap never ran, and the run ends with a failure.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(err.find("tour.drive:8"), std::string::npos) << err;
  // Waiting was virtual: 10.5 s of frame time went by in frames, not in wall-clock seconds.
  EXPECT_GE(engine::Time::timeAsDouble() - start, 10.5);

  auto bytes = std::ifstream(shot, std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(bytes)), {});
  // Decoding the file proves that a complete picture was written, not just that the file exists.
  auto decoded = platform::DecodeImage(png);
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(decoded.image->width, 1920);
  std::filesystem::remove_all(dir);
}

TEST_F(DriverTest, WaitForMeasuresVirtualTimeAndPropertyValues) {
  // The requests are queued together and answered in order, so the tap has already changed the
  // label when the wait for its text begins.
  auto replies = Interactive({"wait_for //Later appears 5", "tap //Button",
                              "wait_for //Label text \"Clicked 1\" 1",
                              R"({"id": 9, "cmd": "wait_for", "path": "//Label", "property": "text", "value": "Nope", "timeout": 0.25})"});
  // Stops at the fourth reply; the cap only bounds a run in which a reply stays out.
  for (int i = 0; i < 400 && replies->size() < 4; ++i) engine.Frames(1);
  auto r = Parsed(*replies);
  ASSERT_EQ(r.size(), 4u);
  // "Later" appears two seconds after the scene starts, and the wait begins with the first frames.
  // The tolerance covers time passing in whole frames.
  EXPECT_NEAR(r[0]["waited"].get<double>(), 2.0, 0.05);
  EXPECT_TRUE(r[2]["ok"]);
  EXPECT_EQ(r[3]["id"], 9);
  EXPECT_EQ(r[3]["error"], "timeout");
  // The message gives the value that was there instead, which tells a wrong expectation from a
  // missing object.
  EXPECT_NE(r[3]["message"].get<std::string>().find("\"Clicked 1\""), std::string::npos);
}

TEST_F(DriverTest, WallClockGraceHoldsATimeOutUntilRealTimeHasPassedToo) {
  // Headless frames outrun servers that answer in wall-clock time; with grace a time-out in
  // frame time waits, paced, for the same span of wall-clock time before it fails.
  driver->SetWallClockGrace(true);
  auto replies = Interactive({"wait_for //Never appears 0.2"});
  auto start = std::chrono::steady_clock::now();
  bool paced = false;
  // Bounded by real time and not by a frame count, because the number of frames that fit into the
  // grace depends on the machine.
  while (replies->empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    engine.Frames(1);
    // Looked at after every frame, since the loop may rest only during part of the wait; one such
    // frame is enough.
    paced = paced || driver->idle();
  }
  ASSERT_EQ(replies->size(), 1u);
  EXPECT_EQ(Parsed(*replies)[0]["error"], "timeout");
  // The 0.2 s of frame time are over much sooner in headless frames, so it is the grace that makes
  // this hold.
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.2);
  EXPECT_TRUE(paced);  // the loop was told it may rest between those frames
}

TEST_F(DriverTest, LogFilterIsALevelNameOrAFragment) {
  // Uses up the lines logged so far. A log request returns only what came after the previous one,
  // and that mark is shared by the channels, as each request here arrives on a new one.
  auto replies = Interactive({"log"});
  for (int i = 0; i < 10 && replies->empty(); ++i) engine.Frames(1);
  // "errorCode" contains "error", so this line would slip into the answer to "log error" if the
  // level name were matched as a fragment.
  engine::Log::Info("answer carried errorCode \"\"");
  engine::Log::Error("spin failed");
  engine::Log::Warning("slow answer");
  replies = Interactive({"log error"});
  for (int i = 0; i < 10 && replies->empty(); ++i) engine.Frames(1);
  engine::Log::Info("answer carried errorCode again");
  engine::Log::Error("spin failed again");
  auto fragment = Interactive({"log errorCode"});
  for (int i = 0; i < 10 && fragment->empty(); ++i) engine.Frames(1);
  ASSERT_EQ(replies->size(), 1u);
  ASSERT_EQ(fragment->size(), 1u);
  json byLevel = json::parse(replies->front());
  EXPECT_EQ(byLevel["lines"], json({"error: spin failed"}));
  json byText = json::parse(fragment->front());
  // The first errorCode line is missing although it contains the fragment: the request before this
  // one passed over it, and lines left out by a filter count as read too.
  EXPECT_EQ(byText["lines"], json({"info: answer carried errorCode again"}));
}

TEST_F(DriverTest, PathErrorsComeBackAsTheirCodes) {
  auto replies = Interactive({"find //Item", "find //List/Item[-1]", "text //Item[@text=first]",
                              "find //Missing", "find //Item[", "tap //Locked", "get //Button colour",
                              R"({"id": 4, "cmd": "tap", "path": 5})"});
  // More frames than requests, since a request can take a frame of its own.
  engine.Frames(12);
  auto r = Parsed(*replies);
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r[0]["error"], "ambiguous");
  // The message lists the matches by full path, so the caller can choose one and ask again.
  EXPECT_NE(r[0]["message"].get<std::string>().find("/Canvas/List/Item[1]"), std::string::npos);
  // A negative index counts from the end: of the two items, -1 is Item[1].
  EXPECT_EQ(r[1]["path"], "/Canvas/List/Item[1]");
  EXPECT_EQ(r[2]["text"], "first");
  EXPECT_EQ(r[3]["error"], "not_found");
  EXPECT_EQ(r[4]["error"], "bad_path");
  EXPECT_EQ(r[5]["error"], "not_interactable");
  EXPECT_EQ(r[6]["error"], "bad_request");
  // The id comes back even when the rest of the request is unusable, so the sender can match the
  // error to it.
  EXPECT_EQ(r[7], json({{"id", 4}, {"ok", false}, {"error", "bad_request"},
                        {"message", "the request needs a \"path\" string"}}));
}

TEST_F(DriverTest, NumbersOutOfRangeAreBadRequests) {
  // Converting a double such as 1e40 to an int is undefined in C++, so range and wholeness have to
  // be checked before the number is used.
  auto replies = Interactive({R"({"cmd": "quit", "code": 1e40})", R"({"cmd": "quit", "code": 2.5})",
                              R"({"cmd": "frames", "count": 1e40})",
                              R"({"cmd": "select", "path": "//Bank", "index": -1e40})"});
  engine.Frames(8);
  auto r = Parsed(*replies);
  ASSERT_EQ(r.size(), 4u);
  for (const json& reply : r) EXPECT_EQ(reply["error"], "bad_request") << reply.dump();
  EXPECT_EQ(exitCode, -1);  // no quit was taken
}

TEST_F(DriverTest, BurmeseIsMatchedInUnicodeAndReadBackInBothForms) {
  const std::string shown = burmese::Display(kWelcome);
  // If both forms were equal, the checks below would pass without any conversion.
  ASSERT_NE(shown, kWelcome);
  auto replies = Interactive({
      "text //Greeting",
      "find //*[@text='" + kWelcome + "']",
      // a fragment from the middle of the word
      "find //*[contains(@text, '\u1006\u102D\u102F\u1015\u102B')]",
      "get //Greeting text",
      "find //*[@text='\u1000\u1001']",
      "text //*[@text='Log out']",  // a quoted predicate with a space, in the plain form
  });
  engine.Frames(10);
  auto r = Parsed(*replies);
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0]["text"], shown);
  EXPECT_EQ(r[0]["unicode"], kWelcome);
  EXPECT_EQ(r[1]["path"], "/Canvas/Greeting");
  EXPECT_EQ(r[2]["path"], "/Canvas/Greeting");
  EXPECT_EQ(r[3]["value"], shown);
  EXPECT_EQ(r[3]["unicode"], kWelcome);
  // These two letters do not follow each other in the greeting, so the search does compare the
  // text and does not accept just any Burmese label.
  EXPECT_EQ(r[4]["error"], "not_found");
  EXPECT_EQ(r[5]["text"], "Log out");
  // The entry is left out for Latin text instead of repeating it.
  EXPECT_FALSE(r[5].contains("unicode"));
}

TEST_F(DriverTest, DumpsTapsAndUnknownsSayWhatThereIs) {
  auto replies = Interactive({"dump //Canvas 0", "dump", R"({"cmd": "dump", "inactive": true})",
                              "dump //Canvas -1", "tap 5000 5000", "frobnicate", "load Nowhere"});
  engine.Frames(12);
  auto r = Parsed(*replies);
  ASSERT_EQ(r.size(), 7u);
  const json& top = r[0]["tree"];
  // Depth 0 cuts the children off but still counts them, so a node that was cut can be told from
  // one that has none.
  EXPECT_FALSE(top.contains("children"));
  EXPECT_GT(top["childCount"].get<int>(), 5);
  EXPECT_EQ(top["inactiveChildren"], 1);  // "Later" has not appeared yet
  auto names = [](const json& node) {
    std::vector<std::string> out;
    // Falls back to an empty list for a node without children, where a plain lookup would fail.
    for (const json& c : node.value("children", json::array())) out.push_back(c["name"]);
    return out;
  };
  // A dump without a path returns a list of roots, hence the [0]; with a path, as above, the tree
  // is the node itself.
  std::vector<std::string> shownNames = names(r[1]["tree"][0]);
  EXPECT_EQ(std::count(shownNames.begin(), shownNames.end(), "Later"), 0);
  EXPECT_EQ(std::count(shownNames.begin(), shownNames.end(), "Greeting"), 1);
  // With "inactive" set, the hidden object that the plain dump leaves out is listed as well.
  std::vector<std::string> allNames = names(r[2]["tree"][0]);
  EXPECT_EQ(std::count(allNames.begin(), allNames.end(), "Later"), 1);
  for (const json& c : r[1]["tree"][0]["children"]) {
    if (c["name"] == "Greeting") {
      EXPECT_EQ(c["unicode"], kWelcome);
    }
  }
  EXPECT_EQ(r[3]["error"], "bad_request");
  EXPECT_EQ(r[4]["error"], "not_found");
  // The point lies outside the 1920 by 1080 frame, so it can hit nothing, and the reply says so
  // instead of reporting a tap.
  EXPECT_NE(r[4]["message"].get<std::string>().find("nothing takes taps at (5000, 5000)"), std::string::npos);
  EXPECT_EQ(r[5]["error"], "bad_request");
  EXPECT_NE(r[5]["message"].get<std::string>().find("the commands are hello, scene, load"), std::string::npos);
  EXPECT_EQ(r[6]["error"], "not_found");
  // An unknown name is answered with the names that would work, here the one scene of the fixture.
  EXPECT_NE(r[6]["message"].get<std::string>().find("the scenes are Test"), std::string::npos);
}

TEST_F(DriverTest, ControlsAreWorkedThroughThePlayersInput) {
  // The requests build on one another: the slider stands at 7 when the drag begins, the second
  // toggle finds the box already on, and enter goes to the field that was just typed into.
  auto replies = Interactive({"slide //Volume 7", "drag //Volume -100 0", "toggle //Remember on",
                              "toggle //Remember on", "select //Bank AYA", "text //Bank",
                              "type //Secret \"hunter2\"", "text //Secret", "key enter",
                              "get //Secret isFocused", "type //Field abc", "tap //Button",
                              "get //Field isFocused", "key back", "key warp"});
  // A gesture can spread over several frames, so this runs until the last reply instead of for a
  // fixed number of frames.
  for (int i = 0; i < 60 && replies->size() < 15; ++i) engine.Frames(1);
  auto r = Parsed(*replies);
  ASSERT_EQ(r.size(), 15u);
  EXPECT_EQ(r[0]["value"], 7);
  EXPECT_EQ(r[1]["ok"], true);
  auto* slider = GameObject::FindByPath("Canvas/Volume")->GetComponent<engine::Slider>();
  // Pressed at the centre (5), then 100 px left on a 400 px track of 0..10: 2.5, whole.
  EXPECT_NEAR(slider->value(), 2.5, 0.5);
  // The check above accepts 2, 3 and also 2.5; this one rules out the fraction.
  EXPECT_EQ(slider->value(), std::round(slider->value()));
  EXPECT_EQ(r[2]["isOn"], true);
  EXPECT_EQ(r[3]["isOn"], true);  // already on: left alone
  // AYA is the second of KBZ, AYA and CB, which is index 1 when counting from 0.
  EXPECT_EQ(r[4]["value"], 1);
  EXPECT_EQ(r[5]["text"], "AYA");
  // Seven asterisks for the seven characters of the password: the length can be seen, the text
  // cannot.
  EXPECT_EQ(r[6]["text"], "*******");
  EXPECT_EQ(r[7]["text"], "*******");  // the password is never read back
  EXPECT_EQ(submitted, "hunter2");      // but the field got it, and enter submitted it
  // Submitting with enter has also ended the editing.
  EXPECT_EQ(r[9]["value"], false);
  EXPECT_EQ(r[12]["value"], false);  // tapping elsewhere ended the editing
  EXPECT_EQ(watcher->backs, 1);  // seen by Update in exactly the frame of the key
  EXPECT_EQ(r[14]["error"], "bad_request");
}

// One client on the driver's port: sends the lines, reads replies until `replies` came or the
// driver hung up.
std::string TalkToPort(std::uint16_t port, const std::string& requests, int replies) {
  std::string received;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // Port and address go into the structure in network byte order.
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed connection leaves the result empty, and the caller's check on the number of replies
  // then fails.
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    send(fd, requests.data(), requests.size(), 0);
    char buf[4096];
    // TCP may deliver a reply in pieces or several at once, so the line ends are counted and not
    // the reads.
    while (std::count(received.begin(), received.end(), '\n') < replies) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      // Zero means that the driver closed the connection. This is how the refused client gets out,
      // as it waits for two replies and receives one.
      if (n <= 0) break;
      received.append(buf, n);
    }
  }
  close(fd);
  return received;
}

TEST_F(DriverTest, LoopbackClientsShowTheTokenFirstAndGetTheirRepliesInOrder) {
  std::string error;
  // Port 0 lets the system choose a free port, so test runs side by side do not collide.
  auto listener = Listener::Open(0, &error);
  ASSERT_TRUE(listener) << error;
  std::uint16_t port = listener->port();
  // Copied, like the port, before the listener is moved into the driver.
  const std::string token = listener->token();
  EXPECT_EQ(token.size(), 32u);
  driver->SetListener(std::move(listener));

  // Set as the client's last step to end the frame loop. The two strings need no lock, because
  // they are read only after the thread is joined.
  std::atomic<bool> done{false};
  std::string refused, received;
  // The client needs a thread of its own: recv blocks until a reply comes, and replies come only
  // while this thread steps frames.
  std::thread client([&] {
    // Without the token the first request is refused and the connection closed: the tap
    // behind it never runs.
    refused = TalkToPort(port, "hello 0123456789abcdef0123456789abcdef\ntap //Button\n", 2);
    received = TalkToPort(
        port,
        R"({"id": 1, "cmd": "tap", "path": "//Button", "token": ")" + token + "\"}\n" +
            "text //Label\n"
            R"({"id": 3, "cmd": "find", "path": "//Item"})" "\n"
            "screenshot ../escape.png\n"
            "screenshot /tmp/escape.png\n"
            R"({"id": 4, "cmd": "wait", "seconds": 1})" "\n",
        6);
    done = true;
  });
  for (int i = 0; i < 4000 && !done; ++i) {
    engine.Frames(1);
    // Gives the client real time to send and receive; otherwise the 4000 frames could be over
    // before its data has arrived.
    if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  client.join();
  std::vector<json> no;
  std::stringstream refusedLines(refused);
  for (std::string line; std::getline(refusedLines, line);) no.push_back(json::parse(line));
  ASSERT_EQ(no.size(), 1u) << refused;
  EXPECT_EQ(no[0]["error"], "unauthorized");

  std::vector<json> r;
  std::stringstream lines(received);
  for (std::string line; std::getline(lines, line);) r.push_back(json::parse(line));
  ASSERT_EQ(r.size(), 6u) << received;
  // The token went with this first request only, and the later requests on the same connection are
  // answered without it.
  EXPECT_EQ(r[0], json({{"id", 1}, {"ok", true}}));
  EXPECT_EQ(r[1]["text"], "Clicked 1");  // one tap: the refused client's never ran
  EXPECT_EQ(r[2]["error"], "ambiguous");  // a failure does not end an interactive session
  EXPECT_EQ(r[3]["error"], "bad_request");  // port clients write only inside the shot folder
  EXPECT_EQ(r[4]["error"], "bad_request");
  EXPECT_EQ(r[5], json({{"id", 4}, {"ok", true}}));
  // Three requests failed, yet no quit was requested, unlike in a script, where the first failure
  // ends the run with code 1.
  EXPECT_EQ(exitCode, -1);
}

}  // namespace
}  // namespace shell::driver
