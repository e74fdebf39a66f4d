/*
 * Audio in the scene: the run's output device and the AudioSource component.
 *
 * The device opens on first use with the backend chosen by Audio::Configure
 * (Null unless the app asks for a real device), and is updated at the start
 * of every frame with the frame's game time: on a silent output (headless
 * runs, tests) voices play on the game's clock, and stand still while the
 * game is paused at time scale 0.
 * An AudioSource plays one clip at a time on its own voice; switching its
 * object off or disabling it stops the sound, destroying it frees the voice.
 * Volume and pitch apply at once. Time scale does not change pitch.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/runtime.h"

namespace duvetta {

class Audio final : public System {
 public:
  ~Audio() override;
  void BeginFrame() override;

  // Chooses the backend for this run; takes effect when the device first opens.
  static void Configure(AudioBackend backend, std::string waveFile = {});
  static AudioDevice& Device();
  // Closes the device (a wave capture is complete after this).
  static void Close();

 private:
  AudioBackend backend_ = AudioBackend::Null;
  std::string waveFile_;
  std::unique_ptr<AudioDevice> device_;
};

// For validate hooks of sound settings: a problem at field when a pitch drawn from the range
// (low, high; either order, both ends included) could be 0 or less, where a voice stands still.
void ValidatePitchRange(Vector2 range, std::string_view field, ValidateContext& context);

class AudioSource : public Component {
 public:
  static void Describe(TypeBuilder<AudioSource>& t);
  AudioSource() = default;
  AudioSource(const AudioSource& o)
      : Component(o), clip(o.clip), volume(o.volume), pitch(o.pitch), loop(o.loop), playOnAwake(o.playOnAwake) {}

  void OnEnable() override;
  void OnDisable() override;

  void Play();
  void Stop();
  bool IsPlaying() const;
  void SetVolume(float v);
  float Volume() const { return volume; }
  void SetPitch(float p);
  float Pitch() const { return pitch; }
  void SetLoop(bool l);
  void SetClip(const AudioClip& c);
  const AudioClip& Clip() const { return clip; }

  AudioClip clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;

 private:
  AudioVoice& Voice();
  AudioVoice voice_;
};

}  // namespace duvetta
