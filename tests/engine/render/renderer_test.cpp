#include <gtest/gtest.h>

#include <stb/stb_image_write.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "render_fixture.h"

namespace duvetta::test {
namespace {

using RendererTest = RenderFixture;

TEST_F(RendererTest, BoxOnFloorShowsItsColourTheClearColourAndAShadow) {
  RenderFrame frame = BoxOnFloorFrame();
  renderer_->Render(frame);
  const PixelImage image = renderer_->ReadPixels();
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);

  const Rgb box = PixelOf(image, frame, {0, 0.5f, -0.5f});  // middle of the front face
  EXPECT_GT(box.r, box.g + 60);
  EXPECT_GT(box.r, box.b + 60);

  // The top rows look over the floor's far edge into the clear colour.
  const Rgb sky = PixelAt(image, 2, kHeight - 3);
  EXPECT_LE(Difference(sky, {140, 179, 230}), 6) << sky.r << " " << sky.g << " " << sky.b;

  // The light travels towards +x and +z: the floor beside the box on +x is in
  // its shadow, the same distance on -x is lit.
  const Rgb shadowed = PixelOf(image, frame, {0.85f, 0, 0.1f});
  const Rgb lit = PixelOf(image, frame, {-0.85f, 0, 0.1f});
  EXPECT_LT(Luma(shadowed) * 10, Luma(lit) * 8) << Luma(shadowed) << " vs " << Luma(lit);

  // Without shadows the same spot is as bright as its mirror image.
  frame.light.shadows = false;
  renderer_->Render(frame);
  const PixelImage unshadowed = renderer_->ReadPixels();
  EXPECT_LE(std::abs(Luma(PixelOf(unshadowed, frame, {0.85f, 0, 0.1f})) - Luma(lit)), 12);

  const RenderStats& stats = renderer_->LastFrameStats();
  EXPECT_EQ(stats.triangles, 2 + 12);
}

// The shadow's strength scales the direct light it takes away, and a white
// texture leaves the surface as it is, in shadow or in light.
TEST_F(RendererTest, ShadowStrengthScalesTheShadowOnPlainAndTexturedSurfaces) {
  const uint8_t white[4] = {255, 255, 255, 255};
  const TextureHandle tex = renderer_->CreateTexture(1, 1, white, {.smooth = false, .mipmaps = false});
  const Vector3 inShadow{0.85f, 0, 0.1f}, inLight{-0.85f, 0, 0.1f};
  int previous = 1 << 30;
  for (float strength : {0.0f, 0.5f, 1.0f}) {
    RenderFrame frame = BoxOnFloorFrame();
    frame.light.shadowStrength = strength;
    renderer_->Render(frame);
    const PixelImage plain = renderer_->ReadPixels();
    frame.items[0].material.texture = tex;
    renderer_->Render(frame);
    const PixelImage textured = renderer_->ReadPixels();

    const int shadowed = Luma(PixelOf(plain, frame, inShadow)), lit = Luma(PixelOf(plain, frame, inLight));
    if (strength == 0) {
      EXPECT_LE(std::abs(shadowed - lit), 12) << shadowed << " vs " << lit;
    }
    EXPECT_LT(shadowed + 10, previous) << "strength " << strength;  // darker with each step
    previous = shadowed;
    for (Vector3 spot : {inShadow, inLight})
      EXPECT_LE(Difference(PixelOf(textured, frame, spot), PixelOf(plain, frame, spot)), 3) << "strength " << strength;
  }
  renderer_->DestroyTexture(tex);
}

// The shadow map is kept while nothing changes; each change a caster can go
// through must still move its shadow. The map's sphere is fixed, so only the
// casters tell the frames apart.
TEST_F(RendererTest, ShadowsFollowCastersThatMoveOrChangeShape) {
  const MeshHandle box = renderer_->CreateMesh(MakeBox());
  RenderFrame frame = BoxOnFloorFrame(box, plane_);
  frame.light.shadowCenter = {0, 0.5f, 0};
  frame.light.shadowRadius = 4;
  const Vector3 spot{0.85f, 0, 0.1f};  // in the box's shadow where it stands at first
  auto spotLuma = [&] {
    renderer_->Render(frame);
    return Luma(PixelOf(renderer_->ReadPixels(), frame, spot));
  };
  const int shadowed = spotLuma();
  frame.light.shadows = false;
  const int lit = spotLuma();
  frame.light.shadows = true;
  ASSERT_LT(shadowed * 10, lit * 8);
  EXPECT_EQ(spotLuma(), shadowed);  // drawn again from the kept map

  DrawItem& caster = frame.items[1];
  struct Step {
    const char* change;
    std::function<void()> apply;
    bool inShadow;
  };
  const Step steps[] = {
      {"moved away",
       [&] {
         caster.world = Matrix4x4::Translate({-2.5f, 0.5f, 0});
       },
       false},
      {"moved back",
       [&] {
         caster.world = Matrix4x4::Translate({0, 0.5f, 0});
       },
       true},
      {"shrunk in place",
       [&] {
         renderer_->UpdateMesh(box, MakeBox({0.05f, 0.05f, 0.05f}));
       },
       false},
      {"grown again", [&] { renderer_->UpdateMesh(box, MakeBox()); }, true},
      {"no longer casting", [&] { caster.castShadows = false; }, false},
  };
  for (const Step& step : steps) {
    step.apply();
    const int luma = spotLuma();
    if (step.inShadow)
      EXPECT_LE(std::abs(luma - shadowed), 3) << step.change << ": " << luma;
    else
      EXPECT_LE(std::abs(luma - lit), 12) << step.change << ": " << luma;
  }
  renderer_->DestroyMesh(box);
}

TEST_F(RendererTest, OutlineDrawsARingAroundTheSilhouetteFadedByStrength) {
  RenderFrame frame = BoxOnFloorFrame();
  frame.outlineWidth = 3;
  renderer_->Render(frame);
  const PixelImage off = renderer_->ReadPixels();

  DrawItem& box = frame.items[1];
  box.outlineColor = {1, 0.9f, 0.1f};
  auto renderWithStrength = [&](float strength) {
    box.outlineStrength = strength;
    renderer_->Render(frame);
    return renderer_->ReadPixels();
  };
  const PixelImage full = renderWithStrength(1);
  const PixelImage half = renderWithStrength(0.5f);
  const PixelImage none = renderWithStrength(0);
  EXPECT_EQ(none.rgba, off.rgba) << "strength 0 must draw no outline";

  // Where the images differ the outline colour shows, only in a thin band just
  // outside the box: the box's own pixels and the far floor are untouched.
  const Vector3 centre = frame.camera.WorldToScreenPoint({0, 0.5f, 0}, ScreenSize());
  int changed = 0, yellowish = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Rgb a = PixelAt(off, x, y), b = PixelAt(full, x, y);
      if (Difference(a, b) < 30) continue;
      ++changed;
      if (b.r > 200 && b.g > 170 && b.b < 120) ++yellowish;
      EXPECT_LT(std::hypot(x - centre.x, y - centre.y), kWidth * 0.35f)
          << "changed far from the box at " << x << "," << y;
    }
  EXPECT_GT(changed, 100);
  EXPECT_GT(yellowish, changed / 2);
  EXPECT_EQ(Difference(PixelOf(full, frame, {0, 0.5f, -0.5f}), PixelOf(off, frame, {0, 0.5f, -0.5f})), 0);

  // Half strength lands between no outline and full outline.
  int between = 0, ringPixels = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Rgb a = PixelAt(off, x, y), b = PixelAt(full, x, y), h = PixelAt(half, x, y);
      if (Difference(a, b) < 60) continue;
      ++ringPixels;
      if (Difference(h, a) > 10 && Difference(h, b) > 10) ++between;
    }
  EXPECT_GT(between, ringPixels * 3 / 4);
}

TEST_F(RendererTest, ColourFilterMultipliesTheImage) {
  RenderFrame frame = BoxOnFloorFrame();
  renderer_->Render(frame);
  const PixelImage plain = renderer_->ReadPixels();
  frame.colorFilter = {1, 0.5f, 0.5f};
  renderer_->Render(frame);
  const PixelImage tinted = renderer_->ReadPixels();

  // The filter works in linear light: a channel times 0.5 in sRGB terms.
  for (Vector3 p : {Vector3{0, 0.5f, -0.5f}, Vector3{-1.5f, 0, 0}}) {
    const Rgb a = PixelOf(plain, frame, p), b = PixelOf(tinted, frame, p);
    EXPECT_LE(std::abs(a.r - b.r), 2);
    const float expectedG =
        Math::LinearToGammaSpace(Math::GammaToLinearSpace(a.g / 255.0f) * Math::GammaToLinearSpace(0.5f)) * 255;
    EXPECT_NEAR(b.g, expectedG, 3);
    EXPECT_LT(b.b, a.b);
  }
  // The clear colour where nothing covers it is filtered the same way.
  const Rgb skyPlain = PixelAt(plain, 2, kHeight - 3), skyTinted = PixelAt(tinted, 2, kHeight - 3);
  EXPECT_LE(std::abs(skyPlain.r - skyTinted.r), 2);
  EXPECT_LT(skyTinted.g + 20, skyPlain.g);

  // The vignette darkens the corners, not the middle.
  frame.colorFilter = Color::White();
  frame.vignette = 1;
  renderer_->Render(frame);
  const PixelImage vignetted = renderer_->ReadPixels();
  EXPECT_LE(Difference(PixelAt(vignetted, kWidth / 2, kHeight / 2), PixelAt(plain, kWidth / 2, kHeight / 2)), 2);
  EXPECT_LT(Luma(PixelAt(vignetted, 2, kHeight - 3)) + 30, Luma(skyPlain));
  EXPECT_LT(Luma(PixelAt(vignetted, 2, 2)) + 30, Luma(PixelAt(plain, 2, 2)));
}

TEST_F(RendererTest, FaceWithClosedEyesLooksDifferentFromOpenEyes) {
  MeshHandle head = renderer_->CreateMesh(MakeSphere(1));
  RenderFrame frame;
  frame.camera.position = {0, 0, 3.2f};
  frame.camera.rotation = AxisAngle({0, 1, 0}, 180);  // looking back along -z at the face
  frame.camera.fieldOfView = 40;
  frame.vignette = 0;
  frame.light.direction = {0.2f, -0.5f, -1};
  {
    FaceMesh face(*renderer_);
    auto render = [&](float eyesClosed) {
      face.SetBlendShapeWeight(int(FaceShape::EyesClosed), eyesClosed);
      frame.Clear();
      DrawItem skin;
      skin.mesh = head;
      skin.material.baseColor = {1, 0.85f, 0.75f};
      frame.items.push_back(skin);
      face.AppendDrawItems(Matrix4x4::Identity(), frame.items);
      renderer_->Render(frame);
      return renderer_->ReadPixels();
    };
    const PixelImage open = render(0);
    const PixelImage closed = render(100);
    // The eye sits at x = +-0.36 head radii, a little above the middle.
    int darkOpen = 0, darkClosed = 0;
    const FaceStyle style;
    for (float side : {-1.0f, 1.0f}) {
      const Vector3 eye =
          frame.camera.WorldToScreenPoint({side * style.eyeSpacing, style.eyeHeight + 0.05f, 1}, ScreenSize());
      for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
          darkOpen += Luma(PixelAt(open, int(eye.x) + dx, int(eye.y) + dy)) < 80;
          darkClosed += Luma(PixelAt(closed, int(eye.x) + dx, int(eye.y) + dy)) < 80;
        }
    }
    EXPECT_GT(darkOpen, 30) << "open eyes are dark ovals";
    EXPECT_LT(darkClosed, darkOpen / 3) << "closed eyes are thin lids below the eye's middle";
    EXPECT_EQ(render(0).rgba, open.rgba) << "opened again (its meshes rebuilt in place), the face looks as before";
    EXPECT_EQ(renderer_->MeshCount(), 3 + int(FaceMesh::Part::Count));
  }
  EXPECT_EQ(renderer_->MeshCount(), 3) << "the face frees its meshes";
  renderer_->DestroyMesh(head);
}

TEST_F(RendererTest, StaleHandlesAreInvalidAndDrawNothing) {
  const MeshHandle extra = renderer_->CreateMesh(MakeSphere());
  renderer_->DestroyMesh(extra);
  EXPECT_FALSE(renderer_->IsValid(extra));
  const MeshHandle reused = renderer_->CreateMesh(MakeSphere());
  EXPECT_EQ(reused.index, extra.index);
  EXPECT_NE(reused, extra);

  RenderFrame frame = BoxOnFloorFrame();
  frame.items[1].mesh = extra;  // the box now points at a destroyed mesh
  renderer_->Render(frame);
  EXPECT_EQ(renderer_->LastFrameStats().triangles, 2) << "only the floor is drawn";
  renderer_->DestroyMesh(reused);
  renderer_->DestroyMesh(reused);  // twice is harmless
  CaptureLog log;
  EXPECT_FALSE(renderer_->CreateMesh(MeshData{}).generation) << "invalid data gives the empty handle";
  EXPECT_EQ(log.Count(LogLevel::Error, "mesh data is not valid"), 1);
}

// A mesh with a coarse stand-in is drawn coarse (lit, in the shadow map and
// as an outline hull) only while it looks smaller than the given radius.
TEST_F(RendererTest, CoarseStandInDrawsWhileTheMeshLooksSmall) {
  const MeshHandle fine = renderer_->CreateMesh(MakeSphere(0.5f, 16, 12));
  const MeshHandle coarse = renderer_->CreateMesh(MakeSphere(0.5f, 6, 4));
  const int fineTriangles = int(MakeSphere(0.5f, 16, 12).indices.size() / 3);
  const int coarseTriangles = int(MakeSphere(0.5f, 6, 4).indices.size() / 3);
  RenderFrame frame = BoxOnFloorFrame(fine, plane_);
  frame.items[1].outlineStrength = 1;
  const Vector3 eye = frame.camera.position;
  // The sphere's bounding radius in pixels at a distance along the view.
  const float perUnit = float(kHeight) / (2 * std::tan(frame.camera.fieldOfView * 0.5f * 3.14159265f / 180));
  const float boundsRadius = std::sqrt(3.0f) * 0.5f;
  auto sphereAt = [&](float distance) {
    frame.items[1].world = Matrix4x4::Translate(eye + frame.camera.Forward() * distance);
    renderer_->Render(frame);
    return renderer_->LastFrameStats().triangles - 2;  // less the floor
  };
  const float nearDistance = 4, farDistance = 40;
  const float threshold = boundsRadius * perUnit / ((nearDistance + farDistance) * 0.5f);
  EXPECT_EQ(sphereAt(nearDistance), fineTriangles) << "no stand-in set yet";
  renderer_->SetCoarseMesh(fine, coarse, threshold);
  EXPECT_EQ(sphereAt(nearDistance), fineTriangles) << "looks big: the mesh itself";
  EXPECT_EQ(sphereAt(farDistance), coarseTriangles) << "looks small: the stand-in";
  renderer_->SetCoarseMesh(fine, MeshHandle{}, threshold);
  EXPECT_EQ(sphereAt(farDistance), fineTriangles) << "an empty stand-in is dropped";
  renderer_->SetCoarseMesh(fine, coarse, threshold);
  renderer_->DestroyMesh(coarse);
  EXPECT_EQ(sphereAt(farDistance), fineTriangles) << "a freed stand-in is never drawn";
  renderer_->DestroyMesh(fine);
}

// The shadow map picks the stand-in by the caster's size in its own texels:
// here a stand-in too small to shadow anything shows which one was drawn.
TEST_F(RendererTest, ShadowMapDrawsTheStandInWhileTheCasterIsSmallInTexels) {
  const MeshHandle box = renderer_->CreateMesh(MakeBox());
  const MeshHandle speck = renderer_->CreateMesh(MakeBox({0.01f, 0.01f, 0.01f}));
  renderer_->SetCoarseMesh(box, speck, 200);  // texels of bounding radius (the box's is 0.87)
  RenderFrame frame = BoxOnFloorFrame(box, plane_);
  frame.light.shadowCenter = {0, 0.5f, 0};
  const Vector3 spot{0.85f, 0, 0.1f};  // in the box's shadow
  auto spotLuma = [&](float mapRadius) {
    frame.light.shadowRadius = mapRadius;
    renderer_->Render(frame);
    return Luma(PixelOf(renderer_->ReadPixels(), frame, spot));
  };
  const int fine = spotLuma(1.5f);    // 0.87 / (3 / 1024) = 297 texels: the box itself
  const int coarse = spotLuma(4.0f);  // 0.87 / (8 / 1024) = 111 texels: the speck
  frame.light.shadows = false;
  const int lit = spotLuma(4.0f);
  EXPECT_LT(fine * 10, lit * 8) << "the box shadows the spot";
  EXPECT_LE(std::abs(coarse - lit), 12) << "the speck does not";
  renderer_->DestroyMesh(speck);
  renderer_->DestroyMesh(box);
}

TEST_F(RendererTest, QuadsUseBottomLeftPixelsAndClipToTheScissor) {
  // A 2x1 texture: red on the left, blue on the right.
  const uint8_t texels[] = {255, 0, 0, 255, 0, 0, 255, 255};
  const TextureHandle tex = renderer_->CreateTexture(2, 1, texels, {.smooth = false, .mipmaps = false});
  RenderFrame frame = BoxOnFloorFrame();
  renderer_->Render(frame);
  renderer_->DrawQuad2D({10, 20, 40, 10}, {0, 0, 1, 1}, tex, Color::White());
  renderer_->SetScissor2D({100, 0, 10, 160});
  renderer_->DrawQuad2D({90, 100, 40, 40}, {0, 0, 1, 1}, {}, {0, 1, 0, 1});
  renderer_->ClearScissor2D();
  const PixelImage image = renderer_->ReadPixels();

  EXPECT_EQ(Difference(PixelAt(image, 15, 25), {255, 0, 0}), 0);
  EXPECT_EQ(Difference(PixelAt(image, 45, 25), {0, 0, 255}), 0);
  EXPECT_GT(Difference(PixelAt(image, 15, 32), {255, 0, 0}), 100) << "the quad ends at y = 30";
  EXPECT_EQ(Difference(PixelAt(image, 105, 120), {0, 255, 0}), 0);
  EXPECT_GT(Difference(PixelAt(image, 95, 120), {0, 255, 0}), 100) << "clipped by the scissor";
  EXPECT_EQ(renderer_->LastFrameStats().quads2D, 2);
  renderer_->DestroyTexture(tex);
  EXPECT_EQ(renderer_->TextureCount(), 0);
}

TEST_F(RendererTest, BillboardsTintTheirPixelsAndAddWhenAdditive) {
  RenderFrame frame = BoxOnFloorFrame();
  renderer_->Render(frame);
  const PixelImage before = renderer_->ReadPixels();
  const Vector3 spot{-1.2f, 0.3f, -1};
  Billboard b;
  b.position = spot;
  b.size = 0.5f;
  b.color = {0.1f, 0.9f, 0.2f};
  frame.billboards.push_back(b);
  b.position = {1.2f, 0.3f, -1};
  b.additive = true;
  b.color = {0.5f, 0.5f, 0.5f};
  frame.billboards.push_back(b);
  renderer_->Render(frame);
  const PixelImage after = renderer_->ReadPixels();

  const Rgb dot = PixelOf(after, frame, spot);
  EXPECT_GT(dot.g, dot.r + 80) << "the centre of a soft dot is nearly opaque";
  const Rgb added = PixelOf(after, frame, b.position), under = PixelOf(before, frame, b.position);
  EXPECT_GT(Luma(added), Luma(under) + 20);
  EXPECT_EQ(renderer_->LastFrameStats().billboards, 2);
}

TEST_F(RendererTest, SavePngWritesTheImageAndMissingFilesAreReported) {
  RenderFrame frame = BoxOnFloorFrame();
  renderer_->Render(frame);
  const std::string path = (std::filesystem::temp_directory_path() / "duvetta_render_test.png").string();
  ASSERT_TRUE(renderer_->SavePng(path));
  const PixelImage back = LoadPng(path);
  EXPECT_EQ(back.rgba, renderer_->ReadPixels().rgba);
  std::remove(path.c_str());

  CaptureLog log;
  EXPECT_TRUE(renderer_->LoadTexture("/no/such/texture.png").IsEmpty());
  EXPECT_EQ(log.Count(LogLevel::Error, "/no/such/texture.png"), 1);
  EXPECT_FALSE(renderer_->SavePng("/no/such/folder/shot.png"));
  EXPECT_EQ(log.Count(LogLevel::Error, "/no/such/folder/shot.png"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "GL error"), 0);
}

TEST_F(RendererTest, SavedPngsAreAQuarterSmallerThanStbWritesThem) {
  RenderFrame frame = BoxOnFloorFrame();
  renderer_->Render(frame);
  const PixelImage image = renderer_->ReadPixels();
  const std::string path = (std::filesystem::temp_directory_path() / "duvetta_render_small.png").string();
  ASSERT_TRUE(SavePng(path, image));
  const uintmax_t saved = std::filesystem::file_size(path);
  EXPECT_EQ(LoadPng(path).rgba, image.rgba) << "the same pixels";
  std::remove(path.c_str());
  int stbBytes = 0;
  ASSERT_TRUE(stbi_write_png_to_func([](void* count, void*, int size) { *static_cast<int*>(count) += size; }, &stbBytes,
                                     image.width, image.height, 4, image.rgba.data(), image.width * 4));
  EXPECT_LT(double(saved), 0.8 * stbBytes) << saved << " bytes against stb's " << stbBytes;
}

// Pixels unlike both horizontal neighbours: the blended steps of an
// antialiased edge (a hard edge has none).
int BlendedEdgePixels(const PixelImage& image) {
  int count = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 1; x + 1 < image.width; ++x) {
      const Rgb p = PixelAt(image, x, y);
      if (Difference(p, PixelAt(image, x - 1, y)) > 40 && Difference(p, PixelAt(image, x + 1, y)) > 40) ++count;
    }
  return count;
}

TEST_F(RendererTest, MultisamplingBlendsEdgesAndASecondWindowWorksBesideTheFirst) {
  ASSERT_EQ(renderer_->MsaaSamples(), 4);
  RenderFrame frame = BoxOnFloorFrame();
  renderer_->Render(frame);
  const int smooth = BlendedEdgePixels(renderer_->ReadPixels());
  int hard = 0;
  {
    RenderWindow plainWindow({.mode = RenderMode::Offscreen, .width = kWidth, .height = kHeight, .msaaSamples = 0});
    Renderer plain(plainWindow);
    EXPECT_EQ(plain.MsaaSamples(), 1);
    const MeshHandle box = plain.CreateMesh(MakeBox()), floor = plain.CreateMesh(MakePlane(6, 6));
    plain.Render(BoxOnFloorFrame(box, floor));
    hard = BlendedEdgePixels(plain.ReadPixels());
    plain.DestroyMesh(box);
    plain.DestroyMesh(floor);
  }
  EXPECT_GT(smooth, 2 * hard + 10) << smooth << " blended pixels with MSAA, " << hard << " without";
  // The first renderer carries on in its own context.
  renderer_->Render(frame);
  EXPECT_EQ(BlendedEdgePixels(renderer_->ReadPixels()), smooth);
}

// A scene drawn at a smaller scale still fills the whole output, looks the same but for its
// edges, and the 2D quads over it keep the output's full sharpness; scale 1 is the picture of
// before. With and without multisampling (a multisampled scene is resolved before it is scaled).
TEST_F(RendererTest, ASceneAtASmallerScaleFillsTheOutputAndTheQuadsStaySharp) {
  RenderWindow plainWindow({.mode = RenderMode::Offscreen, .width = kWidth, .height = kHeight, .msaaSamples = 0});
  Renderer plain(plainWindow);
  const MeshHandle box = plain.CreateMesh(MakeBox()), floor = plain.CreateMesh(MakePlane(6, 6));
  struct Case {
    const char* name;
    Renderer& renderer;
    RenderFrame frame;
  };
  for (Case c : {Case{"multisampled", *renderer_, BoxOnFloorFrame()}, Case{"plain", plain, BoxOnFloorFrame(box, floor)}}) {
    SCOPED_TRACE(c.name);
    Renderer& r = c.renderer;
    // Two green depth-tested quads just in front of the far plane: hidden on the box, seen
    // over the sky, where nothing was drawn.
    const Vector3 boxCentre = c.frame.camera.WorldToScreenPoint({0, 0.5f, -0.5f}, ScreenSize());
    const auto behind = [&](float x, float y) {
      Quad2D q;
      const Vector2 corners[4] = {{x - 4, y - 4}, {x - 4, y + 4}, {x + 4, y + 4}, {x + 4, y - 4}};
      for (int i = 0; i < 4; ++i) {
        q.corners[i] = corners[i];
        q.colors[i] = {0, 1, 0, 1};
        q.depth[i] = 0.99999f;
      }
      r.DrawQuad2D(q, {});
    };
    const auto draw = [&](float scale) {
      r.SetSceneScale(scale);
      r.Render(c.frame);
      r.DrawQuad2D({40, 20, 1, 30}, {0, 0, 1, 1}, {}, Color::White());  // a line one pixel wide
      r.SetDepthTest2D(true);
      behind(boxCentre.x, boxCentre.y);
      behind(8, kHeight - 8);
      r.SetDepthTest2D(false);
      return r.ReadPixels();
    };
    const PixelImage full = draw(1);
    const PixelImage half = draw(0.5f);
    EXPECT_EQ(r.SceneWidth(), kWidth / 2);
    EXPECT_EQ(r.SceneHeight(), kHeight / 2);
    ASSERT_EQ(half.width, kWidth);
    ASSERT_EQ(half.height, kHeight);
    EXPECT_LE(Difference(PixelOf(half, c.frame, {0, 0.5f, -0.5f}), PixelOf(full, c.frame, {0, 0.5f, -0.5f})), 12);
    EXPECT_LE(Difference(PixelAt(half, 2, kHeight - 3), PixelAt(full, 2, kHeight - 3)), 6);
    long total = 0;
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const int d = Difference(PixelAt(half, x, y), PixelAt(full, x, y));
        total += d;
        changed += d > 0;
      }
    EXPECT_LT(double(total) / (kWidth * kHeight), 8.0) << "the same picture, softer";
    EXPECT_GT(changed, 50) << "a scene of half the size has softer edges";
    EXPECT_EQ(Difference(PixelAt(half, 40, 30), {255, 255, 255}), 0);
    EXPECT_GT(Difference(PixelAt(half, 39, 30), {255, 255, 255}), 100) << "the quad is drawn at the full size";
    EXPECT_GT(Difference(PixelAt(half, 41, 30), {255, 255, 255}), 100);
    for (const PixelImage* image : {&full, &half}) {
      const Rgb boxPixel = PixelAt(*image, int(boxCentre.x), int(boxCentre.y));
      EXPECT_GT(boxPixel.r, boxPixel.g + 60) << "the box hides the quad behind it";
      EXPECT_EQ(Difference(PixelAt(*image, 8, kHeight - 8), {0, 255, 0}), 0) << "nothing hides it from the sky";
    }
    const PixelImage again = draw(1);
    EXPECT_EQ(again.rgba, full.rgba);
  }
  plain.DestroyMesh(box);
  plain.DestroyMesh(floor);
}

TEST(HeadlessRenderer, AcceptsEveryCallAndDrawsNothing) {
  CaptureLog log;
  RenderWindow window({.mode = RenderMode::Headless, .width = 720, .height = 1280});
  {
    Renderer renderer(window);
    EXPECT_FALSE(renderer.HasGL());
    EXPECT_EQ(renderer.TargetWidth(), 720);
    EXPECT_EQ(renderer.TargetHeight(), 1280);

    const MeshHandle mesh = renderer.CreateMesh(MakeCapsule());
    EXPECT_TRUE(renderer.IsValid(mesh));
    EXPECT_NEAR(renderer.GetMeshBounds(mesh).Size().y, 2, 1e-4f);
    const uint8_t texel[4] = {1, 2, 3, 4};
    const TextureHandle tex = renderer.CreateTexture(1, 1, texel);
    EXPECT_TRUE(renderer.IsValid(tex));

    FaceMesh face(renderer);
    face.SetBlendShapeWeight(0, 100);
    RenderFrame frame;
    DrawItem item;
    item.mesh = mesh;
    item.outlineStrength = 1;
    frame.items.push_back(item);
    face.AppendDrawItems(Matrix4x4::Identity(), frame.items);
    frame.billboards.push_back({});
    renderer.Render(frame);
    renderer.DrawQuad2D({0, 0, 10, 10}, {0, 0, 1, 1}, tex, Color::White());
    renderer.Present();
    EXPECT_EQ(renderer.LastFrameStats().drawCalls, 0);
    EXPECT_TRUE(renderer.ReadPixels().IsEmpty());
    EXPECT_FALSE(renderer.SavePng("shot.png"));
    EXPECT_EQ(log.Count(LogLevel::Error, "shot.png"), 1);
    renderer.DestroyTexture(tex);
  }
  // The capsule was never destroyed: shutdown names what was left.
  EXPECT_TRUE(log.Contains("1 meshes and 0 textures still alive"));
}

}  // namespace
}  // namespace duvetta::test
