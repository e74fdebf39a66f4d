// duvetta-content: the content tool.
//
//   duvetta-content validate [DIR]   checks the resource folder (default: the game's
//                                    content folder); prints every error, one a line;
//                                    exit 1 when there is any, 0 otherwise.
//   duvetta-content fix [DIR]        applies every check's fix (rewriting the files it
//                                    changes), then validates; exit as validate.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "tools/content/checks.h"

namespace {

const char* kUsage =
    "usage: duvetta-content validate|fix [DIR]\n"
    "  validate  load every file of the content folder DIR (default: the game's content\n"
    "            folder) and print every error; exit 1 when there is any\n"
    "  fix       apply the fixes of the checks that have one (rewriting the files they\n"
    "            change), then validate\n";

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

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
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
