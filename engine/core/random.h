// placeholder until the full random facility lands
#pragma once
#include <cstdint>
namespace duvetta {
class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
  void Seed(uint64_t seed) { state_ = seed ? seed : 0x9E3779B97F4A7C15ull; }
  uint64_t Next() { state_ ^= state_ << 13; state_ ^= state_ >> 7; state_ ^= state_ << 17; return state_; }
  float Value() { return float(Next() >> 40) / float((1 << 24) - 1); }
  float Range(float a, float b) { return a + (b - a) * Value(); }
  int Range(int a, int b) { return b <= a ? a : a + int(Next() % uint64_t(b - a)); }
 private:
  uint64_t state_;
};
namespace Random {
RandomSource& Default();
void SetDefault(RandomSource* source);
}
}  // namespace duvetta
