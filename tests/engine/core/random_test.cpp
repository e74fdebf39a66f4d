/*
 * Checks the random source in two ways: exact comparisons of sequences and range ends, and
 * statistics over many draws from fixed seeds, which give the same result on each run. Setting the
 * state by hand forces a chosen raw draw, so the extreme values need not be waited for. The last
 * test covers the shared default source, which can be replaced by a caller's own and must be put
 * back before that one goes away.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/random.h"

namespace duvetta {
namespace {

// A state whose next raw draw is `out`: xoshiro128** returns rotl(s1 * 5, 7) * 9,
// and 5 and 9 are invertible modulo 2^32.
RandomState StateDrawing(std::uint32_t out) {
  // Multiplicative inverses modulo 2^32: 9 * 0x38E38E39 = 2 * 2^32 + 1 and 5 * 0xCCCCCCCD = 4 *
  // 2^32 + 1, both of which wrap to 1.
  const std::uint32_t inv9 = 0x38E38E39u, inv5 = 0xCCCCCCCDu;
  const std::uint32_t r = out * inv9;
  // Undoes the generator's steps in reverse: divide by 9, rotate right by 7, divide by 5. The
  // other words do not affect the first draw, but they keep the state from being all zero when out
  // is 0.
  const std::uint32_t s1 = ((r >> 7) | (r << 25)) * inv5;
  return {{1, s1, 3, 4}};
}

TEST(RandomSource, MatchesTheReferenceGeneratorAndReplays) {
  RandomSource r;
  r.SetState({{1, 2, 3, 4}});
  // The first value by hand: s1 = 2, times 5 is 10, rotated left by 7 is 1280, times 9 is 11520.
  const std::uint32_t reference[] = {11520, 0, 5927040, 70819200, 2031721883, 1637235492};
  for (std::uint32_t expected : reference) EXPECT_EQ(r.NextUInt32(), expected);

  RandomSource a(42), b(42), c(43);
  std::vector<std::uint32_t> seqA, seqB, seqC;
  for (int i = 0; i < 64; ++i) {
    seqA.push_back(a.NextUInt32());
    seqB.push_back(b.NextUInt32());
    seqC.push_back(c.NextUInt32());
  }
  EXPECT_EQ(seqA, seqB);
  EXPECT_NE(seqA, seqC);

  // A snapshot replays every kind of draw.
  const RandomState snapshot = a.State();
  const float v = a.Value();
  const int i = a.Range(0, 1000);
  const Vector3 d = a.OnUnitSphere();
  // Moves the source to an unrelated state, so the replay can only succeed if the snapshot
  // restores everything.
  a.Seed(7);
  a.SetState(snapshot);
  EXPECT_EQ(a.Value(), v);
  EXPECT_EQ(a.Range(0, 1000), i);
  EXPECT_EQ(a.OnUnitSphere(), d);

  // Reseeding restarts; an all-zero state is repaired instead of sticking at zero.
  a.Seed(42);
  EXPECT_EQ(a.NextUInt32(), seqA[0]);
  a.SetState({});
  // From an all-zero state this generator would produce zeros forever; one nonzero draw among the
  // three is enough to pass.
  EXPECT_NE(a.NextUInt32() | a.NextUInt32() | a.NextUInt32(), 0u);
}

TEST(RandomSource, RealRangesIncludeBothEnds) {
  RandomSource r;
  r.SetState(StateDrawing(0));
  EXPECT_EQ(r.Value(), 0.0f);
  r.SetState(StateDrawing(0xFFFFFFFFu));
  EXPECT_EQ(r.Value(), 1.0f);
  struct Case {
    float min, max;
  };
  // Covers reversed ends, ends that floats cannot hold exactly, and a very wide span. The ends are
  // compared for equality, so rounding in the interpolation must not fall short of them or step
  // outside.
  for (Case c : {Case{-2, 3}, Case{3, -2}, Case{0.1f, 0.3f}, Case{-10, -3.7f}, Case{-1e30f, 1e30f}}) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    r.SetState(StateDrawing(0));
    EXPECT_EQ(r.Range(c.min, c.max), c.min);
    r.SetState(StateDrawing(0xFFFFFFFFu));
    EXPECT_EQ(r.Range(c.min, c.max), c.max);
    const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    r.Seed(1);
    for (int i = 0; i < 2000; ++i) {
      const float v = r.Range(c.min, c.max);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
    }
  }
  EXPECT_EQ(r.Range(5.0f, 5.0f), 5.0f);
  // The mean of Value() over many draws is near one half.
  double sum = 0;
  for (int i = 0; i < 20000; ++i) sum += r.Value();
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST(RandomSource, IntegerRangesExcludeTheUpperEnd) {
  RandomSource r(3);
  int counts[7] = {};
  for (int i = 0; i < 7000; ++i) {
    const int v = r.Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    ++counts[v + 3];
  }
  // Each of the 7 values is expected 1000 times with a standard deviation of about 29, so the
  // limits leave roughly five deviations of room.
  for (int n : counts) {
    EXPECT_GT(n, 850);
    EXPECT_LT(n, 1150);
  }
  EXPECT_EQ(r.Range(5, 5), 5);
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(r.Range(7, 3), 7);
  EXPECT_EQ(r.Range(9, 10), 9);
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < 200; ++i) {
    // The width of this range, 2^32 - 1, does not fit in an int, so computing it with signed
    // arithmetic would overflow.
    const int v = r.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    sawNegative |= v < 0;
    sawPositive |= v > 0;
  }
  EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(RandomSource, GeometricDrawsAreUniform) {
  RandomSource r(11);
  const int n = 20000;
  Vector3 sum, rotatedSum;
  int cap = 0, innerBall = 0, innerDisc = 0, rotatedCap = 0;
  for (int i = 0; i < n; ++i) {
    const Vector3 d = r.OnUnitSphere();
    ASSERT_NEAR(d.Magnitude(), 1.0f, 1e-5f);
    sum += d;
    cap += d.x > 0.5f;  // a cap holding a quarter of the sphere's area

    const Vector3 p = r.InsideUnitSphere();
    ASSERT_LE(p.Magnitude(), 1.0f + 1e-6f);
    innerBall += p.Magnitude() < 0.5f;  // an eighth of the volume

    const Vector2 q = r.InsideUnitCircle();
    ASSERT_LE(q.Magnitude(), 1.0f + 1e-6f);
    innerDisc += q.Magnitude() < 0.5f;  // a quarter of the area

    const Quaternion rot = r.RotationUniform();
    ASSERT_NEAR(Quaternion::Dot(rot, rot), 1.0f, 1e-5f);
    const Vector3 f = rot * Vector3::Forward();
    rotatedSum += f;
    rotatedCap += f.y > 0.5f;
  }
  EXPECT_LT((sum / n).Magnitude(), 0.02f);
  EXPECT_LT((rotatedSum / n).Magnitude(), 0.02f);
  EXPECT_NEAR(cap / double(n), 0.25, 0.015);
  EXPECT_NEAR(rotatedCap / double(n), 0.25, 0.015);
  // The share within half the radius is 0.5^3 in the ball and 0.5^2 in the disc. Drawing the
  // radius uniformly would crowd the centre and give 0.5 for both.
  EXPECT_NEAR(innerBall / double(n), 0.125, 0.012);
  EXPECT_NEAR(innerDisc / double(n), 0.25, 0.015);
}

TEST(Random, DefaultSourceCanBeReplacedAndReseeded) {
  RandomSource mine(5), same(5);
  Random::SetDefault(&mine);
  EXPECT_EQ(&Random::Default(), &mine);
  EXPECT_EQ(Random::Range(0, 1000000), same.Range(0, 1000000));
  EXPECT_EQ(Random::Value(), same.Value());
  EXPECT_EQ(Random::State(), mine.State());

  // The default refers to the local object itself, so it has to be uninstalled before the test
  // returns and mine is destroyed.
  Random::SetDefault(nullptr);
  RandomSource& fallback = Random::Default();
  EXPECT_NE(&fallback, &mine);
  Random::Seed(123);
  RandomSource seeded(123);
  EXPECT_EQ(Random::Range(-5.0f, 5.0f), seeded.Range(-5.0f, 5.0f));
  EXPECT_EQ(Random::OnUnitSphere(), seeded.OnUnitSphere());
  const RandomState s = Random::State();
  const Quaternion q = Random::RotationUniform();
  Random::SetState(s);
  EXPECT_EQ(Random::RotationUniform(), q);
  // The separate source has made the same draws in the same order since the common seed, so it is
  // still in step with the default.
  EXPECT_EQ(seeded.RotationUniform(), q);
  EXPECT_EQ(Random::InsideUnitCircle(), seeded.InsideUnitCircle());
  EXPECT_EQ(mine.State(), same.State());  // untouched once uninstalled
}

}  // namespace
}  // namespace duvetta
