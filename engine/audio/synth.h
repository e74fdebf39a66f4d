/*
 * Sound synthesis for content tools: tones, sweeps, noise, envelopes, mixing.
 *
 * Everything works on mono float samples in -1..1 at a given rate (Hz) and
 * returns or edits plain vectors; nothing here touches a device. Results are
 * the same on every machine for the same arguments (noise has its own seeded
 * generator), so generated content can be rebuilt byte for byte. Turn the
 * result into a clip with AudioClip::FromSamples(samples, 1, rate) and write
 * it with AudioClip::SaveWav.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace duvetta::synth {

enum class Waveform { Sine, Square, Triangle, Saw };

// round(seconds * rate) samples of a steady tone of hz with peak amplitude.
std::vector<float> Tone(float hz, float seconds, int rate, Waveform waveform = Waveform::Sine, float amplitude = 1.0f);
// A tone whose frequency glides linearly from startHz to endHz (whooshes, pops).
std::vector<float> Sweep(float startHz, float endHz, float seconds, int rate, Waveform waveform = Waveform::Sine,
                         float amplitude = 1.0f);
// White noise, uniform in -amplitude..amplitude; the seed picks the sequence.
std::vector<float> Noise(float seconds, int rate, uint32_t seed, float amplitude = 1.0f);

// One-pole low-pass filter in place; cutoffHz > 0 (softens noise into thuds and whooshes).
void LowPass(std::span<float> samples, float cutoffHz, int rate);

// Attack-decay-sustain-release, times in seconds, sustain a level in 0..1.
// The level rises 0 -> 1 over attack, falls to sustain over decay, holds, and
// the last release seconds fade whatever level there is to 0 at the last sample.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.6f;
  float release = 0.1f;
};
void ApplyEnvelope(std::span<float> samples, int rate, const Envelope& envelope);

// Adds src * gain into dst starting at sample offset, growing dst as needed.
void MixInto(std::vector<float>& dst, std::span<const float> src, size_t offset = 0, float gain = 1.0f);
// Scales so that the largest magnitude becomes peak (silence stays silence).
void Normalize(std::span<float> samples, float peak = 1.0f);

// One-pole high-pass filter in place (the input minus its low-pass); cutoffHz > 0.
void HighPass(std::span<float> samples, float cutoffHz, int rate);
// Multiplies by exp(-t / seconds): the ring of a struck object.
void ExpDecay(std::span<float> samples, int rate, float seconds);
// Soft saturation x -> tanh(drive x) / tanh(drive): peaks come in, quiet parts stay.
void Saturate(std::span<float> samples, float drive);

// What a listener hears of a clip, for matching kinds of sound to each other:
// the root mean square of the loudest window of the given length (the whole
// clip when it is shorter), in dB relative to full scale; -inf for silence.
float LoudnessDb(std::span<const float> samples, int rate, float windowSeconds = 0.05f);
// The share (0..1) of the clip's energy at frequencies above hz, from its spectrum.
float EnergyShareAbove(std::span<const float> samples, int rate, float hz);
// Scales the clip so that its loudness becomes targetDb; if that would push a
// sample past peak, the peaks are saturated first so the loudness still fits.
void MatchLoudness(std::vector<float>& samples, int rate, float targetDb, float peak = 0.95f);

}  // namespace duvetta::synth
