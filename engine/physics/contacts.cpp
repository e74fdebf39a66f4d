/*
 * Turns the contact points Bullet holds after a step into trigger and collision events per
 * collider pair. Gather labels the points with a pair key, sorts them and folds each run of equal
 * keys into one touching pair. It then merges those pairs with the last step's list, and Emit
 * writes out the events. Both lists must stay sorted by key, since the merge and the binary search
 * in Previous rely on it. Collision events point into points_, so they hold only until the next
 * Gather or Clear.
 */
#include "engine/physics/contacts.h"

#include <algorithm>

#include "engine/physics/bullet_math.h"
#include "engine/physics/world_impl.h"

namespace duvetta::physics_detail {

void ContactTracker::Clear() {
  raw_.clear();
  previous_.clear();
  current_.clear();
  points_.clear();
  triggers_.clear();
  collisions_.clear();
  pointRanges_.clear();
}

// Keys carry the slot index without its generation, so a pair left here would match a later
// collider given the same index. Erasing keeps the order, so previous_ stays sorted.
void ContactTracker::DropCollider(uint32_t colliderIndex) {
  std::erase_if(previous_, [&](const Pair& p) { return p.key.a == colliderIndex || p.key.b == colliderIndex; });
}

const ContactTracker::Pair* ContactTracker::Previous(const Key& key) const {
  auto it =
      std::lower_bound(previous_.begin(), previous_.end(), key, [](const Pair& p, const Key& k) { return p.key < k; });
  return it != previous_.end() && it->key == key ? &*it : nullptr;
}

void ContactTracker::Emit(const Pair& pair, ContactPhase phase, PhysicsWorld::Impl& world) {
  if (pair.key.trigger) {
    triggers_.push_back({phase, pair.a, pair.b, pair.bodyA, pair.bodyB});
    return;
  }
  CollisionEvent event;
  event.phase = phase;
  event.colliderA = pair.a;
  event.colliderB = pair.b;
  event.bodyA = pair.bodyA;
  event.bodyB = pair.bodyB;
  // An exit carries no impulse, velocity or points. For the other phases a missing body counts as
  // standing still.
  if (phase != ContactPhase::Exit) {
    event.impulse = pair.impulse;
    const auto* a = world.bodies.Get(pair.bodyA);
    const auto* b = world.bodies.Get(pair.bodyB);
    const btVector3 va = a ? a->preSolveVelocity : btVector3(0, 0, 0);
    const btVector3 vb = b ? b->preSolveVelocity : btVector3(0, 0, 0);
    event.relativeVelocity = FromBt(va - vb);
  }
  // One range is pushed per event, so index k names the same event in both vectors. An exit pair
  // comes from previous_, and its firstPoint refers to the points of the last step, hence the
  // count of 0.
  collisions_.push_back(event);
  // The span is set once points_ has stopped growing.
  pointRanges_.push_back({pair.firstPoint, phase == ContactPhase::Exit ? 0u : pair.pointCount});
}

void ContactTracker::Gather(PhysicsWorld::Impl& world) {
  raw_.clear();
  current_.clear();
  points_.clear();
  triggers_.clear();
  collisions_.clear();
  pointRanges_.clear();

  // 1. Every manifold point, labelled with its collider pair.
  btCollisionDispatcher& dispatcher = world.dispatcher;
  // std::sort is not stable; the running number keeps a pair's points in the order they were read.
  uint32_t sequence = 0;
  for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject& object0 = *manifold->getBody0();
    const btCollisionObject& object1 = *manifold->getBody1();
    const int count = manifold->getNumContacts();
    if (count == 0) continue;
    const bool awake = world.ObjectAwake(object0) || world.ObjectAwake(object1);
    for (int p = 0; p < count; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      ColliderId c0 = world.ColliderOf(object0, point.m_index0);
      ColliderId c1 = world.ColliderOf(object1, point.m_index1);
      if (!c0 || !c1 || c0.index == c1.index) continue;
      const auto* r0 = world.colliders.Get(c0);
      const auto* r1 = world.colliders.Get(c1);
      btVector3 normal = point.m_normalWorldOnB;  // from object1 towards object0
      // With object0's collider at index 7 and object1's at 3, the normal runs from 3 to 7. After
      // the swap a is 3 and b is 7, and the negated normal again runs from b towards a.
      if (c1 < c0) {
        std::swap(c0, c1);
        std::swap(r0, r1);
        normal = -normal;
      }
      RawPoint raw;
      raw.key = {r0->desc.isTrigger || r1->desc.isTrigger, c0.index, c1.index};
      raw.sequence = sequence++;
      raw.a = c0;
      raw.b = c1;
      raw.bodyA = r0->body;
      raw.bodyB = r1->body;
      raw.awake = awake;
      raw.point.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
      raw.point.normal = FromBt(normal);
      raw.point.separation = point.getDistance();
      raw.point.impulse = point.getAppliedImpulse();
      raw_.push_back(raw);
    }
  }
  std::sort(raw_.begin(), raw_.end(), [](const RawPoint& x, const RawPoint& y) {
    return x.key != y.key ? x.key < y.key : x.sequence < y.sequence;
  });

  // 2. The pairs touching now (or asleep and touching before), in key order.
  for (size_t first = 0; first < raw_.size();) {
    size_t last = first;
    while (last < raw_.size() && raw_[last].key == raw_[first].key) ++last;
    const RawPoint& head = raw_[first];
    if (!head.awake) {
      // A sleeping pair goes on only if it was touching before, so falling asleep gives no exit
      // and a carried pair can never enter.
      if (const Pair* before = Previous(head.key)) {
        Pair kept = *before;
        kept.carried = true;
        kept.pointCount = 0;
        current_.push_back(kept);
      }
      first = last;
      continue;
    }
    bool touching = false;
    for (size_t i = first; i < last; ++i) {
      const ContactPoint& p = raw_[i].point;
      // At a separation of 0.005 a collision pair touches but a trigger pair does not. One such
      // point is enough, and then all points of the pair are reported.
      touching |= head.key.trigger ? p.separation <= 0 : (p.separation <= kCollisionTouchDistance || p.impulse > 0);
    }
    if (touching) {
      Pair pair{head.key, head.a, head.b, head.bodyA, head.bodyB};
      pair.firstPoint = static_cast<uint32_t>(points_.size());
      pair.pointCount = static_cast<uint32_t>(last - first);
      for (size_t i = first; i < last; ++i) {
        points_.push_back(raw_[i].point);
        pair.impulse += raw_[i].point.normal * raw_[i].point.impulse;
      }
      current_.push_back(pair);
    }
    first = last;
  }

  // 3. Enter, stay and exit by merging with the last step's pairs.
  size_t i = 0, j = 0;
  // With A and B before and B and C now, this emits exit A, stay B, enter C.
  while (i < previous_.size() || j < current_.size()) {
    if (j == current_.size() || (i < previous_.size() && previous_[i].key < current_[j].key)) {
      Emit(previous_[i++], ContactPhase::Exit, world);
    } else if (i == previous_.size() || current_[j].key < previous_[i].key) {
      Emit(current_[j++], ContactPhase::Enter, world);
    } else {
      if (!current_[j].carried) Emit(current_[j], ContactPhase::Stay, world);
      ++i;
      ++j;
    }
  }
  for (size_t k = 0; k < collisions_.size(); ++k) {
    const auto [offset, count] = pointRanges_[k];
    if (count > 0) collisions_[k].points = std::span<const ContactPoint>(points_.data() + offset, count);
  }
  previous_.swap(current_);
}

}  // namespace duvetta::physics_detail
