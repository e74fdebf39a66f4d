// The Physics system: registration of the components' world objects, the step
// with its transform sync both ways, event dispatch and the static queries.

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/scene_internal.h"

namespace duvetta {

namespace {

// Keeps the physics world and the scene's transforms in agreement. Enabled components enter the
// lists in Impl and get a world body, collider or joint, whose user data holds the component's
// packed id so that events and hits lead back to it. A step pushes changed transforms into the
// world, makes joints that were waiting, simulates, writes the poses back and only then calls the
// hooks. Each component's state_ remembers what was last exchanged, and together with the
// transform's HasChanged flag it decides what needs syncing. Queries read the world as it stands
// and push nothing themselves.
RigidPose PoseOf(const Transform& t) { return {t.Position(), t.Rotation()}; }

// Exact on every component, so even a last-bit difference counts as a move.
bool SamePose(const RigidPose& a, const RigidPose& b) { return a.position == b.position && a.rotation == b.rotation; }

// Poses computed through the hierarchy wobble in the last bits; a collider is
// only moved on its body for a real change.
bool NearPose(const RigidPose& a, const RigidPose& b) {
  constexpr float kTolerance = 1e-5f;
  auto near = [](float x, float y) { return std::fabs(x - y) <= kTolerance; };
  return near(a.position.x, b.position.x) && near(a.position.y, b.position.y) && near(a.position.z, b.position.z) &&
         near(a.rotation.x, b.rotation.x) && near(a.rotation.y, b.rotation.y) && near(a.rotation.z, b.rotation.z) &&
         near(a.rotation.w, b.rotation.w);
}

// child's pose in parent's frame.
RigidPose Relative(const RigidPose& parent, const RigidPose& child) {
  // With an unrotated parent at x = 1 and a child at x = 3 the result is x = 2. Parent scale is
  // not divided out, so offsets stay in world units.
  const Quaternion inverse = Quaternion::Inverse(parent.rotation);
  return {inverse * (child.position - parent.position), (inverse * child.rotation).Normalized()};
}

// A root has depth 0 and its direct child 1; WriteBack sorts by this.
int DepthOf(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.Parent(); p; p = p->Parent()) ++depth;
  return depth;
}

// Keeps the order of the rest and does nothing when the item is absent, so a removal can be
// repeated.
template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// ---- Registration -------------------------------------------------------------

Physics::Physics() : impl_(std::make_unique<Impl>()) {}
// Deleting through unique_ptr needs the complete Impl type, which is known here.
Physics::~Physics() = default;

Physics& Physics::Get() { return Runtime::Current().Get<Physics>(); }
// Unlike Get, this can be asked when no runtime is current and then gives null.
Physics* Physics::Find() { return Runtime::HasCurrent() ? Runtime::Current().Find<Physics>() : nullptr; }
PhysicsWorld& Physics::World() { return Get().impl_->world; }

// Finds the nearest Rigidbody at or above the collider that has a world body. One without a body
// is passed over, which AddBody and RemoveBody rely on when they hand colliders from one owner to
// another.
Rigidbody* Physics::Impl::OwnerOf(const Collider& c) {
  const ComponentKind& kind = KindOf<Rigidbody>();
  for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
    for (Component* component : t->GetGameObject().Components())
      if (&component->Kind() == &kind && static_cast<Rigidbody*>(component)->state_.value.body)
        return static_cast<Rigidbody*>(component);
  return nullptr;
}

// Goes through a handle, so callers must expect null both for an id the world no longer knows and
// for a component that is gone.
Collider* Physics::Impl::ColliderOf(ColliderId id) const {
  const ColliderDesc* desc = world.GetColliderDesc(id);
  return desc ? Handle<Collider>::FromId(UnpackObjectId(desc->userData)).Get() : nullptr;
}

std::vector<Physics::BodyState> Physics::BodyStates() {
  const Impl& impl = *Get().impl_;
  std::vector<BodyState> states;
  for (BodyId id : impl.world.Bodies()) {
    BodyState& s = states.emplace_back();
    s.hash = impl.world.StateHash(id);
    const Rigidbody* rb = impl.BodyOf(id);
    // Builds the path from the leaf up by prepending: "Gun" becomes "Tank/Gun". A body with no
    // component is named "?".
    for (const Transform* t = rb ? &rb->GetTransform() : nullptr; t; t = t->Parent())
      s.name = t->GetGameObject().Name() + (s.name.empty() ? "" : "/") + s.name;
    if (!rb) s.name.push_back('?');
  }
  return states;
}

Rigidbody* Physics::Impl::BodyOf(BodyId id) const {
  return world.IsValid(id) ? Handle<Rigidbody>::FromId(UnpackObjectId(world.GetUserData(id))).Get() : nullptr;
}

void Physics::Impl::AddBody(Rigidbody& rb) {
  Rigidbody::State& s = rb.state_.value;
  // A second call for a body that already exists changes nothing.
  if (s.body) return;
  BodyDesc desc;
  desc.pose = PoseOf(rb.GetTransform());
  desc.mass = rb.mass_;
  desc.drag = rb.drag_;
  desc.angularDrag = rb.angularDrag_;
  desc.useGravity = rb.useGravity_;
  desc.isKinematic = rb.isKinematic_;
  desc.maxAngularVelocity = rb.maxAngularVelocity_;
  desc.sleepThreshold = rb.sleepThreshold_;
  desc.solverIterations = rb.solverIterations_;
  desc.solverVelocityIterations = rb.solverVelocityIterations_;
  desc.userData = PackObjectId(rb.Id());
  s.body = world.CreateBody(desc);
  // Recording the starting pose keeps the next SyncBody from taking it for a teleport.
  s.written = desc.pose;
  s.depth = DepthOf(rb.GetTransform());
  bodies.push_back(&rb);
  // Colliders at or below it may now belong to it.
  const Transform& t = rb.GetTransform();
  for (Collider* c : colliders)
    if (c->GetTransform().IsChildOf(t) && OwnerOf(*c) != c->state_.value.owner.Get()) {
      // Attach returns at once while an id is set, so Detach must come first. A collider with a
      // nearer body in between is not touched, since OwnerOf still finds that one.
      Detach(*c);
      Attach(*c);
    }
  // Joints that waited for this body, as their own or as the connected one, can be made now.
  for (Joint* j : joints) TryMakeJoint(*j);
  // The frozen flag is not part of the desc, so each newly created body has to be given it
  // separately.
  if (rb.frozen_.value) world.SetFrozen(s.body, true);
}

// Takes things apart in order: joints, colliders, then the body itself. The joints stay
// registered, so TryMakeJoint can build them again once a body is back.
void Physics::Impl::RemoveBody(Rigidbody& rb) {
  Rigidbody::State& s = rb.state_.value;
  EraseOne(bodies, &rb);
  if (!s.body) return;
  for (Joint* j : joints) {
    const JointId id = j->state_.value.id;
    if (id && (world.GetJointBody(id) == s.body || world.GetJointConnectedBody(id) == s.body)) DestroyWorldJoint(*j);
  }
  // Listed before detaching, because Detach clears the owner that identifies them and the list is
  // needed again below.
  moved.clear();
  for (Collider* c : colliders)
    if (c->state_.value.owner.Get() == &rb) moved.push_back(c);
  for (Collider* c : moved) Detach(*c);
  world.DestroyBody(s.body);
  // Must be cleared before the colliders are attached again, or OwnerOf would still return this
  // component.
  s.body = {};
  // What stays enabled goes to the next body up, or becomes static; a
  // subtree being switched off is already inactive here and goes with it.
  for (Collider* c : moved)
    if (c->IsActiveAndEnabled()) Attach(*c);
}

void Physics::Impl::Attach(Collider& c) {
  Collider::State& s = c.state_.value;
  if (s.id) return;
  Rigidbody* owner = OwnerOf(c);
  const Transform& t = c.GetTransform();
  const GameObject& go = c.GetGameObject();
  ColliderDesc desc;
  desc.geometry = c.Geometry();
  desc.geometry.scale = t.WorldScale();
  if (owner) {
    // The relative pose below is worked out from transforms, so the body must first stand where
    // its transform does.
    SyncBody(*owner);
    // A collider on the body's own object keeps the default pose, as there is no offset between
    // them.
    if (&owner->GetGameObject() != &go) desc.pose = Relative(PoseOf(owner->GetTransform()), PoseOf(t));
  } else {
    desc.pose = PoseOf(t);
  }
  desc.isTrigger = c.isTrigger_;
  desc.layer = go.Layer();
  desc.tag = world.FindOrAddTag(go.Tag());
  desc.material = c.material_;
  desc.userData = PackObjectId(c.Id());
  // An empty body id makes the collider static, and its pose is then a world pose instead of one
  // relative to a body.
  s.id = world.AddCollider(owner ? owner->state_.value.body : BodyId{}, desc);
  s.owner = owner;
  // What the world was given is remembered from here on, so SyncCollider can tell later what has
  // changed.
  s.pose = desc.pose;
  s.scale = desc.geometry.scale;
  s.layer = desc.layer;
  s.tag = go.Tag();
}

// Can be repeated: without an id there is nothing to remove, and the owner is simply reset again.
void Physics::Impl::Detach(Collider& c) {
  Collider::State& s = c.state_.value;
  if (s.id) world.RemoveCollider(s.id);
  s.id = {};
  s.owner.Reset();
}

void Physics::Impl::AddCollider(Collider& c) {
  colliders.push_back(&c);
  Attach(c);
}

void Physics::Impl::RemoveCollider(Collider& c) {
  Detach(c);
  EraseOne(colliders, &c);
}

// Registered joints are kept even while they cannot be built; AddBody and every step try them
// again.
void Physics::Impl::AddJoint(Joint& j) {
  if (j.state_.value.registered) return;
  j.state_.value.registered = true;
  joints.push_back(&j);
  if (!j.GetComponent<Rigidbody>())
    Log::Warning("a joint needs a Rigidbody on its own object; this one waits until it has one", &j.GetGameObject());
  TryMakeJoint(j);
}

void Physics::Impl::RemoveJoint(Joint& j) {
  DestroyWorldJoint(j);
  j.state_.value.registered = false;
  EraseOne(joints, &j);
}

// Builds the world joint once the bodies it needs exist, and otherwise returns quietly to be
// called again. A joint whose connected body is its own body is not built.
void Physics::Impl::TryMakeJoint(Joint& j) {
  if (j.state_.value.id) return;
  Rigidbody* own = j.GetComponent<Rigidbody>();
  if (!own || !own->state_.value.body) return;
  Rigidbody* connected = j.connectedBody_.Get();
  if (connected == own) return;
  if (connected && !connected->state_.value.body) return;  // waits for it
  // Both bodies take their transforms' poses first, so the joint is created from where the objects
  // are now.
  SyncBody(*own);
  if (connected) SyncBody(*connected);
  const JointId id = j.Create(world, own->state_.value.body, connected ? connected->state_.value.body : BodyId{});
  // Lets a break event find its way back to the component in Dispatch.
  if (id) world.SetJointUserData(id, PackObjectId(j.Id()));
  Joint::State& s = j.state_.value;
  // If creation failed the id is empty, and the next step tries again.
  s.id = id;
  s.scale = j.GetTransform().WorldScale();
  s.connectedScale = connected ? connected->GetTransform().WorldScale() : Vector3{1, 1, 1};
}

void Physics::Impl::DestroyWorldJoint(Joint& j) {
  if (j.state_.value.id) world.DestroyJoint(j.state_.value.id);
  j.state_.value.id = {};
}

void Physics::OnObjectFreed(Object& object) {
  // Every component leaves in OnDisable; this only guards against a path that skipped it.
  auto* component = dynamic_cast<Component*>(&object);
  if (!component) return;
  // Removal copes with components that have already left: absent list entries and empty ids are
  // skipped.
  if (auto* rb = dynamic_cast<Rigidbody*>(component)) impl_->RemoveBody(*rb);
  if (auto* c = dynamic_cast<Collider*>(component)) impl_->RemoveCollider(*c);
  if (auto* j = dynamic_cast<Joint*>(component)) impl_->RemoveJoint(*j);
}

// ---- The step -----------------------------------------------------------------

void Physics::Impl::SyncBody(Rigidbody& rb) {
  Rigidbody::State& s = rb.state_.value;
  const Transform& t = rb.GetTransform();
  if (!s.body || !t.HasChanged()) return;
  const RigidPose pose = PoseOf(t);
  // The flag also rises for changes that leave the world pose alone, such as scale. Comparing with
  // the last exchanged pose keeps those from moving the body.
  if (SamePose(pose, s.written)) return;
  world.SetPose(s.body, pose);
  s.written = pose;
  // Read by SyncJoint and held until PushTransforms ends, even when the sync came from Attach or
  // TryMakeJoint.
  s.teleported = true;
}

void Physics::Impl::SyncJoint(Joint& j) {
  Joint::State& s = j.state_.value;
  if (!s.id) return;
  const Transform& t = j.GetTransform();
  const Rigidbody* connected = j.connectedBody_.Get();
  if (!t.HasChanged() && !(connected && connected->GetTransform().HasChanged())) return;
  const Rigidbody* own = j.GetComponent<Rigidbody>();
  const bool teleported = own && own->state_.value.teleported;
  const Vector3 scale = t.WorldScale();
  const Vector3 connectedScale = connected ? connected->GetTransform().WorldScale() : Vector3{1, 1, 1};
  // Anchors are seated again if the joint's own body was teleported or either scale changed. A
  // move of the connected body alone leaves them as they are.
  if (!teleported && scale == s.scale && connectedScale == s.connectedScale) return;
  s.scale = scale;
  s.connectedScale = connectedScale;
  j.SeatAnchors(world);
}

void Physics::Impl::SyncCollider(Collider& c) {
  Collider::State& s = c.state_.value;
  if (!s.id) return;
  const GameObject& go = c.GetGameObject();
  // Layer and tag are compared on every sync, ahead of the early return, because HasChanged speaks
  // only for the transform.
  if (go.Layer() != s.layer) {
    s.layer = go.Layer();
    world.SetColliderLayer(s.id, s.layer);
  }
  if (go.Tag() != s.tag) {
    s.tag = go.Tag();
    world.SetColliderTag(s.id, world.FindOrAddTag(s.tag));
  }
  const Transform& t = c.GetTransform();
  if (!t.HasChanged()) return;
  Rigidbody* owner = OwnerOf(c);
  if (owner != s.owner.Get()) {  // reparented under or away from a body
    Detach(c);
    Attach(c);
    // Attach has just read pose, scale, layer and tag afresh, so nothing is left to compare.
    return;
  }
  const Vector3 scale = t.WorldScale();
  if (!(scale == s.scale)) {
    s.scale = scale;
    c.GeometryChanged();
  }
  // On the body's own object the collider moves with the body, so only its scale matters here.
  if (owner && &owner->GetGameObject() == &go) return;
  const RigidPose pose = owner ? Relative(PoseOf(owner->GetTransform()), PoseOf(t)) : PoseOf(t);
  // Under a body the pose comes out of quaternion arithmetic and needs the tolerance; a static one
  // is compared exactly. s.pose changes only on a push, so slow drift still counts: steps of 4e-6
  // are skipped at 4e-6 and 8e-6 and pushed at 1.2e-5.
  if (owner ? NearPose(pose, s.pose) : SamePose(pose, s.pose)) return;
  s.pose = pose;
  world.SetColliderPose(s.id, pose);
}

void Physics::Impl::PushTransforms() {
  // Bodies go first, since colliders are placed relative to them.
  for (Rigidbody* rb : bodies) SyncBody(*rb);
  for (Collider* c : colliders) SyncCollider(*c);
  // Once every body is where its transform says, so anchors are taken from the new poses.
  for (Joint* j : joints) SyncJoint(*j);
  for (Rigidbody* rb : bodies) {
    // Cleared only after all three passes, because colliders and joints read the same flags as the
    // bodies.
    rb->GetTransform().SetHasChanged(false);
    rb->state_.value.teleported = false;
  }
  for (Collider* c : colliders) c->GetTransform().SetHasChanged(false);
}

void Physics::Impl::WriteBack() {
  // Parents first, so a child's world pose is set against its parent's new one
  // (insertion sort: the order rarely changes, and it never allocates).
  for (Rigidbody* rb : bodies) rb->state_.value.depth = DepthOf(rb->GetTransform());
  // Depths 2, 0, 1 become 0, 2, 1 and then 0, 1, 2. Bodies of equal depth keep their order.
  for (size_t i = 1; i < bodies.size(); ++i)
    for (size_t k = i; k > 0 && bodies[k - 1]->state_.value.depth > bodies[k]->state_.value.depth; --k)
      std::swap(bodies[k - 1], bodies[k]);
  for (Rigidbody* rb : bodies) {
    Rigidbody::State& s = rb->state_.value;
    Transform& t = rb->GetTransform();
    const RigidPose pose = world.GetPose(s.body);
    // A transform marked here was carried along by an ancestor written above.
    if (SamePose(pose, s.written) && !t.HasChanged()) continue;
    // If a parent body moves by 1 and its child body stays put, the child's transform was dragged
    // along by 1 and is set back to the child's own pose here.
    t.SetPositionAndRotation(pose.position, pose.rotation);
    s.written = pose;
  }
  // Left set, the flags would make the next push compare again, and rounding through the hierarchy
  // could pass for a teleport.
  for (Rigidbody* rb : bodies) rb->GetTransform().SetHasChanged(false);
}

namespace {

using TriggerHook = void (Component::*)(Collider&);
using CollisionHook = void (Component::*)(const Collision&);

// Must match TriggerFlagFor phase by phase: the flag selects the receivers and this hook is what
// they are called with. Any phase but Enter and Stay counts as Exit.
TriggerHook TriggerHookFor(ContactPhase phase) {
  if (phase == ContactPhase::Enter) return &Component::OnTriggerEnter;
  return phase == ContactPhase::Stay ? &Component::OnTriggerStay : &Component::OnTriggerExit;
}

CollisionHook CollisionHookFor(ContactPhase phase) {
  if (phase == ContactPhase::Enter) return &Component::OnCollisionEnter;
  return phase == ContactPhase::Stay ? &Component::OnCollisionStay : &Component::OnCollisionExit;
}

uint32_t TriggerFlagFor(ContactPhase phase) {
  if (phase == ContactPhase::Enter) return ComponentKind::kTriggerEnter;
  return phase == ContactPhase::Stay ? ComponentKind::kTriggerStay : ComponentKind::kTriggerExit;
}

// The same pairing holds with CollisionHookFor; a mismatch would drop components that do override
// the hook.
uint32_t CollisionFlagFor(ContactPhase phase) {
  if (phase == ContactPhase::Enter) return ComponentKind::kCollisionEnter;
  return phase == ContactPhase::Stay ? ComponentKind::kCollisionStay : ComponentKind::kCollisionExit;
}

// Components of the collider's object, then of its body's object when that is another,
// whose type overrides the hook (flag); the others would only run Component's empty one.
// Those on an object switched off meanwhile are skipped at the call.
void CollectReceivers(const Collider& c, Rigidbody* owner, uint32_t flag, std::vector<ObjectId>& out) {
  // Ids are collected instead of pointers, because a hook may destroy a component whose turn is
  // still to come.
  out.clear();
  auto collect = [&](const GameObject& go) {
    for (Component* component : go.Components())
      if (component->Kind().callbacks & flag) out.push_back(component->Id());
  };
  collect(c.GetGameObject());
  // Without the object check, a body on the collider's own object would have its components called
  // twice.
  if (owner && &owner->GetGameObject() != &c.GetGameObject()) collect(owner->GetGameObject());
}

Collision CollisionWith(Collider& other, Rigidbody* otherBody) {
  Collision collision;
  collision.collider = &other;
  collision.gameObject = &other.GetGameObject();
  collision.rigidbody = otherBody;
  // The body's transform is preferred, so for a compound body this can be a parent of the object
  // that was touched. Dispatch fills in contacts, impulse and velocity.
  collision.transform = otherBody ? &otherBody->GetTransform() : &other.GetTransform();
  return collision;
}

}  // namespace

void Physics::Impl::Dispatch(const StepEvents& events) {
  // Each side is looked up again before its turn: hooks may switch things off.
  for (const TriggerEvent& e : events.triggers) {
    const TriggerHook hook = TriggerHookFor(e.phase);
    const uint32_t flag = TriggerFlagFor(e.phase);
    const ColliderId sides[2][2] = {{e.colliderA, e.colliderB}, {e.colliderB, e.colliderA}};
    for (const auto& side : sides) {
      Collider* self = ColliderOf(side[0]);
      Collider* other = ColliderOf(side[1]);
      // Both turns need both colliders, so once one is gone the second turn is pointless too.
      if (!self || !other) break;
      CollectReceivers(*self, self->state_.value.owner.Get(), flag, receivers);
      if (receivers.empty()) continue;
      // Resolved again before each call, since an earlier hook may have destroyed the other
      // collider.
      const Handle<Collider> otherHandle(other);
      for (ObjectId id : receivers) {
        auto* component = static_cast<Component*>(LookupObject(id));
        Collider* target = otherHandle.Get();
        if (component && target && component->GetGameObject().ActiveInHierarchy()) (component->*hook)(*target);
      }
    }
  }
  for (const CollisionEvent& e : events.collisions) {
    const CollisionHook hook = CollisionHookFor(e.phase);
    const uint32_t flag = CollisionFlagFor(e.phase);
    for (int side = 0; side < 2; ++side) {
      Collider* self = ColliderOf(side == 0 ? e.colliderA : e.colliderB);
      Collider* other = ColliderOf(side == 0 ? e.colliderB : e.colliderA);
      if (!self || !other) break;
      CollectReceivers(*self, self->state_.value.owner.Get(), flag, receivers);
      if (receivers.empty()) continue;
      // Each side is told about the opposite body: A's turn gets bodyB and B's turn gets bodyA.
      Collision collision = CollisionWith(*other, BodyOf(side == 0 ? e.bodyB : e.bodyA));
      if (side == 0) {
        collision.contacts = e.points;
        collision.impulse = e.impulse;
        collision.relativeVelocity = -e.relativeVelocity;
      } else {
        // The event is const, so B's normals are negated in a copy: (0, 1, 0) for A reads (0, -1,
        // 0) for B. Impulse and relative velocity also have opposite signs on the two sides.
        flipped.assign(e.points.begin(), e.points.end());
        for (ContactPoint& p : flipped) p.normal = -p.normal;
        collision.contacts = flipped;
        collision.impulse = -e.impulse;
        collision.relativeVelocity = e.relativeVelocity;
      }
      for (ObjectId id : receivers) {
        auto* component = static_cast<Component*>(LookupObject(id));
        if (component && component->GetGameObject().ActiveInHierarchy()) (component->*hook)(collision);
      }
    }
  }
  // Handled after all hooks. A joint whose component is already gone resolves to null and is
  // skipped.
  for (const JointBreakEvent& e : events.jointBreaks)
    if (Object* joint = LookupObject(UnpackObjectId(world.GetJointUserData(e.joint)))) Destroy(joint);
}

void Physics::PhysicsStep() {
  Impl& w = *impl_;
  w.PushTransforms();
  // Catches joints whose connected body was set or gained a world body since the last attempt.
  for (Joint* j : w.joints) w.TryMakeJoint(*j);
  const StepEvents events = w.world.Step(Time::FixedDeltaTime());
  // Comes before Dispatch so that hooks see transforms already at the new poses.
  w.WriteBack();
  w.Dispatch(events);
}

// For callers that moved transforms and want queries to see it before the next step.
void Physics::SyncTransforms() { Get().impl_->PushTransforms(); }

// ---- World settings and queries -------------------------------------------------

Vector3 Physics::Gravity() { return World().GetGravity(); }
void Physics::SetGravity(Vector3 gravity) { World().SetGravity(gravity); }
// The world stores whether a pair collides, the opposite of ignore, so the value is inverted here
// and in the getter.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { World().SetLayerCollision(a, b, !ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !World().GetLayerCollision(a, b); }
bool Physics::QueriesHitTriggers() { return Get().impl_->queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { Get().impl_->queriesHitTriggers = hit; }

namespace {
// Declared ahead because the raycasts use it before its definition further down.
RaycastHit ToSceneHit(const Physics::Impl& w, const RayHit& hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  Impl& w = *Get().impl_;
  const std::optional<RayHit> found = w.world.Raycast(origin, direction, maxDistance, layerMask, w.Triggers(triggers));
  // On a miss the caller's hit is left untouched, so it must not be read when this returns false.
  if (!found) return false;
  hit = ToSceneHit(w, *found);
  return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  Impl& w = *Get().impl_;
  return w.world.Raycast(origin, direction, maxDistance, layerMask, w.Triggers(triggers)).has_value();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

// Hits keep the order in which the world returns them.
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  Impl& w = *Get().impl_;
  std::vector<RaycastHit> hits;
  for (const RayHit& hit : w.world.RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, w.Triggers(triggers)))
    hits.push_back(ToSceneHit(w, hit));
  return hits;
}

namespace {
// Ids that no longer lead to a component are dropped, so the result can be shorter than the input.
// A body with several colliders can appear through each of them.
std::vector<Collider*> ToColliders(const Physics::Impl& w, const std::vector<ColliderId>& ids) {
  std::vector<Collider*> out;
  out.reserve(ids.size());
  for (ColliderId id : ids)
    if (Collider* c = w.ColliderOf(id)) out.push_back(c);
  return out;
}

RaycastHit ToSceneHit(const Physics::Impl& w, const RayHit& hit) {
  RaycastHit out;
  out.point = hit.point;
  out.normal = hit.normal;
  out.distance = hit.distance;
  out.collider = w.ColliderOf(hit.collider);
  out.rigidbody = w.BodyOf(hit.body);
  // A hit on a child collider of a body reports the body's transform; the collider's own is used
  // only when there is no body. If neither resolves it is null.
  out.transform = out.rigidbody  ? &out.rigidbody->GetTransform()
                  : out.collider ? &out.collider->GetTransform()
                                 : nullptr;
  return out;
}
}  // namespace

// Works on the colliders as last pushed to the world; a transform moved since then needs
// SyncTransforms first.
std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  Impl& w = *Get().impl_;
  return ToColliders(w, w.world.OverlapSphere(center, radius, layerMask, w.Triggers(triggers)));
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
  Impl& w = *Get().impl_;
  return ToColliders(w, w.world.OverlapBox(center, halfExtents, rotation, layerMask, w.Triggers(triggers)));
}

}  // namespace duvetta
