// duvetta-gen-sounds: writes the game's sound clips (content/sounds/*.wav).
// Every clip is synthesised from fixed parameters, so running it again
// rebuilds the same bytes.
//
// Impacts are built to carry through a phone speaker: a mid-range knock and a
// bright slap on top of the low thump, so most of the energy lies above
// 300 Hz. Every clip is matched to one loudness (the loudest 50 ms) and kept
// below full scale.
#include <algorithm>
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
  float thumpHz;  // start of the thump's glide (it falls to 60%)
  float thumpGain;
  std::vector<float> knockHz;  // ringing partials
  float knockDecay;            // seconds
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
  const int melody[] = {2, 3, 4, 3, 2, 1, 0, 1, 2, 4, 5, 4, 3, 2, 1, 2, 4, 3, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3, 2, 1, 0, 0};
  const float chords[4][3] = {{261.63f, 329.63f, 392.0f},
                              {220.0f, 261.63f, 329.63f},
                              {174.61f, 220.0f, 261.63f},
                              {196.0f, 246.94f, 293.66f}};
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

// A bell-like note: a sine with a soft third partial, struck and ringing down.
std::vector<float> Bell(float hz, float seconds, float ring) {
  std::vector<float> note = Tone(hz, seconds, kRate, Waveform::Sine, 0.6f);
  MixInto(note, Tone(hz * 2, seconds, kRate, Waveform::Sine, 0.18f));
  MixInto(note, Tone(hz * 3, seconds, kRate, Waveform::Triangle, 0.08f));
  ExpDecay(note, kRate, ring);
  ApplyEnvelope(note, kRate, {0.003f, 0.0f, 1.0f, std::min(0.08f, seconds * 0.4f)});
  return note;
}

// The win: a quick rising arpeggio that lands on a bright chord, all of it
// within a second so the level's end is quiet again once the window shows.
std::vector<float> Jingle() {
  const float step = 0.085f;
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};  // C5 E5 G5 C6
  std::vector<float> out;
  for (int i = 0; i < 4; ++i) MixInto(out, Bell(notes[i], 0.3f, 0.12f), size_t(float(i) * step * kRate));
  const size_t chordAt = size_t(4 * step * kRate);
  for (float hz : {1046.5f, 1318.5f, 1568.0f}) MixInto(out, Bell(hz, 0.62f, 0.22f), chordAt, 0.7f);
  std::vector<float> sparkle = Noise(0.5f, kRate, 81, 0.05f);
  HighPass(sparkle, 5000, kRate);
  ExpDecay(sparkle, kRate, 0.15f);
  MixInto(out, sparkle, chordAt);
  out.resize(size_t(0.96f * kRate));
  ApplyEnvelope(out, kRate, {0.001f, 0.0f, 1.0f, 0.25f});
  return out;
}

// The loss: three falling "wah"s of a muted horn, the last one sagging, in
// under a second.
std::vector<float> Sting() {
  const std::pair<float, float> glides[] = {{392.0f, 370.0f}, {370.0f, 349.2f}, {349.2f, 293.7f}};  // G4 F#4 F4..D4
  const float lengths[] = {0.2f, 0.2f, 0.44f};
  std::vector<float> out;
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    const auto [from, to] = glides[i];
    std::vector<float> horn = Sweep(from, to, lengths[i], kRate, Waveform::Saw, 0.5f);
    MixInto(horn, Sweep(from * 2, to * 2, lengths[i], kRate, Waveform::Sine, 0.15f));
    LowPass(horn, 1400, kRate);
    LowPass(horn, 2200, kRate);
    ApplyEnvelope(horn, kRate, {0.02f, 0.06f, 0.75f, lengths[i] * 0.4f});
    MixInto(out, horn, at);
    at += size_t((lengths[i] + 0.03f) * kRate);  // a breath between the notes
  }
  ApplyEnvelope(out, kRate, {0.001f, 0.0f, 1.0f, 0.12f});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "content/sounds";
  bool ok = true;
  // Bodies on bodies: a padded knock with a cloth slap.
  for (int i = 0; i < 3; ++i)
    ok &=
        Write(dir, "body_hit_" + std::to_string(i + 1),
              Strike({120.0f + 20 * i, 0.4f, {480.0f + 60 * i, 760.0f + 70 * i}, 0.05f, 700, 3500, 0.9f, 0.22f, 11u + i}));
  // Hands on bodies: a sharp slap.
  for (int i = 0; i < 2; ++i)
    ok &= Write(dir, "hand_hit_" + std::to_string(i + 1),
                Strike({200.0f + 30 * i, 0.25f, {900.0f + 120 * i}, 0.03f, 1200, 6000, 1.2f, 0.14f, 21u + i}));
  // Bodies on the floor: a deeper thump with a floorboard knock.
  for (int i = 0; i < 2; ++i)
    ok &= Write(
        dir, "floor_thud_" + std::to_string(i + 1),
        Strike(
            {85.0f + 10 * i, 0.4f, {360.0f + 40 * i, 610.0f + 50 * i, 1020.0f}, 0.08f, 500, 2500, 0.6f, 0.35f, 31u + i}));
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
  ok &= Write(dir, "win_jingle", Jingle());
  ok &= Write(dir, "lose_sting", Sting());
  return ok ? 0 : 1;
}
