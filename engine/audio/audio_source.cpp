/*
 * Links a scene object's sound settings to a voice on one shared output device. The device is
 * created at the first request for it, and a source asks for its voice when it first plays. The
 * component's fields hold the settings: Play copies them to the voice, while the setters change
 * the field and also a voice that already exists.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

namespace duvetta {

Audio::~Audio() = default;

// At the start of the frame, with the game time since the last one: what was started last
// frame has played that long when this frame's code asks about it.
void Audio::BeginFrame() {
  if (device_) device_->Update(Runtime::Current().Clock().deltaTime);
}

void Audio::Configure(AudioBackend backend, std::string waveFile) {
  Audio& a = Runtime::Current().Get<Audio>();
  a.backend_ = backend;
  a.waveFile_ = std::move(waveFile);
}

AudioDevice& Audio::Device() {
  Audio& a = Runtime::Current().Get<Audio>();
  // The backend and file name are used only at this point, so a later Configure does not affect
  // the device. Close keeps the pointer, so calls after it get the closed device, not a new one.
  if (!a.device_) a.device_ = std::make_unique<AudioDevice>(a.backend_, a.waveFile_);
  return *a.device_;
}

void Audio::Close() {
  Audio& a = Runtime::Current().Get<Audio>();
  if (a.device_) a.device_->Close();
}

void ValidatePitchRange(Vector2 range, std::string_view field, ValidateContext& context) {
  if (!(std::min(range.x, range.y) > 0))
    context.Problem(field,
                    "the pitch range " + NumberText(range.x) + " .. " + NumberText(range.y) +
                        " can give a pitch of 0 or less, where the clip stands still",
                    false);
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::volume).Range(0, 1);
  t.Field("pitch", &AudioSource::pitch);
  t.Field("loop", &AudioSource::loop);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Validate([](AudioSource& source, ValidateContext& context) {
    // The negated test also reports a NaN pitch, which a plain <= 0 would let through.
    if (!(source.pitch > 0))
      context.Problem("pitch", "a pitch of " + NumberText(source.pitch) + " holds the clip still", false);
  });
}

AudioVoice& AudioSource::Voice() {
  // After the device is closed, CreateVoice returns an empty voice whose calls do nothing, so Play
  // needs no check of its own.
  if (!voice_.IsValid()) voice_ = Audio::Device().CreateVoice();
  return voice_;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  if (voice_.IsValid()) voice_.Stop();
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) return;
  AudioVoice& v = Voice();
  // Setting a clip also detaches the old buffer, so it is skipped when the voice already has this
  // clip. The fields are public and may have been assigned directly, which is why the settings
  // below are sent on each Play.
  if (!v.Clip().SameAs(clip)) v.SetClip(clip);
  v.SetVolume(volume);
  v.SetPitch(pitch);
  v.SetLoop(loop);
  v.Play();
}

void AudioSource::Stop() {
  if (voice_.IsValid()) voice_.Stop();
}

bool AudioSource::IsPlaying() const { return voice_.IsValid() && voice_.IsPlaying(); }

void AudioSource::SetVolume(float v) {
  volume = v < 0 ? 0 : (v > 1 ? 1 : v);
  if (voice_.IsValid()) voice_.SetVolume(volume);
}

void AudioSource::SetPitch(float p) {
  pitch = p;
  if (voice_.IsValid()) voice_.SetPitch(pitch);
}

void AudioSource::SetLoop(bool l) {
  loop = l;
  if (voice_.IsValid()) voice_.SetLoop(loop);
}

void AudioSource::SetClip(const AudioClip& c) {
  clip = c;
  // Unlike the other setters this silences a playing voice: the voice stops when its clip changes
  // and needs another Play.
  if (voice_.IsValid()) voice_.SetClip(clip);
}

}  // namespace duvetta
