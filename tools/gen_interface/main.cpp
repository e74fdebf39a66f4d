// duvetta-gen-interface: writes the interface's pictures and its template.
//
//   duvetta-gen-interface [--check] [CONTENT_DIR]
//
// Without --check the files are written (CONTENT_DIR defaults to content/);
// with it they are compared with what is on disk, and the exit code says
// whether the committed content is current.
#include <cstdio>
#include <string>
#include <vector>

#include "game/game.h"
#include "tools/gen_interface/interface.h"

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  bool check = false;
  std::string root = "content";
  if (!duvetta::gen::ParseGeneratorArgs(argc, argv, "duvetta-gen-interface", check, root)) return 2;
  std::vector<std::string> stale;
  duvetta::gen::WriteSprites(root, check, stale);
  for (const std::string& name : stale) std::printf("differs from the generator: %s\n", name.c_str());
  duvetta::gen::Writer writer(root, check);
  duvetta::gen::WriteInterface(writer);
  return writer.Report() && stale.empty() ? 0 : 1;
}
