/*
 * Checks the sound generators by measuring the sample buffers they fill rather than by comparing
 * with stored audio. Small helpers reduce a buffer to its rising zero crossings, its peak and its
 * mean, and the tests hold these against numbers worked out from frequency, length and amplitude.
 * Envelope, mixing and scaling are checked sample by sample on short buffers.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace duvetta::synth {
namespace {

// Counts steps from below zero to zero or above, one per cycle of a plain tone. A buffer that
// starts at 0 gets no count for that start, one reason the callers allow a small tolerance.
int RisingCrossings(std::span<const float> s) {
  int count = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++count;
  return count;
}

float PeakOf(std::span<const float> s) {
  float peak = 0;
  for (float x : s) peak = std::max(peak, std::fabs(x));
  return peak;
}

// The 0.0 makes the sum run in double. The span must not be empty, or this divides 0 by 0.
double MeanOf(std::span<const float> s) { return std::accumulate(s.begin(), s.end(), 0.0) / double(s.size()); }

TEST(Synth, TonesHaveTheirFrequencyAmplitudeAndLength) {
  for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw}) {
    SCOPED_TRACE(int(w));
    const std::vector<float> tone = Tone(441, 0.5f, 44100, w, 0.8f);
    ASSERT_EQ(tone.size(), 22050u);
    EXPECT_NEAR(PeakOf(tone), 0.8f, 0.8f * 0.01f);
    EXPECT_NEAR(RisingCrossings(tone), 220, 1);  // 441 Hz for 0.5 s
    EXPECT_NEAR(MeanOf(tone), 0.0, 0.01);
    if (w != Waveform::Square) {
      EXPECT_NEAR(tone[0], 0.0f, 1e-6f);  // starts without a click
    }
  }
  EXPECT_TRUE(Tone(440, 0, 44100).empty());
  EXPECT_TRUE(Tone(440, 1, 0).empty());
}

TEST(Synth, SweepGlidesFromTheStartToTheEndFrequency) {
  const std::vector<float> sweep = Sweep(200, 2000, 1.0f, 44100);
  const std::span<const float> s(sweep);
  // Over the first and last tenth the mean frequency is 290 Hz and 1910 Hz.
  EXPECT_NEAR(RisingCrossings(s.first(4410)), 29, 2);
  EXPECT_NEAR(RisingCrossings(s.last(4410)), 191, 2);
}

TEST(Synth, EnvelopeShapesAttackDecaySustainAndRelease) {
  std::vector<float> flat(1001, 1.0f);  // 1 s at 1 kHz
  ApplyEnvelope(flat, 1000, {.attack = 0.1f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f});
  // Attack ends at sample 100 and decay at 200; the release takes the last 200 samples, so 900 is
  // halfway from 0.5 to 0.
  const struct {
    size_t sample;
    float level;
  } expected[] = {{0, 0},      {50, 0.5f},  {100, 1},     {150, 0.75f}, {200, 0.5f},
                  {500, 0.5f}, {800, 0.5f}, {900, 0.25f}, {1000, 0}};
  for (const auto& e : expected) EXPECT_NEAR(flat[e.sample], e.level, 0.01f) << "at sample " << e.sample;

  // A release longer than the sound fades the whole sound and still ends at 0.
  std::vector<float> blip(100, 1.0f);
  ApplyEnvelope(blip, 1000, {.attack = 0, .decay = 0, .sustain = 1, .release = 0.5f});
  EXPECT_FLOAT_EQ(blip.front(), 1.0f);
  EXPECT_FLOAT_EQ(blip.back(), 0.0f);
  EXPECT_TRUE(std::is_sorted(blip.rbegin(), blip.rend()));
}

TEST(Synth, NoiseIsSeededBoundedAndLowPassSoftensIt) {
  const std::vector<float> a = Noise(0.2f, 44100, 7, 0.5f);
  ASSERT_EQ(a.size(), 8820u);
  EXPECT_EQ(a, Noise(0.2f, 44100, 7, 0.5f));
  EXPECT_NE(a, Noise(0.2f, 44100, 8, 0.5f));
  EXPECT_LE(PeakOf(a), 0.5f);
  EXPECT_GT(PeakOf(a), 0.49f);
  EXPECT_NEAR(MeanOf(a), 0.0, 0.02);
  EXPECT_FALSE(Noise(0.01f, 44100, 0).empty());  // seed 0 is a valid seed too

  std::vector<float> soft = a;
  LowPass(soft, 200, 44100);
  EXPECT_LT(RisingCrossings(soft) * 5, RisingCrossings(a));
}

TEST(Synth, MixIntoAddsAtAnOffsetAndNormalizeScalesToThePeak) {
  std::vector<float> dst = {1, 1};
  const std::vector<float> src = {1, 2, 3};
  MixInto(dst, src, 1, 0.5f);
  // The buffer grows from 2 to 4 samples: 1 + 0.5 * 1 = 1.5, then 0.5 * 2 and 0.5 * 3 past the old
  // end.
  EXPECT_EQ(dst, (std::vector<float>{1, 1.5f, 1, 1.5f}));

  std::vector<float> quiet = {0.25f, -0.5f, 0.1f};
  // The peak counts by magnitude: 0.9 / 0.5 gives a gain of 1.8, and 0.25 becomes 0.45.
  Normalize(quiet, 0.9f);
  EXPECT_FLOAT_EQ(quiet[1], -0.9f);
  EXPECT_FLOAT_EQ(quiet[0], 0.45f);
  std::vector<float> silence(4, 0.0f);
  Normalize(silence);
  EXPECT_EQ(silence, std::vector<float>(4, 0.0f));
}

}  // namespace
}  // namespace duvetta::synth
