// AudioClip: WAV reading and writing, samples in memory.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/audio/audio_internal.h"
#include "engine/core/log.h"

namespace duvetta {
namespace {

using audio_detail::ClipData;

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// ReadWav compares the file's size with this before it allocates memory for the contents.
constexpr size_t kMaxFileBytes = size_t(1) << 30;

// Building the value from single bytes reads little-endian data the same on any host and needs no
// alignment of p.
uint16_t Read16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Read32(const unsigned char* p) {
  // Each byte is widened to unsigned first, because shifting an int left by 24 could run into its
  // sign bit.
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void Put16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

int16_t FloatToPcm16(float x) {
  // NaN is the one value that differs from itself. It has to go before the clamp, which would pass
  // it on to lround, where the result is unspecified.
  if (!(x == x)) return 0;  // NaN
  x = std::clamp(x, -1.0f, 1.0f);
  // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives
  // 16384 after rounding.
  return int16_t(std::lround(x * 32767.0f));
}

// Beyond the rates any recorder writes (768 kHz); a rate past it is a damaged header.
constexpr uint32_t kMaxSampleRate = 768000;

// The format fields as the file states them. ParseWav checks them only after its walk over the
// chunks, so DecodeSample relies on having been called after those checks.
struct WavFormat {
  uint16_t tag = 0;
  int channels = 0;
  uint32_t rate = 0;  // samples per second, as the file gives it
  int bits = 0;
  // Bytes from the start of one frame to the next, which may be more than the samples themselves
  // take.
  int blockAlign = 0;
};

// Converts one sample at p to 16 bits.
int16_t DecodeSample(const unsigned char* p, const WavFormat& f) {
  if (f.tag == kFormatFloat) {
    uint32_t u = Read32(p);
    float x;
    // Copying the bytes reinterprets the bits as a float without breaking the aliasing rules.
    std::memcpy(&x, &u, sizeof x);
    return FloatToPcm16(x);
  }
  switch (f.bits) {
    // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    case 8: return int16_t((int(p[0]) - 128) * 256);
    case 16: return int16_t(Read16(p));
    // Skips the lowest byte and keeps the top 16 bits: 0x123456, stored as 56 34 12, becomes
    // 0x1234. The 32-bit case skips two bytes in the same way.
    case 24: return int16_t(Read16(p + 1));
    default: return int16_t(Read16(p + 2));  // 32
  }
}

std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Parses a whole RIFF/WAVE image. Returns the error text, empty on success.
std::string ParseWav(const std::string& bytes, const std::string& path, ClipData& out) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  // The length test comes first so that both compares stay inside the buffer. The size field at
  // offset 4 is ignored; the walk below is bounded by the bytes actually read.
  if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return "not a RIFF/WAVE file";

  std::optional<WavFormat> format;
  size_t dataOffset = 0, dataSize = 0;
  bool haveData = false, truncated = false;
  size_t pos = 12;
  // Requiring a whole 8-byte chunk header also keeps the subtraction for available from wrapping
  // below zero.
  while (pos + 8 <= size) {
    const unsigned char* chunk = b + pos;
    const size_t chunkSize = Read32(chunk + 4);
    const size_t body = pos + 8;
    const size_t available = size - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // Both sizes matter: the chunk must claim the 16 basic bytes, and the file must really
      // contain them.
      if (chunkSize < 16 || available < 16) return "its format chunk is too short";
      WavFormat f;
      f.tag = Read16(chunk + 8);
      f.channels = Read16(chunk + 10);
      f.rate = Read32(chunk + 12);
      f.blockAlign = Read16(chunk + 20);
      f.bits = Read16(chunk + 22);
      if (f.tag == kFormatExtensible) {
        if (chunkSize < 40 || available < 40) return "its extensible format chunk is too short";
        f.tag = Read16(chunk + 8 + 24);  // first two bytes of the sub-format GUID
      }
      format = f;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Only the position is noted here, because the format chunk may still follow. The walk ends
      // early once both are known.
      haveData = true;
      dataOffset = body;
      dataSize = chunkSize;
      if (dataSize > available) {
        dataSize = available;
        truncated = true;
      }
      if (format) break;
    }
    // Checked before moving on, so pos never passes the end of the file.
    if (chunkSize > available) break;
    // Chunks are padded to an even length: a body at 20 with 5 bytes puts the next header at 26.
    pos = body + chunkSize + (chunkSize & 1);
  }
  if (!format) return "it has no format chunk";
  if (!haveData) return "it has no data chunk";
  const WavFormat& f = *format;
  if (f.tag != kFormatPcm && f.tag != kFormatFloat)
    return "its sample format " + std::to_string(f.tag) + " is not PCM or float (compressed WAV is not supported)";
  if (f.tag == kFormatPcm && f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32)
    return "PCM with " + std::to_string(f.bits) + " bits per sample is not supported (8, 16, 24, 32)";
  if (f.tag == kFormatFloat && f.bits != 32)
    return "float samples of " + std::to_string(f.bits) + " bits are not supported (32)";
  if (f.channels != 1 && f.channels != 2)
    return std::to_string(f.channels) + " channels are not supported (mono or stereo)";
  if (f.rate == 0) return "its sample rate is 0";
  if (f.rate > kMaxSampleRate)
    return "its sample rate of " + std::to_string(f.rate) + " Hz is not supported (at most " +
           std::to_string(kMaxSampleRate) + ")";
  const int frameBytes = f.channels * f.bits / 8;
  // One frame is at least one byte by now, so this also rejects a block size of 0 before the
  // division below.
  if (f.blockAlign < frameBytes) return "its block size is smaller than one frame";
  // Rounds down, dropping a partial last frame: 10 bytes in blocks of 4 give 2 frames.
  const size_t frames = dataSize / size_t(f.blockAlign);
  if (frames == 0) return "it holds no samples";
  if (truncated)
    Log::Warning("audio: '" + path + "': the data chunk runs past the end of the file; using the " +
                 std::to_string(frames) + " whole frames present");

  // The rate limit checked above guarantees that this conversion fits an int.
  out.frequency = int(f.rate);
  out.channels = f.channels;
  out.samples.resize(frames * size_t(f.channels));
  const int sampleBytes = f.bits / 8;
  for (size_t i = 0; i < frames; ++i) {
    // Stepping by the block size, not by the size of the samples, skips any padding after each
    // frame.
    const unsigned char* frame = b + dataOffset + i * size_t(f.blockAlign);
    for (int c = 0; c < f.channels; ++c)
      out.samples[i * size_t(f.channels) + size_t(c)] = DecodeSample(frame + c * sampleBytes, f);
  }
  return {};
}

// Logs the first problem found. The channel check must precede the remainder, which would
// otherwise divide by zero for 0 channels. A count of 0 passes, so FromSamples returns an empty
// clip for it without an error.
bool ValidLayout(size_t count, int channels, int frequency, const std::string& name) {
  std::string problem;
  if (channels != 1 && channels != 2)
    problem = std::to_string(channels) + " channels (mono or stereo only)";
  else if (frequency <= 0)
    problem = "a sample rate of " + std::to_string(frequency) + " Hz";
  else if (count % size_t(channels) != 0)
    problem = "a sample count that is not a whole number of frames";
  if (problem.empty()) return true;
  Log::Error("audio: cannot make clip '" + name + "' from samples with " + problem);
  return false;
}

// Name and ContentPath return references, so a clip without data needs an object that outlives the
// call.
const ClipData& EmptyData() {
  static const ClipData empty;
  return empty;
}

}  // namespace

namespace {

// The clip data of the WAV file at path, or null with what is wrong with it.
std::shared_ptr<ClipData> ReadWav(const std::string& path, std::string& why) {
  // With an error code, file_size reports a missing file through ec instead of throwing.
  std::error_code ec;
  const auto fileSize = std::filesystem::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) {
    why = "cannot be opened";
    return nullptr;
  }
  if (fileSize > kMaxFileBytes) {
    why = "is larger than 1 GiB";
    return nullptr;
  }
  std::string bytes(size_t(fileSize), '\0');
  in.read(bytes.data(), std::streamsize(bytes.size()));
  // A short read, for instance of a file that shrank after its size was taken, fails here instead
  // of leaving zero bytes at the end to be parsed.
  if (size_t(in.gcount()) != bytes.size()) {
    why = "cannot be read";
    return nullptr;
  }
  auto data = std::make_shared<ClipData>();
  data->name = StemOf(path);
  // A clip file is a WAV, or the same sound compressed as Ogg Vorbis (the page's copy of the
  // content ships them so, under the same names): told apart by their first bytes.
  const std::string problem =
      audio_detail::IsOggVorbis(bytes) ? audio_detail::ParseOggVorbis(bytes, *data) : ParseWav(bytes, path, *data);
  // A failed parse may have filled part of data; returning null drops it whole.
  if (!problem.empty()) {
    why = "cannot be loaded: " + problem;
    return nullptr;
  }
  return data;
}

}  // namespace

AudioClip AudioClip::LoadWav(const std::string& path) {
  std::string why;
  AudioClip clip;
  clip.data_ = ReadWav(path, why);
  if (!clip.data_) Log::Error("audio: WAV file '" + path + "' " + why);
  return clip;
}

// Logs no error itself: on failure it returns null and leaves the text in why, naming the content
// path instead of the full one. The void pointer hides ClipData from callers but still destroys it
// correctly.
std::shared_ptr<const void> AudioClip::ReadContentFile(const std::string& fullPath, const std::string& path,
                                                       std::string& why) {
  std::shared_ptr<ClipData> data = ReadWav(fullPath, why);
  if (data)
    data->contentPath = path;
  else
    why = "WAV file '" + path + "' " + why;
  return data;
}

AudioClip AudioClip::FromContentFile(std::shared_ptr<const void> data) {
  AudioClip clip;
  // The cast is unchecked, so a non-null pointer has to come from ReadContentFile. Null gives an
  // empty clip.
  clip.data_ = std::static_pointer_cast<const ClipData>(std::move(data));
  return clip;
}

const std::string& AudioClip::ContentPath() const { return (data_ ? *data_ : EmptyData()).contentPath; }

AudioClip AudioClip::FromSamples(std::span<const float> interleaved, int channels, int frequency, std::string name) {
  std::vector<int16_t> pcm(interleaved.size());
  // Out-of-range values are clamped and NaN becomes silence; the layout is checked in the 16-bit
  // overload.
  std::transform(interleaved.begin(), interleaved.end(), pcm.begin(), FloatToPcm16);
  return FromSamples(std::span<const int16_t>(pcm), channels, frequency, std::move(name));
}

AudioClip AudioClip::FromSamples(std::span<const int16_t> interleaved, int channels, int frequency, std::string name) {
  if (!ValidLayout(interleaved.size(), channels, frequency, name)) return {};
  auto data = std::make_shared<ClipData>();
  data->name = std::move(name);
  data->channels = channels;
  data->frequency = frequency;
  data->samples.assign(interleaved.begin(), interleaved.end());
  AudioClip clip;
  // With no samples data_ stays null, the same state as a clip that failed to load.
  if (!data->samples.empty()) clip.data_ = std::move(data);
  return clip;
}

bool AudioClip::SaveWav(const std::string& path) const {
  if (IsEmpty()) {
    Log::Error("audio: not writing '" + path + "': the clip is empty");
    return false;
  }
  const ClipData& d = *data_;
  const uint32_t dataBytes = uint32_t(d.samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // Counts everything after this field: 4 bytes of WAVE, 24 of format chunk, 8 of data header,
  // then the samples. 100 stereo frames are 400 bytes, so 436 is written and the file is 444 long.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, kFormatPcm);
  Put16(out, uint16_t(d.channels));
  Put32(out, uint32_t(d.frequency));
  // Bytes per second: 44100 Hz in stereo gives 176400.
  Put32(out, uint32_t(d.frequency * d.channels * 2));
  Put16(out, uint16_t(d.channels * 2));
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (int16_t s : d.samples) Put16(out, uint16_t(s));

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), std::streamsize(out.size()));
  // Closing flushes the buffered bytes, so a write that fails only then still shows in the check
  // below.
  file.close();
  if (!file) {
    Log::Error("audio: cannot write WAV file '" + path + "'");
    return false;
  }
  return true;
}

const std::string& AudioClip::Name() const { return (data_ ? *data_ : EmptyData()).name; }
int AudioClip::Frequency() const { return data_ ? data_->frequency : 0; }
int AudioClip::Channels() const { return data_ ? data_->channels : 0; }
// The vector counts each channel's sample separately: 200 samples in stereo are 100 frames.
size_t AudioClip::Frames() const { return data_ ? data_->samples.size() / size_t(data_->channels) : 0; }
// Divides in double and narrows once at the end; 22050 frames at 44100 Hz give 0.5 seconds.
float AudioClip::Length() const { return data_ ? float(double(Frames()) / data_->frequency) : 0.0f; }
// The span points into the shared data, so it is usable only while a clip still holds that data.
std::span<const int16_t> AudioClip::Samples() const {
  return data_ ? std::span<const int16_t>(data_->samples) : std::span<const int16_t>();
}

}  // namespace duvetta
