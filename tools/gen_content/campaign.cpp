// The campaign: every level configuration in play order, and the level order
// that plays them and then loops over levels 6 to 30.
//
// Each row is one level: its file, scene, reward, control tuning, rule and
// rule parameters, modifiers and the partners, cats and babies on the bed.
// The modes take turns and every mode comes back harder: throwing partners
// off (more of them, then cats and babies, stronger attacks, heavier
// players), holding out (longer, then with a shrinking bed, partners jumping
// on and props in the way), dragging yourself to the star on the truck
// (farther, with a smaller margin, around props, on a narrowing bed) and
// clearing the bed (more things, a narrowing bed, partners jumping on).
#include <string>
#include <utility>
#include <vector>

#include "tools/gen_content/content.h"

namespace duvetta::gen {
namespace {

// The partner parameter record's attack field starts with a Cyrillic es (U+0441).
const char* const kConfigField = "\xd1\x81onfig";

Json Params(const std::string& attack, float health, float size = 1, float mass = 1) {
  return {{kConfigField, AssetRef("partners/" + attack)}, {"partnerSizeScale", size}, {"partnerMassScale", mass},
          {"partnerHealth", health}};
}

Json Amounts(int small, int medium, int large) {
  return Json::array({{{"size", "small"}, {"amount", small}}, {{"size", "medium"}, {"amount", medium}},
                      {{"size", "large"}, {"amount", large}}});
}

using Modifier = std::pair<std::string, Json>;  // template, parameter record

Modifier Shrink(float minBedScale) {
  return {"modifiers/BedGettingSmallerRuleModifier", {{"$type", "BedGettingSmallerRuleInfo"}, {"minBedScale", minBedScale}}};
}

// A partner placed beside the bed jumps on every waitMin..waitMax + jumpDuration seconds.
Modifier Jumps(float waitMin, float waitMax, const std::string& attack, float health, float size = 1, float mass = 1) {
  return {"modifiers/PartnersJumpsToBedRuleModifier",
          {{"$type", "PartnersJumpsToBedRuleInfo"}, {"spawnDistance", 2.6f}, {"spawnY", 0.1f}, {"targetY", 0.6f},
           {"targetRandomness", 0.4f}, {"jumpForce", 1.4f}, {"waitBeforeJumpRange", Json::array({waitMin, waitMax})},
           {"jumpDuration", 1.2f}, {"jumpingPartnerConfig", Params(attack, health, size, mass)}}};
}

Modifier Props(int small, int medium, int large, float massScale = 1) {
  return {"modifiers/PropsOnBedRuleModifier",
          {{"$type", "PropsOnBedRuleInfo"}, {"objectAmounts", Amounts(small, medium, large)}, {"objectsMassScale", massScale}}};
}

Json Throw() { return {{"$type", "ThrowPartnersRuleInfo"}}; }
Json Time(float seconds) { return {{"$type", "TimeRuleInfo"}, {"levelDuration", seconds}}; }
// The star xPosToReach along world x; the bed joint lets the hips go 0.2 from where they lie.
Json Reach(float x, float gap = 0.1f) {
  return {{"$type", "ReachXPosRuleInfo"}, {"xPosToReach", x}, {"gapToPosToWin", gap}, {"targetPrefab", TemplateRef("rules/ReachTarget")}};
}
Json Clean(int small, int medium, int large, float massScale = 1) {
  return {{"$type", "CleanBedFromObjectsRuleInfo"}, {"objectAmounts", Amounts(small, medium, large)}, {"objectsMassScale", massScale}};
}

struct Level {
  std::string file, scene;
  int reward;
  std::string playerConfig;
  Json rulesInfo;
  std::vector<Modifier> modifiers;
  std::vector<Json> partners, cats = {}, babies = {};
};

Json RuleTemplateOf(const Json& info) {
  const std::string kind = info["$type"];
  if (kind == "TimeRuleInfo") return TemplateRef("rules/TimeLevelRules");
  if (kind == "ReachXPosRuleInfo") return TemplateRef("rules/ReachXPosRules");
  if (kind == "CleanBedFromObjectsRuleInfo") return TemplateRef("rules/CleanBedFromObjectRules");
  return TemplateRef("rules/ThrowPartnersRules");
}

Json LevelAsset(const Level& l) {
  Json info = l.rulesInfo, templates = Json::array(), records = Json::array();
  for (const auto& [path, record] : l.modifiers) {
    templates.push_back(TemplateRef(path));
    records.push_back(record);
  }
  info["RuleModifiers"] = templates;
  info["RuleModifiersInfo"] = records;
  auto list = [](const std::vector<Json>& v) {
    Json a = Json::array();
    for (const Json& e : v) a.push_back(e);
    return a;
  };
  return {{"$type", "BaseLevelConfig"},
          {"playerConfig", AssetRef("control/" + l.playerConfig)},
          {"levelMoneyReward", l.reward},
          {"rules", RuleTemplateOf(l.rulesInfo)},
          {"scene", l.scene},
          {"RulesInfo", info},
          {"catConfigs", list(l.cats)},
          {"babyConfigs", list(l.babies)},
          {"partnerConfigs", list(l.partners)}};
}

}  // namespace

void WriteCampaign(Writer& writer) {
  const std::string bedroom = "Bedroom", night = "NightBedroom", kids = "KidsRoom", truck = "Truck", raft = "Raft";
  const std::string normal = "PlayerConfig", heavy = "PlayerConfig_Heavy";
  const Json calm30 = Params("PartnerAttack_Calm", 30), calm35 = Params("PartnerAttack_Calm", 35);
  const Json normal40 = Params("PartnerAttack_Normal", 40), normal45 = Params("PartnerAttack_Normal", 45);
  const Json normal50 = Params("PartnerAttack_Normal", 50);
  const Json fierce50 = Params("PartnerAttack_Fierce", 50, 1, 1.2f), fierce55 = Params("PartnerAttack_Fierce", 55, 1, 1.2f);

  // On the truck the player starts on the right of the bed (hips near x = -1) and drags the
  // sliding bed joint along; the star's x says how far.
  const std::vector<Level> levels = {
      // First lap only: one partner, then two; the first night, the first clean-up. The first
      // win pays for the first room piece (200) and the third brings the second (280).
      {"Level_01", bedroom, 200, normal, Throw(), {}, {calm30}},
      {"Level_02", bedroom, 140, normal, Throw(), {}, {calm30, calm30}},
      {"Time_01", night, 150, normal, Time(20), {}, {calm30}},
      {"Clean_02", kids, 150, normal, Clean(2, 1, 0, 0.7f), {}, {}},
      {"Level_03", bedroom, 140, normal, Throw(), {}, {calm35}, {Params("CatAttack", 16)}},
      // From here on the levels come round again.
      {"Truck_01", truck, 170, normal, Reach(1.1f, 0.3f), {}, {}},
      {"Level_04", bedroom, 160, normal, Throw(), {}, {calm35}, {}, {Params("BabyAttack", 16)}},
      {"Shrink_01", night, 180, normal, Time(25), {Shrink(0.6f)}, {calm30}},
      {"Props_01", bedroom, 150, normal, Throw(), {Props(2, 1, 1)}, {calm30}},
      {"KidsRoom_Clean_01", kids, 170, normal, Clean(3, 2, 1), {}, {calm30}},
      {"Level_05", bedroom, 180, normal, Throw(), {}, {normal50}},
      {"Jumps_01", bedroom, 180, normal, Time(25), {Jumps(2, 4, "PartnerAttack_Calm", 25)}, {calm30}},
      {"Reach_02", truck, 190, normal, Reach(1.2f, 0.25f), {Props(2, 1, 0)}, {}},
      {"Level_06", kids, 200, normal, Throw(), {}, {normal45, normal45}},
      {"Night_01", night, 160, normal, Time(30), {}, {calm30}},
      {"Clean_01", bedroom, 150, normal, Clean(3, 1, 1), {}, {calm30}},
      {"Raft_01", raft, 160, normal, Throw(), {}, {normal40}},
      {"Reach_03", truck, 220, normal, Reach(1.2f, 0.25f), {Shrink(0.75f)}, {calm30}},
      {"Time_02", raft, 200, normal, Time(30), {}, {calm35, calm35}, {Params("CatAttack", 18)}},
      {"Level_07", bedroom, 220, normal, Throw(), {}, {normal45, normal45}, {Params("CatAttack", 20)}},
      {"Clean_03", kids, 210, normal, Clean(4, 2, 1), {Jumps(3, 5, "PartnerAttack_Calm", 25)}, {calm30}},
      {"Level_08", bedroom, 250, heavy, Throw(), {}, {Params("PartnerAttack_Fierce", 50, 1.05f, 1.2f), fierce50}},
      {"Time_03", night, 230, heavy, Time(35), {Props(3, 1, 1), Jumps(2, 3, "PartnerAttack_Fierce", 30, 1.1f, 2)},
       {fierce50, fierce50}},
      {"Reach_04", truck, 260, normal, Reach(1.5f, 0.12f), {Props(3, 1, 1), Shrink(0.75f)}, {normal45}},
      {"Level_09", bedroom, 280, heavy, Throw(), {}, {fierce55, fierce55}, {}, {Params("BabyAttack", 22)}},
      {"Clean_04", kids, 250, normal, Clean(4, 2, 2), {Shrink(0.75f)}, {normal45}},
      {"Time_04", raft, 260, heavy, Time(45), {Shrink(0.5f), Jumps(2, 3, "PartnerAttack_Fierce", 30, 1.2f, 2.5f)},
       {Params("PartnerAttack_Fierce", 55, 1.15f, 2), Params("PartnerAttack_Fierce", 55, 1.15f, 2)},
       {Params("CatAttack", 22)}},
      {"Reach_05", truck, 300, heavy, Reach(1.5f, 0.08f), {Props(4, 2, 2)}, {fierce50, fierce50}, {Params("CatAttack", 22)}},
      {"Props_02", kids, 320, heavy, Throw(), {Props(4, 2, 1, 1.2f), Shrink(0.75f)}, {normal45, normal45},
       {Params("CatAttack", 22)}},
      {"Level_10", bedroom, 320, heavy, Throw(), {},
       {Params("PartnerAttack_Fierce", 60, 1.1f, 1.3f), Params("PartnerAttack_Fierce", 60, 1.05f, 1.3f)},
       {Params("CatAttack", 24)}, {Params("BabyAttack", 24)}},
  };
  // The bedroom's reach level stays out of the order: alone in the middle of the bed, where the
  // fixed bed joint lets the hips go 0.2 from where they lie, the star is within a hand's reach.
  writer.Write("levels/Reach_01.asset.json", LevelAsset({"Reach_01", bedroom, 150, normal, Reach(0.15f), {}, {}}));
  Json order = Json::array();
  for (const Level& l : levels) {
    writer.Write("levels/" + l.file + ".asset.json", LevelAsset(l));
    order.push_back(AssetRef("levels/" + l.file));
  }
  writer.Write("config/LevelOrder.asset.json", {{"$type", "LevelOrder"}, {"levelToStartOnSecondLap", 6}, {"_levelConfigs", order}});
}

}  // namespace duvetta::gen
