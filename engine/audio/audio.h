/*
 * Audio: clips, the output device and the voices that play clips on it.
 *
 * AudioClip is immutable 16-bit PCM in memory (mono or stereo, any rate),
 * loaded from a WAV file or made from samples. Copies share the data; a clip
 * needs no device and may outlive every device.
 *
 * AudioDevice owns the output (OpenAL Soft), the OpenAL buffers of the clips
 * it has played and every voice's source. Opening never fails: when the
 * asked-for output cannot be had (no sound card, say), the device logs one
 * warning and mixes silently instead (or, with no OpenAL at all, does
 * nothing), so the game runs the same with or without sound.
 *
 * Clocks. A sound card and the wave capture mix on OpenAL's own thread, in
 * real time. Every silent output (a Null device, OpenAL Soft's null backend,
 * the fallback) is mixed on the main thread instead, by exactly the seconds
 * each Update is given, which the game passes as the frame's game time: a
 * voice there ends after its clip's length over its pitch in game seconds,
 * however fast or slow the machine runs the frames, so a run that decides by
 * IsPlaying plays alike every time. A frame at time scale 0 mixes nothing: a
 * paused game holds every silent voice where it is (still playing) until time
 * runs again.
 *
 * OpenAL Soft picks its one playback backend and reads its configuration once
 * per process, at its first call, so a failed sound card cannot fall back to
 * its null backend later. The first device opened sets the process up: a Null
 * device with ALSOFT_DRIVERS=null, a Wave device with ALSOFT_DRIVERS=wave and
 * a generated ALSOFT_CONF (the environment is put back afterwards); a Default
 * device leaves the environment and the user's alsoft.conf in charge
 * (ALSOFT_DRIVERS=null makes it silent). Later devices get what they ask for
 * when the process's backend can serve it (a Default device on a null or wave
 * process is a silent Null output; each Wave device writes its own file),
 * otherwise the silent fallback, with one warning.
 *
 * AudioVoice is one playing slot (an OpenAL source). It is a move-only handle:
 * destroying it frees the source; a voice that outlives its device does
 * nothing and reports not playing. Volume and pitch changes apply at once.
 *
 * State: Play, Stop and Pause change IsPlaying at once. A clip reaching its
 * end is seen at the first AudioDevice::Update after the mixer has mixed its
 * last sample; a real-time mixer works ahead of what is heard by its buffer
 * (one period, about 23 ms at 1024 frames and 44.1 kHz, for the wave backend;
 * up to a few periods on a sound card). Call Update once a frame.
 *
 * Everything here is main-thread only and never calls back into game code.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace duvetta {

namespace audio_detail {
struct ClipData;
struct DeviceState;
}  // namespace audio_detail

class AudioClip {
 public:
  AudioClip() = default;  // the empty clip: no samples, plays nothing

  // Reads a RIFF/WAVE file: PCM of 8, 16, 24 or 32 bits or 32-bit float, one
  // or two channels, any rate. A missing or bad file logs one error that
  // names it and gives the empty clip.
  static AudioClip LoadWav(const std::string& path);
  // Interleaved samples in -1..1 (clamped); channels 1 or 2; frequency in Hz.
  // Bad arguments log one error and give the empty clip.
  static AudioClip FromSamples(std::span<const float> interleaved, int channels, int frequency, std::string name = {});
  static AudioClip FromSamples(std::span<const int16_t> interleaved, int channels, int frequency, std::string name = {});

  // Writes the clip as 16-bit PCM WAV; false and one error line on failure.
  bool SaveWav(const std::string& path) const;

  bool IsEmpty() const { return Frames() == 0; }
  // The file's name without folder and extension, or the name given.
  const std::string& Name() const;
  int Frequency() const;                     // Hz; 0 when empty
  int Channels() const;                      // 1 or 2; 0 when empty
  size_t Frames() const;                     // samples per channel
  float Length() const;                      // seconds at pitch 1
  std::span<const int16_t> Samples() const;  // interleaved

  // True when both share the same data (copies of one clip).
  bool SameAs(const AudioClip& other) const { return data_ == other.data_; }

  // A clip field of a component or asset names a WAV of the content folder by its path
  // ("sounds/body_hit_1.wav"); the content loader reads each file once per run.
  static constexpr const char* kFileSuffix = ".wav";
  // The WAV at fullPath, or null with the reason (nothing is logged).
  static std::shared_ptr<const void> ReadContentFile(const std::string& fullPath, const std::string& path,
                                                     std::string& why);
  static AudioClip FromContentFile(std::shared_ptr<const void> data);
  // The content path the clip was read from; "" for clips from elsewhere.
  const std::string& ContentPath() const;
  std::shared_ptr<const void> ContentData() const { return data_; }

 private:
  friend struct audio_detail::DeviceState;
  std::shared_ptr<const audio_detail::ClipData> data_;
};

enum class AudioBackend {
  Default,  // the system's sound device, as OpenAL's configuration chooses it
  Null,     // plays silently, mixed by Update on the clock it is given
  Wave,     // writes the mixed output to a WAV file (OpenAL Soft's wave backend)
};

// What a device actually plays through.
enum class AudioOutput {
  Device,       // a sound card or sound server
  Null,         // silent, mixed on the main thread by Update
  WaveFile,     // the mixed output goes to a WAV file, in real time
  SilentMixer,  // the same as Null, as the fallback for an output that could not be had
  None,         // no OpenAL at all: voices do nothing
};

const char* AudioOutputName(AudioOutput output);

class AudioVoice;

class AudioDevice {
 public:
  // Opens the output; waveFile is the capture file for AudioBackend::Wave
  // (overwritten; complete on disk once the device is closed).
  explicit AudioDevice(AudioBackend backend = AudioBackend::Default, const std::string& waveFile = {});
  ~AudioDevice();
  AudioDevice(AudioDevice&&) noexcept;
  AudioDevice& operator=(AudioDevice&&) noexcept;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Closes now (the destructor does the same); its voices go quiet and inert.
  void Close();
  AudioOutput Output() const;

  // Once a frame, with the frame's game seconds: a silent output first mixes
  // exactly that much (nothing for 0); then clips that ended are noticed and
  // the buffers of dropped clips freed. Real-time outputs ignore seconds.
  void Update(double seconds);
  // True for the silent outputs, whose clock is the seconds given to Update.
  bool MixesOnUpdate() const;

  // Seconds of output mixed since the device opened (the mixer's clock).
  double MixedSeconds() const;

  // Scales every voice; 0..1 (clamped). Muting keeps the volume for unmuting.
  void SetMasterVolume(float volume);
  float MasterVolume() const;
  void SetMuted(bool muted);
  bool IsMuted() const;

  // A new stopped voice with no clip, volume 1, pitch 1, not looping.
  AudioVoice CreateVoice();
  int VoiceCount() const;  // voices alive on this device

 private:
  std::shared_ptr<audio_detail::DeviceState> state_;
};

class AudioVoice {
 public:
  AudioVoice() = default;  // inert: belongs to no device
  ~AudioVoice();
  AudioVoice(AudioVoice&& other) noexcept;
  AudioVoice& operator=(AudioVoice&& other) noexcept;
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;

  // Setting a clip stops the voice. The voice keeps the clip's data alive.
  void SetClip(const AudioClip& clip);
  AudioClip Clip() const;
  void SetVolume(float volume);  // 0..1, clamped
  float Volume() const;
  // Speed factor, 0..8 (clamped): 2 plays an octave up in half the time; 0 holds the clip still.
  void SetPitch(float pitch);
  float Pitch() const;
  void SetLoop(bool loop);
  bool Loop() const;

  // Starts the clip from its beginning (also when playing or paused). Does
  // nothing with an empty clip or on a device without output.
  void Play();
  void Stop();     // silent at once; the position goes back to 0
  void Pause();    // keeps the position; IsPlaying turns false
  void UnPause();  // continues a paused clip
  bool IsPlaying() const;
  bool IsPaused() const;

  // Position in the clip in seconds (clip time, unaffected by pitch); 0 when stopped.
  float Time() const;
  void SetTime(float seconds);  // clamped to the clip's length

  bool IsValid() const;  // created by a device that is still open

 private:
  friend class AudioDevice;
  AudioVoice(std::weak_ptr<audio_detail::DeviceState> device, uint32_t index, uint32_t generation)
      : device_(std::move(device)), index_(index), generation_(generation) {}

  std::weak_ptr<audio_detail::DeviceState> device_;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace duvetta
