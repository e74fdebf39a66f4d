// What a player hears in level 1, checked in what the mixer wrote: OpenAL
// Soft's wave backend captures the mixed output while the level runs in step
// with the mixer's clock. (Its own program: OpenAL picks its backend once per
// process.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "game/audio/sound_controller.h"
#include "game/characters/character.h"
#include "game/control/player_movement.h"
#include "game/game.h"
#include "game/level/level_manager.h"
#include "tests/engine/audio/audio_test_util.h"

namespace duvetta {
namespace {

using namespace testing_audio;

// Loudness of the capture between two mixer times (first channel), in dB.
float LoudnessBetween(const AudioClip& capture, double from, double to) {
  const int rate = capture.Frequency();
  const size_t stride = size_t(capture.Channels());
  std::vector<float> mono;
  for (size_t i = size_t(from * rate); i < size_t(to * rate) && i < capture.Frames(); ++i)
    mono.push_back(float(capture.Samples()[i * stride]) / 32768.0f);
  return synth::LoudnessDb(mono, rate);
}

TEST(LevelSound, MusicPlaysFadesOutAfterTheEndAndBlowsAreHeard) {
  TempDir dir;
  const std::string wave = dir.File("level1.wav");
  Runtime rt;
  Audio::Configure(AudioBackend::Wave, wave);
  ASSERT_TRUE(InstallGame(rt, DUVETTA_CONTENT_DIR));
  rt.Scenes().LoadSceneNow(0);

  // Frames of 1/60 s, each waiting for the mixer to reach the game's time.
  double mixedAtStart = -1;
  double now = 0;
  auto run = [&](double seconds) {
    for (double end = now + seconds; now < end; now += 1.0 / 60) {
      rt.RunFrames(1, 1.0 / 60);
      AudioDevice& device = Audio::Device();
      if (mixedAtStart < 0) mixedAtStart = device.MixedSeconds();
      UpdateUntilMixed(device, mixedAtStart + now);
    }
  };
  run(1.0);
  SoundController* sound = SoundController::Instance();
  ASSERT_NE(sound, nullptr) << "level 1 has no sound controller";
  EXPECT_TRUE(sound->IsPlaying(eSoundType::backgroundMusic));

  // Start the level and throw the player at a partner.
  PlayerMovementBase::SendStartMovesEvent();
  Character* player = nullptr;
  Character* partner = nullptr;
  for (Character* c : FindObjectsOfType<Character>()) (c->IsPlayer() ? player : partner) = c;
  ASSERT_TRUE(player && partner);
  const double blowAt = now;
  bool blowSounded = false;
  for (int i = 0; i < 60 && !blowSounded; ++i) {
    Vector3 toPartner = partner->HipsBone()->Rigidbody()->Position() - player->HipsBone()->Rigidbody()->Position();
    player->HipsBone()->Rigidbody()->SetVelocity(toPartner.Normalized() * 6.0f);
    run(1.0 / 60);
    blowSounded = sound->IsPlaying(eSoundType::bodyBody) || sound->IsPlaying(eSoundType::handBody);
  }
  EXPECT_TRUE(blowSounded);
  run(0.5);

  // End the level; hold every body still so only the music could still sound.
  LevelManager::Instance()->SetLevelEnd(true);
  const double endAt = now;
  for (Rigidbody* body : FindObjectsOfType<Rigidbody>()) body->SetKinematic(true);
  run(2.0);
  Audio::Close();

  AudioClip capture = AudioClip::LoadWav(wave);
  ASSERT_FALSE(capture.IsEmpty());
  const float music = LoudnessBetween(capture, mixedAtStart + 0.3, mixedAtStart + 1.0);
  const float blow = LoudnessBetween(capture, mixedAtStart + blowAt, mixedAtStart + endAt);
  const float after = LoudnessBetween(capture, mixedAtStart + endAt + 1.15, mixedAtStart + endAt + 2.0);
  std::printf("music %.1f dB, blow %.1f dB, after the end %.1f dB\n", music, blow, after);
  EXPECT_GT(music, -40.0f);
  EXPECT_GT(blow, music + 1.0f);  // the blow stands out over the music
  EXPECT_LT(after, -70.0f);       // silent a second after the end
  EXPECT_FLOAT_EQ(sound->backgroundMusicSource->Volume(), 0.0f);
}

}  // namespace
}  // namespace duvetta
