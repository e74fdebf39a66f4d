#include <filesystem>
#include <memory>

#include <stb/stb_image_write.h>

#include "engine/assets/assets.h"
#include "engine/render/components.h"
#include "engine/render/render.h"
#include "engine/ui/ui_draw.h"
#include "tests/engine/assets/temp_content.h"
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

TEST_F(UiScreenshot, AGridScrolledInAMaskedViewAndANineSlicedPanel) {
  // A 32 x 32 panel picture from a content folder: a 12-pixel dark frame around a light middle.
  fixtures::TempContent content;
  rt.Get<AssetDatabase>().SetRoot(content.Root());
  std::vector<uint8_t> panel(32 * 32 * 4, 255);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool frame = x < 12 || y < 12 || x >= 20 || y >= 20;
      uint8_t* p = &panel[size_t(y * 32 + x) * 4];
      p[0] = frame ? 30 : 240, p[1] = frame ? 60 : 230, p[2] = frame ? 160 : 200;
    }
  content.Write("content/sprites/Panel.png", "");
  ASSERT_NE(stbi_write_png((content.Root() / "sprites/Panel.png").c_str(), 32, 32, 4, panel.data(), 32 * 4), 0);
  content.Write("content/sprites/Panel.asset.json", R"({"$type": "SpriteSettings", "border": [12, 12, 12, 12]})");
  const Color frameColor{30 / 255.0f, 60 / 255.0f, 160 / 255.0f}, middleColor{240 / 255.0f, 230 / 255.0f, 200 / 255.0f};
  auto* sliced = Add<Image>("Panel", {0, 220}, {440, 140}, Color::White());  // pixels (10, 235)-(230, 305)
  sliced->sprite.texture = "sprites/Panel";
  sliced->type = ImageType::Sliced;

  // A scroll view, pixels (20, 30)-(220, 210), over a grid of twelve coloured cells in three
  // columns (four rows, 530 units for a 360-unit view), scrolled half way, with its scrollbar.
  auto* view = Add<Image>("View", {-10, -80}, {400, 360}, Color{0.25f, 0.25f, 0.28f});
  view->GetGameObject().AddComponent<Mask>();
  auto* scroll = view->GetGameObject().AddComponent<ScrollRect>();
  GameObject* contentGo = GameObject::Create("Content", &view->GetTransform());
  auto* contentRect = contentGo->AddComponent<RectTransform>();
  contentRect->anchorMin = {0, 1};
  contentRect->anchorMax = {1, 1};
  contentRect->pivot = {0.5f, 1};
  contentRect->sizeDelta = {0, 0};
  auto* grid = contentGo->AddComponent<GridLayoutGroup>();
  grid->cellSize = {120, 120};
  grid->spacing = {10, 10};
  grid->padding = {10, 10, 10, 10};
  grid->columns = 3;
  grid->fitHeight = true;
  const Color cellColors[3] = {{0.9f, 0.3f, 0.2f}, {0.2f, 0.8f, 0.3f}, {0.95f, 0.8f, 0.1f}};
  for (int i = 0; i < 12; ++i) Add<Image>("Cell", {}, {}, cellColors[i % 3], contentGo);
  auto* bar = Add<Image>("Scrollbar", {210, -80}, {20, 360}, Color{0.15f, 0.15f, 0.15f});
  auto* scrollbar = bar->GetGameObject().AddComponent<Scrollbar>();
  auto* handle = Add<Image>("Handle", {}, {}, Color{0.85f, 0.85f, 0.9f}, &bar->GetGameObject());
  scrollbar->handleRect = handle->GetComponent<RectTransform>();
  scroll->content = contentRect;
  scroll->verticalScrollbar = scrollbar;
  rt.Frame(1.0 / 60);  // lays out the grid, binds the scrollbar
  scrollbar->SetValue(0.5f);
  rt.Frame(1.0 / 60);
  ASSERT_NEAR(scroll->NormalizedPosition().y, 0.5f, 1e-4f);

  UiTextureCache cache(*renderer_);
  const PixelImage image = Shoot(cache);
  const std::string png = (std::filesystem::temp_directory_path() / "duvetta_ui_scroll_screenshot.png").string();
  EXPECT_TRUE(SavePng(png, image));
  std::printf("ui screenshot: %s\n", png.c_str());

  // The panel: a 6-pixel frame (12 units at scale 0.5) around a stretched middle, not the picture scaled whole.
  for (Vector2 p : {Vector2{12, 270}, Vector2{227, 270}, Vector2{120, 237}, Vector2{120, 302}})
    EXPECT_TRUE(Near(PixelAt(image, int(p.x), int(p.y)), frameColor, 12)) << p.x << "," << p.y;
  for (Vector2 p : {Vector2{40, 270}, Vector2{200, 270}, Vector2{120, 244}, Vector2{120, 295}})
    EXPECT_TRUE(Near(PixelAt(image, int(p.x), int(p.y)), middleColor, 12)) << p.x << "," << p.y;

  // The cells: only inside the view, and cut at its top and bottom edges (the scroll position
  // puts a row across each edge: content offset 85 units, rows every 130 units).
  const Rect viewRect{20, 30, 200, 180};
  for (const Color& c : cellColors) {
    int in = 0, out = 0;
    Count(image, c, viewRect, in, out, 12);
    EXPECT_EQ(out, 0);
    EXPECT_GT(in, 400);
  }
  EXPECT_TRUE(Near(PixelAt(image, 50, 208), cellColors[0], 12)) << "a row cut by the top edge";
  EXPECT_TRUE(Near(PixelAt(image, 50, 32), cellColors[0], 12)) << "a row cut by the bottom edge";
  // The handle: 360 / 530 of the bar, centred (the middle of the travel).
  int handleIn = 0, handleOut = 0;
  const float length = 180 * 360.0f / 530;
  Count(image, Color{0.85f, 0.85f, 0.9f}, {220, 120 - length / 2 - 1, 10, length + 2}, handleIn, handleOut, 12);
  EXPECT_EQ(handleOut, 0);
  EXPECT_NEAR(handleIn, 10 * length, 10 * 3);
}

// A world canvas seen through a Camera component it references: the scene in front of it
// hides it, unless it is drawn on top.
void WorldCanvasBehindABox(Renderer& renderer, Runtime& rt) {
  GameObject* camGo = GameObject::Create("Camera");
  auto* camera = camGo->AddComponent<Camera>();  // at the origin, looking along +z
  MeshHandle box = renderer.CreateMesh(MakeBox({1, 1, 1}));
  RenderFrame frame;
  frame.clearColor = {0, 0, 0};
  frame.vignette = 0;
  frame.camera = camera->View();
  DrawItem item;
  item.mesh = box;
  item.world = Matrix4x4::Translate({0, 0, 4});
  item.material.baseColor = {1, 0, 0};
  item.material.unlit = true;
  frame.items.push_back(item);

  GameObject* canvasGo = GameObject::Create("World Canvas");
  auto* canvas = canvasGo->AddComponent<Canvas>();
  canvas->renderMode = CanvasRenderMode::WorldSpace;
  canvas->worldCamera = camera;
  canvasGo->GetComponent<RectTransform>()->sizeDelta = {2000, 2000};  // 20 x 20 world units
  canvasGo->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
  GameObject* plate = GameObject::Create("Plate", &canvasGo->GetTransform());
  plate->AddComponent<RectTransform>()->Stretch();
  plate->AddComponent<Image>()->color = Color::Green();
  rt.Frame(1.0 / 60);

  UiTextureCache cache(renderer);
  struct Case {
    const char* name;
    float z;
    bool onTop;
    bool boxShows;
  };
  for (const Case& c : {Case{"behind the box", 8, false, true}, Case{"behind, drawn on top", 8, true, false},
                        Case{"in front of the box", 2, false, false}}) {
    SCOPED_TRACE(c.name);
    canvasGo->GetTransform().SetPosition({0, 0, c.z});
    canvas->drawOnTop = c.onTop;
    renderer.Render(frame);
    UiSystem::Get().Build();
    DrawUi(renderer, UiSystem::Get().DrawList(), UiSystem::Get(), cache);
    const PixelImage image = renderer.ReadPixels();
    const Rgb centre = PixelAt(image, image.width / 2, image.height / 2), corner = PixelAt(image, 3, 3);
    EXPECT_GT(corner.g, 200) << "the plate fills the view around the box";
    EXPECT_EQ(centre.r > 200, c.boxShows);
    EXPECT_EQ(centre.g > 200, !c.boxShows);
  }
  renderer.DestroyMesh(box);
}

TEST_F(UiScreenshot, WorldCanvasesAreHiddenByTheSceneInFrontUnlessDrawnOnTop) { WorldCanvasBehindABox(*renderer_, rt); }

TEST_F(UiScreenshot, WorldCanvasesAreDepthTestedWithMultisampling) {
  RenderWindowConfig config;
  config.mode = RenderMode::Offscreen;
  config.width = kWidth;
  config.height = kHeight;
  config.msaaSamples = 4;
  RenderWindow window(config);
  Renderer renderer(window);
  ASSERT_EQ(window.MsaaSamples(), 4);
  WorldCanvasBehindABox(renderer, rt);
}

}  // namespace
}  // namespace duvetta
