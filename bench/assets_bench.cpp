// Loading a scene file of 500 objects: 300 authored objects plus 50 copies of
// two four-object templates, every object with a component holding vectors,
// a list and references. Warm: the scene is reloaded with the templates
// already built (a level restart). Cold: a fresh run, templates included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/assets/assets.h"
#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "game/game.h"

namespace {

using namespace duvetta;
namespace fs = std::filesystem;

// The payload each generated object carries. Part writes its JSON by hand, so a field added or
// renamed here needs the same change there to stay part of the load being measured.
class BenchPart : public Component {
 public:
  static void Describe(TypeBuilder<BenchPart>& t) {
    t.Field("mass", &BenchPart::mass);
    t.Field("offset", &BenchPart::offset);
    t.Field("turn", &BenchPart::turn);
    t.Field("link", &BenchPart::link);
    t.Field("partner", &BenchPart::partner);
    t.Field("curve", &BenchPart::curve);
    t.Field("label", &BenchPart::label);
  }
  float mass = 1;
  Vector3 offset;
  Quaternion turn;
  // Both handles are written as {"ref": n}, but with different ids: link takes an object's id,
  // partner a component's "$id", which is the object's id plus 100000.
  Handle<Transform> link;
  Handle<BenchPart> partner;
  std::vector<float> curve;
  std::string label;
};
DUVETTA_REGISTER(BenchPart, Component, "Bench.BenchPart");

constexpr int kAuthored = 300;  // 30 roots with 9 children each
constexpr int kCopies = 50;     // of four-object templates
// 300 + 50 * 4 = 500. A copy counts as four because its template brings a root and three limbs.
constexpr int kObjects = kAuthored + kCopies * 4;

std::string Part(int id, int linkId, int partnerId) {
  char buf[320];
  std::snprintf(buf, sizeof buf,
                R"({"$type": "BenchPart", "$id": %d, "mass": %.2f, "offset": [%d.5, 0.25, -1], "turn": [0, 0, 0, 1],)"
                R"( "link": {"ref": %d}, "partner": {"ref": %d}, "curve": [0, 0.5, 1, 0.5], "label": "part %d"})",
                id, 1 + id * 0.01, id % 7, linkId, partnerId, id);
  return buf;
}

// Writes one object with one BenchPart, and nests children, an already joined list, when it isn't
// empty. The id also spreads the objects out: 237 gives position [7, 0, 23] and a turn of 237.
std::string Object(int id, const std::string& name, int linkId, int partnerId, const std::string& children) {
  char buf[160];
  std::snprintf(buf, sizeof buf,
                R"({"id": %d, "name": "%s", "position": [%d, 0, %d], "rotation": [0, %d, 0], "components": [)", id,
                name.c_str(), id % 10, id / 10, id % 360);
  std::string out = buf;
  // buf ends inside the open components array. Part fills it and the "]" closes it. Adding 100000
  // keeps component ids clear of the object ids, which stay at or below 350.
  out += Part(id + 100000, linkId, partnerId) + "]";
  if (!children.empty()) out += R"(, "children": [)" + children + "]";
  return out + "}";
}

// A root with id 1 and limbs 10, 11 and 12. The root links to limb 11 and partners limb 12's
// component (100012); the limbs link back to the root and partner 100011, which for limb 11 is its
// own component.
std::string Template(const std::string& name) {
  std::string children;
  for (int i = 0; i < 3; ++i)
    children += (i ? ", " : "") + Object(10 + i, name + "Limb" + std::to_string(i), 1, 100011, "");
  std::string root = Object(1, name, 11, 100012, children);
  // Object's text already starts with "{", so substr(1) drops it and "$type" becomes the first key
  // of that same object.
  return R"({"$type": "Template", )" + root.substr(1);
}

std::string Scene() {
  std::string objects;
  int id = 1;
  for (int r = 0; r < kAuthored / 10; ++r) {
    // The root takes its id before its children, so a family fills ten ids in a row: 1 with 2 to
    // 10, then 11 with 12 to 20. That makes rootId + 1 the first child, which the root's link and
    // partner rely on.
    int rootId = id++;
    std::string children;
    for (int c = 0; c < 9; ++c) {
      int childId = id++;
      children += (c ? ", " : "") + Object(childId, "child" + std::to_string(childId), rootId, rootId + 100000, "");
    }
    objects += (r ? ",\n" : "") + Object(rootId, "root" + std::to_string(rootId), rootId + 1, rootId + 100001, children);
  }
  // Copies continue at id 301 and alternate between the templates, 25 of each. Their text starts
  // with a comma because the authored objects come before them. The component entry gives a mass
  // and no other field.
  for (int i = 0; i < kCopies; ++i) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  R"(,
{"id": %d, "template": "templates/%s", "name": "copy%d", "position": [%d, 1, 0], "components": [{"$type": "BenchPart", "mass": 3}]})",
                  id++, i % 2 ? "Ragdoll" : "Prop", i, i);
    objects += buf;
  }
  return R"({"$type": "Scene", "objects": [)" + objects + "]}";
}

class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "duvetta-bench-XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, so the path is read from pattern after the call.
    root_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    Write("templates/Prop.template.json", Template("Prop"));
    Write("templates/Ragdoll.template.json", Template("Ragdoll"));
    std::string scene = Scene();
    // The size of the scene file alone, without the templates; the warm benchmark reports it as
    // file_kB.
    bytes_ = scene.size();
    Write("scenes/Big.scene.json", scene);
    Write("build.json", R"({"$type": "BuildList", "scenes": ["scenes/Big"]})");
  }
  ~Folder() {
    std::error_code ec;
    // Also removes the "huge" and "capped" folders, which BM_LevelCountsLoad makes under the same
    // root. The error_code form reports a failed removal through ec instead of throwing from a
    // destructor.
    fs::remove_all(root_, ec);
  }
  const fs::path& Root() const { return root_; }
  size_t Bytes() const { return bytes_; }

 private:
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    // A stream doesn't create missing folders, hence the call above. The temporary closes at the
    // end of the statement, so the text is on disk when Write returns.
    std::ofstream(root_ / rel) << text;
  }
  fs::path root_;
  size_t bytes_ = 0;
};

Folder& Content() {
  // Built on the first call and shared by the benchmarks, then deleted with the program's statics
  // at exit.
  static Folder folder;
  return folder;
}

size_t CountTree(const Transform& t) {
  size_t n = 1;
  for (const Transform* child : t.Children()) n += CountTree(*child);
  return n;
}

// The type is written duvetta::Scene because the function Scene above hides the plain name.
size_t CountObjects(const duvetta::Scene& scene) {
  size_t n = 0;
  for (const Transform* root : scene.Roots()) n += CountTree(*root);
  return n;
}

void Prepare(Runtime& rt) {
  AssetDatabase& db = rt.Get<AssetDatabase>();
  db.SetRoot(Content().Root());
  db.InstallBuildList();
}

void BM_SceneLoadWarm(benchmark::State& state) {
  Runtime rt;
  Prepare(rt);
  // This load, outside the timed loop, leaves the templates built. The check after it stops the
  // benchmark if objects are missing or errors were logged, so a broken scene can't pass for a
  // fast one.
  rt.Scenes().LoadSceneNow(0);
  if (CountObjects(rt.Scenes().ActiveScene()) != kObjects || rt.Get<AssetDatabase>().ErrorCount() != 0) {
    state.SkipWithError("the generated scene did not load cleanly");
    return;
  }
  long long allocBefore = AllocationCount();
  for (auto _ : state) {
    rt.Scenes().LoadSceneNow(0);  // unloads the last copy, builds and activates a new one
    state.PauseTiming();
    rt.Frame(1.0 / 60);  // the loaded scene's first frame, as in a level restart
    state.ResumeTiming();
  }
  state.counters["objects"] = double(kObjects);
  state.counters["file_kB"] = double(Content().Bytes()) / 1024.0;
  // The allocation count doesn't stop with the clock, so this figure covers the load and the frame
  // run after it.
  state.counters["allocs_per_load"] = double(AllocationCount() - allocBefore) / double(state.iterations());
}
BENCHMARK(BM_SceneLoadWarm)->Unit(benchmark::kMillisecond);

void BM_SceneLoadCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // A new Runtime per iteration means no template carries over from the last one. Its
    // construction and destruction fall outside the clock; Prepare and the load fall inside.
    auto rt = std::make_unique<Runtime>();
    state.ResumeTiming();
    Prepare(*rt);
    rt->Scenes().LoadSceneNow(0);
    state.PauseTiming();
    rt.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = double(kObjects);
}
BENCHMARK(BM_SceneLoadCold)->Unit(benchmark::kMillisecond);

// A level configuration asking for 10,000 cats and a million objects on the bed, against the
// same level asking for 4 cats and 32 objects (the caps): the loader reads no more than the caps.
std::string CountsLevel(int cats, int amount) {
  // Cats are written out one by one while the amount is a single number, so the cats make the file
  // big: 10,000 entries of 21 characters and their separators come to about 230,000 bytes.
  std::string list;
  for (int i = 0; i < cats; ++i) list += (i ? ", " : "") + std::string(R"({"partnerHealth": 30})");
  return R"({"$type": "BaseLevelConfig", "catConfigs": [)" + list +
         R"(], "RulesInfo": {"$type": "CleanBedFromObjectsRuleInfo", "objectAmounts": [{"size": "small", "amount": )" +
         std::to_string(amount) + "}]}}";
}

void BM_LevelCountsLoad(benchmark::State& state) {
  const bool huge = state.range(0) != 0;
  // Separate folders, since both variants name their file L.asset.json.
  const fs::path root = Content().Root() / (huge ? "huge" : "capped");
  fs::create_directories(root);
  std::ofstream(root / "L.asset.json") << (huge ? CountsLevel(10000, 1000000) : CountsLevel(4, 32));
  const size_t bytes = fs::file_size(root / "L.asset.json");
  CaptureLog quiet;  // the huge level's two lines, once per load
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = std::make_unique<Runtime>();
    AssetDatabase& db = rt->Get<AssetDatabase>();
    db.SetRoot(root);
    state.ResumeTiming();
    benchmark::DoNotOptimize(db.LoadPath("L"));
    state.PauseTiming();
    rt.reset();
    // Drops the captured lines so they don't pile up over the iterations.
    quiet.Clear();
    state.ResumeTiming();
  }
  state.SetLabel(huge ? "10000 cats, 1e6 objects" : "4 cats, 32 objects (reference)");
  state.counters["file_kB"] = double(bytes) / 1024.0;
}
// Argument 1 is the huge level and 0 the reference, so the two rows print side by side.
BENCHMARK(BM_LevelCountsLoad)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Comes before the benchmarks run, as the level file they load names game types.
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  benchmark::Initialize(&argc, argv);
  // The targets are printed for the reader to compare; nothing checks them, and the exit code is 0
  // whatever the times.
  std::printf("target: loading a scene of %d objects (templates included) < 20 ms (Time column, ms)\n", kObjects);
  std::printf(
      "target: a level asking for 10000 cats and 1e6 objects loads in well under a second, "
      "beside the same level at the caps\n");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
