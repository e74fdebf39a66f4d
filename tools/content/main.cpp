// duvetta-content: the content tool.
//
//   duvetta-content validate [DIR]   checks the resource folder (default: the game's
//                                    content folder); prints every error, one a line;
//                                    exit 1 when there is any, 0 otherwise.
//   duvetta-content fix [DIR]        applies every check's fix (rewriting the files it
//                                    changes), then validates; exit as validate.
//   duvetta-content rig-record TEMPLATE [DATA] [--content DIR]
//                                    records the template's fight set-up into the
//                                    CharacterSetuperData asset DATA
//                                    (default characters/CharacterSetuperData).
//   duvetta-content rig-apply DATA TEMPLATE [--content DIR]
//                                    applies DATA to the template and rewrites it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "game/game.h"
#include "tools/content/checks.h"
#include "tools/content/rig.h"

namespace {

const char* kUsage =
    "usage: duvetta-content validate|fix [DIR]\n"
    "       duvetta-content rig-record TEMPLATE [DATA] [--content DIR]\n"
    "       duvetta-content rig-apply DATA TEMPLATE [--content DIR]\n"
    "  validate  load every file of the content folder DIR (default: the game's content\n"
    "            folder) and print every error; exit 1 when there is any\n"
    "  fix       apply the fixes of the checks that have one (rewriting the files they\n"
    "            change), then validate\n"
    "  rig-record  record the fight set-up of the character template TEMPLATE (layers,\n"
    "            tags, lose colliders, dust spawners, body parts and their sounds, bone\n"
    "            by bone) into the asset DATA (default characters/CharacterSetuperData)\n"
    "  rig-apply   apply the asset DATA to the template TEMPLATE by bone name and\n"
    "            rewrite the template (components are added even where present)\n"
    "  Names are paths in the content folder (DIR, default: the game's).\n";

int Validate(const std::filesystem::path& root) {
  duvetta::content::CheckContext ctx;
  ctx.root = root;
  for (const duvetta::content::ContentCheck& check : duvetta::content::ContentChecks()) check.validate(ctx);
  for (const std::string& line : ctx.warnings) std::printf("warning: %s\n", line.c_str());
  for (const std::string& line : ctx.errors) std::printf("%s\n", line.c_str());
  std::fprintf(stderr, "duvetta-content: %s: %d files checked, %zu errors, %zu warnings\n", root.string().c_str(),
               ctx.filesChecked, ctx.errors.size(), ctx.warnings.size());
  return ctx.errors.empty() ? 0 : 1;
}

int Fix(const std::filesystem::path& root) {
  duvetta::content::CheckContext ctx;
  ctx.root = root;
  for (const duvetta::content::ContentCheck& check : duvetta::content::ContentChecks())
    if (check.fix) check.fix(ctx);
  for (const std::string& line : ctx.errors) std::printf("%s\n", line.c_str());
  std::fprintf(stderr, "duvetta-content: %s: %d files rewritten\n", root.string().c_str(), ctx.filesFixed);
  return Validate(root);
}

// rig-record TEMPLATE [DATA] / rig-apply DATA TEMPLATE, each with an optional --content DIR.
int Rig(bool record, int argc, char** argv) {
  std::vector<std::string> names;
  std::filesystem::path root = duvetta::AssetDatabase::DefaultRoot();
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--content") && i + 1 < argc)
      root = argv[++i];
    else
      names.push_back(argv[i]);
  }
  const size_t least = record ? 1 : 2, most = 2;
  if (names.size() < least || names.size() > most) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  duvetta::content::RigResult result;
  std::string error;
  const bool ok = record ? duvetta::content::RigRecord(root, names[0],
                                                       names.size() > 1 ? names[1] : "characters/CharacterSetuperData",
                                                       result, error)
                         : duvetta::content::RigApply(root, names[0], names[1], result, error);
  if (!ok) {
    std::fprintf(stderr, "duvetta-content: %s\n", error.c_str());
    return 1;
  }
  if (record)
    std::printf("%s: %d bones recorded\n", result.written.c_str(), result.records);
  else
    std::printf("%s: %d objects matched a record, %d components added\n", result.written.c_str(), result.records,
                result.componentsAdded);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc >= 2 && (!std::strcmp(argv[1], "rig-record") || !std::strcmp(argv[1], "rig-apply"))) {
    return Rig(!std::strcmp(argv[1], "rig-record"), argc, argv);
  }
  bool validate = argc >= 2 && !std::strcmp(argv[1], "validate");
  bool fix = argc >= 2 && !std::strcmp(argv[1], "fix");
  if (argc < 2 || argc > 3 || (!validate && !fix)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The report prints the lines; the log would print them a second time.
  duvetta::Log::SetConsoleEnabled(false);
  std::filesystem::path root = argc == 3 ? std::filesystem::path(argv[2]) : duvetta::AssetDatabase::DefaultRoot();
  return fix ? Fix(root) : Validate(root);
}
