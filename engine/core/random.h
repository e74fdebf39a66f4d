/*
 * Random numbers: seedable sources and the process-wide default one.
 *
 * RandomSource is a small value type (xoshiro128** seeded through splitmix64)
 * that gives the same sequence for the same seed on every platform and build,
 * so headless runs can be replayed. Real ranges include both ends, integer
 * ranges exclude the upper end. Each function draws a documented number of
 * raw values, so a snapshot (State / SetState) replays exactly.
 *
 * The Random namespace forwards to the default source: a fallback instance
 * that lives for the whole process (fixed initial seed), or the source the
 * runtime installed with SetDefault. The installer keeps its source alive for
 * as long as it is installed. Main thread only; a source is not thread-safe.
 */
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace duvetta {

// A snapshot of a RandomSource; restoring it repeats the sequence from there.
struct RandomState {
  std::uint32_t s[4] = {0, 0, 0, 0};
  constexpr bool operator==(const RandomState&) const = default;
};

class RandomSource {
 public:
  static constexpr std::uint64_t kDefaultSeed = 0x5EED'D0E7'7A00'0001ULL;

  explicit RandomSource(std::uint64_t seed = kDefaultSeed) { Seed(seed); }

  // Restarts the sequence; equal seeds give equal sequences.
  void Seed(std::uint64_t seed);
  RandomState State() const { return state_; }
  // Restores a snapshot; an all-zero state (never produced by Seed) is replaced by a valid one.
  void SetState(const RandomState& state);

  // One raw draw: 32 uniformly random bits.
  std::uint32_t NextUInt32();
  // Uniform in [0, 1], both ends included (2^24 evenly spaced values). One draw.
  float Value();
  // Uniform between min and max, both ends included; min > max is allowed. One draw.
  float Range(float min, float max);
  // Uniform integer in [min, maxExclusive); min when min >= maxExclusive (then no draw).
  // Unbiased: usually one draw, rarely more.
  int Range(int min, int maxExclusive);
  // Uniform direction of unit length. Two draws.
  Vector3 OnUnitSphere();
  // Uniform point in the ball of radius 1. Three draws.
  Vector3 InsideUnitSphere();
  // Uniform point in the disc of radius 1. Two draws.
  Vector2 InsideUnitCircle();
  // Uniform over all rotations (Shoemake's method). Three draws.
  Quaternion RotationUniform();

 private:
  RandomState state_;
};

namespace Random {
// The current default source: the installed one, else the process-wide fallback.
RandomSource& Default();
// Installs source as the default (not owned); nullptr restores the fallback.
void SetDefault(RandomSource* source);
// Reseeds the default source.
void Seed(int seed);
RandomState State();
void SetState(const RandomState& state);

float Value();
float Range(float min, float max);
int Range(int min, int maxExclusive);
Vector3 OnUnitSphere();
Vector3 InsideUnitSphere();
Vector2 InsideUnitCircle();
Quaternion RotationUniform();
}  // namespace Random

}  // namespace duvetta
