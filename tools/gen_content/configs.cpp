// The configuration assets: roster, balance, settings, colours, control
// tuning and the partners' attacks.
//
// Attacks: a partner's blow changes the velocity of every bone of one chain
// by strength x the bone's share (m/s), towards a bone of the player; a big
// jump throws hips, head, an arm and a leg towards a point high above the
// player with the hips' strength x the big-jump factor (about 2 to 3 m/s: a
// partner still tied to the bed by its hips must not tear at the bed joint
// harder than its limit holds). Three attack assets
// grow from calm to fierce; cats and babies have their own, softer ones.
#include <array>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "tools/gen_content/content.h"

namespace duvetta::gen {
namespace {

const char* const kChains[] = {"l_arm", "r_arm", "l_leg", "r_leg", "hips", "head"};

struct Attack {
  std::string name;
  float bigJumpFactor;
  float bigJumpMin, bigJumpMax;  // seconds between big jumps
  // Per chain: delay between blows (s) and strength (m/s).
  float armDelay[2], armForce[2], legDelay[2], legForce[2], hipsDelay[2], hipsForce[2], headDelay[2], headForce[2];
};

Json AttackAsset(const Attack& a) {
  Json chains = Json::array();
  for (const char* type : kChains) {
    const std::string t = type;
    const float* delay = t.ends_with("arm") ? a.armDelay : t.ends_with("leg") ? a.legDelay : t == "hips" ? a.hipsDelay : a.headDelay;
    const float* force = t.ends_with("arm") ? a.armForce : t.ends_with("leg") ? a.legForce : t == "hips" ? a.hipsForce : a.headForce;
    chains.push_back({{"chainType", type}, {"attackDelay", Json::array({delay[0], delay[1]})},
                      {"forceRange", Json::array({force[0], force[1]})}});
  }
  return {{"$type", "PartnerConfigSO"}, {"bigJumpsForceMultiplayer", a.bigJumpFactor},
          {"bigJumpsDelayRange", Json::array({a.bigJumpMin, a.bigJumpMax})}, {"chainsParams", chains}};
}

// The pull is a spring towards the point under the finger (pull is its strength); every body
// of the player gets a drag of 4 as its damper, so a limb keeps up with a finger at 0.3 to 1.5
// screen heights a second without swinging past it, and the body comes to rest within about
// a third of a second after the finger lets go instead of sliding off the bed. The mass scale
// makes the player's shove count against partners (the pull itself ignores mass). With the
// stick, the hips are held back (drag 10) while a finger is down: the kicks swing the limbs at
// the partner instead of sliding the whole body off the bed.
Json PlayerConfigAsset(float pull, float massScale) {
  // Joystick impulses: 14 split over the four or so arm and leg bones on the stick's side, about
  // 1.5 to 3.5 m/s on each (at 2 a limb twitches by millimetres; at 20 the kicks slide the body off).
  // Lift of the pull target above the surface under the finger, per chain (m).
  const std::vector<std::pair<const char*, std::array<float, 2>>> lifts = {
      {"l_arm", {0.25f, 0.4f}}, {"r_arm", {0.25f, 0.4f}}, {"l_leg", {0.2f, 0.35f}},
      {"r_leg", {0.2f, 0.35f}}, {"hips", {0.12f, 0.2f}}, {"head", {0.15f, 0.25f}}};
  Json chains = Json::array();
  for (const auto& [type, range] : lifts) chains.push_back({{"chainType", type}, {"yForceRange", range}});
  return {{"$type", "PlayerConfig"}, {"yForceRange", Json::array({0.1f, 0.3f})}, {"impulseDelay", 0.2f},
          {"forceMultJoystick", 14}, {"dragMultiplayerForHips", 5}, {"forceMultSwipes", pull},
          {"additionalGravity", false}, {"massScale", massScale}, {"limbsChainsParams", chains},
          {"bodyDrag", 4}, {"bodyAngularDrag", 4}, {"joystickHipsDrag", 10}};
}

}  // namespace

void WriteConfigs(Writer& writer, const CharacterPaths& characters) {
  // Roster: the first character plays from level 1, the others open further and further apart
  // over the first thirty levels.
  const std::vector<int> opensOn = {1, 3, 6, 9, 13, 17, 22, 28};
  Json unlocks = Json::array(), prefabs = Json::array(), debug = Json::object();
  for (size_t i = 0; i < characters.players.size(); ++i) {
    unlocks.push_back({{"Character", TemplateRef(characters.players[i])}, {"LevelToOpen", opensOn.at(i)}});
    prefabs.push_back(TemplateRef(characters.players[i]));
    debug[std::to_string(i)] = TemplateRef(characters.players[i]);
  }
  auto templates = [](const std::vector<std::string>& paths) {
    Json list = Json::array();
    for (const std::string& p : paths) list.push_back(TemplateRef(p));
    return list;
  };
  writer.Write("config/CharactersSetSO.asset.json",
               {{"$type", "CharactersSetSO"}, {"charactersToLoadFromDebugWindow", debug}, {"CharacterAndLevelToOpen", unlocks},
                {"charactersPrefabs", prefabs}, {"catPrefabs", templates(characters.cats)},
                {"babyPrefabs", templates(characters.babies)}, {"boneTrackerPrefab", TemplateRef("characters/BoneTracker")}});

  writer.Write("config/BalanceConfigSO.asset.json",
               {{"$type", "BalanceConfigSO"}, {"partnerHealthToDisableBedJoint", 10}, {"minMultiplayerOfAttackDelay", 0.5f},
                {"minMultiplayerOfAttackForce", 0.5f}});

  writer.Write("config/OtherSettingsSO.asset.json",
               {{"$type", "OtherSettingsSO"}, {"useSwipeMovement", true},
                {"allowedCharacterCombinations", Json::array({{{"type1", "boy"}, {"type2", "girl"}}, {{"type1", "girl"}, {"type2", "boy"}}})},
                {"delayLoadingNextLevel", 0.5f}, {"textTickerEnabledOnClock", false}, {"tutorialDuration", 5}});

  // Colours: trackers pulse white to sky blue and turn gold while held; partners glow coral.
  // Each scene's progress bar runs between two of its own colours (night scenes from night to morning).
  const std::vector<std::tuple<std::string, Json, Json>> palettes = {
      {"Bedroom", Color3(0.55f, 0.75f, 0.98f), Color3(0.98f, 0.7f, 0.8f)},
      {"NightBedroom", Color3(0.32f, 0.36f, 0.78f), Color3(1.0f, 0.78f, 0.5f)},
      {"KidsRoom", Color3(0.45f, 0.85f, 0.7f), Color3(1.0f, 0.84f, 0.4f)},
      {"Truck", Color3(0.3f, 0.4f, 0.75f), Color3(0.98f, 0.5f, 0.4f)},
      {"Raft", Color3(0.3f, 0.7f, 0.9f), Color3(0.98f, 0.88f, 0.55f)},
  };
  Json paletteRefs = Json::array();
  for (const auto& [scene, from, to] : palettes) {
    writer.Write("palettes/" + scene + "_Palette.asset.json",
                 {{"$type", "LevelColorPaletteSO"}, {"sceneName", scene},
                  {"progressbarBackgroundGradient",
                   {{"colorKeys", Json::array({{{"color", from}, {"time", 0}}, {{"color", to}, {"time", 1}}})},
                    {"alphaKeys", Json::array({{{"alpha", 1}, {"time", 0}}, {{"alpha", 1}, {"time", 1}}})},
                    {"mode", 0}}}});
    paletteRefs.push_back(AssetRef("palettes/" + scene + "_Palette"));
  }
  writer.Write("config/ColorsConfig.asset.json",
               {{"$type", "ColorsConfig"}, {"levelPalettes", paletteRefs},
                {"partnerHighlightColor", Json::array({1.0f, 0.42f, 0.36f, 1.0f})}, {"highlightDisableDuration", 2},
                {"boneTrackerCalmColor1", Json::array({1.0f, 1.0f, 1.0f, 0.85f})},
                {"boneTrackerCalmColor2", Json::array({0.5f, 0.82f, 1.0f, 0.95f})},
                {"boneTrackerHandleColor", Json::array({1.0f, 0.78f, 0.2f, 1.0f})},
                {"boneTrackerPulsingSpeed", 1.5f}, {"boneTrackerHandledChangeColorSpeed", 3}});

  writer.Write("control/PlayerConfig.asset.json", PlayerConfigAsset(2.0f, 2.5f));
  writer.Write("control/PlayerConfig_Heavy.asset.json", PlayerConfigAsset(2.1f, 3));

  const std::vector<Attack> attacks = {
      {"PartnerAttack_Calm", 14, 6, 9, {2.0f, 3.5f}, {1.6f, 2.4f}, {2.5f, 4.0f}, {1.4f, 2.0f}, {3.0f, 5.0f}, {0.12f, 0.16f},
       {2.5f, 4.0f}, {1.2f, 1.8f}},
      {"PartnerAttack_Normal", 16, 4.5f, 7, {1.5f, 2.8f}, {2.2f, 3.2f}, {2.0f, 3.2f}, {1.8f, 2.6f}, {2.5f, 4.0f},
       {0.14f, 0.2f}, {2.0f, 3.2f}, {1.5f, 2.2f}},
      {"PartnerAttack_Fierce", 18, 3.5f, 5.5f, {1.0f, 2.0f}, {2.8f, 4.0f}, {1.4f, 2.4f}, {2.4f, 3.4f}, {2.0f, 3.2f},
       {0.16f, 0.24f}, {1.5f, 2.6f}, {2.0f, 2.8f}},
      {"CatAttack", 12, 5, 8, {1.2f, 2.4f}, {1.2f, 2.0f}, {1.5f, 3.0f}, {1.2f, 2.0f}, {2.5f, 4.0f}, {0.1f, 0.14f},
       {2.0f, 3.5f}, {1.0f, 1.6f}},
      {"BabyAttack", 10, 6, 10, {1.5f, 3.0f}, {1.0f, 1.8f}, {1.5f, 3.0f}, {1.2f, 2.0f}, {3.0f, 5.0f}, {0.1f, 0.12f},
       {3.0f, 5.0f}, {0.8f, 1.4f}},
  };
  for (const Attack& a : attacks) writer.Write("partners/" + a.name + ".asset.json", AttackAsset(a));
}

}  // namespace duvetta::gen
