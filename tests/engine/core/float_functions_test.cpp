/*
 * Measures how far the float and double math functions are from the long double ones. Float
 * results are compared in units of the last place against the reference rounded to float, while
 * double results are compared by relative error against the unrounded reference. Special inputs
 * such as infinities, signed zeros and denormals are checked separately, bit for bit, because a
 * distance would not see the sign of a zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/float_functions.h"

namespace {

// The references: the platform's long double functions (64 bits of mantissa; the program
// defines none of them), rounded to the type under test.

// Distance in units of the last place between two floats (0 for two NaNs, whatever their bits).
int64_t Ulps(float a, float b) {
  // Two NaNs agree, as when a negative base meets a fractional power on both sides. A NaN on one
  // side only gives a distance far beyond any limit used here.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<int32_t>::max();
  int32_t ia, ib;
  std::memcpy(&ia, &a, 4);
  std::memcpy(&ib, &b, 4);
  // Float bits hold sign and magnitude, so negative patterns count the wrong way. Subtracting from
  // the lowest int32 turns them round into one rising line: -0 maps to 0, like +0, and the
  // smallest negative denormal to -1. The subtraction cannot overflow for a negative ia.
  if (ia < 0) ia = int32_t(0x80000000u) - ia;
  if (ib < 0) ib = int32_t(0x80000000u) - ib;
  // Widened first, because the distance between large values of opposite sign does not fit in 32
  // bits.
  return std::llabs(int64_t(ia) - int64_t(ib));
}

uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// Arguments over a range: evenly spaced, and a stretch of neighbouring floats at a few points.
template <class Visit>
void Sweep(float from, float to, Visit visit) {
  for (int i = 0; i <= 20000; ++i) visit(from + (to - from) * float(i) / 20000);
  // Points outside the range are skipped. The walk moves towards the upper end and stays there
  // once it is reached, so no visit leaves the range.
  for (float at : {from, (from + to) / 2, to, 1.0f, 0.5f, 1e-3f})
    if (at >= from && at <= to)
      for (float f = at, n = 0; n < 200; ++n, f = std::nextafter(f, to)) visit(f);
}

TEST(FloatFunctions, TheFloatOnesAreWithinOneUlpOverTheGamesRanges) {
  // The ranges keep clear of poles and overflow: 1.5 is short of pi / 2, and expf overflows only
  // past 88. logf appears twice because even steps up to 1e30 hardly touch the numbers around 1,
  // where its result passes through zero.
  const struct {
    const char* name;
    float (*ours)(float);
    long double (*exact)(long double);
    float from, to;
  } unary[] = {
      {"sinf", sinf, sinl, -100, 100},         {"cosf", cosf, cosl, -100, 100},
      {"tanf", tanf, tanl, -1.5f, 1.5f},       {"asinf", asinf, asinl, -1, 1},
      {"acosf", acosf, acosl, -1, 1},          {"atanf", atanf, atanl, -50, 50},
      {"expf", expf, expl, -80, 80},           {"exp2f", exp2f, exp2l, -120, 120},
      {"logf", logf, logl, 1e-30f, 1e30f},     {"log2f", log2f, log2l, 1e-6f, 1e6f},
      {"log10f", log10f, log10l, 1e-6f, 1e6f}, {"cbrtf", cbrtf, cbrtl, -1000, 1000},
      {"tanhf", tanhf, tanhl, -10, 10},        {"logf", logf, logl, 0.5f, 2},
      {"sinf", sinf, sinl, -1e5f, 1e5f},
  };
  for (const auto& f : unary) {
    int64_t worst = 0;
    float worstAt = 0;
    Sweep(f.from, f.to, [&](float x) {
      // The reference is computed in long double and rounded once, so it is the nearest float in
      // nearly all cases; one unit of difference is accepted.
      const int64_t d = Ulps(f.ours(x), float(f.exact(x)));
      if (d > worst) worst = d, worstAt = x;
    });
    EXPECT_LE(worst, 1) << f.name << " is " << worst << " ulps off at " << worstAt;
  }
  const struct {
    const char* name;
    float (*ours)(float, float);
    long double (*exact)(long double, long double);
  } binary[] = {{"atan2f", atan2f, atan2l}, {"powf", powf, powl}, {"hypotf", hypotf, hypotl}};
  for (const auto& f : binary) {
    int64_t worst = 0;
    std::string worstAt;
    // The odd steps give mostly fractional arguments. powf starts its second argument at 0.01, the
    // others at -20.
    for (float y = -20; y <= 20; y += 0.37f)
      for (float x = f.ours == powf ? 0.01f : -20; x <= 20; x += 0.23f) {
        const int64_t d = Ulps(f.ours(y, x), float(f.exact(y, x)));
        if (d > worst) worst = d, worstAt = std::to_string(y) + ", " + std::to_string(x);
      }
    EXPECT_LE(worst, 1) << f.name << " is " << worst << " ulps off at " << worstAt;
  }
}

TEST(FloatFunctions, SpecialValuesAreCs) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float pi = 3.14159265f, half = 1.57079633f;
  // Each result must match to the bit. Two rows sit at the edge of the range: 2^-149 is the
  // smallest denormal, and 2^-150 is half of it, a tie that rounds to the even neighbour, 0.
  const struct {
    const char* what;
    float got, want;
  } cases[] = {
      {"sin -0", sinf(-0.0f), -0.0f},
      {"cos 0", cosf(0), 1},
      {"atan2 +0,-0", atan2f(0.0f, -0.0f), pi},
      {"atan2 -0,-0", atan2f(-0.0f, -0.0f), -pi},
      {"atan2 -0,+0", atan2f(-0.0f, 0.0f), -0.0f},
      {"atan2 1,0", atan2f(1, 0), half},
      {"atan2 inf,-inf", atan2f(inf, -inf), 3 * pi / 4},
      {"atan2 -1,-inf", atan2f(-1, -inf), -pi},
      {"atan inf", atanf(inf), half},
      {"acos -1", acosf(-1), pi},
      {"acos 1", acosf(1), 0},
      {"asin 1", asinf(1), half},
      {"exp -inf", expf(-inf), 0},
      {"exp 100", expf(100), inf},
      {"exp 0", expf(0), 1},
      {"exp2 3", exp2f(3), 8},
      {"exp2 -150", exp2f(-150), 0},
      {"exp2 -149", exp2f(-149), std::numeric_limits<float>::denorm_min()},
      {"log 1", logf(1), 0},
      {"log 0", logf(0), -inf},
      {"log2 1024", log2f(1024), 10},
      {"log10 1000", log10f(1000), 3},
      {"pow x,0", powf(nan, 0), 1},
      {"pow 1,y", powf(1, nan), 1},
      {"pow 10,2", powf(10, 2), 100},
      {"pow 2,-3", powf(2, -3), 0.125f},
      {"pow -2,3", powf(-2, 3), -8},
      {"pow -0,-1", powf(-0.0f, -1), -inf},
      {"pow 0,-2", powf(0, -2), inf},
      {"pow -1,inf", powf(-1, inf), 1},
      {"pow 0.5,inf", powf(0.5f, inf), 0},
      {"pow 2,-inf", powf(2, -inf), 0},
      {"pow -inf,3", powf(-inf, 3), -inf},
      {"pow -inf,-3", powf(-inf, -3), -0.0f},
      {"hypot inf,nan", hypotf(inf, nan), inf},
      {"hypot 3,4", hypotf(3, 4), 5},
      {"cbrt -27", cbrtf(-27), -3},
      {"cbrt 2^-141", cbrtf(std::ldexp(1.0f, -141)), std::ldexp(1.0f, -47)},
      {"atan -0", atanf(-0.0f), -0.0f},
      {"tan -0", tanf(-0.0f), -0.0f},
      {"tanh -inf", tanhf(-inf), -1},
      {"tanh -0", tanhf(-0.0f), -0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(Bits(c.got), Bits(c.want)) << c.what << ": " << c.got << ", want " << c.want;
  // Arguments outside the domain must give NaN. Only isnan is asked, since the sign and payload of
  // a NaN are not fixed.
  for (float v : {sinf(inf), cosf(nan), acosf(1.5f), asinf(-2), logf(-1), powf(-2, 0.5f), atan2f(nan, 1), tanf(inf)})
    EXPECT_TRUE(std::isnan(v));
}

TEST(FloatFunctions, TheDoubleOnesAreWithinAFewUlps) {
  // The pointer type double (*)(double) picks the double overload of each name.
  const struct {
    const char* name;
    double (*ours)(double);
    long double (*exact)(long double);
    double from, to;
  } unary[] = {{"sin", sin, sinl, -100, 100}, {"cos", cos, cosl, -100, 100},     {"atan", atan, atanl, -50, 50},
               {"exp", exp, expl, -700, 700}, {"log", log, logl, 1e-300, 1e300}, {"cbrt", cbrt, cbrtl, -1e6, 1e6},
               {"acos", acos, acosl, -1, 1},  {"tan", tan, tanl, -1.5, 1.5}};
  for (const auto& f : unary) {
    double worst = 0;
    for (int i = 0; i <= 20000; ++i) {
      const double x = f.from + (f.to - f.from) * i / 20000;
      const long double want = f.exact(x);
      const double got = f.ours(x);
      // Relative error, except where the exact result is 0, as for sin at the middle step with x =
      // 0; there the plain error is taken to avoid dividing by zero.
      worst = std::max(worst, double(want == 0 ? fabsl(got) : fabsl(got - want) / fabsl(want)));
    }
    EXPECT_LT(worst, 5e-16) << f.name;  // about 2 ulps
  }
}

}  // namespace
