// duvetta-gen-sounds: writes the game's sound clips (content/sounds/*.wav).
// Every clip is synthesised from fixed parameters, so running it again
// rebuilds the same bytes.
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

bool Write(const std::string& dir, const std::string& name, std::vector<float> s, float peak = 0.9f) {
  Normalize(s, peak);
  bool ok = AudioClip::FromSamples(s, 1, kRate, name).SaveWav(dir + "/" + name + ".wav");
  std::printf("%s %s.wav (%.2f s)\n", ok ? "wrote" : "FAILED", name.c_str(), double(s.size()) / kRate);
  return ok;
}

// A soft body blow: low-passed noise burst over a falling thump.
std::vector<float> Thud(float hz, float seconds, uint32_t seed, float cutoff) {
  std::vector<float> n = Noise(seconds, kRate, seed, 0.8f);
  LowPass(n, cutoff, kRate);
  LowPass(n, cutoff, kRate);
  std::vector<float> body = Sweep(hz, hz * 0.5f, seconds, kRate, Waveform::Sine, 0.9f);
  MixInto(n, body);
  ApplyEnvelope(n, kRate, {0.002f, seconds * 0.35f, 0.25f, seconds * 0.5f});
  return n;
}

// A short pitched "mew" or giggle from frequency glides.
std::vector<float> Voice(std::vector<std::pair<float, float>> glides, float step) {
  std::vector<float> out;
  size_t at = 0;
  for (auto [from, to] : glides) {
    std::vector<float> g = Sweep(from, to, step, kRate, Waveform::Triangle, 0.7f);
    std::vector<float> h = Sweep(from * 2, to * 2, step, kRate, Waveform::Sine, 0.25f);
    MixInto(g, h);
    ApplyEnvelope(g, kRate, {0.01f, step * 0.3f, 0.7f, step * 0.4f});
    MixInto(out, g, at);
    at += size_t(step * kRate * 0.9f);
  }
  return out;
}

// A slow lullaby loop: a pentatonic melody over a soft pad, 8 bars.
std::vector<float> Lullaby() {
  const float beat = 0.5f;  // 120 bpm
  const float scale[] = {261.63f, 293.66f, 329.63f, 392.00f, 440.00f, 523.25f};
  const int melody[] = {2, 3, 4, 3, 2, 1, 0, 1, 2, 4, 5, 4, 3, 2, 1, 2,
                        4, 3, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3, 2, 1, 0, 0};
  const float chords[4][3] = {{130.81f, 164.81f, 196.0f}, {110.0f, 130.81f, 164.81f},
                              {87.31f, 110.0f, 130.81f}, {98.0f, 123.47f, 146.83f}};
  std::vector<float> out;
  for (int i = 0; i < 32; ++i) {
    std::vector<float> note = Tone(scale[melody[i]], beat * 0.95f, kRate, Waveform::Triangle, 0.5f);
    ApplyEnvelope(note, kRate, {0.02f, 0.15f, 0.5f, 0.2f});
    MixInto(out, note, size_t(i * beat * kRate));
  }
  for (int bar = 0; bar < 8; ++bar)
    for (float hz : chords[bar % 4]) {
      std::vector<float> pad = Tone(hz, beat * 4, kRate, Waveform::Sine, 0.18f);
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
  for (int i = 0; i < 3; ++i) ok &= Write(dir, "body_hit_" + std::to_string(i + 1), Thud(110.0f + 25 * i, 0.22f, 11 + i, 900));
  for (int i = 0; i < 2; ++i) ok &= Write(dir, "hand_hit_" + std::to_string(i + 1), Thud(220.0f + 40 * i, 0.12f, 21 + i, 2500));
  for (int i = 0; i < 2; ++i) ok &= Write(dir, "floor_thud_" + std::to_string(i + 1), Thud(70.0f + 12 * i, 0.35f, 31 + i, 500));
  ok &= Write(dir, "prop_thud", Thud(150.0f, 0.25f, 41, 1200));
  {
    std::vector<float> tick = Tone(1800.0f, 0.04f, kRate, Waveform::Sine);
    ApplyEnvelope(tick, kRate, {0.001f, 0.01f, 0.3f, 0.025f});
    ok &= Write(dir, "timer_tick", tick, 0.6f);
  }
  ok &= Write(dir, "cat_1", Voice({{700, 1100}, {1100, 600}}, 0.18f), 0.7f);
  ok &= Write(dir, "cat_2", Voice({{800, 1300}, {1250, 700}, {700, 500}}, 0.14f), 0.7f);
  ok &= Write(dir, "baby_1", Voice({{500, 650}, {520, 680}, {540, 700}}, 0.11f), 0.7f);
  {
    std::vector<float> click = Sweep(1400.0f, 700.0f, 0.05f, kRate, Waveform::Sine);
    ApplyEnvelope(click, kRate, {0.001f, 0.015f, 0.2f, 0.03f});
    ok &= Write(dir, "button_click", click, 0.7f);
  }
  ok &= Write(dir, "music_lullaby", Lullaby(), 0.6f);
  return ok ? 0 : 1;
}
