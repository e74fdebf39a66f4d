/*
 * Provokes programming errors on purpose and expects the process to die with the matching message.
 * EXPECT_DEATH runs its statement in a child process, so a Runtime made inside it is not there in
 * the test itself. After the death check, several tests go on in the parent with the nearest
 * allowed use, to show that the check does not fire too widely.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/assert.h"
#include "engine/core/core.h"
#include "engine/core/slot_pool.h"

namespace duvetta {
namespace {

class Plain : public Component {};
class Other : public Component {};

Routine Forever() {
  for (;;) co_await NextFrame();
}

// Starts a routine on itself from its own OnDestroy.
class RestartsWhenDestroyed : public Component {
 public:
  void OnDestroy() override { StartRoutine(Forever()); }
};

struct PoolId {
  uint32_t index = 0;
  uint32_t generation = 0;
};

// A programming error stops a test or sanitizer build at the line that made it,
// naming the condition; each case is one kind the engine checks.
class Assertions : public testing::Test {
 protected:
  void SetUp() override {
    if (!kAssertsEnabled) GTEST_SKIP() << "built without DUVETTA_ASSERTS";
    // In this style the child starts the test binary anew and runs the test up to the death
    // statement, instead of carrying on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(Assertions, AFailedCheckAbortsWithItsFileLineAndCondition) {
  EXPECT_DEATH(DUVETTA_ASSERT(1 + 1 == 3, "count again"),
               "assert_test\\.cpp:[0-9]+: assertion failed: 1 \\+ 1 == 3\n  count again");
  DUVETTA_ASSERT(1 + 1 == 2, "never shown");
}

TEST_F(Assertions, ReachingTheRuntimeWhenThereIsNone) {
  // Must come before rt below, since the check needs a process without a runtime.
  EXPECT_DEATH(Runtime::Current(), "no runtime: create a duvetta::Runtime first");
  Runtime rt;
  EXPECT_EQ(&Runtime::Current(), &rt);
}

TEST_F(Assertions, AHandleMadeFromAnIdOfAnotherKind) {
  EXPECT_DEATH(
      {
        Runtime rt;
        Plain* plain = GameObject::Create("a")->AddComponent<Plain>();
        Handle<Other>::FromId(plain->Id());
      },
      "a handle made from the id of another kind of object");
  Runtime rt;
  Plain* plain = GameObject::Create("a")->AddComponent<Plain>();
  EXPECT_EQ(Handle<Plain>::FromId(plain->Id()).Get(), plain);
  // A base type is accepted too; only an unrelated kind such as Other is an error.
  EXPECT_EQ(Handle<Component>::FromId(plain->Id()).Get(), plain);
}

TEST_F(Assertions, ReachingThroughTheHandleOfADestroyedObject) {
  EXPECT_DEATH(
      {
        Runtime rt;
        GameObject* go = GameObject::Create("a");
        Handle<Plain> plain = go->AddComponent<Plain>();
        Destroy(go);
        rt.Frame(0.02);
        plain->SetEnabled(false);
      },
      "reached through a handle whose object is destroyed");
}

TEST_F(Assertions, ARoutineStartedOnAComponentBeingDestroyed) {
  // Destroy only marks the component; OnDestroy, and with it StartRoutine, runs within the frame.
  EXPECT_DEATH(
      {
        Runtime rt;
        Destroy(GameObject::Create("a")->AddComponent<RestartsWhenDestroyed>());
        rt.Frame(0.02);
      },
      "a routine started on a component being destroyed");
}

TEST_F(Assertions, ASlotCreatedWhileThePoolIsWalked) {
  // A lambda, because the comma in SlotPool<int, PoolId> would split the macro's arguments.
  const auto createWhileWalking = [] {
    SlotPool<int, PoolId> pool;
    pool.Create(1);
    pool.ForEach([&](PoolId, int) { pool.Create(2); });
  };
  EXPECT_DEATH(createWhileWalking(), "a slot created while ForEach walks the pool");
  SlotPool<int, PoolId> pool;
  PoolId first = pool.Create(1);
  pool.ForEach([&](PoolId id, int) { pool.Destroy(id); });  // destroying is allowed
  EXPECT_EQ(pool.Get(first), nullptr);
  EXPECT_NE(pool.Get(pool.Create(3)), nullptr);
}

}  // namespace
}  // namespace duvetta
