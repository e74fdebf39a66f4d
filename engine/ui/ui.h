/*
 * The interface: a retained model of scene objects laid out on canvases,
 * the pointer event system that drives its controls, and the draw list the
 * renderer draws.
 *
 * Ownership: interface elements are ordinary components on scene objects and
 * live as long as their objects. Pixel buffers (sprites, generated images and
 * font atlases) are owned by the run's UiSystem (Runtime::Current().Get<UiSystem>())
 * and live for the whole run; a texture id stays valid until the runtime ends.
 * The draw list is rebuilt by UiSystem::LateFrame (Order 50, before the
 * renderer at a higher order) and stays valid until the next build.
 *
 * Coordinates: canvas units are the scaled reference pixels of a canvas
 * (screen pixels divided by the canvas scale factor); screen pixels have
 * their origin at the bottom left, y up. A root canvas in Overlay or Camera
 * mode covers the screen; a World canvas is as large as its RectTransform
 * and placed by its object's Transform (one canvas unit is one world unit
 * before the object's scale).
 *
 * Events: EventSystem (Order -90, right after Input in BeginFrame) lays the
 * canvases out, raycasts the tracked touch against raycast targets (topmost
 * canvas and element first) and calls the pointer handler interfaces below;
 * listeners (UiEvent) run inside that call, on the main thread. Handlers are
 * found on the hit object or the nearest ancestor that implements them.
 *
 * Nested canvases are laid out as ordinary parts of their root canvas.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/runtime.h"

namespace duvetta {

class Camera;
class Canvas;
class Graphic;
class RectTransform;
class Selectable;
class UiSystem;
class EventSystem;

// ---------------------------------------------------------------------------
// Listener lists.

// A call authored in content, run by a control's event after its code
// listeners: a method registered on a component type (TypeBuilder::Method),
// called on the first such component of the target object, with the constant
// argument matching its parameter or, with passValue, the control's own value
// (a bool, int or float). A call whose target is gone gives a warning; an
// unknown type or method, a missing component or an argument that does not
// fit gives an error line; either is skipped and the list goes on.
struct PersistentCall {
  static void Describe(TypeBuilder<PersistentCall>& t);
  Handle<GameObject> target;
  std::string component;  // registered component type name, e.g. "Toggle"
  std::string method;     // e.g. "SetIsOn"
  bool passValue = false;
  bool boolArgument = false;
  int intArgument = 0;
  float floatArgument = 0;
  std::string stringArgument;
};

namespace detail {
// Runs the calls in order; value points to the event's value of the given kind, or is null.
void RunPersistentCalls(const std::vector<PersistentCall>& calls, const void* value, FieldKind kind);
template <class... Args> constexpr FieldKind EventValueKind() {
  if constexpr (sizeof...(Args) == 1) return ::duvetta::detail::SimpleKind<std::tuple_element_t<0, std::tuple<Args...>>>();
  else return FieldKind::Record;  // no value
}
}  // namespace detail

// A list of listeners; Invoke calls them in the order they were added, then
// the authored calls (serialized as {"calls": [...]}). A listener added during
// Invoke is first called by the next Invoke.
template <class... Args>
class UiEvent {
 public:
  static_assert(sizeof...(Args) <= 1, "interface events carry no value or one");
  static void Describe(TypeBuilder<UiEvent>& t) { t.Field("calls", &UiEvent::calls); }

  int AddListener(std::function<void(Args...)> fn) {
    listeners_.push_back({++nextId_, std::move(fn)});
    return nextId_;
  }
  void RemoveListener(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
  }
  // Removes the code listeners (the authored calls stay).
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
  }
  int ListenerCount() const {
    int n = 0;
    for (auto& l : listeners_) n += l.fn ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) {
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n && i < listeners_.size(); ++i)
      if (listeners_[i].fn) {
        auto fn = listeners_[i].fn;  // the listener may remove itself
        fn(args...);
      }
    std::erase_if(listeners_, [](const Listener& l) { return !l.fn; });
    if (calls.empty()) return;
    if constexpr (sizeof...(Args) == 1) {
      const void* values[] = {&args...};
      detail::RunPersistentCalls(calls, values[0], detail::EventValueKind<Args...>());
    } else {
      detail::RunPersistentCalls(calls, nullptr, FieldKind::Record);
    }
  }

  std::vector<PersistentCall> calls;

 private:
  struct Listener {
    int id;
    std::function<void(Args...)> fn;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 0;
};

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
  Vector4 rect;         // x, y, width, height in texture pixels; zero width: the whole texture
  Vector4 border;       // left, bottom, right, top in pixels, for sliced drawing; zero: the file's border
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
// Layout.

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;
  static Rect Intersect(const Rect& a, const Rect& b);
};

// A 2D affine map (column vectors): p' = (a c; b d) p + (tx, ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const;
  Affine2 Inverse() const;
  bool AxisAligned() const { return b == 0 && c == 0; }
};

// Placement of an element inside its parent's rectangle. The Transform beside
// it gives rotation about z and scale (about the pivot); its local x and y
// follow the anchored position (either may be set; the layout keeps them in step).
class RectTransform : public Component {
 public:
  static void Describe(TypeBuilder<RectTransform>& t);
  Vector2 anchorMin{0.5f, 0.5f};       // fractions of the parent rectangle
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};           // fraction of the own rectangle
  Vector2 sizeDelta{100, 100};         // size minus the anchors' span, canvas units
  Vector2 anchoredPosition;            // pivot relative to the anchors' reference point, canvas units

  // Offsets of the lower-left and upper-right corners from their anchors.
  Vector2 OffsetMin() const { return anchoredPosition - Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
  Vector2 OffsetMax() const {
    return anchoredPosition + Vector2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
  }
  void SetOffsets(Vector2 offsetMin, Vector2 offsetMax);
  // Anchors over the whole parent with zero offsets.
  void Stretch();
  void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }

  // Results of the last layout: the rectangle relative to the own pivot (canvas units),
  // the map to canvas space, the canvas-space bounds and the screen-pixel bounds.
  Rect LocalRect() const { return rect_; }
  const Affine2& ToCanvas() const { return toCanvas_; }
  Rect CanvasRect() const;
  Rect ScreenRect() const;
  // The four corners in screen pixels (lower-left, upper-left, upper-right, lower-right).
  void ScreenCorners(Vector2 out[4]) const;
  // Screen pixels to the own local space (relative to the pivot); false if the canvas cannot map it.
  bool ScreenToLocal(Vector2 screen, Vector2& local) const;
  Canvas* RootCanvas() const { return canvas_; }

 private:
  friend class UiSystem;
  friend class ScrollRect;
  Rect rect_;
  Affine2 toCanvas_;
  Canvas* canvas_ = nullptr;
  Vector2 writtenLocal_{Mathf::Infinity, 0};  // the local position the layout last wrote
  Vector2 lastRef_;                           // the anchors' reference point it was written for
};

// The camera a Camera-mode or World canvas is seen through (no renderer needed).
struct UiCamera {
  Matrix4x4 view = Matrix4x4::Identity();
  Matrix4x4 projection = Matrix4x4::Identity();
  Vector2 screenSize;  // zero: the input's screen size
};

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// A canvas's render-mode switch, for components that change it (on events, for windows).
class ICanvasRenderMode {
 public:
  using RenderMode = CanvasRenderMode;
  virtual ~ICanvasRenderMode() = default;
  virtual void SetRenderMode(RenderMode mode) = 0;
  virtual RenderMode GetRenderMode() const = 0;
};

// The root of a tree of interface elements. Camera-mode canvases and World
// canvases are seen through worldCamera (a Camera component), or through
// customCamera when code sets one; a Camera-mode canvas without a camera
// draws as an overlay. World canvases are hidden by the scene in front of
// them unless drawOnTop is set.
class Canvas : public Component, public ICanvasRenderMode {
 public:
  static void Describe(TypeBuilder<Canvas>& t);
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  float planeDistance = 100;  // Camera mode: distance from the camera, world units
  Handle<Camera> worldCamera;
  bool drawOnTop = false;     // World mode: drawn over the scene instead of depth-tested against it
  // Set by code: the camera of each layout, in place of worldCamera.
  std::function<UiCamera()> customCamera;

  void SetRenderMode(RenderMode mode) override { renderMode = mode; }
  RenderMode GetRenderMode() const override { return renderMode; }
  // The camera the canvas is seen through this frame; false when it has none.
  bool ViewCamera(UiCamera& out) const;

  void OnEnable() override;
  void OnDisable() override;
  // Screen pixels per canvas unit (set by a CanvasScaler; 1 otherwise). World canvases: 1.
  float ScaleFactor() const { return scaleFactor_; }
  // Canvas space (root pivot at the origin) to screen pixels and depth (0 for overlays;
  // normalised device z for Camera mode). World canvases project through their camera.
  Vector3 CanvasToScreen(Vector2 canvasPoint) const;
  // Canvas space to world space (World and Camera modes).
  Vector3 CanvasToWorld(Vector2 canvasPoint) const;
  // Screen pixels back to canvas space; false when the ray misses the canvas plane.
  bool ScreenToCanvas(Vector2 screen, Vector2& canvasPoint) const;
  Vector2 ScreenSize() const;

 private:
  friend class UiSystem;
  friend class CanvasScaler;
  float scaleFactor_ = 1;
  // Frame of the canvas for this pass.
  Matrix4x4 canvasToWorld_ = Matrix4x4::Identity();
  Matrix4x4 viewProjection_ = Matrix4x4::Identity();
  Vector2 rootOffset_;  // canvas space to bottom-left based canvas units (screen modes)
  bool projected_ = false;
  float sortDepth_ = 0;  // distance from the camera, for ordering canvases in the scene
  UiCamera camera_;      // the camera of the last layout, when hasCamera_
  bool hasCamera_ = false;
};

// Sets the canvas scale factor from a reference resolution.
class CanvasScaler : public Component {
 public:
  // MatchWidthOrHeight log-blends the two ratios; Expand takes the smaller, so the whole
  // reference rectangle fits the screen and the canvas grows along the longer side.
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };
  static void Describe(TypeBuilder<CanvasScaler>& t);
  Vector2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0: match width, 1: match height, log-blended between
  // Scale for a screen of this size.
  float ScaleFor(Vector2 screen) const;
};

// Multiplies the alpha of everything below it; can switch off raycasts and interaction.
class CanvasGroup : public Component {
 public:
  static void Describe(TypeBuilder<CanvasGroup>& t);
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Clips the children to its rectangle; its own graphic is drawn only with showMaskGraphic.
class Mask : public Component {
 public:
  static void Describe(TypeBuilder<Mask>& t);
  bool showMaskGraphic = true;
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
  Vector2 uv[4];            // texture coordinates per corner, 0..1, v up (row 0 is the bottom)
  Color colors[4];          // per-corner colour with alpha (already multiplied by group alphas)
  int texture = 0;          // UiSystem texture id (0 is a white pixel)
  Rect clip;                // clip rectangle in the canvas layer's 2D space (screen pixels, or canvas units for World)
  bool clipped = false;     // false: no clip
  Shape shape = Shape::Plain;
  Vector4 shapeParams;     // see Shape
  Vector2 size;             // the quad's rectangle size in its own units (for Rounded)
  Vector2 shapeUv[4];       // Rounded: each corner's place in that rectangle, 0..1 (a part of a filled or clipped image)
  int sortOrder = 0;        // draw order: lower first (canvas sort, then hierarchy order)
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
  void Clear() { layers.clear(); quads.clear(); }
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

  void SetFillAmount(float amount) { fillAmount = Mathf::Clamp01(amount); }
  void Build(UiSystem& ui, const RectTransform& rt, Color color, std::vector<UiQuad>& out) const override;
};

// An image with rounded corners, an optional border and a soft edge, drawn by the renderer's shape shader.
class RoundedImage : public Image {
 public:
  static void Describe(TypeBuilder<RoundedImage>& t);
  float cornerRadius = 20;   // canvas units
  float borderWidth = 0;     // canvas units; 0: filled
  float falloffDistance = 1; // canvas units of edge softening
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
  int count = 90;                     // pieces per shower
  float spawnTime = 1.2f;             // seconds over which the pieces set off
  float fallSpeed = 520;              // canvas units per second, on average (each piece 70% to 130%)
  Vector2 pieceSize = {34, 16};       // canvas units
  float sway = 45;                    // canvas units either way
  float spin = 240;                   // degrees per second, at most, either way
  std::vector<Color> colors;          // empty: white
  bool playOnEnable = true;
  uint32_t seed = 1;                  // the same seed drops the same shower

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

enum class TextAnchor { LowerLeft, LowerCenter, LowerRight, MiddleLeft, MiddleCenter, MiddleRight, UpperLeft, UpperCenter, UpperRight };

// A font baked into an alpha8 atlas at one pixel size (scaled for other sizes).
class Font {
 public:
  struct Glyph {
    float x0, y0, x1, y1;   // quad relative to the pen on the baseline, pixels at bakeSize (y up)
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
  int fontSize = 40;      // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;       // wrap at word boundaries to the rect width
  bool bestFit = false;   // shrink from fontSize down to minSize until the text fits
  int minSize = 10;
  float lineSpacing = 1;

  void SetText(std::string s) { if (s != text) text = std::move(s); }
  // Size used by the last draw list build (after best fit) and the laid-out lines' extent.
  int UsedFontSize() const { return usedSize_; }
  Vector2 PreferredSize() const { return extent_; }
  int LineCount() const { return lineCount_; }
  void Build(UiSystem& ui, const RectTransform& rt, Color color, std::vector<UiQuad>& out) const override;

 private:
  struct Placed { Vector2 pos; const Font::Glyph* g; };
  void Layout(const Font& font, Vector2 size) const;
  // Cache of the last layout, keyed by what shapes it.
  mutable std::vector<Placed> placed_;
  mutable std::string cachedText_;
  mutable Vector2 cachedSize_{-1, -1};
  mutable int cachedFont_ = -1, cachedParams_ = 0;
  mutable int usedSize_ = 0, lineCount_ = 0;
  mutable Vector2 extent_;
};

// ---------------------------------------------------------------------------
// Pointer events.

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;         // screen pixels
  Vector2 delta;
  Vector2 pressPosition;
  GameObject* pointerEnter = nullptr;  // object under the pointer
  GameObject* pointerPress = nullptr;  // object that took the press
  bool dragging = false;
};

class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };

// The first component implementing H on the object or its nearest ancestor, or null.
template <class H>
H* FindHandler(GameObject* go, GameObject** owner = nullptr) {
  for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent()) {
    for (Component* c : t->GetGameObject().Components())
      if (c->IsActiveAndEnabled())
        if (H* h = dynamic_cast<H*>(c)) {
          if (owner) *owner = &t->GetGameObject();
          return h;
        }
  }
  return nullptr;
}

class EventSystem final : public System {
 public:
  int Order() const override { return -90; }
  void BeginFrame() override;

  static EventSystem& Get() { return Runtime::Current().Get<EventSystem>(); }
  // True while the tracked touch is over a raycast target.
  static bool IsPointerOverGameObject();
  // The topmost raycast target under the tracked touch (null when no touch).
  static GameObject* PointerOverObject();
  static GameObject* CurrentSelectedGameObject();
  static void SetSelectedGameObject(GameObject* go);
  // The topmost raycast target at a screen point, or null.
  static GameObject* RaycastAt(Vector2 screen);
  float dragThreshold = 5;  // pixels before a drag begins

 private:
  void Press(PointerEventData& e, GameObject* hit);
  void Release(PointerEventData& e, GameObject* hit, bool canceled);
  void UpdateHover(PointerEventData& e, GameObject* hit);
  ObjectId hovered_, pressed_, clickCandidate_, dragTarget_, selected_;
  std::vector<ObjectId> hoverChain_, newChain_;
  PointerEventData data_;
  bool tracking_ = false;
};

// ---------------------------------------------------------------------------
// Controls.

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // unscaled seconds
  static void Describe(TypeBuilder<ColorBlock>& t);
};

// Base of interactive controls: interactable state and the colour-tint transition of a target graphic.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
  static void Describe(TypeBuilder<Selectable>& t);
  bool interactable = true;
  ColorBlock colors;
  Handle<Graphic> targetGraphic;  // empty: the graphic on the same object

  // Interactable and not blocked by a canvas group.
  bool IsInteractable() const;
  State CurrentState() const;
  void Awake() override;
  void Update() override;
  void OnPointerEnter(PointerEventData&) override { hovered_ = true; }
  void OnPointerExit(PointerEventData&) override { hovered_ = false; }
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override { pressed_ = false; }
  // Applies the state colour at once (no fade).
  void SnapTransition();

 private:
  Graphic* Target() const;
  Color from_ = Color::White(), to_ = Color::White();
  float fade_ = 1;  // progress 0..1
  bool hovered_ = false, pressed_ = false, first_ = true;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  static void Describe(TypeBuilder<Button>& t);
  UiEvent<> onClick;
  void OnPointerClick(PointerEventData&) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  static void Describe(TypeBuilder<Toggle>& t);
  Handle<Graphic> graphic;  // shown while on
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  // Sets the state; listeners run when it changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(PointerEventData&) override;
  void Awake() override;

 private:
  void Show();
  bool isOn_ = true;
};

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  static void Describe(TypeBuilder<Dropdown>& t);
  std::vector<std::string> options;
  Handle<Text> captionText;     // shows the chosen option
  float itemHeight = 80;        // canvas units per row of the open list
  UiEvent<int> onValueChanged;

  void ClearOptions();
  void AddOptions(const std::vector<std::string>& more);
  int Value() const { return value_; }
  // Sets the chosen option (clamped to the options); listeners run when it changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void RefreshShownValue();
  bool IsExpanded() const { return bool(list_); }
  void Show();  // opens the list below the control
  void Hide();
  void OnPointerClick(PointerEventData&) override;
  void OnDisable() override { Hide(); }

 private:
  friend class DropdownItem;
  int value_ = 0;
  Handle<GameObject> list_;
};

// A row of an open drop-down list.
class DropdownItem : public Component, public IPointerClickHandler {
 public:
  Handle<Dropdown> owner;
  int index = 0;
  void OnPointerClick(PointerEventData&) override;
};

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  static void Describe(TypeBuilder<Scrollbar>& t);
  Direction direction = Direction::BottomToTop;
  float size = 0.2f;               // handle length as a fraction of the bar
  Handle<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  float Value() const { return value_; }
  // Clamped to [0, 1]; listeners run when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v) { value_ = Mathf::Clamp01(v); }
  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override { OnDrag(e); }
  void OnDrag(PointerEventData& e) override;
  void LateUpdate() override;  // places the handle

 private:
  float value_ = 0;
};

// Places the active children that carry a RectTransform in equal cells, row
// by row from the upper left, in hierarchy order; children added or switched
// on at run time take their cells at the next layout. Each child's anchors,
// size and anchored position are set by the layout (anchors at the upper left).
class GridLayoutGroup final : public Component {
 public:
  static void Describe(TypeBuilder<GridLayoutGroup>& t);
  Vector2 cellSize{100, 100};  // canvas units
  Vector2 spacing;             // between cells, canvas units
  int columns = 0;             // cells per row; 0: as many as fit the width
  Vector4 padding;             // left, bottom, right, top, canvas units
  TextAnchor childAlignment = TextAnchor::UpperLeft;  // where the block of cells sits in the rect
  bool fitHeight = false;      // the layout sets the own height to the rows (a scroll view's content)

  // Columns for a rect of that width (at least 1).
  int ColumnCount(float width) const;
  // Height of the rows that count cells take, padding included.
  float HeightFor(int count, float width) const;
  // The children of t that take a cell (active, with a RectTransform).
  static int CellCount(Transform& t);
  // Sets the children's rects in a rect of the own object (the layout calls it).
  void Arrange(Transform& t, const Rect& r) const;
};

// Scrolls its content (a RectTransform that is a child of the viewport) by
// dragging with the mouse or a finger, keeps it inside the viewport, coasts
// after the release and keeps its scrollbars in step (dragging a scrollbar
// scrolls the content). Put a Mask on the viewport to clip the content. The
// normalized position is 0 at the left and bottom end, 1 at the right and top.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  static void Describe(TypeBuilder<ScrollRect>& t);
  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // empty: the scroll view's own rect
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed kept after one second of coasting
  Handle<Scrollbar> horizontalScrollbar;
  Handle<Scrollbar> verticalScrollbar;

  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(Vector2 position);
  void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
  Vector2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  bool Dragging() const { return dragging_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void LateUpdate() override;  // coasting and the scrollbars

 private:
  RectTransform* View() const;
  // The content's rect in the viewport's space at its current anchored position; false
  // when content or viewport is missing or the content is not the viewport's child.
  bool Bounds(Rect& view, Rect& contentRect) const;
  // Moves the content back inside the viewport; returns the correction made.
  Vector2 Clamp();
  void SyncScrollbars();
  void BindScrollbars();
  Vector2 dragStartPointer_, dragStartContent_, previous_, velocity_;
  bool dragging_ = false;
  int horizontalListener_ = 0, verticalListener_ = 0;
  ObjectId boundHorizontal_, boundVertical_;
};

// On-screen stick: follows a drag that starts inside its rectangle and gives a
// direction (x right, y up, each -1..1 inside the unit circle; (0, 0) when released).
class Joystick : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
 public:
  static void Describe(TypeBuilder<Joystick>& t);
  Handle<RectTransform> handle;  // moved with the stick
  float handleRange = 1;         // handle travel as a fraction of the radius
  float deadZone = 0.1f;         // magnitudes below this read as zero

  Vector2 Direction() const { return input_; }
  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }
  bool Held() const { return held_; }
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override { Release(); }

 private:
  void Follow(Vector2 screen);
  void Release();
  Vector2 input_;
  bool held_ = false;
};

// ---------------------------------------------------------------------------
// The interface pass.

class UiSystem final : public System {
 public:
  int Order() const override { return 50; }
  // Build while a renderer draws the frames; nothing without one (EventSystem lays out each frame).
  void LateFrame() override;

  static UiSystem& Get() { return Runtime::Current().Get<UiSystem>(); }

  // Lays out every enabled canvas (rects, canvas frames). Cheap to call again.
  void Layout();
  // Layout, then the draw list of every enabled canvas.
  void Build();
  const UiDrawList& DrawList() const { return drawList_; }
  // The topmost raycast target at a screen point (using the last Layout), or null.
  GameObject* Raycast(Vector2 screen);

  // Textures. Id 0 is a white pixel. Names are unique; adding a name again replaces the pixels.
  int AddTexture(std::string name, int width, int height, PixelFormat format, std::vector<uint8_t> pixels);
  // Decodes a PNG (or any format stb_image reads) to RGBA8; -1 and a log line on failure.
  int LoadTexture(const std::string& path, std::string name = {});
  // A sprite's texture (a store name or a content PNG, see Sprite) and the border of its
  // settings file; the missing sprite when it cannot be read. Read once per name.
  struct SpriteImage {
    int texture = 0;
    Vector4 border;
  };
  const SpriteImage& SpriteFor(const std::string& name);
  int MissingTexture() const { return missingTexture_; }
  const UiTexture* GetTexture(int id) const;
  int FindTexture(const std::string& name) const;  // -1 if unknown
  const std::vector<UiTexture>& Textures() const { return textures_; }
  // The font of a TTF in the content folder (baked on first use); null and a log line if it
  // cannot be read.
  const Font* GetFont(const std::string& name);
  const std::vector<Canvas*>& Canvases() const { return canvases_; }

  UiSystem();
  ~UiSystem() override;

 private:
  friend class Canvas;
  struct Element {
    RectTransform* rt;
    Graphic* graphic;        // may be null
    Canvas* canvas;
    Rect clip;               // canvas space
    bool clipped;
    bool draws;              // false for a hidden mask graphic
    bool raycasts;           // raycast target and not blocked by a group
    float alpha;             // product of canvas group alphas
  };
  void LayoutCanvas(Canvas& canvas);
  // Lays out the children of t; grid is the enabled grid on t, or null.
  void Walk(Transform& t, RectTransform* parent, Canvas& canvas, Rect clip, bool clipped, float alpha, bool raycasts,
            const GridLayoutGroup* grid);
  static const GridLayoutGroup* GridOn(const GameObject& go);
  void EmitQuads(const Element& e, int sort);
  size_t AddShadow(const Graphic& g, std::vector<UiQuad>& quads, bool faceOpaque);
  int Decode(const std::string& path, std::string name, std::string& why);

  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sorted_;  // draw order
  std::vector<Element> elements_;
  std::vector<UiQuad> scratch_;
  std::vector<UiQuad> shadow_;
  std::vector<Rect> rects_;  // scratch for the visible parts of a shadow
  UiDrawList drawList_;
  std::vector<UiTexture> textures_;
  std::unordered_map<std::string, int> textureNames_;
  std::unordered_map<std::string, SpriteImage> sprites_;  // by the name sprites give
  int missingTexture_ = 0;
  std::unordered_map<std::string, std::unique_ptr<Font>> fonts_;
};

}  // namespace duvetta
