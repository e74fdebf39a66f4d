/*
 * Checks vectors, quaternions, matrices, colours, gradients and scalar helpers against values
 * worked out by hand or identities that must hold. The tests share constants only, so each can run
 * alone and in any order. Small helpers compare component by component within an absolute
 * tolerance, and rotations by the angle between them. Where an answer is not unique, as with Euler
 * angles at the poles or the turn between opposite vectors, a test checks just the part that is
 * fixed. The tables rely on one convention: 90 degrees about up takes forward to right.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/math.h"

namespace duvetta {
namespace {

// The tolerance is absolute, not relative, so callers with larger numbers or longer calculations
// pass a wider one. Failures are reported at these lines rather than at the caller, so loops over
// a table need a trace to tell which row failed.
void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Measures the angle in degrees between the two, because q and -q are the same rotation and a
// comparison of components would reject a correct result with flipped signs.
void ExpectSameRotation(Quaternion actual, Quaternion expected, float tolDeg = 1e-2f) {
  EXPECT_LT(Quaternion::Angle(actual, expected), tolDeg)
      << "actual (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

void ExpectNear(Color actual, Color expected, float tol = 1e-6f) {
  EXPECT_NEAR(actual.r, expected.r, tol);
  EXPECT_NEAR(actual.g, expected.g, tol);
  EXPECT_NEAR(actual.b, expected.b, tol);
  EXPECT_NEAR(actual.a, expected.a, tol);
}

// The index in the message counts down the columns: element 12 is row 0, column 3. A tolerance of
// 0 asks for equal elements.
void ExpectNear(const Matrix4x4& actual, const Matrix4x4& expected, float tol = 1e-4f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tol) << "element " << i;
}

const Vector3 kUp = Vector3::Up(), kDown = Vector3::Down(), kRight = Vector3::Right(), kLeft = Vector3::Left(),
              kForward = Vector3::Forward(), kBack = Vector3::Back();

TEST(Quaternion, KnownRotationsFollowTheLeftHandedAxes) {
  struct Case {
    const char* name;
    Quaternion q;
    Vector3 in, out;
  };
  // Each row turns one axis onto another, so a wrong sign or a swapped order lands on a different
  // axis and misses by far more than the tolerance. The axis of length 5 has to act like a unit
  // axis.
  const Case cases[] = {
      {"yaw right", Quaternion::AngleAxis(90, kUp), kForward, kRight},
      {"pitch down", Quaternion::AngleAxis(90, kRight), kForward, kDown},
      {"roll", Quaternion::AngleAxis(90, kForward), kRight, kUp},
      {"axis length ignored", Quaternion::AngleAxis(-90, kUp * 5), kForward, kLeft},
      {"Euler y", Quaternion::Euler(0, 90, 0), kForward, kRight},
      {"Euler x", Quaternion::Euler(90, 0, 0), kForward, kDown},
      {"Euler z", Quaternion::Euler(0, 0, 90), kRight, kUp},
      // z is applied before x: right -> up -> forward (x first would give up).
      {"Euler z then x", Quaternion::Euler(90, 0, 90), kRight, kForward},
      // x is applied before y: up -> forward -> right (y first would give forward).
      {"Euler x then y", Quaternion::Euler(90, 90, 0), kUp, kRight},
      {"Euler vector", Quaternion::Euler(Vector3{0, 180, 0}), kRight, kLeft},
  };
  for (const Case& c : cases) {
    // The checks run inside a helper, so without this trace a failure would not name its row.
    SCOPED_TRACE(c.name);
    ExpectNear(c.q * c.in, c.out);
  }
}

TEST(Quaternion, LookRotationMapsForwardAndKeepsUpTowardsUp) {
  ExpectSameRotation(Quaternion::LookRotation(kForward, kUp), Quaternion::Identity(), 1e-4f);
  ExpectSameRotation(Quaternion::LookRotation(kForward), Quaternion::Identity(), 1e-4f);
  // A zero vector gives no direction to look in; the result has to be the identity, not NaN from
  // dividing by a zero length.
  ExpectSameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity(), 1e-4f);
  struct Case {
    Vector3 forward, up, expectedUp;
  };
  // Component of a unit vector at 45 degrees, about 0.7071. For forward (0, 1, 1), normalized to
  // (0, h, h), taking the forward part out of up leaves (0, 0.5, -0.5), which normalizes to (0, h,
  // -h).
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {kRight, kUp, kUp},
      {kBack, kUp, kUp},
      {{3, 0, 3}, kUp, kUp},
      {kUp, kBack, kBack},
      {kForward, kRight, kRight},
      {kForward, {0, 1, 1}, kUp},           // up is made perpendicular to forward
      {{0, 1, 1}, kUp, Vector3{0, h, -h}},  // looking up 45 degrees tilts up back
      {kDown, kUp, kUp},                    // up along forward: forward still maps
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    ExpectNear(q * kForward, c.forward.Normalized());
    // When up and forward are parallel their cross product is zero and the roll is undetermined,
    // so that row checks only the forward direction and the unit length.
    if (Vector3::Cross(c.up, c.forward).SqrMagnitude() > 1e-6f) ExpectNear(q * kUp, c.expectedUp);
    EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-5f);
  }
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  // Inside x in [-90, 90] the angles come back as given (wrapped to [0, 360)).
  const Vector3 exact[] = {{0, 0, 0},  {30, 45, 60},   {10, 200, 350}, {300, 10, 20},
                           {89, 0, 0}, {271, 180, 90}, {45, 359, 1}};
  for (Vector3 e : exact) {
    // Going through a quaternion and back loses some precision, hence a tolerance of 0.002 degrees
    // instead of the default.
    const Vector3 back = Quaternion::Euler(e).EulerAngles();
    ExpectNear(back, e, 2e-3f);
  }
  // Elsewhere, and at the poles, the angles differ but give the same rotation.
  const Vector3 other[] = {{90, 30, 10}, {270, 0, 45}, {120, 10, 10}, {-30, -45, 400}, {180, 0, 0}, {-90, 20, -20}};
  // Angles outside the range have an equal twin inside it: (120, 10, 10) is the same rotation as
  // (60, 190, 190). At x = 90 or 270 the y and z turns share one axis, so many pairs fit. The
  // rotations are therefore compared, not the angles.
  for (Vector3 e : other) {
    const Vector3 back = Quaternion::Euler(e).EulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      // The bound is strict: a full turn has to come back as 0, not 360.
      EXPECT_LT(back[i], 360.0f);
    }
    ExpectSameRotation(Quaternion::Euler(back), Quaternion::Euler(e));
  }
}

TEST(Quaternion, ProductInverseAndAngle) {
  const Quaternion a = Quaternion::Euler(10, 70, -30), b = Quaternion::AngleAxis(50, {1, 2, 3});
  const Vector3 v{0.3f, -2, 5};
  // Fixes the meaning of the product: the right operand acts first, as when the two are applied to
  // the vector one after the other.
  ExpectNear((a * b) * v, a * (b * v));
  // b first, then a: yaw after pitch is not pitch after yaw.
  ExpectNear((Quaternion::AngleAxis(90, kUp) * Quaternion::AngleAxis(90, kRight)) * kForward, kDown);
  // The yaw runs first and takes forward to right; the pitch then turns about right and leaves it
  // there.
  ExpectNear((Quaternion::AngleAxis(90, kRight) * Quaternion::AngleAxis(90, kUp)) * kForward, kRight);
  ExpectSameRotation(Quaternion::Inverse(a) * a, Quaternion::Identity(), 1e-3f);
  ExpectNear(Quaternion::Inverse(a) * (a * v), v);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(30, {1, 1, 0})), 30, 1e-3f);
  // A turn of 270 degrees is 90 the other way, and the angle between rotations is the smaller one.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(270, kUp)), 90, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a, a), 0, 1e-3f);
}

TEST(Quaternion, FromToRotationSlerpLerpRotateTowards) {
  const Vector3 pairs[][2] = {
      {kForward, kRight}, {{1, 2, 3}, {-3, 0.5f, 2}}, {kUp, kDown}, {kRight, kLeft}, {kForward, kForward}};
  // Opposite pairs such as up and down have a zero cross product and thus no unique axis, so only
  // the image of the first vector is checked. Lengths must not matter, which is why both sides are
  // normalized.
  for (auto& p : pairs) ExpectNear(Quaternion::FromToRotation(p[0], p[1]) * p[0].Normalized(), p[1].Normalized());

  const Quaternion id = Quaternion::Identity(), yaw90 = Quaternion::AngleAxis(90, kUp);
  ExpectSameRotation(Quaternion::Slerp(id, yaw90, 0), id);
  ExpectSameRotation(Quaternion::Slerp(id, yaw90, 1), yaw90);
  ExpectSameRotation(Quaternion::Slerp(id, yaw90, 0.5f), Quaternion::AngleAxis(45, kUp));
  ExpectSameRotation(Quaternion::Slerp(id, yaw90, 0.25f), Quaternion::AngleAxis(22.5f, kUp));
  // The clamped form holds t = 3 at 1 and ends on the target, while the unclamped one below goes
  // on past it: 1.5 * 90 = 135 degrees.
  ExpectSameRotation(Quaternion::Slerp(id, yaw90, 3), yaw90);
  ExpectSameRotation(Quaternion::SlerpUnclamped(id, yaw90, 1.5f), Quaternion::AngleAxis(135, kUp));
  // -q is the same rotation: the short way round is taken.
  const Quaternion minusYaw90{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
  ExpectSameRotation(Quaternion::Slerp(id, minusYaw90, 0.5f), Quaternion::AngleAxis(45, kUp));
  ExpectSameRotation(Quaternion::Lerp(id, minusYaw90, 0.5f), Quaternion::AngleAxis(45, kUp));
  // The two yaws are 20 degrees apart across 180, so halfway is 180. Averaging the numbers 170 and
  // -170 would give 0, facing the opposite way.
  ExpectSameRotation(Quaternion::Slerp(Quaternion::AngleAxis(170, kUp), Quaternion::AngleAxis(-170, kUp), 0.5f),
                     Quaternion::AngleAxis(180, kUp));

  ExpectSameRotation(Quaternion::RotateTowards(id, yaw90, 30), Quaternion::AngleAxis(30, kUp));
  // A step limit larger than the 90 degrees that remain stops at the target instead of turning
  // past it.
  ExpectSameRotation(Quaternion::RotateTowards(id, yaw90, 200), yaw90);
}

TEST(Vector, AnglesProjectionsAndSteps) {
  EXPECT_NEAR(Vector3::Angle(kForward, kRight), 90, 1e-4f);
  // Guards precision for nearly parallel vectors. The cosine here is about 1 - 5e-9, which rounds
  // to 1 in a float, so an arc cosine of it would give 0 instead of about 0.0057 degrees.
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1e-4f, 0}), 1e-4f * Math::Rad2Deg, 1e-5f);
  EXPECT_NEAR(Vector3::Angle(kUp, kDown), 180, 1e-4f);
  EXPECT_EQ(Vector3::Angle(Vector3::Zero(), kUp), 0);
  EXPECT_NEAR(Vector3::SignedAngle(kForward, kRight, kUp), 90, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(kForward, kLeft, kUp), -90, 1e-4f);
  // The sign depends on the side the axis points to: the same two vectors measured about down give
  // the opposite sign.
  EXPECT_NEAR(Vector3::SignedAngle(kForward, kRight, kDown), -90, 1e-4f);

  // The vector projected on need not have unit length: the dot product is 8, the squared length 4,
  // and 8 / 4 * (0, 2, 0) = (0, 4, 0). Projecting on zero gives zero rather than dividing by it.
  ExpectNear(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
  ExpectNear(Vector3::Project({3, 4, 5}, Vector3::Zero()), Vector3::Zero());
  ExpectNear(Vector3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5});
  ExpectNear(Vector3::Reflect({1, -1, 0}, kUp), {1, 1, 0});
  ExpectNear(Vector3::ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0});
  ExpectNear(Vector3::ClampMagnitude({3, 4, 0}, 10), {3, 4, 0});
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3), {0, 0, 3});
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 1}, 3), {0, 0, 1});
  ExpectNear(Vector3::Min({1, 5, -2}, {3, 0, -1}), {1, 0, -2});
  ExpectNear(Vector3::Max({1, 5, -2}, {3, 0, -1}), {3, 5, -1});
  const float h = std::sqrt(0.5f);
  // Direction and length are interpolated separately: halfway between lengths 1 and 3 is 2,
  // pointing 45 degrees between the two.
  ExpectNear(Vector3::Slerp(kForward, kRight * 3, 0.5f), Vector3{h, 0, h} * 2);
  const Vector3 across = Vector3::Slerp(kForward, kBack, 0.5f);  // opposite: any perpendicular will do
  EXPECT_NEAR(across.Magnitude(), 1, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(across, kForward), 0, 1e-5f);

  EXPECT_NEAR(Vector2::Angle({1, 0}, {0, -1}), 90, 1e-4f);
  // In 2D a turn from x towards y counts as positive, so from +x to -y is -90.
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {-1, 1}), 135, 1e-4f);
  EXPECT_EQ(Vector2::ClampMagnitude({6, 8}, 5), Vector2(3, 4));
  EXPECT_EQ(Vector2::MoveTowards({1, 1}, {1, 11}, 4), Vector2(1, 5));
  EXPECT_EQ(Vector2::MoveTowards({1, 1}, {1, 2}, 4), Vector2(1, 2));
}

TEST(Math, ScalarHelpers) {
  struct Case {
    const char* name;
    float actual, expected;
  };
  // Some rows traced: SmoothStep at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625. PingPong with
  // length 2 repeats every 4, so -1 reads like 3, which is 1 past the top and gives 1. DeltaAngle
  // to 570 leaves 210 after a full turn, and the short way there is -150. LerpAngle goes 10 of the
  // 20 degrees from 350 and returns 360 unwrapped.
  const Case cases[] = {
      {"Lerp clamps", Math::Lerp(0, 10, 1.5f), 10},
      {"LerpUnclamped", Math::LerpUnclamped(0, 10, 1.5f), 15},
      {"InverseLerp", Math::InverseLerp(2, 4, 3), 0.5f},
      {"InverseLerp equal ends", Math::InverseLerp(2, 2, 3), 0},
      {"Clamp float", Math::Clamp(1.5f, 0, 1), 1},
      {"Repeat", Math::Repeat(7.5f, 2.5f), 0},
      {"Repeat negative", Math::Repeat(-1, 3), 2},
      {"Repeat zero length", Math::Repeat(5, 0), 0},
      {"PingPong rising", Math::PingPong(0.5f, 1), 0.5f},
      {"PingPong falling", Math::PingPong(2.5f, 2), 1.5f},
      {"PingPong top", Math::PingPong(1, 1), 1},
      {"PingPong period", Math::PingPong(2, 1), 0},
      {"PingPong negative", Math::PingPong(-1, 2), 1},
      {"SmoothStep mid", Math::SmoothStep(0, 10, 0.5f), 5},
      {"SmoothStep quarter", Math::SmoothStep(0, 1, 0.25f), 0.15625f},
      {"SmoothStep clamps", Math::SmoothStep(2, 4, 2), 4},
      {"MoveTowards step", Math::MoveTowards(5, 0, 2), 3},
      {"MoveTowards arrives", Math::MoveTowards(0, 1, 3), 1},
      {"DeltaAngle across 0", Math::DeltaAngle(10, 350), -20},
      {"DeltaAngle back", Math::DeltaAngle(350, 10), 20},
      {"DeltaAngle half turn", Math::DeltaAngle(0, 180), 180},
      {"DeltaAngle many turns", Math::DeltaAngle(0, 540 + 30), -150},
      {"LerpAngle", Math::LerpAngle(350, 10, 0.5f), 360},
      {"MoveTowardsAngle", Math::MoveTowardsAngle(350, 10, 5), 355},
      {"MoveTowardsAngle arrives", Math::MoveTowardsAngle(350, 10, 30), 10},
      {"Sign zero", Math::Sign(0), 1},
      {"Sign negative", Math::Sign(-0.1f), -1},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.name;

  EXPECT_EQ(Math::Clamp(12, 0, 10), 10);
  // Adding 1e-7 to 1 gives the next float above it, so values one rounding step apart have to
  // count as equal.
  EXPECT_TRUE(Math::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Math::Approximately(1.0f, 1.001f));
  EXPECT_TRUE(Math::Approximately(0.0f, 0.0f));
}

TEST(Math, RoundingToInt) {
  struct Case {
    float v;
    int even, floor, ceil;
  };
  // Halves go to the even neighbour: 1.5 and 2.5 both give 2. The value 0.49999997 is the largest
  // float below one half; adding 0.5 to it in float arithmetic rounds to 1, so rounding by floor(v
  // + 0.5) would fail that row. Values beyond the int range must saturate, since a plain
  // conversion of them is undefined in C++.
  const Case cases[] = {
      {0.5f, 0, 0, 1},
      {1.5f, 2, 1, 2},
      {2.5f, 2, 2, 3},
      {-0.5f, 0, -1, 0},
      {-1.5f, -2, -2, -1},
      {-2.5f, -2, -3, -2},
      {40.5f, 40, 40, 41},
      {41.5f, 42, 41, 42},
      {0.49999997f, 0, 0, 1},
      {2.6f, 3, 2, 3},
      {-7, -7, -7, -7},
      {1e10f, INT_MAX, INT_MAX, INT_MAX},
      {-1e10f, INT_MIN, INT_MIN, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Math::RoundHalfToEven(c.v), c.even) << c.v;
    EXPECT_EQ(Math::RoundToInt(c.v), c.even) << c.v;
    EXPECT_EQ(Math::FloorToInt(c.v), c.floor) << c.v;
    EXPECT_EQ(Math::CeilToInt(c.v), c.ceil) << c.v;
  }
  // NaN compares false with everything, so range checks alone may let it through to an undefined
  // conversion; the expected result is 0.
  EXPECT_EQ(Math::RoundHalfToEven(std::nanf("")), 0);
}

TEST(Math, SmoothDampConvergesWithoutOvershoot) {
  // The velocity v is both input and output: each call updates it and the next call reads it, so
  // it has to be kept for as long as the motion lasts and reset before a new one.
  float c = 10, v = 0;
  float previous = c;
  // 300 steps of 0.02 make 6 seconds, 20 times the smoothing time of 0.3, which is ample to
  // settle. The assertions stop at the first bad step instead of reporting hundreds.
  for (int i = 0; i < 300; ++i) {
    c = Math::SmoothDamp(c, 0, v, 0.3f, Math::Infinity, 0.02f);
    ASSERT_LE(c, previous) << "step " << i;
    ASSERT_GE(c, 0.0f) << "step " << i;
    previous = c;
  }
  EXPECT_LT(c, 1e-3f);

  // A speed limit caps each step.
  c = 10, v = 0;
  // At speed 2 a step covers at most 0.04, so 50 steps move c by no more than 2 and it stays far
  // from the target throughout.
  for (int i = 0; i < 50; ++i) {
    const float before = c;
    c = Math::SmoothDamp(c, 0, v, 0.3f, 2.0f, 0.02f);
    ASSERT_LE(before - c, 2.0f * 0.02f + 1e-5f);
  }

  // Moving fast towards the target: the step would pass it, so it stops there.
  v = -1000;
  EXPECT_EQ(Math::SmoothDamp(1, 0, v, 1, Math::Infinity, 0.02f), 0);
  // The velocity has to be cleared together with the stop; a leftover -1000 would carry the next
  // call past the target.
  EXPECT_EQ(v, 0);
  v = 1000;
  EXPECT_EQ(Math::SmoothDamp(-1, 0, v, 1, Math::Infinity, 0.02f), 0);

  Vector3 p{4, -2, 8}, vel;
  const Vector3 target{1, 1, 1};
  float distance = Vector3::Distance(p, target);
  for (int i = 0; i < 300; ++i) {
    p = Vector3::SmoothDamp(p, target, vel, 0.3f, Math::Infinity, 0.02f);
    const float d = Vector3::Distance(p, target);
    ASSERT_LE(d, distance + 1e-6f) << "step " << i;
    // (3, -3, 7) is the starting offset from the target. A negative dot product would mean p has
    // crossed to the far side, which the distance check alone could miss.
    ASSERT_GE(Vector3::Dot(p - target, Vector3{3, -3, 7}), 0.0f) << "passed the target at step " << i;
    distance = d;
  }
  EXPECT_LT(distance, 1e-3f);
}

TEST(Matrix4x4, TransformsAgreeWithVectorMath) {
  const Vector3 pos{1, 2, 3}, scale{2, 3, 4};
  const Quaternion rot = Quaternion::Euler(30, 45, 60);
  const Matrix4x4 trs = Matrix4x4::TRS(pos, rot, scale);
  const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {-2, 5, 0.5f}, {3, -1, 7}};
  for (Vector3 p : points) {
    // Fixes the order inside TRS: scale first, then rotate, then translate. Vectors, unlike
    // points, take no translation.
    ExpectNear(trs.MultiplyPoint(p), pos + rot * Vector3::Scale(scale, p));
    ExpectNear(trs.MultiplyPoint3x4(p), pos + rot * Vector3::Scale(scale, p));
    ExpectNear(trs.MultiplyVector(p), rot * Vector3::Scale(scale, p));
    ExpectNear(Matrix4x4::Rotate(rot).MultiplyVector(p), rot * p);
  }
  ExpectNear(trs.GetScale(), scale);
  ExpectNear(Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale), trs);
  // Column-major for GL: the translation sits in elements 12..14.
  const Matrix4x4 t = Matrix4x4::Translate(pos);
  EXPECT_EQ(t.m[12], 1);
  EXPECT_EQ(t.m[13], 2);
  EXPECT_EQ(t.m[14], 3);
  EXPECT_EQ(t(0, 3), 1);
  // Transposing only moves elements, so doing it twice has to restore them without any rounding.
  ExpectNear(Matrix4x4::Transpose(Matrix4x4::Transpose(trs)), trs, 0);
  EXPECT_EQ(Matrix4x4::Transpose(t)(3, 1), 2);

  const Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100);
  Matrix4x4 dense;
  // Fills a matrix that has no zero element, since each is a whole number minus 4.5; element 5 is
  // 2 - 4.5 + 3 = 0.5. Its bottom row is not 0, 0, 0, 1, so an inverse that handles only affine
  // matrices would fail.
  for (int i = 0; i < 16; ++i) dense.m[i] = static_cast<float>((i * 7) % 11) - 4.5f + (i == 5 ? 3.0f : 0.0f);
  for (const Matrix4x4& m : {trs, proj, proj * Matrix4x4::LookAt({1, 2, -5}, {0, 0, 3}), dense}) {
    ExpectNear(Matrix4x4::Inverse(m) * m, Matrix4x4::Identity());
    ExpectNear(m * Matrix4x4::Inverse(m), Matrix4x4::Identity());
  }
  // A scale of 0 on one axis makes the determinant 0 and no inverse exists; the result must then
  // equal a default-constructed matrix exactly.
  ExpectNear(Matrix4x4::Inverse(Matrix4x4::Scale({1, 0, 1})), Matrix4x4{}, 0);
}

TEST(Matrix4x4, ProjectionsMapTheViewVolumeToClipSpace) {
  const float fov = 60, aspect = 1.5f, n = 0.3f, f = 100;
  const Matrix4x4 proj = Matrix4x4::Perspective(fov, aspect, n, f);
  const float tanHalf = std::tan(fov * 0.5f * Math::Deg2Rad);
  // The view looks along +z, and after the division by w the near plane lies at -1 and the far
  // plane at 1, as OpenGL expects.
  ExpectNear(proj.MultiplyPoint({0, 0, n}), {0, 0, -1});
  ExpectNear(proj.MultiplyPoint({0, 0, f}), {0, 0, 1}, 1e-3f);
  // At depth 7 the visible half height is 7 * tanHalf and the half width is aspect times that, so
  // this point lies on the right and bottom edges and maps to x = 1, y = -1.
  const Vector3 corner = proj.MultiplyPoint({aspect * tanHalf * 7, -tanHalf * 7, 7});
  EXPECT_NEAR(corner.x, 1, 1e-5f);
  EXPECT_NEAR(corner.y, -1, 1e-5f);
  EXPECT_GT(proj.MultiplyPoint({0, 0, 10}).z, proj.MultiplyPoint({0, 0, 5}).z);  // farther is deeper
  // Clip-space w carries the view depth, which is what makes the later division shrink distant
  // things.
  EXPECT_EQ((proj * Vector4{0, 0, 7, 1}).w, 7);

  const Matrix4x4 ortho = Matrix4x4::Ortho(-4, 2, -1, 3, 1, 11);
  ExpectNear(ortho.MultiplyPoint({-4, -1, 1}), {-1, -1, -1});
  ExpectNear(ortho.MultiplyPoint({2, 3, 11}), {1, 1, 1});
  // The centre of the box, ((-4 + 2) / 2, (-1 + 3) / 2, (1 + 11) / 2) = (-1, 1, 6), has to land on
  // the origin.
  ExpectNear(ortho.MultiplyPoint({-1, 1, 6}), {0, 0, 0});

  // The view matrix puts the target straight ahead and world right to the view's right.
  const Matrix4x4 view = Matrix4x4::LookAt({0, 0, -10}, Vector3::Zero());
  ExpectNear(view.MultiplyPoint({0, 0, -10}), Vector3::Zero());
  ExpectNear(view.MultiplyPoint(Vector3::Zero()), {0, 0, 10});
  ExpectNear(view.MultiplyPoint({1, 2, 0}), {1, 2, 10});
  const Matrix4x4 side = Matrix4x4::LookAt({10, 0, 0}, Vector3::Zero());  // looking towards -x
  ExpectNear(side.MultiplyPoint({0, 0, 1}), {1, 0, 10});
}

TEST(Color, OperatorsAndConversions) {
  const Color a{0.2f, 0.4f, 0.6f, 0.8f}, b{0.5f, 0.5f, 1, 0.5f};
  // Arithmetic does not clamp: sums may exceed 1 and differences may go below 0. Limiting to the
  // displayable range happens in the conversion to bytes.
  ExpectNear(a + b, {0.7f, 0.9f, 1.6f, 1.3f});
  ExpectNear(b - a, {0.3f, 0.1f, 0.4f, -0.3f});
  ExpectNear(a * b, {0.1f, 0.2f, 0.6f, 0.4f});
  ExpectNear(2 * a, {0.4f, 0.8f, 1.2f, 1.6f});
  ExpectNear(Color::Lerp(Color::Black(), Color::White(), 0.25f), {0.25f, 0.25f, 0.25f, 1});
  EXPECT_EQ(Color::Lerp(Color::Black(), Color::Red(), 3), Color::Red());
  EXPECT_EQ(Color::Clear().a, 0);

  EXPECT_EQ(Color::FromHex("#FF8000"), Color(1, 128 / 255.0f, 0, 1));
  EXPECT_EQ(Color::FromHex("00000080"), Color(0, 0, 0, 128 / 255.0f));
  EXPECT_EQ(Color::FromHex("#ff80c0")->ToRGBA8(), (Color32{255, 128, 192, 255}));
  // Rejected are wrong digit counts, characters that are not hex digits, and a space in the
  // middle, which a lenient number parser might stop at or skip.
  for (const char* bad : {"", "#", "#12345", "#1234567", "#GG0000", "#12 456"})
    EXPECT_FALSE(Color::FromHex(bad)) << bad;
  // Channels are clamped and then rounded: 0.5 * 255 = 127.5 becomes 128, -1 becomes 0 and 2
  // becomes 255.
  EXPECT_EQ(Color(1, 0.5f, -1, 2).ToRGBA8(), (Color32{255, 128, 0, 255}));
  EXPECT_EQ(Color::FromRGBA8({12, 34, 56, 78}).ToRGBA8(), (Color32{12, 34, 56, 78}));

  EXPECT_NEAR(Color(0.5f, 0, 1, 0.3f).Linear().r, 0.21404f, 1e-4f);
  EXPECT_EQ(Color(0.5f, 0, 1, 0.3f).Linear().b, 1);
  EXPECT_EQ(Color(0.5f, 0, 1, 0.3f).Linear().a, 0.3f);
  EXPECT_NEAR(Color(0.02f, 0.0f, 0.0f).Linear().r, 0.02f / 12.92f, 1e-7f);  // linear toe
  // The samples lie on both sides of the switch between the linear toe and the power curve, so the
  // two directions must agree on each piece.
  for (float v : {0.001f, 0.1f, 0.5f, 0.9f}) EXPECT_NEAR(Color(v, v, v).Linear().Gamma().g, v, 1e-5f);
}

TEST(Gradient, EvaluateBlendsFixesAndClamps) {
  Gradient g;
  EXPECT_EQ(g.Evaluate(0.3f), Color::White());

  // Keys out of order on purpose.
  g.colorKeys = {{Color::Blue(), 1}, {Color(1, 0, 0, 0.2f), 0}};
  // Alpha comes from these keys alone: the colour key at time 0 has alpha 0.2, yet evaluating
  // there has to give opaque red.
  g.alphaKeys = {{1, 0}, {0, 1}};
  ExpectNear(g.Evaluate(0.5f), {0.5f, 0, 0.5f, 0.5f});
  ExpectNear(g.Evaluate(0.75f), {0.25f, 0, 0.75f, 0.25f});
  EXPECT_EQ(g.Evaluate(-1), Color::Red());
  EXPECT_EQ(g.Evaluate(0), Color::Red());
  EXPECT_EQ(g.Evaluate(2), Color(0, 0, 1, 0));

  g.colorKeys = {{Color::Red(), 0.25f}, {Color::Green(), 0.75f}, {Color::Blue(), 0.5f}};
  g.alphaKeys.clear();
  // Sorted by time, 0.625 lies halfway between blue at 0.5 and green at 0.75. Without alpha keys
  // the result is opaque.
  ExpectNear(g.Evaluate(0.625f), {0, 0.5f, 0.5f, 1});
  // Fixed mode does not blend: it takes the first key at or after the time, so 0.3 gives blue from
  // 0.5. Past the last key, that key's colour stays.
  g.mode = Gradient::Mode::Fixed;
  EXPECT_EQ(g.Evaluate(0.1f), Color::Red());
  EXPECT_EQ(g.Evaluate(0.25f), Color::Red());
  EXPECT_EQ(g.Evaluate(0.3f), Color::Blue());
  EXPECT_EQ(g.Evaluate(0.6f), Color::Green());
  EXPECT_EQ(g.Evaluate(0.9f), Color::Green());
}

}  // namespace
}  // namespace duvetta
