/*
 * Checks how audio clips are read from WAV files, written back and built from raw samples. Most of
 * the loading tests assemble a file image from chunks, write it to a temporary folder, load it and
 * compare both the clip and the captured log. The log matters as much as the clip: a good file
 * must log nothing, a damaged one exactly one line. Images are built by hand rather than with
 * SaveWav, so a mistake shared by the writer and the reader can't hide.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "audio_test_util.h"
#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace duvetta {
namespace {

using testing_audio::TempDir;

// Builds WAV images byte by byte, so each test states exactly what the file holds.
class WavBytes {
 public:
  // Leaving declaredSize at UINT32_MAX writes the true size of the body; any other value goes into
  // the header as it is, which lets a test announce more data than it supplies.
  WavBytes& Chunk(const char id[4], const std::string& body, uint32_t declaredSize = UINT32_MAX) {
    chunks_.append(id, 4);
    Put32(chunks_, declaredSize == UINT32_MAX ? uint32_t(body.size()) : declaredSize);
    chunks_ += body;
    // RIFF chunks start at even offsets, and the pad byte is not counted in the size: a body of 7
    // bytes declares 7 but takes up 8.
    if (body.size() % 2) chunks_.push_back('\0');
    return *this;
  }
  // Byte rate and frame size are derived from the arguments: 44100 Hz stereo at 16 bits gives
  // 176400 and 4. Nothing is validated here, so tests can also describe formats the loader must
  // refuse.
  WavBytes& Format(uint16_t tag, int channels, uint32_t rate, int bits, uint16_t subTag = 0) {
    std::string f;
    Put16(f, tag);
    Put16(f, uint16_t(channels));
    Put32(f, uint32_t(rate));
    Put32(f, uint32_t(rate * channels * bits / 8));
    Put16(f, uint16_t(channels * bits / 8));
    Put16(f, uint16_t(bits));
    // The extension announces 22 bytes: 2 for the valid bits, 4 for the mask, 2 for subTag and 14
    // that complete the format's GUID. Those 14 need the explicit length, since a plain C string
    // would end at the first zero byte.
    if (tag == 0xFFFE) {
      Put16(f, 22);
      Put16(f, uint16_t(bits));
      Put32(f, channels == 2 ? 3 : 4);  // channel mask
      Put16(f, subTag);
      f += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    return Chunk("fmt ", f);
  }
  // The RIFF size covers "WAVE" and the chunks, but not the 8 bytes before them. It counts bytes
  // really held, whatever sizes the chunks declare.
  std::string Riff() const {
    std::string out = "RIFF";
    Put32(out, uint32_t(4 + chunks_.size()));
    return out + "WAVE" + chunks_;
  }
  static void Put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
  }
  static void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
  }

 private:
  std::string chunks_;
};

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// a test loads it.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Encodes values in -1..1 in the given sample format.
std::string Encode(const std::vector<float>& values, uint16_t tag, int bits) {
  std::string out;
  for (float v : values) {
    if (tag == 3) {
      uint32_t u;
      std::memcpy(&u, &v, 4);
      WavBytes::Put32(out, u);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128: 0.5 gives 191.5, stored as 192.
      out.push_back(char(uint8_t(std::lround(128 + v * 127))));
    } else {
      // Wider samples are signed and little-endian: 0.5 at 16 bits is 16383.5, rounded to 16384
      // and written as 00 40. Double and 64-bit arithmetic keep the 32-bit full scale exact, which
      // float could not.
      const int64_t full = std::llround(double(v) * double((int64_t(1) << (bits - 1)) - 1));
      for (int i = 0; i < bits / 8; ++i) out.push_back(char((uint64_t(full) >> (8 * i)) & 0xFF));
    }
  }
  return out;
}

struct LayoutCase {
  const char* name;
  uint16_t tag;
  uint16_t subTag;
  int bits;
  int channels;
  int rate;
  double tolerance;  // quantisation of the source format, as a fraction of full scale
};

TEST(AudioClip, LoadsEveryPcmAndFloatLayout) {
  const LayoutCase cases[] = {
      {"pcm8_mono", 1, 0, 8, 1, 8000, 1.0 / 127},
      {"pcm16_stereo", 1, 0, 16, 2, 44100, 1.0 / 32767},
      {"pcm24_mono", 1, 0, 24, 1, 22050, 1.0 / 32767},
      {"pcm32_stereo", 1, 0, 32, 2, 48000, 1.0 / 32767},
      {"float_mono", 3, 0, 32, 1, 11025, 1.0 / 32767},
      {"extensible_pcm16", 0xFFFE, 1, 16, 2, 32000, 1.0 / 32767},
      {"extensible_float", 0xFFFE, 3, 32, 1, 96000, 1.0 / 32767},
  };
  // Eight values make whole frames in both layouts: eight in mono, four in stereo.
  const std::vector<float> values = {0.0f, 0.5f, -0.5f, 0.99f, -0.99f, 0.25f, -0.125f, 0.75f};
  TempDir dir;
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".wav");
    // A LIST chunk of odd size (padded) before the data, as many editors write.
    WriteFile(path, WavBytes()
                        .Format(c.tag, c.channels, c.rate, c.bits, c.subTag)
                        .Chunk("LIST", "INFOabc")
                        .Chunk("data", Encode(values, c.tag == 0xFFFE ? c.subTag : c.tag, c.bits))
                        .Riff());
    CaptureLog log;
    const AudioClip clip = AudioClip::LoadWav(path);
    EXPECT_EQ(log.Lines().size(), 0u);
    ASSERT_FALSE(clip.IsEmpty());
    EXPECT_EQ(clip.Name(), c.name);
    EXPECT_EQ(clip.Channels(), c.channels);
    EXPECT_EQ(clip.Frequency(), c.rate);
    EXPECT_EQ(clip.Frames(), values.size() / size_t(c.channels));
    EXPECT_FLOAT_EQ(clip.Length(), float(double(clip.Frames()) / c.rate));
    ASSERT_EQ(clip.Samples().size(), values.size());
    // Both parts of the tolerance are needed. At 16 bits 0.99 is encoded as 32439, and 32439 /
    // 32768 is 0.98996: off by 0.00004, more than one step of 1/32768, because encoding scales by
    // 32767.
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_NEAR(clip.Samples()[i] / 32768.0, values[i], c.tolerance + 1.0 / 32768) << "sample " << i;
  }
}

struct BadFileCase {
  const char* name;
  std::string bytes;
  const char* reason;  // a fragment of the error line
};

TEST(AudioClip, BadFilesLogOneErrorNamingTheFileAndGiveTheEmptyClip) {
  const std::string sixteenBitData = std::string(8, '\x01');
  // Each rate case catches a different slip. Narrowed to int, 4294967295 would turn into -1 and
  // 2147483648 would go negative, so the message must show the unsigned value; 768001 fits an int
  // and is refused all the same.
  const BadFileCase cases[] = {
      {"empty", "", "not a RIFF/WAVE"},
      {"text", "this is not a sound at all", "not a RIFF/WAVE"},
      {"no_format", WavBytes().Chunk("data", sixteenBitData).Riff(), "no format chunk"},
      {"no_data", WavBytes().Format(1, 1, 44100, 16).Riff(), "no data chunk"},
      {"short_format", WavBytes().Chunk("fmt ", "\x01\x00").Chunk("data", sixteenBitData).Riff(), "too short"},
      {"adpcm", WavBytes().Format(2, 1, 44100, 4).Chunk("data", sixteenBitData).Riff(), "compressed"},
      {"twelve_bits", WavBytes().Format(1, 1, 44100, 12).Chunk("data", sixteenBitData).Riff(), "12 bits"},
      {"double_float", WavBytes().Format(3, 1, 44100, 64).Chunk("data", sixteenBitData).Riff(), "64 bits"},
      {"three_channels", WavBytes().Format(1, 3, 44100, 16).Chunk("data", std::string(12, '\0')).Riff(), "3 channels"},
      {"zero_rate", WavBytes().Format(1, 1, 0, 16).Chunk("data", sixteenBitData).Riff(), "sample rate"},
      {"rate_of_2_to_the_32_less_1", WavBytes().Format(1, 1, 4294967295u, 16).Chunk("data", sixteenBitData).Riff(),
       "sample rate of 4294967295 Hz is not supported"},
      {"rate_past_int", WavBytes().Format(1, 1, 2147483648u, 16).Chunk("data", sixteenBitData).Riff(),
       "sample rate of 2147483648 Hz"},
      {"rate_past_recorders", WavBytes().Format(1, 1, 768001, 16).Chunk("data", sixteenBitData).Riff(), "768001 Hz"},
      {"no_samples", WavBytes().Format(1, 1, 44100, 16).Chunk("data", "").Riff(), "no samples"},
  };
  TempDir dir;
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".wav");
    WriteFile(path, c.bytes);
    CaptureLog log;
    EXPECT_TRUE(AudioClip::LoadWav(path).IsEmpty());
    // Must be an assertion that ends the test, because the failure messages below read the first
    // line.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, path), 1) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains(c.reason)) << log.Lines()[0].text;
  }
  CaptureLog log;
  const std::string missing = dir.File("missing.wav");
  EXPECT_TRUE(AudioClip::LoadWav(missing).IsEmpty());
  EXPECT_EQ(log.Count(LogLevel::Error, missing), 1);
  EXPECT_TRUE(AudioClip::LoadWav(dir.File("")).IsEmpty());  // a folder
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// Only the data chunk overstates its size; the RIFF size matches the file. Missing data costs a
// warning, not the clip.
TEST(AudioClip, TruncatedDataKeepsTheWholeFramesPresentWithAWarning) {
  TempDir dir;
  const std::string path = dir.File("cut.wav");
  // Declares 400 bytes of stereo 16-bit data but holds 10 (two whole frames and half of one).
  std::string bytes = WavBytes().Format(1, 2, 22050, 16).Chunk("data", std::string(10, '\x10'), 400).Riff();
  WriteFile(path, bytes);
  CaptureLog log;
  const AudioClip clip = AudioClip::LoadWav(path);
  EXPECT_EQ(clip.Frames(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Warning, path), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(AudioClip, SavedClipsReadBackSampleForSample) {
  TempDir dir;
  const std::vector<float> tone = synth::Tone(523.25f, 0.05f, 22050, synth::Waveform::Triangle, 0.8f);
  const AudioClip mono = AudioClip::FromSamples(tone, 1, 22050, "note");
  // Includes -32768, which scaling through floats by 32767 would not reproduce.
  const std::vector<int16_t> stereoSamples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
  const AudioClip stereo = AudioClip::FromSamples(stereoSamples, 2, 8000);
  for (const AudioClip* clip : {&mono, &stereo}) {
    const std::string path = dir.File("saved.wav");
    ASSERT_TRUE(clip->SaveWav(path));
    const AudioClip back = AudioClip::LoadWav(path);
    EXPECT_EQ(back.Channels(), clip->Channels());
    EXPECT_EQ(back.Frequency(), clip->Frequency());
    // Comparing both ranges to their ends also checks the length. That matters as the short stereo
    // clip is saved over the longer mono one. Names are not compared, since a loaded clip is named
    // after its file.
    EXPECT_TRUE(std::equal(back.Samples().begin(), back.Samples().end(), clip->Samples().begin(), clip->Samples().end()));
  }

  CaptureLog log;
  const std::string unwritable = dir.File("no/such/folder/x.wav");
  EXPECT_FALSE(mono.SaveWav(unwritable));
  EXPECT_FALSE(AudioClip().SaveWav(dir.File("empty.wav")));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_EQ(log.Count(LogLevel::Error, unwritable), 1);
}

TEST(AudioClip, FromSamplesClampsAndRejectsBadLayouts) {
  // NaN fails every comparison, so a plain clamp may let it through, and converting it to an
  // integer is undefined; it must become 0. The negative limit is -32767, symmetric with the
  // positive one.
  const std::vector<float> loud = {2.0f, -2.0f, 0.5f, NAN};
  const AudioClip clamped = AudioClip::FromSamples(loud, 2, 100);
  ASSERT_EQ(clamped.Frames(), 2u);
  EXPECT_EQ(clamped.Samples()[0], 32767);
  EXPECT_EQ(clamped.Samples()[1], -32767);
  EXPECT_EQ(clamped.Samples()[3], 0);
  EXPECT_FLOAT_EQ(clamped.Length(), 0.02f);

  struct Case {
    int channels, rate;
    size_t count;
  };
  // Each case breaks one rule: three channels, no channels, a zero rate, and three samples that
  // don't fill whole stereo frames. With 0 channels, a division by the channel count must not come
  // before the check.
  for (const Case c : {Case{3, 44100, 6}, Case{0, 44100, 2}, Case{1, 0, 4}, Case{2, 44100, 3}}) {
    CaptureLog log;
    EXPECT_TRUE(AudioClip::FromSamples(std::vector<float>(c.count), c.channels, c.rate, "bad").IsEmpty());
    EXPECT_EQ(log.Count(LogLevel::Error, "bad"), 1) << c.channels << " " << c.rate << " " << c.count;
  }
  // An empty vector in a valid layout gives the empty clip silently, whereas a WAV file without
  // samples is an error.
  CaptureLog log;
  EXPECT_TRUE(AudioClip::FromSamples(std::vector<float>{}, 1, 44100).IsEmpty());  // nothing to play, nothing wrong
  EXPECT_EQ(log.Lines().size(), 0u);
}

}  // namespace
}  // namespace duvetta
