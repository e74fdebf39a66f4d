// duvetta-gen-sounds: writes the game's sound clips (content/sounds/*.wav).
// Every clip is synthesised from fixed parameters, so running it again
// rebuilds the same bytes.
//
// Impacts are built to carry through a phone speaker: a mid-range knock and a
// bright slap on top of the low thump, so most of the energy lies above
// 300 Hz. Every clip is matched to one loudness (the loudest 50 ms) and kept
// below full scale.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"

namespace {

using namespace duvetta;
using namespace duvetta::synth;
constexpr int kRate = 22050;
constexpr float kLoudnessDb = -13.0f;  // every clip, within a fraction of a dB

bool Write(const std::string& dir, const std::string& name, std::vector<float> s) {
  MatchLoudness(s, kRate, kLoudnessDb, 0.95f);
  bool ok = AudioClip::FromSamples(s, 1, kRate, name).SaveWav(dir + "/" + name + ".wav");
  std::printf("%s %s.wav (%.2f s, %.1f dB, %.0f%% above 300 Hz)\n", ok ? "wrote" : "FAILED", name.c_str(),
              double(s.size()) / kRate, double(LoudnessDb(s, kRate)), 100.0 * EnergyShareAbove(s, kRate, 300));
  return ok;
}

// A struck surface: a falling low thump, a few ringing mid partials (the
// knock) and a short burst of band-limited noise (the slap).
struct Impact {
  float thumpHz;       // start of the thump's glide (it falls to 60%)
  float thumpGain;
  std::vector<float> knockHz;  // ringing partials
  float knockDecay;    // seconds
  float slapLow, slapHigh;     // band of the noise burst, Hz
  float slapGain;
  float seconds;
  uint32_t seed;
};

std::vector<float> Strike(const Impact& p) {
  std::vector<float> thump = Sweep(p.thumpHz, p.thumpHz * 0.6f, p.seconds, kRate, Waveform::Sine, p.thumpGain);
  ExpDecay(thump, kRate, p.seconds * 0.25f);
  std::vector<float> out = thump;
  for (size_t i = 0; i < p.knockHz.size(); ++i) {
    std::vector<float> partial = Tone(p.knockHz[i], p.seconds, kRate, Waveform::Sine, 0.5f / float(i + 1));
    ExpDecay(partial, kRate, p.knockDecay / float(1 + i * 0.5f));
    MixInto(out, partial);
  }
  std::vector<float> slap = Noise(p.seconds, kRate, p.seed, p.slapGain);
  HighPass(slap, p.slapLow, kRate);
  HighPass(slap, p.slapLow, kRate);
  LowPass(slap, p.slapHigh, kRate);
  ExpDecay(slap, kRate, 0.018f);
  MixInto(out, slap);
  ApplyEnvelope(out, kRate, {0.001f, 0.0f, 1.0f, p.seconds * 0.3f});
  return out;
}

// A short pitched "mew" or giggle from frequency glides with a breathy edge.
std::vector<float> Voice(std::vector<std::pair<float, float>> glides, float step, uint32_t seed) {
  std::vector<float> out;
  size_t at = 0;
  for (auto [from, to] : glides) {
    std::vector<float> g = Sweep(from, to, step, kRate, Waveform::Triangle, 0.7f);
    std::vector<float> h = Sweep(from * 2, to * 2, step, kRate, Waveform::Sine, 0.25f);
    MixInto(g, h);
    std::vector<float> breath = Noise(step, kRate, seed++, 0.08f);
    HighPass(breath, 1500, kRate);
    MixInto(g, breath);
    ApplyEnvelope(g, kRate, {0.01f, step * 0.3f, 0.7f, step * 0.4f});
    MixInto(out, g, at);
    at += size_t(step * kRate * 0.9f);
  }
  return out;
}

// A slow lullaby loop: a pentatonic melody of soft bells over a pad, 8 bars.
std::vector<float> Lullaby() {
  const float beat = 0.5f;  // 120 bpm
  const float scale[] = {523.25f, 587.33f, 659.25f, 783.99f, 880.00f, 1046.5f};
  const int melody[] = {2, 3, 4, 3, 2, 1, 0, 1, 2, 4, 5, 4, 3, 2, 1, 2,
                        4, 3, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3, 2, 1, 0, 0};
  const float chords[4][3] = {{261.63f, 329.63f, 392.0f}, {220.0f, 261.63f, 329.63f},
                              {174.61f, 220.0f, 261.63f}, {196.0f, 246.94f, 293.66f}};
  std::vector<float> out;
  for (int i = 0; i < 32; ++i) {
    std::vector<float> note = Tone(scale[melody[i]], beat * 0.95f, kRate, Waveform::Sine, 0.45f);
    std::vector<float> overtone = Tone(scale[melody[i]] * 3, beat * 0.95f, kRate, Waveform::Sine, 0.08f);
    MixInto(note, overtone);
    ExpDecay(note, kRate, 0.35f);
    ApplyEnvelope(note, kRate, {0.005f, 0.0f, 1.0f, 0.1f});
    MixInto(out, note, size_t(i * beat * kRate));
  }
  for (int bar = 0; bar < 8; ++bar)
    for (float hz : chords[bar % 4]) {
      std::vector<float> pad = Tone(hz, beat * 4, kRate, Waveform::Triangle, 0.12f);
      ApplyEnvelope(pad, kRate, {0.3f, 0.5f, 0.8f, 0.6f});
      MixInto(out, pad, size_t(bar * 4 * beat * kRate));
    }
  out.resize(size_t(32 * beat * kRate));  // loops seamlessly on the bar
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "content/sounds";
  bool ok = true;
  // Bodies on bodies: a padded knock with a cloth slap.
  for (int i = 0; i < 3; ++i)
    ok &= Write(dir, "body_hit_" + std::to_string(i + 1),
                Strike({120.0f + 20 * i, 0.4f, {480.0f + 60 * i, 760.0f + 70 * i}, 0.05f, 700, 3500, 0.9f, 0.22f,
                        11u + i}));
  // Hands on bodies: a sharp slap.
  for (int i = 0; i < 2; ++i)
    ok &= Write(dir, "hand_hit_" + std::to_string(i + 1),
                Strike({200.0f + 30 * i, 0.25f, {900.0f + 120 * i}, 0.03f, 1200, 6000, 1.2f, 0.14f, 21u + i}));
  // Bodies on the floor: a deeper thump with a floorboard knock.
  for (int i = 0; i < 2; ++i)
    ok &= Write(dir, "floor_thud_" + std::to_string(i + 1),
                Strike({85.0f + 10 * i, 0.4f, {360.0f + 40 * i, 610.0f + 50 * i, 1020.0f}, 0.08f, 500, 2500, 0.6f,
                        0.35f, 31u + i}));
  // A prop on the floor: a hollow wooden knock.
  ok &= Write(dir, "prop_thud", Strike({160.0f, 0.3f, {720.0f, 1180.0f, 1730.0f}, 0.06f, 900, 4000, 0.5f, 0.25f, 41u}));
  {
    std::vector<float> tick = Tone(1800.0f, 0.05f, kRate, Waveform::Sine);
    std::vector<float> click = Noise(0.05f, kRate, 51, 0.3f);
    HighPass(click, 2000, kRate);
    MixInto(tick, click);
    ExpDecay(tick, kRate, 0.012f);
    ApplyEnvelope(tick, kRate, {0.0005f, 0.0f, 1.0f, 0.01f});
    ok &= Write(dir, "timer_tick", tick);
  }
  ok &= Write(dir, "cat_1", Voice({{700, 1100}, {1100, 600}}, 0.18f, 61));
  ok &= Write(dir, "cat_2", Voice({{800, 1300}, {1250, 700}, {700, 500}}, 0.14f, 63));
  ok &= Write(dir, "baby_1", Voice({{500, 650}, {520, 680}, {540, 700}}, 0.11f, 67));
  ok &= Write(dir, "baby_2", Voice({{600, 820}, {780, 560}}, 0.13f, 71));
  {
    std::vector<float> click = Sweep(1400.0f, 700.0f, 0.06f, kRate, Waveform::Sine);
    ExpDecay(click, kRate, 0.02f);
    ApplyEnvelope(click, kRate, {0.001f, 0.0f, 1.0f, 0.02f});
    ok &= Write(dir, "button_click", click);
  }
  ok &= Write(dir, "music_lullaby", Lullaby());
  return ok ? 0 : 1;
}
