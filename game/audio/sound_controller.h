// All sounds of a level go through the scene's SoundController: one audio
// source per sound kind, parameters per kind from SoundsConfig (the
// InGameSoundConfig assets under its folder), optional per-level clip sets.
//
// PlaySound(kind, force) plays one clip of the kind with a force-scaled
// volume and a random pitch, unless the kind's source is still playing: a
// kind never overlaps itself and requests that arrive meanwhile are dropped.
// The sound and music switches of the settings are checked first. The music
// starts when the controller is created and fades out over 1 s when the level
// ends. Everything runs on the main thread; collision callbacks call
// PlaySound directly, so the busy check comes before any lookup.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/audio/sound_type.h"
#include "game/framework/singleton.h"

namespace duvetta {

// The parameters of one sound kind.
class InGameSoundConfig : public Asset {
 public:
  static void Describe(TypeBuilder<InGameSoundConfig>& t);
  // A random clip of the list (the list is shuffled in place); null when it is empty.
  const AudioClip* GetRandomClip();

  eSoundType soundType = eSoundType::none;
  std::vector<AudioClip> clips;
  Vector2 randomPitchRange{0, 0};    // low, high; both ends included
  float defaultVolume = 0.5f;        // volume at force 0
  float volumeForceMultiplayer = 0;  // volume added per unit of force
};

// Where the per-kind parameter sets live, and the loaded list.
class SoundsConfig : public SingletonScriptableObject<SoundsConfig> {
 public:
  static void Describe(TypeBuilder<SoundsConfig>& t);
  void OnInitialize() override;
  // The first loaded parameter set of the kind (the list is reloaded when empty), or null.
  InGameSoundConfig* GetSoundParams(eSoundType soundType);

  // Folder names separated by "/"; the part after "Resources" is the folder under content/.
  std::string pathToFolderWithInGameSoundsConfigs;
  std::vector<InGameSoundConfig*> soundParamsList;  // not stored

 private:
  void LoadParams();
};

class SoundController : public Singleton<SoundController> {
 public:
  // Replacement clips of one kind for this level.
  struct AudioClipsSetForLevel {
    static void Describe(TypeBuilder<AudioClipsSetForLevel>& t);
    eSoundType SoundType() const { return soundType; }
    // A random clip of the set (shuffled in place); null when it is empty.
    const AudioClip* GetRandomClip();

    eSoundType soundType = eSoundType::none;
    std::vector<AudioClip> _clips;
  };

  static void Describe(TypeBuilder<SoundController>& t);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Plays one sound of the kind (see the header comment).
  void PlaySound(eSoundType soundType, float force);
  // The kind's source volume: at once when blendTime <= 0, else faded over blendTime game seconds.
  void SetSourceVolume(eSoundType soundType, float volume, float blendTime);
  bool IsPlaying(eSoundType soundType);
  // The kind's source; null for none and values outside the table.
  AudioSource* PickSource(eSoundType soundType);

  Handle<AudioSource> bodyBodySource;
  Handle<AudioSource> handBodySource;
  Handle<AudioSource> bodyFloorSource;
  Handle<AudioSource> propFloorSource;
  Handle<AudioSource> timerSource;
  Handle<AudioSource> catCollisionSource;
  Handle<AudioSource> babyCollisionSource;
  Handle<AudioSource> backgroundMusicSource;
  Handle<AudioSource> buttonPressSource;
  Handle<AudioSource> levelDoneSource;  // the win's jingle and the loss's sting
  Handle<AudioSource> levelFailSource;
  std::vector<AudioClipsSetForLevel> clipSetsForOverride;

 private:
  void OnLevelEnd();
};

}  // namespace duvetta
