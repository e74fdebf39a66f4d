/*
 * Generates mono sample buffers, shapes them in place and measures them. Tone, Sweep and Noise
 * allocate a vector sized from seconds and rate; the filters, envelope, decay and saturation then
 * rewrite samples front to back, and MixInto layers one buffer onto another. MatchLoudness ties
 * measuring to shaping by looping over LoudnessDb, Normalize and Saturate. No state outlives a
 * call, so a filter starts from 0 each time and a clip filtered in two pieces differs from one
 * filtered whole.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace duvetta::synth {
namespace {

size_t SampleCount(float seconds, int rate) {
  // The negated test also turns a NaN duration into 0 samples; 0.05 s at 44100 gives 2205.
  if (rate <= 0 || !(seconds > 0)) return 0;
  return size_t(std::llround(double(seconds) * rate));
}

// One period of the waveform at phase in [0, 1).
float Shape(Waveform waveform, double phase) {
  switch (waveform) {
    case Waveform::Sine: return float(std::sin(2.0 * std::numbers::pi * phase));
    case Waveform::Square: return phase < 0.5 ? 1.0f : -1.0f;
    case Waveform::Triangle:  // 0 at phase 0, peaks at 0.25 and 0.75, like the sine
      return float(phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4);
    case Waveform::Saw: return float(phase < 0.5 ? 2 * phase : 2 * phase - 2);
  }
  return 0;
}

}  // namespace

std::vector<float> Tone(float hz, float seconds, int rate, Waveform waveform, float amplitude) {
  return Sweep(hz, hz, seconds, rate, waveform, amplitude);
}

std::vector<float> Sweep(float startHz, float endHz, float seconds, int rate, Waveform waveform, float amplitude) {
  const size_t n = SampleCount(seconds, rate);
  std::vector<float> out(n);
  // Phase is summed step by step from the momentary frequency, which keeps the wave continuous
  // while the pitch glides. At 440 Hz and rate 44100 a step adds about 0.00998 of a period.
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    out[i] = amplitude * Shape(waveform, phase);
    // Runs from 0 to exactly 1 at the last sample; a single sample would otherwise divide by 0.
    const double t = n > 1 ? double(i) / double(n - 1) : 0.0;
    phase += (startHz + (endHz - startHz) * t) / rate;
    // Keeps phase in the [0, 1) that Shape expects, for negative frequencies too: -0.25 becomes
    // 0.75.
    phase -= std::floor(phase);
  }
  return out;
}

std::vector<float> Noise(float seconds, int rate, uint32_t seed, float amplitude) {
  const size_t n = SampleCount(seconds, rate);
  std::vector<float> out(n);
  uint32_t state = seed ? seed : 0x9E3779B9u;  // xorshift32 has no zero state
  for (size_t i = 0; i < n; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    out[i] = amplitude * float(double(state) / 2147483647.5 - 1.0);
  }
  return out;
}

void LowPass(std::span<float> samples, float cutoffHz, int rate) {
  if (rate <= 0 || !(cutoffHz > 0)) return;
  // The share of the gap to the input that y closes per sample: 1000 Hz at rate 44100 gives about
  // 0.13.
  const float k = float(1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / rate));
  float y = 0;
  for (float& x : samples) {
    y += k * (x - y);
    x = y;
  }
}

void ApplyEnvelope(std::span<float> samples, int rate, const Envelope& e) {
  const size_t n = samples.size();
  if (n == 0 || rate <= 0) return;
  const double attack = std::max(0.0f, e.attack) * double(rate);
  const double decay = std::max(0.0f, e.decay) * double(rate);
  const double sustain = std::clamp(e.sustain, 0.0f, 1.0f);
  // Capped at n so that the subtraction below cannot wrap; a release longer than the clip fades
  // from sample 0.
  const size_t releaseFrames = std::min(n, SampleCount(e.release, rate));
  const size_t releaseStart = n - releaseFrames;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i);
    double level;
    // A zero attack or decay makes its own test false, so neither division sees 0.
    if (t < attack)
      level = t / attack;
    else if (t < attack + decay)
      level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    else
      level = sustain;
    if (i >= releaseStart && releaseFrames > 0) {
      // 1 at the release's first sample down to 0 at the last sample
      level *= releaseFrames > 1 ? 1.0 - double(i - releaseStart) / double(releaseFrames - 1) : 0.0;
    }
    samples[i] = float(samples[i] * level);
  }
}

void MixInto(std::vector<float>& dst, std::span<const float> src, size_t offset, float gain) {
  // Growing may move dst's storage, so src must not view dst when it has to grow.
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += gain * src[i];
}

void Normalize(std::span<float> samples, float peak) {
  float largest = 0;
  for (float x : samples) largest = std::max(largest, std::fabs(x));
  if (largest <= 0) return;
  const float scale = peak / largest;
  for (float& x : samples) x *= scale;
}

void HighPass(std::span<float> samples, float cutoffHz, int rate) {
  if (rate <= 0 || !(cutoffHz > 0)) return;
  const float k = float(1.0 - std::exp(-2.0 * std::numbers::pi * cutoffHz / rate));
  float low = 0;
  for (float& x : samples) {
    low += k * (x - low);
    x -= low;
  }
}

void ExpDecay(std::span<float> samples, int rate, float seconds) {
  if (rate <= 0 || !(seconds > 0)) return;
  // A constant factor per sample gives exp(-i / (seconds * rate)) at sample i without calling exp
  // each time; the level is about 0.37 after seconds.
  const double step = std::exp(-1.0 / (double(seconds) * rate));
  double level = 1;
  for (float& x : samples) {
    x = float(x * level);
    level *= step;
  }
}

void Saturate(std::span<float> samples, float drive) {
  if (!(drive > 0)) return;
  // Dividing by tanh(drive) leaves -1 and 1 in place: with drive 2, 0.5 becomes about 0.79 and 1
  // stays 1.
  const float norm = std::tanh(drive);
  for (float& x : samples) x = std::tanh(drive * x) / norm;
}

float LoudnessDb(std::span<const float> samples, int rate, float windowSeconds) {
  if (samples.empty()) return -std::numeric_limits<float>::infinity();
  size_t window = std::clamp<size_t>(SampleCount(windowSeconds, rate), 1, samples.size());
  // Running sum of squares over the window; keep the largest.
  double sum = 0, best = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    sum += double(samples[i]) * samples[i];
    if (i >= window) sum -= double(samples[i - window]) * samples[i - window];
    // Only full windows count; the clamp above ensures that at least one fits.
    if (i + 1 >= window) best = std::max(best, sum);
  }
  double rms = std::sqrt(std::max(best, 0.0) / double(window));
  return rms > 0 ? float(20 * std::log10(rms)) : -std::numeric_limits<float>::infinity();
}

float EnergyShareAbove(std::span<const float> samples, int rate, float hz) {
  // A plain DFT over the clip's first 4096 samples (clips here are short);
  // the bins at or below hz against all bins up to the Nyquist rate.
  const size_t n = std::min<size_t>(samples.size(), 4096);
  if (n < 2 || rate <= 0) return 0;
  double below = 0, total = 0;
  // Starts at bin 1 so that a constant offset does not count as energy. With 4096 samples at rate
  // 44100 the bins lie about 10.8 Hz apart.
  for (size_t k = 1; k <= n / 2; ++k) {
    double re = 0, im = 0;
    const double w = 2 * std::numbers::pi * double(k) / double(n);
    for (size_t i = 0; i < n; ++i) {
      re += samples[i] * std::cos(w * double(i));
      im -= samples[i] * std::sin(w * double(i));
    }
    const double power = re * re + im * im;
    total += power;
    if (double(k) * rate / double(n) <= hz) below += power;
  }
  return total > 0 ? float(1 - below / total) : 0.0f;
}

void MatchLoudness(std::vector<float>& samples, int rate, float targetDb, float peak) {
  // Each round either reaches the target and returns or flattens the clip further. After 8 rounds
  // the clip is left at peak, even if it is still quieter than targetDb.
  for (int round = 0; round < 8; ++round) {
    float now = LoudnessDb(samples, rate);
    if (!std::isfinite(now)) return;
    const float gain = std::pow(10.0f, (targetDb - now) / 20);
    float largest = 0;
    for (float x : samples) largest = std::max(largest, std::fabs(x * gain));
    if (largest <= peak) {
      for (float& x : samples) x *= gain;
      return;
    }
    // Too peaky for the target: bring the peaks in, then try again.
    Normalize(samples, peak);
    // Raises quiet samples relative to the peak: with peak 0.95, 0.475 becomes about 0.77 while
    // 0.95 becomes about 0.99, which the next Normalize brings back down.
    Saturate(samples, 2.0f);
    Normalize(samples, peak);
  }
  Normalize(samples, peak);
}

}  // namespace duvetta::synth
