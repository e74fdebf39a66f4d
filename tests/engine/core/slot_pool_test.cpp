// The slot pool behind every handle: ids going stale, slot reuse, reserved
// indices, stable records and the order things are destroyed in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/slot_pool.h"

namespace duvetta {
namespace {

struct TestId {
  uint32_t index = 0;
  uint32_t generation = 0;
};

// Appends its name to a log when destroyed.
struct Noisy {
  std::string name;
  std::vector<std::string>* log = nullptr;
  ~Noisy() {
    if (log) log->push_back(name);
  }
};

TEST(SlotPool, DestroyedIdsGoStaleAndSlotsAreReusedLastFreedFirst) {
  SlotPool<int, TestId> pool;
  const TestId a = pool.Create(10), b = pool.Create(20), c = pool.Create(30);
  EXPECT_EQ(*pool.Get(b), 20);
  EXPECT_EQ(pool.Get(TestId{}), nullptr);  // the zero id matches nothing
  pool.Destroy(a);
  pool.Destroy(c);
  pool.Destroy(c);  // twice does nothing
  EXPECT_EQ(pool.Alive(), 1);
  EXPECT_EQ(pool.Get(a), nullptr);
  EXPECT_EQ(pool.AtIndex(a.index), nullptr);

  const TestId c2 = pool.Create(31);  // c's slot, freed last
  EXPECT_EQ(c2.index, c.index);
  EXPECT_NE(c2.generation, c.generation);
  EXPECT_EQ(pool.Get(c), nullptr);  // the old id does not reach the new value
  EXPECT_EQ(*pool.Get(c2), 31);
  EXPECT_EQ(pool.Create(11).index, a.index);
  EXPECT_EQ(pool.Capacity(), 3u);

  // An id naming a free slot's next generation reaches nothing either.
  pool.Destroy(b);
  EXPECT_EQ(pool.Get(TestId{b.index, b.generation + 1}), nullptr);

  std::vector<int> seen;
  pool.ForEach([&](TestId id, int& v) {
    EXPECT_EQ(pool.Get(id), &v);
    seen.push_back(v);
  });
  EXPECT_EQ(seen, (std::vector<int>{11, 31}));
}

TEST(SlotPool, ReservedIndicesAreNeverHandedOut) {
  SlotPool<int, TestId> pool(1);
  const TestId id = pool.Create(5);
  EXPECT_EQ(id.index, 1u);
  EXPECT_EQ(pool.Get(TestId{0, 1}), nullptr);
  EXPECT_EQ(pool.Get(TestId{0, 0}), nullptr);
  int visited = 0;
  pool.ForEach([&](TestId, int&) { ++visited; });
  EXPECT_EQ(visited, 1);
}

TEST(SlotPool, HeapRecordsKeepTheirAddressAndDieInIndexOrder) {
  std::vector<std::string> log;
  {
    auto noisy = [&](std::string name, bool logged) {
      auto n = std::make_unique<Noisy>();
      n->name = std::move(name);
      n->log = logged ? &log : nullptr;
      return n;
    };
    SlotPool<std::unique_ptr<Noisy>, TestId> pool;
    const TestId first = pool.Create(noisy("first", true));
    Noisy* address = pool.Get(first);
    for (int i = 0; i < 100; ++i) pool.Create(noisy("n" + std::to_string(i), false));
    EXPECT_EQ(pool.Get(first), address);  // the pool grew; the record did not move

    const TestId second = pool.Create(noisy("second", true));
    const TestId third = pool.Create(noisy("third", true));
    pool.Destroy(second);
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));  // destroyed at once
    const SlotPool<std::unique_ptr<Noisy>, TestId>& view = pool;
    view.Get(third)->name = "third";  // the record stays mutable through a const pool
    // Destroying inside ForEach is allowed.
    pool.ForEach([&](TestId id, Noisy& n) {
      if (n.name == "n5") pool.Destroy(id);
    });
    EXPECT_EQ(pool.Alive(), 101);
  }
  // What was left goes with the pool, in index order.
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "third"}));
}

}  // namespace
}  // namespace duvetta
