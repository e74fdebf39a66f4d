/*
 * Supplies the list of content checks that duvetta-content walks, and the bodies of all but the
 * campaign one. Each factory returns a ContentCheck whose functions append to one shared
 * CheckContext, so the findings of the checks add up in a single report. The level-config and
 * hooks checks load files through a Runtime of their own, rooted at ctx.root; they also have a
 * fix, which is their validate function with a flag turned on.
 */
#include "tools/content/checks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/runtime.h"
#include "engine/render/image.h"
#include "game/data/level_config.h"

namespace duvetta::content {

const std::vector<ContentCheck>& ContentChecks() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The fix pass walks the same order: level-config rewrites its files before hooks loads
  // them.
  static const std::vector<ContentCheck> checks = {
      LoadCheck(), LevelConfigCheck(), PicturesCheck(), HooksCheck(), CampaignCheck(),
  };
  return checks;
}

ContentCheck LoadCheck() {
  ContentCheck check;
  check.name = "load";
  check.summary = "every asset, template, scene and the build list loads without an error";
  check.validate = [](CheckContext& ctx) {
    ValidationReport report = Validate(ctx.root);
    // Added to the context, not assigned, so the check may stand anywhere in the list. The other
    // checks leave filesChecked alone, so a file that several of them read is not counted again.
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
    // No edits means the file already keeps the rule, so a fix leaves it untouched.
    if (edits.empty()) continue;
    if (!rewrite) {
      // One line per edit, while a fix counts files: a configuration with three edits gives three
      // errors here but adds one to filesFixed.
      for (const std::string& edit : edits)
        ctx.errors.push_back(config->AssetPath() + ": " + edit + " (run duvetta-content fix)");
      continue;
    }
    // Loading has already applied the edits to config, so writing the object out as it stands is
    // the whole repair.
    std::ofstream out(ctx.root / config->AssetPath(), std::ios::binary | std::ios::trunc);
    out << db.WriteAssetJson(*config);
    if (!out)
      ctx.errors.push_back(config->AssetPath() + ": /: could not be written (left as it was)");
    else
      ++ctx.filesFixed;
  }
}

}  // namespace

ContentCheck PicturesCheck() {
  ContentCheck check;
  check.name = "pictures";
  check.summary = "every PNG is a picture the game reads, at most " + std::to_string(kMaxImageSide) +
                  " pixels on a side (its header only is read)";
  check.validate = [](CheckContext& ctx) {
    std::error_code ec;
    std::vector<std::string> files;
    // Both the constructor and increment take ec, so a folder that cannot be read ends the walk
    // without an exception.
    for (auto it = std::filesystem::recursive_directory_iterator(
             ctx.root, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->path().extension() == ".png" && it->is_regular_file(ec))
        files.push_back(it->path().lexically_relative(ctx.root).generic_string());
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
      int width = 0, height = 0;
      std::string why;
      if (!CheckImageSize((ctx.root / file).string(), width, height, why))
        ctx.errors.push_back(file + ": /: " + why + " (drawn as the missing sprite)");
    }
  };
  return check;
}

ContentCheck LevelConfigCheck() {
  ContentCheck check;
  check.name = "level-config";
  check.summary =
      "level configurations keep the editing rule: a scene only with a rules template, the template's "
      "parameter record kind, one modifier record of each modifier's kind";
  check.validate = [](CheckContext& ctx) { CheckLevelConfigs(ctx, false); };
  check.fix = [](CheckContext& ctx) { CheckLevelConfigs(ctx, true); };
  return check;
}

namespace {

// Runs every file's validate hooks, each file in a run of its own; with fix, the hooks
// repair what they can and the files they changed are rewritten.
void RunHooks(CheckContext& ctx, bool fix) {
  std::error_code ec;
  std::vector<std::string> files;
  for (auto it =
           std::filesystem::recursive_directory_iterator(ctx.root,
                                                         std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // A name can end with only one of these suffixes, so no file is listed twice; build.json
    // matches none and gets no hooks.
    for (const char* suffix : {".asset.json", ".template.json", ".scene.json"})
      if (name.ends_with(suffix) && it->is_regular_file(ec))
        files.push_back(it->path().lexically_relative(ctx.root).generic_string());
  }
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    Runtime runtime;
    AssetDatabase& db = runtime.Get<AssetDatabase>();
    db.SetRoot(ctx.root);
    // Findings go straight into ctx.errors. The size of what comes back is added to filesFixed,
    // which the tool prints in its fix pass only.
    ctx.filesFixed += int(db.RunValidateHooks(file, fix, ctx.errors).size());
  }
}

}  // namespace

ContentCheck HooksCheck() {
  ContentCheck check;
  check.name = "hooks";
  check.summary = "the validate hooks of every type that has one, on every value of every file";
  check.validate = [](CheckContext& ctx) { RunHooks(ctx, false); };
  check.fix = [](CheckContext& ctx) { RunHooks(ctx, true); };
  return check;
}

}  // namespace duvetta::content
