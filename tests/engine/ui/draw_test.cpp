/*
 * Builds small canvases, draws them, and checks the resulting quads: place, area, uv, colour,
 * shape and texture. Canvas units become screen pixels at scale 0.5 with the canvas centre at
 * (270, 480), which is where the expected numbers come from. The later tests point the asset
 * database at a temporary content folder and feed it sprites and fonts, good and damaged. For the
 * bad ones they check that the sprite falls back to the missing texture or the font comes back
 * null, with one logged error per name.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include <sys/stat.h>

#include <stb/stb_image_write.h>

#include "engine/assets/assets.h"
#include "tests/engine/assets/temp_content.h"
#include "tests/engine/ui/ui_fixture.h"

namespace duvetta {
namespace {

// Starts from the first corner rather than from zero, so quads away from the origin aren't
// stretched to include it. The result has no negative size whatever the order of the corners.
Rect Bounds(const UiQuad& q) {
  float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
  for (auto& p : q.corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

float Area(const UiQuad& q) {  // shoelace, for triangles and quads alike
  float a = 0;
  for (int i = 0; i < 4; ++i) {
    const Vector3& p = q.corners[i];
    const Vector3& n = q.corners[(i + 1) % 4];
    // A triangle stored as a quad repeats a corner, and that edge adds p.x * p.y - p.x * p.y = 0.
    // The sign depends on the winding, so the result drops it.
    a += p.x * n.y - n.x * p.y;
  }
  return std::fabs(a) * 0.5f;
}

struct FillCase {
  const char* name;
  FillMethod method;
  // Its meaning depends on the method: for a horizontal fill 0 is left and 1 is right, for a
  // vertical one 1 is the top. The radial rows with 0 fill the lower left quarter first and go on
  // up the left side.
  int origin;
  float amount;
  Rect expectedBounds;  // screen pixels; the image covers (220, 430)-(320, 530)
  // In square pixels, out of 100 x 100. Three eighths round is the lower left quarter, 2500, plus
  // half of the upper left one, 1250.
  float expectedArea;
};

TEST_F(UiFixture, FilledImagesCoverTheFilledPartWithMatchingUvs) {
  GameObject* go = Element("Bar", canvasGo, {0, 0}, {200, 200});
  auto* image = go->GetComponent<Image>();
  image->type = ImageType::Filled;
  const FillCase cases[] = {
      {"left 30%", FillMethod::Horizontal, 0, 0.3f, {220, 430, 30, 100}, 3000},
      {"right 30%", FillMethod::Horizontal, 1, 0.3f, {290, 430, 30, 100}, 3000},
      {"top half", FillMethod::Vertical, 1, 0.5f, {220, 480, 100, 50}, 5000},
      {"radial quarter", FillMethod::Radial360, 0, 0.25f, {220, 430, 50, 50}, 2500},
      {"radial three eighths", FillMethod::Radial360, 0, 0.375f, {220, 430, 50, 100}, 3750},
      {"radial full", FillMethod::Radial360, 2, 1.0f, {220, 430, 100, 100}, 10000},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.amount);
    const UiDrawList& list = Draw();
    ASSERT_FALSE(list.quads.empty());
    float area = 0;
    // Reversed extremes, so the first quad sets both limits.
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const UiQuad& q : list.quads) {
      area += Area(q);
      Rect b = Bounds(q);
      lo = Vector2::Min(lo, b.Min());
      hi = Vector2::Max(hi, b.Max());
      for (int i = 0; i < 4; ++i) {  // uv follows position across the whole image
        // The uv of a cut edge must lie at the cut: at 30% from the left it is 0.3, not 1.
        // Otherwise the picture would be squeezed into the filled part.
        EXPECT_NEAR(q.uv[i].x, (q.corners[i].x - 220) / 100, 1e-4f);
        EXPECT_NEAR(q.uv[i].y, (q.corners[i].y - 430) / 100, 1e-4f);
      }
    }
    // The summed area shows gaps and overlaps between the pieces, which the bounds alone would
    // hide.
    EXPECT_NEAR(area, c.expectedArea, 1.0f);
    EXPECT_NEAR(lo.x, c.expectedBounds.x, 1e-3f);
    EXPECT_NEAR(lo.y, c.expectedBounds.y, 1e-3f);
    EXPECT_NEAR(hi.x - lo.x, c.expectedBounds.width, 1e-3f);
    EXPECT_NEAR(hi.y - lo.y, c.expectedBounds.height, 1e-3f);
  }
  // Nothing filled means no quads at all, not quads without area.
  image->SetFillAmount(0);
  EXPECT_TRUE(Draw().quads.empty());
}

TEST_F(UiFixture, ShadowAndOutlineDrawMovedCopiesBehindTheGraphic) {
  GameObject* go = Element("Badge", canvasGo, {0, 0}, {100, 100});
  auto* img = go->GetComponent<Image>();
  img->color = {1, 1, 1, 0.5f};
  Gradient g;
  g.colorKeys = {{Color::Red(), 0}, {Color::Red(), 1}};
  go->AddComponent<GradientEffect>()->SetGradient(g);
  auto* shadow = go->AddComponent<Shadow>();
  shadow->effectColor = {0, 0, 1, 0.8f};
  // In canvas units with y up: (10, -20) becomes 5 px right and 10 px down at scale 0.5.
  shadow->effectDistance = {10, -20};
  const UiDrawList& list = Draw();
  ASSERT_EQ(list.quads.size(), 2u);
  EXPECT_EQ(Bounds(list.quads[0]), (Rect{250, 445, 50, 50})) << "moved 5 px right, 10 px down, drawn first";
  EXPECT_NEAR(list.quads[0].colors[0].b, 1, 1e-5f);
  EXPECT_NEAR(list.quads[0].colors[0].r, 0, 1e-5f) << "the gradient colours the graphic only";
  // The shadow fades with its graphic: 0.8 * 0.5 = 0.4.
  EXPECT_NEAR(list.quads[0].colors[0].a, 0.4f, 1e-5f);
  EXPECT_EQ(Bounds(list.quads[1]), (Rect{245, 455, 50, 50}));
  EXPECT_NEAR(list.quads[1].colors[0].r, 1, 1e-5f);

  shadow->SetEnabled(false);
  GameObject* other = Element("Outlined", canvasGo, {0, 0}, {100, 100});
  other->AddComponent<Outline>()->effectDistance = {4, 4};
  go->SetActive(false);
  const UiDrawList& outlined = Draw();
  // Four moved copies and the graphic itself. The distance of 4 is 2 px, so the copies run from
  // (+2, +2) to (-2, -2) around (245, 455), and the graphic comes last to lie on top.
  ASSERT_EQ(outlined.quads.size(), 5u);
  EXPECT_EQ(Bounds(outlined.quads[0]), (Rect{247, 457, 50, 50}));
  EXPECT_EQ(Bounds(outlined.quads[3]), (Rect{243, 453, 50, 50}));
  EXPECT_EQ(Bounds(outlined.quads[4]), (Rect{245, 455, 50, 50}));
}

// Under an opaque rounded face a shadow keeps only the strips that show
// around it; under a see-through face it stays whole.
TEST_F(UiFixture, ShadowUnderAnOpaqueRoundedFaceKeepsOnlyWhatShows) {
  GameObject* go = GameObject::Create("Button", &canvasGo->GetTransform());
  go->AddComponent<RectTransform>()->sizeDelta = {200, 100};
  auto* face = go->AddComponent<RoundedImage>();
  face->cornerRadius = 20;
  face->falloffDistance = 1;
  auto* shadow = go->AddComponent<Shadow>();
  shadow->effectDistance = {0, -16};
  auto pieces = [&](const UiDrawList& list) {
    std::vector<UiQuad> out(list.quads.begin(), list.quads.end() - 1);  // the face is drawn last
    return out;
  };
  // Compares strictly, so a point on the seam between two pieces belongs to neither; the points
  // tested below keep off the edges.
  auto covered = [](const std::vector<UiQuad>& quads, Vector2 p) {
    return std::any_of(quads.begin(), quads.end(), [&](const UiQuad& q) {
      const Rect b = Bounds(q);
      return p.x > b.x && p.x < b.x + b.width && p.y > b.y && p.y < b.y + b.height;
    });
  };
  const std::vector<UiQuad> trimmed = pieces(Draw());
  const Rect faceRect = Bounds(Draw().quads.back());  // 100 x 50 px at scale 0.5
  // Where the untrimmed shadow would lie: the face moved down by 16 units, or 8 px.
  const Rect whole{faceRect.x, faceRect.y - 8, faceRect.width, faceRect.height};
  float area = 0;
  for (const UiQuad& q : trimmed) area += std::fabs(Area(q));
  EXPECT_GT(trimmed.size(), 1u);
  // Proves that something was cut away; the points below check that the right parts stayed.
  EXPECT_LT(area, whole.width * whole.height * 0.6f);
  const float midX = whole.x + whole.width / 2;
  EXPECT_TRUE(covered(trimmed, {midX, whole.y + 1})) << "the strip below the face";
  EXPECT_TRUE(covered(trimmed, {whole.x + 1, whole.y + 1})) << "the corner";
  EXPECT_TRUE(covered(trimmed, {whole.x + 1, whole.y + whole.height / 2})) << "the soft side edge";
  EXPECT_FALSE(covered(trimmed, {midX, whole.y + whole.height / 2})) << "the middle, under the face";
  for (const UiQuad& q : trimmed) {
    EXPECT_EQ(q.shape, UiQuad::Shape::Rounded);
    // The size is that of the full shape in canvas units, not of the strip. A strip given its own
    // size would get rounded corners of its own.
    EXPECT_EQ(q.size, (Vector2{200, 100})) << "each piece keeps the whole shape";
  }

  // Barely see-through is enough: the shadow would show through the face, so none of it may be
  // trimmed.
  face->color.a = 0.9f;
  const std::vector<UiQuad> seeThrough = pieces(Draw());
  ASSERT_EQ(seeThrough.size(), 1u);
  EXPECT_EQ(Bounds(seeThrough[0]), whole);
}

TEST_F(UiFixture, AlphaCullingMaskClipAndGradientShapeTheQuads) {
  GameObject* mask = Element("Mask", canvasGo, {0, 0}, {200, 200});
  mask->AddComponent<Mask>()->showMaskGraphic = false;
  // Spans 270 to 370 px, while the mask ends at 320, so half of it remains.
  GameObject* child = Element("Wide", mask, {100, 0}, {200, 100});  // half sticks out to the right
  auto* img = child->GetComponent<Image>();
  img->color = {1, 0, 0, 0.5f};
  img->SetRenderAlpha(0.5f);
  Gradient g;
  g.colorKeys = {{Color::Black(), 0}, {Color::White(), 1}};
  child->AddComponent<GradientEffect>()->SetGradient(g);

  const UiDrawList& list = Draw();
  ASSERT_EQ(list.quads.size(), 1u);  // the mask's own graphic is hidden
  const UiQuad& q = list.quads[0];
  EXPECT_EQ(Bounds(q), (Rect{270, 455, 50, 50}));  // cut at the mask's right edge
  // Cut at half its width, so the right uv is 0.5 and not 1.
  EXPECT_NEAR(q.uv[2].x, 0.5f, 1e-5f);
  // The colour's alpha times the render alpha: 0.5 * 0.5.
  EXPECT_NEAR(q.colors[0].a, 0.25f, 1e-5f);
  EXPECT_NEAR(q.colors[0].r, 0.0f, 1e-5f);  // gradient black on the left
  // The gradient runs over the whole graphic, not the visible part: at the cut it is halfway from
  // black to white, times the red of 1.
  EXPECT_NEAR(q.colors[2].r, 0.5f, 1e-5f);  // half way at the cut
  EXPECT_EQ(list.layers.size(), 1u);
  EXPECT_EQ(list.layers[0].quadCount, 1u);
  // Outside the mask nothing is hit either.
  EXPECT_EQ(EventSystem::RaycastAt({340, 480}), nullptr);
  // The same height as the point before but left of the mask's edge, where the child is still
  // visible.
  EXPECT_EQ(EventSystem::RaycastAt({290, 480}), child);

  img->SetRenderAlpha(0);
  img->cullTransparentMesh = true;
  // Alpha 0 drops the quads only while the culling flag is set; without it the invisible quad is
  // still drawn.
  EXPECT_TRUE(Draw().quads.empty());
  img->cullTransparentMesh = false;
  EXPECT_EQ(Draw().quads.size(), 1u);
}

TEST_F(UiFixture, SlicedImageKeepsItsBordersAndRoundedImageCarriesItsShape) {
  std::vector<uint8_t> px(size_t(40 * 40 * 4), 255);
  UiSystem::Get().AddTexture("panel", 40, 40, PixelFormat::RGBA8, std::move(px));
  GameObject* go = Element("Panel", canvasGo, {0, 0}, {400, 200});
  auto* img = go->GetComponent<Image>();
  img->sprite = {"panel", {}, {10, 10, 10, 10}, 100};
  img->type = ImageType::Sliced;
  const UiDrawList& list = Draw();
  ASSERT_EQ(list.quads.size(), 9u);
  EXPECT_EQ(list.quads[0].texture, UiSystem::Get().FindTexture("panel"));
  EXPECT_EQ(Bounds(list.quads[0]), (Rect{170, 430, 5, 5}));  // 10 units of border at scale 0.5
  // The border takes 10 of the texture's 40 pixels, a uv of 0.25, however large the panel is.
  EXPECT_NEAR(list.quads[0].uv[2].x, 0.25f, 1e-5f);

  GameObject* round = GameObject::Create("Round", &canvasGo->GetTransform());
  round->AddComponent<RectTransform>()->sizeDelta = {100, 60};
  auto* r = round->AddComponent<RoundedImage>();
  r->cornerRadius = 50;
  r->borderWidth = 4;
  r->falloffDistance = 2;
  // Created after the panel under the same canvas, so its quad comes last.
  const UiQuad& q = Draw().quads.back();
  EXPECT_EQ(q.shape, UiQuad::Shape::Rounded);
  // Radius, border and falloff, in canvas units. The radius asked for, 50, is cut to 30, half of
  // the height of 60.
  EXPECT_EQ(q.shapeParams, (Vector4{30, 4, 2, 0}));  // radius limited to half the short side
  EXPECT_EQ(q.size, (Vector2{100, 60}));
}

TEST_F(UiFixture, TextBuildsGlyphQuadsFromTheFontAtlasAndWraps) {
  GameObject* go = GameObject::Create("Label", &canvasGo->GetTransform());
  go->AddComponent<RectTransform>()->sizeDelta = {400, 400};
  auto* text = go->AddComponent<Text>();
  text->fontSize = 40;
  text->text = "Level 12";
  text->alignment = TextAnchor::UpperLeft;
  const UiDrawList& list = Draw();
  ASSERT_EQ(list.quads.size(), 7u);  // the space has no quad
  const UiTexture* atlas = UiSystem::Get().GetTexture(list.quads[0].texture);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->format, PixelFormat::Alpha8);
  EXPECT_EQ(list.quads[0].shape, UiQuad::Shape::Glyph);
  // Some pixel must be almost fully covered, which shows that the glyphs were really drawn into
  // the atlas.
  EXPECT_GT(*std::max_element(atlas->pixels.begin(), atlas->pixels.end()), 200);
  float firstLineTop = Bounds(list.quads[0]).Max().y;
  EXPECT_LE(firstLineTop, 580.0f + 0.01f);  // inside the top edge (480 + 200 * 0.5)
  EXPECT_GT(firstLineTop, 560.0f);
  EXPECT_EQ(text->LineCount(), 1);

  text->text = "WAKE UP PLEASE WAKE UP PLEASE";
  // LineCount and PreferredSize are read after a draw, which lays out the changed text.
  Draw();
  EXPECT_GT(text->LineCount(), 1);
  EXPECT_LE(text->PreferredSize().x, 400.0f);
  text->wrap = false;
  text->bestFit = true;
  Draw();
  EXPECT_EQ(text->LineCount(), 1);
  // With wrapping off, the long text fits the 400 units only at a smaller size than the 40 asked
  // for.
  EXPECT_LT(text->UsedFontSize(), 40);
  EXPECT_LE(text->PreferredSize().x, 400.0f);
}

TEST_F(UiFixture, PngSpritesLoadBottomRowFirstAndBadFilesDrawTheMissingSprite) {
  // 1 x 2 image: red on top, blue below (files store the top row first).
  const uint8_t rows[] = {255, 0, 0, 255, 0, 0, 255, 255};
  std::string path = (std::filesystem::temp_directory_path() / "duvetta_ui_test.png").string();
  ASSERT_NE(stbi_write_png(path.c_str(), 1, 2, 4, rows, 4), 0);
  int id = UiSystem::Get().LoadTexture(path, "two");
  // Removed before anything is drawn, so the sprite below has to come from the loaded texture.
  std::filesystem::remove(path);
  const UiTexture* t = UiSystem::Get().GetTexture(id);
  ASSERT_NE(t, nullptr);
  // Blue first: the rows are turned over on loading, so the first bytes belong to the bottom row.
  EXPECT_EQ(t->pixels, (std::vector<uint8_t>{0, 0, 255, 255, 255, 0, 0, 255}));
  GameObject* go = Element("Pic", canvasGo, {0, 0}, {10, 10});
  go->GetComponent<Image>()->sprite.texture = "two";
  EXPECT_EQ(Draw().quads[0].texture, id);

  CaptureLog log;
  EXPECT_EQ(UiSystem::Get().LoadTexture("/nonexistent.png"), -1);
  EXPECT_EQ(log.Count(LogLevel::Error, "/nonexistent.png"), 1);
}

// Sprites named by content path, in a content folder of their own.
struct ContentSprites : UiFixture {
  fixtures::TempContent content;
  ContentSprites() { rt.Get<AssetDatabase>().SetRoot(content.Root()); }
  // A width x height PNG of one colour at a path under the base directory.
  void Png(const std::string& rel, int width, int height, uint8_t r) {
    // Green, blue and alpha stay 255; only red carries the caller's value, which identifies the
    // picture later.
    std::vector<uint8_t> pixels(size_t(width * height * 4), 255);
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = r;
    // stb opens the file but makes no folders, so the path is first put in place through the
    // content helper.
    content.Write(rel, "");
    ASSERT_NE(stbi_write_png((content.Base() / rel).c_str(), width, height, 4, pixels.data(), width * 4), 0);
  }
};

TEST_F(ContentSprites, APngUnderContentLoadsOnceWithTheBorderOfItsSettingsFile) {
  Png("content/sprites/Panel.png", 30, 20, 200);
  // Read because it shares the picture's path and name; the image itself sets no border.
  content.Write("content/sprites/Panel.asset.json", R"({"$type": "SpriteSettings", "border": [10, 5, 10, 5]})");
  auto* image = Element("Panel", canvasGo, {0, 0}, {300, 200})->GetComponent<Image>();
  image->sprite.texture = "sprites/Panel";  // ".png" left out
  image->type = ImageType::Sliced;
  CaptureLog log;
  const UiDrawList& list = Draw();
  ASSERT_EQ(list.quads.size(), 9u) << "nine slices from the settings file's border";
  const UiTexture* t = UiSystem::Get().GetTexture(list.quads[0].texture);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 30);
  EXPECT_EQ(t->pixels[0], 200);
  // The corner slice keeps the border's size in canvas units (screen scale 0.5): 10 x 5 -> 5 x 2.5 pixels.
  EXPECT_FLOAT_EQ(list.quads[0].corners[2].x - list.quads[0].corners[0].x, 5);
  EXPECT_FLOAT_EQ(list.quads[0].corners[2].y - list.quads[0].corners[0].y, 2.5f);
  EXPECT_TRUE(log.Lines().empty());

  // Cached for the run: later frames and other spellings of the name read no file again.
  const size_t textures = UiSystem::Get().Textures().size();
  // With the file gone, any further read would fail and show up as a different texture.
  std::filesystem::remove(content.Root() / "sprites/Panel.png");
  image->sprite.texture = "sprites/Panel.png";
  EXPECT_EQ(Draw().quads[0].texture, t->id);
  image->sprite.texture = "sprites/Panel";
  EXPECT_EQ(Draw().quads[0].texture, t->id);
  EXPECT_EQ(UiSystem::Get().Textures().size(), textures);
  // A border of the sprite's own wins over the file's.
  image->sprite.border = {4, 0, 4, 0};
  // Borders at the left and right only: the rows collapse to one. The settings file's border would
  // still give nine quads.
  EXPECT_EQ(Draw().quads.size(), 3u) << "three columns, one row";
}

TEST_F(ContentSprites, NamesOutsideTheFolderAndUnreadableFilesGiveOneLineAndTheMissingSprite) {
  // A good picture, so refusing it must be due to its place and not its contents. The link below
  // reaches this same file from inside the folder.
  Png("outside.png", 4, 4, 10);
  Png("content/sprites/ok.png", 4, 4, 10);
  content.Write("content/sprites/broken.png", "not a picture");
  content.Link("content/sprites/escape.png", (content.Base() / "outside.png").string());
  // Opening a named pipe for reading waits for a writer, so a loader that didn't check the file
  // type first would hang here.
  ASSERT_EQ(mkfifo((content.Root() / "sprites/fifo.png").c_str(), 0600), 0);
  // The header of a 16000 x 16000 picture (the pixels would take 1 GB): refused before decoding.
  std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x3e\x80\0\0\x3e\x80\x08\x06\0\0\0\0\0\0\0", 33);
  // The text holds zero bytes, so its length of 33 is given explicitly; built without it, the
  // string would stop at the first zero.
  content.Write("content/sprites/huge.png", huge);
  struct Case {
    const char* name;
    // Part of the reason expected in the log. "sprites/../sprites/ok.png" would lead to a good
    // file, but any '..' is refused by the name alone.
    const char* line;
  };
  const Case cases[] = {
      {"../outside.png", "contains '..'"},
      {"sprites/../sprites/ok.png", "contains '..'"},
      {"/tmp/outside.png", "is an absolute path"},
      {"sprites/escape.png", "leaves the content folder"},
      {"sprites/none.png", "cannot read sprites/none.png: no such file"},
      {"sprites/broken.png", "cannot read sprites/broken.png"},
      {"sprites/fifo.png", "not a regular file"},
      {"sprites/huge.png", "16000x16000 pixels, larger than 4096 on a side"},
  };
  auto* image = Element("Pic", canvasGo, {0, 0}, {10, 10})->GetComponent<Image>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each row, so the count of one error can't include an earlier row's.
    CaptureLog log;
    image->sprite.texture = c.name;
    EXPECT_EQ(Draw().quads[0].texture, UiSystem::Get().MissingTexture());
    Draw();  // once per name, not once per frame
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, std::string("sprite '") + c.name + "'"), 1);
    EXPECT_TRUE(log.Contains(c.line)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
  }
}

TEST_F(UiFixture, TheInterfaceFontShipsInTheContentFolder) {
  CaptureLog log;
  // A default Text, so its font name is the one that labels get when nothing else is set.
  Text text;
  const Font* font = UiSystem::Get().GetFont(text.font);
  ASSERT_NE(font, nullptr) << (log.Lines().empty() ? "" : log.Lines()[0].text);
  EXPECT_GT(font->ascent, 0);
  // Refused for being absolute, so the result doesn't depend on whether the machine has that font;
  // the logged reason confirms it.
  EXPECT_EQ(UiSystem::Get().GetFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "is an absolute path"), 1);
}

}  // namespace
}  // namespace duvetta

namespace duvetta {
namespace {

// The interface font, as bytes, and its tables' places (for damaging it on purpose).
struct FontBytes {
  std::string bytes;
  FontBytes() {
    std::ifstream in(AssetDatabase::DefaultRoot() / "fonts/DejaVuSans-Bold.ttf", std::ios::binary);
    // A file that can't be opened leaves the bytes empty, which the size check in the first font
    // test turns into a clear failure.
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // TrueType numbers store the high byte first. The casts matter: where char is signed, a byte of
  // 0x80 or more would spread its sign into the upper bits.
  uint32_t U16(size_t at) const { return uint32_t(uint8_t(bytes[at])) << 8 | uint8_t(bytes[at + 1]); }
  uint32_t U32(size_t at) const { return U16(at) << 16 | U16(at + 2); }
  void Put16(size_t at, uint32_t v) { bytes[at] = char(v >> 8), bytes[at + 1] = char(v); }
  void Put32(size_t at, uint32_t v) { Put16(at, v >> 16), Put16(at + 2, v & 0xffff); }
  // The directory record of a table (its offset is at +8, its length at +12).
  size_t Record(const char* tag) const {
    // The number of tables is at byte 4 and their records, 16 bytes each, start at byte 12. A
    // result of 0 can therefore mean "not found" without clashing with a real record.
    for (size_t i = 0; i < U16(4); ++i)
      if (bytes.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
    return 0;
  }
  // Meant for tables the font has: for a missing tag, Record gives 0 and this would read the
  // file's header instead.
  size_t Offset(const char* tag) const { return U32(Record(tag) + 8); }
  size_t Length(const char* tag) const { return U32(Record(tag) + 12); }
  // The Unicode character map stb_truetype reads (the last Windows or Unicode one).
  size_t Map() const {
    // The map's offset in its record counts from the start of 'cmap', not from the start of the
    // file.
    size_t cmap = Offset("cmap"), map = 0;
    for (size_t i = 0; i < U16(cmap + 2); ++i) {
      const size_t record = cmap + 4 + 8 * i;
      // Platform 0 is Unicode; platform 3 is Windows, where encodings 1 and 10 are the Unicode
      // ones. The loop doesn't stop at a match, so the last one wins; 0 means there was none.
      if (U16(record) == 0 || (U16(record) == 3 && (U16(record + 2) == 1 || U16(record + 2) == 10)))
        map = cmap + U32(record + 4);
    }
    return map;
  }
};

struct ContentFonts : UiFixture {
  fixtures::TempContent content;
  ContentFonts() { rt.Get<AssetDatabase>().SetRoot(content.Root()); }
};

TEST_F(ContentFonts, ADamagedFontIsRefusedWithOneLineBeforeItIsRead) {
  const FontBytes good;
  ASSERT_GT(good.bytes.size(), 100000u);
  ASSERT_NE(good.Record("glyf"), 0u);
  ASSERT_NE(good.Map(), 0u);
  // The rows that damage the map write to the fields of this format: its length at +4, the group
  // count at +12, and the first group's glyph at +16 + 8. In another format they would hit
  // something else.
  ASSERT_EQ(good.U16(good.Map()), 12u) << "the interface font maps by groups";
  // A fixed seed gives the same bytes in every run.
  std::mt19937 random(24);
  std::string noise(50000, '\0');
  for (char& c : noise) c = char(random());
  struct Case {
    const char* name;
    // Works on the row's own copy, so damage doesn't add up from row to row.
    std::function<void(FontBytes&)> damage;
    const char* line;  // empty: the font loads
  };
  const Case cases[] = {
      {"as shipped", [](FontBytes&) {}, ""},
      {"cut to its first 2000 bytes", [](FontBytes& f) { f.bytes.resize(2000); }, "runs past the end"},
      {"50 KB of random bytes", [&](FontBytes& f) { f.bytes = noise; }, "not a TrueType font"},
      {"empty", [](FontBytes& f) { f.bytes.clear(); }, "cannot be read"},
      {"a table directory of 65535 tables", [](FontBytes& f) { f.Put16(4, 0xffff); },
       "table directory runs past the end"},
      {"glyf longer than the file", [](FontBytes& f) { f.Put32(f.Record("glyf") + 12, 0x7fffffff); },
       "'glyf' runs past the end"},
      {"every glyph beyond glyf",
       [](FontBytes& f) {
         const size_t loca = f.Offset("loca"), glyphs = f.U16(f.Offset("maxp") + 4);
         // Tells the width of the offsets in 'loca': 32 bits, or 16 bits that hold half the
         // offset, which is why the short branch divides by 2.
         const bool wide = f.U16(f.Offset("head") + 50) == 1;
         // Runs one past the glyph count, since 'loca' has an extra entry that ends the last
         // glyph. The offsets start at the end of 'glyf' and rise, so they are in order and wrong
         // only in lying outside.
         for (size_t i = 0; i <= glyphs; ++i)
           wide ? f.Put32(loca + 4 * i, uint32_t(f.Length("glyf") + 4 * i))
                : f.Put16(loca + 2 * i, uint32_t(f.Length("glyf") / 2 + 2 * i));
       },
       "lies outside 'glyf'"},
      {"a character map past its table", [](FontBytes& f) { f.Put32(f.Map() + 4, 0x7ffffff0); }, "runs past 'cmap'"},
      {"more groups than the map holds", [](FontBytes& f) { f.Put32(f.Map() + 12, 0x0fffffff); }, "groups run past"},
      {"letters mapped to a glyph the font lacks", [](FontBytes& f) { f.Put32(f.Map() + 16 + 8, 0x7fff0000); },
       "maps to glyph"},
      {"no horizontal metrics", [](FontBytes& f) { f.Put16(f.Offset("hhea") + 34, 0); }, "metrics"},
      {"ascent at the descent", [](FontBytes& f) { f.Put16(f.Offset("hhea") + 4, f.U16(f.Offset("hhea") + 6)); },
       "ascent"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontBytes font = good;
    c.damage(font);
    // A name is loaded once, so each row needs its own or it would get the answer of the row
    // before.
    const std::string name = "fonts/case" + std::to_string(index++) + ".ttf";
    content.Write("content/" + name, font.bytes);
    CaptureLog log;
    const Font* loaded = UiSystem::Get().GetFont(name);
    if (*c.line == 0) {
      ASSERT_NE(loaded, nullptr) << (log.Lines().empty() ? "" : log.Lines()[0].text);
      EXPECT_GT(loaded->ascent, 0);
      EXPECT_TRUE(log.Lines().empty());
      continue;
    }
    EXPECT_EQ(loaded, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("font '" + name + "'")) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains(c.line)) << log.Lines()[0].text;
    // The refusal is remembered too: asking again gives null and, as the next line checks, no
    // second error.
    EXPECT_EQ(UiSystem::Get().GetFont(name), nullptr);  // once per name
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

// Random damage inside the tables a bake reads: each copy is refused with its line or baked,
// never read outside its bytes (the sanitizer build watches the reads).
TEST_F(ContentFonts, RandomlyDamagedFontsAreRefusedOrBakedSafely) {
  const FontBytes good;
  // Seeded, so a copy that fails can be made again from its number.
  std::mt19937 random(2027);
  int refused = 0, baked = 0;
  for (int copy = 0; copy < 120; ++copy) {
    FontBytes font = good;
    const char* tags[] = {"cmap", "loca", "glyf", "hmtx", "hhea", "head", "maxp"};
    for (int hit = 0; hit < 6; ++hit) {
      const char* tag = tags[random() % 7];
      // Stays inside the table, and the table directory isn't among the tags. The offsets and
      // lengths looked up here therefore stay right after earlier hits on the same copy.
      const size_t at = font.Offset(tag) + random() % font.Length(tag);
      font.bytes[at] = char(random());
    }
    const std::string name = "fonts/random" + std::to_string(copy) + ".ttf";
    content.Write("content/" + name, font.bytes);
    CaptureLog log;
    if (UiSystem::Get().GetFont(name)) {
      ++baked;
    } else {
      ++refused;
      // A refused font must say so exactly once and by name, whatever was damaged.
      EXPECT_EQ(log.Count(LogLevel::Error, "font '" + name + "'"), 1) << copy;
    }
  }
  // Both outcomes must occur, or the loop would have exercised just one of the two paths.
  EXPECT_GT(refused, 0);
  EXPECT_GT(baked, 0);
}

}  // namespace
}  // namespace duvetta
