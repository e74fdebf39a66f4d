// Floors eliminate the characters that touch them: the first contact (or
// trigger entry) of an enabled lose collider marks its character as failed,
// once per floor. A road floor also throws the body off with its own speed and
// spins it for two seconds. The small reactions (prop thuds, floor dust,
// particles on trigger entry) live here too. All run in the physics callbacks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/physics/components.h"

namespace duvetta {

class Character;

class Floor : public Component {
 public:
  static void Describe(TypeBuilder<Floor>& t);
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;
  // Runs for a character's first contact, before the sound and the failure.
  virtual void OnCollisionWithFloor(const Collision& other);

  bool spawnDust = true;
  std::vector<Handle<Character>> collidedCharacters;

 private:
  // The character to eliminate for this object, or null (no enabled lose collider, or seen already).
  Character* TakeNewCharacter(GameObject& other);
};

class RoadFloor : public Floor {
 public:
  static void Describe(TypeBuilder<RoadFloor>& t);
  void OnCollisionWithFloor(const Collision& other) override;

  float forceOnCollision = 5;
  float torqueOnCollision = 5;
  float upForce = 5;
};

// Plays propFloor when it lands on a floor.
class FallingProp : public Component {
 public:
  void OnCollisionEnter(const Collision& collision) override;
};

// Takes an "FX_Dust" effect at the first contact with a dusty floor.
class FloorDustSpawner : public Component {
 public:
  void OnCollisionEnter(const Collision& collision) override;
};

// Takes an effect from the pool fxPoolName where a collider enters the volume.
class SpawnParticlesOnTriggerEnter : public Component {
 public:
  static void Describe(TypeBuilder<SpawnParticlesOnTriggerEnter>& t);
  void OnTriggerEnter(Collider& other) override;

  std::string fxPoolName;
};

}  // namespace duvetta
