// Colliders: shapes on bodies, static colliders and triggers.
#include <algorithm>

#include "engine/physics/bullet_math.h"
#include "engine/physics/world_impl.h"

namespace duvetta {

using namespace physics_detail;

namespace {

// Works on a copy. An out-of-range layer moves to the nearest end and an unknown tag becomes
// kUntagged, so later code can use both as they are; geometry limits are left to Bake.
ColliderDesc Sanitized(ColliderDesc desc, size_t tagCount) {
  desc.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
  if (desc.tag >= tagCount) desc.tag = kUntagged;
  desc.pose.rotation = desc.pose.rotation.Normalized();
  return desc;
}

// The baked centre is an offset inside the collider's frame, so the pose's rotation turns it. A
// pose at (0, 1, 0) turned 90 degrees about z with centre (2, 0, 0) puts the shape at (0, 3, 0).
btTransform ShapeFrame(const ColliderDesc& desc, const BakedShape& baked) {
  return ToBt(desc.pose) * btTransform(btQuaternion::getIdentity(), baked.center);
}

}  // namespace

// ---- Impl -------------------------------------------------------------------

btTransform PhysicsWorld::Impl::ShapeWorldTransform(const ColliderRecord& collider) const {
  const BodyRecord* body = bodies.Get(collider.body);
  return body ? PivotOf(*body) * collider.frame : collider.frame;
}

void PhysicsWorld::Impl::RemoveColliderObject(ColliderRecord& collider) {
  if (!collider.object) return;
  // The world keeps a raw pointer, so the object has to leave it before being freed. Without a
  // broadphase handle the object is not in the world.
  if (collider.object->getBroadphaseHandle()) world.removeCollisionObject(collider.object.get());
  collider.object.reset();
}

void PhysicsWorld::Impl::PlaceCollider(ColliderId id, ColliderRecord& collider) {
  RemoveColliderObject(collider);
  const BodyRecord* body = bodies.Get(collider.body);
  // Solid colliders on a body get no object of their own, since they collide as part of the body's
  // compound. What remains is a trigger on a body, placed as kinematic, or a collider without a
  // body, placed as static.
  if (!collider.desc.enabled || (body && !collider.desc.isTrigger)) return;
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(collider.shape.get());
  object->setUserIndex(static_cast<int>(id.index));
  object->setUserIndex2(kColliderObject);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (collider.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  object->setFriction(collider.desc.material.friction);
  const btTransform transform = ShapeWorldTransform(collider);
  object->setWorldTransform(transform);
  object->setInterpolationWorldTransform(transform);
  const bool awake = body && body->rigidBody->isActive();
  // A trigger on a sleeping body starts asleep, and so does a collider without a body.
  object->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
  world.addCollisionObject(object.get(), 1, -1);
  collider.object = std::move(object);
  aabbsDirty = true;
}

// ---- PhysicsWorld: colliders ------------------------------------------------

ColliderId PhysicsWorld::AddCollider(BodyId bodyId, const ColliderDesc& desc) {
  Impl& w = *impl_;
  // A null body id asks for a collider without a body. A non-null id that doesn't resolve gives
  // back a null id, and nothing is created.
  if (!bodyId.IsNull() && !w.bodies.Get(bodyId)) return {};
  auto record = std::make_unique<Impl::ColliderRecord>();
  record->desc = Sanitized(desc, w.tags.size());
  record->body = bodyId;
  record->baked = Bake(record->desc.geometry);
  record->shape = MakeShape(record->baked);
  record->frame = ShapeFrame(record->desc, record->baked);
  Impl::ColliderRecord& collider = *record;
  const ColliderId id = w.colliders.Create(std::move(record));
  // The index exists only after Create, and the shape needs its mark before it is placed or joins
  // the body.
  MarkShape(*collider.shape, &w, id.index);
  if (Impl::BodyRecord* body = w.bodies.Get(bodyId)) {
    body->colliders.push_back(id);
    w.PlaceCollider(id, collider);
    w.RebuildBody(bodyId, *body);
  } else {
    w.PlaceCollider(id, collider);
  }
  return id;
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
  Impl& w = *impl_;
  Impl::ColliderRecord* collider = w.colliders.Get(id);
  if (!collider) return;
  // The record owns the shape, so it is destroyed last: first the object has to leave the world
  // and the body has to be rebuilt without this collider.
  w.contacts.DropCollider(id.index);
  w.RemoveColliderObject(*collider);
  if (Impl::BodyRecord* body = w.bodies.Get(collider->body)) {
    std::erase(body->colliders, id);
    w.RebuildBody(collider->body, *body);
  }
  w.colliders.Destroy(id);
}

bool PhysicsWorld::IsValid(ColliderId collider) const { return impl_->colliders.Get(collider) != nullptr; }

// The pointer leads into the live record: later setters change what it shows, and it must not be
// used after the collider is removed.
const ColliderDesc* PhysicsWorld::GetColliderDesc(ColliderId id) const {
  const Impl::ColliderRecord* collider = impl_->colliders.Get(id);
  return collider ? &collider->desc : nullptr;
}

BodyId PhysicsWorld::GetColliderBody(ColliderId id) const {
  const Impl::ColliderRecord* collider = impl_->colliders.Get(id);
  return collider ? collider->body : BodyId{};
}

void PhysicsWorld::SetColliderGeometry(ColliderId id, const ColliderGeometry& geometry) {
  Impl& w = *impl_;
  Impl::ColliderRecord* collider = w.colliders.Get(id);
  if (!collider) return;
  const BakedShape baked = Bake(geometry);
  collider->desc.geometry = geometry;
  // Compares against the old baked dimensions, so it must run before they are overwritten.
  const bool inPlace = ResizeShape(*collider->shape, collider->baked, baked);
  collider->baked = baked;
  collider->frame = ShapeFrame(collider->desc, baked);
  // Bullet may still point at the old shape until the body or object is rebuilt.
  std::unique_ptr<btConvexInternalShape> oldShape;
  if (!inPlace) {
    oldShape = std::move(collider->shape);
    collider->shape = MakeShape(baked);
    MarkShape(*collider->shape, &w, id.index);
  }
  Impl::BodyRecord* body = w.bodies.Get(collider->body);
  if (collider->object) {
    if (!inPlace) {
      // A new shape: re-place the object so Bullet picks fresh algorithms.
      w.contacts.DropCollider(id.index);
      w.PlaceCollider(id, *collider);
    } else {
      collider->object->setWorldTransform(w.ShapeWorldTransform(*collider));
      w.world.updateSingleAabb(collider->object.get());
    }
  }
  // The body is rebuilt even after an in-place resize, because the shape's volume and frame may
  // have changed. oldShape is freed only on return, after this.
  if (body) w.RebuildBody(collider->body, *body);
  w.aabbsDirty = true;
}

void PhysicsWorld::SetColliderPose(ColliderId id, const RigidPose& pose) {
  Impl& w = *impl_;
  Impl::ColliderRecord* collider = w.colliders.Get(id);
  if (!collider) return;
  collider->desc.pose = {pose.position, pose.rotation.Normalized()};
  collider->frame = ShapeFrame(collider->desc, collider->baked);
  if (Impl::BodyRecord* body = w.bodies.Get(collider->body)) {
    w.RebuildBody(collider->body, *body);
  } else if (collider->object) {
    // Without a body the frame is the world transform. The interpolation transform is set too, so
    // that it doesn't stay at the old pose.
    collider->object->setWorldTransform(collider->frame);
    collider->object->setInterpolationWorldTransform(collider->frame);
    w.world.updateSingleAabb(collider->object.get());
  }
  w.aabbsDirty = true;
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
  Impl& w = *impl_;
  Impl::ColliderRecord* collider = w.colliders.Get(id);
  // An unchanged value returns early, which keeps the current contacts and spares a rebuild.
  if (!collider || collider->desc.enabled == enabled) return;
  collider->desc.enabled = enabled;
  w.contacts.DropCollider(id.index);
  w.PlaceCollider(id, *collider);
  if (Impl::BodyRecord* body = w.bodies.Get(collider->body)) w.RebuildBody(collider->body, *body);
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
  Impl& w = *impl_;
  Impl::ColliderRecord* collider = w.colliders.Get(id);
  if (!collider || collider->desc.isTrigger == isTrigger) return;
  // Set first, because PlaceCollider reads it. On a body, a collider turned into a trigger gains
  // an object of its own, and one turned solid loses it and goes back to the body's compound.
  collider->desc.isTrigger = isTrigger;
  w.contacts.DropCollider(id.index);
  w.PlaceCollider(id, *collider);
  if (Impl::BodyRecord* body = w.bodies.Get(collider->body)) w.RebuildBody(collider->body, *body);
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
  Impl& w = *impl_;
  Impl::ColliderRecord* collider = w.colliders.Get(id);
  // Clamped before the comparison, so asking for -5 on a collider in layer 0 changes nothing.
  layer = std::clamp(layer, 0, kLayerCount - 1);
  if (!collider || collider->desc.layer == layer) return;
  collider->desc.layer = layer;
  if (collider->object) w.RefreshProxy(*collider->object);
  if (Impl::BodyRecord* body = w.bodies.Get(collider->body)) {
    w.RebuildBody(collider->body, *body);
    // The compound's children are filtered by layer too: drop every pair.
    w.RefreshProxy(*body->rigidBody);
  }
}

void PhysicsWorld::SetColliderTag(ColliderId id, TagId tag) {
  Impl::ColliderRecord* collider = impl_->colliders.Get(id);
  if (collider) collider->desc.tag = tag < impl_->tags.size() ? tag : kUntagged;
}

void PhysicsWorld::SetColliderMaterial(ColliderId id, const PhysicMaterial& material) {
  Impl::ColliderRecord* collider = impl_->colliders.Get(id);
  if (collider) collider->desc.material = material;
}

void PhysicsWorld::SetColliderUserData(ColliderId id, uint64_t userData) {
  Impl::ColliderRecord* collider = impl_->colliders.Get(id);
  if (collider) collider->desc.userData = userData;
}

bool PhysicsWorld::ColliderHasTag(ColliderId id, std::string_view tagName) const {
  const Impl::ColliderRecord* collider = impl_->colliders.Get(id);
  return collider && TagName(collider->desc.tag) == tagName;
}

RigidPose PhysicsWorld::GetColliderWorldPose(ColliderId id) const {
  const Impl::ColliderRecord* collider = impl_->colliders.Get(id);
  if (!collider) return {};
  const Impl::BodyRecord* body = impl_->bodies.Get(collider->body);
  // Uses the pose rather than the shape frame, so the geometry's centre offset is not included,
  // unlike in GetColliderBounds.
  const btTransform frame = ToBt(collider->desc.pose);
  return FromBt(body ? impl_->PivotOf(*body) * frame : frame);
}

Aabb PhysicsWorld::GetColliderBounds(ColliderId id) const {
  const Impl::ColliderRecord* collider = impl_->colliders.Get(id);
  if (!collider) return {};
  // Computed from the baked dimensions at each call, so it also works for disabled colliders,
  // which have no object in Bullet.
  return Bounds(collider->baked, impl_->ShapeWorldTransform(*collider));
}

Vector3 PhysicsWorld::ClosestPointOnBounds(ColliderId id, Vector3 point) const {
  // The box can be larger than a rotated or round collider, so the point may lie off the
  // collider's surface.
  return GetColliderBounds(id).ClosestPoint(point);
}

}  // namespace duvetta
