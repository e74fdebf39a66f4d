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

// Mean energy of the capture between two mixer times (first channel), in dB.
float EnergyBetween(const AudioClip& capture, double from, double to) {
  const int rate = capture.Frequency();
  const size_t stride = size_t(capture.Channels());
  double sum = 0;
  size_t n = 0;
  for (size_t i = size_t(from * rate); i < size_t(to * rate) && i < capture.Frames(); ++i, ++n) {
    const double s = double(capture.Samples()[i * stride]) / 32768.0;
    sum += s * s;
  }
  return n ? float(10 * std::log10(sum / double(n) + 1e-12)) : -120.0f;
}

// The game from its start scene, its mix captured to a wave file.
struct CapturedGame {
  explicit CapturedGame(const char* name) : wave(dir.File(name)) {
    Audio::Configure(AudioBackend::Wave, wave);
    installed = InstallGame(rt, DUVETTA_CONTENT_DIR);
    if (installed) rt.Scenes().LoadSceneNow(0);
  }
  // Frames of 1/60 s, each waiting for the mixer to reach the game's time.
  void Run(double seconds) {
    for (double end = now + seconds; now < end; now += 1.0 / 60) {
      rt.RunFrames(1, 1.0 / 60);
      AudioDevice& device = Audio::Device();
      if (mixedAtStart < 0) mixedAtStart = device.MixedSeconds();
      UpdateUntilMixed(device, mixedAtStart + now);
    }
  }
  // Closes the output and reads back what it mixed.
  AudioClip Finish() {
    Audio::Close();
    return AudioClip::LoadWav(wave);
  }

  TempDir dir;
  const std::string wave;
  Runtime rt;
  bool installed = false;
  double mixedAtStart = -1;
  double now = 0;  // game seconds run
};

TEST(LevelSound, MusicPlaysFadesOutAfterTheEndAndBlowsAreHeard) {
  CapturedGame game("level1.wav");
  ASSERT_TRUE(game.installed);
  double& now = game.now;
  double& mixedAtStart = game.mixedAtStart;
  auto run = [&](double seconds) { game.Run(seconds); };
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

  AudioClip capture = game.Finish();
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

// A won level ends on a jingle and a lost one on a sting: in the second after
// LEVEL_DONE and after LEVEL_FAIL the mix holds more energy than the music
// did while the level ran, although the music fades out under them; the next
// level starts the music again.
TEST(LevelSound, AJingleAfterAWinAndAStingAfterALoss) {
  CapturedGame game("win_and_loss.wav");
  ASSERT_TRUE(game.installed);
  Runtime& rt = game.rt;
  const double& now = game.now;
  auto run = [&](double seconds) { game.Run(seconds); };
  // Plays a level for a while with every body held still, then ends it; returns when it ended.
  auto playAndEnd = [&](bool won) {
    run(0.2);
    PlayerMovementBase::SendStartMovesEvent();
    for (Rigidbody* body : FindObjectsOfType<Rigidbody>()) body->SetKinematic(true);
    run(2.0);
    LevelManager::Instance()->SetLevelEnd(won);
    const double at = now;
    run(1.6);
    return at;
  };
  const double levelAt = now;
  const double wonAt = playAndEnd(true);
  rt.Scenes().LoadSceneNow(0);  // on to the next level
  const double nextAt = now;
  run(0.1);
  ASSERT_NE(SoundController::Instance(), nullptr);
  EXPECT_TRUE(SoundController::Instance()->IsPlaying(eSoundType::backgroundMusic)) << "the music comes back";
  const double lostAt = playAndEnd(false);

  AudioClip capture = game.Finish();
  ASSERT_FALSE(capture.IsEmpty());
  auto energy = [&](double from, double to) {
    return EnergyBetween(capture, game.mixedAtStart + from, game.mixedAtStart + to);
  };
  const float music = energy(levelAt + 0.5, wonAt);
  const float jingle = energy(wonAt, wonAt + 1);
  const float nextMusic = energy(nextAt + 0.5, lostAt);
  const float sting = energy(lostAt, lostAt + 1);
  std::printf("music %.1f dB, after the win %.1f dB, next level's music %.1f dB, after the loss %.1f dB\n", music,
              jingle, nextMusic, sting);
  EXPECT_GT(music, -45.0f);
  EXPECT_GT(nextMusic, -45.0f);
  EXPECT_GT(jingle, music + 3.0f);
  EXPECT_GT(sting, nextMusic + 3.0f);
  EXPECT_LT(energy(wonAt + 1.2, wonAt + 1.6), music - 20) << "quiet again before the win window";
}

}  // namespace
}  // namespace duvetta
