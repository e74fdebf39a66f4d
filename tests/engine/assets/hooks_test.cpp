// Validate hooks run by the content tool: problems reported with their file and JSON path,
// fixes written back into asset, template and scene files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/assets/assets.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "tests/engine/assets/temp_content.h"

namespace duvetta {
namespace {

using fixtures::TempContent;

// A limb chain: each bone's share of the force within 0..1, the count matching the bones.
struct Bone {
  static void Describe(TypeBuilder<Bone>& t) {
    t.Field("forcePortion", &Bone::forcePortion);
    // The field name given to Problem is relative to this bone; the reported path adds the place
    // of the bone, as in /components/0/bones/1/forcePortion.
    t.Validate([](Bone& b, ValidateContext& ctx) {
      if (b.forcePortion >= 0 && b.forcePortion <= 1) return;
      // The last argument marks the problem as one the tool can mend, which ends the line with
      // "run duvetta-content fix" instead of "fix it by hand".
      ctx.Problem("forcePortion", "outside 0..1", true);
      // A plain check must leave the value alone, so the clamp waits for Fixing. With it, 3
      // becomes 1, and a value already in range has returned above.
      if (ctx.Fixing()) b.forcePortion = std::clamp(b.forcePortion, 0.0f, 1.0f);
    });
  }
  float forcePortion = 1;
};
// The base is void because a Bone is a plain value inside a Chain, neither a component nor an
// asset.
DUVETTA_REGISTER(Bone, void, "Tests.Bone");

class Chain : public Component {
 public:
  static void Describe(TypeBuilder<Chain>& t) {
    t.Field("bones", &Chain::bones);
    t.Field("boneCount", &Chain::boneCount);
    // The list is taken as the truth and the count follows it: two bones with a stored count of 5
    // are reported, and fixing stores 2.
    t.Validate([](Chain& c, ValidateContext& ctx) {
      if (c.boneCount == int(c.bones.size())) return;
      ctx.Problem("boneCount", "does not match the bones", true);
      if (ctx.Fixing()) c.boneCount = int(c.bones.size());
    });
  }
  std::vector<Bone> bones;
  int boneCount = 0;
};
DUVETTA_REGISTER(Chain, Component, "Tests.Chain");

// Has no fields to describe; it exists to be found by Slots and to be the target of its handles.
class Prop : public Component {
 public:
  static void Describe(TypeBuilder<Prop>&) {}
};
DUVETTA_REGISTER(Prop, Component, "Tests.Prop");

// Room slots: lists the props below it, in order (an editor-time fix-up).
class Slots : public Component {
 public:
  static void Describe(TypeBuilder<Slots>& t) {
    t.Field("props", &Slots::props);
    t.Validate([](Slots& s, ValidateContext& ctx) {
      std::vector<Prop*> below;
      s.GetGameObject().GetComponentsInChildren<Prop>(below, true);
      // The pointers are turned into handles so that they compare directly with the stored field.
      // The comparison covers order as well as membership, so the same props listed in another
      // order are also a problem.
      std::vector<Handle<Prop>> wanted(below.begin(), below.end());
      if (wanted == s.props) return;
      ctx.Problem("props", "do not list the props below it", true);
      if (ctx.Fixing()) s.props = wanted;
    });
  }
  std::vector<Handle<Prop>> props;
};
DUVETTA_REGISTER(Slots, Component, "Tests.Slots");

class SoundSettings : public Asset {
 public:
  static void Describe(TypeBuilder<SoundSettings>& t) {
    t.Field("randomPitchRange", &SoundSettings::randomPitchRange);
    // Leaves the whole check to the audio code's ValidatePitchRange and passes the field name for
    // the path. Nothing here changes the range.
    t.Validate([](SoundSettings& s, ValidateContext& ctx) {
      ValidatePitchRange(s.randomPitchRange, "randomPitchRange", ctx);
    });
  }
  Vector2 randomPitchRange = {1, 1};
};
DUVETTA_REGISTER(SoundSettings, Asset, "Tests.SoundSettings");

std::string Read(const std::filesystem::path& file) {
  // Binary mode keeps line endings as they are on disk, so comparing two reads compares the real
  // bytes.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the pass over one file in a run of its own.
std::vector<std::string> Pass(const TempContent& tmp, const std::string& file, bool fix,
                              std::vector<std::string>* written = nullptr) {
  // A new Runtime each time means that a later pass sees what an earlier one wrote to disk, not
  // assets still held in memory.
  Runtime rt;
  AssetDatabase& db = rt.Get<AssetDatabase>();
  db.SetRoot(tmp.Root());
  std::vector<std::string> lines;
  // Problems are collected in lines, while the return value names the files that were rewritten.
  std::vector<std::string> files = db.RunValidateHooks(file, fix, lines);
  if (written) *written = files;
  return lines;
}

// Checks three files in turn, fixes them, checks again, and at last loads the results in a fresh
// runtime to prove that the written values are usable.
TEST(ValidateHooks, ProblemsNameTheFileAndPathAndFixesAreWrittenBack) {
  TempContent tmp;
  // Holds two faults: the second bone's share is 3, and the count says 5 for two bones.
  tmp.Write("content/characters/Boy.template.json", R"({"$type": "Template", "name": "Boy",
    "components": [{"$type": "Chain", "bones": [{"forcePortion": 0.5}, {"forcePortion": 3}], "boneCount": 5}]})");
  // Slots starts empty although Lamp and Rug below it each carry a Prop. Rug's prop has $id 7 and
  // Lamp's has none, so listing Lamp's needs a new id. The Boy copy overrides boneCount with 1
  // while its two bones come from the template.
  tmp.Write("content/scenes/Room.scene.json", R"({"$type": "Scene", "objects": [
    {"name": "Room", "components": [{"$type": "Slots", "props": []}], "children": [
      {"name": "Lamp", "components": [{"$type": "Prop"}]},
      {"name": "Rug", "id": 4, "components": [{"$type": "Prop", "$id": 7}]}]},
    {"template": "characters/Boy", "components": [{"$type": "Chain", "boneCount": 1}]}]})");
  tmp.Write("content/sounds/Hit.asset.json", R"({"$type": "SoundSettings", "randomPitchRange": [0, 1.2]})");

  EXPECT_EQ(
      Pass(tmp, "characters/Boy.template.json", false),
      (std::vector<std::string>{
          "characters/Boy.template.json: /components/0/bones/1/forcePortion: outside 0..1 (run duvetta-content fix)",
          "characters/Boy.template.json: /components/0/boneCount: does not match the bones (run duvetta-content "
          "fix)"}));
  // The template is still unfixed here, so the copy inherits the bone with 3, yet the scene
  // reports just its own override and not the fault in the template's file.
  EXPECT_EQ(Pass(tmp, "scenes/Room.scene.json", false),
            (std::vector<std::string>{"scenes/Room.scene.json: /objects/0/components/0/props: do not list the props "
                                      "below it (run duvetta-content fix)",
                                      "scenes/Room.scene.json: /objects/1/components/0/boneCount: does not match the "
                                      "bones (run duvetta-content fix)"}));
  const std::vector<std::string> pitch = {
      "sounds/Hit.asset.json: /randomPitchRange: the pitch range 0 .. 1.2 can give a pitch of 0 or less, where the "
      "clip "
      "stands still (fix it by hand)"};
  EXPECT_EQ(Pass(tmp, "sounds/Hit.asset.json", false), pitch);

  // The fix rewrites the template and the scene; the asset's problem is left for a person.
  const std::string soundBefore = Read(tmp.Root() / "sounds/Hit.asset.json");
  std::vector<std::string> written;
  for (const char* file : {"characters/Boy.template.json", "scenes/Room.scene.json", "sounds/Hit.asset.json"}) {
    SCOPED_TRACE(file);
    // A fixing pass returns no lines, even for the sound file whose problem remains; that it was
    // left alone shows in the empty written list.
    EXPECT_TRUE(Pass(tmp, file, true, &written).empty());
    EXPECT_EQ(written, std::string(file) == "sounds/Hit.asset.json" ? std::vector<std::string>{}
                                                                    : std::vector<std::string>{file});
    // The second check finds nothing in the mended files, so a fix does not cause a new problem.
    // The sound file is excused here and compared after the loop.
    EXPECT_TRUE(Pass(tmp, file, false).empty() || std::string(file) == "sounds/Hit.asset.json");
  }
  EXPECT_EQ(Read(tmp.Root() / "sounds/Hit.asset.json"), soundBefore);
  EXPECT_EQ(Pass(tmp, "sounds/Hit.asset.json", false), pitch);

  // The rewritten files load cleanly with the fixed values; untouched keys kept theirs.
  Runtime rt;
  AssetDatabase& db = rt.Get<AssetDatabase>();
  db.SetRoot(tmp.Root());
  CaptureLog log;
  GameObject* boy = db.LoadTemplate("characters/Boy");
  ASSERT_NE(boy, nullptr);
  Chain* chain = boy->GetComponent<Chain>();
  EXPECT_EQ(chain->boneCount, 2);
  ASSERT_EQ(chain->bones.size(), 2u);
  EXPECT_EQ(chain->bones[0].forcePortion, 0.5f);
  EXPECT_EQ(chain->bones[1].forcePortion, 1.0f);
  ASSERT_TRUE(db.BuildScene("scenes/Room", rt.Scenes().TemplateStore()));
  // The first line is looked up just when the expectation fails, since the streamed part is not
  // evaluated otherwise; with an empty log the index would be invalid.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
  GameObject* room = nullptr;
  GameObject* copy = nullptr;
  // The scene was built into the template store, which also holds the Boy template. Both are named
  // Boy, so the copy is told apart by its address.
  for (Transform* root : rt.Scenes().TemplateStore().Roots()) {
    if (root->GetGameObject().Name() == "Room") room = &root->GetGameObject();
    if (root->GetGameObject().Name() == "Boy" && &root->GetGameObject() != boy) copy = &root->GetGameObject();
  }
  ASSERT_NE(room, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Chain>()->boneCount, 2);  // the copy's override was fixed in the scene file
  const std::vector<Handle<Prop>>& props = room->GetComponent<Slots>()->props;
  ASSERT_EQ(props.size(), 2u);
  ASSERT_TRUE(props[0] && props[1]);
  EXPECT_EQ(props[0]->GetGameObject().Name(), "Lamp");
  EXPECT_EQ(props[1]->GetGameObject().Name(), "Rug");
  const std::string scene = Read(tmp.Root() / "scenes/Room.scene.json");
  EXPECT_NE(scene.find(R"("$id": 8)"), std::string::npos) << scene;  // the lamp's prop got the next free id
  EXPECT_NE(scene.find(R"("$id": 7)"), std::string::npos) << scene;
  EXPECT_NE(scene.find(R"("id": 4)"), std::string::npos) << scene;
}

// Two sources, of which the one with pitch 0 is reported and the one with 0.5 is not. The objects
// have no names, so the index in the path is what identifies them.
TEST(ValidateHooks, AnAudioSourceThatCannotPlayIsReported) {
  TempContent tmp;
  tmp.Write("content/scenes/S.scene.json", R"({"$type": "Scene", "objects": [
    {"components": [{"$type": "AudioSource", "pitch": 0}]}, {"components": [{"$type": "AudioSource", "pitch": 0.5}]}]})");
  EXPECT_EQ(
      Pass(tmp, "scenes/S.scene.json", false),
      (std::vector<std::string>{
          "scenes/S.scene.json: /objects/0/components/0/pitch: a pitch of 0 holds the clip still (fix it by hand)"}));
}

}  // namespace
}  // namespace duvetta
