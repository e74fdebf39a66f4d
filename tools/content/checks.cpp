#include "tools/content/checks.h"

#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/runtime.h"
#include "game/level/level_config.h"

namespace duvetta::content {

const std::vector<ContentCheck>& ContentChecks() {
  static const std::vector<ContentCheck> checks = {
      LoadCheck(),
      LevelConfigCheck(),
  };
  return checks;
}

ContentCheck LoadCheck() {
  ContentCheck check;
  check.name = "load";
  check.summary = "every asset, template, scene and the build list loads without an error";
  check.validate = [](CheckContext& ctx) {
    ValidationReport report = Validate(ctx.root);
    ctx.filesChecked += report.filesChecked;
    ctx.errors.insert(ctx.errors.end(), report.errors.begin(), report.errors.end());
    ctx.warnings.insert(ctx.warnings.end(), report.warnings.begin(), report.warnings.end());
  };
  return check;
}

namespace {

// Loads every level configuration in a run of its own; each one's load-time editing rule
// reports what it changed. With rewrite, the changed files are written back.
void CheckLevelConfigs(CheckContext& ctx, bool rewrite) {
  Runtime runtime;
  AssetDatabase& db = runtime.Get<AssetDatabase>();
  db.SetRoot(ctx.root);
  for (BaseLevelConfig* config : db.LoadAll<BaseLevelConfig>()) {
    const std::vector<std::string>& edits = config->LoadTimeEdits();
    if (edits.empty()) continue;
    if (!rewrite) {
      for (const std::string& edit : edits)
        ctx.errors.push_back(config->AssetPath() + ": " + edit + " (run duvetta-content fix)");
      continue;
    }
    std::ofstream out(ctx.root / config->AssetPath(), std::ios::binary | std::ios::trunc);
    out << db.WriteAssetJson(*config);
    if (!out) ctx.errors.push_back(config->AssetPath() + ": /: could not be written (left as it was)");
    else ++ctx.filesFixed;
  }
}

}  // namespace

ContentCheck LevelConfigCheck() {
  ContentCheck check;
  check.name = "level-config";
  check.summary = "level configurations keep the editing rule: a scene only with a rules template, the template's "
                  "parameter record kind, one modifier record of each modifier's kind";
  check.validate = [](CheckContext& ctx) { CheckLevelConfigs(ctx, false); };
  check.fix = [](CheckContext& ctx) { CheckLevelConfigs(ctx, true); };
  return check;
}

}  // namespace duvetta::content
