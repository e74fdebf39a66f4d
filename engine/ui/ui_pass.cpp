// Layout of canvases and rect transforms, raycasts, the draw list and the texture store.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <stb/stb_image.h>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_system.h"

namespace duvetta {

// ---------------------------------------------------------------------------
// Small geometry.

Rect Rect::Intersect(const Rect& a, const Rect& b) {
  // Rectangles that do not meet give a width or height of 0, not a negative one, so callers can
  // test for an empty result with a plain comparison.
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Affine2 Affine2::operator*(const Affine2& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  // A transform squashed flat, such as a scale of 0 on one axis, has no inverse; the all-zero
  // result sends every point to the origin.
  if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

namespace {
Rect BoundsOf(const Affine2& m, const Rect& r) {
  Vector2 p[4] = {m.Apply(r.Min()), m.Apply({r.x, r.y + r.height}), m.Apply(r.Max()), m.Apply({r.x + r.width, r.y})};
  Vector2 lo = p[0], hi = p[0];
  for (auto& q : p) {
    lo = Vector2::Min(lo, q);
    hi = Vector2::Max(hi, q);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

// ---------------------------------------------------------------------------
// RectTransform.

void RectVector::Changed() {
  if (Runtime::HasCurrent()) Runtime::Current().NoteWatchedChange();
}

void RectTransform::SetOffsets(Vector2 offsetMin, Vector2 offsetMax) {
  // The size must be set first, since the position is derived from it. With a centred pivot,
  // offsets of (10, 10) and (-10, -10) give a sizeDelta of (-20, -20) and an anchored position of
  // (0, 0), an inset of 10 on each side.
  sizeDelta = offsetMax - offsetMin;
  anchoredPosition = offsetMin + Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
}

// With the anchors on the parent's corners and no extra size or offset, Walk computes a rectangle
// equal to the parent's. The pivot is left alone.
void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

Rect RectTransform::CanvasRect() const { return BoundsOf(toCanvas_, rect_); }

// Corners come out lower-left, upper-left, upper-right, lower-right in the element's own
// orientation. Before a layout has assigned a canvas, canvas units are returned as if they were
// pixels.
void RectTransform::ScreenCorners(Vector2 out[4]) const {
  Vector2 local[4] = {rect_.Min(), {rect_.x, rect_.y + rect_.height}, rect_.Max(), {rect_.x + rect_.width, rect_.y}};
  for (int i = 0; i < 4; ++i) {
    Vector2 c = toCanvas_.Apply(local[i]);
    Vector3 s = canvas_ ? canvas_->CanvasToScreen(c) : Vector3{c.x, c.y, 0};
    out[i] = {s.x, s.y};
  }
}

Rect RectTransform::ScreenRect() const {
  Vector2 c[4];
  ScreenCorners(c);
  Vector2 lo = c[0], hi = c[0];
  for (auto& q : c) {
    lo = Vector2::Min(lo, q);
    hi = Vector2::Max(hi, q);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Undoes the layout in two steps, screen to canvas and canvas to element. Returns false, leaving
// local untouched, when the canvas cannot be hit at that pixel.
bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
  Vector2 c = screen;
  if (canvas_ && !canvas_->ScreenToCanvas(screen, c)) return false;
  local = toCanvas_.Inverse().Apply(c);
  return true;
}

// ---------------------------------------------------------------------------
// Canvas.

void Canvas::OnEnable() {
  // LayoutCanvas gives up on a canvas without a RectTransform, so one is added here.
  if (!GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
  auto& list = UiSystem::Get().canvases_;
  // Guards against a second registration, which would lay out and draw the canvas twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() { std::erase(UiSystem::Get().canvases_, this); }

bool Canvas::ViewCamera(UiCamera& out) const {
  // The callback takes precedence over worldCamera, even when both are set.
  if (customCamera) {
    out = customCamera();
    return true;
  }
  const Camera* camera = worldCamera.Get();
  if (!camera) return false;
  out = {camera->WorldToCameraMatrix(), camera->ProjectionMatrix(), camera->PixelSize()};
  return true;
}

Vector2 Canvas::ScreenSize() const {
  // Relies on hasCamera_ and camera_, which Layout refreshes before it lays a canvas out; until
  // then, or when the camera reports no size, the input system's screen size is used.
  if (hasCamera_ && camera_.screenSize.x > 0 && camera_.screenSize.y > 0) return camera_.screenSize;
  return Input::ScreenSize();
}

Vector3 Canvas::CanvasToWorld(Vector2 p) const { return canvasToWorld_.MultiplyPoint3x4({p.x, p.y, 0}); }

Vector3 Canvas::CanvasToScreen(Vector2 p) const {
  if (!projected_) {
    // Canvas points are measured from the root's pivot, so rootOffset_ moves the origin to the
    // lower-left corner before scaling. For an 800 by 600 canvas with a centred pivot and a scale
    // of 2, (0, 0) becomes (400, 300) and then pixel (800, 600).
    Vector2 s = (p + rootOffset_) * scaleFactor_;
    return {s.x, s.y, 0};
  }
  Vector3 w = CanvasToWorld(p);
  Vector4 clip = viewProjection_ * Vector4{w.x, w.y, w.z, 1};
  // A point in the camera plane has no finite projection; it maps to the origin rather than
  // dividing by almost zero.
  if (std::fabs(clip.w) < 1e-8f) return {0, 0, 0};
  Vector2 size = ScreenSize();
  return {(clip.x / clip.w * 0.5f + 0.5f) * size.x, (clip.y / clip.w * 0.5f + 0.5f) * size.y, clip.z / clip.w};
}

bool Canvas::ScreenToCanvas(Vector2 screen, Vector2& out) const {
  if (!projected_) {
    // The exact reverse of CanvasToScreen: divide by the scale first, then take the offset away.
    out = screen / scaleFactor_ - rootOffset_;
    return true;
  }
  Vector2 size = ScreenSize();
  // Pixels to the -1 to 1 range: pixel 960 of a 1920 wide screen becomes 0, the middle.
  float nx = screen.x / size.x * 2 - 1, ny = screen.y / size.y * 2 - 1;
  Matrix4x4 inv = Matrix4x4::Inverse(viewProjection_);
  // Two points on the pixel's view ray, one on the near and one on the far plane. Moving both into
  // canvas space turns the hit test into finding where the line crosses z = 0.
  Vector3 a = inv.MultiplyPoint({nx, ny, -1}), b = inv.MultiplyPoint({nx, ny, 1});
  Matrix4x4 toCanvas = Matrix4x4::Inverse(canvasToWorld_);
  Vector3 la = toCanvas.MultiplyPoint3x4(a), lb = toCanvas.MultiplyPoint3x4(b);
  float dz = lb.z - la.z;
  // The ray runs along the canvas plane and never crosses it at a single point.
  if (std::fabs(dz) < 1e-9f) return false;
  // Solves la.z + t * dz = 0. A t outside 0 to 1 puts the crossing nearer than the near plane or
  // beyond the far one, where the canvas is not visible.
  float t = -la.z / dz;
  if (t < 0 || t > 1) return false;
  out = {la.x + (lb.x - la.x) * t, la.y + (lb.y - la.y) * t};
  return true;
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float lw = std::log2(screen.x / referenceResolution.x), lh = std::log2(screen.y / referenceResolution.y);
  if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(lw, lh));
  return std::exp2(Math::Lerp(lw, lh, matchWidthOrHeight));
}

// ---------------------------------------------------------------------------
// UiSystem: textures.

UiSystem::UiSystem() {
  // Must be the first texture added so that it gets id 0, which drawing and OpaqueCross both treat
  // as untextured.
  AddTexture("white", 1, 1, PixelFormat::RGBA8, {255, 255, 255, 255});
  // The missing sprite: a magenta and dark grey checker of four cells.
  std::vector<uint8_t> checker(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // True when x and y are both in their lower half or both in their upper half, which makes
      // diagonal cells match.
      const bool magenta = (x < 4) == (y < 4);
      uint8_t* p = &checker[size_t(y * 8 + x) * 4];
      p[0] = magenta ? 255 : 40, p[1] = magenta ? 0 : 40, p[2] = magenta ? 255 : 40, p[3] = 255;
    }
  missingTexture_ = AddTexture("missing sprite", 8, 8, PixelFormat::RGBA8, std::move(checker));
}
UiSystem::~UiSystem() = default;

int UiSystem::AddTexture(std::string name, int width, int height, PixelFormat format, std::vector<uint8_t> pixels) {
  sprites_.erase(name);  // a sprite of that name shows these pixels from now on
  auto it = textureNames_.find(name);
  UiTexture* t;
  if (it != textureNames_.end()) {
    t = &textures_[size_t(it->second)];
    // The id stays the same, so quads and sprites holding it remain valid, while the new version
    // makes UiTextureCache replace its GPU copy.
    ++t->version;
  } else {
    textures_.push_back({});
    t = &textures_.back();
    // The id is the index into textures_, which lets GetTexture work without a search; entries
    // must therefore never be removed or reordered.
    t->id = int(textures_.size()) - 1;
    t->name = name;
    textureNames_[std::move(name)] = t->id;
  }
  t->width = width;
  t->height = height;
  t->format = format;
  t->pixels = std::move(pixels);
  return t->id;
}

int UiSystem::Decode(const std::string& path, std::string name, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {  // a FIFO or a folder would block or fail in the decoder
    why = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
    return -1;
  }
  int w = 0, h = 0, n = 0;
  if (!CheckImageSize(path, w, h, why)) return -1;  // the header only: a huge picture is never decoded
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    why = stbi_failure_reason();
    return -1;
  }
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
  const size_t row = size_t(w) * 4;
  for (int y = 0; y < h; ++y)  // files store the top row first; ours is bottom first
    std::copy_n(data + size_t(h - 1 - y) * row, row, pixels.data() + size_t(y) * row);
  stbi_image_free(data);
  return AddTexture(name.empty() ? path : std::move(name), w, h, PixelFormat::RGBA8, std::move(pixels));
}

// Returns the new texture's id, or -1 after logging the reason. An empty name registers the
// picture under its path.
int UiSystem::LoadTexture(const std::string& path, std::string name) {
  std::string why;
  int id = Decode(path, std::move(name), why);
  if (id < 0) Log::Error("ui: cannot read image " + path + " (" + why + "); sprites naming it draw white");
  return id;
}

const UiSystem::SpriteImage& UiSystem::SpriteFor(const std::string& name) {
  // Failed lookups are stored as well, so a missing picture costs one disk access and one log
  // line, not one a frame. AddTexture erases the entry when a texture of that name appears.
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  SpriteImage image;
  // Textures registered by name win over files on disk, and have no border.
  if (int id = FindTexture(name); id >= 0) return sprites_[name] = {id, {}};
  // A content PNG, read once; failures keep the missing sprite for the run.
  image.texture = missingTexture_;
  // A bare name means a PNG: "icon" is looked up as "icon.png", while "icon.jpg" is kept as it is.
  const std::string file = std::filesystem::path(name).has_extension() ? name : name + ".png";
  AssetDatabase& db = Runtime::Current().Get<AssetDatabase>();
  std::filesystem::path full;
  std::string why;
  if (!db.ResolveFile(file, full, why)) {
    Log::Error("sprite '" + name + "': " + why + " (drawn as the missing sprite)");
  } else if (int id = FindTexture(full.string()); id >= 0) {
    image.texture = id;  // the same file under another spelling
  } else if (id = Decode(full.string(), full.string(), why); id < 0) {
    Log::Error("sprite '" + name + "': cannot read " + file + ": " + why + " (drawn as the missing sprite)");
  } else {
    image.texture = id;
  }
  // The settings file beside the picture, when there is one.
  std::filesystem::path settingsFile = full;
  // Swaps the picture's extension, so "panel.png" looks for "panel.asset.json" in the same folder.
  // This one is the full path for the existence test; the asset database is given the
  // content-relative one.
  settingsFile.replace_extension(".asset.json");
  std::error_code ec;
  if (image.texture != missingTexture_ && std::filesystem::is_regular_file(settingsFile, ec)) {
    std::string asset = std::filesystem::path(file).replace_extension(".asset.json").generic_string();
    if (auto* settings = dynamic_cast<SpriteSettings*>(db.LoadPath(asset)))
      image.border = settings->border;
    else
      Log::Error(asset + ": not a SpriteSettings asset (the sprite '" + name + "' has no border)");
  }
  return sprites_[name] = image;
}

const UiTexture* UiSystem::GetTexture(int id) const {
  // Negative and too large ids give null, so callers can pass an unchecked id.
  return id >= 0 && size_t(id) < textures_.size() ? &textures_[size_t(id)] : nullptr;
}

int UiSystem::FindTexture(const std::string& name) const {
  auto it = textureNames_.find(name);
  return it == textureNames_.end() ? -1 : it->second;
}

// ---------------------------------------------------------------------------
// UiSystem: layout.

Canvas::LaidOutFor UiSystem::LaidOutFor(const Canvas& c) const {
  const Vector2 screen = c.ScreenSize();
  float scale = 1;
  if (c.renderMode != CanvasRenderMode::WorldSpace)
    if (const CanvasScaler* scaler = c.GetComponent<CanvasScaler>()) scale = scaler->ScaleFor(screen);
  return {c.renderMode, c.sortingOrder, c.planeDistance, c.drawOnTop, scale, screen};
}

bool UiSystem::LayoutChanged() {
  if (!laidOut_ || Runtime::Current().WatchedChanges() != seenChanges_) return true;
  // What is not counted as a change of a watched object: the canvases' fields, the
  // screen, the scaler and whether a camera sees them (where the camera is only places
  // the canvas, see PlaceCanvas).
  for (const Canvas* c : sorted_) {
    UiCamera camera;
    const bool hasCamera = c->ViewCamera(camera);
    if (hasCamera != c->hasCamera_ || (hasCamera && !(camera.screenSize == c->camera_.screenSize))) return true;
    if (!(LaidOutFor(*c) == c->laidOutFor_)) return true;
  }
  for (const auto& [grid, params] : grids_)
    if (!(grid->CurrentParams() == params)) return true;
  return false;
}

void UiSystem::Layout() {
  bool changed = LayoutChanged();
  if (changed) {
    sorted_.clear();
    for (Canvas* c : canvases_) {
      // A canvas inside another canvas is laid out as part of its root.
      Transform* parent = c->GetTransform().Parent();
      if (parent && parent->GetGameObject().GetComponentInParent<Canvas>()) continue;
      sorted_.push_back(c);
    }
  }
  // Each time, changed or not: the cameras, the draw order and where the canvases are.
  // Draw order: World and Camera canvases (in the scene) first, farther ones first at equal
  // sorting order, then overlays; by sorting order.
  for (Canvas* c : sorted_) {
    c->sortDepth_ = 0;
    c->hasCamera_ = c->ViewCamera(c->camera_);
    if (c->renderMode == CanvasRenderMode::ScreenSpaceCamera && c->hasCamera_) {
      c->sortDepth_ = c->planeDistance;
    } else if (c->renderMode == CanvasRenderMode::WorldSpace && c->hasCamera_) {
      c->sortDepth_ = c->camera_.view.MultiplyPoint3x4(c->GetTransform().Position()).z;
    }
  }
  auto before = [](const Canvas* a, const Canvas* b) {
    bool ao = a->renderMode == CanvasRenderMode::ScreenSpaceOverlay ||
              (a->renderMode == CanvasRenderMode::ScreenSpaceCamera && !a->hasCamera_);
    bool bo = b->renderMode == CanvasRenderMode::ScreenSpaceOverlay ||
              (b->renderMode == CanvasRenderMode::ScreenSpaceCamera && !b->hasCamera_);
    if (ao != bo) return !ao;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->sortDepth_ > b->sortDepth_;
  };
  // A stable insertion sort: a handful of canvases, and no buffer to allocate each frame.
  bool reordered = false;
  for (size_t i = 1; i < sorted_.size(); ++i)
    for (size_t j = i; j > 0 && before(sorted_[j], sorted_[j - 1]); --j) {
      std::swap(sorted_[j], sorted_[j - 1]);
      reordered = true;
    }
  // The elements are kept canvas by canvas in draw order: a new order lays them out again.
  changed = changed || reordered;
  if (!changed) {
    for (Canvas* c : sorted_) PlaceCanvas(*c);
    return;
  }
  ++layouts_;
  elements_.clear();
  groups_.clear();
  grids_.clear();
  for (Canvas* c : sorted_) LayoutCanvas(*c);
  // The layout's own writes (positions kept in step) are not changes to answer.
  laidOut_ = true;
  seenChanges_ = Runtime::Current().WatchedChanges();
}

bool UiSystem::Raycasts(const Element& e) const {
  if (!e.graphic->raycastTarget) return false;
  for (int g = e.group; g >= 0; g = groups_[size_t(g)].outer)
    if (!groups_[size_t(g)].group->blocksRaycasts) return false;
  return true;
}

float UiSystem::Alpha(const Element& e) const {
  float alpha = 1;
  for (int g = e.group; g >= 0; g = groups_[size_t(g)].outer) alpha *= groups_[size_t(g)].group->alpha;
  return alpha;
}

RectTransform* UiSystem::PlaceCanvas(Canvas& canvas) {
  RectTransform* root = canvas.GetComponent<RectTransform>();
  if (!root) return nullptr;
  Vector2 screen = canvas.ScreenSize();
  canvas.projected_ = false;
  canvas.scaleFactor_ = 1;
  Vector2 size;
  if (canvas.renderMode == CanvasRenderMode::WorldSpace) {
    size = root->sizeDelta;
  } else {
    if (CanvasScaler* scaler = canvas.GetComponent<CanvasScaler>()) canvas.scaleFactor_ = scaler->ScaleFor(screen);
    size = screen / canvas.scaleFactor_;
  }
  root->rect_ = {-size.x * root->pivot.x, -size.y * root->pivot.y, size.x, size.y};
  root->toCanvas_ = {};
  root->canvas_ = &canvas;
  canvas.rootOffset_ = {size.x * root->pivot.x, size.y * root->pivot.y};
  canvas.laidOutFor_ = LaidOutFor(canvas);

  if (canvas.renderMode == CanvasRenderMode::WorldSpace) {
    const Transform& t = canvas.GetTransform();
    canvas.canvasToWorld_ = Matrix4x4::TRS(t.Position(), t.Rotation(), t.WorldScale());
    if (canvas.hasCamera_) canvas.viewProjection_ = canvas.camera_.projection * canvas.camera_.view;
    canvas.projected_ = true;
  } else if (canvas.renderMode == CanvasRenderMode::ScreenSpaceCamera && canvas.hasCamera_) {
    // Fill the camera's view at planeDistance.
    const UiCamera& cam = canvas.camera_;
    const Matrix4x4& p = cam.projection;
    bool ortho = p(3, 3) == 1 && p(3, 2) == 0;
    float d = canvas.planeDistance;
    float halfW = (ortho ? 1 : d) / p(0, 0), halfH = (ortho ? 1 : d) / p(1, 1);
    Matrix4x4 camToWorld = Matrix4x4::Inverse(cam.view);
    canvas.canvasToWorld_ =
        camToWorld * Matrix4x4::Translate({0, 0, d}) * Matrix4x4::Scale({2 * halfW / size.x, 2 * halfH / size.y, 1}) *
        Matrix4x4::Translate({canvas.rootOffset_.x - size.x * 0.5f, canvas.rootOffset_.y - size.y * 0.5f, 0});
    canvas.viewProjection_ = p * cam.view;
    canvas.projected_ = true;
  }
  return root;
}

void UiSystem::LayoutCanvas(Canvas& canvas) {
  RectTransform* root = PlaceCanvas(canvas);
  if (!root) return;
  Graphic* g = canvas.GetComponent<Graphic>();
  int group = -1;
  if (const CanvasGroup* canvasGroup = canvas.GetComponent<CanvasGroup>()) {
    group = int(groups_.size());
    groups_.push_back({canvasGroup, -1});
  }
  Rect clip = root->rect_;
  const Mask* m = canvas.GetComponent<Mask>();
  if (m && !m->IsActiveAndEnabled()) m = nullptr;
  if (g && g->IsActiveAndEnabled()) elements_.push_back({root, g, &canvas, clip, false, m, group});
  Walk(canvas.GetTransform(), root, canvas, clip, m != nullptr, group, GridOn(canvas.GetGameObject()));
}

const GridLayoutGroup* UiSystem::GridOn(const GameObject& go) {
  // By kind, not by cast: the layout asks every element each frame, and nothing derives from the grid.
  for (Component* c : go.Components())
    if (&c->Kind() == &KindOf<GridLayoutGroup>())
      return c->IsActiveAndEnabled() ? static_cast<const GridLayoutGroup*>(c) : nullptr;
  return nullptr;
}

void UiSystem::Walk(Transform& t, RectTransform* parent, Canvas& canvas, Rect clip, bool clipped, int group,
                    const GridLayoutGroup* grid) {
  if (grid) {
    grid->Arrange(t, parent->rect_);
    grids_.push_back({grid, grid->CurrentParams()});
  }
  for (Transform* child : t.Children()) {
    GameObject& go = child->GetGameObject();
    if (!go.ActiveInHierarchy()) continue;
    RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt) continue;  // not an interface element: its subtree is not laid out
    const Rect& pr = parent->rect_;
    Vector2 aMin{pr.x + pr.width * rt->anchorMin.x, pr.y + pr.height * rt->anchorMin.y};
    Vector2 aMax{pr.x + pr.width * rt->anchorMax.x, pr.y + pr.height * rt->anchorMax.y};
    Vector2 span = aMax - aMin;
    const GridLayoutGroup* childGrid = GridOn(go);
    if (childGrid && childGrid->fitHeight)
      rt->sizeDelta.y = childGrid->HeightFor(GridLayoutGroup::CellCount(*child), span.x + rt->sizeDelta.x) - span.y;
    Vector2 size = span + rt->sizeDelta;
    Vector2 ref{aMin.x + span.x * rt->pivot.x, aMin.y + span.y * rt->pivot.y};
    // The Transform's local x, y and the anchored position describe the same point; follow
    // whichever changed since the last layout.
    Vector3 lp = child->LocalPosition();
    if (rt->writtenLocal_.x != Math::Infinity && (lp.x != rt->writtenLocal_.x || lp.y != rt->writtenLocal_.y))
      rt->anchoredPosition = Vector2{lp.x, lp.y} - rt->lastRef_;
    Vector2 pos = ref + rt->anchoredPosition;
    if (pos.x != lp.x || pos.y != lp.y) child->SetLocalPosition({pos.x, pos.y, lp.z});
    rt->writtenLocal_ = pos;
    rt->lastRef_ = ref;
    rt->rect_ = {-size.x * rt->pivot.x, -size.y * rt->pivot.y, size.x, size.y};
    rt->canvas_ = &canvas;
    Quaternion q = child->LocalRotation();
    Vector3 s = child->LocalScale();
    Vector3 ax = q * Vector3{s.x, 0, 0}, ay = q * Vector3{0, s.y, 0};
    Affine2 local{ax.x, ax.y, ay.x, ay.y, pos.x, pos.y};
    if (q == Quaternion{}) local = {s.x, 0, 0, s.y, pos.x, pos.y};
    rt->toCanvas_ = parent->toCanvas_ * local;

    int inner = group;
    if (const CanvasGroup* own = go.GetComponent<CanvasGroup>(); own && own->IsActiveAndEnabled()) {
      inner = int(groups_.size());
      groups_.push_back({own, group});
    }
    Graphic* g = go.GetComponent<Graphic>();
    const Mask* mask = go.GetComponent<Mask>();
    const bool masking = mask && mask->IsActiveAndEnabled();
    if (g && g->IsActiveAndEnabled())
      elements_.push_back({rt, g, &canvas, clip, clipped, masking ? mask : nullptr, inner});
    Rect childClip = clip;
    bool childClipped = clipped;
    if (masking) {
      Rect own = BoundsOf(rt->toCanvas_, rt->rect_);
      childClip = clipped ? Rect::Intersect(clip, own) : own;
      childClipped = true;
    }
    Walk(*child, rt, canvas, childClip, childClipped, inner, childGrid);
  }
}

GameObject* UiSystem::Raycast(Vector2 screen) {
  // Elements of one canvas are contiguous and in draw order; canvases are in draw order too.
  for (size_t i = elements_.size(); i-- > 0;) {
    const Element& e = elements_[i];
    if (!Raycasts(e)) continue;
    Vector2 c;
    if (!e.canvas->ScreenToCanvas(screen, c)) continue;
    if (e.clipped && !e.clip.Contains(c)) continue;
    Vector2 local = e.rt->toCanvas_.Inverse().Apply(c);
    if (e.rt->rect_.Contains(local)) return &e.rt->GetGameObject();
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// UiSystem: draw list.

void UiSystem::LateFrame() {
  // The draw list is for the renderer; without one (headless) nothing is drawn, and the
  // event system lays the interface out again at the start of the next frame.
  const RenderSystem* render = Runtime::Current().Find<RenderSystem>();
  // Having a renderer is not enough, it must also have GL.
  const Renderer* renderer = render ? render->GetRenderer() : nullptr;
  if (renderer && renderer->HasGL()) Build();
}

namespace {
// Cuts an axis-aligned rectangular quad to the clip; false when nothing is left.
bool ClipRectQuad(UiQuad& q, const Rect& clip) {
  // corners: 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right (canvas space, x and y)
  float x0 = q.corners[0].x, x1 = q.corners[2].x, y0 = q.corners[0].y, y1 = q.corners[2].y;
  float cx0 = std::max(std::min(x0, x1), clip.x), cx1 = std::min(std::max(x0, x1), clip.x + clip.width);
  float cy0 = std::max(std::min(y0, y1), clip.y), cy1 = std::min(std::max(y0, y1), clip.y + clip.height);
  if (cx0 >= cx1 || cy0 >= cy1) return false;
  UiQuad src = q;
  auto at = [&](float x, float y, int i) {
    float u = x1 != x0 ? (x - x0) / (x1 - x0) : 0, v = y1 != y0 ? (y - y0) / (y1 - y0) : 0;
    // bilinear over the source corners
    auto mix2 = [&](auto a, auto b, auto c, auto d) {
      return (a * (1 - v) + b * v) * (1 - u) + (d * (1 - v) + c * v) * u;
    };
    q.corners[i] = {x, y, mix2(src.corners[0].z, src.corners[1].z, src.corners[2].z, src.corners[3].z)};
    q.uv[i] = mix2(src.uv[0], src.uv[1], src.uv[2], src.uv[3]);
    q.shapeUv[i] = mix2(src.shapeUv[0], src.shapeUv[1], src.shapeUv[2], src.shapeUv[3]);
    q.colors[i] = mix2(src.colors[0], src.colors[1], src.colors[2], src.colors[3]);
  };
  float nx0 = x0 <= x1 ? cx0 : cx1, nx1 = x0 <= x1 ? cx1 : cx0;
  float ny0 = y0 <= y1 ? cy0 : cy1, ny1 = y0 <= y1 ? cy1 : cy0;
  at(nx0, ny0, 0);
  at(nx0, ny1, 1);
  at(nx1, ny1, 2);
  at(nx1, ny0, 3);
  return true;
}

// Holds when the edges run along x and y in the usual corner order. A quarter turn fails the test
// even though its outline is upright.
bool IsAxisRect(const UiQuad& q) {
  return q.corners[0].x == q.corners[1].x && q.corners[2].x == q.corners[3].x && q.corners[0].y == q.corners[3].y &&
         q.corners[1].y == q.corners[2].y;
}

// The parts of a filled, opaque, plain-coloured rounded rectangle that cover
// what lies under them completely: the cross of the band between the corner
// curves and the column between them, each inside the soft edge. None when
// the quad is anything else (textured, see-through, a ring, a part of its
// shape, turned).
bool OpaqueCross(const UiQuad& q, Rect& band, Rect& column) {
  if (q.shape != UiQuad::Shape::Rounded || q.texture != 0 || q.shapeParams.y > 0 || !IsAxisRect(q)) return false;
  for (const Color& c : q.colors)
    if (c.a < 1) return false;
  const Vector2 full[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // The quad must show its whole shape; in a piece of one, the curves would not be at the quad's
  // corners.
  for (int i = 0; i < 4; ++i)
    if (!(q.shapeUv[i] == full[i])) return false;
  const float x0 = q.corners[0].x, x1 = q.corners[2].x, y0 = q.corners[0].y, y1 = q.corners[2].y;
  // Also turns away mirrored quads, whose differences are negative.
  if (x1 - x0 != q.size.x || y1 - y0 != q.size.y) return false;
  // The edge is soft over the falloff or about a pixel, whichever is more
  // (4 units cover a pixel down to a canvas scale of 1/5).
  const float soft = std::max(q.shapeParams.z, 4.0f), curve = q.shapeParams.x + soft;
  // For a 100 by 40 face with a radius of 8 and a falloff of 1, soft is 4 and curve is 12. The
  // band is then 92 by 16 at (4, 12) and the column 76 by 32 at (12, 4).
  band = {x0 + soft, y0 + curve, q.size.x - 2 * soft, q.size.y - 2 * curve};
  column = {x0 + curve, y0 + soft, q.size.x - 2 * curve, q.size.y - 2 * soft};
  return band.width > 0 && band.height > 0 && column.width > 0 && column.height > 0;
}

// a minus b, as up to four rectangles appended to out.
void Subtract(Rect a, Rect b, std::vector<Rect>& out) {  // by value: out may hold a
  const float ax1 = a.x + a.width, ay1 = a.y + a.height, bx1 = b.x + b.width, by1 = b.y + b.height;
  if (b.x >= ax1 || bx1 <= a.x || b.y >= ay1 || by1 <= a.y) {
    out.push_back(a);
    return;
  }
  const float my0 = std::max(a.y, b.y), my1 = std::min(ay1, by1);
  const Rect parts[4] = {{a.x, a.y, a.width, my0 - a.y},                                   // below b
                         {a.x, my1, a.width, ay1 - my1},                                   // above b
                         {a.x, my0, std::max(b.x, a.x) - a.x, my1 - my0},                  // left of b
                         {std::min(bx1, ax1), my0, ax1 - std::min(bx1, ax1), my1 - my0}};  // right of b
  for (const Rect& p : parts)
    if (p.width > 0 && p.height > 0) out.push_back(p);
}
}  // namespace

// Puts the shadow copies of the graphic's quads in front of them (drawn first); returns how many.
// A copy under an opaque rounded face keeps only the strips that show around
// the face's opaque cross: the same picture for fewer pixels blended.
size_t UiSystem::AddShadow(const Graphic& g, std::vector<UiQuad>& quads, bool faceOpaque) {
  const Shadow* shadow = g.GetComponent<Shadow>();
  if (!shadow || !shadow->IsActiveAndEnabled() || quads.empty()) return 0;
  const Vector2 d = shadow->effectDistance;
  // An Outline is a Shadow drawn four times, once toward each diagonal, instead of once at its
  // offset.
  const bool outline = dynamic_cast<const Outline*>(shadow) != nullptr;
  const Vector2 single[] = {d};
  const Vector2 around[] = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
  const Vector2* offsets = outline ? around : single;
  const size_t count = outline ? 4 : 1, n = quads.size();
  shadow_.clear();
  for (size_t k = 0; k < count; ++k)
    for (size_t i = 0; i < n; ++i) {
      UiQuad q = quads[i];
      for (int c = 0; c < 4; ++c) {
        q.corners[c].x += offsets[k].x;
        q.corners[c].y += offsets[k].y;
        Color tinted = shadow->effectColor;
        // Multiplied by the corner's alpha, so a shadow fades together with its graphic.
        tinted.a *= q.colors[c].a;
        q.colors[c] = tinted;
      }
      Rect band, column;
      // Tests the face in its original place, since that is what hides the shadow; q has already
      // been moved.
      if (!faceOpaque || !OpaqueCross(quads[i], band, column)) {
        shadow_.push_back(q);
        continue;
      }
      const float x0 = std::min(q.corners[0].x, q.corners[2].x), y0 = std::min(q.corners[0].y, q.corners[2].y);
      const Rect whole{x0, y0, std::fabs(q.corners[2].x - q.corners[0].x), std::fabs(q.corners[2].y - q.corners[0].y)};
      rects_.clear();
      Subtract(whole, band, rects_);
      // Taken before the next loop, which appends to the same vector. Entries below this index are
      // what is left after the band; those from it on also have the column removed and are the
      // final strips.
      const size_t aroundBand = rects_.size();
      for (size_t r = 0; r < aroundBand; ++r) Subtract(rects_[r], column, rects_);
      for (size_t r = aroundBand; r < rects_.size(); ++r) {
        UiQuad piece = q;
        // Cutting through ClipRectQuad interpolates the shape coordinates too, so the strips
        // together look like the whole shadow with its soft edge.
        if (ClipRectQuad(piece, rects_[r])) shadow_.push_back(piece);
      }
    }
  quads.insert(quads.begin(), shadow_.begin(), shadow_.end());
  return shadow_.size();
}

void UiSystem::EmitQuads(const Element& e, int sort) {
  Graphic& g = *e.graphic;
  Color tint = g.Tint();
  Color c = g.color * tint;
  c.a *= g.RenderAlpha() * Alpha(e);
  if (g.cullTransparentMesh && c.a <= 0) return;
  scratch_.clear();
  g.Build(*this, *e.rt, c, scratch_);
  const Rect r = e.rt->rect_;
  const GradientEffect* gradient = g.GetComponent<GradientEffect>();
  if (gradient && !gradient->IsActiveAndEnabled()) gradient = nullptr;
  // A gradient recolours the faces after this, so they may not stay opaque.
  const size_t shadowQuads = AddShadow(g, scratch_, gradient == nullptr);
  const Affine2& m = e.rt->toCanvas_;
  const Canvas& canvas = *e.canvas;
  Rect clip = e.clip;
  if (e.clipped && canvas.renderMode != CanvasRenderMode::WorldSpace) {
    // The clip rectangle in screen pixels, for scissoring what could not be cut here.
    Vector3 a = canvas.CanvasToScreen(clip.Min()), b = canvas.CanvasToScreen(clip.Max());
    clip = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  }
  for (size_t qi = 0; qi < scratch_.size(); ++qi) {
    UiQuad& q = scratch_[qi];
    if (gradient && qi >= shadowQuads &&
        (!gradient->gradient.colorKeys.empty() || !gradient->gradient.alphaKeys.empty())) {
      for (int i = 0; i < 4; ++i) {
        float t = gradient->direction == GradientEffect::Direction::Horizontal
                      ? (r.width > 0 ? (q.corners[i].x - r.x) / r.width : 0)
                      : (r.height > 0 ? (q.corners[i].y - r.y) / r.height : 0);
        q.colors[i] = q.colors[i] * gradient->gradient.Evaluate(t);
      }
    }
    for (auto& p : q.corners) {
      Vector2 cp = m.Apply({p.x, p.y});
      p = {cp.x, cp.y, 0};
    }
    q.clipped = false;
    if (e.clipped) {
      bool axis = IsAxisRect(q);
      if (axis) {
        if (!ClipRectQuad(q, e.clip)) continue;
      } else {
        Vector2 lo{q.corners[0].x, q.corners[0].y}, hi = lo;
        for (auto& p : q.corners) {
          lo = Vector2::Min(lo, {p.x, p.y});
          hi = Vector2::Max(hi, {p.x, p.y});
        }
        Rect overlap = Rect::Intersect(e.clip, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
        if (overlap.width <= 0 || overlap.height <= 0) continue;
        q.clipped = true;
        q.clip = clip;
      }
    }
    for (auto& p : q.corners)
      p = canvas.renderMode == CanvasRenderMode::WorldSpace ? canvas.CanvasToWorld({p.x, p.y})
                                                            : canvas.CanvasToScreen({p.x, p.y});
    q.sortOrder = sort;
    drawList_.quads.push_back(q);
  }
}

void UiSystem::Build() {
  Layout();
  drawList_.Clear();
  drawList_.screenSize = Input::ScreenSize();
  int sort = 0;
  size_t i = 0;
  for (Canvas* canvas : sorted_) {
    UiLayer layer;
    layer.canvas = canvas->Id();
    layer.mode = canvas->renderMode;
    if (layer.mode == CanvasRenderMode::ScreenSpaceCamera && !canvas->hasCamera_)
      layer.mode = CanvasRenderMode::ScreenSpaceOverlay;
    layer.depthTested = layer.mode == CanvasRenderMode::WorldSpace && !canvas->drawOnTop;
    layer.sortingOrder = canvas->sortingOrder;
    layer.planeDistance = canvas->planeDistance;
    layer.firstQuad = uint32_t(drawList_.quads.size());
    for (; i < elements_.size() && elements_[i].canvas == canvas; ++i)
      if (Draws(elements_[i])) EmitQuads(elements_[i], sort++);
    layer.quadCount = uint32_t(drawList_.quads.size()) - layer.firstQuad;
    drawList_.layers.push_back(layer);
  }
}

}  // namespace duvetta
