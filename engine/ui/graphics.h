/*
 * Interface graphics: the textures and sprites the interface draws with, the
 * draw list it hands to the renderer, and the graphics that fill that list
 * (images, rounded images, confetti, text and its fonts) with the effects
 * that change how a graphic is drawn (gradient, shadow, outline).
 *
 * Ownership: graphics and effects are components on scene objects and live
 * as long as their objects. Pixel buffers (sprites, generated images and font
 * atlases) and fonts are owned by the run's UiSystem (ui_system.h) and live
 * for the whole run; a sprite names its texture, and quads refer to textures
 * by id, which stays valid until the runtime ends. A draw list holds plain
 * values only (canvases by ObjectId), so it can be kept and compared after
 * the objects are gone.
 *
 * Drawing: a graphic's Build appends its quads in canvas space (one graphic
 * per object, the first is used); the UiSystem adds the effects, projects
 * the quads and orders them into the draw list, canvas by canvas in
 * hierarchy order. Build runs on the main thread during the interface pass.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/ui/layout.h"

namespace duvetta {

class UiSystem;

// ---------------------------------------------------------------------------
// Images owned by the interface.

enum class PixelFormat { RGBA8, Alpha8 };

struct UiTexture {
  int id = 0;
  std::string name;
  int width = 0, height = 0;
  PixelFormat format = PixelFormat::RGBA8;
  std::vector<uint8_t> pixels;  // rows bottom first, 4 or 1 bytes per pixel
  uint32_t version = 1;         // bumped when the pixels change
};

// A picture: a rectangle of a texture (pixels) with a nine-slice border.
// texture names a texture of the UiSystem store or a PNG in the content folder
// ("sprites/Panel.png"; ".png" may be left out), read on first use and kept for
// the run. A PNG may have an asset file beside it (sprites/Panel.asset.json, a
// SpriteSettings) with its nine-slice border. A name with "..", an absolute
// path or a file that cannot be read gives one error line and draws as the
// missing sprite (a magenta checker).
struct Sprite {
  std::string texture;
  Vector4 rect;    // x, y, width, height in texture pixels; zero width: the whole texture
  Vector4 border;  // left, bottom, right, top in pixels, for sliced drawing; zero: the file's border
  float pixelsPerUnit = 100;
  static void Describe(TypeBuilder<Sprite>& t);
  bool IsSet() const { return !texture.empty(); }
};

// What a sprite's PNG carries beside its pixels (the asset file next to it).
class SpriteSettings : public Asset {
 public:
  static void Describe(TypeBuilder<SpriteSettings>& t);
  Vector4 border;  // left, bottom, right, top in pixels
};

// ---------------------------------------------------------------------------
// The draw list.

// One quad. Corners go lower-left, upper-left, upper-right, lower-right of the
// element (two corners may coincide for a triangle). For Overlay and Camera
// canvases x and y are screen pixels and z the depth (0, or normalised device z
// in Camera mode); for World canvases the corners are world positions.
struct UiQuad {
  enum class Shape : uint8_t {
    Plain,    // texture * colour
    Rounded,  // shape.x corner radius, .y border width (0: filled), .z edge falloff, in pixels of size
    Glyph,    // alpha8 atlas: colour with the atlas value as alpha
  };
  Vector3 corners[4];
  Vector2 uv[4];         // texture coordinates per corner, 0..1, v up (row 0 is the bottom)
  Color colors[4];       // per-corner colour with alpha (already multiplied by group alphas)
  int texture = 0;       // UiSystem texture id (0 is a white pixel)
  Rect clip;             // clip rectangle in the canvas layer's 2D space (screen pixels, or canvas units for World)
  bool clipped = false;  // false: no clip
  Shape shape = Shape::Plain;
  Vector4 shapeParams;  // see Shape
  Vector2 size;         // the quad's rectangle size in its own units (for Rounded)
  Vector2 shapeUv[4];   // Rounded: each corner's place in that rectangle, 0..1 (a part of a filled or clipped image)
  int sortOrder = 0;    // draw order: lower first (canvas sort, then hierarchy order)
  bool operator==(const UiQuad&) const = default;
};

// The quads of one canvas, drawn in order.
struct UiLayer {
  ObjectId canvas;
  CanvasRenderMode mode = CanvasRenderMode::ScreenSpaceOverlay;
  bool depthTested = false;  // World canvases not drawn on top: hidden behind the scene
  int sortingOrder = 0;
  float planeDistance = 0;
  uint32_t firstQuad = 0, quadCount = 0;
  bool operator==(const UiLayer&) const = default;
};

struct UiDrawList {
  std::vector<UiLayer> layers;  // Overlay layers last: drawn above the scene; World/Camera within it
  std::vector<UiQuad> quads;
  Vector2 screenSize;
  void Clear() {
    layers.clear();
    quads.clear();
  }
  bool operator==(const UiDrawList&) const = default;
};

// ---------------------------------------------------------------------------
// Graphics.

// Something drawn on a canvas and hit by raycasts; one graphic per object (the first is used).
class Graphic : public Component {
 public:
  static void Describe(TypeBuilder<Graphic>& t);
  Color color = Color::White();
  bool raycastTarget = true;
  bool cullTransparentMesh = false;  // with it, a fully transparent graphic is not drawn

  // The renderer-side alpha (multiplies the colour; 1 by default).
  float RenderAlpha() const { return renderAlpha_; }
  void SetRenderAlpha(float alpha) { renderAlpha_ = alpha; }
  // Tint set by a control's transition (multiplies the colour).
  Color Tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  RectTransform* Rect() const;

  // Appends this graphic's quads (canvas-space corners before projection).
  virtual void Build(UiSystem& ui, const RectTransform& rt, Color color, std::vector<UiQuad>& out) const = 0;

 private:
  float renderAlpha_ = 1;
  Color tint_ = Color::White();
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  static void Describe(TypeBuilder<Image>& t);
  Sprite sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1;  // 0..1
  bool fillClockwise = true;
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1;  // sliced borders scale

  void SetFillAmount(float amount) { fillAmount = Math::Clamp01(amount); }
  void Build(UiSystem& ui, const RectTransform& rt, Color color, std::vector<UiQuad>& out) const override;
};

// An image with rounded corners, an optional border and a soft edge, drawn by the renderer's shape shader.
class RoundedImage : public Image {
 public:
  static void Describe(TypeBuilder<RoundedImage>& t);
  float cornerRadius = 20;    // canvas units
  float borderWidth = 0;      // canvas units; 0: filled
  float falloffDistance = 1;  // canvas units of edge softening
  void Build(UiSystem& ui, const RectTransform& rt, Color color, std::vector<UiQuad>& out) const override;
};

// A shower of confetti over the element's rectangle: paper strips that fall
// from above its top, sway, spin and flutter (their width turns with a flip)
// and are gone below its bottom, drawn as plain quads in colours of the list.
// Play starts a shower (also on enabling, with playOnEnable); each piece's
// path is fixed when it starts, so a frame costs one quad per piece and
// allocates nothing. Game time drives it. It never takes pointer events.
class UiConfetti : public Graphic {
 public:
  static void Describe(TypeBuilder<UiConfetti>& t);
  UiConfetti() { raycastTarget = false; }
  int count = 90;                // pieces per shower
  float spawnTime = 1.2f;        // seconds over which the pieces set off
  float fallSpeed = 520;         // canvas units per second, on average (each piece 70% to 130%)
  Vector2 pieceSize = {34, 16};  // canvas units
  float sway = 45;               // canvas units either way
  float spin = 240;              // degrees per second, at most, either way
  std::vector<Color> colors;     // empty: white
  bool playOnEnable = true;
  uint32_t seed = 1;  // the same seed drops the same shower

  void Play();
  void Stop();
  // True from Play until the last piece has left the rectangle (or Stop).
  bool IsPlaying() const { return playing_; }
  float Elapsed() const { return elapsed_; }
  // The pieces in view now (their quads).
  int VisibleCount() const;

  void OnEnable() override;
  void Update() override;
  void Build(UiSystem& ui, const RectTransform& rt, Color color, std::vector<UiQuad>& out) const override;

 private:
  struct Piece {
    float x, start, speed, swayPhase, swayRate, rotation, spin, flutterRate, size;
    int color;
  };
  // Where a piece is at the shower's time t, in the rectangle; false before it sets off or once it is below.
  bool Place(const Piece& p, const duvetta::Rect& r, float t, Vector2& at) const;
  std::vector<Piece> pieces_;
  float elapsed_ = 0;
  bool playing_ = false;
};

// Recolours the quads of the graphic on the same object along a two-way gradient.
class GradientEffect : public Component {
 public:
  static void Describe(TypeBuilder<GradientEffect>& t);
  enum class Direction { Horizontal, Vertical };
  Direction direction = Direction::Horizontal;  // gradient time 0 at the left (bottom), 1 at the right (top)
  Gradient gradient;                            // no keys: white (no change)
  void SetGradient(Gradient g) { gradient = std::move(g); }
};

// Draws the graphic on the same object once more behind itself, moved by effectDistance
// (canvas units, y up) in effectColor (its alpha times the graphic's): a drop shadow that
// keeps type readable over the scene.
class Shadow : public Component {
 public:
  static void Describe(TypeBuilder<Shadow>& t);
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
};

// A Shadow drawn four times, moved by (±x, ±y): an outline around type and icons.
class Outline : public Shadow {
 public:
  static void Describe(TypeBuilder<Outline>&) {}
};

enum class TextAnchor {
  LowerLeft,
  LowerCenter,
  LowerRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  UpperLeft,
  UpperCenter,
  UpperRight
};

// A font baked into an alpha8 atlas at one pixel size (scaled for other sizes).
class Font {
 public:
  struct Glyph {
    float x0, y0, x1, y1;  // quad relative to the pen on the baseline, pixels at bakeSize (y up)
    float u0, v0, u1, v1;
    float advance;
  };
  static constexpr int kFirst = 32, kCount = 224;  // Latin-1 printable
  bool ok = false;
  std::string path;
  int texture = 0;
  float bakeSize = 64;
  float ascent = 0, descent = 0, lineGap = 0;  // pixels at bakeSize
  std::array<Glyph, kCount> glyphs{};
  const Glyph* Find(uint32_t codepoint) const;
};

class Text : public Graphic {
 public:
  static void Describe(TypeBuilder<Text>& t);
  std::string text;
  std::string font = "fonts/DejaVuSans-Bold.ttf";  // TTF in the content folder
  int fontSize = 40;                               // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;      // wrap at word boundaries to the rect width
  bool bestFit = false;  // shrink from fontSize down to minSize until the text fits
  int minSize = 10;
  float lineSpacing = 1;

  void SetText(std::string s) {
    if (s != text) text = std::move(s);
  }
  // Size used by the last draw list build (after best fit) and the laid-out lines' extent.
  int UsedFontSize() const { return usedSize_; }
  Vector2 PreferredSize() const { return extent_; }
  int LineCount() const { return lineCount_; }
  void Build(UiSystem& ui, const RectTransform& rt, Color color, std::vector<UiQuad>& out) const override;

 private:
  struct Placed {
    Vector2 pos;
    const Font::Glyph* g;
  };
  void Layout(const Font& font, Vector2 size) const;
  // Cache of the last layout, keyed by what shapes it.
  mutable std::vector<Placed> placed_;
  mutable std::string cachedText_;
  mutable Vector2 cachedSize_{-1, -1};
  mutable int cachedFont_ = -1, cachedParams_ = 0;
  mutable int usedSize_ = 0, lineCount_ = 0;
  mutable Vector2 extent_;
};

}  // namespace duvetta
