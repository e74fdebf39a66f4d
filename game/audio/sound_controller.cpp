/*
 * Turns a request for a sound kind into one playing audio source. PlaySound passes the request
 * through the stored switches, picks the kind's source, looks up its parameters in SoundsConfig
 * and draws a pitch and a clip before it starts the source. SoundsConfig gets its list by loading
 * a folder of parameter assets, while clip sets on the controller take the place of the configured
 * clips. SetSourceVolume works on the same sources and runs at most one fade on each, which the
 * level's end and the music switch use.
 */
#include "game/audio/sound_controller.h"

#include <algorithm>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/tween/tweens.h"
#include "game/audio/settings.h"
#include "game/framework/event_bus.h"
#include "game/framework/run_state.h"
#include "game/framework/utilities.h"

namespace duvetta {

namespace {
// Whether a sound plays depends on whether the last one has finished, which is the sound
// device's timing (or a compressed clip's length in the browser): the pitch and the clip are
// drawn from a generator of the sounds' own, so no sound moves the game's random draws.
struct SoundRandomSlot {
  // XOR with a fixed nonzero constant gives a seed that differs from the run's own yet follows
  // from it: the same run seed starts the same sound sequence, without mirroring a generator
  // seeded with the plain value.
  RandomSource random{Runtime::Current().Options().seed ^ 0x50D5'50D5'50D5'50D5ull};
};
RandomSource& SoundRandom() { return RunState<SoundRandomSlot>().random; }

// Shuffles the whole list and takes its first entry. The pointer leads into the caller's vector,
// so use it at once: the next shuffle can put another clip in that place, and resizing the vector
// can invalidate it.
const AudioClip* RandomClipOf(std::vector<AudioClip>& clips) {
  if (clips.empty()) return nullptr;
  ListExtention::Shuffle(clips, SoundRandom());
  return &clips.front();
}
}  // namespace

// ---- InGameSoundConfig ----

void InGameSoundConfig::Describe(TypeBuilder<InGameSoundConfig>& t) {
  t.Field("soundType", &InGameSoundConfig::soundType);
  t.Field("clips", &InGameSoundConfig::clips);
  t.Field("randomPitchRange", &InGameSoundConfig::randomPitchRange);
  t.Field("defaultVolume", &InGameSoundConfig::defaultVolume).Range(0, 1);
  t.Field("volumeForceMultiplayer", &InGameSoundConfig::volumeForceMultiplayer).NonNegative();
}

const AudioClip* InGameSoundConfig::GetRandomClip() { return RandomClipOf(clips); }

// ---- SoundsConfig ----

void SoundsConfig::Describe(TypeBuilder<SoundsConfig>& t) {
  t.Field("pathToFolderWithInGameSoundsConfigs", &SoundsConfig::pathToFolderWithInGameSoundsConfigs);
}

void SoundsConfig::OnInitialize() { LoadParams(); }

// The folder under the resource folder: the parts after "Resources" (all parts when there is none).
void SoundsConfig::LoadParams() {
  std::vector<std::string> parts;
  std::string_view path = pathToFolderWithInGameSoundsConfigs;
  // Splits at each slash and leaves only after adding the part behind the last one.
  // "Assets/Resources/Audio/Kinds" gives four parts; the search below finds "Resources" at index
  // 1, so the folder becomes "Audio/Kinds". With several parts named "Resources" the first one
  // counts.
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    parts.emplace_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  auto resources = std::find(parts.begin(), parts.end(), "Resources");
  auto first = resources == parts.end() ? parts.begin() : resources + 1;
  std::string folder;
  for (auto it = first; it != parts.end(); ++it) folder += (folder.empty() ? "" : "/") + *it;
  soundParamsList = Runtime::Current().Get<AssetDatabase>().LoadAll<InGameSoundConfig>(folder);
}

InGameSoundConfig* SoundsConfig::GetSoundParams(eSoundType soundType) {
  // Covers a lookup that comes before OnInitialize has filled the list, or after a load that found
  // nothing.
  if (soundParamsList.empty()) LoadParams();
  for (InGameSoundConfig* params : soundParamsList)
    if (params->soundType == soundType) return params;
  return nullptr;
}

// ---- SoundController ----

void SoundController::AudioClipsSetForLevel::Describe(TypeBuilder<AudioClipsSetForLevel>& t) {
  t.Field("soundType", &AudioClipsSetForLevel::soundType);
  t.Field("_clips", &AudioClipsSetForLevel::_clips);
}

const AudioClip* SoundController::AudioClipsSetForLevel::GetRandomClip() { return RandomClipOf(_clips); }

void SoundController::Describe(TypeBuilder<SoundController>& t) {
  t.Field("bodyBodySource", &SoundController::bodyBodySource);
  t.Field("handBodySource", &SoundController::handBodySource);
  t.Field("bodyFloorSource", &SoundController::bodyFloorSource);
  t.Field("propFloorSource", &SoundController::propFloorSource);
  t.Field("timerSource", &SoundController::timerSource);
  t.Field("catCollisionSource", &SoundController::catCollisionSource);
  t.Field("babyCollisionSource", &SoundController::babyCollisionSource);
  t.Field("backgroundMusicSource", &SoundController::backgroundMusicSource);
  t.Field("buttonPressSource", &SoundController::buttonPressSource);
  t.Field("levelDoneSource", &SoundController::levelDoneSource);
  t.Field("levelFailSource", &SoundController::levelFailSource);
  t.Field("clipSetsForOverride", &SoundController::clipSetsForOverride);
}

// With the music switch off this request is dropped, and SettingsController::ToggleMusic starts
// the music later.
void SoundController::Awake() { PlaySound(eSoundType::backgroundMusic, 1); }

void SoundController::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelEnd(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelEnd(); });
}

void SoundController::OnDisable() {
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
}

// Only the volume goes down; the source is not stopped, so IsPlaying can stay true after the fade.
void SoundController::OnLevelEnd() { SetSourceVolume(eSoundType::backgroundMusic, 0, 1); }

AudioSource* SoundController::PickSource(eSoundType soundType) {
  switch (soundType) {
    case eSoundType::bodyBody: return bodyBodySource.Get();
    case eSoundType::handBody: return handBodySource.Get();
    case eSoundType::bodyFloor: return bodyFloorSource.Get();
    case eSoundType::propFloor: return propFloorSource.Get();
    case eSoundType::timer: return timerSource.Get();
    case eSoundType::catCollision: return catCollisionSource.Get();
    case eSoundType::babyCollision: return babyCollisionSource.Get();
    case eSoundType::backgroundMusic: return backgroundMusicSource.Get();
    case eSoundType::buttonPress: return buttonPressSource.Get();
    case eSoundType::levelDone: return levelDoneSource.Get();
    case eSoundType::levelFail: return levelFailSource.Get();
    default: return nullptr;
  }
}

bool SoundController::IsPlaying(eSoundType soundType) {
  AudioSource* source = PickSource(soundType);
  return source && source->IsPlaying();
}

void SoundController::PlaySound(eSoundType soundType, float force) {
  const SettingsController::SettingsSave& settings = SettingsController::SavedData();
  // The two switches are independent: with sound off and music on, backgroundMusic passes here and
  // is judged by musicEnabled alone on the next line.
  if (!settings.soundEnabled && soundType != eSoundType::backgroundMusic) return;
  if ((soundType == eSoundType::backgroundMusic && !settings.musicEnabled) || soundType == eSoundType::none) return;
  // The busy check comes first: collisions ask many times a second.
  AudioSource* source = PickSource(soundType);
  // Returning here also leaves the sound generator untouched, so a dropped request does not shift
  // the pitch and clip of later sounds.
  if (!source || source->IsPlaying()) return;
  SoundsConfig* config = SoundsConfig::Instance();
  InGameSoundConfig* params = config ? config->GetSoundParams(soundType) : nullptr;
  if (!params) {
    Log::Error("Can't find correct sound params GetParams returned null");
    return;
  }
  // The pitch is drawn before the clip is shuffled, both from one generator; swapping them would
  // change what a given seed plays.
  float pitch = SoundRandom().Range(params->randomPitchRange.x, params->randomPitchRange.y);
  const AudioClip* clip = nullptr;
  // The first set of this kind replaces the configured clips entirely, while pitch and volume
  // still come from params.
  auto set = std::find_if(clipSetsForOverride.begin(), clipSetsForOverride.end(),
                          [&](const AudioClipsSetForLevel& s) { return s.soundType == soundType; });
  clip = set != clipSetsForOverride.end() ? set->GetRandomClip() : params->GetRandomClip();
  // With defaultVolume 0.5 and volumeForceMultiplayer 0.2, force 1 gives 0.7, and force 3 gives
  // 1.1, which is clamped to 1.
  float volume = Math::Clamp01(params->volumeForceMultiplayer * force + params->defaultVolume);
  source->SetPitch(pitch);
  source->SetVolume(volume);
  // Without a clip an empty one is set, so the source does not repeat the clip of an earlier
  // request.
  source->SetClip(clip ? *clip : AudioClip());
  source->Play();
}

void SoundController::SetSourceVolume(eSoundType soundType, float volume, float blendTime) {
  AudioSource* source = PickSource(soundType);
  if (!source) return;
  TweenSystem& tweens = Tweens::Get();
  // Needed for the immediate change below as well: a fade left running would overwrite the new
  // volume on its next step.
  tweens.Kill(source);  // a new fade replaces the running one
  if (blendTime <= 0) {
    source->SetVolume(volume);
    return;
  }
  // The fade can outlive the source, so the callbacks hold a handle and check it on each use.
  // SetTarget at the end ties the tween to the source, which is how the Kill above finds it the
  // next time.
  Handle<AudioSource> target = source;
  tweens
      .To<float>([target] { return target ? target->Volume() : 0.0f; },
                 [target](float v) {
                   if (AudioSource* s = target.Get()) s->SetVolume(v);
                 },
                 volume, blendTime)
      .SetTarget(source);
}

}  // namespace duvetta
