#include "shell/renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "art/library.h"
#include "burmese/display.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "render_fixture.h"

namespace shell {
namespace {

using engine::GameObject;
using testing::Pixel;

GameObject* Box(const char* name, GameObject* parent, engine::Vector2 at, engine::Vector2 size,
                engine::Color colour) {
  GameObject* g = GameObject::CreateUI(name, parent);
  g->rectTransform()->anchoredPosition = at;
  g->rectTransform()->sizeDelta = size;
  g->AddComponent<engine::Image>()->color = colour;
  return g;
}

class RendererTest : public ::testing::Test, public testing::RenderFixture {};

// Frame pixels: the 1920x1080 design frame has the world origin at its centre, y up.
TEST_F(RendererTest, ImagesTextsAndInactiveObjectsLandWhereTheyShould) {
  engine.LoadScene([](engine::Scene&) {
    GameObject* canvas = Box("Canvas", nullptr, {0, 0}, {1920, 1080}, {0, 0, 0.5f, 1});
    Box("Red", canvas, {-660, 340}, {200, 200}, {1, 0, 0, 1});           // frame 200..400, 100..300
    Box("Hidden", canvas, {560, 340}, {200, 200}, {0, 1, 0, 1})->SetActive(false);
    GameObject* parent = Box("Parent", canvas, {0, -300}, {400, 200}, {1, 1, 1, 1});
    Box("Child", parent, {0, 0}, {100, 100}, {0, 0, 0, 1});              // drawn over its parent
    Box("Translucent", canvas, {660, -340}, {200, 200}, {1, 1, 1, 0.5f});
    // A square turned 45 degrees: a diamond whose box corners stay empty.
    GameObject* turned = Box("Turned", canvas, {660, 0}, {200, 200}, {0, 1, 0, 1});
    turned->transform().localEulerAngles.z = 45;
    GameObject* label = GameObject::CreateUI("Label", canvas);
    label->rectTransform()->sizeDelta = {600, 100};
    auto* text = label->AddComponent<engine::Text>();
    text->text = "Hello";
    text->fontSize = 60;
    text->color = engine::Color::White();
  });
  Draw();
  Pixel red = At(300, 200);
  EXPECT_GT(red.r, 240);
  EXPECT_LT(red.g + red.b, 20);
  Pixel hidden = At(1620, 200);
  EXPECT_LT(hidden.g, 20) << "inactive object drawn";
  EXPECT_GT(hidden.b, 110);  // the canvas shows through
  Pixel child = At(960, 840);
  EXPECT_LT(child.r + child.g + child.b, 20) << "child not over its parent";
  EXPECT_GT(At(960 + 150, 840).r, 240);  // the parent around it
  Pixel half = At(1620, 880);  // 50% white over (0, 0, 128)
  EXPECT_NEAR(half.r, 128, 6);
  EXPECT_NEAR(half.b, 191, 6);
  EXPECT_GT(At(1620, 540).g, 240);       // the diamond's centre
  EXPECT_GT(At(1620 + 130, 540).g, 240);  // its tip reaches past the unturned half-width
  EXPECT_LT(At(1620 + 95, 540 - 95).g, 20);  // where the unturned square's corner was
  // The text's box is inked around the centre, and nothing of it spills far away.
  EXPECT_GT(Differing(860, 500, 1060, 580, {0, 0, 128}), 200);
  EXPECT_EQ(Differing(660, 380, 1260, 460, {0, 0, 128}), 0);
}

TEST_F(RendererTest, MasksClipChildrenAndSlicedSpritesKeepTheirCorners) {
  engine.LoadScene([](engine::Scene&) {
    GameObject* canvas = Box("Canvas", nullptr, {0, 0}, {1920, 1080}, {0, 0, 0, 1});
    GameObject* panel = GameObject::CreateUI("Panel", canvas);
    panel->rectTransform()->sizeDelta = {1500, 900};
    auto* image = panel->AddComponent<engine::Image>();
    image->sprite = art::Library::Instance().Sprite("panel_popup");
    image->type = engine::ImageType::Sliced;
    GameObject* window = Box("Window", canvas, {0, 0}, {200, 200}, {0, 0, 0, 1});
    window->AddComponent<engine::Mask>();
    Box("Strip", window, {0, 0}, {800, 50}, {1, 1, 0, 1});  // wider than its mask
  });
  Draw();
  EXPECT_GT(At(960, 540).g, 240);        // the strip inside the mask
  EXPECT_LT(At(960 + 150, 540).g, 100);  // clipped beyond it: the panel shows
  // The big sliced panel (frame 210..1710, 90..990): an even centre, no border texels in it.
  Pixel centre = At(460, 700);
  for (int x = 300; x < 1700; x += 20) {
    Pixel p = At(x, 700);
    EXPECT_NEAR(p.r, centre.r, 12) << "x=" << x;
    EXPECT_NEAR(p.b, centre.b, 12) << "x=" << x;
  }
}

TEST_F(RendererTest, LongBurmeseRunsWrapInsideTheirRect) {
  engine.LoadScene([](engine::Scene&) {
    GameObject* canvas = Box("Canvas", nullptr, {0, 0}, {1920, 1080}, {0, 0, 0, 1});
    GameObject* label = GameObject::CreateUI("Message", canvas);
    label->rectTransform()->sizeDelta = {300, 400};  // frame 810..1110, 340..740
    auto* text = label->AddComponent<engine::Text>();
    std::string word = "\u1031\u1000\u103A\u102C\u1004\u1039\u1038\u101E\u102C\u1038";
    for (int i = 0; i < 6; ++i) text->text += word;  // one run, no spaces
    text->isBurmese = true;
    text->fontSize = 40;
    text->color = engine::Color::White();
  });
  Draw();
  EXPECT_EQ(Differing(0, 0, 805, 1080, {0, 0, 0}) + Differing(1115, 0, 1920, 1080, {0, 0, 0}), 0)
      << "the text ran out of its rect sideways";
  // Several lines: ink in the upper and the lower part of the centred block.
  EXPECT_GT(Differing(810, 440, 1110, 530, {0, 0, 0}), 50);
  EXPECT_GT(Differing(810, 550, 1110, 640, {0, 0, 0}), 50);
}

// Signs the Latin face lacks come from the symbols face; a glyph no face has stays the box.
TEST_F(RendererTest, SignsMissingFromTheLatinFaceAreDrawnFromTheSymbolsFace) {
  if (FindInterfaceFonts().symbols.empty()) GTEST_SKIP() << "fonts-symbola is not installed";
  auto inkOf = [&](const std::string& sign) {
    engine.LoadScene([&](engine::Scene&) {
      GameObject* canvas = Box("Canvas", nullptr, {0, 0}, {1920, 1080}, {0, 0, 0, 1});
      GameObject* label = GameObject::CreateUI("Label", canvas);
      label->rectTransform()->sizeDelta = {400, 100};  // frame 760..1160, 490..590
      auto* text = label->AddComponent<engine::Text>();
      text->text = sign + " OK";
      text->fontSize = 60;
      text->color = engine::Color::White();
    });
    Draw();
    std::vector<bool> ink;
    for (int y = 490; y < 590; ++y)
      for (int x = 760; x < 1160; ++x) ink.push_back(At(x, y).r > 128);
    return ink;
  };
  std::vector<bool> check = inkOf("\u2705"), cross = inkOf("\u274C"), box = inkOf("\U0010FFFD");
  EXPECT_NE(check, box);
  EXPECT_NE(cross, box);
  EXPECT_NE(check, cross);
}

// A field keeps the Burmese it was typed as, and draws it as a label of its display form
// would: the same ink, pixel for pixel, not the Latin face's empty boxes.
TEST_F(RendererTest, BurmeseTypedIntoAFieldIsDrawnInItsDisplayForm) {
  const std::string typed = "\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B";
  auto build = [&](bool asField) {
    engine.LoadScene([&, asField](engine::Scene&) {
      GameObject* canvas = Box("Canvas", nullptr, {0, 0}, {1920, 1080}, {0, 0, 0, 1});
      GameObject* box = GameObject::CreateUI("Box", canvas);
      box->rectTransform()->sizeDelta = {800, 120};  // frame 560..1360, 480..600
      GameObject* shown = GameObject::CreateUI("Text", box);
      shown->rectTransform()->sizeDelta = {800, 120};
      auto* text = shown->AddComponent<engine::Text>();
      text->fontSize = 48;
      text->color = engine::Color::White();
      text->alignment = engine::TextAnchor::MiddleLeft;
      if (asField) {
        auto* field = box->AddComponent<engine::InputField>();
        field->textComponent = text;
        field->SetTextWithoutNotify(typed);
      } else {
        text->text = burmese::Display(typed);
        text->isBurmese = true;
      }
    });
  };
  build(false);
  Draw();
  platform::Image label = frame;
  build(true);
  Draw();
  ASSERT_EQ(engine::SceneManager::activeScene().roots().size(), 1u);
  int ink = Differing(560, 480, 1360, 600, {0, 0, 0});
  EXPECT_GT(ink, 300);
  int mismatched = 0;
  for (size_t i = 0; i < frame.rgba.size(); ++i) mismatched += frame.rgba[i] != label.rgba[i];
  EXPECT_EQ(mismatched, 0) << "the field's Burmese is not drawn as its display form";
}

TEST_F(RendererTest, SteadyFramesRasteriseNothingAgain) {
  engine::Text* text = nullptr;
  engine.LoadScene([&](engine::Scene&) {
    GameObject* canvas = Box("Canvas", nullptr, {0, 0}, {1920, 1080}, {0, 0, 0, 1});
    GameObject* label = GameObject::CreateUI("Label", canvas);
    label->rectTransform()->sizeDelta = {600, 100};
    text = label->AddComponent<engine::Text>();
    text->text = "Balance 100";
    GameObject* coin = GameObject::CreateUI("Coin", canvas);
    coin->AddComponent<engine::Image>()->sprite = art::Library::Instance().Sprite("coin");
  });
  Draw();
  EXPECT_EQ(renderer->stats().textsRasterised, 1);
  EXPECT_EQ(renderer->stats().texturesUploaded, 1);
  Draw();
  EXPECT_EQ(renderer->stats().textsRasterised, 0);
  EXPECT_EQ(renderer->stats().texturesUploaded, 0);
  EXPECT_EQ(renderer->stats().texts, 1);
  text->text = "Balance 90";
  Draw();
  EXPECT_EQ(renderer->stats().textsRasterised, 1);
}

TEST_F(RendererTest, ACountUpLeavesTheTextCacheWhereItStarted) {
  engine::Text* counting = nullptr;
  engine.LoadScene([&](engine::Scene&) {
    GameObject* canvas = Box("Canvas", nullptr, {0, 0}, {1920, 1080}, {0, 0, 0, 1});
    for (const char* name : {"Caption", "Win"}) {
      GameObject* label = GameObject::CreateUI(name, canvas);
      label->rectTransform()->sizeDelta = {600, 100};
      auto* text = label->AddComponent<engine::Text>();
      text->text = "0";
      text->fontSize = 60;
      text->color = engine::Color::White();
      counting = text;
    }
  });
  Draw();
  // Both labels show "0": one block between them.
  EXPECT_EQ(renderer->stats().textBlocks, 1);
  const std::size_t before = renderer->stats().textBytes;
  for (int i = 1; i <= 200; ++i) {
    counting->text = std::to_string(i * 37);
    Draw();
    ASSERT_EQ(renderer->stats().textsRasterised, 1);
    ASSERT_LE(renderer->stats().textBlocks, 2);
  }
  counting->text = "0";
  Draw();
  EXPECT_EQ(renderer->stats().textBlocks, 1);
  EXPECT_EQ(renderer->stats().textBytes, before);
  EXPECT_GT(Differing(0, 0, 1920, 1080, {0, 0, 0}), 100);
}

TEST_F(RendererTest, TextsOfScreensGoneByKeepTheCacheWithinItsBound) {
  // Forty wide labels shown one at a time, as screens of a long session would: about 0.8 MB
  // of texture each, far more than the cache may keep together.
  std::vector<GameObject*> labels;
  engine.LoadScene([&](engine::Scene&) {
    GameObject* canvas = Box("Canvas", nullptr, {0, 0}, {1920, 1080}, {0, 0, 0, 1});
    for (int i = 0; i < 40; ++i) {
      GameObject* label = GameObject::CreateUI("Label" + std::to_string(i), canvas);
      label->rectTransform()->sizeDelta = {1900, 200};
      auto* text = label->AddComponent<engine::Text>();
      text->text = "Screen " + std::to_string(i) + " with a line long enough to be wide";
      text->fontSize = 90;
      text->color = engine::Color::White();
      label->SetActive(false);
      labels.push_back(label);
    }
  });
  std::size_t most = 0;
  for (GameObject* label : labels) {
    label->SetActive(true);
    Draw();
    label->SetActive(false);
    ASSERT_EQ(renderer->stats().textsRasterised, 1);
    ASSERT_LE(renderer->stats().textBytes, Renderer::kTextCacheBytes);
    most = std::max(most, renderer->stats().textBytes);
  }
  EXPECT_GT(most, Renderer::kTextCacheBytes / 2);  // the bound, not the age limit, did it
  // The first screen's text went; shown again it is laid out again and drawn.
  labels[0]->SetActive(true);
  Draw();
  EXPECT_EQ(renderer->stats().textsRasterised, 1);
  EXPECT_GT(Differing(0, 0, 1920, 1080, {0, 0, 0}), 1000);
}

// A window keeps its frame between presents and only the parts that changed are drawn
// again; each such frame must be the one a full draw gives, pixel for pixel.
TEST_F(RendererTest, DrawingOnlyWhatChangedGivesTheFrameAFullDrawGives) {
  GameObject *box = nullptr, *turned = nullptr, *strip = nullptr, *veil = nullptr;
  engine::Text* label = nullptr;
  engine::InputField* field = nullptr;
  engine.LoadScene([&](engine::Scene&) {
    GameObject* canvas = GameObject::CreateUI("Canvas", nullptr);
    canvas->rectTransform()->sizeDelta = {1920, 1080};
    canvas->AddComponent<engine::Image>()->sprite = art::Library::Instance().Sprite("panel_popup");
    box = Box("Box", canvas, {-600, 300}, {200, 120}, {1, 0, 0, 1});
    veil = Box("Veil", canvas, {-500, 250}, {300, 200}, {1, 1, 1, 0.4f});
    turned = Box("Turned", canvas, {600, 0}, {220, 160}, {0, 1, 0, 1});
    turned->AddComponent<engine::Image>();
    turned->GetComponent<engine::Image>()->sprite = art::Library::Instance().Sprite("coin");
    turned->transform().localEulerAngles.z = 20;
    GameObject* window = Box("Window", canvas, {0, 400}, {700, 80}, {0, 0, 0, 1});
    window->AddComponent<engine::Mask>();
    strip = GameObject::CreateUI("Strip", window);
    strip->rectTransform()->sizeDelta = {1400, 80};
    auto* banner = strip->AddComponent<engine::Text>();
    banner->text = "Welcome to the lobby, today's jackpot is growing";
    banner->fontSize = 40;
    banner->color = engine::Color::White();
    GameObject* balance = GameObject::CreateUI("Balance", canvas);
    balance->rectTransform()->anchoredPosition = {0, -200};
    balance->rectTransform()->sizeDelta = {500, 100};
    label = balance->AddComponent<engine::Text>();
    label->text = "Balance 100";
    label->fontSize = 60;
    GameObject* entry = Box("Entry", canvas, {0, -400}, {600, 90}, {1, 1, 1, 1});
    GameObject* typed = GameObject::CreateUI("Typed", entry);
    typed->rectTransform()->sizeDelta = {560, 90};
    auto* typedText = typed->AddComponent<engine::Text>();
    typedText->fontSize = 40;
    typedText->alignment = engine::TextAnchor::MiddleLeft;
    field = entry->AddComponent<engine::InputField>();
    field->textComponent = typedText;
    field->SetTextWithoutNotify("player1");
    field->ActivateInputField();
  });
  SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* fullSdl = SDL_CreateSoftwareRenderer(full);
  ASSERT_TRUE(fullSdl);
  Renderer fullRenderer(FindInterfaceFonts());
  double now = 0.1;
  auto drawBoth = [&] {
    host->BeginFrame(false);
    const bool drew = renderer->DrawChanges(host->renderer(), 1920, 1080, Roots(), now);
    frame = *host->ReadFrame();
    fullRenderer.Draw(fullSdl, 1920, 1080, Roots(), now);
    int differing = 0, first = -1;
    for (int y = 0; y < 1080; ++y) {
      const auto* row = static_cast<const uint8_t*>(full->pixels) + static_cast<size_t>(y) * full->pitch;
      for (int x = 0; x < 1920; ++x) {
        const uint8_t* a = row + x * 4;
        const uint8_t* b = &frame.rgba[(static_cast<size_t>(y) * 1920 + x) * 4];
        if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
          if (first < 0) first = y * 1920 + x;
          ++differing;
        }
      }
    }
    EXPECT_EQ(differing, 0) << "first at x=" << first % 1920 << " y=" << first / 1920;
    return drew;
  };
  ASSERT_TRUE(drawBoth());
  EXPECT_EQ(renderer->stats().partsDrawn, 1);
  EXPECT_EQ(renderer->stats().pixelsRedrawn, 1920.0 * 1080);
  EXPECT_FALSE(drawBoth()) << "nothing changed, yet something was drawn";
  EXPECT_EQ(renderer->stats().partsDrawn, 0);

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"the banner scrolls", [&] { strip->rectTransform()->anchoredPosition.x -= 7; }},
      {"a label counts", [&] { label->text = "Balance 95"; }},
      {"a box goes", [&] { box->SetActive(false); }},
      {"it comes back", [&] { box->SetActive(true); }},
      {"a turned picture turns", [&] { turned->transform().localEulerAngles.z += 9; }},
      {"a veil fades", [&] { veil->GetComponent<engine::Image>()->color.a = 0.7f; }},
      {"the caret blinks off", [&] { now = 0.6; }},
      {"and on", [&] { now = 1.1; }},
      {"two far apart", [&] {
         box->rectTransform()->anchoredPosition.y -= 5;
         turned->rectTransform()->anchoredPosition.y += 5;
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    EXPECT_TRUE(drawBoth());
    EXPECT_GE(renderer->stats().partsDrawn, 1);
    EXPECT_LT(renderer->stats().pixelsRedrawn, 1920.0 * 1080 / 4) << "more drawn than changed";
  }
  // What an inactive object holds does not show.
  box->SetActive(false);
  drawBoth();
  box->GetComponent<engine::Image>()->color.b = 0.2f;
  EXPECT_FALSE(drawBoth());
  // A target that lost the frame gets all of it.
  renderer->ForgetShownFrame();
  EXPECT_TRUE(drawBoth());
  EXPECT_EQ(renderer->stats().pixelsRedrawn, 1920.0 * 1080);
  SDL_DestroyRenderer(fullSdl);
  SDL_FreeSurface(full);
}

}  // namespace
}  // namespace shell
