/*
 * Animation in the scene: keyframed curves, the Animator (float parameters
 * that drive bound properties of scene objects through curves) and the parent
 * and position constraints (an object follows weighted source transforms).
 *
 * Lifetimes: components register with the AnimationSystem while enabled on an
 * active object. Sources and binding targets are handles: a destroyed source
 * or target is skipped, never dereferenced.
 *
 * One frame (LateFrame, Order 5: after every LateUpdate, so a parameter set
 * there shows in the same frame): the animators advance and write their
 * bindings, then the constraints write their poses; the virtual cameras (20)
 * and rendering (100) follow. Parameters set with a
 * damping time move by one smooth-damp step per call, as the caller's frame
 * time says.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/runtime.h"

namespace duvetta {

// How a key's tangents are found: Free uses the stored ones, Linear points at
// the neighbours, Smooth takes the slope between both neighbours, Constant holds
// the key's value up to the next key.
enum class TangentMode { Free, Linear, Smooth, Constant };
enum class CurveWrap { Clamp, Loop, PingPong };

struct Keyframe {
  static void Describe(TypeBuilder<Keyframe>& t);
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope (value per second) arriving at the key (Free)
  float outTangent = 0;  // slope leaving the key (Free)
  TangentMode tangentMode = TangentMode::Smooth;
};

// A curve of keys (sorted by time when evaluated); Hermite between keys.
struct AnimationCurve {
  static void Describe(TypeBuilder<AnimationCurve>& t);
  std::vector<Keyframe> keys;
  CurveWrap wrap = CurveWrap::Clamp;

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // The value at time; no keys give 0, one key its value.
  float Evaluate(float time) const;
  float Duration() const { return keys.empty() ? 0 : keys.back().time - keys.front().time; }
};

// What a binding writes.
enum class AnimatedProperty {
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalEulerX,
  LocalEulerY,
  LocalEulerZ,  // degrees
  LocalScaleX,
  LocalScaleY,
  LocalScaleZ,
  UniformScale,  // all three scale axes
  LightIntensity,
  LightColorR,
  LightColorG,
  LightColorB,
  ColorFilterR,
  ColorFilterG,
  ColorFilterB,  // of a PostProcessVolume
  Active,        // the target object is active while the value is >= 0.5
};

struct AnimatorParameter {
  static void Describe(TypeBuilder<AnimatorParameter>& t);
  std::string name;
  float defaultValue = 0;
};

// One property of a target driven by a curve over a parameter (or, with an
// empty parameter name, over the animator's own playing time).
struct AnimatorBinding {
  static void Describe(TypeBuilder<AnimatorBinding>& t);
  std::string parameter;
  AnimationCurve curve;
  Handle<GameObject> target;  // empty: the animator's own object
  AnimatedProperty property = AnimatedProperty::LocalPositionY;
};

class Animator : public Component {
 public:
  static void Describe(TypeBuilder<Animator>& t);
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorBinding> bindings;
  float speed = 1;  // playing-time rate

  // The id of a parameter name (the same for the same text in every run).
  static int StringToHash(const std::string& name);
  // Sets a float parameter at once. An unknown name logs a warning and changes nothing.
  void SetFloat(const std::string& name, float value);
  void SetFloat(int id, float value);
  // Moves a parameter towards value by one smooth-damp step of deltaTime with damping time dampTime (seconds).
  void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
  void SetFloat(int id, float value, float dampTime, float deltaTime);
  // The parameter's value; 0 (and a warning) for an unknown name.
  float GetFloat(const std::string& name) const;
  float GetFloat(int id) const;
  // Seconds the animator has played while enabled (times speed).
  float PlayingTime() const { return time_; }
  // Writes every binding now (the AnimationSystem calls it once a frame).
  void Evaluate();
  // Advances the playing time by dt seconds.
  void Advance(float dt) { time_ += dt * speed; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct State {
    int hash;
    float value;
    float velocity;
  };
  State* Find(int id);
  const State* Find(int id) const;
  void Build();
  std::vector<State> states_;
  size_t builtCount_ = size_t(-1);
  float time_ = 0;
};

struct ConstraintSource {
  static void Describe(TypeBuilder<ConstraintSource>& t);
  Handle<Transform> sourceTransform;
  float weight = 1;
};

// Base of the constraints: weighted sources, on/off, overall weight.
class Constraint : public Component {
 public:
  bool constraintActive = true;
  float weight = 1;  // 0: the at-rest pose .. 1: fully constrained
  std::vector<ConstraintSource> sources;

  int SourceCount() const { return int(sources.size()); }
  ConstraintSource GetSource(int index) const;
  void SetSource(int index, ConstraintSource source);
  // Appends a source and returns its index.
  virtual int AddSource(ConstraintSource source);
  // Removes the source at index; false and an error line when there is no such source.
  virtual bool RemoveSource(int index);
  // Writes the constrained pose now (the AnimationSystem calls it once a frame).
  virtual void Apply() = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The live sources with their weights normalised to sum 1; false when none has weight.
  bool NormalisedSources(std::vector<std::pair<const Transform*, float>>& out) const;
};

// Follows the sources' position and rotation as if it were their child, with
// per-source offsets in the source's space.
class ParentConstraint : public Constraint {
 public:
  static void Describe(TypeBuilder<ParentConstraint>& t);
  std::vector<Vector3> translationOffsets;  // parallel to sources
  std::vector<Vector3> rotationOffsets;     // Euler degrees, parallel to sources
  Vector3 translationAtRest;                // local pose at weight 0
  Vector3 rotationAtRest;
  int AddSource(ConstraintSource source) override;
  bool RemoveSource(int index) override;
  void Apply() override;
};

// Follows the weighted mean of the sources' positions plus an offset, on the chosen axes.
class PositionConstraint : public Constraint {
 public:
  static void Describe(TypeBuilder<PositionConstraint>& t);
  Vector3 translationOffset;  // world units
  Vector3 translationAtRest;  // local position at weight 0
  bool affectX = true, affectY = true, affectZ = true;
  void Apply() override;
};

class AnimationSystem final : public System {
 public:
  int Order() const override { return 5; }
  void LateFrame() override;
  static AnimationSystem& Get() { return Runtime::Current().Get<AnimationSystem>(); }

 private:
  friend class Animator;
  friend class Constraint;
  std::vector<Animator*> animators_;
  std::vector<Constraint*> constraints_;
};

}  // namespace duvetta
