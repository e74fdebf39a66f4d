// Fuzzes the content loader. The input is one content file whose first byte
// picks its kind (asset, template, scene, build list); it sits in a copy of
// tests/data/content, so it can refer to real assets and templates. Loading
// must not crash, and an asset that loads must write and read back to the same text.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/platform/engine_types.h"
#include "tests/engine/assets/fixture_types.h"

using namespace duvetta;
using namespace duvetta::fixtures;

namespace fs = std::filesystem;

namespace {

fs::path g_root;

void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  duvetta::RegisterEngineTypes(duvetta::TypeRegistry::Global());
  Log::SetConsoleEnabled(false);
  std::string pattern = (fs::temp_directory_path() / "duvetta-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) __builtin_trap();
  g_root = fs::path(pattern) / "content";
  fs::copy(DUVETTA_TEST_DATA_DIR "/content", g_root, fs::copy_options::recursive);
  fs::create_directories(g_root / "fuzz");
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_root.parent_path(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kFiles[] = {"fuzz/Input.asset.json", "fuzz/Input.template.json", "fuzz/Input.scene.json",
                                       "fuzz/build.json"};
  int kind = data[0] % 4;
  WriteFile(g_root / kFiles[kind], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::error_code ec;
  fs::remove(g_root / "fuzz/Again.asset.json", ec);  // the input must not see the last run's rewrite
  g_awakes.clear();
  Runtime rt;
  AssetDatabase& db = rt.Get<AssetDatabase>();
  db.SetRoot(g_root);
  switch (kind) {
    case 0:
      if (Asset* asset = db.LoadPath(kFiles[0])) {
        std::string once = db.WriteAssetJson(*asset);
        WriteFile(g_root / "fuzz/Again.asset.json", once);
        Runtime fresh;  // reads the rewrite with nothing cached
        AssetDatabase& freshDb = fresh.Get<AssetDatabase>();
        freshDb.SetRoot(g_root);
        Asset* again = freshDb.LoadPath("fuzz/Again");
        if (!again || freshDb.WriteAssetJson(*again) != once) __builtin_trap();
      }
      break;
    case 1:
      if (GameObject* root = db.LoadTemplate(kFiles[1])) Instantiate(*root);
      break;
    case 2:
      rt.Scenes().BuildScene("fuzz", AssetDatabase::SceneBuilder(kFiles[2]));
      rt.Frame(0.02);
      break;
    case 3:
      db.InstallBuildList(kFiles[3]);
      if (rt.Scenes().BuildListSize() > 0) {
        rt.Scenes().LoadSceneNow(rt.Scenes().BuildListSize() - 1);
        rt.Frame(0.02);
      }
      break;
  }
  return 0;
}
