// The interface's quads on the renderer's 2D path, and the GPU texture cache.
#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <cmath>

namespace duvetta {

// Turns a UiDrawList into textured quads on the renderer and keeps GPU copies of the textures they
// use. DrawUi walks the layers in order, maps each quad's corners to target pixels by scaling or
// camera projection, sets the scissor and asks the cache for a texture just before queueing the
// quad. The cache uploads on demand and reuses a copy while its version matches. Scissor and depth
// test are renderer state, so each layer puts back what it switched on.
UiTextureCache::~UiTextureCache() { Clear(); }

TextureHandle UiTextureCache::Get(const UiTexture& t) {
  if (t.id <= 0 || t.width <= 0 || t.height <= 0) return {};
  // Widened before multiplying so large sizes do not overflow int. A 256 x 128 texture needs 32768
  // bytes as Alpha8 and 131072 otherwise.
  const size_t bytes = size_t(t.width) * size_t(t.height) * (t.format == PixelFormat::Alpha8 ? 1 : 4);
  // The upload is given only a pointer and the dimensions, so a short buffer must be refused here.
  if (t.pixels.size() < bytes) return {};
  // Ids index the vector directly. The resize can move entries, so the reference is taken after
  // it.
  if (size_t(t.id) >= entries_.size()) entries_.resize(size_t(t.id) + 1);
  Entry& e = entries_[size_t(t.id)];
  if (!e.handle.IsEmpty() && e.version == t.version && renderer_.IsValid(e.handle)) return e.handle;
  renderer_.DestroyTexture(e.handle);
  TextureOptions options;
  options.bottomRowFirst = true;  // the interface keeps its rows bottom first, like GL
  e.handle = t.format == PixelFormat::Alpha8 ? renderer_.CreateAlphaTexture(t.width, t.height, t.pixels.data(), options)
                                             : renderer_.CreateTexture(t.width, t.height, t.pixels.data(), options);
  e.version = t.version;
  return e.handle;
}

int UiTextureCache::Count() const {
  int n = 0;
  // Slots for ids never requested stay empty and are not counted.
  for (const Entry& e : entries_) n += e.handle.IsEmpty() ? 0 : 1;
  return n;
}

void UiTextureCache::Clear() {
  for (Entry& e : entries_) renderer_.DestroyTexture(e.handle);
  entries_.clear();
}

namespace {

// Projects world points to target pixels and normalised device depth; false when one lies
// on or behind the camera plane.
struct WorldProjection {
  Matrix4x4 viewProjection;
  Vector2 target;
  bool Project(Vector3 world, Vector2& out, float* depth = nullptr) const {
    const Vector4 clip = viewProjection * Vector4{world.x, world.y, world.z, 1};
    // Rejected before the divide: w near zero would blow up, and a negative w would mirror the
    // point.
    if (clip.w <= 1e-6f) return false;
    // Maps -1..1 to 0..target: 0 on a 1920 wide target becomes 960.
    out = {(clip.x / clip.w * 0.5f + 0.5f) * target.x, (clip.y / clip.w * 0.5f + 0.5f) * target.y};
    if (depth) *depth = clip.z / clip.w;
    return true;
  }
};

}  // namespace

void DrawUi(Renderer& renderer, const UiDrawList& list, const UiSystem& ui, UiTextureCache& cache) {
  const Vector2 target{float(renderer.TargetWidth()), float(renderer.TargetHeight())};
  Vector2 scale{1, 1};
  if (list.screenSize.x > 0 && list.screenSize.y > 0 && target.x > 0 && target.y > 0)
    scale = {target.x / list.screenSize.x, target.y / list.screenSize.y};

  for (const UiLayer& layer : list.layers) {
    const Canvas* canvas = nullptr;
    WorldProjection world;
    if (layer.mode == CanvasRenderMode::WorldSpace) {
      canvas = dynamic_cast<const Canvas*>(LookupObject(layer.canvas));
      UiCamera cam;
      // Skips the layer before any renderer state is changed, so nothing needs restoring.
      if (!canvas || !canvas->ViewCamera(cam)) continue;
      world = {cam.projection * cam.view, target};
    }
    if (layer.depthTested) renderer.SetDepthTest2D(true);
    // Keeps a layer's range inside the quads that exist.
    const uint32_t end = std::min<uint32_t>(layer.firstQuad + layer.quadCount, uint32_t(list.quads.size()));
    bool scissored = false;
    Rect current;
    for (uint32_t i = layer.firstQuad; i < end; ++i) {
      const UiQuad& q = list.quads[i];
      Quad2D quad;
      bool visible = true;
      for (int k = 0; k < 4; ++k) {
        if (canvas)
          visible = world.Project(q.corners[k], quad.corners[k], &quad.depth[k]) && visible;
        else
          quad.corners[k] = {q.corners[k].x * scale.x, q.corners[k].y * scale.y};
        quad.uv[k] = q.uv[k];
        quad.colors[k] = q.colors[k];
      }
      if (!visible) continue;
      if (q.shape == UiQuad::Shape::Rounded) {
        quad.rounded = true;
        for (int k = 0; k < 4; ++k) quad.shapeUv[k] = q.shapeUv[k];
        quad.shapeSize = q.size;
        quad.cornerRadius = q.shapeParams.x;
        quad.borderWidth = q.shapeParams.y;
        quad.falloff = q.shapeParams.z;
      }

      if (q.clipped) {
        Rect clip = q.clip;
        if (canvas) {  // canvas units: the screen bounds of the projected clip rectangle
          // Starting at opposite infinities lets the first corner set both bounds.
          Vector2 lo{Math::Infinity, Math::Infinity}, hi = -lo;
          for (Vector2 c :
               {clip.Min(), Vector2{clip.x, clip.y + clip.height}, clip.Max(), Vector2{clip.x + clip.width, clip.y}}) {
            Vector2 s;
            if (!world.Project(canvas->CanvasToWorld(c), s)) s = {0, 0};
            lo = Vector2::Min(lo, s);
            hi = Vector2::Max(hi, s);
          }
          clip = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        } else {
          clip = {clip.x * scale.x, clip.y * scale.y, clip.width * scale.x, clip.height * scale.y};
        }
        // Neighbouring quads with the same clip share one scissor call.
        if (!scissored || !(clip == current)) {
          renderer.SetScissor2D({clip.x, clip.y, clip.width, clip.height});
          scissored = true;
          current = clip;
        }
      } else if (scissored) {
        renderer.ClearScissor2D();
        scissored = false;
      }

      TextureHandle texture;
      if (q.texture > 0) {
        const UiTexture* t = ui.GetTexture(q.texture);
        // A missing texture drops the quad, since an empty handle would draw it white; id 0 keeps
        // the empty handle.
        if (!t) continue;
        texture = cache.Get(*t);
        if (texture.IsEmpty()) continue;
      }
      renderer.DrawQuad2D(quad, texture);
    }
    if (scissored) renderer.ClearScissor2D();
    if (layer.depthTested) renderer.SetDepthTest2D(false);
  }
}

}  // namespace duvetta
