// Private to engine/audio: the data behind an AudioClip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duvetta::audio_detail {

struct ClipData {
  std::string name;
  std::string contentPath;  // the path in the content folder it was read from, if any
  int frequency = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
};

// Ogg Vorbis (the page's compressed clips; see vorbis.cpp): whether bytes start an Ogg stream,
// and its decoded samples into out, or the error text.
bool IsOggVorbis(const std::string& bytes);
std::string ParseOggVorbis(const std::string& bytes, ClipData& out);

}  // namespace duvetta::audio_detail
