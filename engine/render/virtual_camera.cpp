// Virtual cameras, noise, impulses and the brain that drives the main camera.
#include "engine/render/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/components.h"

namespace duvetta {

namespace {
constexpr float kTwoPi = 6.28318530718f;

// Share of the remaining gap closed in dt when dampTime closes 99% of it.
float DampFactor(float dampTime, float dt) {
  // No damping time, or the negative dt that asks for a snap, closes the whole gap; this also
  // keeps the division below from meeting zero. A dt of zero gives 0, so nothing moves.
  if (dampTime <= 0 || dt < 0) return 1;
  // Exponential, so the result does not depend on the frame rate: with dampTime 1, a frame of 1/60
  // s closes about 7.4% of the gap, and sixty of them leave 1%.
  return 1 - std::exp(-4.60517019f / dampTime * dt);  // ln(100)
}
}  // namespace

LensSettings LensSettings::Lerp(const LensSettings& a, const LensSettings& b, float t) {
  // Starting from b gives the fields not interpolated below, orthographic and aspect, b's values
  // from the start of a blend.
  LensSettings r = b;
  r.fieldOfView = Math::Lerp(a.fieldOfView, b.fieldOfView, t);
  r.orthographicSize = Math::Lerp(a.orthographicSize, b.orthographicSize, t);
  r.nearClipPlane = Math::Lerp(a.nearClipPlane, b.nearClipPlane, t);
  r.farClipPlane = Math::Lerp(a.farClipPlane, b.farClipPlane, t);
  return r;
}

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
  return {Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
          LensSettings::Lerp(a.lens, b.lens, t)};
}

float CameraBlend::Weight(float elapsed) const {
  // Tested before the division by time. The weight is then 1 even at elapsed 0, which
  // CameraBrain::Step reads as "no blend needed".
  if (style == BlendStyle::Cut || time <= 0) return 1;
  const float t = Math::Clamp01(elapsed / time);
  // The ease is flat at both ends: over 2 s, 0.5 s gives t = 0.25 and a weight of about 0.156.
  return style == BlendStyle::Linear ? t : t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------------------
// VirtualCamera

CameraNoise* VirtualCamera::Noise() const {
  CameraNoise* n = GetComponent<CameraNoise>();
  return n && n->Enabled() ? n : nullptr;
}

namespace {
// tracked moved the least that brings target within the dead zone's box around it.
Vector3 KeepInDeadZone(Vector3 tracked, Vector3 target, Vector3 zone) {
  // With t = 0 and half = 1, p = 1.5 drags the point to 0.5, while p = 0.8 leaves it at 0. A half
  // of zero returns p itself.
  auto axis = [](float t, float p, float half) { return p > t + half ? p - half : p < t - half ? p + half : t; };
  return {axis(tracked.x, target.x, zone.x), axis(tracked.y, target.y, zone.y), axis(tracked.z, target.z, zone.z)};
}
}  // namespace

// Position comes first, then the aim from that new position, so the camera looks from where it
// will stand this frame. The result goes both to the transform and to state_, which the next
// update damps from.
void VirtualCamera::UpdateCameraState(float dt) {
  Transform& t = GetTransform();
  // The first update after enabling has no earlier state to damp from, so it jumps straight to its
  // place.
  const bool snap = !hasState_ || dt < 0;
  Vector3 position = hasState_ ? state_.position : t.Position();
  // A requested recentring moves only the tracked points onto their targets; unlike a snap, it
  // leaves the damping in force.
  const bool recentre = snap || recentre_;
  recentre_ = false;
  if (const Transform* f = follow.Get()) {
    followPoint_ = recentre ? f->Position() : KeepInDeadZone(followPoint_, f->Position(), deadZone);
    const Vector3 want = followPoint_ + followOffset;
    if (snap) {
      position = want;
    } else {
      position.x += (want.x - position.x) * DampFactor(damping.x, dt);
      position.y += (want.y - position.y) * DampFactor(damping.y, dt);
      position.z += (want.z - position.z) * DampFactor(damping.z, dt);
    }
    t.SetPosition(position);
  } else {
    // Without a follow target the transform is the authority, so a camera moved by other code or
    // animation stays where it was put.
    position = t.Position();
  }
  Quaternion rotation = t.Rotation();
  if (const Transform* l = lookAt.Get()) {
    lookAtPoint_ = recentre ? l->Position() : KeepInDeadZone(lookAtPoint_, l->Position(), deadZone);
    const Vector3 to = lookAtPoint_ - position;
    // A target practically at the camera gives no direction to look in; the rotation the transform
    // already has is kept.
    if (to.SqrMagnitude() > 1e-10f) {
      const Quaternion want = Quaternion::LookRotation(to);
      rotation = snap ? want : Quaternion::Slerp(state_.rotation, want, DampFactor(lookAtDamping, dt));
      t.SetRotation(rotation);
    }
  }
  state_ = {position, rotation, lens};
  hasState_ = true;
}

bool VirtualCamera::IsLive() const {
  for (const CameraBrain* b : VirtualCameraSystem::Get().brains_)
    if (b->ActiveVirtualCamera() == this) return true;
  return false;
}

// Numbers the camera for breaking priority ties and forgets its old state, so that a camera
// enabled again snaps rather than gliding from where it was last.
void VirtualCamera::OnEnable() {
  VirtualCameraSystem& s = VirtualCameraSystem::Get();
  enableOrder_ = ++s.enableCounter_;
  hasState_ = false;
  lens.aspect = s.OutputAspect();
  s.cameras_.push_back(this);
}

// The system holds plain pointers, so a camera must leave the list as soon as it is disabled.
void VirtualCamera::OnDisable() { std::erase(VirtualCameraSystem::Get().cameras_, this); }

// ---------------------------------------------------------------------------
// Noise and impulses

void CameraNoise::Sample(float t, Vector3& position, Vector3& eulerDeg) const {
  const float w = kTwoPi * frequency * frequencyGain * t;
  // The two sines weigh 0.6 and 0.4, so a wave stays within -1..1 and the amplitudes are true
  // limits. Their uneven frequency ratio keeps the shake from repeating every cycle, and a
  // different phase per axis keeps the axes from moving in step.
  auto wave = [w](float phase) { return 0.6f * std::sin(w + phase) + 0.4f * std::sin(w * 2.31f + phase * 1.7f); };
  position =
      Vector3{wave(0.3f) * positionAmplitude.x, wave(1.9f) * positionAmplitude.y, wave(3.1f) * positionAmplitude.z} *
      amplitudeGain;
  eulerDeg =
      Vector3{wave(4.4f) * rotationAmplitude.x, wave(5.2f) * rotationAmplitude.y, wave(0.9f) * rotationAmplitude.z} *
      amplitudeGain;
}

void ImpulseSource::GenerateImpulse(float force) { GenerateImpulse(defaultVelocity * force); }

void ImpulseSource::GenerateImpulse(Vector3 velocity) {
  // The settings are copied, so later edits to the source do not touch an impulse already running.
  // Negative times become zero, which skips that phase.
  VirtualCameraSystem::Get().impulses_.push_back({velocity, Time::Now(), std::max(0.0f, attackTime),
                                                  std::max(0.0f, sustainTime), std::max(0.0f, decayTime), frequency});
}

// Sums and tidies in one pass: unfinished impulses are moved to the front of the vector in order,
// and the tail is cut off at the end.
Vector3 VirtualCameraSystem::ImpulseAt(float now) {
  Vector3 sum;
  size_t kept = 0;
  for (const Impulse& i : impulses_) {
    const float t = now - i.start;
    const float end = i.attack + i.sustain + i.decay;
    // Besides dropping finished impulses, this guards the division by decay: a t past attack and
    // sustain but before the end means decay is above zero. An impulse with all times zero goes at
    // once.
    if (t >= end) continue;
    impulses_[kept++] = i;
    // One that starts later than now is kept but adds nothing yet.
    if (t < 0) continue;
    float envelope = 1;
    if (t < i.attack)
      envelope = Math::SmoothStep(0, 1, t / i.attack);
    else if (t >= i.attack + i.sustain)
      envelope = Math::SmoothStep(1, 0, (t - i.attack - i.sustain) / i.decay);
    // The cosine starts at its peak, so the attack envelope is what brings the shake in from zero.
    sum = sum + i.velocity * (envelope * std::cos(kTwoPi * i.frequency * t));
  }
  impulses_.resize(kept);
  return sum;
}

// ---------------------------------------------------------------------------
// The brain

VirtualCamera* VirtualCameraSystem::HighestPriority() const {
  VirtualCamera* best = nullptr;
  // Enable numbers are unique, so equal priorities have one winner whatever the order of the list.
  for (VirtualCamera* c : cameras_)
    if (!best || c->priority > best->priority || (c->priority == best->priority && c->enableOrder_ > best->enableOrder_))
      best = c;
  return best;
}

// Picks the live camera, blends, then adds the shake, in that order, so that the shake never
// enters the pose later blends start from.
void CameraBrain::Step(float dt) {
  VirtualCameraSystem& system = VirtualCameraSystem::Get();
  Camera* camera = GetComponent<Camera>();
  VirtualCamera* best = system.HighestPriority();
  // With no virtual camera enabled the main camera keeps its last pose and lens.
  if (!best) return;
  // A tie keeps the live camera live.
  VirtualCamera* live = live_.Get();
  // The handle may still reach a camera that has been disabled, so it must also be in the enabled
  // list to win the tie.
  if (live && live->priority == best->priority &&
      std::find(system.cameras_.begin(), system.cameras_.end(), live) != system.cameras_.end())
    best = live;
  if (best != live_.Get()) {
    blending_ = hasOutput_ && defaultBlend.Weight(0) < 1;
    // The last output without shake, which in the middle of a blend is the blended pose: a change
    // of camera during a blend carries on from there without a jump.
    from_ = unshaken_;
    blendElapsed_ = 0;
    live_ = best;
  }
  CameraState out = best->State();
  if (blending_) {
    // Time advances before the weight is taken, so the first frame of a blend already moves. The
    // start stays fixed while the incoming camera's state is fresh each frame.
    blendElapsed_ += std::max(0.0f, dt);
    const float w = defaultBlend.Weight(blendElapsed_);
    out = CameraState::Lerp(from_, out, w);
    if (w >= 1) blending_ = false;
  }
  unshaken_ = out;
  hasOutput_ = true;
  const float now = Time::Now();
  if (const CameraNoise* noise = best->Noise()) {
    Vector3 offset, euler;
    noise->Sample(now, offset, euler);
    // The offset is in camera space, so it is turned by the rotation before the next line adds the
    // shake to that rotation.
    out.position = out.position + out.rotation * offset;
    out.rotation = out.rotation * Quaternion::Euler(euler);
  }
  out.position = out.position + system.ImpulseAt(now);
  output_ = out;

  GetTransform().SetPositionAndRotation(out.position, out.rotation);
  // The pose is written even without a Camera component; only the lens needs one.
  if (camera) {
    camera->fieldOfView = out.lens.fieldOfView;
    camera->orthographic = out.lens.orthographic;
    camera->orthographicSize = out.lens.orthographicSize;
    camera->nearClipPlane = out.lens.nearClipPlane;
    camera->farClipPlane = out.lens.farClipPlane;
  }
}

// Clearing hasOutput_ makes the first camera shown after enabling appear without a blend. The
// brain joins the list before the aspect is asked for, so its own camera counts.
void CameraBrain::OnEnable() {
  VirtualCameraSystem& s = VirtualCameraSystem::Get();
  s.brains_.push_back(this);
  live_.Reset();
  blending_ = hasOutput_ = false;
  const float aspect = s.OutputAspect();
  for (VirtualCamera* c : s.cameras_) c->lens.aspect = aspect;
}

void CameraBrain::OnDisable() { std::erase(VirtualCameraSystem::Get().brains_, this); }

float VirtualCameraSystem::OutputAspect() const {
  for (auto b = brains_.rbegin(); b != brains_.rend(); ++b)
    if (const Camera* c = (*b)->GetComponent<Camera>()) return c->Aspect();
  const Vector2 screen = Input::ScreenSize();
  return screen.x > 0 && screen.y > 0 ? screen.x / screen.y : 1.0f;
}

// All cameras are updated before any brain runs, since a brain reads the state of whichever one it
// picks.
void VirtualCameraSystem::LateFrame() {
  const float dt = Time::DeltaTime();
  const float aspect = OutputAspect();
  for (VirtualCamera* c : cameras_) {
    c->lens.aspect = aspect;
    c->UpdateCameraState(dt);
  }
  for (CameraBrain* b : brains_) b->Step(dt);
  // Called only for its clean-up; otherwise the list would keep growing while no brain is enabled.
  if (brains_.empty()) ImpulseAt(Time::Now());  // still let finished impulses go
}

// ---------------------------------------------------------------------------
// Serialized fields

void LensSettings::Describe(TypeBuilder<LensSettings>& t) {
  // The aspect is not among the fields, since OnEnable and LateFrame overwrite it from the output.
  t.Field("fieldOfView", &LensSettings::fieldOfView);
  t.Field("orthographic", &LensSettings::orthographic);
  t.Field("orthographicSize", &LensSettings::orthographicSize);
  t.Field("nearClipPlane", &LensSettings::nearClipPlane);
  t.Field("farClipPlane", &LensSettings::farClipPlane);
}

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& t) {
  t.Field("priority", &VirtualCamera::priority);
  t.Field("lens", &VirtualCamera::lens);
  t.Field("follow", &VirtualCamera::follow);
  t.Field("lookAt", &VirtualCamera::lookAt);
  t.Field("followOffset", &VirtualCamera::followOffset);
  t.Field("damping", &VirtualCamera::damping);
  t.Field("lookAtDamping", &VirtualCamera::lookAtDamping);
  // A negative half size would hold the tracked point away from a target at rest.
  t.Field("deadZone", &VirtualCamera::deadZone).NonNegative();
}

void CameraNoise::Describe(TypeBuilder<CameraNoise>& t) {
  t.Field("amplitudeGain", &CameraNoise::amplitudeGain);
  t.Field("frequencyGain", &CameraNoise::frequencyGain);
  t.Field("positionAmplitude", &CameraNoise::positionAmplitude);
  t.Field("rotationAmplitude", &CameraNoise::rotationAmplitude);
  t.Field("frequency", &CameraNoise::frequency);
}

void ImpulseSource::Describe(TypeBuilder<ImpulseSource>& t) {
  t.Field("defaultVelocity", &ImpulseSource::defaultVelocity);
  t.Field("attackTime", &ImpulseSource::attackTime);
  t.Field("sustainTime", &ImpulseSource::sustainTime);
  t.Field("decayTime", &ImpulseSource::decayTime);
  t.Field("frequency", &ImpulseSource::frequency);
}

void CameraBlend::Describe(TypeBuilder<CameraBlend>& t) {
  t.Field("style", &CameraBlend::style);
  t.Field("time", &CameraBlend::time);
}

void CameraBrain::Describe(TypeBuilder<CameraBrain>& t) { t.Field("defaultBlend", &CameraBrain::defaultBlend); }

}  // namespace duvetta
