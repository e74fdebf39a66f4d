// Contact gathering (internal): turns the dispatcher's manifolds after a step
// into enter, stay and exit events per collider pair, in handle order.
#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/physics/physics.h"

namespace duvetta::physics_detail {

// A collision pair touches when one of its points is this close (m) or was pushed.
inline constexpr float kCollisionTouchDistance = 0.01f;

class ContactTracker {
 public:
  // Reads every manifold of the world's dispatcher; replaces the last events.
  void Gather(PhysicsWorld::Impl& world);
  // Forgets the collider's pairs without exit events.
  void DropCollider(uint32_t colliderIndex);
  void Clear();

  std::span<const TriggerEvent> Triggers() const { return triggers_; }
  std::span<const CollisionEvent> Collisions() const { return collisions_; }

 private:
  struct Key {
    bool trigger;
    uint32_t a, b;  // collider indices, a < b
    auto operator<=>(const Key&) const = default;
  };
  struct RawPoint {
    Key key;
    uint32_t sequence;
    ColliderId a, b;
    BodyId bodyA, bodyB;
    bool awake;
    ContactPoint point;
  };
  struct Pair {
    Key key;
    ColliderId a, b;
    BodyId bodyA, bodyB;
    bool carried = false;  // asleep: kept without a stay event
    uint32_t firstPoint = 0, pointCount = 0;
    Vector3 impulse;
  };

  bool WasTouching(const Key& key) const;
  const Pair* Previous(const Key& key) const;
  void Emit(const Pair& pair, ContactPhase phase, PhysicsWorld::Impl& world);

  std::vector<RawPoint> raw_;
  std::vector<Pair> previous_, current_;
  std::vector<ContactPoint> points_;
  std::vector<TriggerEvent> triggers_;
  std::vector<CollisionEvent> collisions_;
  std::vector<std::pair<uint32_t, uint32_t>> pointRanges_;  // per collision event: first point, count
};

}  // namespace duvetta::physics_detail
