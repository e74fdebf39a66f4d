// The component layer: what the scene adds over the world (transform sync both
// ways, collider ownership, message dispatch, scene queries, copies).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "engine/render/camera.h"
#include "tests/engine/physics/physics_test_util.h"
#include "tests/engine/physics/ragdoll_objects.h"

namespace duvetta {
namespace {

using namespace physics_test;

// Records every physics message its object receives.
class Recorder : public Component {
 public:
  // Trigger messages fill only the first two fields; the others keep their defaults.
  struct Entry {
    std::string what;  // "enter", "stay", "exit", "triggerEnter", ...
    std::string other;
    Vector3 impulse;
    Vector3 normal;  // of the first contact
    Vector3 relativeVelocity;
    // Null when the other side is a static collider without a body.
    Rigidbody* rigidbody = nullptr;
    std::string tag;
  };
  std::vector<Entry> log;
  // Compares the whole word, so "enter" does not count "triggerEnter".
  int Count(const std::string& what) const {
    int n = 0;
    for (const Entry& e : log) n += e.what == what;
    return n;
  }
  void OnCollisionEnter(const Collision& c) override { Add("enter", c); }
  void OnCollisionStay(const Collision& c) override { Add("stay", c); }
  void OnCollisionExit(const Collision& c) override { Add("exit", c); }
  void OnTriggerEnter(Collider& c) override { log.push_back({"triggerEnter", c.GetGameObject().Name()}); }
  void OnTriggerStay(Collider& c) override { log.push_back({"triggerStay", c.GetGameObject().Name()}); }
  void OnTriggerExit(Collider& c) override { log.push_back({"triggerExit", c.GetGameObject().Name()}); }

 private:
  // Stores name and tag as copies, so an entry can be read after the message is over. A collision
  // without contacts gets a zero normal, which guards the access to the first contact.
  void Add(const char* what, const Collision& c) {
    // The values follow the order of Entry's fields; a field inserted in the middle of Entry would
    // shift them.
    log.push_back({what, c.gameObject->Name(), c.impulse, c.contacts.empty() ? Vector3{} : c.contacts[0].normal,
                   c.relativeVelocity, c.rigidbody, c.gameObject->Tag()});
  }
};

// Moves its kinematic body along x at a steady speed, every physics step.
class Pusher : public Component {
 public:
  float speed = 1.0f;
  void PhysicsUpdate() override {
    // The object needs a Rigidbody, as the pointer is used without a check.
    Rigidbody* rb = GetComponent<Rigidbody>();
    // The target is measured from where the body is now, one step further on: 1 m/s * 0.02 s =
    // 0.02 m.
    rb->MovePosition(rb->Position() + Vector3{speed * Time::FixedDeltaTime(), 0, 0});
  }
};

GameObject* Floor() {
  GameObject* floor = GameObject::Create("Floor");
  floor->SetTag("Floor");
  // The slab is 1 m thick and centred at -0.5, so its top lies at y = 0 and a unit box rests on it
  // with its centre at 0.5. Without a Rigidbody the floor is static.
  floor->GetTransform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
  return floor;
}

// The position is set before the components are added, so the body starts there. The collider
// keeps its default size, which the tests below count on being a unit cube.
GameObject* BoxBody(const std::string& name, Vector3 position, float mass = 1.0f) {
  GameObject* go = GameObject::Create(name);
  go->GetTransform().SetPosition(position);
  go->AddComponent<Rigidbody>()->SetMass(mass);
  go->AddComponent<BoxCollider>();
  return go;
}

// One physics step per frame.
void Steps(Runtime& rt, int steps) { rt.RunFrames(steps, rt.Clock().fixedDeltaTime); }

TEST(PhysicsComponents, BoxDroppedOnFloorReportsEnterWithImpulseOfItsFallOnBothSides) {
  Runtime rt;
  GameObject* floor = Floor();
  auto* floorLog = floor->AddComponent<Recorder>();
  const float mass = 2.0f;
  GameObject* box = BoxBody("Box", {0, 1.5f, 0}, mass);  // bottom 1 m above the floor
  auto* boxLog = box->AddComponent<Recorder>();
  // 1.2 s: the fall of 1 m takes about 0.45 s, and the rest of the time supplies the stay messages
  // counted below.
  Steps(rt, 60);

  ASSERT_EQ(boxLog->Count("enter"), 1);
  ASSERT_EQ(floorLog->Count("enter"), 1);
  const Recorder::Entry& hit = boxLog->log.front();
  EXPECT_EQ(hit.other, "Floor");
  EXPECT_EQ(hit.tag, "Floor");
  EXPECT_EQ(hit.rigidbody, nullptr);
  // The impulse must stop the momentum of the fall: 2 kg * 4.43 m/s, about 8.9. The tolerance of
  // 15 % covers the error of stepping.
  const float expected = mass * std::sqrt(2 * kG * 1.0f);
  EXPECT_NEAR(hit.impulse.y, expected, 0.15f * expected);       // the floor pushes the box up
  EXPECT_GT(hit.normal.y, 0.99f);                               // from the floor towards the box
  // The velocity is that of the other side seen from the receiver, hence positive here although
  // the box is the one that moves, downwards.
  EXPECT_GT(hit.relativeVelocity.y, 0.9f * std::sqrt(2 * kG));  // the floor comes at the box from below
  const Recorder::Entry& floorHit = floorLog->log.front();
  EXPECT_EQ(floorHit.other, "Box");
  EXPECT_EQ(floorHit.rigidbody, box->GetComponent<Rigidbody>());
  // Both sides get the same contact with the signs turned round, for the impulse as for the
  // normal.
  EXPECT_NEAR(floorHit.impulse.y, -hit.impulse.y, 1e-4f);
  EXPECT_LT(floorHit.normal.y, -0.99f);
  EXPECT_GT(boxLog->Count("stay"), 10);
  // The pose came back to the transform: resting on the floor.
  EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.02f);
  // The pose written back by physics must not be left marked as a change, which is how a move made
  // by the scene would look.
  EXPECT_FALSE(box->GetTransform().HasChanged());
}

TEST(PhysicsComponents, TriggerCrossedByABodyReportsEnterStayExitToBothSidesInOrder) {
  Runtime rt;
  GameObject* trigger = GameObject::Create("Trigger");
  auto* zone = trigger->AddComponent<BoxCollider>();
  zone->SetTrigger(true);
  auto* zoneLog = trigger->AddComponent<Recorder>();
  GameObject* ball = GameObject::Create("Ball");
  ball->GetTransform().SetPosition({-2, 0, 0});
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  // With a radius of 0.25 and a zone reaching from -0.5 to 0.5, the ball overlaps it between x =
  // -0.75 and 0.75. At 5 m/s, 0.1 m per step, that lasts about 15 steps, well above the three
  // stays asked for.
  ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
  auto* ballLog = ball->AddComponent<Recorder>();
  Steps(rt, 1);
  rb->SetVelocity({5, 0, 0});
  Steps(rt, 60);  // 6 m: in and out again

  // Both sides must have heard the same sequence, and no collision messages, since a trigger does
  // not block.
  for (const Recorder* log : {zoneLog, ballLog}) {
    ASSERT_FALSE(log->log.empty());
    EXPECT_EQ(log->Count("triggerEnter"), 1);
    EXPECT_EQ(log->Count("triggerExit"), 1);
    EXPECT_GE(log->Count("triggerStay"), 3);
    EXPECT_EQ(log->log.front().what, "triggerEnter");
    EXPECT_EQ(log->log.back().what, "triggerExit");
    EXPECT_EQ(log->Count("enter"), 0);
  }
  EXPECT_EQ(zoneLog->log.front().other, "Ball");
  EXPECT_EQ(ballLog->log.front().other, "Trigger");
}

TEST(PhysicsComponents, KinematicBodyMovedByMovePositionPushesADynamicOne) {
  Runtime rt;
  Floor();
  GameObject* pusher = BoxBody("Pusher", {0, 0.5f, 0}, 1);
  pusher->GetComponent<Rigidbody>()->SetKinematic(true);
  pusher->AddComponent<Pusher>()->speed = 1.0f;
  // The unit boxes start with a gap of 0.2 m between them. Once the pusher is at x = 2 the crate,
  // touching it, has its centre near 3; the upper bound of 3.3 shows that it was pushed along and
  // not flung away.
  GameObject* crate = BoxBody("Crate", {1.2f, 0.5f, 0}, 1);
  Steps(rt, 100);  // 2 s at 1 m/s: the pusher ends at x = 2
  EXPECT_NEAR(pusher->GetTransform().Position().x, 2.0f, 0.03f);
  // The crate is kept ahead of it, touching (friction cannot carry it further).
  EXPECT_GT(crate->GetTransform().Position().x, 2.9f);
  EXPECT_LT(crate->GetTransform().Position().x, 3.3f);
}

TEST(PhysicsComponents, MovingAnObjectOrItsParentTeleportsTheBodyAndTheStepWritesBack) {
  Runtime rt;
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", &parent->GetTransform());
  child->GetTransform().SetLocalPosition({0, 1, 0});
  auto* rb = child->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  child->AddComponent<SphereCollider>();
  rb->SetVelocity({1, 0, 0});
  Steps(rt, 1);
  // One step at 1 m/s, written back from the body to the child's transform.
  EXPECT_NEAR(child->GetTransform().Position().x, 0.02f, 1e-5f);

  // The child now sits at (0.02, 1, 0) within its parent, so turning the parent by 90 degrees
  // about y carries the 0.02 over to world -z. The body must follow although only its parent was
  // touched.
  parent->GetTransform().SetPosition({10, 0, 0});
  parent->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
  Steps(rt, 1);  // carried to (10, 1, -0.02), then one step of 1 m/s along x
  // The velocity stays along world x and is not turned with the parent, so the step adds 0.02 to
  // x.
  EXPECT_NEAR(rb->Position().x, 10.02f, 1e-4f);
  EXPECT_NEAR(rb->Position().z, -0.02f, 1e-4f);
  EXPECT_NEAR(rb->Position().y, 1.0f, 1e-4f);
  EXPECT_NEAR(child->GetTransform().Position().x, 10.02f, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(rb->Rotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.01f);

  // Moving the object itself also reaches the body at the next step. Gravity is off, so y must be
  // exactly where it was put, up to rounding.
  child->GetTransform().SetPosition({0, 5, 0});
  Steps(rt, 1);
  EXPECT_NEAR(rb->Position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-4f);  // a teleport keeps the velocity
}

TEST(PhysicsComponents, ColliderBelongsToTheNearestBodyAboveItOrIsStatic) {
  Runtime rt;
  GameObject* top = GameObject::Create("Top");
  GameObject* middle = GameObject::Create("Middle", &top->GetTransform());
  GameObject* leaf = GameObject::Create("Leaf", &middle->GetTransform());
  leaf->GetTransform().SetLocalPosition({0, 0, 2});
  auto* collider = leaf->AddComponent<SphereCollider>();
  EXPECT_EQ(collider->AttachedRigidbody(), nullptr);

  // Adding a body takes over the colliders below it at once, without a step. The nearest body
  // upwards wins, so the one on Middle takes the collider from Top, whose own list is then empty.
  auto* topBody = top->AddComponent<Rigidbody>();
  EXPECT_EQ(collider->AttachedRigidbody(), topBody);
  auto* middleBody = middle->AddComponent<Rigidbody>();
  EXPECT_EQ(collider->AttachedRigidbody(), middleBody);
  EXPECT_EQ(Physics::World().GetColliders(topBody->WorldBody()).size(), 0u);
  // The body's centre of mass follows its collider's offset.
  EXPECT_NEAR(middleBody->WorldCenterOfMass().z, 2.0f, 1e-4f);

  // Disabling the nearer body hands the collider to the next one up, not to the static world.
  middleBody->SetEnabled(false);
  EXPECT_EQ(collider->AttachedRigidbody(), topBody);
  leaf->GetTransform().SetParent(nullptr);  // seen at the next step
  Steps(rt, 1);
  EXPECT_EQ(collider->AttachedRigidbody(), nullptr);
  // The leaf is put back under Middle while that body is still disabled; once it is enabled, the
  // collider returns to it.
  leaf->GetTransform().SetParent(&middle->GetTransform());
  middleBody->SetEnabled(true);
  Steps(rt, 1);
  EXPECT_EQ(collider->AttachedRigidbody(), middleBody);

  // A disabled collider leaves the world at once: its handle turns invalid and the count drops to
  // zero.
  collider->SetEnabled(false);
  EXPECT_FALSE(collider->WorldCollider());
  EXPECT_EQ(Physics::World().ColliderCount(), 0);
  // Middle and Leaf are children of Top and go with it, so both bodies must be gone once the step
  // has run.
  Destroy(top);
  Steps(rt, 1);
  EXPECT_EQ(Physics::World().BodyCount(), 0);
}

TEST(PhysicsComponents, ScaleCentreAndMovesOfStaticCollidersReachTheWorld) {
  Runtime rt;
  GameObject* go = GameObject::Create("Block");
  go->GetTransform().SetPosition({1, 0, 0});
  go->GetTransform().SetLocalScale({2, 4, 2});
  auto* box = go->AddComponent<BoxCollider>();
  box->SetCenter({0, 0.5f, 0});
  // With the scale applied, x spans 1 - 1 to 1 + 1, and y has its centre at 0.5 * 4 = 2 with half
  // a height of 2, so it spans 0 to 4.
  Aabb bounds = box->Bounds();
  EXPECT_NEAR(bounds.min.x, 0.0f, 1e-4f);
  EXPECT_NEAR(bounds.max.y, 4.0f, 1e-4f);  // centre 0.5 * 4 up, half height 2
  EXPECT_NEAR(bounds.min.y, 0.0f, 1e-4f);
  // The point is outside only along x, so just that coordinate is pulled in, from 5 to the face at
  // 2.
  const Vector3 nearest = box->ClosestPointOnBounds({5, 1, 0});
  EXPECT_NEAR(nearest.x, 2.0f, 1e-4f);
  EXPECT_NEAR(nearest.y, 1.0f, 1e-4f);

  go->GetTransform().SetPosition({-3, 0, 0});
  go->GetTransform().SetLocalScale({1, 1, 1});
  // A static collider has no body to carry it, yet the moved and rescaled transform must reach the
  // world with the step. Its top is then 0.5 + 0.5 = 1.
  Steps(rt, 1);
  bounds = box->Bounds();
  EXPECT_NEAR(bounds.Center().x, -3.0f, 1e-4f);
  EXPECT_NEAR(bounds.max.y, 1.0f, 1e-4f);
}

// Picking: the camera's ray through a pixel goes straight into the physics queries.
TEST(PhysicsComponents, ACameraRayThroughAPixelHitsTheBodyDrawnThere) {
  Runtime rt;
  Floor();
  GameObject* box = BoxBody("Box", {0, 0.5f, 0});
  Steps(rt, 10);
  RenderCamera camera;
  camera.position = {0, 0.5f, -5};  // looking along +z at the box
  const Vector2 screen{200, 100};
  RaycastHit hit;
  // Pixel (100, 50) is the middle of a 200 by 100 screen, so the ray runs straight along +z at a
  // height of 0.5 and meets the near face of the box at z = -0.5.
  ASSERT_TRUE(Physics::Raycast(camera.ScreenPointToRay({100, 50}, screen), hit));
  EXPECT_EQ(hit.collider, box->GetComponent<Collider>());
  EXPECT_NEAR(hit.point.z, -0.5f, 0.02f);
  // Pixel y is counted from the bottom, so 0 tilts the ray down.
  ASSERT_TRUE(Physics::Raycast(camera.ScreenPointToRay({100, 0}, screen), hit));  // bottom edge: the floor
  EXPECT_NE(hit.collider, box->GetComponent<Collider>());
}

TEST(PhysicsComponents, LayersTagsAndQueriesFollowTheObjects) {
  Runtime rt;
  GameObject* floor = Floor();
  GameObject* box = BoxBody("Box", {0, 0.5f, 0});
  box->SetLayer(9);
  Steps(rt, 10);
  EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.02f);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, box->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, box->GetComponent<Rigidbody>());
  EXPECT_EQ(hit.transform, &box->GetTransform());
  // From y = 5 down to the top of the box at y = 1.
  EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
  // The mask takes out layer 9, which only the box is on, so the ray passes through it to the
  // floor 5 m below, within the limit of 10.
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 5, 0}, {0, -1, 0}}, hit, 10, ~LayerBit(9)));
  EXPECT_EQ(hit.collider, floor->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.transform, &floor->GetTransform());
  // The nearest surface is 4 m away, so a ray of 3 m ends before it.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 3.0f));
  EXPECT_EQ(Physics::RaycastAll(Ray{{0, 5, 0}, {0, -1, 0}}).size(), 2u);

  // Triggers are skipped unless asked for, or unless queries hit them globally.
  GameObject* zone = GameObject::Create("Zone");
  zone->GetTransform().SetPosition({0, 3, 0});
  zone->AddComponent<SphereCollider>()->SetTrigger(true);
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->GetGameObject().Name(), "Box");
  // The same ray as above, but this query asks for triggers itself, and the zone at y = 3 lies in
  // front of the box.
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, kInfinity, kAllLayers, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider->GetGameObject().Name(), "Zone");
  // The global switch changes queries that pass no trigger option. It is turned off again so that
  // the queries after it skip the zone as before.
  Physics::SetQueriesHitTriggers(true);
  EXPECT_EQ(Physics::OverlapSphere({0, 3, 0}, 0.1f).size(), 1u);
  Physics::SetQueriesHitTriggers(false);
  EXPECT_TRUE(Physics::OverlapSphere({0, 3, 0}, 0.1f).empty());
  // Reaches only from y = 0.4 to 0.6, inside the box and clear of the floor, so a single collider
  // is found.
  EXPECT_EQ(Physics::OverlapBox({0, 0.5f, 0}, {0.1f, 0.1f, 0.1f}).size(), 1u);

  // A tag given after creation reaches the world; so does a layer that no
  // longer collides with the floor's (the box falls through it).
  box->SetTag("Crate");
  box->SetLayer(10);
  // The pair is set as (10, 0) and read as (0, 10): its order does not matter.
  Physics::IgnoreLayerCollision(10, 0);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 10));
  Steps(rt, 1);
  EXPECT_TRUE(Physics::World().ColliderHasTag(box->GetComponent<Collider>()->WorldCollider(), "Crate"));
  // With the step before, that is 31 steps or 0.62 s of free fall, well over 1.5 m, so the box is
  // far below the floor's top.
  Steps(rt, 30);
  EXPECT_LT(box->GetTransform().Position().y, -0.5f);
}

TEST(PhysicsComponents, JointsWaitForTheirBodiesAndTakeLimitChangesAtTheNextStep) {
  Runtime rt;
  // The joint is enabled before the body it connects to exists.
  GameObject* weight = GameObject::Create("Weight");
  weight->GetTransform().SetPosition({0, 5, 0});
  auto* weightBody = weight->AddComponent<Rigidbody>();
  weight->AddComponent<SphereCollider>()->SetRadius(0.1f);
  auto* joint = weight->AddComponent<ConfigurableJoint>();
  GameObject* anchor = GameObject::Create("Anchor");
  // While inactive the anchor has no body in the world, so the joint connected to it cannot be
  // made and its handle stays empty.
  anchor->SetActive(false);
  anchor->GetTransform().SetPosition({0, 5, 0});
  auto* anchorBody = anchor->AddComponent<Rigidbody>();
  anchorBody->SetKinematic(true);
  joint->SetConnectedBody(anchorBody);
  joint->SetLinearMotion(JointMotion::Limited, JointMotion::Limited, JointMotion::Limited);
  joint->SetLinearLimit({0.3f});
  EXPECT_FALSE(joint->WorldJoint());
  // Activating the anchor makes the waiting joint at once, before a step.
  anchor->SetActive(true);
  EXPECT_TRUE(joint->WorldJoint());
  Steps(rt, 50);
  // Weight and anchor start at the same point, so the weight hangs by the length of the limit: 5 -
  // 0.3 = 4.7, and 5 - 1 = 4 after the change below.
  EXPECT_NEAR(weight->GetTransform().Position().y, 4.7f, 0.03f);

  joint->SetLinearLimit({1.0f});
  Steps(rt, 50);
  EXPECT_NEAR(weight->GetTransform().Position().y, 4.0f, 0.03f);

  // Without its connected body the joint is gone; it comes back with it.
  anchor->SetActive(false);
  EXPECT_FALSE(joint->WorldJoint());
  // Clears the weight's motion, so it is still when the joint is made again.
  weightBody->SetVelocity({});
  anchor->SetActive(true);
  EXPECT_TRUE(joint->WorldJoint());

  // A breaking joint takes its component with it.
  GameObject* hook = BoxBody("Hook", {3, 5, 0}, 10);
  auto* fixed = hook->AddComponent<FixedJoint>();
  // No connected body is set for this joint.
  fixed->SetBreakForce(50);  // the weight of 10 kg is 98 N
  Steps(rt, 5);
  // Breaking removes the component, not just the joint in the world. The single joint left there
  // is the weight's.
  EXPECT_EQ(hook->GetComponent<FixedJoint>(), nullptr);
  EXPECT_EQ(Physics::World().JointCount(), 1);
}

// A limb of two bones one unit apart (at scale 1), the lower one jointed to the
// upper one at the point between them with authored (not automatic) anchors.
struct Limb {
  // The pointers do not own anything; the objects belong to the scene of the Runtime that was
  // alive when MakeLimb ran.
  GameObject* root;
  Rigidbody* upper;
  Rigidbody* lower;
};

Limb MakeLimb(Vector3 rootScale) {
  GameObject* root = GameObject::Create("Limb");
  root->GetTransform().SetPosition({0, 5, 0});
  root->GetTransform().SetLocalScale(rootScale);
  GameObject* upper = GameObject::Create("Upper", &root->GetTransform());
  auto* upperBody = upper->AddComponent<Rigidbody>();
  // Kinematic, so the upper bone holds still and the hinge stays a fixed point for the lower one.
  upperBody->SetKinematic(true);
  upper->AddComponent<SphereCollider>()->SetRadius(0.1f);
  GameObject* lower = GameObject::Create("Lower", &root->GetTransform());
  lower->GetTransform().SetLocalPosition({0, -1, 0});
  auto* lowerBody = lower->AddComponent<Rigidbody>();
  lower->AddComponent<SphereCollider>()->SetRadius(0.1f);
  auto* joint = lower->AddComponent<ConfigurableJoint>();
  // Half a unit above the lower bone and, from the other side, half a unit below the upper one:
  // both anchors name the same point. Under a root scale of 1.5 each half unit becomes 0.75.
  joint->anchor = {0, 0.5f, 0};
  // The connected anchor has to be the authored one, as this test is about how authored anchors
  // are scaled.
  joint->autoConfigureConnectedAnchor = false;
  joint->connectedAnchor = {0, -0.5f, 0};
  joint->SetLinearMotion(JointMotion::Locked, JointMotion::Locked, JointMotion::Locked);
  joint->SetConnectedBody(upperBody);
  return {root, upperBody, lowerBody};
}

TEST(PhysicsComponents, JointAnchorsAreInTheScaledFrameOfTheirObjects) {
  struct Case {
    const char* name;
    bool scaledAfterTheJointIsMade;
  };
  for (const Case& c : {Case{"made at scale 1.5", false}, Case{"scaled to 1.5 once made", true}}) {
    SCOPED_TRACE(c.name);
    Runtime rt;
    const Limb limb = MakeLimb(c.scaledAfterTheJointIsMade ? Vector3{1, 1, 1} : Vector3{1.5f, 1.5f, 1.5f});
    ASSERT_TRUE(limb.lower->GetComponent<ConfigurableJoint>()->WorldJoint());
    // The joint exists already at scale 1 here, so its anchors have to be worked out anew; kept at
    // 0.5 they would miss the hinge by a quarter of a unit.
    if (c.scaledAfterTheJointIsMade) limb.root->GetTransform().SetLocalScale({1.5f, 1.5f, 1.5f});
    // Without gravity the push alone drives the swing, sideways to the bone, which hangs straight
    // down.
    Physics::SetGravity({});
    limb.lower->AddForce({2, 0, 1}, ForceMode::VelocityChange);
    // The lower bone turns about the point 0.75 below the upper one, staying 0.75 from it.
    const Vector3 hinge = limb.upper->Position() + Vector3{0, -0.75f, 0};
    // The largest error over the whole run and of both measures, the distance to the hinge and the
    // gap between anchor and hinge, so a short slip cannot be hidden by a good end state.
    float worst = 0;
    for (int step = 0; step < 60; ++step) {
      Steps(rt, 1);
      worst = std::max(worst, std::fabs(Distance(limb.lower->Position(), hinge) - 0.75f));
      // TransformPoint applies the scale, so this is the point 0.75 above the lower bone, turned
      // with it.
      const Vector3 anchorWorld = limb.lower->GetTransform().TransformPoint({0, 0.5f, 0});
      worst = std::max(worst, Distance(anchorWorld, hinge));
    }
    EXPECT_LT(worst, 0.02f);
    // The lower bone started at 5 - 1.5 = 3.5; a limb that did not move would pass the test above
    // without proving anything.
    EXPECT_GT(Distance(limb.lower->Position(), {0, 3.5f, 0}), 0.3f);  // it did swing
  }
}

TEST(PhysicsComponents, ABodyMovedThroughItsTransformKeepsItsAutomaticJointToWhereItWasPut) {
  Runtime rt;
  GameObject* bed = BoxBody("Bed", {0, 0, 0});
  auto* bedBody = bed->GetComponent<Rigidbody>();
  bedBody->SetKinematic(true);
  GameObject* spot = GameObject::Create("Spot");
  spot->GetTransform().SetPosition({1.5f, 1, 0.5f});
  spot->GetTransform().SetRotation(Quaternion::Euler({0, 90, 0}));
  // A character whose hips are tied to the bed with a short limit, then placed on the spot.
  GameObject* character = GameObject::Create("Character");
  character->GetTransform().SetPosition({-2, 1, 0});
  GameObject* hips = BoxBody("Hips", {-2, 1, 0});
  hips->GetTransform().SetParent(&character->GetTransform());
  GameObject* thigh = BoxBody("Thigh", {-2, 1, -1});
  thigh->GetTransform().SetParent(&hips->GetTransform());
  auto* thighJoint = thigh->AddComponent<ConfigurableJoint>();
  thighJoint->SetLinearMotion(JointMotion::Locked, JointMotion::Locked, JointMotion::Locked);
  thighJoint->SetConnectedBody(hips->GetComponent<Rigidbody>());
  auto* bedJoint = hips->AddComponent<ConfigurableJoint>();
  bedJoint->SetLinearMotion(JointMotion::Limited, JointMotion::Limited, JointMotion::Limited);
  bedJoint->SetLinearLimit({0.05f});
  // Connected while the hips are at (-2, 1, 0), so the automatic anchor at first belongs to that
  // place.
  bedJoint->SetConnectedBody(bedBody);
  // Makes the joints live with the old place, so that the move below happens to a running scene.
  Steps(rt, 1);
  character->GetTransform().SetParent(&spot->GetTransform());
  // Zero local position and rotation put the character exactly on the spot, turned by 90 degrees.
  // The joint has to accept the new place instead of dragging the hips back towards x = -2.
  character->GetTransform().SetLocalPosition({});
  character->GetTransform().SetLocalRotation({});
  Physics::SetGravity({});
  Steps(rt, 50);
  // The limit of 0.05 allows that much drift, and 0.01 is added for error.
  EXPECT_NEAR(Distance(hips->GetTransform().Position(), {1.5f, 1, 0.5f}), 0.0f, 0.06f);
  // The thigh was one unit behind the hips along -z; the quarter turn about y makes that -x, so it
  // belongs at 1.5 - 1 = 0.5.
  EXPECT_NEAR(Distance(thigh->GetTransform().Position(), {0.5f, 1, 0.5f}), 0.0f, 0.06f);

  // Moving the hips alone takes the thigh along: its joint still holds it one unit from them.
  hips->GetTransform().SetPosition({1.5f, 3, 0.5f});
  // 2 s, enough for a pull back to the old place to show if the joint still had its old anchor.
  Steps(rt, 100);
  EXPECT_NEAR(Distance(hips->GetTransform().Position(), {1.5f, 3, 0.5f}), 0.0f, 0.06f);
  EXPECT_NEAR(Distance(thigh->GetTransform().Position(), hips->GetTransform().Position()), 1.0f, 0.03f);
}

TEST(PhysicsComponents, CopiesTakeAuthoredSettingsAndGetBodiesOfTheirOwn) {
  Runtime rt;
  GameObject* original = BoxBody("Box", {0, 2, 0}, 3);
  original->GetComponent<Rigidbody>()->SetDrag(0.5f);
  original->GetComponent<BoxCollider>()->SetSize({1, 2, 3});
  // The copy is placed 5 m along x, away from the original, so the two do not touch.
  GameObject* copy = Instantiate(*original, Vector3{5, 2, 0}, Quaternion{});
  auto* a = original->GetComponent<Rigidbody>();
  auto* b = copy->GetComponent<Rigidbody>();
  ASSERT_TRUE(b->WorldBody());
  // Two different handles: the copy has a body of its own and does not share the original's.
  EXPECT_NE(a->WorldBody(), b->WorldBody());
  EXPECT_EQ(b->Mass(), 3);
  // Asked of the world, not the component, to show that the copied settings were also passed on to
  // the new body.
  EXPECT_EQ(Physics::World().GetMass(b->WorldBody()), 3);
  EXPECT_EQ(Physics::World().GetDrag(b->WorldBody()), 0.5f);
  // An extent is half a side, so the size of 3 along z gives 1.5.
  EXPECT_NEAR(copy->GetComponent<BoxCollider>()->Bounds().Extents().z, 1.5f, 1e-4f);
  EXPECT_NEAR(b->Position().x, 5.0f, 1e-4f);
  // The copied collider must look up its own object, not keep a link to the original's body.
  EXPECT_EQ(copy->GetComponent<BoxCollider>()->AttachedRigidbody(), b);
}

TEST(PhysicsComponents, DisablingAnObjectDuringDispatchSkipsItsLaterMessages) {
  // The first receiver switches both objects off; nobody hears of the contact after that.
  class SwitchOff : public Component {
   public:
    GameObject* other = nullptr;
    void OnCollisionEnter(const Collision&) override {
      other->SetActive(false);
      // Its own object goes last. From here on both are inactive, while messages for this contact
      // are still due.
      GetGameObject().SetActive(false);
    }
  };
  Runtime rt;
  GameObject* floor = Floor();  // the first collider: its side hears first
  GameObject* box = BoxBody("Box", {0, 0.6f, 0});
  // Added before the floor's Recorder, so it hears the contact first. The Recorder on the same
  // object and the one on the other side must then hear nothing.
  floor->AddComponent<SwitchOff>()->other = box;
  auto* floorLog = floor->AddComponent<Recorder>();
  auto* boxLog = box->AddComponent<Recorder>();
  Steps(rt, 20);
  EXPECT_FALSE(floor->ActiveSelf());
  EXPECT_TRUE(floorLog->log.empty());
  EXPECT_TRUE(boxLog->log.empty());
  // Deactivating the objects took both of their colliders out of the world as well.
  EXPECT_EQ(Physics::World().ColliderCount(), 0);
}

TEST(PhysicsComponents, ContactHooksReachTypesThatInheritThemAndOnlyThoseThatListen) {
  class Inherits : public Recorder {};  // overrides nothing itself
  class EnterOnly : public Component {
   public:
    int enters = 0;
    void OnCollisionEnter(const Collision&) override { ++enters; }
  };
  Runtime rt;
  Floor();
  GameObject* box = BoxBody("Box", {0, 0.6f, 0});
  auto* inherits = box->AddComponent<Inherits>();
  auto* enterOnly = box->AddComponent<EnterOnly>();
  // 0.6 s: the drop of 0.1 m takes about 0.14 s, which leaves more than twenty steps of resting
  // contact.
  Steps(rt, 30);
  // The hooks are overridden in Recorder, not in Inherits, so the messages must be found through
  // the base class.
  EXPECT_EQ(inherits->Count("enter"), 1);
  EXPECT_GT(inherits->Count("stay"), 10);
  // This type overrides one hook only and still gets its message, on an object whose other
  // listener takes them all.
  EXPECT_EQ(enterOnly->enters, 1);
}

TEST(PhysicsComponents, RagdollSceneOfComponentsRunsTheSameTwice) {
  // Builds a Runtime and the scene from nothing, so a second run can differ only through state
  // left over from the first or through a step that is not repeatable.
  auto run = [] {
    Runtime rt;
    const RagdollObjects scene = BuildRagdollObjects(2);
    const uint64_t start = StateHash(scene.bodies);
    for (int step = 0; step < 150; ++step) {
      // A kick every tenth step, 15 in all. The index 0, 7, 14 and so on, wrapped to the number of
      // bodies, spreads them over the scene in an order that is the same in both runs.
      if (step % 10 == 0)
        scene.bodies[size_t(step / 10 * 7) % scene.bodies.size()]->AddForce({2, 5, 1}, ForceMode::VelocityChange);
      Steps(rt, 1);
    }
    // Guards against a scene that never moved, for which equal hashes would mean nothing.
    EXPECT_NE(StateHash(scene.bodies), start);
    EXPECT_EQ(Physics::World().JointCount(), 22);
    return StateHash(scene.bodies);
  };
  // Compares hashes with no tolerance, so the slightest difference in the hashed state fails.
  EXPECT_EQ(run(), run());
}

// A box knocked off a ledge freezes once it has lain still below the height;
// one held above it never freezes; a copy of a frozen body starts thawed.
TEST(PhysicsComponents, FreezeWhenSettledFreezesWhatCameToRestBelowItsHeight) {
  Runtime rt;
  Floor();
  GameObject* low = BoxBody("Low", {0, 0.6f, 0});
  GameObject* ledge = GameObject::Create("Ledge");
  // The ledge's top is at 1.1, so the box on it rests with its centre at 1.6, above the height of
  // 1.0 set below, while Low comes to rest at 0.5.
  ledge->GetTransform().SetPosition({5, 1, 0});
  ledge->AddComponent<BoxCollider>()->SetSize({2, 0.2f, 2});
  GameObject* high = BoxBody("High", {5, 1.7f, 0});
  for (GameObject* go : {low, high}) go->AddComponent<FreezeWhenSettled>()->maxHeight = 1.0f;
  low->GetComponent<Rigidbody>()->AddForce({0, 0, 2}, ForceMode::VelocityChange);  // slides a while first
  Steps(rt, 10);
  // After 0.2 s Low may be under the height but is not settled yet, so height alone must not
  // freeze it.
  EXPECT_FALSE(low->GetComponent<Rigidbody>()->IsFrozen());
  Steps(rt, 200);
  Rigidbody* lowBody = low->GetComponent<Rigidbody>();
  EXPECT_TRUE(lowBody->IsFrozen());
  EXPECT_EQ(low->GetComponent<FreezeWhenSettled>(), nullptr);  // its work is done
  EXPECT_NEAR(low->GetTransform().Position().y, 0.5f, 0.02f);  // where it lay
  EXPECT_FALSE(high->GetComponent<Rigidbody>()->IsFrozen());
  // The component stays on High, which has come to rest but too far up.
  EXPECT_NE(high->GetComponent<FreezeWhenSettled>(), nullptr);

  // Low is frozen at this point and has lost its FreezeWhenSettled, so the copy can show that the
  // frozen state itself is not carried over.
  GameObject* copy = Instantiate(*low);
  EXPECT_FALSE(copy->GetComponent<Rigidbody>()->IsFrozen());
  // Off and on again, the body is still frozen.
  low->SetActive(false);
  low->SetActive(true);
  // The component's answer and the world's are both checked, as the frozen state has to survive
  // the object being switched off and reach the body in the world again.
  EXPECT_TRUE(low->GetComponent<Rigidbody>()->IsFrozen());
  EXPECT_TRUE(Physics::World().IsFrozen(low->GetComponent<Rigidbody>()->WorldBody()));
}

}  // namespace
}  // namespace duvetta
