// Frame time of the forward renderer on a bedroom scene: five ragdolls of
// sixteen primitives each (80 renderers, plus their faces), the bed, the
// floor and the room's walls, offscreen at 720x1280 with shadows, MSAA and
// one outlined character. glFinish ends every frame, so the time is the
// GPU's (llvmpipe's) as well as the CPU's. Run without LP_NUM_THREADS it
// measures with 2 and with 4 rasterizer threads.
//
// DUVETTA_BENCH_SCREENSHOT=path.png also writes the frame to a PNG.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "bench/frame_times.h"
#include "bench/rasterizer_threads.h"
#include "engine/render/render.h"
#include "game/game.h"

using namespace duvetta;

namespace {

constexpr double kTargetMs = 16.7;  // a 60 Hz frame, with 2 rasterizer threads

Quaternion AxisAngle(Vector3 axis, float angleDeg) {
  // Halves the angle and converts it to radians in one factor: 180 degrees gives pi / 2, so w is 0
  // and the axis fills the rest. The axis may have any length but zero.
  const float h = angleDeg * 3.14159265358979f / 360.0f;
  const Vector3 a = axis.Normalized();
  const float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

// The rotation that turns +y onto dir.
Quaternion UpTo(Vector3 dir) {
  const Vector3 d = dir.Normalized();
  const Vector3 axis = Vector3::Cross(Vector3::Up(), d);
  // The dot product of +y and d is just d.y. Rounding can push it slightly past 1, where acos
  // would return NaN.
  const float c = std::clamp(d.y, -1.0f, 1.0f);
  // When d lies along the y axis the cross product vanishes and gives no axis. Up needs no turn,
  // and down takes a half turn about x.
  if (axis.Magnitude() < 1e-5f) return c > 0 ? Quaternion::Identity() : AxisAngle({1, 0, 0}, 180);
  return AxisAngle(axis, std::acos(c) * 180.0f / 3.14159265f);
}

struct Meshes {
  MeshHandle sphere, smallSphere, capsule, roundedBox, box, plane, cylinder;
};

struct Scene {
  RenderFrame frame;
  std::vector<std::unique_ptr<FaceMesh>> faces;
  // One per ragdoll, in the order they were added, so the face loop can use the same index.
  std::vector<Matrix4x4> heads;
  std::vector<MeshHandle> furnitureMeshes;  // made at their real size, so the rounding stays round
  // Counts the ragdoll parts alone, 5 x 16 = 80; main subtracts it from the item total to report
  // the rest.
  int bodyRenderers = 0;
};

DrawItem Item(MeshHandle mesh, const Matrix4x4& world, Color color, float smoothness = 0.25f) {
  DrawItem item;
  item.mesh = mesh;
  item.world = world;
  item.material.baseColor = color;
  item.material.smoothness = smoothness;
  return item;
}

// A lying ragdoll: root at the hips, its body along +z (head end), face up.
void AddRagdoll(Scene& scene, const Meshes& m, const Matrix4x4& root, Color shirt, Color pants, Color skin,
                float armSpread, float legSpread) {
  auto& items = scene.frame.items;
  // Parts are given in the ragdoll's own space and carried into the world by root. Going through
  // here also keeps bodyRenderers right. One ragdoll makes 16 calls: 4 for trunk and head, then 6
  // for each side.
  auto part = [&](MeshHandle mesh, Vector3 pos, Quaternion rot, Vector3 scale, Color color) {
    items.push_back(Item(mesh, root * Matrix4x4::TRS(pos, rot, scale), color));
    ++scene.bodyRenderers;
  };
  // Body in standing coordinates (y up, face towards +z), laid down by the root.
  part(m.roundedBox, {0, 0.02f, 0}, {}, {0.3f, 0.15f, 0.17f}, pants);   // hips
  part(m.roundedBox, {0, 0.15f, 0}, {}, {0.28f, 0.14f, 0.16f}, shirt);  // belly
  part(m.roundedBox, {0, 0.29f, 0}, {}, {0.32f, 0.16f, 0.18f}, shirt);  // chest
  const Vector3 headPos{0, 0.56f, 0.01f};
  part(m.sphere, headPos, {}, {0.36f, 0.36f, 0.36f}, skin);  // head
  // Half the scale of the head sphere, at the same centre. The face is placed with this matrix
  // later.
  scene.heads.push_back(root * Matrix4x4::TRS(headPos, {}, {0.18f, 0.18f, 0.18f}));
  // side mirrors the x coordinates, so one description serves both left and right limbs.
  for (float side : {-1.0f, 1.0f}) {
    // Arm: shoulder, elbow, hand.
    const Vector3 shoulder{side * 0.2f, 0.33f, 0};
    // armSpread is in radians from straight down: 0.35 gives about 0.34 outwards and 0.94 down.
    // The small z part brings the arm slightly forwards.
    const Vector3 upperDir = Vector3(side * std::sin(armSpread), -std::cos(armSpread), 0.05f).Normalized();
    const Vector3 elbow = shoulder + upperDir * 0.2f;
    // The forearm swings out 1.3 times as far, 0.455 for a spread of 0.35, which bends the elbow.
    const Vector3 lowerDir = Vector3(side * std::sin(armSpread * 1.3f), -std::cos(armSpread * 1.3f), 0.15f).Normalized();
    const Vector3 wrist = elbow + lowerDir * 0.18f;
    part(m.capsule, (shoulder + elbow) * 0.5f, UpTo(upperDir), {0.1f, 0.14f, 0.1f}, shirt);
    part(m.capsule, (elbow + wrist) * 0.5f, UpTo(lowerDir), {0.085f, 0.12f, 0.085f}, skin);
    part(m.smallSphere, wrist + lowerDir * 0.03f, {}, {0.1f, 0.1f, 0.1f}, skin);
    // Leg: hip, knee, foot.
    const Vector3 hip{side * 0.08f, -0.02f, 0};
    const Vector3 thighDir = Vector3(side * std::sin(legSpread), -std::cos(legSpread), 0).Normalized();
    const Vector3 knee = hip + thighDir * 0.24f;
    // Normalising first makes the shin exactly 0.22 long despite its slight outward slant.
    const Vector3 ankle = knee + Vector3(side * 0.02f, -0.22f, 0).Normalized() * 0.22f;
    part(m.capsule, (hip + knee) * 0.5f, UpTo(thighDir), {0.13f, 0.16f, 0.13f}, pants);
    part(m.capsule, (knee + ankle) * 0.5f, UpTo(ankle - knee), {0.1f, 0.14f, 0.1f}, pants);
    part(m.roundedBox, ankle + Vector3(0, -0.02f, 0.04f), {}, {0.09f, 0.06f, 0.15f}, {0.95f, 0.95f, 0.97f});
  }
}

// Fills the frame in a fixed order: room, bed and lamp, ragdolls, then faces and motes. The
// outline loop relies on this, because it marks whatever a ragdoll has just appended. Every
// position comes from constants or the loop index, so each run draws the same picture.
Scene BuildBedroom(Renderer& renderer, const Meshes& m) {
  Scene scene;
  RenderFrame& f = scene.frame;
  f.camera.position = {0, 5.2f, -3.0f};
  // A positive turn about x tips +z downwards, here by 56 degrees to roughly (0, -0.83, 0.56).
  f.camera.rotation = AxisAngle({1, 0, 0}, 56);
  f.camera.fieldOfView = 48;
  f.camera.nearClip = 0.1f;
  f.camera.farClip = 40;
  f.light.direction = {0.5f, -1, 0.35f};
  f.light.color = {1, 0.96f, 0.9f};
  f.light.intensity = 1.05f;
  f.clearColor = {0.86f, 0.8f, 0.9f};

  auto fixed = [&](MeshHandle mesh, Vector3 pos, Vector3 scale, Color color, bool casts) {
    DrawItem item = Item(mesh, Matrix4x4::TRS(pos, {}, scale), color, 0.1f);
    item.castShadows = casts;
    f.items.push_back(item);
  };
  // Creates a new mesh for each piece and records its handle, which the Bench destructor needs to
  // release it.
  auto furniture = [&](Vector3 pos, Vector3 size, float radius, Color color, bool casts) {
    scene.furnitureMeshes.push_back(renderer.CreateMesh(MakeRoundedBox(size, radius, 3)));
    fixed(scene.furnitureMeshes.back(), pos, Vector3::One(), color, casts);
  };
  // Room: floor, rug, three walls and a skirting line.
  fixed(m.plane, {0, 0, 0}, {1.2f, 1, 1.2f}, {0.86f, 0.72f, 0.6f}, false);
  // Centred at half its thickness, so it rests on y = 0 and its top lies 0.01 above the floor
  // plane, enough to keep the two surfaces from coinciding.
  furniture({0, 0.005f, -0.6f}, {3.4f, 0.01f, 2.2f}, 0.005f, {0.72f, 0.84f, 0.8f}, false);
  fixed(m.box, {0, 2, 3.3f}, {8, 4, 0.2f}, {0.98f, 0.9f, 0.84f}, false);
  fixed(m.box, {-3.6f, 2, 0}, {0.2f, 4, 8}, {0.94f, 0.86f, 0.86f}, false);
  fixed(m.box, {3.6f, 2, 0}, {0.2f, 4, 8}, {0.94f, 0.86f, 0.86f}, false);
  // Reaches from z = 3.155 to 3.205, so it stands out from the wall face at 3.2 and its back is
  // sunk into the wall.
  fixed(m.box, {0, 0.08f, 3.18f}, {8, 0.16f, 0.05f}, {1, 1, 1}, false);
  // Bed: frame, mattress, blanket, headboard, pillows.
  furniture({0, 0.2f, 0.5f}, {3.0f, 0.3f, 2.9f}, 0.08f, {0.7f, 0.55f, 0.45f}, true);
  // The layers overlap slightly, leaving no gap between them: the frame ends at y = 0.35 and the
  // mattress starts at 0.325, then the mattress ends at 0.575 and the blanket starts at 0.57.
  furniture({0, 0.45f, 0.5f}, {2.9f, 0.25f, 2.8f}, 0.1f, {0.97f, 0.97f, 1.0f}, true);
  furniture({0, 0.6f, -0.3f}, {2.95f, 0.06f, 1.25f}, 0.03f, {0.62f, 0.75f, 0.95f}, true);
  furniture({0, 0.85f, 1.95f}, {3.1f, 1.1f, 0.14f}, 0.07f, {0.7f, 0.55f, 0.45f}, true);
  for (int i = 0; i < 5; ++i)
    fixed(m.roundedBox, {-1.16f + 0.58f * float(i), 0.63f, 1.55f}, {0.48f, 0.12f, 0.3f}, {1, 0.93f, 0.95f}, true);
  // A lamp on a side table.
  fixed(m.cylinder, {1.95f, 0.3f, 1.7f}, {0.5f, 0.3f, 0.5f}, {0.9f, 0.8f, 0.95f}, true);
  fixed(m.sphere, {1.95f, 0.85f, 1.7f}, {0.35f, 0.35f, 0.35f}, {1, 0.95f, 0.7f}, true);
  // back() is the sphere added just above, so nothing may be inserted between the two lines.
  f.items.back().material.emission = {0.5f, 0.45f, 0.2f};

  const Color shirts[5] = {{1, 0.62f, 0.66f}, {0.62f, 0.8f, 1}, {0.72f, 0.92f, 0.66f}, {1, 0.85f, 0.5f}, {0.8f, 0.7f, 1}};
  const Color pants[5] = {
      {0.45f, 0.5f, 0.75f}, {0.95f, 0.6f, 0.7f}, {0.5f, 0.6f, 0.85f}, {0.6f, 0.75f, 0.9f}, {0.95f, 0.7f, 0.55f}};
  const Color skins[5] = {
      {1, 0.85f, 0.74f}, {0.96f, 0.78f, 0.66f}, {0.85f, 0.65f, 0.5f}, {1, 0.88f, 0.8f}, {0.7f, 0.52f, 0.4f}};
  // The right-hand turn applies first: -90 about x lays the body down face up with its head
  // towards -z, then 180 about y swings the head round to +z, where the pillows are.
  const Quaternion lying = AxisAngle({0, 1, 0}, 180) * AxisAngle({1, 0, 0}, -90);
  for (int i = 0; i < 5; ++i) {
    // The same spacing as the pillows, from -1.16 to 1.16, so each head gets its own.
    const float x = -1.16f + 0.58f * float(i);
    // Fans the bodies out by -12, -6, 0, 6 and 12 degrees.
    const Quaternion turn = AxisAngle({0, 1, 0}, float(i - 2) * 6) * lying;
    const Matrix4x4 root = Matrix4x4::TRS({x, 0.7f, 0.85f}, turn, Vector3::One());
    // An index and not a pointer, since adding parts can reallocate the item vector.
    const size_t first = f.items.size();
    // The remainders vary the poses: arms spread by 0.35, 0.47 or 0.59, legs by 0.12 or 0.17.
    AddRagdoll(scene, m, root, shirts[i], pants[i], skins[i], 0.35f + 0.12f * float(i % 3), 0.12f + 0.05f * float(i % 2));
    if (i == 4)  // the angry partner on the right is highlighted
      for (size_t k = first; k < f.items.size(); ++k) {
        // Faces are appended in a later loop, so the outline covers the 16 body parts alone.
        f.items[k].outlineStrength = 1;
        f.items[k].outlineColor = {1, 0.45f, 0.35f};
      }
  }
  // Faces: the player (middle) awake and grinning, the others asleep.
  for (int i = 0; i < 5; ++i) {
    // The scene keeps each face alive for as long as its frame is drawn; the draw items go into
    // the same list as the bodies.
    auto face = std::make_unique<FaceMesh>(renderer);
    if (i == 2) {
      face->SetBlendShapeWeight(int(FaceShape::Smile), 100);
      face->SetBlendShapeWeight(int(FaceShape::MouthOpen), 45);
    } else if (i == 4) {
      face->SetBlendShapeWeight(int(FaceShape::Angry), 100);
      face->SetBlendShapeWeight(int(FaceShape::MouthOpen), 30);
    } else {
      face->SetBlendShapeWeight(int(FaceShape::EyesClosed), 100);
      face->SetBlendShapeWeight(int(FaceShape::MouthOpen), i == 1 ? 25 : 0);
    }
    face->AppendDrawItems(scene.heads[size_t(i)], f.items);
    scene.faces.push_back(std::move(face));
  }
  // A few sleepy dust motes over the bed.
  for (int i = 0; i < 12; ++i) {
    Billboard b;
    // Spreads the motes over x from -1.4 to 1.35, with heights within 0.15 of 1.0 and four
    // repeating depths.
    b.position = {-1.4f + 0.25f * float(i), 1.0f + 0.15f * std::sin(float(i)), 0.2f + 0.1f * float(i % 4)};
    b.size = 0.06f + 0.02f * float(i % 3);
    b.color = {1, 1, 0.9f, 0.6f};
    f.billboards.push_back(b);
  }
  return scene;
}

struct Bench {
  // Declared before the renderer that is built on it, so it is destroyed after it.
  std::unique_ptr<RenderWindow> window;
  std::unique_ptr<Renderer> renderer;
  Meshes meshes;
  Scene scene;
  bench::FrameTimeFigures withShadows, withoutShadows;
  std::vector<double> frameTimes;

  Bench() {
    window =
        std::make_unique<RenderWindow>(RenderWindowConfig{.mode = RenderMode::Offscreen, .width = 720, .height = 1280});
    renderer = std::make_unique<Renderer>(*window);
    // The primitives at their default tessellation.
    meshes.sphere = renderer->CreateMesh(MakeSphere());
    meshes.smallSphere = renderer->CreateMesh(MakeSphere(0.5f, 8, 6));  // hands: a few pixels across
    meshes.capsule = renderer->CreateMesh(MakeCapsule());
    meshes.roundedBox = renderer->CreateMesh(MakeRoundedBox(Vector3::One(), 0.2f));
    meshes.box = renderer->CreateMesh(MakeBox());
    meshes.plane = renderer->CreateMesh(MakePlane());
    meshes.cylinder = renderer->CreateMesh(MakeCylinder());
    // Has to follow the mesh creation, because the draw items copy the handles.
    scene = BuildBedroom(*renderer, meshes);
  }
  // Runs while the renderer member still exists. The faces were made with that renderer, so they
  // are dropped before it, and the mesh handles are given back explicitly.
  ~Bench() {
    scene.faces.clear();
    for (MeshHandle h : scene.furnitureMeshes) renderer->DestroyMesh(h);
    for (MeshHandle h : {meshes.sphere, meshes.smallSphere, meshes.capsule, meshes.roundedBox, meshes.box, meshes.plane,
                         meshes.cylinder})
      renderer->DestroyMesh(h);
  }
};

Bench& TheBench() {
  // Built on the first call and shared by both shadow settings and main, so window, meshes and
  // scene are set up once per process.
  static Bench bench;
  return bench;
}

void BM_RenderBedroomFrame(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.renderer->HasGL()) {
    state.SkipWithError("no GL context (offscreen driver unavailable)");
    return;
  }
  RenderFrame& frame = b.scene.frame;
  const bool shadows = state.range(0) != 0;
  // Stays set in the shared scene after the run, so whoever renders next must choose its own
  // value.
  frame.light.shadows = shadows;
  b.renderer->Render(frame);  // warm-up: shader variants, first-use allocations
  b.renderer->Finish();
  std::vector<double>& times = b.frameTimes;
  times.clear();
  // Done before the allocation count starts, so recording the times adds no allocation for the
  // first 4,096 frames.
  times.reserve(4096);
  const long long allocsBefore = AllocationCount();
  for (auto _ : state) {
    // Each frame is timed separately, because the median and 99th percentile need the single
    // values and not their sum.
    const auto start = std::chrono::steady_clock::now();
    b.renderer->Render(frame);
    b.renderer->Finish();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  const long long allocs = AllocationCount() - allocsBefore;
  // Kept in the shared Bench under the matching shadow setting, for main to print after the run.
  const bench::FrameTimeFigures figures = bench::Summarize(times);
  (shadows ? b.withShadows : b.withoutShadows) = figures;
  const double ms = figures.median;
  const RenderStats& s = b.renderer->LastFrameStats();
  state.counters["median_frame_ms"] = ms;
  state.counters["p99_frame_ms"] = figures.p99;
  state.counters["fastest_frame_ms"] = figures.fastest;
  state.counters["target_ms"] = kTargetMs;
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}
// The runs go with shadows first, then without. The 2 second minimum is set only when FixedFrames
// returns false.
BENCHMARK(BM_RenderBedroomFrame)->Arg(1)->Arg(0)->ArgName("shadows")->Unit(benchmark::kMillisecond)->Apply([](auto* b) {
  if (!bench::FixedFrames(b)) b->MinTime(2.0);
});

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  // Must come before Initialize, which strips the flags it knows from argv: the child processes
  // are started with the same argv and need them. It also precedes TheBench, so the parent ends
  // here without creating a GL context, while a child gets -1 and carries on.
  if (const int status = bench::RunPerRasterizerThreadCount(argv); status >= 0) return status;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  Bench& b = TheBench();
  if (b.renderer->HasGL()) {
    // LP_NUM_THREADS is certain to be set by now, since without it the program has already
    // returned above.
    std::printf(
        "render frame, 720x1280 offscreen on %s, %dx MSAA, LP_NUM_THREADS=%s: %d body renderers + %zu other items\n",
        b.window->GLRendererName().c_str(), b.renderer->MsaaSamples(), std::getenv("LP_NUM_THREADS"),
        b.scene.bodyRenderers, b.scene.frame.items.size() - size_t(b.scene.bodyRenderers));
    const bench::FrameTimeFigures& f = b.withShadows;
    std::printf("  with shadows: median %.2f ms (target < %.1f ms with 2 threads)%s, 99th percentile %.2f ms\n",
                f.median, kTargetMs, f.median > 0 && f.median < kTargetMs ? "" : "  ** over target **", f.p99);
    std::printf("  without shadows: median %.2f ms, 99th percentile %.2f ms (reference)\n", b.withoutShadows.median,
                b.withoutShadows.p99);
    if (const char* shot = std::getenv("DUVETTA_BENCH_SCREENSHOT")) {
      // The last benchmark run turns shadows off, so they are switched on again and a new frame is
      // rendered for the picture.
      b.scene.frame.light.shadows = true;
      b.renderer->Render(b.scene.frame);
      std::printf("  screenshot %s: %s\n", shot, b.renderer->SavePng(shot) ? "written" : "failed");
    }
  }
  benchmark::Shutdown();
  return 0;
}
