// Travelling scenery: the endless ground of recycled chunks, the truck's
// bumps, the passing cars and the bodies floating on waves. None of them
// touches the level's rules; the truck stops at the first level end, the
// others run while their scene is loaded.
//
// ChunkController moves its chunks (kinematic bodies, kept exactly step_z
// apart behind chunk 0) by speed x the step every physics step, towards +z,
// or towards -z with scrollToPositiveZ; then it recycles at most one chunk
// from each end: a chunk farther than 0.6 x step_z x (chunk count) from the
// camera along z is placed step_z beyond the other end.
//
// Floater: the water level is shared by every floater (the one created last
// sets it); each float point adds its share of gravity and, while it is under
// the wave surface, a buoyancy that grows with its depth (up to 1 unit) and a
// damping of the body's vertical motion.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/framework/run_state.h"

namespace duvetta {

class ImpulseSource;
class Rigidbody;

class GroundChunck : public Component {
 public:
  void Awake() override;
  // The rigid body's position; setting it places the chunk there at once (it stays there this step).
  Vector3 Position() const;
  void Position(Vector3 position);
  // Kinematic move of the rigid body to targetPos during the next physics step.
  void Move(Vector3 targetPos);

  Handle<Rigidbody> rb;
};

class ChunkController : public Component {
 public:
  static void Describe(TypeBuilder<ChunkController>& t);
  // Share of (step_z x chunk count) beyond which a chunk is recycled.
  static constexpr float kRecycleShare = 0.6f;

  void Start() override;
  void PhysicsUpdate() override;

  float speed = 5;
  bool scrollToPositiveZ = false;
  float step_z = 0;
  std::vector<Handle<GroundChunck>> groundChuncks;
  Handle<Transform> target;

 private:
  void Sort();
  void MoveChunks();
  void RecycleChunks();
};

class Truck : public Component {
 public:
  static void Describe(TypeBuilder<Truck>& t);
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  Vector2 shakePosYRange{0.02f, 0.05f};
  Vector2 delayBetweenShakes{1, 3};
  Vector2 shakeDurationRange{0.2f, 0.4f};
  Handle<ImpulseSource> _impulseSource;

  bool Bumping() const { return bumps.IsRunning(); }

 private:
  Routine Bumps();
  void OnLevelEnd();
  RoutineHandle bumps;
};

class EnvironmentCars : public Component {
 public:
  static void Describe(TypeBuilder<EnvironmentCars>& t);
  void Awake() override;

  Vector2 speedRange{0.1f, 0.3f};  // world units per physics step
  Vector2 zSpawnPosRange{30, 40};
  Vector2 distanceToMoveAfterPassPlayer{10, 20};
  std::vector<Handle<GameObject>> cars;
  Handle<Rigidbody> rb;
  Handle<Transform> camTransform;

 private:
  Routine Drive();
};

class Floater : public Component {
 public:
  static void Describe(TypeBuilder<Floater>& t);
  static constexpr Vector4 vsw_offsets{1, 2.2f, 0.6f, 1.3f};
  static constexpr Vector4 vsw_ph_offsets{1, 1.3f, 2.2f, 0.4f};

  void Awake() override;
  void PhysicsUpdate() override;

  // The water reference levels shared by every floater (per run).
  static float& defaultY() { return RunState<Levels>().defaultY; }
  static float& defaultYRb() { return RunState<Levels>().defaultYRb; }

  // The wave surface under pos with this floater's settings.
  float GetWaveHeight(Vector3 pos) const { return GetWaveHeight(pos, speed, height, frequency); }
  // pos.y plus two sine terms of half the height each, t the seconds since the scene was loaded.
  static float GetWaveHeight(Vector3 point, float speed, float height, float frequency);

  Vector3 thisPos() const;
  Vector3 rbPos() const;

  float speed = 0;
  float height = 0;
  float frequency = 0;
  float levelAboveWater = 0.1f;
  float upForce = 3;
  Handle<Rigidbody> rigidbody;

 private:
  struct Levels {
    float defaultY = 0;
    float defaultYRb = 0;
  };
};

}  // namespace duvetta
