// Ray casts and overlap queries.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics/bullet_math.h"
#include "engine/physics/world_impl.h"

namespace duvetta {

using namespace physics_detail;

namespace {

// Turns ray casts and sphere or box overlaps into Bullet queries and translates what they find
// back into engine ids and vectors. Each valid query first brings stale AABBs up to date. A
// callback then drops whole objects by layer and trigger state, and later tests the exact collider
// that was struck. Ray casts keep either the nearest hit or the full list, while overlaps gather
// ids that are sorted and made unique. The cap below keeps the end point of a ray finite even when
// maxDistance is infinite.
constexpr float kMaxRayLength = 1e5f;

// Rejects whole collision objects whose layers miss the mask, and triggers
// when they are not wanted; the exact per-collider test comes later.
bool ObjectMayMatch(const PhysicsWorld::Impl& world, const btBroadphaseProxy* proxy, uint32_t mask, bool triggers) {
  // A body has one set of layer bits for the whole object, so passing here does not prove that the
  // collider struck later matches the mask.
  const ObjectFilter filter = world.FilterOf(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
  return (filter.layers & mask) && (triggers || !filter.trigger);
}

// Uses the collider's own layer and trigger flag, which settles the cases that the whole-object
// test lets through.
bool ColliderMatches(const PhysicsWorld::Impl::ColliderRecord& collider, uint32_t mask, bool triggers) {
  return (LayerBit(collider.desc.layer) & mask) && (triggers || !collider.desc.isTrigger);
}

// In nearest mode each accepted hit shortens the ray, so Bullet can skip whatever lies farther
// away. In all mode the ray keeps its full length and each accepted hit is stored.
class RayCallback : public btCollisionWorld::RayResultCallback {
 public:
  RayCallback(const PhysicsWorld::Impl& world, const btVector3& from, const btVector3& to, uint32_t mask, bool triggers,
              bool all)
      : world_(world), from_(from), to_(to), mask_(mask), triggers_(triggers), all_(all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectMayMatch(world_, proxy, mask_, triggers_);
  }

  // Bullet clips the rest of the ray to the returned fraction. Returning m_closestHitFraction
  // unchanged therefore ignores a hit without hiding what lies behind it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // For a compound shape Bullet passes the child index in m_triangleIndex. Without shape info,
    // -1 leaves ColliderOf to answer from the object alone.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderId id = world_.ColliderOf(*result.m_collisionObject, child);
    const auto* collider = world_.colliders.Get(id);
    if (!collider || !ColliderMatches(*collider, mask_, triggers_)) return m_closestHitFraction;
    // A ray that starts inside a collider does not see it.
    if (Contains(collider->baked, world_.ShapeWorldTransform(*collider), from_)) return m_closestHitFraction;
    // On equal fractions the first hit reported is kept.
    if (!all_ && result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    btVector3 normal = result.m_hitNormalLocal;
    // A direction needs only the rotation part of the transform; the translation must not touch
    // it.
    if (!normalInWorldSpace) normal = result.m_collisionObject->getWorldTransform().getBasis() * normal;
    Hit hit{result.m_hitFraction, id, collider->body, from_.lerp(to_, result.m_hitFraction), normal.normalized()};
    if (all_) {
      // The fraction is left alone here, otherwise colliders behind this one would be cut off.
      hits.push_back(hit);
      return m_closestHitFraction;
    }
    nearest = hit;  // the nearest so far, kept without touching the heap
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    return result.m_hitFraction;
  }

  struct Hit {
    float fraction;
    ColliderId collider;
    BodyId body;
    btVector3 point, normal;
  };
  std::vector<Hit> hits;       // every hit (all)
  std::optional<Hit> nearest;  // the nearest hit (not all)

 private:
  const PhysicsWorld::Impl& world_;
  btVector3 from_, to_;
  uint32_t mask_;
  bool triggers_, all_;
};

// Bullet reports contact points, not objects, so one collider can be added to found several times;
// Overlap removes the repeats.
class OverlapCallback : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const PhysicsWorld::Impl& world, const btCollisionObject& query, uint32_t mask, bool triggers)
      : world_(world), query_(query), mask_(mask), triggers_(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectMayMatch(world_, proxy, mask_, triggers_);
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                           const btCollisionObjectWrapper* wrap1, int, int) override {
    // Bullet also reports points that are close but still apart. Only touching (0) or penetrating
    // (negative) points count as overlap.
    if (point.getDistance() > 0) return 0;
    // The query object can arrive on either side of the pair.
    const btCollisionObjectWrapper* other = wrap0->getCollisionObject() == &query_ ? wrap1 : wrap0;
    const btCollisionShape* shape = other->getCollisionShape();
    // The user index is a slot in this world's collider table, so it means nothing unless the mark
    // and the world pointer both match.
    if (shape->getUserIndex2() != kColliderShapeMark || shape->getUserPointer() != &world_) return 0;
    const ColliderId id = world_.colliders.IdAt(static_cast<uint32_t>(shape->getUserIndex()));
    const auto* collider = world_.colliders.Get(id);
    if (collider && ColliderMatches(*collider, mask_, triggers_)) found.push_back(id);
    return 0;
  }

  std::vector<ColliderId> found;

 private:
  const PhysicsWorld::Impl& world_;
  const btCollisionObject& query_;
  uint32_t mask_;
  bool triggers_;
};

std::vector<ColliderId> Overlap(PhysicsWorld::Impl& world, btConvexShape& shape, const btTransform& transform,
                                uint32_t mask, QueryTriggers triggers) {
  world.UpdateAabbsIfDirty();
  // The query object is never added to the world; it only borrows the shape for the length of the
  // test.
  btCollisionObject query;
  query.setCollisionShape(&shape);
  query.setWorldTransform(transform);
  OverlapCallback callback(world, query, mask, triggers == QueryTriggers::Collide);
  world.world.contactTest(&query, callback);
  std::vector<ColliderId>& found = callback.found;
  // std::unique drops only neighbouring repeats, so the sort must come first: 5, 2, 5 becomes 2,
  // 5, 5 and then 2, 5.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  // found is a reference into the callback, so without the move the vector would be copied.
  return std::move(found);
}

}  // namespace

std::optional<RayHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                                            QueryTriggers triggers) {
  const Vector3 unit = direction.Normalized();
  const float length = std::min(maxDistance, kMaxRayLength);
  // The negated test also rejects a NaN length, which std::min passes through from maxDistance.
  if (unit.SqrMagnitude() == 0 || !(length > 0)) return std::nullopt;
  impl_->UpdateAabbsIfDirty();
  const btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
  RayCallback callback(*impl_, from, to, layerMask, triggers == QueryTriggers::Collide, false);
  impl_->world.rayTest(from, to, callback);
  if (!callback.nearest) return std::nullopt;
  const RayCallback::Hit& hit = *callback.nearest;
  // The fraction runs from 0 to 1 along the clamped ray: 0.25 on a ray of length 10 is a distance
  // of 2.5.
  return RayHit{FromBt(hit.point), FromBt(hit.normal), hit.fraction * length, hit.collider, hit.body};
}

std::vector<RayHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                                             QueryTriggers triggers) {
  std::vector<RayHit> result;
  const Vector3 unit = direction.Normalized();
  const float length = std::min(maxDistance, kMaxRayLength);
  if (unit.SqrMagnitude() == 0 || !(length > 0)) return result;
  impl_->UpdateAabbsIfDirty();
  const btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
  RayCallback callback(*impl_, from, to, layerMask, triggers == QueryTriggers::Collide, true);
  impl_->world.rayTest(from, to, callback);
  for (const RayCallback::Hit& hit : callback.hits)
    result.push_back({FromBt(hit.point), FromBt(hit.normal), hit.fraction * length, hit.collider, hit.body});
  // Hits arrive in the order Bullet visits the objects. The collider id breaks ties in distance,
  // so the order of the result does not depend on that visit.
  std::sort(result.begin(), result.end(), [](const RayHit& a, const RayHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
  });
  return result;
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                                                    QueryTriggers triggers) {
  // A zero or negative radius becomes a tiny sphere, which acts almost as a point test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  return Overlap(*impl_, sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, triggers);
}

std::vector<ColliderId> PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation,
                                                 uint32_t layerMask, QueryTriggers triggers) {
  // Negative extents count by their size, and a flat box keeps a little thickness on each axis.
  const btVector3 half(std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
                       std::max(std::fabs(halfExtents.z), 1e-4f));
  btBoxShape box(half);
  // The margin shrinks with the thinnest side: a half extent of 0.1 gives 0.02, while 1 would give
  // 0.2 and is held at 0.04.
  box.setMargin(std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
  return Overlap(*impl_, box, btTransform(ToBtRotation(rotation), ToBt(center)), layerMask, triggers);
}

}  // namespace duvetta
