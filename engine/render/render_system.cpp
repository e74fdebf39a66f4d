// The scene's render pass: gathers the enabled components into a RenderFrame,
// renders it, runs the overlays and presents.
#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/render/face.h"

namespace duvetta {

// Turns the scene's enabled components into a RenderFrame and passes it to the attached renderer.
// BuildFrame sets camera, light and filter, resolves outlines, then appends meshes, faces and
// particles, creating GPU meshes and textures on first use through MeshFor, TextureFor and
// ParticleTextureFor. Those cached handles belong to the renderer that made them, so Attach and
// the destructor both go through ReleaseGpu, and that renderer must still be alive then. LateFrame
// drives it all and can leave out the drawing when the picture has not changed.
RenderSystem::~RenderSystem() { ReleaseGpu(); }

// The old renderer must outlive this call, because ReleaseGpu frees the cached handles through
// renderer_ before the pointer changes. Attaching the same renderer again keeps the caches; after
// attaching null, MeshFor and TextureFor return empty handles.
void RenderSystem::Attach(Renderer* renderer) {
  if (renderer == renderer_) return;
  ReleaseGpu();
  renderer_ = renderer;
}

void RenderSystem::AddOverlay(std::function<void(Renderer&)> draw) { overlays_.push_back(std::move(draw)); }

void RenderSystem::ReleaseGpu() {
  // The face meshes were built on the current renderer, so they go before it is replaced.
  // BuildFrame makes them anew, and the dirty flag has it apply the weights to the fresh mesh.
  for (SkinnedMeshRenderer* f : faces_) {
    f->face_.reset();
    f->weightsDirty_ = true;
  }
  if (renderer_) {
    for (auto& [key, mesh] : primitiveMeshes_) renderer_->DestroyMesh(mesh);
    for (MeshHandle mesh : coarseMeshes_) renderer_->DestroyMesh(mesh);
    for (auto& [key, entry] : customMeshes_) renderer_->DestroyMesh(entry.mesh);
    for (auto& [key, texture] : textures_) renderer_->DestroyTexture(texture);
    for (TextureHandle t : particleTextures_) renderer_->DestroyTexture(t);
  }
  // Emptying the caches matters as much as freeing their contents: a handle left here would be
  // found again and sent to the next renderer.
  primitiveMeshes_.clear();
  coarseMeshes_.clear();
  customMeshes_.clear();
  textures_.clear();
  particleTextures_ = {};
}

size_t RenderSystem::PrimitiveKeyHash::operator()(const PrimitiveKey& k) const {
  size_t h = size_t(k.primitive) * 31 + size_t(k.axis);
  for (float f : {k.size.x, k.size.y, k.size.z, k.cornerRadius}) h = h * 1000003u ^ std::hash<float>()(f);
  return h;
}

MeshHandle RenderSystem::MeshFor(MeshRenderer& r) {
  if (!renderer_) return {};
  if (r.custom_) {
    // The raw pointer works as a key because the entry also holds the shared data, so the address
    // cannot be reused for other content while the entry exists.
    auto it = customMeshes_.find(r.custom_.get());
    if (it != customMeshes_.end()) return it->second.mesh;
    // Meshes nothing draws any more (their objects and the content that made them are gone)
    // are let go before another is made, so a run that reads its content again keeps one copy.
    for (auto e = customMeshes_.begin(); e != customMeshes_.end();) {
      // A count of 1 means the map's own reference is the last one left.
      if (e->second.data.use_count() > 1) {
        ++e;
        continue;
      }
      renderer_->DestroyMesh(e->second.mesh);
      e = customMeshes_.erase(e);
    }
    MeshHandle mesh = renderer_->CreateMesh(*r.custom_);
    customMeshes_[r.custom_.get()] = {r.custom_, mesh};
    return mesh;
  }
  const Vector3 s = r.size;
  // Only the fields the primitive's shape depends on, so that equal shapes share a mesh.
  PrimitiveKey key{r.primitive, s, 0, Axis::Y};
  // Radius and axis keep fixed values for the kinds that ignore them: two plain boxes of equal
  // size but different cornerRadius values get the same key and share one mesh.
  if (r.primitive == PrimitiveKind::RoundedBox) key.cornerRadius = r.cornerRadius;
  if (r.primitive == PrimitiveKind::Capsule || r.primitive == PrimitiveKind::Cylinder) key.axis = r.axis;
  auto it = primitiveMeshes_.find(key);
  if (it != primitiveMeshes_.end()) return it->second;
  MeshData data;
  switch (r.primitive) {
    case PrimitiveKind::Box: data = MakeBox(s); break;
    case PrimitiveKind::Sphere: data = MakeSphere(s.x); break;
    case PrimitiveKind::Capsule: data = MakeCapsule(s.x, s.y, r.axis); break;
    case PrimitiveKind::Cylinder: data = MakeCylinder(s.x, s.y, r.axis); break;
    case PrimitiveKind::Plane: data = MakePlane(s.x, s.z); break;
    case PrimitiveKind::RoundedBox: data = MakeRoundedBox(s, r.cornerRadius, 2); break;
  }
  MeshHandle mesh = renderer_->CreateMesh(data);
  primitiveMeshes_[key] = mesh;
  // Round shapes get a stand-in with fewer sides for when they look small:
  // it takes over while the round outline is under belowPixels in radius,
  // where its corners stay within half a pixel of the true curve
  // (r (1 - cos(pi / sides)) <= 0.5).
  MeshData coarse;
  float belowPixels = 0;
  // With 10 sides at a radius of 10 pixels the corners are off by 10 * (1 - cos 18 degrees) = 0.49
  // pixels; with 8 sides at 6.5 it is 6.5 * (1 - cos 22.5 degrees) = 0.49.
  switch (r.primitive) {
    case PrimitiveKind::Sphere: coarse = MakeSphere(s.x, 10, 7), belowPixels = 10; break;
    case PrimitiveKind::Capsule: coarse = MakeCapsule(s.x, s.y, r.axis, 8, 2), belowPixels = 6.5f; break;
    case PrimitiveKind::Cylinder: coarse = MakeCylinder(s.x, s.y, r.axis, 8), belowPixels = 6.5f; break;
    default: break;
  }
  if (belowPixels > 0 && s.x > 0) {
    // The renderer compares the bounding sphere, which is larger than the round outline (radius s.x).
    const float boundsRadius = (data.ComputeBounds().Size() * 0.5f).Magnitude();
    const MeshHandle stand = renderer_->CreateMesh(coarse);
    // Scales the limit from outline to bounds: a half size of (0.5, 0.5, 0.5) gives a bounds
    // radius of 0.866, so with s.x = 0.5 a limit of 10 pixels becomes 17.3.
    renderer_->SetCoarseMesh(mesh, stand, belowPixels * boundsRadius / s.x);
    coarseMeshes_.push_back(stand);
  }
  return mesh;
}

TextureHandle RenderSystem::TextureFor(const std::string& path) {
  if (!renderer_ || path.empty()) return {};
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  TextureHandle t = renderer_->LoadTexture(path);  // a failure logs once and stays empty
  textures_[path] = t;
  return t;
}

TextureHandle RenderSystem::ParticleTextureFor(ParticleTexture kind) {
  if (!renderer_ || kind == ParticleTexture::SoftDot) return {};  // the renderer's own soft dot
  const size_t index = size_t(kind);
  if (index >= particleTextures_.size()) return {};
  // A reference into the cache, so the texture made below is kept; an empty slot means it has not
  // been made yet.
  TextureHandle& slot = particleTextures_[index];
  if (!slot.IsEmpty()) return slot;
  constexpr int n = 32;
  const std::vector<uint8_t> rgba = ParticleShapePixels(kind, n);
  slot = renderer_->CreateTexture(n, n, rgba.data());
  return slot;
}

void RenderSystem::BuildFrame(RenderFrame& frame) {
  // The new number makes the highlight stamps of earlier passes stale at once, without a loop to
  // reset them.
  ++passCount_;
  frame.Clear();
  Camera* cam = Camera::Main();
  if (!cam && !cameras_.empty()) cam = cameras_.front();
  if (cam) {
    frame.camera = cam->View();
    frame.camera.aspect = 0;
    frame.clearColor = cam->backgroundColor;
  }
  if (!lights_.empty()) {
    const Light& l = *lights_.front();
    frame.light.direction = l.GetTransform().Forward();
    frame.light.color = l.color;
    frame.light.intensity = l.intensity;
    frame.light.shadows = l.shadows;
    frame.light.shadowStrength = l.shadowStrength;
  } else {
    frame.light.intensity = 0;
    frame.light.shadows = false;
  }
  frame.colorFilter = Color::White();
  frame.vignette = 0;
  if (!volumes_.empty()) {
    const PostProcessVolume& v = *volumes_.front();
    frame.colorFilter = v.EffectiveColorFilter();
    frame.vignette = v.profile.vignette * Math::Clamp01(v.weight);
  }

  // Outlines: the nearest enabled highlight on a renderer's object or above it wins.
  float widest = 0;
  for (HighlightEffect* h : highlights_) {
    scratch_.clear();
    h->GetGameObject().GetComponentsInChildren(scratch_);
    for (MeshRenderer* r : scratch_) {
      // The first highlight to reach a renderer in this pass takes it. A later one replaces it
      // only from further down the hierarchy, so the result is the same whether the parent's or
      // the child's highlight comes first. The stamp is tested before highlight_, which may be
      // left over from an earlier pass.
      const bool nearer = r->highlightFrame_ != passCount_ || h->GetTransform().IsChildOf(r->highlight_->GetTransform());
      if (!nearer) continue;
      r->highlight_ = h;
      r->highlightFrame_ = passCount_;
    }
    // The frame has a single outline width, so the widest visible highlight sets it for the others
    // too.
    if (h->outlineStrength > 0) widest = std::max(widest, h->outlineWidth);
  }
  if (widest > 0) frame.outlineWidth = widest;

  for (MeshRenderer* r : meshes_) {
    const Transform& t = r->GetTransform();
    DrawItem item;
    item.mesh = MeshFor(*r);
    // The centre offset is applied first, in the object's own space, so it turns and scales with
    // the object.
    item.world = Matrix4x4::TRS(t.Position(), t.Rotation(), t.WorldScale()) * Matrix4x4::Translate(r->center);
    item.material.baseColor = r->baseColor;
    item.material.emission = r->emission;
    item.material.texture = TextureFor(r->texture);
    item.material.smoothness = r->smoothness;
    item.material.transparent = r->transparent;
    item.material.unlit = r->unlit;
    item.castShadows = r->castShadows;
    item.receiveShadows = r->receiveShadows;
    item.layer = 1u << uint32_t(r->GetGameObject().Layer());
    if (r->highlightFrame_ == passCount_) {
      const HighlightEffect& h = *r->highlight_;
      item.outlineStrength = Math::Clamp01(h.outlineStrength);
      item.outlineColor = h.outlineColor;
      item.outlineSeeThrough = h.seeThrough;
    }
    frame.items.push_back(item);
  }

  if (renderer_) {
    for (SkinnedMeshRenderer* f : faces_) {
      if (!f->face_) f->face_ = std::make_unique<FaceMesh>(*renderer_);
      if (f->weightsDirty_) {
        for (int i = 0; i < kFaceShapeCount; ++i) f->face_->SetBlendShapeWeight(i, f->weights_[size_t(i)]);
        f->weightsDirty_ = false;
        redraw_ = true;  // the face mesh changed under the same draw items
      }
      const Transform& t = f->GetTransform();
      const Matrix4x4 head = Matrix4x4::TRS(t.Position(), t.Rotation(), t.WorldScale()) *
                             Matrix4x4::TRS(f->center, Quaternion::Identity(), Vector3::One() * f->radius);
      const uint32_t layer = 1u << uint32_t(f->GetGameObject().Layer());
      // AppendDrawItems adds to the end of the list, so the items from this index on are the
      // face's, and they get the layer of its object.
      const size_t first = frame.items.size();
      f->face_->AppendDrawItems(head, frame.items);
      for (size_t i = first; i < frame.items.size(); ++i) frame.items[i].layer = layer;
    }
  }

  for (ParticleEmitter* e : emitters_) {
    const TextureHandle texture = ParticleTextureFor(e->texture);
    for (const ParticleEmitter::Particle& p : e->Particles()) {
      // Life runs from 0 at birth to 1 at the end: halfway, with an endSize of 0.5, the size
      // factor is 0.75 and a fading particle has half its alpha left.
      const float life = Math::Clamp01(p.age / p.lifetime);
      Billboard b;
      b.position = p.position;
      b.size = p.size * Math::LerpUnclamped(1, e->endSize, life);
      b.rotation = p.rotation;
      Color c = p.color;
      if (e->fadeOut) c.a *= 1 - life;
      b.color = c;
      b.texture = texture;
      b.additive = e->additive;
      frame.billboards.push_back(b);
    }
  }
}

void RenderSystem::LateFrame() {
  if (!renderer_ || !renderer_->HasGL()) return;
  BuildFrame(frame_);
  if (overlaysChanged_) {
    // Called before the test, so the callback is asked on each pass, even when redraw_ already
    // forces a drawing. Without a callback there is no telling whether overlays changed, and each
    // frame is drawn.
    const bool overlays = overlaysChanged_();
    if (!redraw_ && !overlays && frame_ == presented_) return;  // the same picture as on screen
    presented_ = frame_;
    redraw_ = false;
  }
  renderer_->Render(frame_);
  for (auto& draw : overlays_) draw(*renderer_);
  if (present_) renderer_->Present();
}

}  // namespace duvetta
