/*
 * Pins down the order in which the runtime calls component and system hooks, and what creating,
 * switching, destroying, copying and looking up objects does. Recorder components append each hook
 * call to one shared list; a test builds a few objects, drops the setup calls with Take, runs
 * frames of a chosen length and compares the list. The frame length matters: 0.02 s brings a
 * physics step, while the shorter frames used here bring none. Later tests cover copies and their
 * references, transforms, lookups and systems.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/reflect.h"

namespace duvetta {
namespace {

// Shared by Recorder, the fixture and the systems at the end, so each test that reads it must
// start by clearing it.
std::vector<std::string> g_calls;

// Records every hook as "<object name>.<Hook>"; optional actions run inside hooks.
class Recorder : public Component {
 public:
  // Set after AddComponent, so on an active object onAwake comes too late for that object's own
  // Awake. Each action runs after its hook is logged, which puts the calls it causes behind the
  // hook in the list.
  std::function<void(Recorder&)> onAwake, onUpdate, onStart, onDisable;
  void Awake() override {
    Log("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override {
    Log("Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    Log("Update");
    if (onUpdate) onUpdate(*this);
  }
  void PhysicsUpdate() override { Log("PhysicsUpdate"); }
  void OnDisable() override {
    Log("OnDisable");
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override { Log("OnDestroy"); }
  void Log(const char* hook) { g_calls.push_back(GetGameObject().Name() + "." + hook); }
};

class Lifecycle : public testing::Test {
 protected:
  // Drops whatever an earlier test left behind. rt is a member, so it already exists when this
  // runs and is new for each test.
  void SetUp() override { g_calls.clear(); }
  // Returns the calls so far and empties the list, so each check sees only what happened since the
  // last one.
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
  Runtime rt;
};

using Calls = std::vector<std::string>;

TEST_F(Lifecycle, CreateRunsAwakeEnableThenStartBeforeFirstUpdate) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
  rt.Frame(0.02);  // one physics step and one update
  // Start is held back until the first frame, and there it comes before the physics step as well
  // as before Update.
  EXPECT_EQ(Take(), (Calls{"a.Start", "a.PhysicsUpdate", "a.Update"}));
  rt.Frame(0.01);  // not enough game time for a step
  EXPECT_EQ(Take(), (Calls{"a.Update"}));
}

TEST_F(Lifecycle, SwitchingParentOffDisablesSubtreeChildrenFirstAndBackParentFirst) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", &parent->GetTransform());
  GameObject* grandchild = GameObject::Create("g", &child->GetTransform());
  for (GameObject* go : {parent, child, grandchild}) go->AddComponent<Recorder>();
  // Drops the Awake and OnEnable calls of the setup.
  Take();
  parent->SetActive(false);
  EXPECT_EQ(Take(), (Calls{"g.OnDisable", "c.OnDisable", "p.OnDisable"}));
  EXPECT_FALSE(grandchild->ActiveInHierarchy());
  // Only the parent's own flag changed. The grandchild keeps its own, so switching the parent back
  // on is enough to bring it back.
  EXPECT_TRUE(grandchild->ActiveSelf());
  rt.Frame(1.0 / 60);
  // Start is still owed at this point, yet an inactive object does not get it.
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"p.OnEnable", "c.OnEnable", "g.OnEnable"}));
}

TEST_F(Lifecycle, ComponentOnInactiveObjectAwakesOnFirstActivation) {
  GameObject* go = GameObject::Create("a");
  // Has to come before AddComponent, which would otherwise run Awake at once.
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(r->IsAwake());
  go->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentRunsNoUpdateAndStartWaitsForEnable) {
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  // Comes before the first frame, so Start has not run yet and stays owed.
  r->SetEnabled(false);
  Take();
  rt.Frame(0.02);
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  rt.Frame(1.0 / 60);
  // No PhysicsUpdate here: the 0.02 s frame used up its step, and 1/60 s, about 0.0167 s, is too
  // short for another.
  EXPECT_EQ(Take(), (Calls{"a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(Lifecycle, DestroyFromInsideUpdateIsDeferredToFrameEnd) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  auto* ra = a->AddComponent<Recorder>();
  b->AddComponent<Recorder>();
  Handle<GameObject> hb(b);
  // Goes through the handle because this action runs again in the second frame, when b is gone.
  // Get then gives null, and Destroy does nothing with it.
  ra->onUpdate = [&](Recorder&) {
    Destroy(hb.Get());
    Destroy(hb.Get());  // twice: nothing more
  };
  rt.Frame(0.001);
  Take();
  EXPECT_FALSE(hb);
  rt.Frame(0.001);
  EXPECT_EQ(Take(), (Calls{"a.Update"}));
}

TEST_F(Lifecycle, DestroyRunsDisableThenDestroyChildrenFirstAndEmptiesHandles) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", &parent->GetTransform());
  auto* rp = parent->AddComponent<Recorder>();
  auto* rc = child->AddComponent<Recorder>();
  Handle<Recorder> hp(rp), hc(rc);
  Handle<GameObject> hchild(child);
  Take();
  // Called between frames, so both objects still get a whole frame with Start and Update. At its
  // end the disables run for the whole tree, children first, and only then the destroys, again
  // children first.
  Destroy(parent);
  EXPECT_TRUE(hp);  // still there until the frame ends
  rt.Frame(0.001);
  EXPECT_EQ(Take(), (Calls{"p.Start", "c.Start", "p.Update", "c.Update", "c.OnDisable", "p.OnDisable", "c.OnDestroy",
                           "p.OnDestroy"}));
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hchild);
  EXPECT_EQ(hp.Get(), nullptr);
  Destroy(hp.Get());  // destroying what is gone does nothing
  rt.Frame(0.01);
}

TEST_F(Lifecycle, ComponentAddedFromCallbackAwakesAtOnceAndUpdatesNextFrame) {
  GameObject* a = GameObject::Create("a");
  auto* r = a->AddComponent<Recorder>();
  GameObject* b = GameObject::Create("b");
  bool added = false;
  // The flag lets only the first update add a component; without it each frame would add one more.
  r->onUpdate = [&](Recorder&) {
    if (!added) {
      added = true;
      b->AddComponent<Recorder>();
    }
  };
  Take();
  rt.Frame(0.001);
  // The new component awakes inside a's Update, but is not started or updated in the running
  // frame.
  EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update", "b.Awake", "b.OnEnable"}));
  rt.Frame(0.001);
  // Starts are run for all components before the first update, which puts b.Start ahead of
  // a.Update.
  EXPECT_EQ(Take(), (Calls{"b.Start", "a.Update", "b.Update"}));
}

TEST_F(Lifecycle, AwakeThatSwitchesItsObjectOffStopsTheWalk) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", &parent->GetTransform());
  // Switched off before the components are added, so both Awakes wait for the activation below and
  // onAwake can be set in time.
  parent->SetActive(false);
  auto* r = parent->AddComponent<Recorder>();
  child->AddComponent<Recorder>();
  r->onAwake = [](Recorder& self) { self.GetGameObject().SetActive(false); };
  parent->SetActive(true);
  // Neither p.OnEnable nor anything of the child follows, since the parent is off again before the
  // walk gets that far.
  EXPECT_EQ(Take(), (Calls{"p.Awake"}));
  EXPECT_FALSE(parent->ActiveSelf());
}

TEST_F(Lifecycle, DisableWhileUpdatingSkipsRemainingUpdatesOfThatComponent) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  auto* ra = a->AddComponent<Recorder>();
  auto* rb = b->AddComponent<Recorder>();
  // Takes effect inside the update walk: b.OnDisable is logged at once, and b.Update is missing
  // although b was started in this frame.
  ra->onUpdate = [&](Recorder&) { rb->SetEnabled(false); };
  Take();
  rt.Frame(0.01);
  EXPECT_EQ(Take(), (Calls{"a.Start", "b.Start", "a.Update", "b.OnDisable"}));
}

// --- instantiate -----------------------------------------------------------------

class Linker : public Component {
 public:
  // Names the fields reflection knows about. runtimeOnly is not among them.
  static void Describe(TypeBuilder<Linker>& t) {
    t.Field("target", &Linker::target);
    t.Field("outside", &Linker::outside);
    t.Field("targets", &Linker::targets);
    t.Field("value", &Linker::value);
  }
  // The handles cover three shapes of reference: to a transform, to an object and, in a list, to
  // components.
  Handle<Transform> target;
  Handle<GameObject> outside;
  std::vector<Handle<Linker>> targets;
  int value = 0;
  int runtimeOnly = 0;
};
DUVETTA_REGISTER(Linker, Component, "Tests.Linker");

TEST_F(Lifecycle, SceneRootsThatMoveToDontDestroyOnLoadInAwakeLeaveNoRootUnwoken) {
  // The objects a and c leave the scene's roots in their own Awake, while the roots are being
  // walked. A walk by index would then step over b and d, as each moves into the freed place. It
  // relies on Awake waiting until this function returns, since onAwake is set after AddComponent.
  rt.Scenes().BuildScene("roots", [](Scene&) {
    for (const char* name : {"a", "b", "c", "d"}) {
      Recorder* r = GameObject::Create(name)->AddComponent<Recorder>();
      if (name[0] == 'a' || name[0] == 'c')
        r->onAwake = [](Recorder& self) { DontDestroyOnLoad(self.GetGameObject()); };
    }
  });
  EXPECT_EQ(Take(),
            (Calls{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable", "d.Awake", "d.OnEnable"}));
}

TEST_F(Lifecycle, InstantiateCopiesTreeAndRemapsInnerReferences) {
  GameObject* outsideObject = GameObject::Create("outside");
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child", &root->GetTransform());
  child->GetTransform().SetLocalPosition({1, 2, 3});
  child->SetLayer(5);
  child->SetTag("Limb");
  auto* link = root->AddComponent<Linker>();
  auto* childLink = child->AddComponent<Linker>();
  link->target = &child->GetTransform();
  link->outside = outsideObject;
  // One entry points to the child's component and one to the component itself; both must lead into
  // the copy.
  link->targets = {childLink, link};
  link->value = 7;
  link->runtimeOnly = 9;

  GameObject* copy = Instantiate(*root, Vector3{10, 0, 0}, Quaternion::Identity());
  ASSERT_NE(copy, nullptr);
  auto* copyLink = copy->GetComponent<Linker>();
  Transform* copyChild = copy->GetTransform().GetChild(0);
  EXPECT_NE(copyLink, link);
  EXPECT_EQ(copyLink->target.Get(), copyChild);
  EXPECT_EQ(copyLink->outside.Get(), outsideObject);  // outside the copied tree: kept
  ASSERT_EQ(copyLink->targets.size(), 2u);
  EXPECT_EQ(copyLink->targets[0].Get(), copyChild->GetGameObject().GetComponent<Linker>());
  EXPECT_EQ(copyLink->targets[1].Get(), copyLink);
  EXPECT_EQ(copyLink->value, 7);
  EXPECT_EQ(copyChild->GetGameObject().Layer(), 5);
  EXPECT_EQ(copyChild->GetGameObject().Tag(), "Limb");
  // The child keeps its local (1, 2, 3) under the new root at (10, 0, 0), unrotated: 11, 2, 3.
  EXPECT_EQ(copyChild->Position(), (Vector3{11, 2, 3}));
  EXPECT_EQ(link->target.Get(), &child->GetTransform());  // the original is untouched

  // Instantiating a component returns the copy's counterpart.
  Linker* viaComponent = Instantiate(*childLink);
  EXPECT_NE(viaComponent, childLink);
  EXPECT_EQ(viaComponent->GetGameObject().Name(), "child");
}

// A component that cannot be copied is left out of a copy (with an error line);
// instantiating one after it still returns the copy's component of its own kind.
TEST_F(Lifecycle, InstantiateOfAComponentFindsItsKindPastOneLeftOut) {
  struct Uncopyable : Component {
    Uncopyable() = default;
    Uncopyable(const Uncopyable&) = delete;
  };
  GameObject* root = GameObject::Create("root");
  // Added first on purpose. With it left out, the components after it move up one place in the
  // copy, so taking the counterpart by position would land on the Linker.
  root->AddComponent<Uncopyable>();
  auto* recorder = root->AddComponent<Recorder>();
  root->AddComponent<Linker>();
  // Has to exist before Instantiate, so that it catches the error line.
  CaptureLog log;
  Recorder* copy = Instantiate(*recorder);
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot be copied; left out of the copy"), 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, recorder);
  EXPECT_EQ(copy, copy->GetComponent<Recorder>());
  const auto* left = root->GetComponent<Uncopyable>();
  EXPECT_EQ(Instantiate(*left), nullptr) << "no copy of a component that cannot be copied";
}

TEST_F(Lifecycle, InstantiateRunsHooksOnceTheWholeCopyExists) {
  GameObject* root = GameObject::Create("t");
  GameObject* child = GameObject::Create("tc", &root->GetTransform());
  root->AddComponent<Recorder>()->onAwake = [](Recorder& self) {
    // the child exists already when the root awakes
    EXPECT_EQ(self.GetTransform().ChildCount(), 1);
  };
  child->AddComponent<Recorder>();
  // Drops the original's calls, so the list below belongs to the copy alone.
  Take();
  Instantiate(*root);
  EXPECT_EQ(Take(), (Calls{"t.Awake", "t.OnEnable", "tc.Awake", "tc.OnEnable"}));
}

// --- transforms ---------------------------------------------------------------------

TEST_F(Lifecycle, SetParentKeepsOrResetsWorldPlacement) {
  GameObject* parent = GameObject::Create("p");
  Transform& pt = parent->GetTransform();
  pt.SetPosition({1, 0, 0});
  pt.SetRotation(Quaternion::AngleAxis(90, Vector3::Up()));
  pt.SetLocalScale({2, 2, 2});
  GameObject* obj = GameObject::Create("o");
  Transform& t = obj->GetTransform();
  t.SetPosition({3, 1, 0});
  t.SetLocalScale({4, 4, 4});

  // With true the world placement stays: a world scale of 4 under a parent scaled by 2 becomes a
  // local scale of 2. Detaching below turns it back into 4.
  t.SetParent(&pt, true);
  EXPECT_NEAR(t.Position().x, 3, 1e-5);
  EXPECT_NEAR(t.Position().y, 1, 1e-5);
  EXPECT_NEAR(t.WorldScale().x, 4, 1e-5);
  EXPECT_NEAR(t.LocalScale().x, 2, 1e-5);

  t.SetParent(nullptr, true);
  EXPECT_NEAR(t.Position().x, 3, 1e-5);
  EXPECT_NEAR(t.LocalScale().x, 4, 1e-5);

  t.SetLocalPosition({0, 0, 1});
  t.SetParent(&pt, false);  // local values kept: +z under a parent turned 90 degrees about y, scaled 2
  // The quarter turn takes +z to +x and the parent's scale doubles it, so 2 is added to the
  // parent's x of 1.
  EXPECT_NEAR(t.Position().x, 1 + 2, 1e-5);
  EXPECT_NEAR(t.Position().z, 0, 1e-5);
  EXPECT_EQ(pt.GetChild(0), &t);
  EXPECT_EQ(t.GetSiblingIndex(), 0);
}

TEST_F(Lifecycle, LookupsFindDepthFirstAndRespectInactive) {
  GameObject* root = GameObject::Create("r");
  GameObject* a = GameObject::Create("a", &root->GetTransform());
  GameObject* a1 = GameObject::Create("a1", &a->GetTransform());
  GameObject* b = GameObject::Create("b", &root->GetTransform());
  a1->AddComponent<Linker>()->value = 1;
  b->AddComponent<Linker>()->value = 2;
  EXPECT_EQ(root->GetComponentInChildren<Linker>()->value, 1);  // depth first: a1 before b
  // Makes a1 inactive through its parent, so lookups pass over it unless they are given true.
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Linker>()->value, 2);
  EXPECT_EQ(root->GetComponentInChildren<Linker>(true)->value, 1);
  std::vector<Linker*> all;
  root->GetComponentsInChildren<Linker>(all, true);
  EXPECT_EQ(all.size(), 2u);
  // The search upwards begins at the object itself, and true is needed because a1 is inactive.
  EXPECT_EQ(a1->GetComponentInParent<Transform>(true), &a1->GetTransform());
  EXPECT_EQ(FindObjectsOfType<Linker>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Linker>(true).size(), 2u);
  EXPECT_EQ(GameObject::Find("b"), b);
  // The path is relative to this transform, and an inactive object is still found.
  EXPECT_EQ(root->GetTransform().Find("a/a1"), &a1->GetTransform());
}

// A small hierarchy of component types: lookups by the exact type, by a base and by an
// interface beside Component, each asked twice (the second ask reads what the first learnt).
class Shape : public Component {};
class Square : public Shape {};
class Rolls {
 public:
  virtual ~Rolls() = default;
};
// Rolls is not a Component, so its part of the object has an address of its own; a lookup by Rolls
// must return the adjusted pointer.
class Round final : public Shape, public Rolls {};

TEST_F(Lifecycle, ComponentLookupsByTypeBaseAndInterfaceAnswerAlikeEveryTime) {
  GameObject* both = GameObject::Create("both");
  Square* square = both->AddComponent<Square>();
  Round* round = both->AddComponent<Round>();
  GameObject* roundOnly = GameObject::Create("round");
  Round* lone = roundOnly->AddComponent<Round>();
  for (int ask = 0; ask < 2; ++ask) {
    SCOPED_TRACE(ask);
    EXPECT_EQ(both->GetComponent<Shape>(), square);  // the first in order
    EXPECT_EQ(both->GetComponent<Round>(), round);
    EXPECT_EQ(both->GetComponent<const Round>(), round);
    EXPECT_EQ(both->GetComponent<Rolls>(), static_cast<Rolls*>(round));
    EXPECT_EQ(both->GetComponent<Linker>(), nullptr);
    // The same type is asked of an object with other components, so an answer remembered for the
    // first object must not be used here. The missing ones are asked twice too.
    EXPECT_EQ(roundOnly->GetComponent<Shape>(), lone);
    EXPECT_EQ(roundOnly->GetComponent<Square>(), nullptr);
    std::vector<Shape*> shapes;
    both->GetComponents(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{square, round}));
    std::vector<Component*> all;
    both->GetComponents(all);
    EXPECT_EQ(all.size(), 3u) << "the transform and both shapes";
  }
}

}  // namespace
}  // namespace duvetta

namespace duvetta {
namespace {

// Systems made on first use from inside another system's hook (an interface system asked for
// by the event system, say) join the walk from the next phase on.
struct LateSystem final : System {
  // Being made in the middle of the BeginFrame walk, it lands ahead of the system that is running
  // and shifts that one back, which could make a walk by index run it twice.
  int Order() const override { return -1000; }  // sorts before the system that makes it
  void BeginFrame() override { g_calls.push_back("late.BeginFrame"); }
  void AfterUpdate() override { g_calls.push_back("late.AfterUpdate"); }
};
struct MakingSystem final : System {
  void BeginFrame() override {
    g_calls.push_back("maker.BeginFrame");
    // Asking three times must still give a single system, seen as one late.BeginFrame in the next
    // frame.
    for (int i = 0; i < 3; ++i) Runtime::Current().Get<LateSystem>();
  }
};

TEST(Systems, OneMadeDuringAPhaseRunsFromTheNextPhase) {
  g_calls.clear();
  Runtime rt;
  rt.Get<MakingSystem>();
  rt.Frame(1.0 / 60);
  // The first frame has no late.BeginFrame, because that phase was already under way, but
  // AfterUpdate of the same frame includes the new system.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"maker.BeginFrame", "late.AfterUpdate"}));
  g_calls.clear();
  rt.Frame(1.0 / 60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.BeginFrame", "maker.BeginFrame", "late.AfterUpdate"}));
}

}  // namespace
}  // namespace duvetta
