// duvetta-portraits: renders every player character's pictures from its template.
//
//   duvetta-portraits [--check] [--icons DIR] [CONTENT_DIR]
//
// For each template of CharactersSetSO's charactersPrefabs it writes
// sprites/characters/<Name>_Shop.png (head and shoulders, smiling, for the
// collection and the current-character icon) and <Name>_Progress.png (down
// to the thighs, for the unlock progress) under CONTENT_DIR (default content/).
// The character lies in an empty scene, still (every body kinematic, the
// sleeping effect and the outline off), seen from above with its head at the
// top. Each picture is drawn twice, over black and over white, and the
// difference gives its transparency; it is rendered at three times its size
// and scaled down.
//
// With --check nothing is written: the pictures are rendered and compared
// with the files on disk. Renderers differ by a few levels at edges, so a
// picture counts as current when its pixels differ by at most kMeanTolerance
// on average and few of them by more than kPixelTolerance; the exit code says
// whether every picture is current. With --icons the page's app icons are rendered instead:
// DIR/icon-192.png and DIR/icon-512.png, the first character's smiling head over the icon's
// colour, opaque to the edges and within the middle four fifths, so a launcher may cut them
// to any shape (maskable). Needs GL (SDL_VIDEODRIVER=offscreen
// renders with Mesa on a machine without a display).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/platform/main_loop.h"
#include "engine/render/components.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "game/characters/limbs.h"
#include "game/game.h"
#include "game/level/characters_controller.h"
#include "tools/gen_content/writer.h"

namespace duvetta {
namespace {

// pixels of a picture: the largest the interface draws one (200 of its 1080-wide reference, the
// width of a phone screen), so a page downloads no pixel it does not show
constexpr int kSize = 200;
constexpr int kSupersample = 3;         // rendered at this many times the size, then averaged
constexpr float kMeanTolerance = 2.0f;  // mean difference per channel, in 0..255 levels
constexpr int kPixelTolerance = 40;     // a pixel that differs by more in any channel...
constexpr float kChangedShare = 0.01f;  // ...may be at most this share of the picture

enum class Framing { Shop, Progress, Icon };

constexpr int kIconSizes[] = {192, 512};
const Color kIconBackground{0.965f, 0.647f, 0.753f};  // the page's pink (#f6a5c0)

// sRGB level to linear light and back, for unmixing the two backgrounds where light adds up.
float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float ToSrgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f; }

// The character over black and over white gives, per pixel, its coverage (1 - the
// difference) and its colour (the black picture divided by the coverage); then boxes of
// kSupersample pixels are averaged, weighted by coverage.
PixelImage Unmix(const PixelImage& onBlack, const PixelImage& onWhite) {
  PixelImage out;
  out.width = onBlack.width / kSupersample;
  out.height = onBlack.height / kSupersample;
  out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      float sum[3] = {0, 0, 0}, alpha = 0;
      for (int dy = 0; dy < kSupersample; ++dy)
        for (int dx = 0; dx < kSupersample; ++dx) {
          const uint8_t* b = onBlack.Pixel(x * kSupersample + dx, y * kSupersample + dy);
          const uint8_t* w = onWhite.Pixel(x * kSupersample + dx, y * kSupersample + dy);
          float difference = 0, lin[3];
          for (int c = 0; c < 3; ++c) {
            lin[c] = ToLinear(float(b[c]) / 255);
            difference += ToLinear(float(w[c]) / 255) - lin[c];
          }
          const float a = std::clamp(1 - difference / 3, 0.0f, 1.0f);
          for (int c = 0; c < 3; ++c) sum[c] += lin[c];  // already times the coverage
          alpha += a;
        }
      uint8_t* px = &out.rgba[(size_t(y) * size_t(out.width) + size_t(x)) * 4];
      if (alpha <= 0.001f) continue;
      for (int c = 0; c < 3; ++c) px[c] = uint8_t(std::lround(255 * ToSrgb(std::clamp(sum[c] / alpha, 0.0f, 1.0f))));
      px[3] = uint8_t(std::lround(255 * alpha / float(kSupersample * kSupersample)));
    }
  return out;
}

// Where the camera stands for a framing, from the character's bones as it lies still.
void Frame(Character& character, Framing framing, Transform& camera, Camera& lens) {
  ChainController* chains = character.GetComponent<ChainController>();
  Rigidbody* headBody = chains ? chains->GetChainByType(eBonesChain::head).chain.front().bone.Get() : nullptr;
  CapsuleCollider* headShape = headBody ? headBody->GetComponent<CapsuleCollider>() : nullptr;
  const Vector3 head =
      headShape ? headBody->GetTransform().TransformPoint(headShape->Center()) : character.GetTransform().Position();
  const float r = headShape ? headShape->Radius() : 0.2f;
  // Looking down with the head towards the top of the picture, a little from the right.
  const Vector3 forward = Vector3{-0.18f, -1, 0.12f}.Normalized();
  Vector3 target = head;
  float height = 0;  // world units the picture spans from top to bottom
  if (framing == Framing::Shop || framing == Framing::Icon) {
    target = head + Vector3{0, 0, -r * 0.55f};
    // An icon keeps the head inside the circle a launcher may cut it to.
    height = r * (framing == Framing::Icon ? 5.2f : 4.2f);
  } else {
    // From the middle of the thighs to above the hair.
    const Vector3 hips = character.HipsBone() ? character.HipsBone()->GetTransform().Position() : head;
    const float low = hips.z - r * 1.6f, high = head.z + r * 1.6f;
    target = {(head.x + hips.x) / 2, head.y - r, (low + high) / 2};
    height = (high - low) * 1.05f;
  }
  lens.fieldOfView = 24;
  const float distance = height / 2 / std::tan(lens.fieldOfView / 2 * 3.14159265f / 180);
  camera.SetPosition(target - forward * distance);
  camera.SetRotation(Quaternion::LookRotation(forward, Vector3{0, 0, 1}));
}

// The empty scene's light and camera.
Camera* Stage() {
  GameObject* sun = GameObject::Create("Sun");
  sun->GetTransform().SetRotation(Quaternion::Euler(62, -25, 0));
  Light* light = sun->AddComponent<Light>();
  light->intensity = 1.05f;
  light->shadowStrength = 0.35f;
  GameObject* cameraObject = GameObject::Create("Portrait Camera");
  cameraObject->SetTag("MainCamera");
  Camera* lens = cameraObject->AddComponent<Camera>();
  lens->nearClipPlane = 0.05f;
  lens->farClipPlane = 50;
  return lens;
}

// A still copy of the character: every body kinematic, no sleeping effect, no outline, awake.
Character* Pose(Character& prefab) {
  Character* character = Instantiate(prefab);
  if (!character) return nullptr;
  std::vector<Rigidbody*> bodies;
  character->GetComponentsInChildren(bodies);
  for (Rigidbody* body : bodies) body->SetKinematic(true);
  if (GameObject* fx = character->sleepFX.Get()) fx->SetActive(false);
  std::vector<HighlightEffect*> outlines;
  character->GetComponentsInChildren(outlines);
  for (HighlightEffect* outline : outlines) outline->SetEnabled(false);
  // Awake and smiling: eyes open, a little open mouth, a big smile.
  std::vector<SkinnedMeshRenderer*> faces;
  character->GetComponentsInChildren(faces);
  for (SkinnedMeshRenderer* face : faces) {
    const float weights[] = {0, 15, 100, 0};
    for (int i = 0; i < face->BlendShapeCount() && i < 4; ++i) face->SetBlendShapeWeight(i, weights[i]);
  }
  return character;
}

// Mean channel difference and the share of pixels differing by more than kPixelTolerance.
bool Matches(const PixelImage& a, const PixelImage& b, float& mean, float& changed) {
  mean = 255;
  changed = 1;
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return false;
  double total = 0;
  size_t over = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int worst = 0;
    for (size_t c = 0; c < 4; ++c) {
      const int d = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
      total += d;
      worst = std::max(worst, d);
    }
    over += worst > kPixelTolerance;
  }
  mean = float(total / double(a.rgba.size()));
  changed = float(double(over) / double(a.rgba.size() / 4));
  return mean <= kMeanTolerance && changed <= kChangedShare;
}

// The app icons of the page into folder (see the header); with check, compared with the files there.
int RenderIcons(Runtime& runtime, RenderWindow& window, Renderer& renderer, Camera& lens, Character& prefab,
                const std::filesystem::path& folder, bool check) {
  Character* character = Pose(prefab);
  if (!character) return 1;
  int problems = 0;
  for (int size : kIconSizes) {
    window.Resize(size * kSupersample, size * kSupersample);
    Input::SetScreenSize({float(window.Width()), float(window.Height())});
    Frame(*character, Framing::Icon, lens.GetTransform(), lens);
    lens.backgroundColor = kIconBackground;
    runtime.Frame(1.0 / 60.0);
    const PixelImage shot = renderer.ReadPixels();
    const PixelImage icon = Unmix(shot, shot);  // the same picture twice: opaque, averaged down
    const std::filesystem::path path = folder / ("icon-" + std::to_string(size) + ".png");
    if (check) {
      float mean = 0, changed = 0;
      if (!Matches(icon, LoadPng(path.string()), mean, changed)) {
        std::printf("differs from the renderer: %s (mean difference %.2f, %.1f%% of the pixels)\n", path.c_str(),
                    double(mean), double(changed * 100));
        ++problems;
      }
    } else if (!SavePng(path.string(), icon)) {
      ++problems;
    } else {
      std::printf("wrote %s\n", path.c_str());
    }
  }
  return problems;
}

int Run(const std::filesystem::path& root, bool check, const std::filesystem::path& icons) {
  Runtime runtime;
  if (!InstallGame(runtime, root)) return 1;
  CharactersSetSO* roster = CharactersSetSO::Instance();
  if (!roster || roster->charactersPrefabs.empty()) {
    std::fprintf(stderr, "duvetta-portraits: no player characters in %s/config/CharactersSetSO\n", root.c_str());
    return 1;
  }
  RenderWindowConfig config;
  config.mode = RenderMode::Offscreen;
  config.width = config.height = kSize * kSupersample;
  config.msaaSamples = 0;
  RenderWindow window(config);
  Renderer renderer(window);
  if (!renderer.HasGL()) {
    std::fprintf(stderr, "duvetta-portraits: no GL context (try SDL_VIDEODRIVER=offscreen)\n");
    return 1;
  }
  Input::SetScreenSize({float(window.Width()), float(window.Height())});
  Presentation presentation(renderer);

  Camera* lens = nullptr;
  runtime.Scenes().BuildScene("Portraits", [&](Scene&) { lens = Stage(); });
  if (!icons.empty()) {
    const int problems =
        roster->charactersPrefabs.front()
            ? RenderIcons(runtime, window, renderer, *lens, *roster->charactersPrefabs.front(), icons, check)
            : 1;
    runtime.Quit();
    return problems == 0 ? 0 : 1;
  }
  int problems = 0;
  for (const Handle<Character>& prefab : roster->charactersPrefabs) {
    if (!prefab) continue;
    const std::string name = prefab->GetGameObject().Name();
    Character* character = Pose(*prefab);
    if (!character) {
      std::fprintf(stderr, "duvetta-portraits: %s could not be instantiated\n", name.c_str());
      ++problems;
      continue;
    }
    for (Framing framing : {Framing::Shop, Framing::Progress}) {
      Frame(*character, framing, lens->GetTransform(), *lens);
      PixelImage shots[2];
      for (int i = 0; i < 2; ++i) {
        lens->backgroundColor = i == 0 ? Color::Black() : Color::White();
        runtime.Frame(1.0 / 60.0);
        shots[i] = renderer.ReadPixels();
      }
      const PixelImage picture = Unmix(shots[0], shots[1]);
      const std::string file =
          "sprites/characters/" + name + (framing == Framing::Shop ? "_Shop" : "_Progress") + ".png";
      const std::filesystem::path path = root / file;
      if (check) {
        float mean = 0, changed = 0;
        if (!Matches(picture, LoadPng(path.string()), mean, changed)) {
          std::printf("differs from the renderer: %s (mean difference %.2f, %.1f%% of the pixels)\n", file.c_str(),
                      double(mean), double(changed * 100));
          ++problems;
        }
        continue;
      }
      std::filesystem::create_directories(path.parent_path());
      if (!SavePng(path.string(), picture))
        ++problems;
      else
        std::printf("wrote %s\n", file.c_str());
    }
    // Gone before the next one is drawn (the destroy itself waits for the end of a frame).
    character->GetGameObject().SetActive(false);
    Destroy(character->GetGameObject());
  }
  runtime.Quit();
  return problems == 0 ? 0 : 1;
}

}  // namespace
}  // namespace duvetta

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  bool check = false;
  std::string root = "content";
  // --icons DIR is taken out before the generators' common arguments.
  std::string icons;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--icons") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "duvetta-portraits: --icons needs a folder\n");
        return 2;
      }
      icons = argv[++i];
      continue;
    }
    args.push_back(argv[i]);
  }
  if (!duvetta::gen::ParseGeneratorArgs(int(args.size()), args.data(), "duvetta-portraits", check, root)) return 2;
  return duvetta::Run(root, check, icons);
}
