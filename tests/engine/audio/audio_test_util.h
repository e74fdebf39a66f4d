// Small helpers shared by the audio tests: a temporary folder, waiting on the
// mixer, and reading a captured output back.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/audio.h"

namespace duvetta::testing_audio {

class TempDir {
 public:
  TempDir() {
    static int count = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("duvetta-audio-test-" + std::to_string(getpid()) + "-" + std::to_string(++count));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Updates the device in steps of 2 ms until done() or the limit; returns
// done(). A real-time output gets 2 ms of the wall clock between updates (and
// the limit is wall time), a silent one mixes 2 ms at each update.
template <class Done>
bool UpdateUntil(AudioDevice& device, Done done, double limitSeconds = 2.0) {
  constexpr double kStep = 0.002;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  for (double mixed = 0; !done(); mixed += kStep) {
    if (device.MixesOnUpdate() ? mixed >= limitSeconds : std::chrono::steady_clock::now() >= end) break;
    if (!device.MixesOnUpdate()) std::this_thread::sleep_for(std::chrono::duration<double>(kStep));
    device.Update(kStep);
  }
  return done();
}

// Updates until the mixer's clock has passed the given time.
inline bool UpdateUntilMixed(AudioDevice& device, double mixedSeconds) {
  return UpdateUntil(device, [&] { return device.MixedSeconds() >= mixedSeconds; });
}

// The frames of a captured output that are not silent.
struct SoundSpan {
  size_t first = 0;
  size_t last = 0;  // inclusive
  size_t Frames() const { return last - first + 1; }
};

inline bool Loud(const AudioClip& clip, size_t frame, int threshold) {
  for (int c = 0; c < clip.Channels(); ++c)
    if (std::abs(clip.Samples()[frame * size_t(clip.Channels()) + size_t(c)]) > threshold) return true;
  return false;
}

inline std::optional<SoundSpan> FindSound(const AudioClip& clip, int threshold = 64) {
  std::optional<SoundSpan> span;
  for (size_t i = 0; i < clip.Frames(); ++i) {
    if (!Loud(clip, i, threshold)) continue;
    if (!span) span = SoundSpan{i, i};
    span->last = i;
  }
  return span;
}

inline int Peak(const AudioClip& clip) {
  int peak = 0;
  for (int16_t s : clip.Samples()) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

// Rising zero crossings of the first channel in [first, last].
inline int RisingCrossings(const AudioClip& clip, size_t first, size_t last) {
  int count = 0;
  const auto s = clip.Samples();
  const size_t stride = size_t(clip.Channels());
  for (size_t i = first + 1; i <= last; ++i)
    if (s[(i - 1) * stride] < 0 && s[i * stride] >= 0) ++count;
  return count;
}

}  // namespace duvetta::testing_audio
