// The characters stand out from the bedding: every level scene is rendered
// offscreen as a player sees it before the first move (night levels at their
// darkest), and the contrast ratio of relative luminance (the WCAG formula)
// between the middle of each character's body and the sheet beside it must be
// at least 3:1.
//
// Where the pixels come from: the body samples are the projections of the
// belly's and the chest's bone centres; each sheet sample lies on the same
// screen row (or a little lower beside the body, where a pillow lies on the
// row), a few pixels past the last one whose ray from the camera hits
// the character (so clear of its outline), on the first run of pixels whose
// rays hit the mattress outside the pillows. Medians of 5x5 patches are
// compared; a character's figure is its lowest. The markers, the limb
// trackers and the interface are hidden for the picture; shadows on the sheet
// count, as a player sees them. Every person of the collection is measured as the player
// of each scene. Each picture is written with a copy that boxes the samples
// (body white, sheet black) into contrast_screenshots/ beside the test, and
// each measure prints one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "engine/platform/main_loop.h"
#include "engine/render/components.h"
#include "engine/render/image.h"
#include "game/camera/highlight.h"
#include "game/characters/character.h"
#include "game/characters/limbs.h"
#include "game/control/bone_trackers.h"
#include "game/environment/level_bed.h"
#include "game/game.h"
#include "game/level/characters_controller.h"
#include "game/ui/ui_manager.h"
#include "tests/engine/render/gl_driver.h"

namespace duvetta {
namespace {

float Linear(uint8_t channel) {
  const float s = channel / 255.0f;
  return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}
// WCAG relative luminance of an sRGB pixel.
float Luminance(const uint8_t* p) { return 0.2126f * Linear(p[0]) + 0.7152f * Linear(p[1]) + 0.0722f * Linear(p[2]); }
float ContrastRatio(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

constexpr int kPatch = 2;  // a patch reaches this many pixels each side of its centre

// Median luminance of the patch at column x, row y (top first).
float PatchLuminance(const PixelImage& image, int x, int y) {
  std::vector<float> values;
  for (int dy = -kPatch; dy <= kPatch; ++dy)
    for (int dx = -kPatch; dx <= kPatch; ++dx)
      values.push_back(
          Luminance(image.Pixel(std::clamp(x + dx, 0, image.width - 1), std::clamp(y + dy, 0, image.height - 1))));
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

void Box(PixelImage& image, int x, int y, uint8_t shade) {
  for (int d = -kPatch - 2; d <= kPatch + 2; ++d)
    for (auto [px, py] :
         {std::pair{x + d, y - kPatch - 2}, {x + d, y + kPatch + 2}, {x - kPatch - 2, y + d}, {x + kPatch + 2, y + d}}) {
      if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
      uint8_t* p = &image.rgba[(size_t(py) * size_t(image.width) + size_t(px)) * 4];
      p[0] = p[1] = p[2] = shade;
    }
}

// What the ray through a pixel (origin bottom left) hits first: bones, the bed, furniture, objects;
// where it hits goes to point.
Transform* HitAt(const Camera& camera, float x, float y, Vector3* point = nullptr) {
  RaycastHit hit;
  const uint32_t mask = LayerBit(0) | LayerBit(8) | LayerBit(9) | LayerBit(12);
  if (!Physics::Raycast(camera.ScreenPointToRay({x, y, 0}), hit, 100, mask)) return nullptr;
  if (point) *point = hit.point;
  return hit.collider ? &hit.collider->GetTransform() : nullptr;
}
bool IsUnder(const Transform* t, const Transform& root) {
  for (; t; t = t->Parent())
    if (t == &root) return true;
  return false;
}

// The body's middle: the belly (the hips chain's last bone, the spine of a person) and the
// chest (the head chain's last bone), else the hips.
std::vector<Vector3> BodyPointsOf(Character& character) {
  std::vector<Vector3> points;
  if (ChainController* limbs = character.GetComponent<ChainController>())
    for (LimbsChain& chain : limbs->chains())
      if ((chain.chainType == eBonesChain::hips || chain.chainType == eBonesChain::head) && chain.chain.size() > 1)
        points.push_back(chain.chain.back().position());
  if (points.empty()) points.push_back(character.HipsBone()->GetTransform().Position());
  return points;
}

struct Measure {
  std::string who;
  float body = 0, sheet = 0, ratio = 0;
};

// The pillows lie on the mattress without colliders of their own: their footprints (x, z).
struct Footprint {
  float minX, maxX, minZ, maxZ;
};
std::vector<Footprint> PillowsOn(const Transform& bed) {
  std::vector<Footprint> out;
  for (Transform* child : bed.Children())
    if (child->GetGameObject().Name() == "Pillow")
      if (MeshRenderer* mesh = child->GetGameObject().GetComponent<MeshRenderer>()) {
        const Vector3 c = child->Position(), half = Vector3::Scale(mesh->size, child->WorldScale()) * 0.5f;
        out.push_back({c.x - half.x, c.x + half.x, c.z - half.z, c.z + half.z});
      }
  return out;
}

// Whether the pixel shows the sheet: its ray hits the mattress outside every pillow.
bool SheetAt(const Camera& camera, const Transform& bed, const std::vector<Footprint>& pillows, int x, int yUp) {
  Vector3 p;
  if (!IsUnder(HitAt(camera, float(x), float(yUp), &p), bed)) return false;
  const float margin = 0.03f;
  for (const Footprint& f : pillows)
    if (p.x > f.minX - margin && p.x < f.maxX + margin && p.z > f.minZ - margin && p.z < f.maxZ + margin) return false;
  return true;
}

// Steps from the body's pixel along its row, one way, to the sheet beside it: the first
// patch of sheet pixels kClear pixels past the character. False when something else comes
// first (the bed's edge, another character, a pillow).
constexpr int kClear = 10;  // past the outline, its soft edge and a hand beyond the collider
bool SheetBeside(const Camera& camera, const Transform& bed, const Transform& character, int x, int yUp, int step,
                 int width, int& sheetX) {
  const std::vector<Footprint> pillows = PillowsOn(bed);
  int clear = 0;
  for (int px = x; px >= 0 && px < width && std::abs(px - x) < width / 3; px += step) {
    if (IsUnder(HitAt(camera, float(px), float(yUp)), character)) {
      clear = 0;
      continue;
    }
    if (++clear < kClear) continue;
    for (int i = 0; i <= 2 * kPatch; ++i)
      if (!SheetAt(camera, bed, pillows, px + step * i, yUp)) return false;
    sheetX = px + step * kPatch;
    return true;
  }
  return false;
}

void HideMarkers() {
  if (UIManager* ui = FindObjectOfType<UIManager>()) ui->GetGameObject().SetActive(false);
  for (BoneTracker* tracker : FindObjectsOfType<BoneTracker>()) tracker->GetGameObject().SetActive(false);
  if (MarkPlayerController* mark = MarkPlayerController::Instance())
    if (Component* canvas = mark->markPlayerCanvas.Get()) canvas->GetGameObject().SetActive(false);
}

// Measures the characters of the picture (only the player when onlyPlayer) into out; false when
// the picture could not be taken.
bool MeasurePicture(OffscreenDriver& driver, const std::filesystem::path& file, bool onlyPlayer,
                    std::vector<Measure>& out) {
  HideMarkers();
  driver.runFrames(2);
  if (!driver.savePng(file.string())) return false;
  const PixelImage image = LoadPng(file.string());
  PixelImage marked = image;  // the samples boxed, for a person to check where they were taken
  const Camera* camera = Camera::Main();
  LevelBed* bed = FindObjectOfType<LevelBed>();
  if (image.IsEmpty() || !camera || !bed) return false;
  const std::string scene = Runtime::Current().Scenes().ActiveScene().Name();
  for (Character* c : FindObjectsOfType<Character>()) {
    if (onlyPlayer && !c->IsPlayer()) continue;
    Measure worst{scene + " " + (c->IsPlayer() ? "player " : "") + c->GetGameObject().Name()};
    for (const Vector3& point : BodyPointsOf(*c)) {
      const Vector3 screen = camera->WorldToScreenPoint(point);
      const int x = int(std::lround(screen.x)), yUp = int(std::lround(screen.y)), row = image.height - 1 - yUp;
      if (screen.z <= 0 || x < 0 || x >= image.width || row < 0 || row >= image.height) continue;
      if (!IsUnder(HitAt(*camera, float(x), float(yUp)), c->GetTransform())) continue;  // hidden behind something
      const float body = PatchLuminance(image, x, row);
      Box(marked, x, row, 255);
      for (int step : {-1, 1}) {
        // On the body's row, or the nearest one a little towards the feet where a pillow is beside it.
        int sheetX = 0, down = 0;
        bool found = false;
        for (; down <= 48 && IsUnder(HitAt(*camera, float(x), float(yUp - down)), c->GetTransform()); down += 6)
          if ((found = SheetBeside(*camera, bed->GetTransform(), c->GetTransform(), x, yUp - down, step, image.width,
                                   sheetX)))
            break;
        if (!found) continue;
        const float sheet = PatchLuminance(image, sheetX, row + down);
        Box(marked, sheetX, row + down, 0);
        // The sample where the character stands out least.
        if (worst.ratio == 0 || ContrastRatio(body, sheet) < worst.ratio)
          worst = {worst.who, body, sheet, ContrastRatio(body, sheet)};
      }
    }
    if (worst.ratio > 0) out.push_back(worst);
  }
  std::filesystem::path samples = file;
  samples.replace_filename(file.stem().string() + "_samples.png");
  return SavePng(samples.string(), marked);
}

// The level as it starts, then each other person of the collection as the player.
std::vector<Measure> MeasureScene(const std::string& levelConfig, const std::filesystem::path& folder) {
  std::vector<Measure> out;
  Runtime rt(RuntimeOptions{.seed = 1});  // the same spots and objects on every run
  EXPECT_TRUE(InstallGame(rt, DUVETTA_CONTENT_DIR));
  EXPECT_TRUE(PlayOnlyLevelConfig(levelConfig));
  const LoopOptions loop;  // the portrait window
  const int code = RunOffscreenScript(rt, loop, [&](OffscreenDriver& driver) {
    test::KeepGLDriverLoaded();
    rt.Scenes().LoadSceneNow(0);
    driver.runFrames(60);  // the level loads and its sleepers settle
    const std::string scene = rt.Scenes().ActiveScene().Name();
    if (!MeasurePicture(driver, folder / (scene + ".png"), false, out)) return 1;
    CharactersController* roster = FindObjectOfType<CharactersController>();
    CharactersSetSO* set = CharactersSetSO::Instance();
    if (!roster || !set) return 1;
    const std::string first = roster->CurrentPlayer() ? roster->CurrentPlayer()->GetGameObject().Name() : "";
    for (const Handle<Character>& person : set->charactersPrefabs) {
      if (!person.Get() || person->GetGameObject().Name() == first) continue;
      roster->SpawnPlayer(person.Get());
      driver.runFrames(30);
      if (!MeasurePicture(driver, folder / (scene + "_" + person->GetGameObject().Name() + ".png"), true, out))
        return 1;
    }
    return 0;
  });
  EXPECT_EQ(code, 0) << levelConfig;
  return out;
}

TEST(SceneContrast, EveryCharacterStandsOutFromTheSheetAtLeastThreeToOne) {
  const std::filesystem::path folder = std::filesystem::absolute("contrast_screenshots");
  std::filesystem::create_directories(folder);
  for (const char* level : {"Level_01", "Night_01", "KidsRoom_Clean_01", "Truck_01", "Raft_01"}) {
    const std::vector<Measure> measures = MeasureScene(level, folder);
    EXPECT_FALSE(measures.empty()) << level << ": no character was measured";
    for (const Measure& m : measures) {
      std::printf("contrast %-40s body %.3f sheet %.3f ratio %.2f\n", m.who.c_str(), m.body, m.sheet, m.ratio);
      EXPECT_GE(m.ratio, 3.0f) << m.who;
    }
  }
}

}  // namespace
}  // namespace duvetta
