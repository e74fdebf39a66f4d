// Devices and voices, checked through what the mixer actually produced: the
// wave backend writes the mixed output to a file that is read back here.
//
// The wave backend mixes in real time, one period of 1024 frames at 44.1 kHz
// (23 ms) at a time, so every wait below is on the mixer's own clock
// (AudioDevice::MixedSeconds) rather than on the wall clock, and times in the
// capture are compared with that clock to within a period or two. Silent
// outputs mix what Update is given.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "audio_test_util.h"
#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "fresh_process.h"

namespace duvetta {
namespace {

using namespace testing_audio;

constexpr int kRate = 44100;
constexpr double kPeriod = 1024.0 / kRate;  // the backends' mixing step

AudioClip ToneClip(float seconds, float hz = 440) {
  return AudioClip::FromSamples(synth::Tone(hz, seconds, kRate, synth::Waveform::Sine, 0.5f), 1, kRate, "tone");
}

TEST(AudioWave, PitchedClipSoundsForItsLengthOverPitchAndThenStopsPlaying) {
  RUN_IN_FRESH_PROCESS();
  TempDir dir;
  const std::string path = dir.File("capture.wav");
  CaptureLog log;
  double playedAt = 0, playReturnedAt = 0, endSeenAt = 0;
  {
    AudioDevice device(AudioBackend::Wave, path);
    ASSERT_EQ(device.Output(), AudioOutput::WaveFile);
    AudioVoice voice = device.CreateVoice();
    voice.SetClip(ToneClip(0.5f));
    voice.SetPitch(1.5f);
    ASSERT_TRUE(UpdateUntilMixed(device, 0.05));  // the capture starts with some silence
    playedAt = device.MixedSeconds();
    voice.Play();
    playReturnedAt = device.MixedSeconds();
    EXPECT_TRUE(voice.IsPlaying());  // at once, before any Update
    ASSERT_TRUE(UpdateUntil(device, [&] { return !voice.IsPlaying(); }));
    endSeenAt = device.MixedSeconds();
    EXPECT_GE(endSeenAt - playedAt, 1.0 / 3) << "the end was reported before the clip was mixed";
    ASSERT_TRUE(UpdateUntilMixed(device, endSeenAt + 0.05));
  }  // closing the device completes the file

  const AudioClip capture = AudioClip::LoadWav(path);
  ASSERT_FALSE(capture.IsEmpty());
  EXPECT_EQ(capture.Frequency(), kRate);
  const auto sound = FindSound(capture);
  ASSERT_TRUE(sound) << "the capture is silent";
  const double seconds = double(sound->Frames()) / kRate;
  // Measured: 14699 of the 14700 frames are above the threshold (the tone ends
  // at a zero crossing), so the length is exact to a sample; the period only
  // decides where the sound starts, 45 frames (1 ms, the output limiter's
  // look-ahead) after the mixer's clock at Play. The end is seen 0.348 s after
  // Play, within a period of the clip's end.
  EXPECT_NEAR(seconds, 1.0 / 3, 1.0 / 60);
  const double startedAt = double(sound->first) / kRate;
  EXPECT_GE(startedAt, playedAt);
  EXPECT_LE(startedAt, playReturnedAt + kPeriod);
  // Pitch 1.5 plays the 440 Hz tone at 660 Hz.
  const double hz = RisingCrossings(capture, sound->first, sound->last) / seconds;
  EXPECT_NEAR(hz, 660, 660 * 0.02);
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST(AudioWave, StoppedVoiceIsSilentFromTheNextPeriodOn) {
  RUN_IN_FRESH_PROCESS();
  TempDir dir;
  const std::string path = dir.File("capture.wav");
  double stopCalledAt = 0, stopReturnedAt = 0;
  {
    AudioDevice device(AudioBackend::Wave, path);
    ASSERT_EQ(device.Output(), AudioOutput::WaveFile);
    AudioVoice voice = device.CreateVoice();
    voice.SetClip(ToneClip(0.5f));
    voice.SetLoop(true);
    voice.Play();
    ASSERT_TRUE(UpdateUntilMixed(device, device.MixedSeconds() + 0.15));
    stopCalledAt = device.MixedSeconds();
    voice.Stop();
    stopReturnedAt = device.MixedSeconds();
    EXPECT_FALSE(voice.IsPlaying());
    ASSERT_TRUE(UpdateUntilMixed(device, stopReturnedAt + 0.2));
    EXPECT_FALSE(voice.IsPlaying());
  }
  const AudioClip capture = AudioClip::LoadWav(path);
  const auto sound = FindSound(capture);
  ASSERT_TRUE(sound);
  const double lastSound = double(sound->last) / kRate;
  // Stop lands at the start of the next period (plus the limiter's 1 ms).
  EXPECT_GE(lastSound, stopCalledAt - 0.001) << "the looping clip stopped before Stop";
  EXPECT_LE(lastSound, stopReturnedAt + kPeriod) << "the voice still sounded after Stop";
  EXPECT_GE(double(capture.Frames() - sound->last) / kRate, 0.15) << "the capture has no tail after Stop";
}

struct LevelCase {
  const char* name;
  float voiceVolume;
  float masterVolume;
  bool muted;
  float expectedLevel;  // peak relative to full volume
};

TEST(AudioWave, VoiceVolumeMasterVolumeAndMuteScaleTheOutput) {
  RUN_IN_FRESH_PROCESS();
  const LevelCase cases[] = {
      {"full", 1, 1, false, 1},
      {"half voice", 0.5f, 1, false, 0.5f},
      {"half master", 1, 0.5f, false, 0.5f},
      {"both halved", 0.5f, 0.5f, false, 0.25f},
      {"voice at 0", 0, 1, false, 0},
      {"muted", 1, 1, true, 0},
      {"unmuted again", 1, 0.5f, false, 0.5f},
  };
  TempDir dir;
  const AudioClip tone = ToneClip(0.5f);
  int fullPeak = 0;
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".wav");
    {
      AudioDevice device(AudioBackend::Wave, path);  // a new capture file for each case
      ASSERT_EQ(device.Output(), AudioOutput::WaveFile);
      device.SetMasterVolume(c.masterVolume);
      device.SetMuted(true);
      device.SetMuted(c.muted);
      AudioVoice voice = device.CreateVoice();
      voice.SetClip(tone);
      voice.SetVolume(c.voiceVolume);
      voice.SetLoop(true);
      voice.Play();
      ASSERT_TRUE(UpdateUntilMixed(device, device.MixedSeconds() + 0.1));
      EXPECT_TRUE(voice.IsPlaying());  // silent voices still play
    }
    const AudioClip capture = AudioClip::LoadWav(path);
    ASSERT_GT(capture.Frames(), size_t(0.1 * kRate));
    const int peak = Peak(capture);
    if (c.expectedLevel == 1) {
      fullPeak = peak;
      EXPECT_GT(peak, 5000);
    } else if (c.expectedLevel == 0) {
      EXPECT_EQ(peak, 0);
    } else {
      EXPECT_NEAR(peak, c.expectedLevel * fullPeak, 0.01 * fullPeak);
    }
  }
}

TEST(AudioNull, VoicesPlayPauseLoopAndEndWithoutSound) {
  RUN_IN_FRESH_PROCESS();
  CaptureLog log;
  AudioDevice device(AudioBackend::Null);
  ASSERT_EQ(device.Output(), AudioOutput::Null);

  AudioVoice shortVoice = device.CreateVoice();
  shortVoice.SetClip(ToneClip(0.1f));
  shortVoice.SetPitch(2);
  const double playedAt = device.MixedSeconds();
  shortVoice.Play();
  EXPECT_TRUE(shortVoice.IsPlaying());
  ASSERT_TRUE(UpdateUntil(device, [&] { return !shortVoice.IsPlaying(); }));
  EXPECT_GE(device.MixedSeconds() - playedAt, 0.05 - kPeriod);

  AudioVoice looping = device.CreateVoice();
  looping.SetClip(ToneClip(0.03f));
  looping.SetLoop(true);
  looping.Play();

  AudioVoice longVoice = device.CreateVoice();
  longVoice.SetClip(ToneClip(1.0f));
  longVoice.SetTime(0.5f);  // while stopped: the next Play starts there
  longVoice.Play();
  EXPECT_GE(longVoice.Time(), 0.5f);
  ASSERT_TRUE(UpdateUntilMixed(device, device.MixedSeconds() + 0.1));
  longVoice.Pause();
  EXPECT_FALSE(longVoice.IsPlaying());
  EXPECT_TRUE(longVoice.IsPaused());
  const float pausedAt = longVoice.Time();
  EXPECT_GT(pausedAt, 0.55f);
  ASSERT_TRUE(UpdateUntilMixed(device, device.MixedSeconds() + 0.1));
  EXPECT_FLOAT_EQ(longVoice.Time(), pausedAt);
  longVoice.UnPause();
  EXPECT_TRUE(longVoice.IsPlaying());
  ASSERT_TRUE(UpdateUntilMixed(device, device.MixedSeconds() + 0.1));
  EXPECT_GT(longVoice.Time(), pausedAt + 0.05f);
  longVoice.Stop();
  EXPECT_FALSE(longVoice.IsPlaying());
  EXPECT_EQ(longVoice.Time(), 0.0f);

  EXPECT_TRUE(looping.IsPlaying()) << "a looping 30 ms clip ended after 0.3 s";

  // An empty clip, also one from a file that failed to load, plays nothing.
  AudioVoice empty = device.CreateVoice();
  empty.SetClip(AudioClip::LoadWav("/nonexistent/clip.wav"));
  empty.Play();
  EXPECT_FALSE(empty.IsPlaying());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);

  // Voices that outlive their device go inert; nothing crashes.
  EXPECT_EQ(device.VoiceCount(), 4);
  device.Close();
  EXPECT_TRUE(log.Contains("with 4 voice(s) alive"));  // what was left is reported
  EXPECT_EQ(device.VoiceCount(), 0);
  EXPECT_EQ(device.Output(), AudioOutput::None);
  EXPECT_FALSE(looping.IsValid());
  EXPECT_FALSE(looping.IsPlaying());
  looping.Play();
  looping.SetVolume(0.5f);
  EXPECT_FALSE(looping.IsPlaying());
  device.Update(0.1);
  device.Close();
  EXPECT_FALSE(device.CreateVoice().IsValid());
}

// Every silent way to open a device mixes on the clock Update is given, not the wall clock.
struct SilentCase {
  const char* name;
  const char* drivers;  // ALSOFT_DRIVERS for the process
  AudioBackend backend;
  AudioOutput expected;
};

class AudioSilentClock : public ::testing::TestWithParam<SilentCase> {};

TEST_P(AudioSilentClock, VoicesEndAfterTheSecondsGivenToUpdate) {
  const SilentCase& c = GetParam();
  RUN_IN_FRESH_PROCESS({{"ALSOFT_DRIVERS", c.drivers}});
  AudioDevice device(c.backend);
  ASSERT_EQ(device.Output(), c.expected) << AudioOutputName(device.Output());
  EXPECT_TRUE(device.MixesOnUpdate());
  AudioVoice voice = device.CreateVoice();
  voice.SetClip(ToneClip(0.2f));
  voice.SetPitch(2);
  voice.Play();
  device.Update(0.06);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the wall clock passes the clip's end
  device.Update(0);
  EXPECT_TRUE(voice.IsPlaying());
  EXPECT_NEAR(voice.Time(), 0.12f, 0.001f);
  device.Update(0.04);
  EXPECT_FALSE(voice.IsPlaying()) << "0.2 s at pitch 2 still played after 0.1 s";
  EXPECT_DOUBLE_EQ(device.MixedSeconds(), 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioSilentClock,
    ::testing::Values(SilentCase{"NullDevice", "", AudioBackend::Null, AudioOutput::Null},
                      SilentCase{"OpenALsNullBackend", "null", AudioBackend::Default, AudioOutput::Null},
                      SilentCase{"Fallback", "no-such-backend", AudioBackend::Default, AudioOutput::SilentMixer}),
    [](const ::testing::TestParamInfo<SilentCase>& p) { return std::string(p.param.name); });

TEST(AudioFallback, WithoutAnyBackendTheDeviceMixesSilentlyAfterOneWarning) {
  RUN_IN_FRESH_PROCESS({{"ALSOFT_DRIVERS", "no-such-backend"}});
  CaptureLog log;
  AudioDevice device;  // the default device
  EXPECT_EQ(device.Output(), AudioOutput::SilentMixer);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("no sound device"));

  AudioVoice voice = device.CreateVoice();
  voice.SetClip(ToneClip(0.1f));
  voice.Play();
  EXPECT_TRUE(voice.IsPlaying());
  ASSERT_TRUE(UpdateUntil(device, [&] { return !voice.IsPlaying(); }));
  EXPECT_GE(device.MixedSeconds(), 0.099);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// Which output a second device gets, given the device that chose the
// process's OpenAL backend.
struct SecondDeviceCase {
  const char* name;
  AudioBackend first;
  AudioBackend second;
  AudioOutput expected;
  int warnings;
};

class AudioSecondDevice : public ::testing::TestWithParam<SecondDeviceCase> {};

TEST_P(AudioSecondDevice, GetsWhatTheProcessBackendCanServe) {
  RUN_IN_FRESH_PROCESS();
  const SecondDeviceCase& c = GetParam();
  TempDir dir;
  const std::string firstFile = dir.File("first.wav"), secondFile = dir.File("second.wav");
  AudioDevice first(c.first, firstFile);
  CaptureLog log;
  AudioDevice second(c.second, secondFile);
  EXPECT_EQ(second.Output(), c.expected) << AudioOutputName(second.Output());
  EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);

  // Whatever it got, its voices run to their end.
  AudioVoice voice = second.CreateVoice();
  voice.SetClip(ToneClip(0.05f));
  voice.Play();
  EXPECT_TRUE(UpdateUntil(second, [&] { return !voice.IsPlaying(); }));
  second.Close();
  first.Close();
  EXPECT_EQ(std::filesystem::exists(secondFile), c.expected == AudioOutput::WaveFile);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioSecondDevice,
    ::testing::Values(SecondDeviceCase{"NullOnWave", AudioBackend::Wave, AudioBackend::Null, AudioOutput::Null, 0},
                      SecondDeviceCase{"DefaultOnWave", AudioBackend::Wave, AudioBackend::Default, AudioOutput::Null, 0},
                      SecondDeviceCase{"WaveOnWave", AudioBackend::Wave, AudioBackend::Wave, AudioOutput::WaveFile, 0},
                      SecondDeviceCase{"WaveOnNull", AudioBackend::Null, AudioBackend::Wave, AudioOutput::SilentMixer, 1},
                      SecondDeviceCase{"DefaultOnNull", AudioBackend::Null, AudioBackend::Default, AudioOutput::Null, 0}),
    [](const ::testing::TestParamInfo<SecondDeviceCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace duvetta
