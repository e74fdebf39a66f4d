/*
 * Expands a 64-bit seed into four 32-bit state words and shapes the raw draws into floats,
 * integers, points, directions and rotations. Once seeded, a source advances only in NextUInt32,
 * which the other drawing functions reach directly or through Value, so the order of their draws
 * is part of the replayed result. The Random functions look up the default source on each call, so
 * a SetDefault takes effect from the next call on.
 */
#include "engine/core/random.h"

#include <algorithm>

namespace duvetta {

namespace {

// k must lie in 1..31: at 0 the right shift would be by 32, which is undefined for a 32-bit value.
constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

constexpr float kTwoPi = 6.28318530717958647692f;

}  // namespace

void RandomSource::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  // The declarators are evaluated left to right and x advances in between, so a is the first
  // output and b the second.
  const std::uint64_t a = SplitMix64(x), b = SplitMix64(x);
  SetState({{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
             static_cast<std::uint32_t>(b >> 32)}});
}

void RandomSource::SetState(const RandomState& state) {
  state_ = state;
  if (state_ == RandomState{}) state_.s[0] = 1;  // xoshiro must not start from all zeros
}

std::uint32_t RandomSource::NextUInt32() {
  std::uint32_t* s = state_.s;
  // The result and t both need s[1] from before the update, so they are taken first. From state
  // {1, 0, 0, 0} this draw returns 0 and leaves {1, 1, 1, 0}; the next returns 5 * 128 * 9 = 5760.
  const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

float RandomSource::Value() {
  // 24 bits fit a float exactly; dividing by 2^24 - 1 reaches 1 exactly.
  return static_cast<float>(NextUInt32() >> 8) / 16777215.0f;
}

float RandomSource::Range(float min, float max) {
  const float t = Value();
  // This form gives min at t = 0 and max at t = 1 exactly; the clamp absorbs rounding.
  const float v = min * (1.0f - t) + max * t;
  return std::clamp(v, std::min(min, max), std::max(min, max));
}

int RandomSource::Range(int min, int maxExclusive) {
  if (min >= maxExclusive) return min;
  // Subtracting in 64 bits avoids signed overflow: INT_MIN to INT_MAX gives 4294967295, which
  // still fits the unsigned span.
  const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Lemire's multiply-and-reject: the high word of draw * span is uniform in [0, span).
  std::uint64_t m = static_cast<std::uint64_t>(NextUInt32()) * span;
  if (static_cast<std::uint32_t>(m) < span) {
    // This is 2^32 mod span, 4 for a span of 6, so low words 0 to 3 are redrawn. It is always
    // below span, which lets the outer test skip the division for most draws.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
    while (static_cast<std::uint32_t>(m) < threshold) m = static_cast<std::uint64_t>(NextUInt32()) * span;
  }
  return static_cast<int>(min + static_cast<std::int64_t>(m >> 32));
}

Vector3 RandomSource::OnUnitSphere() {
  // Archimedes: z uniform in [-1, 1] and a uniform angle give a uniform direction.
  const float z = Value() * 2.0f - 1.0f;
  const float phi = Value() * kTwoPi;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return Vector3{r * std::cos(phi), r * std::sin(phi), z}.Normalized();
}

Vector3 RandomSource::InsideUnitSphere() {
  const Vector3 dir = OnUnitSphere();
  // Volume grows with the cube of the radius, so the cube root evens out the density: a draw of
  // 0.125 gives radius 0.5.
  return dir * std::cbrt(Value());
}

Vector2 RandomSource::InsideUnitCircle() {
  const float phi = Value() * kTwoPi;
  // Area grows with the square of the radius, hence the root: 0.25 maps to radius 0.5.
  const float r = std::sqrt(Value());
  return {r * std::cos(phi), r * std::sin(phi)};
}

Quaternion RandomSource::RotationUniform() {
  const float u1 = Value(), u2 = Value() * kTwoPi, u3 = Value() * kTwoPi;
  const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return Quaternion{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.Normalized();
}

namespace {
RandomSource* installed = nullptr;
}  // namespace

RandomSource& Random::Default() {
  static RandomSource fallback;
  return installed ? *installed : fallback;
}

void Random::SetDefault(RandomSource* source) { installed = source; }
// Widening through int64_t keeps the sign, so -1 seeds with all 64 bits set.
void Random::Seed(int seed) { Default().Seed(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed))); }
RandomState Random::State() { return Default().State(); }
void Random::SetState(const RandomState& state) { Default().SetState(state); }
float Random::Value() { return Default().Value(); }
float Random::Range(float min, float max) { return Default().Range(min, max); }
int Random::Range(int min, int maxExclusive) { return Default().Range(min, maxExclusive); }
Vector3 Random::OnUnitSphere() { return Default().OnUnitSphere(); }
Vector3 Random::InsideUnitSphere() { return Default().InsideUnitSphere(); }
Vector2 Random::InsideUnitCircle() { return Default().InsideUnitCircle(); }
Quaternion Random::RotationUniform() { return Default().RotationUniform(); }

}  // namespace duvetta
