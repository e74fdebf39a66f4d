/*
 * Virtual cameras: several authored camera rigs, each with a priority, a lens,
 * follow and look-at targets with a dead zone and damping, and an optional
 * noise (shake) component; the CameraBrain on the main camera makes the one with the
 * highest priority live (on equal priorities the live one stays live; among
 * others, the one enabled last) and drives
 * the main camera from it, blending over its default blend (ease in and out,
 * 2 s) when the live camera changes. ImpulseSources add short shakes that
 * decay on their own.
 *
 * Lifetimes: virtual cameras and brains register with the VirtualCameraSystem
 * while enabled on an active object; targets are handles (a destroyed target
 * is ignored). Impulses live in the system until their envelope ends.
 *
 * One frame (LateFrame, Order 20: after the animators and constraints, before
 * rendering): every enabled virtual camera moves towards its targets (with the
 * frame time), then each enabled brain picks the live camera, blends, adds the
 * live camera's noise and the impulses, and writes the main camera's pose and lens.
 */
#pragma once

#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/runtime.h"

namespace duvetta {

class Camera;

struct LensSettings {
  static void Describe(TypeBuilder<LensSettings>& t);
  float fieldOfView = 60;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height, world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float aspect = 1;  // width / height of the output: set on enabling, kept current each frame
  static LensSettings Lerp(const LensSettings& a, const LensSettings& b, float t);
};

// Where a camera is and what it shows.
struct CameraState {
  Vector3 position;
  Quaternion rotation;
  LensSettings lens;
  static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

class CameraNoise;

class VirtualCamera : public Component {
 public:
  static void Describe(TypeBuilder<VirtualCamera>& t);
  int priority = 10;
  LensSettings lens;
  Handle<Transform> follow;           // the camera keeps followOffset from it
  Handle<Transform> lookAt;           // the camera turns towards it
  Vector3 followOffset = {0, 2, -6};  // world space
  Vector3 damping = {1, 1, 1};        // seconds per axis to close most of the gap to the follow point; 0 snaps
  float lookAtDamping = 0.5f;         // seconds, 0 snaps
  // Half size per axis (world units) of a box around the point the camera tracks: a target
  // moving inside it moves neither the camera nor its aim; one that leaves it drags the
  // tracked point along by the overshoot. Zero: the target itself is tracked.
  Vector3 deadZone = {0, 0, 0};

  int Priority() const { return priority; }
  void SetPriority(int p) { priority = p; }
  // The pose and lens this camera wants this frame (noise not included).
  const CameraState& State() const { return state_; }
  // The enabled noise component on the same object, or null.
  CameraNoise* Noise() const;
  // Centres the dead zone on the targets again at the next update (after a target was
  // moved or replaced); the camera then closes the gap with its damping.
  void RecentreDeadZone() { recentre_ = true; }
  // Moves the camera's transform towards its targets by deltaTime (negative: snap).
  void UpdateCameraState(float deltaTime);
  // True when a brain shows this camera as its live one.
  bool IsLive() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class VirtualCameraSystem;
  CameraState state_;
  bool hasState_ = false;
  bool recentre_ = false;
  Vector3 followPoint_, lookAtPoint_;  // the tracked points, inside the dead zone of their targets
  uint64_t enableOrder_ = 0;
};

// Procedural shake for the virtual camera on the same object; switch it off to stop the shake.
class CameraNoise : public Component {
 public:
  static void Describe(TypeBuilder<CameraNoise>& t);
  float amplitudeGain = 1;
  float frequencyGain = 1;
  Vector3 positionAmplitude = {0.05f, 0.05f, 0};   // world units
  Vector3 rotationAmplitude = {0.6f, 0.6f, 0.3f};  // degrees
  float frequency = 1.2f;                          // Hz

  // The shake at game time t: a position offset (camera space) and an Euler rotation (degrees).
  void Sample(float t, Vector3& position, Vector3& eulerDeg) const;
};

// Emits impulses: short, decaying shakes of the live camera.
class ImpulseSource : public Component {
 public:
  static void Describe(TypeBuilder<ImpulseSource>& t);
  Vector3 defaultVelocity = {0, -0.25f, 0};  // direction and size of the shake, world units
  float attackTime = 0.05f;                  // seconds to full strength
  float sustainTime = 0.1f;
  float decayTime = 0.6f;  // seconds from full strength to nothing
  float frequency = 12;    // Hz of the shake's wobble

  // Starts an impulse of defaultVelocity times force, now.
  void GenerateImpulse(float force = 1);
  void GenerateImpulse(Vector3 velocity);
};

enum class BlendStyle { Cut, EaseInOut, Linear };

struct CameraBlend {
  static void Describe(TypeBuilder<CameraBlend>& t);
  BlendStyle style = BlendStyle::EaseInOut;
  float time = 2;  // seconds
  // Blend weight of the incoming camera after elapsed seconds, 0..1.
  float Weight(float elapsed) const;
};

// On the main camera: shows the live virtual camera.
class CameraBrain : public Component {
 public:
  static void Describe(TypeBuilder<CameraBrain>& t);
  CameraBlend defaultBlend;

  VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
  bool IsBlending() const { return blending_; }
  // The state written to the camera last frame (noise and impulses included).
  const CameraState& Output() const { return output_; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class VirtualCameraSystem;
  void Step(float deltaTime);
  Handle<VirtualCamera> live_;
  CameraState from_;  // snapshot the blend started from
  CameraState output_;
  CameraState unshaken_;  // the blended output before noise and impulses
  float blendElapsed_ = 0;
  bool blending_ = false;
  bool hasOutput_ = false;
};

class VirtualCameraSystem final : public System {
 public:
  int Order() const override { return 20; }
  void LateFrame() override;
  static VirtualCameraSystem& Get() { return Runtime::Current().Get<VirtualCameraSystem>(); }

  // The enabled virtual camera with the highest priority (ties: enabled last), or null.
  VirtualCamera* HighestPriority() const;
  // Width / height of the output: the camera of the last enabled brain, else the screen.
  float OutputAspect() const;
  // Sum of the running impulses at game time t (world-space offset); finished impulses are dropped.
  Vector3 ImpulseAt(float t);
  int ActiveImpulseCount() const { return int(impulses_.size()); }
  // Ends every running impulse now (the live camera is back on its path in the next frame).
  void ClearImpulses() { impulses_.clear(); }
  const std::vector<VirtualCamera*>& Cameras() const { return cameras_; }

 private:
  friend class VirtualCamera;
  friend class CameraBrain;
  friend class ImpulseSource;
  struct Impulse {
    Vector3 velocity;
    float start, attack, sustain, decay, frequency;
  };
  std::vector<VirtualCamera*> cameras_;
  std::vector<CameraBrain*> brains_;
  std::vector<Impulse> impulses_;
  uint64_t enableCounter_ = 0;
};

}  // namespace duvetta
