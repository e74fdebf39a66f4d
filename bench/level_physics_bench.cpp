// A physics step of a real level with the whole game running headless: the
// start scene loads the level from the content, the roster spawns the
// characters, every game component runs its per-step and per-frame work, one
// physics step per frame. Next to it, raw Bullet steps the same bodies,
// colliders and joints, rebuilt from the engine's world after the level was
// set up (same shapes, masses and inertia, poses, joint frames and limits,
// layer filters, solver iterations, sleep thresholds, friction and bounce
// combined per contact as the engine does), and moves the kinematic bodies (moving
// scenery) along the poses the game gave them, step by step. Both get the same
// kicks: every 10 steps one ragdoll body gains a velocity, so the ragdolls stay
// awake. The raw reference lacks what the engine adds (its own force and drag
// integration, the spherical bed limit and the slerp drive rows, contact and
// trigger dispatch, the game itself): Bullet's 6-DOF springs stand in for the
// drive and a box limit for the spherical one. What the game does to the bodies
// on purpose (body parts slowing down above 3.5 m/s, a partner's attack) is the
// game's work and stays on its side of the figure.
//
// Levels are taken by name (--level=Level_10, or levels/Level_10; repeatable);
// without one, levels 1 and 2 and the heaviest level of the campaign. A level
// of the level order plays as that level number; another as level 1.
//
// The second figure is headless play: the same game seconds at the 60 frames
// a second the headless loop and the autoplay bot run (50 physics steps a
// second), against the raw physics of those seconds.
#include <benchmark/benchmark.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/raw_ragdoll_scene.h"
#include "engine/assets/assets.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/prefs/run_prefs.h"
#include "game/data/level_config.h"
#include "game/data/save_manager.h"
#include "game/game.h"

namespace {

using namespace duvetta;
using physics_test::kStepSeconds;
using physics_test::PushAt;
using physics_test::StepFigures;
using physics_test::TimeIteration;

constexpr int kSteps = 1000;
constexpr double kPlayFrameSeconds = 1.0 / 60;  // the headless loop's frame
// The heaviest level of the campaign so far: most ragdolls (the player, two
// partners, a cat and a baby).
constexpr const char* kHeaviestLevel = "Level_10";

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w).normalized(); }
btTransform Bt(const RigidPose& p) { return btTransform(Bt(p.rotation), Bt(p.position)); }

std::string LevelPath(const std::string& name) { return name.rfind("levels/", 0) == 0 ? name : "levels/" + name; }

// The level as the game runs it, headless.
struct GameLevel {
  explicit GameLevel(const std::string& name) : rt(RuntimeOptions{.seed = 1}) {
    InstallGame(rt, DUVETTA_CONTENT_DIR);
    Input::SetScreenSize({720, 1280});
    auto* config = dynamic_cast<BaseLevelConfig*>(rt.Get<AssetDatabase>().LoadPath(LevelPath(name)));
    LevelOrder* order = LevelOrder::Instance();
    if (!config || !order) {
      std::fprintf(stderr, "%s: no such level configuration\n", LevelPath(name).c_str());
      std::exit(1);
    }
    const auto& configs = order->LevelConfigs();
    const auto at = std::find(configs.begin(), configs.end(), config);
    if (at != configs.end()) {
      number = int(at - configs.begin()) + 1;
    } else {
      order->_levelConfigs = {config};
    }
    SaveManager::savedData().LevelForPlayer = number;
    rt.Scenes().LoadSceneNow(0);
    rt.RunFrames(3, kStepSeconds);
    for (Rigidbody* rb : FindObjectsOfType<Rigidbody>()) {
      if (rb->GetGameObject().Layer() == 8) ragdoll.push_back(rb);
      (rb->IsKinematic() ? kinematic : rb->GetGameObject().Layer() == 8 ? ragdollBodies : otherBodies)++;
    }
    joints = Physics::World().JointCount();
  }
  void Kick(int step) {
    int body;
    btVector3 kick;
    if (PushAt(step, int(ragdoll.size()), body, kick))
      ragdoll[size_t(body)]->AddForce({kick.x(), kick.y(), kick.z()}, ForceMode::VelocityChange);
  }
  // Kept out of line, so a profiler can count the steps alone (callgrind --toggle-collect).
  [[gnu::noinline]] void Step(int step) {
    Kick(step);
    rt.Frame(kStepSeconds);
  }
  // One frame of headless play; steps counts the physics steps so far.
  [[gnu::noinline]] void PlayFrame(int frame, int& steps) {
    const int stepsAfter = int((frame + 1) * kPlayFrameSeconds / kStepSeconds + 1e-6);
    for (; steps < stepsAfter; ++steps) Kick(steps);
    rt.Frame(kPlayFrameSeconds);
  }
  Runtime rt;
  std::vector<Rigidbody*> ragdoll;
  int number = 1, ragdollBodies = 0, otherBodies = 0, kinematic = 0, joints = 0;
};

// The raw world's contacts combine the colliders' materials as the engine's do
// (average by default, Bullet's own would multiply): a contact callback for the
// objects that carry the mark, the engine's callback for the others.
constexpr int kRawObjectMark = 0x5241;
ContactAddedCallback g_engineContactCallback = nullptr;

bool OnRawContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0, int index0,
                       const btCollisionObjectWrapper* wrap1, int part1, int index1) {
  const btCollisionObject* a = wrap0->getCollisionObject();
  const btCollisionObject* b = wrap1->getCollisionObject();
  if (a->getUserIndex3() != kRawObjectMark || b->getUserIndex3() != kRawObjectMark)
    return g_engineContactCallback && g_engineContactCallback(point, wrap0, part0, index0, wrap1, part1, index1);
  const auto& ma = *static_cast<const PhysicMaterial*>(a->getUserPointer());
  const auto& mb = *static_cast<const PhysicMaterial*>(b->getUserPointer());
  point.m_combinedFriction = CombineMaterial(ma.friction, mb.friction, ma.frictionCombine, mb.frictionCombine);
  point.m_combinedRestitution = CombineMaterial(ma.bounciness, mb.bounciness, ma.bounceCombine, mb.bounceCombine);
  return true;
}

// The same bodies, colliders and joints on raw Bullet, read from the game's world.
class RawLevel {
 public:
  explicit RawLevel(const GameLevel& game) {
    if (gContactAddedCallback != &OnRawContactAdded) g_engineContactCallback = gContactAddedCallback;
    gContactAddedCallback = &OnRawContactAdded;
    PhysicsWorld& w = Physics::World();
    world_.setGravity(Bt(w.GetGravity()));
    world_.getSolverInfo().m_numIterations = w.GetSolverIterations();
    world_.getSolverInfo().m_restitutionVelocityThreshold = 2;
    world_.getDispatchInfo().m_deterministicOverlappingPairs = true;
    for (int a = 0; a < kLayerCount; ++a)
      for (int b = 0; b < kLayerCount; ++b)
        if (w.GetLayerCollision(a, b)) masks_[a] |= LayerBit(b);

    std::vector<Rigidbody*> all = FindObjectsOfType<Rigidbody>();
    for (Rigidbody* rb : all) AddBody(w, *rb);
    for (Collider* c : FindObjectsOfType<Collider>())
      if (!c->AttachedRigidbody() && c->WorldCollider()) AddStatic(w, c->WorldCollider());
    for (ConfigurableJoint* j : FindObjectsOfType<ConfigurableJoint>())
      if (j->WorldJoint()) AddJoint(w, *j);
    for (Rigidbody* rb : game.ragdoll) ragdoll_.push_back(bodyOf_[rb]);
  }
  // Plays the game on for the run's steps and keeps where its kinematic bodies went.
  void RecordScenery(GameLevel& game) {
    if (kinematic_.empty()) return;
    PhysicsWorld& w = Physics::World();
    poses_.assign(size_t(kSteps) * kinematic_.size(), btTransform::getIdentity());
    for (int step = 0; step < kSteps; ++step) {
      game.Step(step);
      for (size_t k = 0; k < kinematic_.size(); ++k) {
        const Kinematic& body = kinematic_[k];
        btTransform& pose = poses_[size_t(step) * kinematic_.size() + k];
        pose = w.IsValid(body.id) ? Bt(w.GetPose(body.id)) * body.comFrame
               : step > 0         ? poses_[size_t(step - 1) * kinematic_.size() + k]
                                  : body.body->getWorldTransform();
      }
    }
  }
  ~RawLevel() {
    for (auto& c : constraints_) world_.removeConstraint(c.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
    for (auto& o : statics_) world_.removeCollisionObject(o.get());
    gContactAddedCallback = g_engineContactCallback;
  }
  [[gnu::noinline]] void Step(int step) {
    int body;
    btVector3 kick;
    if (PushAt(step, int(ragdoll_.size()), body, kick)) {
      ragdoll_[size_t(body)]->activate(true);
      ragdoll_[size_t(body)]->setLinearVelocity(ragdoll_[size_t(body)]->getLinearVelocity() + kick);
    }
    // Bullet takes a kinematic body's velocity from its last transform to this one.
    if (!poses_.empty())
      for (size_t k = 0; k < kinematic_.size(); ++k)
        kinematic_[k].body->setWorldTransform(poses_[size_t(step % kSteps) * kinematic_.size() + k]);
    world_.stepSimulation(kStepSeconds, 0, kStepSeconds);
  }

 private:
  // The collider's shape with the object's scale baked in, and its centre offset.
  btCollisionShape* Shape(const ColliderDesc& d, btVector3& center) {
    const ColliderGeometry& g = d.geometry;
    const Vector3 s{std::fabs(g.scale.x), std::fabs(g.scale.y), std::fabs(g.scale.z)};
    center = Bt(Vector3::Scale(g.center, g.scale));
    std::unique_ptr<btCollisionShape> shape;
    if (g.shape == ColliderShape::Box) {
      const btVector3 half = Bt(Vector3::Scale(g.size, s) * 0.5f);
      auto box = std::make_unique<btBoxShape>(half);
      box->setMargin(std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
      shape = std::move(box);
    } else if (g.shape == ColliderShape::Sphere) {
      shape = std::make_unique<btSphereShape>(g.radius * std::max({s.x, s.y, s.z}));
    } else {
      const int axis = int(g.direction);
      const float radius = g.radius * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float cylinder = std::max(g.height * s[axis], 2 * radius) - 2 * radius;
      if (axis == 0)
        shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
      else if (axis == 2)
        shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      else
        shape = std::make_unique<btCapsuleShape>(radius, cylinder);
    }
    shapes_.push_back(std::move(shape));
    return shapes_.back().get();
  }

  void SetMaterial(btCollisionObject& object, const PhysicMaterial& material) {
    materials_.push_back(material);
    object.setFriction(material.friction);
    object.setRestitution(material.bounciness);
    object.setUserPointer(&materials_.back());
    object.setUserIndex3(kRawObjectMark);
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  }

  void AddStatic(PhysicsWorld& w, ColliderId id) {
    const ColliderDesc& d = *w.GetColliderDesc(id);
    btVector3 center;
    btCollisionShape* shape = Shape(d, center);
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape);
    object->setWorldTransform(Bt(d.pose) * btTransform(btQuaternion::getIdentity(), center));
    SetMaterial(*object, d.material);
    if (d.isTrigger) object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world_.addCollisionObject(object.get(), int(LayerBit(d.layer)), int(masks_[d.layer]));
    statics_.push_back(std::move(object));
  }

  void AddBody(PhysicsWorld& w, Rigidbody& rb) {
    const BodyId id = rb.WorldBody();
    const btTransform pivot = Bt(w.GetPose(id));
    // The solid colliders: one is the body's shape in its own frame, several a compound
    // about the centre of mass (the bed's joint body has none).
    std::vector<std::pair<btCollisionShape*, btTransform>> solid;
    int layer = rb.GetGameObject().Layer();
    PhysicMaterial material;
    for (ColliderId cid : w.GetColliders(id)) {
      const ColliderDesc& d = *w.GetColliderDesc(cid);
      if (d.isTrigger || !d.enabled) continue;
      btVector3 center;
      btCollisionShape* shape = Shape(d, center);
      solid.push_back({shape, Bt(d.pose) * btTransform(btQuaternion::getIdentity(), center)});
      if (solid.size() == 1) {
        layer = d.layer;
        material = d.material;
      }
    }
    btCollisionShape* shape = nullptr;
    btTransform comFrame = btTransform::getIdentity();
    if (solid.size() == 1) {
      shape = solid[0].first;
      comFrame = solid[0].second;
    } else if (solid.empty()) {
      shapes_.push_back(std::make_unique<btEmptyShape>());
      shape = shapes_.back().get();
    } else {
      comFrame.setOrigin(Bt(w.GetCenterOfMass(id)));
      auto compound = std::make_unique<btCompoundShape>();
      for (const auto& [child, frame] : solid) compound->addChildShape(comFrame.inverse() * frame, child);
      shape = compound.get();
      shapes_.push_back(std::move(compound));
    }
    const bool kinematic = rb.IsKinematic();
    const float mass = kinematic ? 0 : rb.Mass();
    // The engine's inertia (uniform density over the colliders), so both worlds turn alike.
    const btVector3 inertia = mass > 0 ? Bt(w.GetInertiaTensor(id)) : btVector3(0, 0, 0);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pivot * comFrame;
    const float dt = kStepSeconds;
    auto damping = [dt](float drag) { return 1 - std::pow(1 / (1 + drag * dt), 1 / dt); };
    info.m_linearDamping = damping(rb.Drag());
    info.m_angularDamping = damping(rb.AngularDrag());
    auto body = std::make_unique<btRigidBody>(info);
    SetMaterial(*body, material);
    if (kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
      kinematic_.push_back({id, body.get(), comFrame});
    } else {
      const float energy = rb.SleepThreshold();
      const float largest = std::max({inertia.x(), inertia.y(), inertia.z()});
      body->setSleepingThresholds(std::sqrt(2 * energy), std::sqrt(2 * energy * mass / largest));
    }
    world_.addRigidBody(body.get(), int(LayerBit(layer)), int(masks_[layer]));
    bodyOf_[&rb] = body.get();
    comOf_[&rb] = comFrame;
    iterations_[&rb] = rb.SolverIterations() + rb.SolverVelocityIterations();
    bodies_.push_back(std::move(body));
  }

  void AddJoint(PhysicsWorld& w, ConfigurableJoint& j) {
    const ConfigurableJointDesc& d = *w.GetConfigurableJoint(j.WorldJoint());
    Rigidbody& own = *j.GetGameObject().GetComponent<Rigidbody>();
    Rigidbody* connected = j.ConnectedBody();
    if (!connected || !bodyOf_.count(connected)) return;
    // The joint frame where the engine sets it up: axis, secondary axis and the anchor on
    // the own body; the same world frame seen from the connected body.
    btVector3 x = Bt(d.axis).normalized();
    btVector3 y = Bt(d.secondaryAxis);
    y = (y - x * x.dot(y)).normalized();
    const btVector3 z = x.cross(y);
    const btTransform frameOwn(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()), Bt(d.anchor));
    const btTransform ownPivot = Bt(w.GetPose(own.WorldBody())), connectedPivot = Bt(w.GetPose(connected->WorldBody()));
    const btTransform frameConnected = connectedPivot.inverse() * ownPivot * frameOwn;
    btRigidBody& a = *bodyOf_[connected];
    btRigidBody& b = *bodyOf_[&own];
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, comOf_[connected].inverse() * frameConnected,
                                                                  comOf_[&own].inverse() * frameOwn, RO_XYZ);
    for (int axis = 0; axis < 6; ++axis) joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    const JointMotion linear[3] = {d.xMotion, d.yMotion, d.zMotion};
    for (int i = 0; i < 3; ++i) {
      if (linear[i] == JointMotion::Locked)
        joint->setLimit(i, 0, 0);
      else if (linear[i] == JointMotion::Limited)
        joint->setLimit(i, -d.linearLimit.limit, d.linearLimit.limit);
      else
        joint->setLimit(i, 1, -1);
    }
    const float rad = 3.14159265f / 180;
    auto angular = [&](int axis, JointMotion motion, float low, float high) {
      if (motion == JointMotion::Locked)
        joint->setLimit(3 + axis, 0, 0);
      else if (motion == JointMotion::Limited)
        joint->setLimit(3 + axis, low * rad, high * rad);
      else
        joint->setLimit(3 + axis, 1, -1);
    };
    angular(0, d.angularXMotion, std::min(d.lowAngularXLimit.limit, d.highAngularXLimit.limit),
            std::max(d.lowAngularXLimit.limit, d.highAngularXLimit.limit));
    angular(1, d.angularYMotion, -std::fabs(d.angularYLimit.limit), std::fabs(d.angularYLimit.limit));
    angular(2, d.angularZMotion, -std::fabs(d.angularZLimit.limit), std::fabs(d.angularZLimit.limit));
    if (d.slerpDrive.spring > 0 || d.slerpDrive.damper > 0)
      for (int axis = 3; axis < 6; ++axis) {
        joint->enableSpring(axis, true);
        joint->setStiffness(axis, d.slerpDrive.spring);
        joint->setDamping(axis, d.slerpDrive.damper);
        joint->setEquilibriumPoint(axis, 0);
      }
    const int iterations = std::max({iterations_[&own], iterations_[connected], world_.getSolverInfo().m_numIterations});
    joint->setOverrideNumSolverIterations(iterations);
    world_.addConstraint(joint.get(), !d.enableCollision);
    constraints_.push_back(std::move(joint));
  }

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  uint32_t masks_[kLayerCount] = {};
  std::deque<PhysicMaterial> materials_;  // one per object, pointed at by its user pointer
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
  std::map<const Rigidbody*, btRigidBody*> bodyOf_;
  std::map<const Rigidbody*, btTransform> comOf_;
  std::map<const Rigidbody*, int> iterations_;
  std::vector<btRigidBody*> ragdoll_;
  struct Kinematic {
    BodyId id;
    btRigidBody* body;
    btTransform comFrame;
  };
  std::vector<Kinematic> kinematic_;
  std::vector<btTransform> poses_;  // per step, per kinematic body: its centre-of-mass transform
};

struct Figures {
  std::string level;
  double gameMicrosecondsPerStep = 0, playMillisecondsPerGameSecond = 0, rawMicrosecondsPerStep = 0;
  int number = 1, ragdollBodies = 0, otherBodies = 0, kinematic = 0, joints = 0;
};
std::vector<Figures> g_figures;  // one per level, in the order given

void GameLevelStep(benchmark::State& state, Figures& f) {
  double seconds = 0;
  for (auto _ : state) {
    GameLevel game(f.level);
    f.number = game.number;
    f.ragdollBodies = game.ragdollBodies;
    f.otherBodies = game.otherBodies;
    f.kinematic = game.kinematic;
    f.joints = game.joints;
    seconds += TimeIteration(state, [&] {
      for (int step = 0; step < kSteps; ++step) game.Step(step);
    });
  }
  f.gameMicrosecondsPerStep = seconds / (double(state.iterations()) * kSteps) * 1e6;
  state.counters["us_per_step"] = f.gameMicrosecondsPerStep;
}

// The same game seconds as kSteps steps, at the headless loop's frame rate.
void HeadlessPlay(benchmark::State& state, Figures& f) {
  const int frames = int(std::lround(kSteps * kStepSeconds / kPlayFrameSeconds));
  double seconds = 0;
  for (auto _ : state) {
    GameLevel game(f.level);
    int steps = 0;
    seconds += TimeIteration(state, [&] {
      for (int frame = 0; frame < frames; ++frame) game.PlayFrame(frame, steps);
    });
  }
  f.playMillisecondsPerGameSecond = seconds / (double(state.iterations()) * kSteps * kStepSeconds) * 1e3;
  state.counters["ms_per_game_s"] = f.playMillisecondsPerGameSecond;
}

void RawBulletLevelStep(benchmark::State& state, Figures& f) {
  double seconds = 0;
  for (auto _ : state) {
    GameLevel game(f.level);  // the source of the bodies and of the scenery's moves, not timed
    RawLevel raw(game);
    raw.RecordScenery(game);
    seconds += TimeIteration(state, [&] {
      for (int step = 0; step < kSteps; ++step) raw.Step(step);
    });
  }
  f.rawMicrosecondsPerStep = seconds / (double(state.iterations()) * kSteps) * 1e6;
  state.counters["us_per_step"] = f.rawMicrosecondsPerStep;
}

// Takes the --level=NAME arguments out of argv.
std::vector<std::string> TakeLevels(int& argc, char** argv) {
  std::vector<std::string> levels;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--level=", 8) == 0) {
      levels.emplace_back(argv[i] + 8);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (levels.empty()) levels = {"Level_01", "Level_02", kHeaviestLevel};
  return levels;
}

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  const std::vector<std::string> levels = TakeLevels(argc, argv);
  g_figures.resize(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    Figures& f = g_figures[i];
    f.level = levels[i];
    auto add = [&](const char* what, void (*run)(benchmark::State&, Figures&)) {
      benchmark::RegisterBenchmark((std::string(what) + "/" + f.level).c_str(),
                                   [run, &f](benchmark::State& s) { run(s, f); })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->MinTime(2.0);
    };
    add("BM_GameLevelStep", GameLevelStep);
    add("BM_HeadlessPlay", HeadlessPlay);
    add("BM_RawBulletLevelStep", RawBulletLevelStep);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const Figures& f : g_figures) {
    if (f.gameMicrosecondsPerStep <= 0 || f.rawMicrosecondsPerStep <= 0) continue;
    std::printf(
        "\n%s as level %d, the whole game headless (%d ragdoll bodies, %d other bodies, %d kinematic, %d joints),"
        " %d steps of %.0f ms:\n",
        f.level.c_str(), f.number, f.ragdollBodies, f.otherBodies, f.kinematic, f.joints, kSteps, kStepSeconds * 1000);
    std::printf("  game, one step and its frame    %8.1f us/step\n", f.gameMicrosecondsPerStep);
    std::printf("  raw Bullet, same bodies         %8.1f us/step  (reference)\n", f.rawMicrosecondsPerStep);
    std::printf("  game / raw, per step            %8.2f  (target at most 1.10)\n",
                f.gameMicrosecondsPerStep / f.rawMicrosecondsPerStep);
    if (f.playMillisecondsPerGameSecond <= 0) continue;
    const double rawPerSecond = f.rawMicrosecondsPerStep / (kStepSeconds * 1e3);
    std::printf(
        "  headless play, 60 frames a second %6.1f ms per game second, raw %.1f ms: %.2f  (target at most 1.15)\n",
        f.playMillisecondsPerGameSecond, rawPerSecond, f.playMillisecondsPerGameSecond / rawPerSecond);
  }
  return 0;
}
