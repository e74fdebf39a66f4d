// Curves, animators and constraints.
#include "engine/render/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/components.h"

namespace duvetta {

// ---------------------------------------------------------------------------
// AnimationCurve

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  AnimationCurve c;
  // Linear mode derives its tangents from the neighbouring keys, so the two zeros stored here are
  // not read.
  c.keys = {{t0, v0, 0, 0, TangentMode::Linear}, {t1, v1, 0, 0, TangentMode::Linear}};
  return c;
}

// Zero Free tangents at both keys make the curve leave and arrive flat. From 0 to 1, a quarter of
// the way along gives 3/16 - 2/64 = 0.156 instead of 0.25.
AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  AnimationCurve c;
  c.keys = {{t0, v0, 0, 0, TangentMode::Free}, {t1, v1, 0, 0, TangentMode::Free}};
  return c;
}

namespace {
// Two keys at the same time give slope 0 instead of a division by zero.
float Slope(const Keyframe& a, const Keyframe& b) {
  return b.time > a.time ? (b.value - a.value) / (b.time - a.time) : 0;
}

// Outgoing (out = true) or incoming tangent of key i.
float TangentOf(const std::vector<Keyframe>& k, size_t i, bool out) {
  const Keyframe& key = k[i];
  switch (key.tangentMode) {
    case TangentMode::Free: return out ? key.outTangent : key.inTangent;
    // Only matters for the segment arriving at the key; EvaluateSorted returns early for the
    // segment that leaves it.
    case TangentMode::Constant: return 0;
    case TangentMode::Linear:
      if (out) return i + 1 < k.size() ? Slope(key, k[i + 1]) : 0;
      return i > 0 ? Slope(k[i - 1], key) : 0;
    case TangentMode::Smooth:
      if (i == 0 || i + 1 >= k.size()) return 0;  // flat at the ends
      // The key's own value plays no part. For keys (0, 0), (1, 2) and (4, 6) the middle tangent
      // is 6 / 4 = 1.5.
      return Slope(k[i - 1], k[i + 1]);
  }
  return 0;
}

// Needs at least one key, sorted by time. Times outside the keys hold the first or last value.
float EvaluateSorted(const std::vector<Keyframe>& k, float t) {
  if (t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  // The two returns above leave t strictly between the first and last key, so next is neither
  // begin nor end and i1 - 1 is valid. Since a.time <= t < b.time, dt is above zero even when
  // other keys share a time. With several keys at one time, the last of them starts the segment,
  // which gives a jump in value.
  const auto next = std::upper_bound(k.begin(), k.end(), t, [](float x, const Keyframe& key) { return x < key.time; });
  const size_t i1 = size_t(next - k.begin()), i0 = i1 - 1;
  const Keyframe& a = k[i0];
  const Keyframe& b = k[i1];
  if (a.tangentMode == TangentMode::Constant) return a.value;
  const float dt = b.time - a.time;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per second, while s runs from 0 to 1 over the segment, hence the factor
  // dt. A linear segment from 0 to 10 over 2 seconds has slope 5 and m0 = m1 = 10; at s = 0.5 the
  // sum below is 0 + 1.25 + 5 - 1.25 = 5.
  const float m0 = TangentOf(k, i0, true) * dt, m1 = TangentOf(k, i1, false) * dt;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * m1;
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (keys.size() == 1) return keys[0].value;
  // Keys may be stored in any order. The copy is made only when they are out of order, so a sorted
  // curve is evaluated without allocating.
  const bool sorted = std::is_sorted(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::vector<Keyframe> copy;
  if (!sorted) {
    copy = keys;
    // Stable, so keys that share a time keep their stored order and the jump between them keeps
    // its direction.
    std::stable_sort(copy.begin(), copy.end(), [](auto& a, auto& b) { return a.time < b.time; });
  }
  const std::vector<Keyframe>& k = sorted ? keys : copy;
  const float start = k.front().time, length = k.back().time - start;
  // Wrapping works on the time since the first key, as curves need not start at 0: with keys from
  // 1 to 3, time 6 is wrapped as 5 over a length of 2. A curve of zero length is left unwrapped,
  // and EvaluateSorted then clamps.
  if (length > 0 && wrap == CurveWrap::Loop) time = start + Math::Repeat(time - start, length);
  if (length > 0 && wrap == CurveWrap::PingPong) time = start + Math::PingPong(time - start, length);
  return EvaluateSorted(k, time);
}

// ---------------------------------------------------------------------------
// Animator

int Animator::StringToHash(const std::string& name) {
  uint32_t h = 2166136261u;  // FNV-1a
  // The unsigned char keeps bytes above 127 from being sign-extended, which would change the hash.
  // The uint32_t arithmetic wraps by design.
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return int(h);
}

// Brings states_ in line with parameters when their number differs from the last build.
// builtCount_ starts at the largest size_t, so the first call builds even with no parameters.
void Animator::Build() {
  if (builtCount_ == parameters.size()) return;
  std::vector<State> old = std::move(states_);
  states_.clear();
  for (const AnimatorParameter& p : parameters) {
    const int h = StringToHash(p.name);
    auto it = std::find_if(old.begin(), old.end(), [h](const State& s) { return s.hash == h; });
    // A parameter that was there before keeps its current value and velocity; a new one starts at
    // its default, at rest.
    states_.push_back(it != old.end() ? *it : State{h, p.defaultValue, 0});
  }
  builtCount_ = parameters.size();
}

// Goes through Build first, so parameters added from code are found without a separate call. The
// pointer leads into states_ and must not be held over a later Find, which may rebuild the list.
Animator::State* Animator::Find(int id) {
  Build();
  for (State& s : states_)
    if (s.hash == id) return &s;
  return nullptr;
}

// Lookup may have to build the states, so the const getters share the non-const version, which the
// cast selects.
const Animator::State* Animator::Find(int id) const { return const_cast<Animator*>(this)->Find(id); }

void Animator::SetFloat(const std::string& name, float value) {
  if (State* s = Find(StringToHash(name))) {
    s->value = value;
    // Drops the speed left by damped calls, so the next damped move starts from rest.
    s->velocity = 0;
  } else {
    Log::Warning("Animator: parameter '" + name + "' does not exist", this);
  }
}

void Animator::SetFloat(int id, float value) {
  if (State* s = Find(id)) {
    s->value = value;
    s->velocity = 0;
  } else {
    Log::Warning("Animator: no parameter with id " + std::to_string(id), this);
  }
}

void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
  // Checked here as well as in the id overload so that the warning can show the name rather than
  // its hash.
  if (!Find(StringToHash(name))) {
    Log::Warning("Animator: parameter '" + name + "' does not exist", this);
    return;
  }
  SetFloat(StringToHash(name), value, dampTime, deltaTime);
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
  State* s = Find(id);
  if (!s) {
    Log::Warning("Animator: no parameter with id " + std::to_string(id), this);
    return;
  }
  // The velocity lives in the state because smooth damping needs it again on the next call.
  // Infinity leaves the speed uncapped.
  s->value = Math::SmoothDamp(s->value, value, s->velocity, dampTime, Math::Infinity, deltaTime);
}

float Animator::GetFloat(const std::string& name) const {
  if (const State* s = Find(StringToHash(name))) return s->value;
  Log::Warning("Animator: parameter '" + name + "' does not exist", this);
  return 0;
}

float Animator::GetFloat(int id) const {
  const State* s = Find(id);
  // Unlike the overload by name, an unknown id gives 0 without a warning.
  return s ? s->value : 0;
}

namespace {
void WriteProperty(GameObject& go, AnimatedProperty property, float v) {
  Transform& t = go.GetTransform();
  using P = AnimatedProperty;
  // Takes the vector by value and returns it with one axis replaced, so the other two are written
  // back as they were read.
  auto setAxis = [](Vector3 a, int axis, float value) {
    (axis == 0 ? a.x : axis == 1 ? a.y : a.z) = value;
    return a;
  };
  switch (property) {
    case P::LocalPositionX:
    case P::LocalPositionY:
    case P::LocalPositionZ:
      // The axis is the distance from the X entry: LocalPositionZ - LocalPositionX = 2 picks z. X,
      // Y and Z must therefore stay adjacent and in this order in AnimatedProperty; the Euler and
      // scale cases rely on the same.
      t.SetLocalPosition(setAxis(t.LocalPosition(), int(property) - int(P::LocalPositionX), v));
      break;
    case P::LocalEulerX:
    case P::LocalEulerY:
    case P::LocalEulerZ:
      t.SetLocalEulerAngles(setAxis(t.LocalEulerAngles(), int(property) - int(P::LocalEulerX), v));
      break;
    case P::LocalScaleX:
    case P::LocalScaleY:
    case P::LocalScaleZ: t.SetLocalScale(setAxis(t.LocalScale(), int(property) - int(P::LocalScaleX), v)); break;
    case P::UniformScale: t.SetLocalScale({v, v, v}); break;
    case P::LightIntensity:
    case P::LightColorR:
    case P::LightColorG:
    case P::LightColorB:
      // A target without the component is passed over silently, here and for the colour filter.
      if (Light* l = go.GetComponent<Light>()) {
        if (property == P::LightIntensity) l->intensity = v;
        if (property == P::LightColorR) l->color.r = v;
        if (property == P::LightColorG) l->color.g = v;
        if (property == P::LightColorB) l->color.b = v;
      }
      break;
    case P::ColorFilterR:
    case P::ColorFilterG:
    case P::ColorFilterB:
      if (PostProcessVolume* volume = go.GetComponent<PostProcessVolume>()) {
        Color& c = volume->profile.colorGrading.colorFilter;
        (property == P::ColorFilterR ? c.r : property == P::ColorFilterG ? c.g : c.b) = v;
      }
      break;
    case P::Active:
      // Called only on a change, as this runs every frame and switching an object also switches
      // its components.
      if (go.ActiveSelf() != (v >= 0.5f)) go.SetActive(v >= 0.5f);
      break;
  }
}
}  // namespace

// Bindings are written in list order, so when two drive the same property of one target the later
// one wins.
void Animator::Evaluate() {
  for (const AnimatorBinding& b : bindings) {
    // A null id means no target was ever set and selects the animator's own object. An id that no
    // longer resolves is a different case and must not fall back to it.
    GameObject* target = b.target.Id().IsNull() ? &GetGameObject() : b.target.Get();
    if (!target) continue;  // destroyed
    float x = time_;
    if (!b.parameter.empty()) {
      const State* s = Find(StringToHash(b.parameter));
      // A binding that names an unknown parameter leaves its property untouched.
      if (!s) continue;
      x = s->value;
    }
    // The curve's time axis is whatever x holds: playing time, or the parameter's value.
    WriteProperty(*target, b.property, b.curve.Evaluate(x));
  }
}

void Animator::Awake() { Build(); }
// Animators run in the order they were enabled. The list holds plain pointers, so OnDisable has to
// take this one out again.
void Animator::OnEnable() { AnimationSystem::Get().animators_.push_back(this); }
void Animator::OnDisable() { std::erase(AnimationSystem::Get().animators_, this); }

// ---------------------------------------------------------------------------
// Constraints

ConstraintSource Constraint::GetSource(int index) const {
  // A bad index gives a default source, with an empty handle and weight 1, and logs nothing.
  return index >= 0 && index < SourceCount() ? sources[size_t(index)] : ConstraintSource{};
}

void Constraint::SetSource(int index, ConstraintSource source) {
  if (index >= 0 && index < SourceCount())
    sources[size_t(index)] = source;
  else
    Log::Error("SetSource: source index " + std::to_string(index) + " is out of range", this);
}

int Constraint::AddSource(ConstraintSource source) {
  sources.push_back(source);
  return SourceCount() - 1;
}

bool Constraint::RemoveSource(int index) {
  if (index < 0 || index >= SourceCount()) {
    Log::Error("RemoveSource: source index " + std::to_string(index) + " is out of range (the constraint has " +
                   std::to_string(SourceCount()) + " sources)",
               this);
    return false;
  }
  sources.erase(sources.begin() + index);
  return true;
}

// Keeps the order of sources, which ParentConstraint::Apply relies on to find the matching
// offsets. Weights 3, 1 and 0 come out as 0.75 and 0.25, with the third entry dropped.
bool Constraint::NormalisedSources(std::vector<std::pair<const Transform*, float>>& out) const {
  out.clear();
  float total = 0;
  for (const ConstraintSource& s : sources) {
    const Transform* t = s.sourceTransform.Get();
    if (!t || s.weight <= 0) continue;
    out.push_back({t, s.weight});
    total += s.weight;
  }
  // Only positive weights were added, so this means nothing was kept, and it also guards the
  // division.
  if (total <= 0) return false;
  for (auto& [t, w] : out) w /= total;
  return true;
}

void Constraint::OnEnable() { AnimationSystem::Get().constraints_.push_back(this); }
void Constraint::OnDisable() { std::erase(AnimationSystem::Get().constraints_, this); }

int ParentConstraint::AddSource(ConstraintSource source) {
  // The offset lists are public and may differ in length from sources. Evening them out first
  // makes the new offsets land at the new source's index: with two sources and no offsets, they
  // grow to two, then three. This must come before the base call, which changes sources.size().
  translationOffsets.resize(sources.size());
  rotationOffsets.resize(sources.size());
  translationOffsets.push_back({});
  rotationOffsets.push_back({});
  return Constraint::AddSource(source);
}

bool ParentConstraint::RemoveSource(int index) {
  // The base checks the index and logs; on failure the offsets must stay as they are.
  if (!Constraint::RemoveSource(index)) return false;
  // The lists may be shorter than sources, in which case there is no offset to remove.
  if (size_t(index) < translationOffsets.size()) translationOffsets.erase(translationOffsets.begin() + index);
  if (size_t(index) < rotationOffsets.size()) rotationOffsets.erase(rotationOffsets.begin() + index);
  return true;
}

namespace {
// Scratch list shared by the constraints' Apply methods to save an allocation per call.
// NormalisedSources clears it on entry, so its contents hold only until the next Apply on the same
// thread.
thread_local std::vector<std::pair<const Transform*, float>> g_sources;

// World pose to the local pose under t's parent.
void ToLocal(const Transform& t, Vector3& position, Quaternion& rotation) {
  // Without a parent, world and local pose are the same and both values stay unchanged.
  if (const Transform* p = t.Parent()) {
    position = p->InverseTransformPoint(position);
    rotation = Quaternion::Inverse(p->Rotation()) * rotation;
  }
}
}  // namespace

void ParentConstraint::Apply() {
  if (!constraintActive) return;
  std::vector<std::pair<const Transform*, float>>& live = g_sources;
  if (!NormalisedSources(live)) return;
  Vector3 position;
  Quaternion rotation;
  float accumulated = 0;
  size_t liveIndex = 0;
  for (size_t i = 0; i < sources.size() && liveIndex < live.size(); ++i) {
    // The live list leaves out dead and weightless sources, so its indices shift against the
    // offsets. Walking both lists recovers i: if sources[0] is destroyed and sources[1] is live,
    // live[0] pairs with offsets[1].
    if (sources[i].sourceTransform.Get() != live[liveIndex].first) continue;
    const auto [src, w] = live[liveIndex++];
    const Vector3 offset = i < translationOffsets.size() ? translationOffsets[i] : Vector3{};
    const Vector3 euler = i < rotationOffsets.size() ? rotationOffsets[i] : Vector3{};
    const Quaternion r = src->Rotation() * Quaternion::Euler(euler);
    // The offset turns with the source, as a child's local position would.
    position = position + (src->Position() + src->Rotation() * offset) * w;
    // With weights 0.5, 0.3 and 0.2, the second rotation blends in by 0.3 / 0.8 = 0.375 and the
    // third by 0.2 / 1. The first has nothing before it and is taken as it is.
    accumulated += w;
    // Running blend: each rotation weighs w against what was gathered before it.
    rotation = accumulated <= w ? r : Quaternion::Slerp(rotation, r, w / accumulated);
  }
  // The at-rest pose is local, so the result must be converted before the two can be blended.
  ToLocal(GetTransform(), position, rotation);
  const float k = Math::Clamp01(weight);
  Transform& t = GetTransform();
  t.SetLocalPosition(Vector3::Lerp(translationAtRest, position, k));
  t.SetLocalRotation(Quaternion::Slerp(Quaternion::Euler(rotationAtRest), rotation, k));
}

void PositionConstraint::Apply() {
  if (!constraintActive) return;
  std::vector<std::pair<const Transform*, float>>& live = g_sources;
  if (!NormalisedSources(live)) return;
  Vector3 world;
  for (const auto& [src, w] : live) world = world + src->Position() * w;
  // Added in world space, so neither the sources' rotation nor the parent's turns it.
  world = world + translationOffset;
  Transform& t = GetTransform();
  Quaternion unused;
  ToLocal(t, world, unused);
  const Vector3 blended = Vector3::Lerp(translationAtRest, world, Math::Clamp01(weight));
  const Vector3 current = t.LocalPosition();
  // The axes are those of the parent's space, since the conversion has already happened. An axis
  // that is switched off keeps its current local value, not the at-rest one.
  t.SetLocalPosition({affectX ? blended.x : current.x, affectY ? blended.y : current.y, affectZ ? blended.z : current.z});
}

void AnimationSystem::LateFrame() {
  const float dt = Time::DeltaTime();
  // Indexed, with the size read on every pass, because Evaluate can add to or erase from
  // animators_ and would invalidate iterators.
  for (size_t i = 0; i < animators_.size(); ++i) {
    animators_[i]->Advance(dt);
    animators_[i]->Evaluate();  // may switch objects (and so animators) on or off
  }
  // A separate pass, so constraints see the poses written by the animators this frame. Among
  // themselves they run in enable order: one that follows another constrained object sees its new
  // pose only if that one comes earlier.
  for (size_t i = 0; i < constraints_.size(); ++i) constraints_[i]->Apply();
}

// ---------------------------------------------------------------------------
// Serialized fields

void Keyframe::Describe(TypeBuilder<Keyframe>& t) {
  t.Field("time", &Keyframe::time);
  t.Field("value", &Keyframe::value);
  t.Field("inTangent", &Keyframe::inTangent);
  t.Field("outTangent", &Keyframe::outTangent);
  t.Field("tangentMode", &Keyframe::tangentMode);
}

void AnimationCurve::Describe(TypeBuilder<AnimationCurve>& t) {
  t.Field("keys", &AnimationCurve::keys);
  t.Field("wrap", &AnimationCurve::wrap);
}

void AnimatorParameter::Describe(TypeBuilder<AnimatorParameter>& t) {
  t.Field("name", &AnimatorParameter::name);
  t.Field("defaultValue", &AnimatorParameter::defaultValue);
}

void AnimatorBinding::Describe(TypeBuilder<AnimatorBinding>& t) {
  t.Field("parameter", &AnimatorBinding::parameter);
  t.Field("curve", &AnimatorBinding::curve);
  t.Field("target", &AnimatorBinding::target);
  t.Field("property", &AnimatorBinding::property);
}

void Animator::Describe(TypeBuilder<Animator>& t) {
  // Playing time and parameter states are not described; the states are rebuilt from parameters.
  t.Field("parameters", &Animator::parameters);
  t.Field("bindings", &Animator::bindings);
  t.Field("speed", &Animator::speed);
}

void ConstraintSource::Describe(TypeBuilder<ConstraintSource>& t) {
  t.Field("sourceTransform", &ConstraintSource::sourceTransform);
  t.Field("weight", &ConstraintSource::weight);
}

void ParentConstraint::Describe(TypeBuilder<ParentConstraint>& t) {
  // Constraint has no Describe of its own, so its three fields are listed by each derived class. A
  // new field in the base needs a line here and in PositionConstraint.
  t.Field("constraintActive", &ParentConstraint::constraintActive);
  t.Field("weight", &ParentConstraint::weight);
  t.Field("sources", &ParentConstraint::sources);
  t.Field("translationOffsets", &ParentConstraint::translationOffsets);
  t.Field("rotationOffsets", &ParentConstraint::rotationOffsets);
  t.Field("translationAtRest", &ParentConstraint::translationAtRest);
  t.Field("rotationAtRest", &ParentConstraint::rotationAtRest);
}

void PositionConstraint::Describe(TypeBuilder<PositionConstraint>& t) {
  t.Field("constraintActive", &PositionConstraint::constraintActive);
  t.Field("weight", &PositionConstraint::weight);
  t.Field("sources", &PositionConstraint::sources);
  t.Field("translationOffset", &PositionConstraint::translationOffset);
  t.Field("translationAtRest", &PositionConstraint::translationAtRest);
  t.Field("affectX", &PositionConstraint::affectX);
  t.Field("affectY", &PositionConstraint::affectY);
  t.Field("affectZ", &PositionConstraint::affectZ);
}

}  // namespace duvetta
