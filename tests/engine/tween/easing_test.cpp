#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/tween.h"

namespace duvetta {
namespace {

struct EaseCase {
  Ease ease;
  const char* name;
  float quarter;  // value at t = 0.25
  float middle;   // value at t = 0.5
};

// Closed forms worked out by hand: InQuad t², OutQuad 1 − (1 − t)², InSine
// 1 − cos(πt/2), InBack t²(2.70158 t − 1.70158), OutBounce 7.5625 (t − 1.5/2.75)² + 0.75
// on its second arc, OutElastic 2^(−10t) sin((10t − 0.75) 2π/3) + 1.
const EaseCase kEases[] = {
    {Ease::Linear, "Linear", 0.25f, 0.5f},
    {Ease::InQuad, "InQuad", 0.0625f, 0.25f},
    {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f},
    {Ease::InCubic, "InCubic", 0.015625f, 0.125f},
    {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f},
    {Ease::InSine, "InSine", 0.0761205f, 0.2928932f},
    {Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f},
    {Ease::InOutSine, "InOutSine", 0.1464466f, 0.5f},
    {Ease::InBack, "InBack", -0.0641365f, -0.0876975f},
    {Ease::OutBack, "OutBack", 0.8174097f, 1.0876975f},
    {Ease::OutBounce, "OutBounce", 0.4726563f, 0.765625f},
    {Ease::OutElastic, "OutElastic", 0.9116117f, 1.015625f},
};
static_assert(std::size(kEases) == kEaseCount, "every ease has a row");

TEST(Easing, StartQuarterMiddleAndEndMatchClosedForms) {
  for (const EaseCase& c : kEases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Easing::Evaluate(c.ease, 0), 0.0f);
    EXPECT_NEAR(Easing::Evaluate(c.ease, 0.25f), c.quarter, 1e-5f);
    EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.middle, 1e-5f);
    EXPECT_EQ(Easing::Evaluate(c.ease, 1), 1.0f);
    // Outside 0..1 the time is clamped.
    EXPECT_EQ(Easing::Evaluate(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(c.ease, 2), 1.0f);
  }
  EXPECT_EQ(Easing::Evaluate(Ease::OutQuad, std::nanf("")), 0.0f);
}

TEST(Easing, OutIsInMirroredAndInOutIsPointSymmetric) {
  const std::pair<Ease, Ease> pairs[] = {{Ease::InQuad, Ease::OutQuad},
                                         {Ease::InCubic, Ease::OutCubic},
                                         {Ease::InSine, Ease::OutSine},
                                         {Ease::InBack, Ease::OutBack}};
  const Ease inOuts[] = {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutSine};
  for (float t = 0.05f; t < 1; t += 0.1f) {
    for (auto [in, out] : pairs) EXPECT_NEAR(Easing::Evaluate(out, t), 1 - Easing::Evaluate(in, 1 - t), 1e-5f);
    for (Ease e : inOuts) EXPECT_NEAR(Easing::Evaluate(e, t), 1 - Easing::Evaluate(e, 1 - t), 1e-5f);
  }
}

TEST(Easing, BounceIsContinuousAcrossItsArcs) {
  // A wrong constant in one arc shows up as a jump at the seam.
  for (float seam : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f}) {
    EXPECT_NEAR(Easing::Evaluate(Ease::OutBounce, seam - 1e-4f), Easing::Evaluate(Ease::OutBounce, seam + 1e-4f), 2e-3f);
  }
}

}  // namespace
}  // namespace duvetta
