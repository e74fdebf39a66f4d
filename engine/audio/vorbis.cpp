// Ogg Vorbis clips, decoded whole when loaded (stb_vorbis). The desktop links Debian's libstb,
// which carries the decoder; the browser's web prefix builds only stb's image and font parts,
// so the page compiles the decoder here.
#include <cstdlib>
#include <string>

#include "engine/audio/audio_internal.h"

#if !defined(__EMSCRIPTEN__)
#define STB_VORBIS_HEADER_ONLY
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#endif
#include <stb/stb_vorbis.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace duvetta::audio_detail {

// Tests only the Ogg container's marker. Other codecs in an Ogg file carry it too, so true does
// not promise that ParseOggVorbis succeeds.
bool IsOggVorbis(const std::string& bytes) { return bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0; }

// Returns an empty string on success, otherwise the reason, worded to follow the clip's name. out
// is written only after all checks pass, so a rejected stream leaves it as it was.
std::string ParseOggVorbis(const std::string& bytes, ClipData& out) {
  int channels = 0, rate = 0;
  short* samples = nullptr;
  // The decoder allocates samples with malloc and hands over ownership; the result is negative on
  // failure.
  const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                                              &channels, &rate, &samples);
  if (frames < 0 || !samples) {
    std::free(samples);
    return "its Ogg Vorbis stream cannot be decoded";
  }
  // Releases the decoder's buffer on each return below, and also if copying into out throws.
  struct Free {
    short* p;
    ~Free() { std::free(p); }
  } owned{samples};
  if (channels != 1 && channels != 2) return std::to_string(channels) + " channels are not supported (mono or stereo)";
  if (rate <= 0) return "its sample rate is 0";
  if (frames == 0) return "it holds no samples";
  out.frequency = rate;
  out.channels = channels;
  // frames counts samples per channel, and the channels are interleaved: 1000 stereo frames are
  // 2000 values.
  out.samples.assign(samples, samples + size_t(frames) * size_t(channels));
  return {};
}

}  // namespace duvetta::audio_detail
