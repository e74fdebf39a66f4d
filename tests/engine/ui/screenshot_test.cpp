#include <filesystem>
#include <memory>

#include "engine/render/render.h"
#include "engine/ui/ui_draw.h"
#include "tests/engine/render/gl_driver.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/engine/ui/ui_fixture.h"

namespace duvetta {
namespace {

using test::PixelAt;
using test::Rgb;

// The interface drawn into an offscreen image of the input's screen size (a
// 240x320 screen, canvas scale 0.5 from 480x640).
class UiScreenshot : public testing::Test {
 public:
  static constexpr int kWidth = 240, kHeight = 320;
  static void SetUpTestSuite() {
    RenderWindowConfig config;
    config.mode = RenderMode::Offscreen;
    config.width = kWidth;
    config.height = kHeight;
    window_ = std::make_unique<RenderWindow>(config);
    renderer_ = std::make_unique<Renderer>(*window_);
    test::KeepGLDriverLoaded();
  }
  static void TearDownTestSuite() {
    renderer_.reset();
    window_.reset();
  }

 protected:
  UiScreenshot() {
    rt.Get<Input>();
    rt.Get<EventSystem>();
    rt.Get<UiSystem>();
    Input::SetScreenSize({kWidth, kHeight});
    rt.Scenes().CreateScene("ui");
    canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<CanvasScaler>()->referenceResolution = {480, 640};
  }
  void SetUp() override { ASSERT_TRUE(renderer_->HasGL()) << "the offscreen GL context did not start"; }

  // An element at a position from the canvas centre (canvas units) with a graphic of type G.
  template <class G>
  G* Add(const char* name, Vector2 position, Vector2 size, Color color, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, &(parent ? parent : canvasGo)->GetTransform());
    auto* r = go->AddComponent<RectTransform>();
    r->anchoredPosition = position;
    r->sizeDelta = size;
    G* g = go->AddComponent<G>();
    g->color = color;
    return g;
  }

  // Renders a dark background, then the interface, and reads the image back.
  PixelImage Shoot(UiTextureCache& cache) {
    RenderFrame frame;
    frame.clearColor = kBackground;
    frame.vignette = 0;
    renderer_->Render(frame);
    UiSystem::Get().Build();
    DrawUi(*renderer_, UiSystem::Get().DrawList(), UiSystem::Get(), cache);
    return renderer_->ReadPixels();
  }

  static bool Near(Rgb a, Color c, int tolerance = 6) {
    return test::Difference(a, {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)}) <= tolerance;
  }
  // Pixels of image whose colour is near c, inside and outside a screen rectangle.
  static void Count(const PixelImage& image, Color c, const Rect& r, int& inside, int& outside, int tolerance = 40) {
    inside = outside = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        if (!Near(PixelAt(image, x, y), c, tolerance)) continue;
        (r.Contains({x + 0.5f, y + 0.5f}) ? inside : outside) += 1;
      }
  }

  static constexpr Color kBackground{0.08f, 0.08f, 0.1f};
  static std::unique_ptr<RenderWindow> window_;
  static std::unique_ptr<Renderer> renderer_;
  Runtime rt;
  GameObject* canvasGo = nullptr;
};

std::unique_ptr<RenderWindow> UiScreenshot::window_;
std::unique_ptr<Renderer> UiScreenshot::renderer_;

TEST_F(UiScreenshot, ButtonFilledImageAndLabelLandOnTheirPixels) {
  // Screen rectangles (pixels): canvas point p from the centre lands at (120, 160) + p / 2.
  const Color buttonColor{0.2f, 0.5f, 0.9f}, fillColor{0.1f, 0.8f, 0.3f}, textColor{1, 0.85f, 0.1f};
  auto* button = Add<RoundedImage>("Button", {0, 180}, {300, 120}, buttonColor);
  button->cornerRadius = 40;
  button->falloffDistance = 2;
  button->GetGameObject().AddComponent<Button>();
  const Rect buttonRect{45, 220, 150, 60};

  auto* fill = Add<Image>("Fill", {0, 0}, {400, 60}, fillColor);
  fill->type = ImageType::Filled;
  fill->SetFillAmount(0.3f);
  const Rect fillRect{20, 145, 200, 30};

  auto* label = Add<Text>("Label", {0, -160}, {400, 100}, textColor);
  label->text = "Score 42";
  label->fontSize = 60;
  label->alignment = TextAnchor::MiddleCenter;
  const Rect labelRect{20, 55, 200, 50};

  auto* bar = Add<Image>("Gradient", {0, -260}, {400, 40}, Color::White());
  Gradient g;
  g.colorKeys = {{Color::Red(), 0}, {Color::Blue(), 1}};
  bar->GetGameObject().AddComponent<GradientEffect>()->SetGradient(g);

  UiTextureCache cache(*renderer_);
  const PixelImage image = Shoot(cache);
  ASSERT_EQ(image.width, kWidth);
  const std::string png = (std::filesystem::temp_directory_path() / "duvetta_ui_screenshot.png").string();
  EXPECT_TRUE(SavePng(png, image));
  std::printf("ui screenshot: %s\n", png.c_str());

  // The button: its colour through the middle, the background in its rounded-off corners.
  for (Vector2 p : {Vector2{120, 250}, Vector2{60, 235}, Vector2{180, 265}, Vector2{120, 222}})
    EXPECT_TRUE(Near(PixelAt(image, int(p.x), int(p.y)), buttonColor)) << p.x << "," << p.y;
  EXPECT_TRUE(Near(PixelAt(image, 46, 221), Color(kBackground.r, kBackground.g, kBackground.b)));
  EXPECT_TRUE(Near(PixelAt(image, 193, 278), Color(kBackground.r, kBackground.g, kBackground.b)));
  int in = 0, out = 0;
  Count(image, buttonColor, buttonRect, in, out, 6);
  EXPECT_EQ(out, 0);
  EXPECT_GT(in, int(150 * 60 * 0.9f));  // most of the rect; the corners are cut
  EXPECT_LT(in, 150 * 60);

  // The filled image covers 30% of its rectangle, from the left.
  Count(image, fillColor, fillRect, in, out, 6);
  EXPECT_EQ(out, 0);
  EXPECT_NEAR(in, 0.3f * 200 * 30, 200 * 30 * 0.01f);
  EXPECT_TRUE(Near(PixelAt(image, 25, 160), fillColor));
  EXPECT_FALSE(Near(PixelAt(image, 90, 160), fillColor, 40));

  // The label: text-coloured pixels inside its rectangle and none outside.
  Count(image, textColor, labelRect, in, out);
  EXPECT_GT(in, 150);
  EXPECT_EQ(out, 0);

  // The gradient's corner colours: red on the left end, blue on the right.
  const Rgb left = PixelAt(image, 22, 30), right = PixelAt(image, 217, 30);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 60);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 60);

  EXPECT_EQ(cache.Count(), 1) << "the font atlas is the only texture uploaded";
}

TEST_F(UiScreenshot, MaskScissorsRotatedChildrenAndTexturesFollowTheirVersions) {
  // A mask at the centre, 100x60 pixels; a rotated child (cut by the scissor, not on the CPU) far larger.
  Image* mask = Add<Image>("Mask", {0, 0}, {200, 120}, Color{0.3f, 0.3f, 0.3f});
  mask->GetGameObject().AddComponent<Mask>()->showMaskGraphic = false;
  const Color childColor{0.9f, 0.2f, 0.6f};
  Image* child = Add<Image>("Child", {0, 0}, {400, 400}, childColor, &mask->GetGameObject());
  child->GetTransform().SetLocalRotation(Quaternion::Euler({0, 0, 30}));

  // A 2x1 sprite: the left pixel red, the right one green; later changed in place.
  UiSystem::Get().AddTexture("pair", 2, 1, PixelFormat::RGBA8, {255, 0, 0, 255, 0, 255, 0, 255});
  Image* sprite = Add<Image>("Sprite", {0, 240}, {200, 100}, Color::White());
  sprite->sprite.texture = "pair";

  UiTextureCache cache(*renderer_);
  PixelImage image = Shoot(cache);
  int in = 0, out = 0;
  Count(image, childColor, {70, 130, 100, 60}, in, out, 6);
  EXPECT_EQ(out, 0);
  EXPECT_GT(in, 100 * 60 * 0.95f);
  EXPECT_GT(PixelAt(image, 75, 280).r, 200);  // sprite rect (70, 255)-(170, 305)
  EXPECT_GT(PixelAt(image, 165, 280).g, 200);

  UiSystem::Get().AddTexture("pair", 2, 1, PixelFormat::RGBA8, {0, 0, 255, 255, 0, 0, 255, 255});
  image = Shoot(cache);
  EXPECT_GT(PixelAt(image, 75, 280).b, 200) << "a replaced texture is uploaded again";
  EXPECT_EQ(cache.Count(), 1);
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0);
}

}  // namespace
}  // namespace duvetta
