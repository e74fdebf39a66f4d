#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/core.h"
#include "tests/engine/audio/fresh_process.h"

namespace duvetta {
namespace {

constexpr int kRate = 44100;
constexpr double kFrame = 1.0 / 60;

AudioClip Beep(double seconds) {
  std::vector<float> samples(size_t(seconds * kRate), 0.5f);
  return AudioClip::FromSamples(samples, 1, kRate, "beep");
}

TEST(AudioSourceComponent, PlaysStopsWithItsObjectAndEndsWithItsClip) {
  RUN_IN_FRESH_PROCESS();
  Runtime rt;
  Audio::Configure(AudioBackend::Null);
  GameObject* go = GameObject::Create("speaker");
  auto* source = go->AddComponent<AudioSource>();
  source->SetClip(Beep(0.1));
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  go->SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();  // an inactive source does not play
  EXPECT_FALSE(source->IsPlaying());
  go->SetActive(true);
  source->SetPitch(2.0f);
  source->Play();
  // The clip lasts 0.05 s of game time at pitch 2: three frames.
  rt.RunFrames(2, kFrame);
  EXPECT_TRUE(source->IsPlaying());
  rt.RunFrames(2, kFrame);
  EXPECT_FALSE(source->IsPlaying());
}

struct Sound {
  double seconds;
  float pitch;
  int replayEvery;  // frames; played again then if quiet, as the game's sound controller does
};
const Sound kSounds[] = {{0.1, 1, 4}, {0.1, 2, 3}, {0.25, 0.7f, 5}, {0.5, 1.3f, 7}};
constexpr int kFrames = 90;
constexpr int kPauseFrom = 40, kPauseTo = 50;  // frames at time scale 0

// Which sources play after each frame of a run: one letter per source, '-' when quiet.
std::string PlayingAfterEachFrame(std::chrono::milliseconds wallPause) {
  Runtime rt;
  Audio::Configure(AudioBackend::Null);
  std::vector<AudioSource*> sources;
  for (const Sound& s : kSounds) {
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    source->SetClip(Beep(s.seconds));
    source->SetPitch(s.pitch);
    sources.push_back(source);
  }
  std::string seen;
  for (int frame = 0; frame < kFrames; ++frame) {
    for (size_t i = 0; i < sources.size(); ++i)
      if (frame % kSounds[i].replayEvery == 0 && !sources[i]->IsPlaying()) sources[i]->Play();
    Time::SetTimeScale(frame >= kPauseFrom && frame < kPauseTo ? 0 : 1);
    rt.Frame(kFrame);
    for (size_t i = 0; i < sources.size(); ++i) seen += sources[i]->IsPlaying() ? char('a' + i) : '-';
    seen += ' ';
    std::this_thread::sleep_for(wallPause);
  }
  return seen;
}

// The same run on paper: a sound lasts its length over its pitch in game seconds.
std::string ExpectedPlaying() {
  std::vector<double> left(std::size(kSounds), 0);
  std::string expected;
  for (int frame = 0; frame < kFrames; ++frame) {
    const double gameSeconds = frame >= kPauseFrom && frame < kPauseTo ? 0 : kFrame;
    for (size_t i = 0; i < left.size(); ++i) {
      const bool playing = left[i] > 1e-9;
      if (frame % kSounds[i].replayEvery == 0 && !playing) left[i] = kSounds[i].seconds / kSounds[i].pitch;
      left[i] -= gameSeconds;
      expected += left[i] > 1e-9 ? char('a' + i) : '-';
    }
    expected += ' ';
  }
  return expected;
}

TEST(AudioSourceComponent, SilentRunsPlayOnGameTimeHoweverSlowlyTheFramesRun) {
  RUN_IN_FRESH_PROCESS();
  const std::string expected = ExpectedPlaying();
  EXPECT_EQ(PlayingAfterEachFrame(std::chrono::milliseconds(0)), expected);
  EXPECT_EQ(PlayingAfterEachFrame(std::chrono::milliseconds(15)), expected);
}

}  // namespace
}  // namespace duvetta
