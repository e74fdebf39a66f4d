/*
 * Checks how shared instances are found, made, cached and dropped. Component singletons are looked
 * up in the scene and, if their type is marked, created when none is found; an abstract one has to
 * register itself; a configuration asset comes from a loader that ConfigFixture backs with a map.
 * The tests ask for an instance again after a repeated call, a destruction, a scene change or a
 * new runtime, to see whether the cached pointer is rightly kept or given up. The last test covers
 * the accessor that survives scene loads and the root objects that survive with it.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/framework/delay_action.h"
#include "game/framework/entities.h"
#include "game/framework/event_bus.h"
#include "game/framework/singleton.h"

namespace duvetta {
namespace framework_test {

// Marked for creation on demand, and not registered: named from its C++ name.
class AutoThing : public Singleton<AutoThing>, public AutoCreateSingeltonAttribute {
 public:
  // Counting the calls lets a test tell that the hook ran exactly once for an instance made on
  // demand.
  void Awake() override { ++awakeCount; }
  int awakeCount = 0;
};

// Marked through its base.
class MarkedBase : public AutoCreateSingeltonAttribute {};
class InheritsMark : public Singleton<InheritsMark>, public MarkedBase {};

// Not marked: only found, never made.
class LevelThing : public Singleton<LevelThing> {
 public:
  int level = 0;
};

}  // namespace framework_test

namespace {

using framework_test::AutoThing;
using framework_test::InheritsMark;
using framework_test::LevelThing;

template <class T>
size_t CountOf() {
  // The argument true includes inactive objects. That is how a test can count one LevelThing while
  // Instance() returns null for it.
  return FindObjectsOfType<T>(true).size();
}

struct SingletonFixture : testing::Test {
  Runtime rt;
};

TEST_F(SingletonFixture, MarkedTypesAreCreatedOnDemandOnceWithTheirQualifiedName) {
  struct Case {
    // Returning the common base lets unrelated singleton types share one table and one loop.
    std::function<Component*()> instance;
    std::function<size_t()> count;
    std::string objectName;
  };
  // A registered type gives its registered name. AutoThing is not registered, so
  // duvetta::framework_test::AutoThing becomes "duvetta.framework_test.AutoThing". Both forms then
  // get "_GameObject" appended.
  const Case cases[] = {
      {[] { return Singleton<EventisManager>::Instance(); }, CountOf<EventisManager>,
       "_Scripts.Patterns.Events.EventisManager_GameObject"},
      {[] { return DelayAction::Instance(); }, CountOf<DelayAction>, "_Scripts.Utils.DelayAction_GameObject"},
      {[] { return EntitiesManager::Instance(); }, CountOf<EntitiesManager>,
       "_Scripts.Entities.EntitiesManager_GameObject"},
      {[] { return AutoThing::Instance(); }, CountOf<AutoThing>, "duvetta.framework_test.AutoThing_GameObject"},
      {[] { return InheritsMark::Instance(); }, CountOf<InheritsMark>, "duvetta.framework_test.InheritsMark_GameObject"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objectName);
    Component* first = c.instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().Name(), c.objectName);
    // The second request must return the same component, and the count of one confirms that no
    // further object was made along the way.
    EXPECT_EQ(c.instance(), first);
    EXPECT_EQ(c.count(), 1u);
  }
  AutoThing* made = AutoThing::Instance();
  EXPECT_TRUE(made->isCreatedOnLevel);
  EXPECT_EQ(made->awakeCount, 1);  // its creation hook ran at once
}

TEST_F(SingletonFixture, PlacedInstanceIsFoundAndNotMarkedAsCreated) {
  auto* placed = GameObject::Create("placed")->AddComponent<AutoThing>();
  EXPECT_EQ(AutoThing::Instance(), placed);
  // The flag tells an instance found in the scene from one that Instance() had to make.
  EXPECT_FALSE(placed->isCreatedOnLevel);
  EXPECT_EQ(CountOf<AutoThing>(), 1u);
}

TEST_F(SingletonFixture, InactiveInstancesAreNotFound) {
  GameObject* off = GameObject::Create("off");
  off->AddComponent<AutoThing>();
  off->AddComponent<LevelThing>();
  off->SetActive(false);
  // The only AutoThing is inactive and therefore not found, so a marked type gets a second, active
  // instance beside it.
  AutoThing* made = AutoThing::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(&made->GetGameObject(), off);
  EXPECT_TRUE(made->isCreatedOnLevel);
  EXPECT_EQ(LevelThing::Instance(), nullptr);  // unmarked: none, and nothing is made
  EXPECT_EQ(CountOf<LevelThing>(), 1u);
}

TEST_F(SingletonFixture, AfterASceneChangeTheNewScenesInstanceIsReturned) {
  auto build = [](int level) {
    // Captures level by value, because the builder runs when its scene loads, long after the call
    // to build has returned.
    return [level](Scene&) { GameObject::Create("thing")->AddComponent<LevelThing>()->level = level; };
  };
  rt.Scenes().SetBuildList({{"one", build(1)}, {"two", build(2)}});
  rt.Scenes().LoadSceneNow(0);
  ASSERT_NE(LevelThing::Instance(), nullptr);
  EXPECT_EQ(LevelThing::Instance()->level, 1);
  rt.Scenes().LoadScene(1);
  // LoadScene is given a frame before the new scene is examined, whereas LoadSceneNow above can be
  // followed by a lookup directly.
  rt.Frame(0.01);
  ASSERT_NE(LevelThing::Instance(), nullptr);
  // A cached pointer to the first scene's object would be stale here; a value of 2 shows that the
  // lookup was done afresh.
  EXPECT_EQ(LevelThing::Instance()->level, 2);
}

TEST(SingletonRuns, EveryRuntimeStartsWithoutCachedInstances) {
  for (int run = 0; run < 3; ++run) {  // runtimes at the same address, one after another
    // With a repeated address, a cache that recognised its runtime by address alone would hand
    // back an instance destroyed in the previous round.
    Runtime rt;
    AutoThing* made = AutoThing::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isCreatedOnLevel);
    EXPECT_EQ(CountOf<AutoThing>(), 1u);
    {
      Runtime nested;  // a runtime inside another has its own slots
      EXPECT_NE(AutoThing::Instance(), nullptr);
      EXPECT_EQ(CountOf<AutoThing>(), 1u);
    }
    // The nested runtime made and dropped its own AutoThing without disturbing the outer one's
    // cached instance.
    EXPECT_EQ(AutoThing::Instance(), made);
  }
}

// --- SingletonFromAbstractClass -------------------------------------------------

class AbstractControl : public SingletonFromAbstractClass<AbstractControl> {
 public:
  virtual int Kind() const = 0;
  // Registration happens only here. A derived class that overrides Awake must call this version or
  // set the instance itself, or Instance() will keep failing.
  void Awake() override { SetInstance(this); }
};
class ControlA : public AbstractControl {
 public:
  int Kind() const override { return 1; }
};
class ControlB : public AbstractControl {
 public:
  int Kind() const override { return 2; }
};

TEST_F(SingletonFixture, AbstractSingletonFailsUntilSetThenKeepsTheLastRegistered) {
  // Turns the exception into a string, so a call that wrongly succeeds shows up as "no failure" in
  // the comparison.
  auto message = [] {
    try {
      AbstractControl::Instance();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(message(), "Instance is not set");
  GameObject* a = GameObject::Create("a");
  a->AddComponent<ControlA>();
  EXPECT_EQ(AbstractControl::Instance()->Kind(), 1);
  GameObject::Create("b")->AddComponent<ControlB>();
  EXPECT_EQ(AbstractControl::Instance()->Kind(), 2);
  // Destroys the ControlB, which registered last. The ControlA still exists, but there is no
  // falling back to it, so Instance() fails again.
  Destroy(AbstractControl::Instance());
  rt.Frame(0.01);
  EXPECT_EQ(message(), "Instance is not set");  // a destroyed instance counts as absent
}

// --- SingletonScriptableObject ----------------------------------------------------

class TestSettingsSO : public SingletonScriptableObject<TestSettingsSO> {
 public:
  void OnInitialize() override { ++initializeCount; }
  int initializeCount = 0;
};
// A valid asset of the wrong type, used to make the type check fail.
class OtherAsset : public Asset {};

}  // namespace

// The full registered name is the one quoted in the wrong-type error, while the loader is asked
// only for its last part, "TestSettingsSO".
DUVETTA_REGISTER_PLAIN(TestSettingsSO, Asset, "Duvetta.Tests.TestSettingsSO");

namespace {

struct ConfigFixture : SingletonFixture {
  // Owns the assets. The loader hands out raw pointers, so an entry must stay here for as long as
  // a test uses its instance.
  std::map<std::string, std::unique_ptr<Asset>> folder;
  std::vector<std::string> requests;
  void SetUp() override {
    ConfigAssetLoader() = [this](const std::string& name) -> Asset* {
      // Recorded before the search, so requests that find nothing are counted too.
      requests.push_back(name);
      auto it = folder.find(name);
      return it == folder.end() ? nullptr : it->second.get();
    };
  }
};

TEST_F(ConfigFixture, AssetIsLoadedOnceByItsShortNameAndInitialisedOnce) {
  folder["TestSettingsSO"] = std::make_unique<TestSettingsSO>();
  TestSettingsSO* first = TestSettingsSO::Instance();
  ASSERT_EQ(first, folder["TestSettingsSO"].get());
  EXPECT_EQ(TestSettingsSO::Instance(), first);
  // Two calls to Instance() led to one request, so the second was answered from the cache.
  EXPECT_EQ(requests, std::vector<std::string>{"TestSettingsSO"});
  EXPECT_EQ(first->initializeCount, 1);
}

TEST_F(ConfigFixture, MissingAssetGivesNoneAndIsAskedForAgain) {
  EXPECT_EQ(TestSettingsSO::Instance(), nullptr);
  EXPECT_EQ(TestSettingsSO::Instance(), nullptr);
  // A miss is not cached: both calls reached the loader, which is why an asset added afterwards is
  // found without a restart.
  EXPECT_EQ(requests.size(), 2u);
  folder["TestSettingsSO"] = std::make_unique<TestSettingsSO>();
  ASSERT_NE(TestSettingsSO::Instance(), nullptr);
  EXPECT_EQ(TestSettingsSO::Instance()->initializeCount, 1);
}

TEST_F(ConfigFixture, AssetOfAnotherTypeOrNoLoaderIsReportedAndGivesNone) {
  folder["TestSettingsSO"] = std::make_unique<OtherAsset>();
  CaptureLog log;
  EXPECT_EQ(TestSettingsSO::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "asset 'TestSettingsSO' is not a Duvetta.Tests.TestSettingsSO"), 1);
  // The wrong-typed asset was not cached either, so the next call tries to load again and meets
  // the empty loader.
  ConfigAssetLoader() = nullptr;
  EXPECT_EQ(TestSettingsSO::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "no asset loader is installed"), 1);
}

// --- objects that survive scene loads ---------------------------------------------

TEST_F(SingletonFixture, SecondAccessorRemovesItselfAndTheFirstKeepsTheSurvivingRoots) {
  rt.Scenes().SetBuildList({{"one", {}}, {"two", {}}});
  rt.Scenes().LoadSceneNow(0);
  GameObject* holder = GameObject::Create("services");
  // The hook runs during AddComponent, so the rename and the move to the surviving scene can be
  // checked without a frame.
  auto* first = holder->AddComponent<DontdestroyOnLoadAccessor>();
  EXPECT_EQ(holder->Name(), "_Scripts.Services.DontdestroyOnLoadAccessor");
  EXPECT_EQ(&holder->GetScene(), &rt.Scenes().DontDestroyScene());
  GameObject* keeper = GameObject::Create("keeper");
  DontDestroyOnLoad(*keeper);

  GameObject* other = GameObject::Create("other");
  // A Handle reads as empty once its component is destroyed, whereas a raw pointer would dangle
  // and could not be tested.
  Handle<DontdestroyOnLoadAccessor> second(other->AddComponent<DontdestroyOnLoadAccessor>());
  rt.Frame(0.01);
  EXPECT_FALSE(second);
  // Only the surplus component goes; its object remains and is not renamed.
  EXPECT_EQ(other->Name(), "other");
  EXPECT_EQ(DontdestroyOnLoadAccessor::Instance(), first);

  auto* finder = GameObject::Create("finder")->AddComponent<FindDontDestroyOnLoad>();
  rt.Frame(0.01);  // Start stores the roots
  // Just holder and keeper were moved to the surviving scene. The objects other and finder stay in
  // the loaded one and are not listed.
  ASSERT_EQ(finder->rootsFromDontDestroyOnLoad.size(), 2u);
  EXPECT_EQ(finder->rootsFromDontDestroyOnLoad[0].Get(), holder);
  EXPECT_EQ(finder->rootsFromDontDestroyOnLoad[1].Get(), keeper);

  rt.Scenes().LoadScene(1);
  rt.Frame(0.01);
  EXPECT_EQ(DontdestroyOnLoadAccessor::Instance(), first);
  EXPECT_EQ(first->GetAllRootsOfDontDestroyOnLoad().size(), 2u);
}

}  // namespace
}  // namespace duvetta
