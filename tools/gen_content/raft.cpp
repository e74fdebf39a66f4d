// The raft: the bed lashed onto a raft of logs on a calm blue lake, a sandy
// island and a far shore on the horizon, and buoys, a rubber duck and a
// floating ring bobbing on the waves around it (each a small body held up by
// one float point, so it rides the waves without tipping). Whoever falls into
// the water is out.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/gen_content/bed_scene.h"

namespace duvetta::gen {
namespace {

using B = BedLayout;

// The raft's top is at y = 0 under the bed; the water a little lower.
constexpr float kWaterY = -0.3f;
constexpr float kRaftWidth = B::kWidth + 1.0f, kRaftLength = B::kLength + 1.2f;

Json Raft() {
  const Json log = Color3(0.66f, 0.47f, 0.32f), logDark = Color3(0.55f, 0.38f, 0.26f), rope = Color3(0.9f, 0.82f, 0.6f);
  Json c = Json::array();
  const int logs = 7;
  const float pitch = kRaftLength / logs;
  for (int i = 0; i < logs; ++i) {
    c.push_back(Obj("Log", Vec(0, -0.17f, -kRaftLength / 2 + pitch * (i + 0.5f)),
                    Json::array({Mesh("Capsule", Vec(pitch * 0.52f, kRaftWidth, 0), i % 2 ? log : logDark)})));
    c.back()["components"][0]["axis"] = "X";
  }
  for (float side : {-1.0f, 1.0f}) {
    c.push_back(Obj("Rope", Vec(side * (kRaftWidth / 2 - 0.35f), -0.02f, 0),
                    Json::array({Mesh("RoundedBox", Vec(0.1f, 0.06f, kRaftLength - 0.1f), rope, 0.03f)})));
    c.push_back(Obj("Post", Vec(side * (kRaftWidth / 2 - 0.25f), 0.3f, kRaftLength / 2 - 0.3f),
                    Json::array({Mesh("Cylinder", Vec(0.07f, 0.9f, 0), logDark)})));
  }
  // A little flag on the far post.
  c.push_back(Obj("Flag", Vec(kRaftWidth / 2 - 0.05f, 0.62f, kRaftLength / 2 - 0.3f),
                  Json::array({Mesh("RoundedBox", Vec(0.4f, 0.26f, 0.02f), Color3(0.98f, 0.45f, 0.4f), 0.02f)})));
  c.back()["rotation"] = Vec(0, 90, 0);
  return Obj("Raft", Vec(0, 0, B::kCenterZ), Json::array(), c);
}

// A floating thing: a light body whose float point starts on the water level, kSink under its
// centre (every float point starts there: the floater made last sets the level for all). The
// floater pulls it down with gravity and lifts it where the waves are over the point, so the body
// gets no gravity of its own; it settles with its centre about at the surface.
constexpr float kSink = 0.15f;
Json Floating(const std::string& name, float x, float z, float mass, Json collider, Json meshes, Json children,
              float height) {
  const int body = NewId();
  Json components = std::move(meshes);
  components.push_back(std::move(collider));
  components.push_back(
      {{"$type", "Rigidbody"}, {"mass", mass}, {"drag", 0.6f}, {"angularDrag", 2}, {"useGravity", false}});
  children.push_back({{"name", "Float Point"},
                      {"position", Vec(0, -kSink, 0)},
                      {"components", Json::array({{{"$type", "Floater"},
                                                   {"rigidbody", Ref(body)},
                                                   {"speed", 1.4f},
                                                   {"height", height},
                                                   {"frequency", 0.7f},
                                                   {"levelAboveWater", 0.1f},
                                                   {"upForce", 3}}})}});
  return {{"id", body},
          {"name", name},
          {"position", Vec(x, kWaterY + kSink, z)},
          {"components", components},
          {"children", children}};
}

Json Buoy(float x, float z, Json color) {
  return Floating("Buoy", x, z, 2, {{"$type", "SphereCollider"}, {"radius", 0.3f}},
                  Json::array({Mesh("Sphere", Vec(0.3f, 0.6f, 0), color)}),
                  Json::array({Obj("Band", Vec(0, 0.05f, 0),
                                   Json::array({Mesh("Cylinder", Vec(0.31f, 0.1f, 0), Color3(0.98f, 0.98f, 0.95f))})),
                               Obj("Mast", Vec(0, 0.45f, 0),
                                   Json::array({Mesh("Cylinder", Vec(0.03f, 0.4f, 0), Color3(0.3f, 0.3f, 0.35f))}))}),
                  0.16f);
}

Json Duck(float x, float z) {
  const Json yellow = Color3(1.0f, 0.85f, 0.25f);
  Json duck =
      Floating("Duck", x, z, 1, {{"$type", "SphereCollider"}, {"radius", 0.28f}},
               Json::array({Mesh("Sphere", Vec(0.32f, 0.5f, 0), yellow)}),
               Json::array({Obj("Head", Vec(0, 0.34f, 0.18f), Json::array({Mesh("Sphere", Vec(0.17f, 0.34f, 0), yellow)})),
                            Obj("Beak", Vec(0, 0.3f, 0.34f),
                                Json::array({Mesh("Sphere", Vec(0.07f, 0.14f, 0), Color3(1.0f, 0.55f, 0.2f))})),
                            Obj("Eye", Vec(0.1f, 0.4f, 0.3f),
                                Json::array({Mesh("Sphere", Vec(0.03f, 0.06f, 0), Color3(0.1f, 0.1f, 0.12f))}))}),
               0.16f);
  duck["rotation"] = Vec(0, -140, 0);
  return duck;
}

Json Ring(float x, float z) {
  Json ring =
      Floating("Life Ring", x, z, 1.5f, {{"$type", "BoxCollider"}, {"size", Vec(0.8f, 0.18f, 0.8f)}},
               Json::array({Mesh("Cylinder", Vec(0.42f, 0.16f, 0), Color3(0.98f, 0.4f, 0.35f))}),
               Json::array({Obj("Hole", Vec(0, 0.01f, 0),
                                Json::array({Mesh("Cylinder", Vec(0.22f, 0.17f, 0), Color3(0.25f, 0.55f, 0.8f))}))}),
               0.16f);
  return ring;
}

}  // namespace

void WriteRaft(Writer& writer) {
  BeginScene();
  const Json water = Color3(0.3f, 0.62f, 0.85f), sand = Color3(0.96f, 0.86f, 0.6f), palm = Color3(0.35f, 0.68f, 0.4f);
  Json s = Json::array();
  // The lake: a wide plane of water; its floor (under the surface) is where a fall ends.
  s.push_back(Obj("Water", Vec(0, kWaterY, 20), Json::array({NoShadow(Mesh("Box", Vec(160, 0.02f, 160), water))})));
  s.push_back(FloorCollider("Lake", Vec(0, kWaterY - 1.3f, 20), Vec(160, 1, 160),
                            false));  // deep enough for the floaters' dips
  // Soft ripples that drift over the water.
  for (auto [x, z, phase] : std::vector<std::tuple<float, float, float>>{
           {-2.2f, -4.6f, 0}, {3.6f, -1.0f, 1.1f}, {-4.0f, 3.0f, 2.0f}, {4.5f, 4.5f, 0.6f}, {0.6f, -5.6f, 1.5f}}) {
    Json ripple = Obj("Ripple", Vec(x, kWaterY + 0.012f, z),
                      Json::array({NoShadow(Mesh("Cylinder", Vec(0.8f, 0.01f, 0), Color3(0.52f, 0.78f, 0.95f))),
                                   {{"$type", "Animator"}, {"bindings", Json::array()}}}));
    ripple["scale"] = Vec(1, 1, 0.12f);
    const float t0 = phase;
    ripple["components"][1]["bindings"].push_back(
        {{"property", "LocalPositionZ"}, {"curve", Curve({{0, z - 0.4f}, {1.6f, z + 0.4f}, {3.2f, z - 0.4f}}, "Loop")}});
    ripple["components"][1]["bindings"].push_back(
        {{"property", "LocalScaleX"},
         {"curve", Curve({{0, 0.7f}, {0.8f, 1.1f}, {1.6f, 0.7f}, {2.4f, 1.0f}, {3.2f, 0.7f}}, "Loop")}});
    ripple["components"][1]["speed"] = 1.0f + 0.1f * t0;
    s.push_back(ripple);
  }
  // An island with a palm on the left, a far shore with hills across the lake.
  s.push_back(
      Obj("Island", Vec(6.5f, kWaterY, 16), Json::array(),
          Json::array(
              {Obj("Sand", Vec(0, -0.2f, 0), Json::array({NoShadow(Mesh("Sphere", Vec(2.6f, 5.2f, 0), sand))})),
               Obj("Trunk", Vec(0.2f, 1.3f, 0),
                   Json::array({NoShadow(Mesh("Capsule", Vec(0.14f, 2.4f, 0), Color3(0.6f, 0.45f, 0.3f)))})),
               Obj("Leaves", Vec(0.5f, 2.5f, 0), Json::array({NoShadow(Mesh("Sphere", Vec(1.0f, 2.0f, 0), palm))}))})));
  s.back()["children"][0]["scale"] = Vec(1, 0.3f, 1);
  s.back()["children"][1]["rotation"] = Vec(0, 0, -12);
  s.push_back(Obj("Shore", Vec(0, kWaterY - 0.4f, 70), Json::array({NoShadow(Mesh("Box", Vec(160, 1, 10), sand))})));
  for (float x : {-30.0f, -12.0f, 8.0f, 26.0f}) {
    s.push_back(Obj("Hill", Vec(x, kWaterY, 78),
                    Json::array({NoShadow(Mesh("Sphere", Vec(12, 24, 0), Color3(0.42f, 0.68f, 0.45f)))})));
    s.back()["scale"] = Vec(1, 0.3f + 0.004f * x, 0.6f);
  }
  s.push_back(Raft());
  // The raft's top around the bed: landing there is a fall too.
  s.push_back(FloorCollider("Raft Floor", Vec(0, -0.1f, B::kCenterZ), Vec(kRaftWidth, 0.2f, kRaftLength), false));
  // Things bobbing on the waves around the raft.
  s.push_back(Buoy(-3.0f, 2.4f, Color3(0.98f, 0.45f, 0.4f)));
  s.push_back(Buoy(3.3f, 3.4f, Color3(0.98f, 0.8f, 0.3f)));
  s.push_back(Duck(-1.3f, -3.3f));
  s.push_back(Ring(3.0f, 0.4f));
  s.push_back(Buoy(2.0f, -4.2f, Color3(0.55f, 0.8f, 0.5f)));
  AddOutdoorMovementSurfaces(s, "Movement Water");

  BedScene scene;
  scene.name = "Raft";
  scene.background = Color3(0.62f, 0.83f, 0.98f);
  scene.cameraUp = 3.0f;  // low enough to see the far shore under the sky
  scene.cameraBack = -3.8f;
  scene.farClip = 120;
  scene.sunRotation = Vec(50, -30, 0);
  scene.sunColor = Color3(1.0f, 0.96f, 0.86f);
  scene.sunIntensity = 1.15f;
  scene.colorFilter = Color3(1.0f, 0.99f, 0.96f);
  scene.bed.legs = false;
  scene.bed.frame = Color3(0.9f, 0.86f, 0.78f);
  scene.bed.frameDark = Color3(0.62f, 0.78f, 0.86f);
  scene.bed.blanket = Color3(0.3f, 0.72f, 0.7f);
  scene.bed.blanketFold = Color3(0.5f, 0.84f, 0.8f);
  scene.bed.pillow = Color3(1.0f, 0.93f, 0.8f);
  scene.surroundings = s;
  WriteBedScene(writer, scene);
}

}  // namespace duvetta::gen
