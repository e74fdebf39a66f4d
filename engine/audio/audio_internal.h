// Private to engine/audio: the data behind an AudioClip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duvetta::audio_detail {

struct ClipData {
  std::string name;
  int frequency = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
};

}  // namespace duvetta::audio_detail
