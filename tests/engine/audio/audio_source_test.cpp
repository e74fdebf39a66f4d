#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/core.h"
#include "tests/engine/audio/fresh_process.h"

namespace duvetta {
namespace {

TEST(AudioSourceComponent, PlaysStopsWithItsObjectAndEndsWithItsClip) {
  RUN_IN_FRESH_PROCESS();
  Runtime rt;
  Audio::Configure(AudioBackend::Null);
  GameObject* go = GameObject::Create("speaker");
  auto* source = go->AddComponent<AudioSource>();
  std::vector<float> samples(4410, 0.5f);  // 0.1 s
  source->SetClip(AudioClip::FromSamples(samples, 1, 44100, "beep"));
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  go->SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();  // an inactive source does not play
  EXPECT_FALSE(source->IsPlaying());
  go->SetActive(true);
  source->SetPitch(2.0f);
  source->Play();
  // The null backend mixes in real time: the clip lasts 0.05 s at pitch 2.
  for (int i = 0; i < 200 && source->IsPlaying(); ++i) {
    rt.Frame(0.01);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace duvetta
