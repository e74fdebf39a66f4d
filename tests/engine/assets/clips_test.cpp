// Audio clips named by path in content files: single clips, lists of clips and clip
// override sets in assets, and AudioSource.clip in scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "tests/engine/assets/temp_content.h"

namespace duvetta {
namespace {

using fixtures::TempContent;

// Maps the JSON key "_clips" to a member called clips, so the name in content files and the name
// in code are independent. ClipConfig holds a list of these, which puts clips two levels down:
// inside a struct inside a list.
struct ClipSet {
  static void Describe(TypeBuilder<ClipSet>& t) {
    t.Field("soundType", &ClipSet::soundType);
    t.Field("_clips", &ClipSet::clips);
  }
  int soundType = 0;
  std::vector<AudioClip> clips;
};
DUVETTA_REGISTER(ClipSet, void, "Tests.ClipSet");

// Registered as Tests.ClipConfig, yet the content files below name it just ClipConfig, so the
// loader accepts the part after the dot.
class ClipConfig : public Asset {
 public:
  static void Describe(TypeBuilder<ClipConfig>& t) {
    t.Field("clip", &ClipConfig::clip);
    t.Field("clips", &ClipConfig::clips);
    t.Field("clipSetsForOverride", &ClipConfig::overrides);
  }
  AudioClip clip;
  std::vector<AudioClip> clips;
  std::vector<ClipSet> overrides;
};
DUVETTA_REGISTER(ClipConfig, Asset, "Tests.ClipConfig");

// Member order matters: db is a reference into rt, so rt has to be built first. The log captures
// lines from every Runtime a test creates, not only from rt; the bad-clip test relies on that.
class ContentClips : public testing::Test {
 protected:
  void SetUp() override {
    // 441 frames last 10 ms at 44100 Hz and 20 ms at 22050 Hz. The samples of both files are
    // equal, so the tests tell hit from step by their rate.
    const std::vector<float> samples(441, 0.25f);
    std::filesystem::create_directories(tmp.Root() / "sounds");
    ASSERT_TRUE(AudioClip::FromSamples(samples, 1, 44100).SaveWav((tmp.Root() / "sounds/hit.wav").string()));
    ASSERT_TRUE(AudioClip::FromSamples(samples, 1, 22050).SaveWav((tmp.Root() / "sounds/step.wav").string()));
    // Root() is the content folder itself, so names given to db leave out the "content/" that
    // tmp.Write needs.
    db.SetRoot(tmp.Root());
  }
  std::string Lines() const {
    std::string all;
    for (const LogLine& l : log.Lines()) all += l.text + "\n";
    return all;
  }

  TempContent tmp;
  Runtime rt;
  AssetDatabase& db = rt.Get<AssetDatabase>();
  CaptureLog log;
};

TEST_F(ContentClips, ClipsListsAndOverrideSetsLoadFromContentAndWriteBackAsPaths) {
  // Mixes paths with and without the .wav suffix, which have to reach the same file, with a null
  // entry, which has to keep its place in the list as an empty clip.
  tmp.Write("content/config/Sounds.asset.json", R"({"$type": "ClipConfig", "clip": "sounds/hit.wav",
    "clips": ["sounds/hit", "sounds/step.wav", null],
    "clipSetsForOverride": [{"soundType": 3, "_clips": ["sounds/step"]}]})");
  auto* config = dynamic_cast<ClipConfig*>(db.LoadPath("config/Sounds"));
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(Lines(), "");
  EXPECT_EQ(config->clip.ContentPath(), "sounds/hit.wav");
  EXPECT_EQ(config->clip.Frequency(), 44100);
  EXPECT_EQ(config->clip.Frames(), 441u);
  ASSERT_EQ(config->clips.size(), 3u);
  EXPECT_TRUE(config->clips[0].SameAs(config->clip));  // each file is read once per run
  EXPECT_EQ(config->clips[1].Frequency(), 22050);
  EXPECT_TRUE(config->clips[2].IsEmpty());
  ASSERT_EQ(config->overrides.size(), 1u);
  EXPECT_EQ(config->overrides[0].soundType, 3);
  ASSERT_EQ(config->overrides[0].clips.size(), 1u);
  EXPECT_TRUE(config->overrides[0].clips[0].SameAs(config->clips[1]));
  // The asset file, hit.wav and step.wav: the four clip references cost only two sound reads.
  EXPECT_EQ(db.FilesRead(), 3u);

  // Written back as paths (with their suffix), which read to the same clips.
  const std::string text = db.WriteAssetJson(*config);
  EXPECT_NE(text.find(R"("clip": "sounds/hit.wav")"), std::string::npos) << text;
  tmp.Write("content/config/Again.asset.json", text);
  // A new run has loaded nothing yet, so the clips of Again must come from the written paths and
  // not from clips that db already holds.
  Runtime fresh;
  AssetDatabase& freshDb = fresh.Get<AssetDatabase>();
  freshDb.SetRoot(tmp.Root());
  auto* again = dynamic_cast<ClipConfig*>(freshDb.LoadPath("config/Again"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(freshDb.WriteAssetJson(*again), text);
  // The source file said "sounds/step"; writing adds the suffix.
  EXPECT_EQ(again->overrides.at(0).clips.at(0).ContentPath(), "sounds/step.wav");
}

// The page ships its clips as Ogg Vorbis under the WAV names (oggenc, in the browser build's
// content copy): the same clip loads from either, told apart by the file's first bytes.
TEST_F(ContentClips, AClipCompressedAsOggVorbisLoadsAsTheSameSound) {
  // One second of a 440 Hz sine at half of full scale, long enough for a comparison by energy.
  std::vector<float> tone(22050);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(float(i) * 2 * 3.14159265f * 440 / 22050);
  const std::filesystem::path wav = tmp.Root() / "sounds/tone.wav", ogg = tmp.Root() / "sounds/tone.ogg";
  ASSERT_TRUE(AudioClip::FromSamples(tone, 1, 22050).SaveWav(wav.string()));
  // The single quotes keep a path with spaces together as one shell argument.
  const std::string encode = "oggenc -Q -q 3 -o '" + ogg.string() + "' '" + wav.string() + "'";
  ASSERT_EQ(std::system(encode.c_str()), 0) << encode << " (oggenc comes with vorbis-tools, see scripts/install-deps)";
  // Replaces the WAV, so the file keeps its .wav name but holds Ogg data; only its bytes can tell
  // the loader which decoder to use.
  std::filesystem::rename(ogg, wav);
  tmp.Write("content/config/Sounds.asset.json", R"({"$type": "ClipConfig", "clip": "sounds/tone.wav"})");
  auto* config = dynamic_cast<ClipConfig*>(db.LoadPath("config/Sounds"));
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(Lines(), "");
  EXPECT_EQ(config->clip.Frequency(), 22050);
  EXPECT_EQ(config->clip.Channels(), 1);
  EXPECT_EQ(config->clip.Frames(), tone.size());
  // Lossy, but the same tone: close to the original sample by sample.
  double error = 0, power = 0;
  const auto decoded = config->clip.Samples();
  // A wrong frame count above is a non-fatal failure, so the shorter length keeps both indexes in
  // range. Dividing by 32767 brings the 16-bit samples back to the -1..1 scale of tone.
  for (size_t i = 0; i < std::min(decoded.size(), tone.size()); ++i) {
    const double d = decoded[i] / 32767.0 - tone[i];
    error += d * d;
    power += double(tone[i]) * tone[i];
  }
  // The tone's energy is about 22050 * 0.125 = 2756, so the summed squared error may reach about
  // 27.6, which is an RMS error of a tenth of the tone's.
  EXPECT_LT(error, power * 0.01);

  // A damaged stream is refused with one line, as a damaged WAV is.
  tmp.Write("content/sounds/broken.wav", "OggS and nothing a decoder can read");
  // "OggS" is the marker that starts an Ogg page, so this text gets past the format check and
  // fails in the decoder.
  tmp.Write("content/config/Broken.asset.json", R"({"$type": "ClipConfig", "clip": "sounds/broken.wav"})");
  auto* broken = dynamic_cast<ClipConfig*>(db.LoadPath("config/Broken"));
  ASSERT_NE(broken, nullptr);
  EXPECT_TRUE(broken->clip.IsEmpty());
  EXPECT_NE(Lines().find("sounds/broken.wav' cannot be loaded: its Ogg Vorbis stream cannot be decoded"), std::string::npos)
      << Lines();
}

TEST_F(ContentClips, AnAudioSourceInASceneGetsItsClip) {
  tmp.Write("content/scenes/Room.scene.json", R"({"$type": "Scene", "objects": [
    {"name": "Music", "components": [{"$type": "AudioSource", "clip": "sounds/step", "loop": true, "pitch": 1.5}]}]})");
  // The scene is built into the template store, so its root is looked up there rather than in an
  // active scene.
  ASSERT_TRUE(db.BuildScene("scenes/Room", rt.Scenes().TemplateStore())) << Lines();
  GameObject* music = &rt.Scenes().TemplateStore().Roots().at(0)->GetGameObject();
  AudioSource* source = music->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->Clip().ContentPath(), "sounds/step.wav");
  EXPECT_EQ(source->Clip().Frequency(), 22050);
  EXPECT_TRUE(source->loop);
  GameObject* copy = Instantiate(*music);
  ASSERT_NE(copy, nullptr);
  // Instantiating has to carry the clip over to the copy's own AudioSource.
  EXPECT_TRUE(copy->GetComponent<AudioSource>()->Clip().SameAs(source->Clip()));
}

TEST_F(ContentClips, EachBadClipGivesOneLineAndAnEmptyClip) {
  tmp.Write("content/sounds/bad.wav", "not a wave");
  // This file really exists beside the content folder, so the "../outside" case proves a refusal
  // and not just a missing file.
  tmp.Write("outside/secret.wav", "x");
  // A folder with a .wav name: the path exists but is no file, and it has to be reported like a
  // missing one.
  std::filesystem::create_directories(tmp.Root() / "sounds/folder.wav");
  struct Case {
    const char* value;
    const char* line;
  };
  const Case cases[] = {
      {R"("sounds/none.wav")", "C.asset.json: /clip: no file 'sounds/none.wav' in the content folder (left empty)"},
      {R"("../outside/secret.wav")",
       "C.asset.json: /clip: '../outside/secret.wav' leaves the content folder (not opened; left empty)"},
      {R"("/etc/passwd.wav")", "C.asset.json: /clip: '/etc/passwd.wav' is an absolute path"},
      {R"("sounds/bad.wav")",
       "C.asset.json: /clip: WAV file 'sounds/bad.wav' cannot be loaded: not a RIFF/WAVE file (left empty)"},
      {R"("sounds/folder.wav")", "C.asset.json: /clip: no file 'sounds/folder.wav' in the content folder (left empty)"},
      {"7", "C.asset.json: /clip: expected the path of a .wav file or null, got 7 (left empty)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    tmp.Write("content/C.asset.json", std::string(R"({"$type": "ClipConfig", "clip": )") + c.value + "}");
    // C.asset.json is rewritten for each case, so a new run is needed to read it again instead of
    // returning the asset loaded before.
    Runtime fresh;
    AssetDatabase& freshDb = fresh.Get<AssetDatabase>();
    freshDb.SetRoot(tmp.Root());
    log.Clear();
    auto* config = dynamic_cast<ClipConfig*>(freshDb.LoadPath("C"));
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->clip.IsEmpty());
    ASSERT_EQ(log.Lines().size(), 1u) << Lines();
    // Finding the text at position 0 makes this a prefix test; the absolute path case leaves out
    // the end of its line.
    EXPECT_EQ(log.Lines()[0].text.rfind(c.line, 0), 0u) << log.Lines()[0].text;
  }
}

}  // namespace
}  // namespace duvetta
