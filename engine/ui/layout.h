/*
 * Interface layout: rectangles and 2D maps, the RectTransform that places an
 * element inside its parent's rectangle, and the canvases at the root of a
 * tree of elements (render mode and camera, scale from a reference
 * resolution, groups that fade or block what is below them, masks that clip).
 *
 * Ownership: the components here live on scene objects as long as their
 * objects; a canvas reaches its camera through a handle. What a layout
 * computes (a RectTransform's rectangles, map and root canvas, a canvas's
 * frame) is written by UiSystem::Layout and read as it was until the next
 * layout; the root canvas pointer is only valid until then.
 *
 * When it lays out: only when something it reads has changed since the last
 * layout. Interface elements are watched objects (engine/core/object.h), so
 * moving, switching, adding, removing or reordering them counts (moving
 * what a canvas rides on, or its camera, only places the canvas); so does
 * giving a RectTransform value a new value (RectVector); the screen's size,
 * a canvas's fields, its scale and its camera are compared at each layout.
 *
 * Coordinates: canvas units are the scaled reference pixels of a canvas
 * (screen pixels divided by the canvas scale factor); screen pixels have
 * their origin at the bottom left, y up. A root canvas in Overlay or Camera
 * mode covers the screen; a World canvas is as large as its RectTransform
 * and placed by its object's Transform (one canvas unit is one world unit
 * before the object's scale). Nested canvases are laid out as ordinary parts
 * of their root canvas.
 */
#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace duvetta {

class Camera;
class Canvas;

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

// A value of a RectTransform: a Vector2 whose assignments count as a change of
// a watched object when they change it (see the opening comment). Write it
// whole (rt->sizeDelta = {w, h}); a write to .x or .y alone goes unseen.
struct RectVector : Vector2 {
  constexpr RectVector() = default;
  constexpr RectVector(float x_, float y_) : Vector2(x_, y_) {}
  constexpr RectVector(Vector2 v) : Vector2(v) {}
  constexpr RectVector(const RectVector&) = default;
  RectVector& operator=(const RectVector& v) {  // a Vector2 or {x, y} converts
    if (!(v == *this)) {
      Vector2::operator=(v);
      Changed();
    }
    return *this;
  }
  RectVector& operator+=(Vector2 v) { return *this = *this + v; }
  RectVector& operator-=(Vector2 v) { return *this = *this - v; }
  RectVector& operator*=(float s) { return *this = *this * s; }

 private:
  static void Changed();
};

template <>
struct ValueTypeOf<RectVector, void> {  // read and written as the Vector2 it is
  static const ValueType* Get() { return ValueTypeOf<Vector2>::Get(); }
};

// Placement of an element inside its parent's rectangle. The Transform beside
// it gives rotation about z and scale (about the pivot); its local x and y
// follow the anchored position (either may be set; the layout keeps them in step).
class RectTransform : public Component {
 public:
  static void Describe(TypeBuilder<RectTransform>& t);
  RectVector anchorMin{0.5f, 0.5f};  // fractions of the parent rectangle
  RectVector anchorMax{0.5f, 0.5f};
  RectVector pivot{0.5f, 0.5f};    // fraction of the own rectangle
  RectVector sizeDelta{100, 100};  // size minus the anchors' span, canvas units
  RectVector anchoredPosition;     // pivot relative to the anchors' reference point, canvas units
  bool WatchesObject() const override { return true; }

  // Offsets of the lower-left and upper-right corners from their anchors.
  Vector2 OffsetMin() const { return anchoredPosition - Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
  Vector2 OffsetMax() const {
    return anchoredPosition + Vector2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
  }
  void SetOffsets(Vector2 offsetMin, Vector2 offsetMax);
  // Anchors over the whole parent with zero offsets.
  void Stretch();
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
  }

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
  Vector2 writtenLocal_{Math::Infinity, 0};  // the local position the layout last wrote
  Vector2 lastRef_;                          // the anchors' reference point it was written for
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
  bool drawOnTop = false;  // World mode: drawn over the scene instead of depth-tested against it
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
  // What the last layout took from the canvas's own fields, to see when they change.
  struct LaidOutFor {
    CanvasRenderMode renderMode;
    int sortingOrder;
    float planeDistance;
    bool drawOnTop;
    float scaleFactor;
    Vector2 screen;
    bool operator==(const LaidOutFor&) const = default;
  };
  LaidOutFor laidOutFor_{};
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

}  // namespace duvetta
