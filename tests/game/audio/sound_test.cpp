/*
 * Checks how a sound request becomes a volume, pitch and clip on an audio source, how the saved
 * switches gate effects, music and vibration, and how vibration pulses are paced. All but the last
 * test run on a fixture that starts a runtime and publishes a small parameter table through a
 * static pointer. Tests about sound then make a controller, whose music starts as it is made, so
 * the table and switches that should affect that start must be set beforehand. The last test
 * installs the real content and checks its table and sound template instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/run_prefs.h"
#include "game/audio/settings.h"
#include "game/audio/sound_controller.h"
#include "game/audio/vibration_controller.h"
#include "game/framework/event_bus.h"
#include "game/framework/utilities.h"
#include "game/game.h"

namespace duvetta {
namespace {

// A clip of one second of quiet noise, so a started source stays busy.
AudioClip OneSecondClip(const char* name) {
  // 8000 mono samples at 8000 Hz give the one second.
  std::vector<float> samples(8000, 0.01f);
  return AudioClip::FromSamples(samples, 1, 8000, name);
}

struct SoundFixture : testing::Test {
  SoundFixture() {
    // Only these five kinds get parameters. The timer is left out, and
    // KindsWithoutParametersOrSourcesPlayNothing relies on that gap.
    for (eSoundType kind : {eSoundType::bodyBody, eSoundType::handBody, eSoundType::bodyFloor,
                            eSoundType::backgroundMusic, eSoundType::buttonPress}) {
      // This reference is good only until the next emplace_back, which may move the elements, so
      // it stays within one pass.
      InGameSoundConfig& p = params.emplace_back();
      p.soundType = kind;
      p.clips = {OneSecondClip("a"), OneSecondClip("b")};
      p.randomPitchRange = {0.9f, 1.1f};
    }
    // Pointers are taken in a second loop, once the vector has stopped growing. Taken in the loop
    // above, they could dangle after a reallocation.
    for (InGameSoundConfig& p : params) config.soundParamsList.push_back(&p);
    SoundsConfig::instance() = &config;
  }
  // The static pointer outlives the fixture while the config it points to does not, so it is
  // cleared before the members are destroyed.
  ~SoundFixture() override { SoundsConfig::instance() = nullptr; }

  // A controller with one source per kind of the table, made as a level scene would.
  SoundController& MakeController() {
    // Made inactive so the sources exist before the controller wakes.
    GameObject* go = GameObject::Create("Sound");
    go->SetActive(false);
    SoundController* sc = go->AddComponent<SoundController>();
    Handle<AudioSource>* slots[] = {&sc->bodyBodySource,      &sc->handBodySource,        &sc->bodyFloorSource,
                                    &sc->propFloorSource,     &sc->timerSource,           &sc->catCollisionSource,
                                    &sc->babyCollisionSource, &sc->backgroundMusicSource, &sc->buttonPressSource};
    for (Handle<AudioSource>* slot : slots) *slot = go->AddComponent<AudioSource>();
    go->SetActive(true);
    return *sc;
  }
  // Returns the live table entry, so a test can change it between two requests. A kind without an
  // entry yields the first one, bodyBody, so ask only for kinds the constructor lists.
  InGameSoundConfig& Params(eSoundType kind) {
    for (InGameSoundConfig& p : params)
      if (p.soundType == kind) return p;
    return params.front();
  }

  // Declared first, so it is built before the clips in the table and destroyed after them.
  Runtime rt;
  std::vector<InGameSoundConfig> params = std::vector<InGameSoundConfig>();
  SoundsConfig config;
};

TEST_F(SoundFixture, VolumeFollowsTheForceWithinZeroToOne) {
  struct Case {
    float defaultVolume, multiplier, force, volume;
  };
  // Volume is defaultVolume + multiplier * force, clamped to 0..1: 0.2 + 0.05 * 10 = 0.7, 0.2 +
  // 0.05 * 30 = 1.7 becomes 1, and -0.3 becomes 0. With a zero multiplier even a force of 99
  // leaves 0.5.
  const Case cases[] = {{0.2f, 0.05f, 10, 0.7f}, {0.2f, 0.05f, 30, 1.0f}, {-0.3f, 0.0f, 0, 0.0f}, {0.5f, 0, 99, 0.5f}};
  SoundController& sc = MakeController();
  for (const Case& c : cases) {
    InGameSoundConfig& p = Params(eSoundType::bodyBody);
    p.defaultVolume = c.defaultVolume;
    p.volumeForceMultiplayer = c.multiplier;
    // A busy source drops the request, so without this the second case would still read the first
    // one's 0.7.
    sc.bodyBodySource->Stop();
    sc.PlaySound(eSoundType::bodyBody, c.force);
    EXPECT_NEAR(sc.bodyBodySource->Volume(), c.volume, 1e-6f) << c.defaultVolume << " " << c.force;
    // The pitch is drawn at random, so only the ends of the fixture's range can be checked.
    float pitch = sc.bodyBodySource->Pitch();
    EXPECT_GE(pitch, 0.9f);
    EXPECT_LE(pitch, 1.1f);
  }
}

TEST_F(SoundFixture, AKindNeverOverlapsItselfAndBusyRequestsAreDropped) {
  SoundController& sc = MakeController();
  sc.PlaySound(eSoundType::bodyFloor, 3);
  ASSERT_TRUE(sc.IsPlaying(eSoundType::bodyFloor));
  float volume = sc.bodyFloorSource->Volume();
  // Changed between the two requests, so that one getting through would take its volume from the
  // new value.
  Params(eSoundType::bodyFloor).defaultVolume = 0.9f;
  sc.PlaySound(eSoundType::bodyFloor, 3);  // same frame: dropped, nothing changes
  EXPECT_FLOAT_EQ(sc.bodyFloorSource->Volume(), volume);
  sc.PlaySound(eSoundType::handBody, 3);  // another kind plays beside it
  EXPECT_TRUE(sc.IsPlaying(eSoundType::handBody));
}

// Whether a sound plays hangs on the device's timing: its draws must leave the game's alone.
TEST_F(SoundFixture, PlayingASoundDrawsNothingFromTheGamesGenerators) {
  SoundController& sc = MakeController();
  // Taken after MakeController, so only the two PlaySound calls below are measured.
  const RandomState game = Random::State(), shuffles = ListExtention::rng().State();
  sc.PlaySound(eSoundType::bodyBody, 1);
  sc.PlaySound(eSoundType::handBody, 1);
  // Proves a sound really started; unchanged generators would mean nothing if the request had been
  // dropped.
  EXPECT_TRUE(sc.bodyBodySource->IsPlaying());
  EXPECT_EQ(Random::State(), game);
  EXPECT_EQ(ListExtention::rng().State(), shuffles);
}

TEST_F(SoundFixture, SwitchesSilenceEffectsAndMusicApart) {
  SettingsController::SavedData().soundEnabled = false;
  SoundController& sc = MakeController();  // the music starts when the controller is made
  EXPECT_TRUE(sc.IsPlaying(eSoundType::backgroundMusic));
  sc.PlaySound(eSoundType::bodyBody, 1);
  sc.PlaySound(eSoundType::buttonPress, 1);
  EXPECT_FALSE(sc.IsPlaying(eSoundType::bodyBody));
  EXPECT_FALSE(sc.IsPlaying(eSoundType::buttonPress));

  // The first controller's music is already running, so the music switch is tested on a second
  // controller made after the change.
  SettingsController::SavedData().musicEnabled = false;
  SoundController& next = MakeController();
  EXPECT_FALSE(next.IsPlaying(eSoundType::backgroundMusic));
}

TEST_F(SoundFixture, KindsWithoutParametersOrSourcesPlayNothing) {
  SoundController& sc = MakeController();
  CaptureLog log;
  sc.PlaySound(eSoundType::timer, 1);  // a source, but no parameters
  EXPECT_FALSE(sc.IsPlaying(eSoundType::timer));
  EXPECT_TRUE(log.Contains("Can't find correct sound params GetParams returned null"));
  EXPECT_EQ(sc.PickSource(eSoundType::none), nullptr);
  EXPECT_EQ(sc.PickSource(static_cast<eSoundType>(42)), nullptr);
}

TEST_F(SoundFixture, OverrideSetsReplaceTheClipsOfTheirKind) {
  SoundController& sc = MakeController();
  // The set holds a single clip, so whichever one is picked has this name; the table's own clips
  // are "a" and "b".
  sc.clipSetsForOverride.push_back({eSoundType::handBody, {OneSecondClip("override")}});
  sc.PlaySound(eSoundType::handBody, 1);
  EXPECT_EQ(sc.handBodySource->Clip().Name(), "override");
  sc.PlaySound(eSoundType::bodyBody, 1);
  EXPECT_NE(sc.bodyBodySource->Clip().Name(), "override");
}

TEST_F(SoundFixture, MusicFadesToSilenceOneSecondAfterTheLevelEnds) {
  SoundController& sc = MakeController();
  Params(eSoundType::backgroundMusic).defaultVolume = 0.8f;
  // The music has played since MakeController with the earlier volume. It must stop first, or the
  // new request would be dropped and 0.8 would not apply.
  sc.backgroundMusicSource->Stop();
  sc.PlaySound(eSoundType::backgroundMusic, 1);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_DONE);
  rt.RunFrames(30);
  float halfway = sc.backgroundMusicSource->Volume();
  // Wide bounds only ask that the fade is under way, neither at full volume nor finished, and
  // leave its curve open.
  EXPECT_GT(halfway, 0.05f);
  EXPECT_LT(halfway, 0.75f);
  rt.RunFrames(32);
  EXPECT_FLOAT_EQ(sc.backgroundMusicSource->Volume(), 0.0f);
}

TEST_F(SoundFixture, SettingsRecordIsStoredOnlyWhenASwitchChanges) {
  GameObject* go = GameObject::Create("Settings");
  SettingsController* settings = go->AddComponent<SettingsController>();
  EXPECT_TRUE(SettingsController::SavedData().soundEnabled);
  EXPECT_TRUE(SettingsController::SavedData().musicEnabled);
  EXPECT_TRUE(SettingsController::SavedData().vibrationEnabled);
  // Reading the defaults and adding the component must not write a record.
  EXPECT_FALSE(Prefs::HasKey("SETTINGS_SAVE"));

  settings->ToggleVibration(false);
  EXPECT_FALSE(Haptics::Enabled());
  // The whole record is compared as text, so field order and spacing matter, and changing one
  // switch writes all three.
  EXPECT_EQ(Prefs::GetString("SETTINGS_SAVE"), R"({"soundEnabled":true,"musicEnabled":true,"vibrationEnabled":false})");
  settings->ToggleSound(false);
  settings->ToggleMusic(false);
  EXPECT_EQ(Prefs::GetString("SETTINGS_SAVE"), R"({"soundEnabled":false,"musicEnabled":false,"vibrationEnabled":false})");
}

TEST_F(SoundFixture, TurningSoundBackOnClicksOnce) {
  SoundController& sc = MakeController();
  GameObject* go = GameObject::Create("Settings");
  SettingsController* settings = go->AddComponent<SettingsController>();
  settings->ToggleSound(false);
  EXPECT_FALSE(sc.IsPlaying(eSoundType::buttonPress));
  settings->ToggleSound(true);
  EXPECT_TRUE(sc.IsPlaying(eSoundType::buttonPress));
}

TEST_F(SoundFixture, StoredSettingsAreReadOnFirstUse) {
  // Must come before the first SavedData call here, since that call is what reads the record.
  Prefs::SetString("SETTINGS_SAVE", R"({"soundEnabled":true,"musicEnabled":false,"vibrationEnabled":false})");
  EXPECT_TRUE(SettingsController::SavedData().soundEnabled);
  EXPECT_FALSE(SettingsController::SavedData().musicEnabled);
  // The vibration controller of each level applies the stored switch over the loader's.
  Haptics::SetEnabled(true);
  GameObject::Create("Vibration")->AddComponent<VibrationController>();
  EXPECT_FALSE(Haptics::Enabled());
}

TEST_F(SoundFixture, LightPulsesFromBlowsAreLimitedToOnePerCooldown) {
  VibrationController* vc = GameObject::Create("Vibration")->AddComponent<VibrationController>();
  EXPECT_FLOAT_EQ(vc->lightHapticDelay, 0.1f);
  vc->lightHapticDelay = 0.125f;  // exact in binary, like the 1/16 s frames below
  Haptics::ClearRecorded();
  std::vector<double> times;
  // With a cooldown of 0.125 the call at 0.0625 is too early, 0.125 passes, 0.1875 is too early
  // and 0.25 passes. The second call in each frame finds no time elapsed and is dropped.
  for (int i = 0; i < 6; ++i) {  // game time 1/16, 2/16, ... 6/16 s
    rt.RunFrames(1, 0.0625);
    vc->LightHapticWithCooldown();
    vc->LightHapticWithCooldown();
  }
  for (const HapticRecord& r : Haptics::Recorded()) times.push_back(r.gameTime);
  // The last pulse counts from 0 at first; a pulse exactly one cooldown later is allowed.
  EXPECT_EQ(times, (std::vector<double>{0.125, 0.25, 0.375}));

  // The knock-outs' plain vibration keeps the same pace on a clock of its own: a light pulse
  // in the same step does not swallow it.
  Haptics::ClearRecorded();
  // Time runs on from 0.375, the last light pulse. At 0.4375 light has waited only 0.0625, but
  // plain vibration has not fired yet and passes; from there the two alternate.
  for (int i = 0; i < 4; ++i) {
    rt.RunFrames(1, 0.0625);
    vc->LightHapticWithCooldown();
    vc->VibrateWithCooldown();
    vc->VibrateWithCooldown();
  }
  std::vector<std::pair<HapticPulse, double>> pulses;
  for (const HapticRecord& r : Haptics::Recorded()) pulses.emplace_back(r.pulse, r.gameTime);
  using P = std::pair<HapticPulse, double>;
  EXPECT_EQ(pulses, (std::vector<P>{P{HapticPulse::Vibrate, 0.4375}, P{HapticPulse::Light, 0.5},
                                    P{HapticPulse::Vibrate, 0.5625}, P{HapticPulse::Light, 0.625}}));
}

}  // namespace
}  // namespace duvetta

namespace duvetta {
namespace {

// The shipped sound set: every kind that plays has parameters with clips that load.
TEST(ShippedSoundSet, EveryKindHasParametersAndClips) {
  // No fixture here, as its table would stand in for the shipped one.
  Runtime rt;
  ASSERT_TRUE(InstallGame(rt, DUVETTA_CONTENT_DIR));
  SoundsConfig* config = SoundsConfig::Instance();
  ASSERT_NE(config, nullptr);
  // Relies on the kinds being numbered without gaps from 1 up to levelFail; a kind added after
  // levelFail needs this bound, and the one below, moved.
  for (int kind = 1; kind <= int(eSoundType::levelFail); ++kind) {
    InGameSoundConfig* params = config->GetSoundParams(static_cast<eSoundType>(kind));
    ASSERT_NE(params, nullptr) << kind;
    ASSERT_FALSE(params->clips.empty()) << kind;
    for (const AudioClip& clip : params->clips) EXPECT_FALSE(clip.IsEmpty()) << kind;
    // x is the lower end of the range, so this keeps drawn pitches above zero.
    EXPECT_GT(params->randomPitchRange.x, 0) << kind;
  }
  // The template every level scene includes: one source per kind, the music looping.
  GameObject* prefab = rt.Get<AssetDatabase>().LoadTemplate("audio/Sound");
  ASSERT_NE(prefab, nullptr);
  GameObject* sound = Instantiate(*prefab);
  SoundController* controller = sound->GetComponent<SoundController>();
  ASSERT_NE(controller, nullptr);
  for (int kind = 1; kind <= int(eSoundType::levelFail); ++kind)
    EXPECT_NE(controller->PickSource(static_cast<eSoundType>(kind)), nullptr);
  EXPECT_TRUE(controller->backgroundMusicSource->loop);
}

}  // namespace
}  // namespace duvetta
