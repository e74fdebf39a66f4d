// The scene's render components: their state, their camera conversions and
// their registration with the RenderSystem.
#include "engine/render/components.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/face.h"

namespace duvetta {

template <class T>
void RenderSystem::Remove(std::vector<T*>& list, T* item) {
  // Keeps the order of the remaining items, and does nothing when the item is not in the list.
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// ---------------------------------------------------------------------------
// MeshRenderer

void MeshRenderer::SetMesh(MeshData mesh) { custom_ = std::make_shared<const MeshData>(std::move(mesh)); }
// The system holds plain pointers to enabled components, so each OnEnable here is paired with an
// OnDisable that removes the entry.
void MeshRenderer::OnEnable() { RenderSystem::Get().meshes_.push_back(this); }
void MeshRenderer::OnDisable() { RenderSystem::Remove(RenderSystem::Get().meshes_, this); }

// ---------------------------------------------------------------------------
// SkinnedMeshRenderer

SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& o)
    : Component(o), radius(o.radius), center(o.center), weights_(o.weights_) {}

SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

int SkinnedMeshRenderer::BlendShapeCount() const { return kFaceShapeCount; }

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= kFaceShapeCount) {
    Log::Warning("SetBlendShapeWeight: blend shape index " + std::to_string(index) + " is out of range (the face has " +
                     std::to_string(kFaceShapeCount) + ")",
                 this);
    return;
  }
  // Weights are percentages: 130 is stored as 100.
  const float w = Math::Clamp(weight, 0.0f, 100.0f);
  // Compared after clamping, so setting the same weight again, or 130 when it is already 100, does
  // not mark the weights as changed.
  if (weights_[size_t(index)] != w) weightsDirty_ = true;
  weights_[size_t(index)] = w;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  // Reading a bad index gives 0 quietly, while setting one warns.
  return index >= 0 && index < kFaceShapeCount ? weights_[size_t(index)] : 0.0f;
}

void SkinnedMeshRenderer::OnEnable() { RenderSystem::Get().faces_.push_back(this); }
void SkinnedMeshRenderer::OnDisable() {
  RenderSystem::Remove(RenderSystem::Get().faces_, this);
  // The face is dropped while disabled. Marking the weights dirty makes them count as changed once
  // the component is enabled again.
  face_.reset();
  weightsDirty_ = true;
}

// ---------------------------------------------------------------------------
// Camera

Camera* Camera::Main() {
  Camera* best = nullptr;
  // Only enabled cameras are in the list. Among those tagged MainCamera the lowest depth wins, so
  // -1 beats 0, and on a tie the one enabled first. The result is null when none is tagged.
  for (Camera* c : RenderSystem::Get().cameras_)
    if (c->GetGameObject().CompareTag("MainCamera") && (!best || c->depth < best->depth)) best = c;
  return best;
}

Vector2 Camera::PixelSize() const {
  const Vector2 s = Input::ScreenSize();
  // A screen size of zero becomes 1, which keeps Aspect from dividing by zero.
  return {s.x > 0 ? s.x : 1, s.y > 0 ? s.y : 1};
}

float Camera::Aspect() const {
  const Vector2 s = PixelSize();
  return s.x / s.y;
}

// Built afresh on each call, so the conversions below follow the current transform and fields.
RenderCamera Camera::View() const {
  RenderCamera v;
  const Transform& t = GetTransform();
  v.position = t.Position();
  v.rotation = t.Rotation();
  v.orthographic = orthographic;
  v.fieldOfView = fieldOfView;
  v.orthographicSize = orthographicSize;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.cullingMask = cullingMask.value;
  // The aspect stays at 0, which stands for the render target's own; ProjectionMatrix passes
  // Aspect() instead.
  return v;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return View().WorldToScreenPoint(world, PixelSize()); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return View().ScreenToWorldPoint(screen, PixelSize()); }
Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return View().ScreenPointToRay({screen.x, screen.y}, PixelSize());
}
Matrix4x4 Camera::WorldToCameraMatrix() const { return View().ViewMatrix(); }
Matrix4x4 Camera::ProjectionMatrix() const { return View().ProjectionMatrix(Aspect()); }

void Camera::OnEnable() { RenderSystem::Get().cameras_.push_back(this); }
void Camera::OnDisable() { RenderSystem::Remove(RenderSystem::Get().cameras_, this); }

// ---------------------------------------------------------------------------
// Light, HighlightEffect, PostProcessVolume

void Light::OnEnable() { RenderSystem::Get().lights_.push_back(this); }
void Light::OnDisable() { RenderSystem::Remove(RenderSystem::Get().lights_, this); }
void HighlightEffect::OnEnable() { RenderSystem::Get().highlights_.push_back(this); }
void HighlightEffect::OnDisable() { RenderSystem::Remove(RenderSystem::Get().highlights_, this); }
void PostProcessVolume::OnEnable() { RenderSystem::Get().volumes_.push_back(this); }
void PostProcessVolume::OnDisable() { RenderSystem::Remove(RenderSystem::Get().volumes_, this); }

Color PostProcessVolume::EffectiveColorFilter() const {
  // White is the neutral filter. With weight 0.5, a filter channel of 0 has an effective value of
  // 0.5.
  if (!profile.colorGrading.enabled) return Color::White();
  return Color::Lerp(Color::White(), profile.colorGrading.colorFilter, weight);
}

// ---------------------------------------------------------------------------
// ParticleEmitter

namespace {
// A small xorshift stream per emitter, so effects never draw from the game's random source.
float NextUnit(uint32_t& state) {
  // A state of 0 would stay 0 for good. These steps never turn a non-zero state into 0, so a
  // non-zero seed is enough.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  // The upper 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
  return float(state >> 8) / float(1u << 24);
}
}  // namespace

// Also restarts an emitter that is already playing: the cycle begins again with a new burst, while
// particles still alive stay.
void ParticleEmitter::Play() {
  playing_ = true;
  cycleTime_ = 0;
  rateCarry_ = 0;
  Emit(burstCount);
}

void ParticleEmitter::Stop(bool clear) {
  playing_ = false;
  // Without clear, the living particles go on moving in Simulate until their lifetime ends.
  if (clear) particles_.clear();
}

void ParticleEmitter::Emit(int count) {
  if (!GetGameObject().ActiveInHierarchy()) return;
  // One static stream serves every emitter, so the numbers an emitter gets depend on what was
  // emitted before it.
  static uint32_t seedCounter = 0x9e3779b9u;
  const Transform& t = GetTransform();
  const Vector3 origin = t.Position();
  const Quaternion rotation = t.Rotation();
  const float spread = spreadAngle * 3.14159265f / 180.0f;
  // Stops at maxParticles; what is left of count is dropped, not carried over. A count of zero or
  // less emits nothing.
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
    uint32_t& s = seedCounter;
    Particle p;
    // Each axis is drawn on its own, so the start points fill a cube of half-width shapeRadius
    // along the world axes, not a sphere.
    const Vector3 offset = Vector3{NextUnit(s) * 2 - 1, NextUnit(s) * 2 - 1, NextUnit(s) * 2 - 1} * shapeRadius;
    // A direction within the cone around +y: uniform in the cap's solid angle.
    const float cosA = 1 - NextUnit(s) * (1 - std::cos(spread));
    // With a spread of 60 degrees, cosA lies between 0.5 and 1. The max guards against rounding
    // that would put a negative number under the root.
    const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    const float phi = NextUnit(s) * 6.2831853f;
    const Vector3 dir = rotation * Vector3{sinA * std::cos(phi), cosA, sinA * std::sin(phi)};
    p.position = origin + offset;
    p.velocity = dir * startSpeed;
    // The field may be 0; the floor keeps the lifetime positive.
    p.lifetime = std::max(0.01f, startLifetime);
    p.size = startSize;
    p.rotation = (NextUnit(s) * 2 - 1) * startRotationRange;
    // Without spin no number is drawn, so the setting also affects the values that follow in the
    // stream.
    if (startSpin != 0) p.spin = (NextUnit(s) * 2 - 1) * startSpin;
    // A list of colours takes precedence over startColor. With three colours, a draw of 0.7 gives
    // 2.1 and so index 2; the min guards the upper end against rounding.
    p.color = startColors.empty()
                  ? startColor
                  : startColors[std::min(startColors.size() - 1, size_t(NextUnit(s) * float(startColors.size())))];
    particles_.push_back(p);
  }
}

// Emission comes before motion, so particles born in this step are also aged and moved by the
// whole dt.
void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0) return;
  if (playing_) {
    cycleTime_ += dt;
    rateCarry_ += rateOverTime * dt;
    // The fraction is carried to the next step, so low rates are not lost to rounding. At 30 per
    // second and steps of 0.05 each adds 1.5: one particle, then two.
    const int n = int(rateCarry_);
    rateCarry_ -= float(n);
    if (n > 0) Emit(n);
    if (cycleTime_ >= duration) {
      if (looping) {
        // Keeps the overshoot so the rhythm does not drift: a duration of 1 reached at 1.25 goes
        // on from 0.25. One call starts at most one new cycle, however long dt is.
        cycleTime_ -= duration;
        Emit(burstCount);
      } else {
        playing_ = false;
      }
    }
  }
  const Vector3 gravity = Vector3{0, -9.81f, 0} * gravityModifier;
  // Survivors are moved to the front in place. kept never passes the particle being read, so
  // nothing is overwritten before its turn, and the order is preserved.
  size_t kept = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    // Velocity is updated before position, so the move already includes this step's gravity.
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
    particles_[kept++] = p;
  }
  particles_.resize(kept);
}

void ParticleEmitter::Update() { Simulate(Time::DeltaTime()); }
void ParticleEmitter::OnEnable() {
  RenderSystem::Get().emitters_.push_back(this);
  // Room for the full number avoids reallocation while emitting. A negative maxParticles must be
  // raised to 0 before the cast, which would turn it into a huge size.
  particles_.reserve(size_t(std::max(0, maxParticles)));
  // Happens on every enable, not just the first.
  if (playOnAwake) Play();
}
void ParticleEmitter::OnDisable() {
  RenderSystem::Remove(RenderSystem::Get().emitters_, this);
  // Clears the particles, so enabling again starts from an empty emitter.
  Stop(true);
}

// ---------------------------------------------------------------------------
// Serialized fields

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  // A mesh given through SetMesh is not among the described fields.
  t.Field("primitive", &MeshRenderer::primitive);
  t.Field("size", &MeshRenderer::size);
  t.Field("cornerRadius", &MeshRenderer::cornerRadius);
  t.Field("axis", &MeshRenderer::axis);
  t.Field("center", &MeshRenderer::center);
  t.Field("baseColor", &MeshRenderer::baseColor).Range(0, 1);
  t.Field("emission", &MeshRenderer::emission);
  t.Field("texture", &MeshRenderer::texture);
  t.Field("smoothness", &MeshRenderer::smoothness);
  t.Field("transparent", &MeshRenderer::transparent);
  t.Field("unlit", &MeshRenderer::unlit);
  t.Field("castShadows", &MeshRenderer::castShadows);
  t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& t) {
  t.Field("radius", &SkinnedMeshRenderer::radius);
  t.Field("center", &SkinnedMeshRenderer::center);
  // The described name differs from the private member's; renaming weights_ must leave the string
  // alone.
  t.Field("blendShapeWeights", &SkinnedMeshRenderer::weights_);
}

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("orthographic", &Camera::orthographic);
  t.Field("orthographicSize", &Camera::orthographicSize);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Field("depth", &Camera::depth);
  t.Field("cullingMask", &Camera::cullingMask);
}

void Light::Describe(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("shadows", &Light::shadows);
  t.Field("shadowStrength", &Light::shadowStrength);
}

void HighlightEffect::Describe(TypeBuilder<HighlightEffect>& t) {
  t.Field("outlineStrength", &HighlightEffect::outlineStrength);
  t.Field("outlineColor", &HighlightEffect::outlineColor);
  t.Field("outlineWidth", &HighlightEffect::outlineWidth);
  t.Field("seeThrough", &HighlightEffect::seeThrough);
}

void ParticleEmitter::Describe(TypeBuilder<ParticleEmitter>& t) {
  t.Field("playOnAwake", &ParticleEmitter::playOnAwake);
  t.Field("looping", &ParticleEmitter::looping);
  // Simulate subtracts the duration once per cycle, so zero would bring a burst on every step of a
  // looping emitter.
  t.Field("duration", &ParticleEmitter::duration).Positive();
  t.Field("burstCount", &ParticleEmitter::burstCount).Range(0, kMostParticles);
  t.Field("rateOverTime", &ParticleEmitter::rateOverTime).NonNegative();
  t.Field("startLifetime", &ParticleEmitter::startLifetime).NonNegative();
  t.Field("startSpeed", &ParticleEmitter::startSpeed);
  t.Field("startSize", &ParticleEmitter::startSize);
  t.Field("startColor", &ParticleEmitter::startColor);
  t.Field("gravityModifier", &ParticleEmitter::gravityModifier);
  t.Field("spreadAngle", &ParticleEmitter::spreadAngle);
  t.Field("shapeRadius", &ParticleEmitter::shapeRadius);
  t.Field("endSize", &ParticleEmitter::endSize);
  t.Field("fadeOut", &ParticleEmitter::fadeOut);
  t.Field("additive", &ParticleEmitter::additive);
  t.Field("texture", &ParticleEmitter::texture);
  // OnEnable reserves memory for this many particles, so the upper bound also limits that
  // allocation.
  t.Field("maxParticles", &ParticleEmitter::maxParticles).Range(0, kMostParticles);
  t.Field("startRotationRange", &ParticleEmitter::startRotationRange).Finite();
  t.Field("startSpin", &ParticleEmitter::startSpin).Finite();
  t.Field("startColors", &ParticleEmitter::startColors);
}

void ColorGrading::Describe(TypeBuilder<ColorGrading>& t) {
  t.Field("enabled", &ColorGrading::enabled);
  t.Field("colorFilter", &ColorGrading::colorFilter);
}

void PostProcessProfile::Describe(TypeBuilder<PostProcessProfile>& t) {
  t.Field("colorGrading", &PostProcessProfile::colorGrading);
  t.Field("vignette", &PostProcessProfile::vignette);
}

void PostProcessVolume::Describe(TypeBuilder<PostProcessVolume>& t) {
  t.Field("weight", &PostProcessVolume::weight);
  t.Field("profile", &PostProcessVolume::profile);
}

}  // namespace duvetta
