/*
 * Loads each .wav in the content folder's sounds directory as floats and holds the set to limits
 * on peak level, loudness spread and low-frequency content. The loudness limit concerns the whole
 * set, so the first test carries the quietest and loudest values through its loop and judges them
 * afterwards. The second test feeds the measuring functions tones with known answers, so a failure
 * there casts doubt on the first test's figures too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"

namespace duvetta {
namespace {

namespace fs = std::filesystem;

struct Clip {
  std::string name;
  std::vector<float> samples;
  int rate;
};

std::vector<Clip> ShippedClips() {
  std::vector<Clip> clips;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(DUVETTA_CONTENT_DIR) / "sounds")) {
    if (e.path().extension() != ".wav") continue;
    AudioClip clip = AudioClip::LoadWav(e.path().string());
    Clip c{e.path().stem().string(), {}, clip.Frequency()};
    // Maps 16-bit samples to the range -1 to just under 1: -32768 gives exactly -1, 32767 about
    // 0.99997.
    for (int16_t s : clip.Samples()) c.samples.push_back(float(s) / 32768.0f);
    clips.push_back(std::move(c));
  }
  // Directory order is unspecified, so sorting keeps failures in the same order on every machine.
  std::sort(clips.begin(), clips.end(), [](const Clip& a, const Clip& b) { return a.name < b.name; });
  return clips;
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool IsImpact(const std::string& name) {
  for (const char* prefix : {"body_hit", "hand_hit", "floor_thud", "prop_thud"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

// What a phone speaker must carry: impacts mostly above 300 Hz, nothing
// clipping, and every kind about as loud as the others.
TEST(ShippedSounds, CarryThroughAPhoneSpeakerAtOneLoudness) {
  std::vector<Clip> clips = ShippedClips();
  ASSERT_GE(clips.size(), 10u);
  // Opposite extremes, so that a first clip at -18 dB sets both to -18.
  float quietest = 0, loudest = -200;
  int impacts = 0;
  for (const Clip& c : clips) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.rate, 0);
    float peak = 0;
    for (float s : c.samples) peak = std::max(peak, std::fabs(s));
    EXPECT_LT(peak, 0.99f);
    float loudness = synth::LoudnessDb(c.samples, c.rate);
    quietest = std::min(quietest, loudness);
    loudest = std::max(loudest, loudness);
    if (IsImpact(c.name)) {
      ++impacts;
      EXPECT_GT(synth::EnergyShareAbove(c.samples, c.rate, 300), 0.5f);
    }
  }
  EXPECT_GE(impacts, 8);
  EXPECT_LE(loudest - quietest, 3.0f);
}

TEST(SoundAnalysis, LoudnessAndSpectrumMeasureWhatTheySay) {
  const int rate = 22050;
  std::vector<float> low = synth::Tone(100, 0.2f, rate, synth::Waveform::Sine, 0.5f);
  std::vector<float> high = synth::Tone(2000, 0.2f, rate, synth::Waveform::Sine, 0.5f);
  EXPECT_LT(synth::EnergyShareAbove(low, rate, 300), 0.05f);
  EXPECT_GT(synth::EnergyShareAbove(high, rate, 300), 0.95f);
  // A sine of peak 0.5 has an RMS of 0.5 / sqrt 2: about -9 dB.
  EXPECT_NEAR(synth::LoudnessDb(high, rate), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.1);
  // Matching a spiky clip keeps it under the peak and at the target.
  std::vector<float> spiky(rate / 5, 0.01f);
  // One full-scale sample among 4410 gives an RMS near 0.018, about -35 dB. Plain gain up to -20
  // dB would be about 5.5 times and push the spike far past 0.9.
  spiky[100] = 1;
  synth::MatchLoudness(spiky, rate, -20, 0.9f);
  EXPECT_NEAR(synth::LoudnessDb(spiky, rate), -20, 0.5);
  EXPECT_LE(*std::max_element(spiky.begin(), spiky.end()), 0.9f + 1e-6f);
}

}  // namespace
}  // namespace duvetta
