// duvetta-gen-content: writes the generated part of the resource folder: what code makes
// (character rigs and meshes, scene geometry, the objects on the bed, the rule and mode
// set-up). The campaign and the tuning (levels, order, rewards, control, attacks, palettes,
// the unlock table) are edited by hand in content/ and never written here.
//
//   duvetta-gen-content [--check] [CONTENT_DIR]
//
// Without --check the files are written (CONTENT_DIR defaults to content/);
// with it they are compared with what is on disk, and the exit code says
// whether the committed content is current.
#include <cstdio>
#include <string>

#include "game/game.h"
#include "tools/gen_content/bed_scene.h"

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  bool check = false;
  std::string root = "content";
  if (!duvetta::gen::ParseGeneratorArgs(argc, argv, "duvetta-gen-content", check, root)) return 2;
  duvetta::gen::Writer writer(root, check);
  duvetta::gen::WriteCharacters(writer);
  duvetta::gen::WriteBedroom(writer);
  duvetta::gen::WriteNightBedroom(writer);
  duvetta::gen::WriteKidsRoom(writer);
  duvetta::gen::WriteTruck(writer);
  duvetta::gen::WriteRaft(writer);
  duvetta::gen::WriteModes(writer);
  duvetta::gen::WriteFeedback(writer);
  return writer.Report() ? 0 : 1;
}
