// Damaged values in content files: each one gives one line from the loader
// (naming the file, the field's path and the value used instead), the game goes
// on with that value, and `duvetta-content validate` reports the same line as
// an error. Each case is one small file in a content folder of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/assets/assets.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/components.h"
#include "game/audio/sound_controller.h"
#include "game/characters/limbs.h"
#include "game/data/colors_config.h"
#include "game/data/level_config.h"
#include "game/data/partner_params.h"
#include "game/data/rules_info.h"
#include "tests/engine/assets/temp_content.h"
#include "tools/content/checks.h"

namespace duvetta {
namespace {

// Writes numbers the way the `used` strings of the cases spell them: %g drops trailing zeros and
// keeps six significant digits, so 40.0 gives "40" and 0.5 gives "0.5". Ints and floats convert to
// double on the way in. Even a long result such as -1.23457e-308 fits in the 32 bytes.
std::string Text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}
// Built from the scalar form, so a pair reads as it does in the loader's lines: 0 and 2 give "(0,
// 2)".
std::string Text(Vector2 v) { return "(" + Text(v.x) + ", " + Text(v.y) + ")"; }
std::string Text(Color c) { return "(" + Text(c.r) + ", " + Text(c.g) + ", " + Text(c.b) + ", " + Text(c.a) + ")"; }

// A template of one object with the given component entries.
std::string OneObject(const std::string& components) {
  // The text goes between the brackets unchanged, so it must be valid JSON by itself. The cases
  // pass a single entry, which is why their paths begin with /components/0.
  return R"({"$type": "Template", "name": "B", "components": [)" + components + "]}";
}
// A level configuration with the given members.
std::string Level(const std::string& members) { return R"({"$type": "BaseLevelConfig", )" + members + "}"; }
// A JSON array of n copies of the item, with the separator put before every item but the first:
// Many("{}", 3) gives "[{}, {}, {}]", and n = 0 gives "[]".
std::string Many(const std::string& item, int n) {
  std::string list;
  for (int i = 0; i < n; ++i) list += (i ? ", " : "") + item;
  return "[" + list + "]";
}

template <class C>
C* Component(AssetDatabase& db) {
  // The template is asked for by name, without the .template.json ending, so a case that uses this
  // helper has to write its text to B.template.json. The result is null when the template does not
  // load or its root object lacks the component.
  GameObject* root = db.LoadTemplate("B");
  return root ? root->GetComponent<C>() : nullptr;
}
template <class A>
A* Asset(AssetDatabase& db, const char* path) {
  // The cast gives null both for a file that did not load and for an asset of another type, so the
  // A named here has to match the "$type" in the case's text.
  return dynamic_cast<A*>(db.LoadPath(path));
}
BaseLevelConfig* LevelOf(AssetDatabase& db) { return Asset<BaseLevelConfig>(db, "L.asset.json"); }
template <class Info>
Info* RulesOf(AssetDatabase& db) {
  // Goes through the level to its rules: null comes back if the level did not load, has no rules,
  // or has rules of another type than Info.
  BaseLevelConfig* level = LevelOf(db);
  return level ? dynamic_cast<Info*>(level->RulesInfo()) : nullptr;
}

// One damaged value and what must come of it. The reported line and the value in use are checked
// separately, so a loader that names one value and goes on with another fails the case.
struct Case {
  const char* file;  // the one damaged file (beside a throw-partners rules template)
  std::string text;
  const char* line;  // the loader's line after "<file>: "
  const char* used;  // the value the game goes on with
  // The file is loaded inside this call, not before it, because the test gives the database just
  // its root folder beforehand. The log capture must therefore already be open when this runs.
  std::function<std::string(AssetDatabase&)> value;
};

// The helper lambdas below are locals of this function, while the returned cases are run after it
// has ended. Entries that use them capture by copy ([=]) for that reason; a capture by reference
// would dangle.
std::vector<Case> Cases() {
  auto body = [](AssetDatabase& db) { return Component<Rigidbody>(db); };
  auto capsule = [](AssetDatabase& db) { return Component<CapsuleCollider>(db); };
  // The count is checked before a configuration is asked for, so a level without partners gives
  // null here instead of a call on an empty list.
  auto partner = [](AssetDatabase& db) -> const PartnerParams* {
    BaseLevelConfig* level = LevelOf(db);
    return level && level->PartnersCount() > 0 ? &level->GetNextPartnerConfig() : nullptr;
  };
  // Looks up the parameters by chain, so the cases for P.asset.json have to name "l_arm" as their
  // chainType.
  auto attack = [](AssetDatabase& db) -> const AttackParamsForChain* {
    auto* config = Asset<PartnerConfigSO>(db, "P.asset.json");
    return config ? config->GetParams(eBonesChain::l_arm) : nullptr;
  };
  // Reads the first modifier of the rule, the one that the paths call RuleModifiersInfo/0, and
  // gives null if it is missing or of another type.
  auto bedScale = [](AssetDatabase& db) -> const BedGettingSmallerRuleInfo* {
    auto* info = RulesOf<ThrowPartnersRuleInfo>(db);
    return info && !info->RuleModifiersInfo.empty() ? info->RuleModifiersInfo[0].As<BedGettingSmallerRuleInfo>()
                                                    : nullptr;
  };
  // Describes the list as text so that an empty list and a failed load stay apart: no chains gives
  // "0 chains", one chain without bones gives "1 chains, 0 bones", and a missing component gives
  // its own message.
  auto chains = [](AssetDatabase& db) -> std::string {
    ChainController* c = Component<ChainController>(db);
    if (!c) return "no ChainController";
    std::string text = std::to_string(c->chains().size()) + " chains";
    for (const LimbsChain& chain : c->chains()) text += ", " + std::to_string(chain.chain.size()) + " bones";
    return text;
  };
  auto sound = [](AssetDatabase& db) { return Asset<InGameSoundConfig>(db, "S.asset.json"); };
  // The %s is a plain marker that withBedScale replaces in the string; no printf call reads it.
  const std::string bedModifier =
      R"("RulesInfo": {"$type": "ThrowPartnersRuleInfo", "RuleModifiersInfo": [
      {"$type": "BedGettingSmallerRuleInfo", "minBedScale": %s}]})";
  // The value is pasted in as JSON text, so the caller supplies the quotes where a string is
  // meant: -0.5 goes in bare, while NaN is passed with its quotes. Capturing by reference is
  // enough here, since this lambda is called just while the list is being built.
  auto withBedScale = [&](const char* v) {
    std::string text = bedModifier;
    text.replace(text.find("%s"), 2, v);
    return Level(text);
  };
  // The complaint about too few partners comes from the level's rule, so that case needs a level
  // with a rule that wants them. The "Throw" template it names is written by the test beside the
  // damaged file.
  const std::string throwLevel = R"("rules": {"template": "Throw"}, "RulesInfo": {"$type": "ThrowPartnersRuleInfo"})";
  // JSON has no literal for NaN or infinity, so those values are written as strings, and the
  // loader's lines show them without quotes. The replacement depends on the field and the damage.
  // A number outside a closed range goes to the nearest end: a volume of 1e30 becomes 1, an amount
  // of -3 becomes 0 and one of 1000000 becomes 32. A NaN volume has no nearest end and becomes
  // 0.5. In a colour the parts are mended one by one: (NaN, 0.5, 2, 1) becomes (0, 0.5, 1, 1). A
  // health of -5 becomes 40, not the smallest positive number.
  return {
      {"B.template.json", OneObject(R"({"$type": "Rigidbody", "mass": "NaN"})"),
       "/components/0/mass: NaN is not a positive number (1 used instead)", "1",
       [=](auto& db) { return Text(body(db)->Mass()); }},
      {"B.template.json", OneObject(R"({"$type": "Rigidbody", "mass": -3})"),
       "/components/0/mass: -3 is not a positive number (1 used instead)", "1",
       [=](auto& db) { return Text(body(db)->Mass()); }},
      {"B.template.json", OneObject(R"({"$type": "Rigidbody", "mass": 0})"),
       "/components/0/mass: 0 is not a positive number (1 used instead)", "1",
       [=](auto& db) { return Text(body(db)->Mass()); }},
      {"B.template.json", OneObject(R"({"$type": "Rigidbody", "mass": "Infinity"})"),
       "/components/0/mass: Infinity is not a positive number (1 used instead)", "1",
       [=](auto& db) { return Text(body(db)->Mass()); }},
      {"B.template.json", OneObject(R"({"$type": "Rigidbody", "drag": "NaN"})"),
       "/components/0/drag: NaN is not a number of at least 0 (0 used instead)", "0",
       [=](auto& db) { return Text(body(db)->Drag()); }},
      {"B.template.json", OneObject(R"({"$type": "CapsuleCollider", "radius": "NaN"})"),
       "/components/0/radius: NaN is not a positive number (0.5 used instead)", "0.5",
       [=](auto& db) { return Text(capsule(db)->Radius()); }},
      {"B.template.json", OneObject(R"({"$type": "CapsuleCollider", "height": -0.4})"),
       "/components/0/height: -0.4 is not a positive number (2 used instead)", "2",
       [=](auto& db) { return Text(capsule(db)->Height()); }},
      {"B.template.json", OneObject(R"({"$type": "BoxCollider", "size": [1, -1, 1]})"),
       "/components/0/size: (1, -1, 1) has a component that is not a positive number ((1, 1, 1) used instead)",
       "(1, 1, 1)",
       [](auto& db) {
         // Text has no form for a Vector3, so the three parts are joined by hand in the same
         // layout as the other vectors.
         const Vector3 s = Component<BoxCollider>(db)->Size();
         return "(" + Text(s.x) + ", " + Text(s.y) + ", " + Text(s.z) + ")";
       }},
      {"B.template.json", OneObject(R"({"$type": "ConfigurableJoint", "lowAngularXLimit": {"limit": "NaN"}})"),
       "/components/0/lowAngularXLimit/limit: NaN is not a finite number (0 used instead)", "0",
       [](auto& db) { return Text(Component<ConfigurableJoint>(db)->LowAngularXLimit().limit); }},
      {"B.template.json", OneObject(R"({"$type": "ChainController", "bonesChains": []})"),
       "/components/0/bonesChains: empty, where at least 1 item is needed (left empty)", "0 chains", chains},
      {"B.template.json", OneObject(R"({"$type": "ChainController"})"),
       "/components/0/bonesChains: empty, where at least 1 item is needed (left empty)", "0 chains", chains},
      {"B.template.json",
       OneObject(R"({"$type": "ChainController", "bonesChains": [{"chainType": "head", "chain": []}]})"),
       "/components/0/bonesChains/0/chain: empty, where at least 1 item is needed (left empty)", "1 chains, 0 bones",
       chains},
      {"L.asset.json", Level(R"("partnerConfigs": [{"partnerHealth": -5}])"),
       "/partnerConfigs/0/partnerHealth: -5 is not a positive number (40 used instead)", "40",
       [=](auto& db) { return Text(partner(db)->partnerHealth); }},
      {"L.asset.json", Level(R"("partnerConfigs": [{"partnerHealth": "NaN"}])"),
       "/partnerConfigs/0/partnerHealth: NaN is not a positive number (40 used instead)", "40",
       [=](auto& db) { return Text(partner(db)->partnerHealth); }},
      {"L.asset.json", Level(R"("partnerConfigs": [{"partnerSizeScale": -1}])"),
       "/partnerConfigs/0/partnerSizeScale: -1 is not a positive number (1 used instead)", "1",
       [=](auto& db) { return Text(partner(db)->partnerSizeScale); }},
      {"L.asset.json", Level(R"("partnerConfigs": [{"partnerSizeScale": 0}])"),
       "/partnerConfigs/0/partnerSizeScale: 0 is not a positive number (1 used instead)", "1",
       [=](auto& db) { return Text(partner(db)->partnerSizeScale); }},
      {"L.asset.json", Level(R"("partnerConfigs": [{"partnerMassScale": "NaN"}])"),
       "/partnerConfigs/0/partnerMassScale: NaN is not a positive number (1 used instead)", "1",
       [=](auto& db) { return Text(partner(db)->partnerMassScale); }},
      {"L.asset.json", Level(throwLevel + R"(, "partnerConfigs": [])"),
       "/partnerConfigs: 0 partners, where the level's rule needs at least 1 (a default partner added)", "1",
       [](auto& db) { return std::to_string(LevelOf(db)->PartnersCount()); }},
      {"L.asset.json", Level(R"("levelMoneyReward": -100)"),
       "/levelMoneyReward: -100 is not a number of at least 0 (0 used instead)", "0",
       [](auto& db) { return std::to_string(LevelOf(db)->LevelMoneyReward()); }},
      {"L.asset.json",
       Level(R"("RulesInfo": {"$type": "CleanBedFromObjectsRuleInfo", "objectAmounts": [{"size": "small", "amount": -3}]})"),
       "/RulesInfo/objectAmounts/0/amount: -3 is not a number in 0 .. 32 (0 used instead)", "0",
       [](auto& db) { return std::to_string(RulesOf<CleanBedFromObjectsRuleInfo>(db)->objectAmounts[0].amount); }},
      {"L.asset.json", Level(R"("RulesInfo": {"$type": "CleanBedFromObjectsRuleInfo", "objectsMassScale": "NaN"})"),
       "/RulesInfo/objectsMassScale: NaN is not a positive number (1 used instead)", "1",
       [](auto& db) { return Text(RulesOf<CleanBedFromObjectsRuleInfo>(db)->objectsMassScale); }},
      {"L.asset.json", withBedScale("-0.5"),
       "/RulesInfo/RuleModifiersInfo/0/minBedScale: -0.5 is not a positive number (0.5 used instead)", "0.5",
       [=](auto& db) { return Text(bedScale(db)->minBedScale); }},
      {"L.asset.json", withBedScale("\"NaN\""),
       "/RulesInfo/RuleModifiersInfo/0/minBedScale: NaN is not a positive number (0.5 used instead)", "0.5",
       [=](auto& db) { return Text(bedScale(db)->minBedScale); }},
      {"L.asset.json", Level(R"("RulesInfo": {"$type": "TimeRuleInfo", "levelDuration": -10})"),
       "/RulesInfo/levelDuration: -10 is not a positive number (30 used instead)", "30",
       [](auto& db) { return Text(RulesOf<TimeRuleInfo>(db)->levelDuration); }},
      {"L.asset.json", Level(R"("RulesInfo": {"$type": "TimeRuleInfo", "levelDuration": "NaN"})"),
       "/RulesInfo/levelDuration: NaN is not a positive number (30 used instead)", "30",
       [](auto& db) { return Text(RulesOf<TimeRuleInfo>(db)->levelDuration); }},
      {"C.asset.json", R"({"$type": "ColorsConfig", "partnerHighlightColor": ["NaN", 0.5, 2, 1]})",
       "/partnerHighlightColor: (NaN, 0.5, 2, 1) has a component that is not a number in 0 .. 1 ((0, 0.5, 1, 1) used "
       "instead)",
       "(0, 0.5, 1, 1)", [](auto& db) { return Text(Asset<ColorsConfig>(db, "C.asset.json")->PartnerHighlightColor()); }},
      {"C.asset.json",
       R"({"$type": "LevelColorPaletteSO", "progressbarBackgroundGradient": {"colorKeys": [{"color": ["NaN", 0, 0], "time": 0}]}})",
       "/progressbarBackgroundGradient: a key's colour, alpha or time is not a number in 0 .. 1 (left at its default)",
       "0 keys",
       [](auto& db) {
         // A gradient is not mended key by key as a colour is: one bad key leaves the whole
         // gradient at its default, so the count is 0 and not 1.
         return std::to_string(
                    Asset<LevelColorPaletteSO>(db, "C.asset.json")->ProgressbarBackgroundGradient().colorKeys.size()) +
                " keys";
       }},
      {"S.asset.json", R"({"$type": "InGameSoundConfig", "defaultVolume": "NaN"})",
       "/defaultVolume: NaN is not a number in 0 .. 1 (0.5 used instead)", "0.5",
       [=](auto& db) { return Text(sound(db)->defaultVolume); }},
      {"S.asset.json", R"({"$type": "InGameSoundConfig", "defaultVolume": 1e30})",
       "/defaultVolume: 1e+30 is not a number in 0 .. 1 (1 used instead)", "1",
       [=](auto& db) { return Text(sound(db)->defaultVolume); }},
      {"B.template.json", OneObject(R"({"$type": "AudioSource", "volume": 1e30})"),
       "/components/0/volume: 1e+30 is not a number in 0 .. 1 (1 used instead)", "1",
       [](auto& db) { return Text(Component<AudioSource>(db)->volume); }},
      {"P.asset.json",
       R"({"$type": "PartnerConfigSO", "chainsParams": [{"chainType": "l_arm", "attackDelay": ["NaN", 2]}]})",
       "/chainsParams/0/attackDelay: (NaN, 2) has a component that is not a number of at least 0 ((0, 2) used instead)",
       "(0, 2)", [=](auto& db) { return Text(attack(db)->attackDelay); }},
      {"P.asset.json", R"({"$type": "PartnerConfigSO", "chainsParams": [{"chainType": "l_arm", "attackDelay": [-1, 2]}]})",
       "/chainsParams/0/attackDelay: (-1, 2) has a component that is not a number of at least 0 ((0, 2) used instead)",
       "(0, 2)", [=](auto& db) { return Text(attack(db)->attackDelay); }},
      // Counts past their caps: the rest is not read.
      {"L.asset.json", Level(R"("catConfigs": )" + Many("{}", 10000)),
       "/catConfigs: 10000 items, more than the 4 the game takes (the first 4 read)", "4",
       [](auto& db) { return std::to_string(LevelOf(db)->CatsCount()); }},
      {"L.asset.json",
       Level(R"("RulesInfo": {"$type": "CleanBedFromObjectsRuleInfo", "objectAmounts": [{"size": "small", "amount": 1000000}]})"),
       "/RulesInfo/objectAmounts/0/amount: 1000000 is not a number in 0 .. 32 (32 used instead)", "32",
       [](auto& db) { return std::to_string(RulesOf<CleanBedFromObjectsRuleInfo>(db)->objectAmounts[0].amount); }},
  };
}

// Runs every case twice over the same folder, first through the game's loader and then through the
// content checks, and looks for the same line in both. The checks inside the loop are EXPECTs, so
// a failing case does not keep the later ones from running.
TEST(DamagedContent, EachValueGivesOneLineFromTheLoaderAndAnErrorFromValidate) {
  const std::vector<Case> cases = Cases();
  for (const Case& c : cases) {
    // All cases share one test, so the trace is what tells which of them a failure belongs to.
    SCOPED_TRACE(std::string(c.file) + ": " + c.line);
    fixtures::TempContent content;
    content.Write(std::string("content/") + c.file, c.text);
    // Written for every case, though just the level with the throw rule refers to it. It has to be
    // free of damage itself, because the loader may log no more than one error per case.
    content.Write("content/Throw.template.json",
                  R"({"$type": "Template", "components": [{"$type": "ThrowPartnersRules"}]})");
    const std::string line = std::string(c.file) + ": " + c.line;

    {  // the game's loader
      // A new runtime for each case, so that a B or L asset loaded for the case before cannot be
      // handed out again in place of the new file.
      Runtime rt;
      AssetDatabase& db = rt.Get<AssetDatabase>();
      db.SetRoot(content.Root());
      // Opened before the value is read, since reading it is what loads the file and writes the
      // line.
      CaptureLog log;
      const std::string used = c.value(db);
      // Exactly one error: a second line about the same damage, or a further complaint caused by
      // the replacement value, fails here even if the expected line is present.
      EXPECT_EQ(log.Count(LogLevel::Error), 1) << (log.Lines().empty() ? "no line" : log.Lines()[0].text);
      EXPECT_TRUE(log.Contains(line)) << (log.Lines().empty() ? "no line" : log.Lines()[0].text);
      EXPECT_EQ(used, c.used);
    }
    {                    // duvetta-content validate: an error line (so exit 1)
      CaptureLog loads;  // the checks that load the file again write the loader's line again
      content::CheckContext ctx;
      ctx.root = content.Root();
      // The checks all add to the same context, so the errors are looked at once the last one has
      // run. The case does not say which check has to find the damage.
      for (const content::ContentCheck& check : content::ContentChecks()) check.validate(ctx);
      bool found = false;
      // Searches within each error, so text around the loader's line is allowed. Other errors
      // beside it are allowed too, unlike in the loader's half, where the count must be one.
      for (const std::string& error : ctx.errors) found |= error.find(line) != std::string::npos;
      EXPECT_TRUE(found) << ctx.errors.size() << " errors, first: " << (ctx.errors.empty() ? "" : ctx.errors[0]);
    }
  }
}

TEST(DamagedContent, APictureTooLargeToReadIsAnErrorOfValidate) {
  fixtures::TempContent content;  // the header of a 16000 x 16000 picture; the game refuses it the same way
  // The length of 33 is passed because the text contains zero bytes. Without it the string would
  // stop at the first of them, after the 8 bytes of the PNG signature, and the file would hold no
  // picture size.
  content.Write("content/sprites/Huge.png",
                std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x3e\x80\0\0\x3e\x80\x08\x06\0\0\0\0\0\0\0", 33));
  content::CheckContext ctx;
  ctx.root = content.Root();
  for (const content::ContentCheck& check : content::ContentChecks()) check.validate(ctx);
  // An ASSERT, because the next check reads errors[0] and must not run on an empty list. It also
  // requires that no other check complains about the same picture.
  ASSERT_EQ(ctx.errors.size(), 1u);
  // Compared as a whole, not searched for. The damage concerns the file and not a field in it, so
  // the path in the line is a bare "/".
  EXPECT_EQ(ctx.errors[0],
            "sprites/Huge.png: /: 16000x16000 pixels, larger than 4096 on a side (drawn as the missing sprite)");
}

}  // namespace
}  // namespace duvetta
