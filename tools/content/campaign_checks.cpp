// The campaign's cross-file checks: what no single file's loader can see. The
// level order names levels that exist; every level plays a scene of the build
// list; a reach level's star lies beyond where the player starts in its scene;
// the palettes name scenes of the build list; the unlock table opens characters
// on levels of the order. Files that do not load are the load check's business
// and are skipped here.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/content/checks.h"

namespace duvetta::content {
namespace {

using Json = nlohmann::json;

// The file's JSON, or nothing when it is missing or not JSON.
std::optional<Json> ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// "levels/Level_01" or "levels/Level_01.asset.json" as a file name in the folder.
std::string AssetFile(std::string name) {
  if (!name.ends_with(".asset.json")) name += ".asset.json";
  return name;
}

// The asset a reference value names ({"asset": "..."}), or "".
std::string AssetName(const Json& ref) {
  return ref.is_object() && ref.contains("asset") && ref["asset"].is_string() ? ref["asset"].get<std::string>() : "";
}

float Number(const Json& record, const char* field, float fallback) {
  return record.is_object() && record.contains(field) && record[field].is_number() ? record[field].get<float>()
                                                                                   : fallback;
}

// The short names of the build list's scenes ("scenes/Bedroom" gives "Bedroom"); none in a
// folder without a build list (a piece of content, not a game), where scenes go unchecked.
std::set<std::string> BuildScenes(const CheckContext& ctx) {
  std::set<std::string> names;
  const std::optional<Json> build = ReadJson(ctx.root / "build.json");
  if (!build || !build->contains("scenes") || !(*build)["scenes"].is_array()) return names;
  for (const Json& s : (*build)["scenes"])
    if (s.is_string()) names.insert(std::filesystem::path(s.get<std::string>()).filename().string());
  return names;
}

// Every object of a scene or template file, depth first.
template <typename F>
void EachObject(const Json& object, F&& f) {
  if (!object.is_object()) return;
  f(object);
  for (const char* key : {"objects", "children"})
    if (object.contains(key) && object[key].is_array())
      for (const Json& child : object[key]) EachObject(child, f);
}

// The x of the spots the scene's characters controller may put the player on when the level
// has `partners` partners: the single set without partners, the two-humanoid set with one,
// the three-humanoid set with two or more.
std::vector<float> PlayerStartXs(const Json& scene, size_t partners) {
  const char* setName = partners == 0   ? "singleHumanoidSpots"
                        : partners == 1 ? "twoHumanoidsSpots"
                                        : "threeHumanoidsSpots";
  std::map<int, float> xOfId;
  std::vector<int> playerSpots;
  EachObject(scene, [&](const Json& o) {
    if (o.contains("id") && o["id"].is_number_integer() && o.contains("position") && o["position"].is_array() &&
        !o["position"].empty() && o["position"][0].is_number())
      xOfId[o["id"].get<int>()] = o["position"][0].get<float>();
    if (!o.contains("components") || !o["components"].is_array()) return;
    for (const Json& c : o["components"]) {
      if (!c.is_object() || c.value("$type", "") != "CharactersController" || !c.contains(setName)) continue;
      const Json& set = c[setName];
      if (!set.is_object() || !set.contains("playerSpots") || !set["playerSpots"].is_array()) continue;
      for (const Json& ref : set["playerSpots"])
        if (ref.is_object() && ref.contains("ref") && ref["ref"].is_number_integer())
          playerSpots.push_back(ref["ref"].get<int>());
    }
  });
  std::vector<float> xs;
  for (int id : playerSpots)
    if (xOfId.count(id)) xs.push_back(xOfId[id]);
  return xs;
}

void CheckLevel(CheckContext& ctx, const std::string& file, const std::set<std::string>& scenes) {
  const std::optional<Json> level = ReadJson(ctx.root / file);
  if (!level || level->value("$type", "") != "BaseLevelConfig") return;
  const std::string scene =
      level->contains("scene") && (*level)["scene"].is_string() ? (*level)["scene"].get<std::string>() : "";
  if (!scene.empty() && !scenes.empty() && !scenes.count(scene)) {
    ctx.errors.push_back(file + ": /scene: '" + scene + "' is not a scene of build.json (the level cannot start)");
    return;
  }
  const Json info = level->contains("RulesInfo") ? (*level)["RulesInfo"] : Json();
  if (!info.is_object() || info.value("$type", "") != "ReachXPosRuleInfo" || scene.empty()) return;
  const std::optional<Json> sceneJson = ReadJson(ctx.root / ("scenes/" + scene + ".scene.json"));
  if (!sceneJson) return;
  const float goal = Number(info, "xPosToReach", 0), gap = Number(info, "gapToPosToWin", 0);
  const size_t partners =
      level->contains("partnerConfigs") && (*level)["partnerConfigs"].is_array() ? (*level)["partnerConfigs"].size() : 0;
  for (float start : PlayerStartXs(*sceneJson, partners)) {
    if (std::abs(goal - start) > gap) continue;
    char line[256];
    std::snprintf(line, sizeof line,
                  ": /RulesInfo/xPosToReach: the star at x = %g is within the winning gap %g of the player's start "
                  "x = %g in %s (the level is won at once; move it beyond the start)",
                  goal, gap, start, scene.c_str());
    ctx.errors.push_back(file + line);
    return;
  }
}

void CheckCampaign(CheckContext& ctx) {
  const std::set<std::string> scenes = BuildScenes(ctx);
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(ctx.root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.ends_with(".asset.json"))
      CheckLevel(ctx, it->path().lexically_relative(ctx.root).generic_string(), scenes);
  }

  const std::string orderFile = "config/LevelOrder.asset.json";
  const std::optional<Json> order = ReadJson(ctx.root / orderFile);
  int levels = 0;
  if (order && order->contains("_levelConfigs") && (*order)["_levelConfigs"].is_array()) {
    const Json& list = (*order)["_levelConfigs"];
    levels = int(list.size());
    if (list.empty())
      ctx.errors.push_back(orderFile + ": /_levelConfigs: no levels (the campaign has nothing to play)");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string where = orderFile + ": /_levelConfigs/" + std::to_string(i) + ": level " + std::to_string(i + 1);
      const std::string asset = AssetName(list[i]);
      const std::optional<Json> level = asset.empty() ? std::nullopt : ReadJson(ctx.root / AssetFile(asset));
      if (!level)
        ctx.errors.push_back(where + " of the order names no level file" + (asset.empty() ? "" : " ('" + asset + "')") +
                             " (add the file or take it out of the order)");
      else if (level->value("$type", "") != "BaseLevelConfig")
        ctx.errors.push_back(where + ": '" + asset + "' is a " + level->value("$type", "?") +
                             ", not a BaseLevelConfig (the level loads nothing)");
    }
    const int lap = order->contains("levelToStartOnSecondLap") && (*order)["levelToStartOnSecondLap"].is_number_integer()
                        ? (*order)["levelToStartOnSecondLap"].get<int>()
                        : 1;
    if (!list.empty() && (lap < 1 || lap > levels))
      ctx.errors.push_back(orderFile + ": /levelToStartOnSecondLap: " + std::to_string(lap) +
                           " is not a level of the order (1 to " + std::to_string(levels) + ")");
  }

  const std::string colorsFile = "config/ColorsConfig.asset.json";
  if (const std::optional<Json> colors = ReadJson(ctx.root / colorsFile);
      colors && colors->contains("levelPalettes") && (*colors)["levelPalettes"].is_array()) {
    const Json& list = (*colors)["levelPalettes"];
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string asset = AssetName(list[i]);
      const std::optional<Json> palette = asset.empty() ? std::nullopt : ReadJson(ctx.root / AssetFile(asset));
      if (!palette || !palette->contains("sceneName") || !(*palette)["sceneName"].is_string()) continue;
      const std::string scene = (*palette)["sceneName"];
      if (!scenes.empty() && !scenes.count(scene))
        ctx.errors.push_back(AssetFile(asset) + ": /sceneName: '" + scene +
                             "' is not a scene of build.json (the palette is never used)");
    }
  }

  const std::string setFile = "config/CharactersSetSO.asset.json";
  if (const std::optional<Json> set = ReadJson(ctx.root / setFile);
      set && levels > 0 && set->contains("CharacterAndLevelToOpen") && (*set)["CharacterAndLevelToOpen"].is_array()) {
    const Json& list = (*set)["CharacterAndLevelToOpen"];
    for (size_t i = 0; i < list.size(); ++i) {
      const int at = int(Number(list[i], "LevelToOpen", 1));
      if (at > levels)
        ctx.errors.push_back(setFile + ": /CharacterAndLevelToOpen/" + std::to_string(i) + "/LevelToOpen: level " +
                             std::to_string(at) + " is past the order's " + std::to_string(levels) +
                             " levels (the character never opens)");
    }
  }
}

}  // namespace

ContentCheck CampaignCheck() {
  ContentCheck check;
  check.name = "campaign";
  check.summary =
      "the level order names existing levels, levels play scenes of the build list, a reach level's star "
      "lies beyond the player's start, palettes and unlocks point at scenes and levels that exist";
  check.validate = CheckCampaign;
  return check;
}

}  // namespace duvetta::content
