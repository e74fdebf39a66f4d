/*
 * Covers small helpers (shuffling, enumeration values, scene names, a constant) and then the
 * object pools. For the pools, PoolFixture keeps an inactive template, and MakePool hands pool
 * descriptions to the component and steps one frame, after which PoolNamed can look inside.
 * Objects leave through GetObjectFromPool and come back through ReturnObjectToPool or by
 * themselves when their lifetime ends, and Parked tells whether one is at rest. Bad names,
 * duplicates and unsuitable templates are checked through the captured log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/data/rules_info.h"
#include "game/framework/object_pool.h"
#include "game/framework/utilities.h"

namespace duvetta {
namespace {

// --- ListExtention.Shuffle ----------------------------------------------------------

TEST(Shuffle, ShortListsStayAsTheyAreAndDrawNothing) {
  Runtime rt;
  // A copy of the generator. If both give the same next number at the end, neither shuffle has
  // drawn from the shared one.
  RandomSource before = ListExtention::rng();
  std::vector<int> empty, one{7};
  // Shuffle works in place and returns a reference to its argument, so the addresses are compared
  // and not just the contents.
  EXPECT_EQ(&ListExtention::Shuffle(empty), &empty);
  EXPECT_EQ(&ListExtention::Shuffle(one), &one);
  EXPECT_EQ(one, std::vector<int>{7});
  EXPECT_EQ(ListExtention::rng().NextUInt32(), before.NextUInt32());
}

TEST(Shuffle, EveryOrderOfThreeComesOutAndNothingIsLost) {
  Runtime rt;
  std::set<std::vector<int>> seen;
  // With six equally likely orders, the chance that a given one never appears in 300 tries is
  // (5/6)^300, far below one in a billion.
  for (int i = 0; i < 300; ++i) {
    std::vector<int> list{0, 1, 2};
    std::vector<int>& out = ListExtention::Shuffle(list);
    EXPECT_EQ(&out, &list);
    seen.insert(list);
  }
  EXPECT_EQ(seen.size(), 6u);  // an off-by-one draw would give only the cyclic orders

  std::vector<std::string> words{"a", "b", "c", "d", "e", "f", "g"};
  ListExtention::Shuffle(words);
  // Sorting a copy undoes whatever order came out, so a lost or doubled word would show in the
  // comparison.
  std::vector<std::string> sorted = words;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
}

TEST(Shuffle, SeededRunsRepeatTheirOrders) {
  auto run = [] {
    Runtime rt(RuntimeOptions{.seed = 42});
    std::vector<int> list(20);
    std::iota(list.begin(), list.end(), 0);
    // Shuffle returns a reference to the local list, but the lambda's deduced return type is a
    // plain vector, so the result is copied out before the list is destroyed.
    return ListExtention::Shuffle(list);
  };
  EXPECT_EQ(run(), run());
}

// --- EnumExtensions, ScenesDropdown, MathHelpers ---------------------------------------

enum class Unnamed { a, b };

TEST(EnumValues, AscendingValuesOfARegisteredEnumeration) {
  EXPECT_EQ(EnumExtensions::GetEnumValues<eCleanObjectSize>(),
            (std::vector<eCleanObjectSize>{eCleanObjectSize::small, eCleanObjectSize::medium, eCleanObjectSize::large}));
  CaptureLog log;
  // An enumeration without registered names gives an empty list and an error instead of guessed
  // values.
  EXPECT_TRUE(EnumExtensions::GetEnumValues<Unnamed>().empty());
  EXPECT_EQ(log.Count(LogLevel::Error, "has no registered names"), 1);
}

TEST(ScenesDropdownNames, BareNamesFromTheBuildList) {
  Runtime rt;
  // The name is what follows the last slash, cut at its last dot: "a/b/bed.room.v2.scene" gives
  // "bed.room.v2". Dots in a folder name do not count, so "dir.with.dots/Name" gives "Name".
  rt.Scenes().SetBuildList({{"scenes/Start.json", {}},
                            {"scenes/levels/Level 3.json", {}},
                            {"a/b/bed.room.v2.scene", {}},
                            {"Plain", {}},
                            {"dir.with.dots/Name", {}}});
  EXPECT_EQ(ScenesDropdown::GetSceneNameFromIndex(0), "Start");
  // Four names for five entries: the scene at index 0 is left out.
  EXPECT_EQ(ScenesDropdown::GetScenesInBuildSettings(),
            (std::vector<std::string>{"Level 3", "bed.room.v2", "Plain", "Name"}));
  CaptureLog log;
  // Valid indices run from 0 to 4, so 5 is the first one past the end.
  EXPECT_EQ(ScenesDropdown::GetSceneNameFromIndex(5), "");
  EXPECT_EQ(log.Count(LogLevel::Error, "outside the build list"), 1);
}

TEST(MathHelpersTest, TwoPiIsTheSinglePrecisionValue) {
  EXPECT_EQ(MathHelpers::TwoPI, 6.2831855f);
  EXPECT_EQ(MathHelpers::TwoPI, float(2 * M_PI));
}

// --- pools --------------------------------------------------------------------------------

struct PoolFixture : testing::Test {
  Runtime rt;
  GameObject* fxTemplate = nullptr;
  EasyObjectPool* pool = nullptr;

  void SetUp() override {
    fxTemplate = GameObject::Create("puff");
    fxTemplate->SetActive(false);  // a template: its hooks never run
    fxTemplate->AddComponent<PooledFX>()->lifeTime = 1.5f;
  }
  // Fields not named here, such as parentForPoolParent, keep their defaults, and a test that needs
  // them sets them afterwards.
  static PoolInfo Info(std::string name, GameObject* prefab, int size, bool fixed) {
    PoolInfo info;
    info.poolName = std::move(name);
    info.prefab = prefab;
    info.poolSize = size;
    info.fixedSize = fixed;
    return info;
  }
  // Creates the pool component and runs the first frame (its Start makes the pools).
  void MakePool(std::vector<PoolInfo> infos) {
    rt.Scenes().BuildScene("level", [&](Scene&) {
      pool = GameObject::Create("pools")->AddComponent<EasyObjectPool>();
      // Has to be filled before the first frame, because Start reads the list to make the pools.
      pool->poolInfo = std::move(infos);
    });
    // Also moves game time to 0.25, a value the lifetime test counts on.
    rt.Frame(0.25);
  }
  Pool& PoolNamed(const std::string& name) { return *pool->poolDictionary.at(name); }
  // At rest means all three: switched off, moved to (100, 100, 100) and flagged as pooled. The
  // object must carry a PooledFX, since the component is used without a null check.
  static bool Parked(const GameObject& go) {
    return !go.ActiveSelf() && go.GetTransform().Position() == Vector3(100, 100, 100) &&
           go.GetComponent<PooledFX>()->isPooled;
  }
};

TEST_F(PoolFixture, PoolMadeInAdvanceGrowsWhenDryAndTakesEveryObjectBack) {
  MakePool({Info("FX_Dust", fxTemplate, 2, false)});
  Pool& dust = PoolNamed("FX_Dust");
  ASSERT_EQ(dust.availableObjQueue.size(), 2u);
  GameObject* parent = dust.parent.Get();
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->Name(), "FX_Dust_Pool");
  for (auto& h : dust.availableObjQueue) EXPECT_TRUE(Parked(h->GetGameObject()));

  std::vector<GameObject*> taken;
  // Asks for three objects from a pool of two, so the last request has to create one; poolSize
  // then reads 3.
  for (int i = 0; i < 3; ++i) {
    GameObject* go = pool->GetObjectFromPool("FX_Dust", Vector3(i, 0, 0), Quaternion::Identity());
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_EQ(go->GetTransform().Position(), Vector3(float(i), 0, 0));
    EXPECT_FALSE(go->GetComponent<PooledFX>()->isPooled);
    EXPECT_EQ(go->GetComponent<PooledFX>()->poolName, "FX_Dust");
    EXPECT_EQ(go->GetTransform().Parent(), &parent->GetTransform());
    taken.push_back(go);
  }
  // A set drops duplicates, so a size of three proves that no object was handed out twice.
  EXPECT_EQ(std::set<GameObject*>(taken.begin(), taken.end()).size(), 3u);
  EXPECT_EQ(dust.poolSize, 3);
  // Passing null for the component makes the pool find it on the object itself.
  for (GameObject* go : taken) pool->ReturnObjectToPool(go, nullptr, false);
  EXPECT_EQ(dust.availableObjQueue.size(), 3u);
  for (GameObject* go : taken) EXPECT_TRUE(Parked(*go));
  // First in, first out.
  EXPECT_EQ(pool->GetObjectFromPool("FX_Dust", Vector3(), Quaternion::Identity()), taken[0]);
}

TEST_F(PoolFixture, FixedPoolRunsDryAndUnknownNamesAreReported) {
  MakePool({Info("FX_Spark", fxTemplate, 1, true)});
  GameObject* first = pool->GetObjectFromPool("FX_Spark", Vector3(), Quaternion::Identity());
  EXPECT_NE(first, nullptr);
  CaptureLog log;
  EXPECT_EQ(pool->GetObjectFromPool("FX_Spark", Vector3(), Quaternion::Identity()), nullptr);
  EXPECT_TRUE(log.Lines().empty());  // a dry fixed pool is silent
  EXPECT_EQ(PoolNamed("FX_Spark").poolSize, 1);
  EXPECT_EQ(pool->GetObjectFromPool("FX_Nope", Vector3(), Quaternion::Identity()), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Invalid pool name specified: FX_Nope"), 1);
}

TEST_F(PoolFixture, ReturningTwiceOrToAnUnknownPoolIsIgnored) {
  MakePool({Info("FX_Dust", fxTemplate, 1, false)});
  Pool& dust = PoolNamed("FX_Dust");
  GameObject* go = pool->GetObjectFromPool("FX_Dust", Vector3(), Quaternion::Identity());
  auto* fx = go->GetComponent<PooledFX>();
  pool->ReturnObjectToPool(go, fx, true);
  // If the second return were accepted, the object would be queued twice and could later go to two
  // users at once.
  pool->ReturnObjectToPool(go, fx, true);
  EXPECT_EQ(dust.availableObjQueue.size(), 1u);

  GameObject* again = pool->GetObjectFromPool("FX_Dust", Vector3(1, 2, 3), Quaternion::Identity());
  // The name stored on the object decides which pool it returns to. With an unknown one the return
  // does nothing: the object stays active and the queue stays empty.
  again->GetComponent<PooledFX>()->poolName = "FX_Elsewhere";
  pool->ReturnObjectToPool(again, nullptr, false);
  EXPECT_TRUE(dust.availableObjQueue.empty());
  EXPECT_TRUE(again->ActiveSelf());
  pool->ReturnObjectToPool(GameObject::Create("plain"), nullptr, false);  // nothing pooled on it
}

TEST_F(PoolFixture, EffectReturnsItselfAtTheEndOfItsLifetime) {
  MakePool({Info("FX_Dust", fxTemplate, 1, false)});  // game time is now 0.25
  GameObject* go = pool->GetObjectFromPool("FX_Dust", Vector3(5, 0, 0), Quaternion::Identity());
  // This is a point in game time and not a remaining duration: 0.25 at the request plus a lifetime
  // of 1.5 gives 1.75.
  EXPECT_FLOAT_EQ(go->GetComponent<PooledFX>()->timeToLive, 1.75f);
  rt.RunFrames(5, 0.25);  // game time 1.5
  EXPECT_TRUE(go->ActiveSelf());
  rt.Frame(0.25);  // game time 1.75: its time has come
  EXPECT_TRUE(Parked(*go));
  EXPECT_EQ(PoolNamed("FX_Dust").availableObjQueue.size(), 1u);
}

TEST_F(PoolFixture, PoolListIsCheckedButEveryPoolIsStillMade) {
  GameObject* other = GameObject::Create("other");
  other->SetActive(false);
  other->AddComponent<PooledFX>();
  GameObject* holder = GameObject::Create("holder");
  PoolInfo placed = Info("B", fxTemplate, 1, false);
  // The only entry that asks for its pool's parent object to be placed under another object,
  // checked below.
  placed.parentForPoolParent = &holder->GetTransform();
  CaptureLog log;
  // Entry 1 has no name, and entries 0 and 2 are both called "A". The numbers in the two expected
  // messages are these list positions.
  MakePool({Info("A", fxTemplate, 1, false), Info("", fxTemplate, 0, false), Info("A", other, 2, false), placed});
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_EQ(log.Count(LogLevel::Error, "Pool 1 does not have a name!"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Pool 0 & 2 have the same name. Assign different names."), 1);
  EXPECT_EQ(PoolNamed("A").poolSize, 2);  // the later entry of the name replaced the earlier
  EXPECT_EQ(PoolNamed("B").parent->GetTransform().Parent(), &holder->GetTransform());
  EXPECT_EQ(EasyObjectPool::instance().Get(), pool);
}

TEST_F(PoolFixture, TemplateWithoutAPooledComponentIsReported) {
  GameObject* bare = GameObject::Create("bare");
  bare->SetActive(false);
  CaptureLog log;
  MakePool({Info("Bare", bare, 1, false)});
  EXPECT_EQ(log.Count(LogLevel::Error, "Pool Bare: the template 'bare' has no pooled component"), 1);
  // The lookup itself succeeds, so the pool was registered even though no object could be made for
  // it.
  EXPECT_TRUE(PoolNamed("Bare").availableObjQueue.empty());
}

}  // namespace
}  // namespace duvetta
