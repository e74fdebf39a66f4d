// The bedroom level scene: a cosy room around a wide bed, the bed with its
// joint body and triggers, the spots the characters lie on, the cameras, the
// limb targets of the partners, and the level's services (level manager,
// character roster, touch input, effect pool, sound and haptics).
//
// Layers: 8 character bones, 9 the bed, 10 triggers, 11 the swipe control's
// ray-cast surfaces. The layer-11 surfaces lie inside the mattress, the floor
// and the walls, their faces 2 cm under the real ones: the bodies resting on
// the real surfaces never touch them (two touching surfaces in one place make
// resting bodies jitter), and a finger anywhere on the screen points at one of
// them within a few metres of the camera.
#include <string>
#include <vector>

#include "tools/gen_content/content.h"

namespace duvetta::gen {
namespace {

using B = BedLayout;

constexpr int kBedLayer = 9, kTriggerLayer = 10, kMovementLayer = 11;

// Room: floor at y = 0, back wall behind the headboard, side walls.
constexpr float kRoomHalfWidth = 4.5f, kBackWallZ = B::kLength / 2 + 0.45f, kFrontZ = -6.5f, kWallHeight = 4.2f;

int g_id = 0;
int NewId() { return ++g_id; }

// A thin layer-11 slab whose top face (local +y) lies kInset under the object's origin.
constexpr float kInset = 0.02f;
Json MovementSurface(const std::string& name, Json position, Json rotation, float width, float depth) {
  const float thickness = 0.1f;
  Json o{{"name", name}, {"layer", kMovementLayer}, {"position", std::move(position)}, {"rotation", std::move(rotation)},
         {"components", Json::array({{{"$type", "BoxCollider"}, {"size", Vec(width, thickness, depth)},
                                      {"center", Vec(0, -thickness / 2 - kInset, 0)}}})}};
  return o;
}

Json Room() {
  const Json wallColor = Color3(0.96f, 0.86f, 0.78f), trim = Color3(0.99f, 0.97f, 0.93f);
  const Json wood = Color3(0.78f, 0.58f, 0.42f), woodDark = Color3(0.62f, 0.43f, 0.3f);
  Json children = Json::array();
  // The floor eliminates whoever lands on it.
  Json floor{{"name", "Floor"}, {"tag", "Floor"}, {"position", Vec(0, -0.5f, -1.0f)},
             {"components", Json::array({Mesh("Box", Vec(2 * kRoomHalfWidth, 1, 12), Color3(0.86f, 0.72f, 0.58f)),
                                         Box(2 * kRoomHalfWidth, 1, 12), {{"$type", "Floor"}, {"spawnDust", true}}})}};
  children.push_back(floor);
  // Floor boards: thin darker seams.
  for (int i = -4; i <= 4; ++i)
    children.push_back(Obj("Seam", Vec(i * 1.0f, 0.002f, -1.0f),
                           Json::array({Mesh("Box", Vec(0.02f, 0.004f, 12), Color3(0.78f, 0.63f, 0.5f))})));
  children.push_back(Obj("Back Wall", Vec(0, kWallHeight / 2, kBackWallZ + 0.15f),
                         Json::array({Mesh("Box", Vec(2 * kRoomHalfWidth, kWallHeight, 0.3f), wallColor),
                                      Box(2 * kRoomHalfWidth, kWallHeight, 0.3f)})));
  for (float side : {-1.0f, 1.0f})
    children.push_back(Obj(side < 0 ? "Wall Right" : "Wall Left", Vec(side * (kRoomHalfWidth + 0.15f), kWallHeight / 2, -1),
                           Json::array({Mesh("Box", Vec(0.3f, kWallHeight, 12), wallColor),
                                        Box(0.3f, kWallHeight, 12)})));
  children.push_back(Obj("Skirting", Vec(0, 0.07f, kBackWallZ - 0.02f),
                         Json::array({Mesh("RoundedBox", Vec(2 * kRoomHalfWidth, 0.14f, 0.04f), trim, 0.015f)})));
  // Wallpaper stripes.
  for (int i = -4; i <= 4; ++i)
    children.push_back(Obj("Stripe", Vec(i * 1.0f + 0.5f, kWallHeight / 2 + 0.1f, kBackWallZ - 0.005f),
                           Json::array({Mesh("Box", Vec(0.32f, kWallHeight - 0.2f, 0.01f), Color3(0.98f, 0.9f, 0.84f))})));
  // A window with curtains over the bed.
  children.push_back(Obj("Window", Vec(2.45f, 2.35f, kBackWallZ - 0.02f),
                         Json::array({Mesh("RoundedBox", Vec(1.3f, 1.2f, 0.05f), Color3(0.62f, 0.78f, 0.96f), 0.03f)}),
                         Json::array({Obj("Frame", Vec(0, 0, -0.02f), Json::array({Mesh("RoundedBox", Vec(1.42f, 0.08f, 0.06f), trim, 0.02f)})),
                                      Obj("Frame V", Vec(0, 0, -0.02f), Json::array({Mesh("RoundedBox", Vec(0.08f, 1.32f, 0.06f), trim, 0.02f)})),
                                      Obj("Moon", Vec(0.32f, 0.28f, -0.01f),
                                          Json::array({{{"$type", "MeshRenderer"}, {"primitive", "Sphere"}, {"size", Vec(0.11f, 0.22f, 0)},
                                                        {"baseColor", Color3(1, 0.97f, 0.82f)}, {"emission", Color3(0.6f, 0.58f, 0.45f)}}}))})));
  for (float side : {-1.0f, 1.0f}) {
    children.push_back(Obj("Curtain", Vec(2.45f + side * 0.8f, 2.25f, kBackWallZ - 0.08f),
                           Json::array({Mesh("RoundedBox", Vec(0.34f, 1.7f, 0.06f), Color3(0.98f, 0.72f, 0.7f), 0.03f)})));
    children.push_back(Obj("Tie", Vec(2.45f + side * 0.8f, 1.9f, kBackWallZ - 0.12f),
                           Json::array({Mesh("RoundedBox", Vec(0.38f, 0.06f, 0.04f), Color3(0.95f, 0.55f, 0.55f), 0.02f)})));
  }
  children.push_back(Obj("Curtain Rail", Vec(2.45f, 3.12f, kBackWallZ - 0.1f),
                         Json::array({Mesh("Cylinder", Vec(0.025f, 2.0f, 0), Color3(0.85f, 0.7f, 0.45f))})));
  children.back()["components"][0]["axis"] = "X";
  // Picture frames.
  children.push_back(Obj("Picture", Vec(-2.5f, 2.4f, kBackWallZ - 0.02f),
                         Json::array({Mesh("RoundedBox", Vec(0.9f, 0.7f, 0.05f), woodDark, 0.03f)}),
                         Json::array({Obj("Canvas", Vec(0, 0, -0.02f), Json::array({Mesh("RoundedBox", Vec(0.76f, 0.56f, 0.03f), Color3(0.74f, 0.88f, 0.8f), 0.02f)})),
                                      Obj("Sun", Vec(0.18f, 0.1f, -0.04f), Json::array({{{"$type", "MeshRenderer"}, {"primitive", "Sphere"},
                                                                                          {"size", Vec(0.09f, 0.18f, 0)}, {"baseColor", Color3(1, 0.83f, 0.4f)}}})),
                                      Obj("Hill", Vec(-0.08f, -0.22f, -0.035f), Json::array({{{"$type", "MeshRenderer"}, {"primitive", "Sphere"},
                                                                                             {"size", Vec(0.3f, 0.6f, 0)}, {"baseColor", Color3(0.45f, 0.7f, 0.5f)}}}))})));
  children.back()["children"].back()["scale"] = Vec(1, 0.45f, 0.1f);
  // Rug under the foot of the bed.
  children.push_back(Obj("Rug", Vec(0, 0.008f, -2.3f),
                         Json::array({Mesh("RoundedBox", Vec(4.2f, 0.016f, 2.4f), Color3(0.55f, 0.72f, 0.86f), 0.008f)}),
                         Json::array({Obj("Rug Border", Vec(0, 0.002f, 0), Json::array({Mesh("RoundedBox", Vec(3.8f, 0.016f, 2.0f), Color3(0.68f, 0.82f, 0.93f), 0.008f)}))})));
  // Nightstands with a lamp and a book; touching them counts as the floor.
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * B::kNightstandX, h = B::kNightstandTop;
    Json stand{{"name", "Nightstand"}, {"tag", "Floor"}, {"position", Vec(x, h / 2, B::kNightstandZ)},
               {"components", Json::array({Mesh("RoundedBox", Vec(0.75f, h, 0.6f), wood, 0.06f), Box(0.75f, h, 0.6f),
                                           {{"$type", "Floor"}, {"spawnDust", true}}})},
               {"children", Json::array({Obj("Drawer", Vec(0, 0.02f, -0.305f), Json::array({Mesh("RoundedBox", Vec(0.6f, 0.22f, 0.02f), woodDark, 0.01f)})),
                                         Obj("Knob", Vec(0, 0.02f, -0.33f), Json::array({{{"$type", "MeshRenderer"}, {"primitive", "Sphere"},
                                                                                          {"size", Vec(0.03f, 0.06f, 0)}, {"baseColor", trim}}}))})}};
    children.push_back(stand);
  }
  const float lampX = -B::kNightstandX, lampZ = B::kNightstandZ;
  children.push_back(Obj("Lamp", Vec(lampX, B::kNightstandTop, lampZ), Json::array(),
                         Json::array({Obj("Base", Vec(0, 0.03f, 0), Json::array({Mesh("Cylinder", Vec(0.12f, 0.06f, 0), Color3(0.95f, 0.95f, 0.9f))})),
                                      Obj("Stem", Vec(0, 0.22f, 0), Json::array({Mesh("Cylinder", Vec(0.025f, 0.36f, 0), Color3(0.85f, 0.7f, 0.45f))})),
                                      Obj("Shade", Vec(0, 0.48f, 0), Json::array({{{"$type", "MeshRenderer"}, {"primitive", "Cylinder"}, {"size", Vec(0.2f, 0.26f, 0)},
                                                                                    {"baseColor", Color3(1.0f, 0.9f, 0.68f)}, {"emission", Color3(0.55f, 0.42f, 0.2f)}}}))})));
  children.push_back(Obj("Book", Vec(-lampX, 0.63f, lampZ), Json::array({Mesh("RoundedBox", Vec(0.3f, 0.06f, 0.22f), Color3(0.45f, 0.62f, 0.88f), 0.015f)})));
  children.push_back(Obj("Mug", Vec(-lampX + 0.18f, 0.66f, lampZ + 0.12f), Json::array({Mesh("Cylinder", Vec(0.05f, 0.12f, 0), Color3(0.98f, 0.64f, 0.52f))})));
  // A plant in the corner and a toy box by the rug.
  children.push_back(Obj("Plant Pot", Vec(3.7f, 0.25f, kBackWallZ - 0.4f), Json::array({Mesh("Cylinder", Vec(0.26f, 0.5f, 0), Color3(0.88f, 0.55f, 0.4f))}),
                         Json::array({Obj("Leaves", Vec(0, 0.55f, 0), Json::array({{{"$type", "MeshRenderer"}, {"primitive", "Sphere"},
                                                                                     {"size", Vec(0.42f, 0.84f, 0)}, {"baseColor", Color3(0.42f, 0.7f, 0.44f)}}})),
                                      Obj("Leaves Top", Vec(0.1f, 0.95f, -0.05f), Json::array({{{"$type", "MeshRenderer"}, {"primitive", "Sphere"},
                                                                                                 {"size", Vec(0.28f, 0.56f, 0)}, {"baseColor", Color3(0.5f, 0.78f, 0.5f)}}}))})));
  children.push_back(Obj("Toy Box", Vec(-3.5f, 0.3f, -1.2f), Json::array({Mesh("RoundedBox", Vec(0.9f, 0.6f, 0.7f), Color3(0.98f, 0.8f, 0.45f), 0.08f)}),
                         Json::array({Obj("Ball", Vec(0.15f, 0.42f, 0.05f), Json::array({{{"$type", "MeshRenderer"}, {"primitive", "Sphere"},
                                                                                            {"size", Vec(0.16f, 0.32f, 0)}, {"baseColor", Color3(0.95f, 0.4f, 0.42f)}}})),
                                      Obj("Block", Vec(-0.2f, 0.36f, -0.1f), Json::array({Mesh("RoundedBox", Vec(0.2f, 0.2f, 0.2f), Color3(0.45f, 0.7f, 0.95f), 0.03f)}))})));
  // The swipe surfaces flush with the floor and the three walls.
  children.push_back(MovementSurface("Movement Floor", Vec(0, 0, -1), Vec(0, 0, 0), 2 * kRoomHalfWidth, 12));
  children.push_back(MovementSurface("Movement Back Wall", Vec(0, kWallHeight / 2, kBackWallZ), Vec(-90, 0, 0), 2 * kRoomHalfWidth, kWallHeight));
  children.push_back(MovementSurface("Movement Wall Left", Vec(kRoomHalfWidth, kWallHeight / 2, -1), Vec(0, 0, 90), kWallHeight, 12));
  children.push_back(MovementSurface("Movement Wall Right", Vec(-kRoomHalfWidth, kWallHeight / 2, -1), Vec(0, 0, -90), kWallHeight, 12));
  return Obj("Room", Vec(0, 0, 0), Json::array(), children);
}

Json Bed(int bedId) {
  const Json frame = Color3(0.82f, 0.6f, 0.45f), frameDark = Color3(0.7f, 0.5f, 0.37f);
  const Json sheet = Color3(0.99f, 0.98f, 0.96f), pillow = Color3(0.99f, 0.93f, 0.95f);
  const float frameHeight = B::kFrameTop;
  Json children = Json::array();
  // Frame and mattress as one collider from the floor to the mattress top: thick, so nothing passes through.
  children.push_back({{"name", "Frame"}, {"layer", kBedLayer}, {"position", Vec(0, frameHeight / 2 - B::kMattressTop, 0)},
                      {"components", Json::array({Mesh("RoundedBox", Vec(B::kWidth + 0.2f, frameHeight, B::kLength + 0.2f), frame, 0.06f)})}});
  children.push_back({{"name", "Mattress"}, {"layer", kBedLayer}, {"position", Vec(0, -B::kMattressThickness / 2, 0)},
                      {"components", Json::array({Mesh("RoundedBox", Vec(B::kWidth, B::kMattressThickness, B::kLength), sheet, 0.1f)})}});
  children.push_back({{"name", "Bed Collider"}, {"layer", kBedLayer}, {"position", Vec(0, -B::kMattressTop / 2, 0)},
                      {"components", Json::array({Box(B::kWidth, B::kMattressTop, B::kLength)})}});
  children.back()["components"][0]["material"] = {{"friction", 0.3f}};  // smooth sheets: a dragged body slides
  children.push_back({{"name", "Headboard"}, {"layer", kBedLayer}, {"position", Vec(0, 0.45f - B::kMattressTop / 2, B::kLength / 2 + 0.17f)},
                      {"components", Json::array({Mesh("RoundedBox", Vec(B::kWidth + 0.3f, B::kMattressTop + 0.9f, 0.14f), frameDark, 0.06f),
                                                  Box(B::kWidth + 0.3f, B::kMattressTop + 0.9f, 0.14f)})},
                      {"children", Json::array({Obj("Panel", Vec(0, 0.1f, -0.075f), Json::array({Mesh("RoundedBox", Vec(B::kWidth - 0.3f, 0.7f, 0.02f), frame, 0.05f)}))})}});
  children.push_back({{"name", "Footboard"}, {"layer", kBedLayer}, {"position", Vec(0, 0.06f - B::kMattressTop / 2, -B::kLength / 2 - 0.12f)},
                      {"components", Json::array({Mesh("RoundedBox", Vec(B::kWidth + 0.3f, B::kMattressTop + 0.12f, 0.1f), frameDark, 0.04f)})}});
  for (float side : {-1.0f, 1.0f})
    for (float end : {-1.0f, 1.0f})
      children.push_back(Obj("Leg", Vec(side * (B::kWidth / 2 + 0.05f), 0.09f - B::kMattressTop, end * (B::kLength / 2 + 0.05f)),
                             Json::array({Mesh("Cylinder", Vec(0.07f, 0.18f, 0), frameDark)})));
  // Pillows at the head end (soft: the heads sink in), a folded blanket at the foot.
  for (float x : {-1.1f, 0.0f, 1.1f})
    children.push_back(Obj("Pillow", Vec(x, 0.03f, B::kLength / 2 - 0.32f),
                           Json::array({Mesh("RoundedBox", Vec(0.95f, 0.13f, 0.5f), pillow, 0.06f)})));
  children.push_back(Obj("Blanket", Vec(0, 0.018f, -B::kLength / 2 + 0.3f),
                         Json::array({Mesh("RoundedBox", Vec(B::kWidth + 0.06f, 0.04f, 0.6f), Color3(0.5f, 0.7f, 0.95f), 0.02f)}),
                         Json::array({Obj("Fold", Vec(0, 0.004f, 0.22f), Json::array({Mesh("RoundedBox", Vec(B::kWidth + 0.08f, 0.04f, 0.12f), Color3(0.62f, 0.79f, 0.98f), 0.02f)})),
                                      Obj("Overhang", Vec(0, -0.16f, -0.31f), Json::array({Mesh("RoundedBox", Vec(B::kWidth + 0.06f, 0.34f, 0.03f), Color3(0.5f, 0.7f, 0.95f), 0.015f)}))})));
  // The swipe surface flush with the mattress top.
  children.push_back(MovementSurface("Movement Mattress", Vec(0, 0, 0), Vec(0, 0, 0), B::kWidth + 0.3f, B::kLength + 0.3f));
  // The body the characters' bed joints hold to: kinematic and without colliders of its
  // own, so the bed's colliders stay static and the characters lying on them can sleep
  // (an awake kinematic body keeps everything touching it awake).
  children.push_back({{"id", bedId}, {"name", "Bed Joint"}, {"layer", kBedLayer},
                      {"components", Json::array({{{"$type", "Rigidbody"}, {"isKinematic", true}, {"mass", 50}},
                                                  {{"$type", "EntityItem"}, {"id", "BED_JOINT"}}})}});
  return {{"name", "Bed"}, {"layer", kBedLayer}, {"position", Vec(0, B::kMattressTop, B::kCenterZ)},
          {"components", Json::array({{{"$type", "LevelBed"}}})}, {"children", children}};
}

struct Spot {
  std::string name;
  float x, z, yaw;
};

}  // namespace

void WriteBedroom(Writer& writer) {
  g_id = 0;
  // The camera looks at the player's hips from above the foot of the bed, 4 m away, 58 degrees down.
  const float up = 3.8f, back = -2.6f, hipsY = B::kMattressTop + 0.12f, hipsZ = B::kCenterZ + B::kLength / 2 - 0.92f;
  Json objects = Json::array();
  objects.push_back({{"name", "LevelManager"}, {"components", Json::array({{{"$type", "LevelManager"}}})}});

  // The camera target follows the player's hips; until then a placeholder over the bed.
  const int placeholder = NewId(), cameraTarget = NewId();
  objects.push_back({{"id", placeholder}, {"name", "Placeholder"}, {"position", Vec(0, hipsY, hipsZ)}});
  objects.push_back({{"id", cameraTarget}, {"name", "CameraTarget"}, {"position", Vec(0, hipsY, hipsZ)},
                     {"components", Json::array({{{"$type", "ParentConstraint"},
                                                  {"sources", Json::array({{{"sourceTransform", Ref(placeholder)}, {"weight", 1}}})}},
                                                 {{"$type", "CameraTarget"}}})}});

  // The main camera and its virtual cameras: the level view from the foot of the
  // bed, and a closer view that takes over when the level is won.
  const Json offset = Vec(0, up, back), cameraAt = Vec(0, hipsY + up, hipsZ + back);
  objects.push_back({{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", cameraAt}, {"rotation", Vec(58, 0, 0)},
                     {"components", Json::array({{{"$type", "Camera"}, {"fieldOfView", 91.5f}, {"nearClipPlane", 0.1f}, {"farClipPlane", 60},
                                                  {"backgroundColor", Color3(0.96f, 0.86f, 0.78f)}},
                                                 {{"$type", "CameraBrain"}, {"defaultBlend", {{"style", "EaseInOut"}, {"time", 1.2f}}}}})}});
  const int levelCam = NewId(), winCam = NewId();
  objects.push_back({{"id", levelCam}, {"name", "VCam Level"}, {"position", cameraAt},
                     {"components", Json::array({{{"$type", "VirtualCamera"}, {"priority", 10},
                                                  {"lens", {{"fieldOfView", 91.5f}, {"nearClipPlane", 0.1f}, {"farClipPlane", 60}}},
                                                  {"follow", Ref(cameraTarget)}, {"lookAt", Ref(cameraTarget)}, {"followOffset", offset},
                                                  {"damping", Vec(1.2f, 1.2f, 1.2f)}, {"lookAtDamping", 0.6f}},
                                                 {{"$type", "CameraFOVSetter"}, {"m_fieldOfView", 60}}})}});
  objects.push_back({{"id", winCam}, {"name", "VCam Win"}, {"position", Vec(0, 3.2f, -1.8f)},
                     {"components", Json::array({{{"$type", "VirtualCamera"}, {"priority", 5},
                                                  {"lens", {{"fieldOfView", 91.5f}, {"nearClipPlane", 0.1f}, {"farClipPlane", 60}}},
                                                  {"follow", Ref(cameraTarget)}, {"lookAt", Ref(cameraTarget)}, {"followOffset", Vec(0, 2.6f, -1.9f)},
                                                  {"damping", Vec(1.5f, 1.5f, 1.5f)}, {"lookAtDamping", 0.8f}},
                                                 {{"$type", "CameraFOVSetter"}, {"m_fieldOfView", 60}},
                                                 {{"$type", "ChangeCameraOnEvent"}, {"camTo", Ref(winCam)}, {"eventId", "LEVEL_DONE"}}})}});

  objects.push_back({{"name", "Sun"}, {"rotation", Vec(52, 28, 0)},
                     {"components", Json::array({{{"$type", "Light"}, {"color", Color3(1.0f, 0.95f, 0.88f)}, {"intensity", 1.1f},
                                                  {"shadows", true}, {"shadowStrength", 0.55f}}})}});
  objects.push_back({{"name", "Colour"}, {"components", Json::array({{{"$type", "PostProcessVolume"},
                                                                       {"profile", {{"colorGrading", {{"colorFilter", Color3(1.0f, 0.98f, 0.95f)}}},
                                                                                    {"vignette", 0.18f}}}}})}});
  objects.push_back(Room());
  RoomFrame frame;  // the window's place is the frame's default
  frame.backWallZ = kBackWallZ;
  objects.push_back(RoomUpgrades(frame));
  const int bed = NewId();
  objects.push_back(Bed(bed));

  // Triggers over the mattress: the win volume (the player's hips must stay in
  // it) and the safe zone, a little inside the edges, whose edges show the warning.
  const float triggerHeight = 1.4f;
  objects.push_back({{"name", "WinTrigger"}, {"tag", "WinTrigger"}, {"layer", kTriggerLayer},
                     {"position", Vec(0, B::kMattressTop + triggerHeight / 2 - 0.05f, B::kCenterZ)},
                     {"components", Json::array({{{"$type", "BoxCollider"}, {"isTrigger", true},
                                                  {"size", Vec(B::kWidth, triggerHeight, B::kLength)}},
                                                 {{"$type", "WinTrigger"}}})}});
  const float safeInset = 0.35f;
  const float safeHalfX = B::kWidth / 2 - safeInset, safeHalfZ = B::kLength / 2 - safeInset;
  objects.push_back({{"name", "SafeZone"}, {"layer", kTriggerLayer},
                     {"position", Vec(0, B::kMattressTop + triggerHeight / 2 - 0.05f, B::kCenterZ)},
                     {"components", Json::array({{{"$type", "BoxCollider"}, {"isTrigger", true},
                                                  {"size", Vec(2 * safeHalfX, triggerHeight, 2 * safeHalfZ)}},
                                                 {{"$type", "SafeZoneTrigger"}}})}});
  const int sign = NewId();
  objects.push_back({{"name", "Warning"}, {"position", Vec(0, B::kMattressTop + 0.9f, 0)},
                     {"components", Json::array({{{"$type", "WarningCanvasController"},
                                                  {"safeZoneMinMaxHeight", Json::array({B::kCenterZ - safeHalfZ, B::kCenterZ + safeHalfZ})},
                                                  {"safeZoneMinMaxWidth", Json::array({-safeHalfX, safeHalfX})},
                                                  {"warningObjects", Json::array({Ref(sign)})}}})},
                     {"children", Json::array({{{"id", sign}, {"name", "Sign"}, {"active", false}, {"rotation", Vec(-35, 0, 0)},
                                                {"components", Json::array({{{"$type", "MeshRenderer"}, {"primitive", "Cylinder"}, {"axis", "Z"},
                                                                             {"size", Vec(0.2f, 0.04f, 0)}, {"baseColor", Color3(1, 0.8f, 0.2f)},
                                                                             {"emission", Color3(0.5f, 0.35f, 0.05f)}, {"unlit", true}}})},
                                                {"children", Json::array({Obj("Bar", Vec(0, 0.03f, -0.025f), Json::array({{{"$type", "MeshRenderer"}, {"primitive", "Capsule"},
                                                                                                                          {"size", Vec(0.03f, 0.2f, 0)}, {"baseColor", Color3(0.85f, 0.2f, 0.15f)}, {"unlit", true}}})),
                                                                          Obj("Dot", Vec(0, -0.11f, -0.025f), Json::array({{{"$type", "MeshRenderer"}, {"primitive", "Sphere"},
                                                                                                                           {"size", Vec(0.03f, 0.06f, 0)}, {"baseColor", Color3(0.85f, 0.2f, 0.15f)}, {"unlit", true}}}))})}}})}});

  // Spots on the mattress (y = mattress top): people lie with their heads on the
  // pillows; cats curl up on the blanket facing the foot, babies lie between.
  const float people = hipsZ - B::kCenterZ;
  const std::vector<Spot> spots = {
      {"Center", 0, people, 0},           {"Left", 1.1f, people, 0},           {"Right", -1.1f, people, 0},
      {"Half Left", 0.45f, people, 0},    {"Half Right", -0.45f, people, 0},
      {"Cat Left", 1.0f, -B::kLength / 2 + 0.5f, 180}, {"Cat Right", -1.0f, -B::kLength / 2 + 0.5f, 180},
      {"Baby Left", 0.42f, -B::kLength / 2 + 0.32f, 0}, {"Baby Right", -0.42f, -B::kLength / 2 + 0.32f, 0},
  };
  Json spotObjects = Json::array();
  std::vector<int> spotIds;
  for (const Spot& s : spots) {
    spotIds.push_back(NewId());
    spotObjects.push_back({{"id", spotIds.back()}, {"name", "Spot " + s.name}, {"position", Vec(s.x, B::kMattressTop, B::kCenterZ + s.z)},
                           {"rotation", Vec(0, s.yaw, 0)}});
  }
  objects.push_back({{"name", "Spots"}, {"children", spotObjects}});
  auto refs = [&](std::vector<int> indexes) {
    Json list = Json::array();
    for (int i : indexes) list.push_back(Ref(spotIds[size_t(i)]));
    return list;
  };
  const Json cats = refs({5, 6}), babies = refs({7, 8});
  objects.push_back({{"name", "CharactersController"},
                     {"components", Json::array({{{"$type", "CharactersController"},
                                                  {"twoHumanoidsSpots", {{"enemySpots", refs({4})}, {"catSpots", cats}, {"playerSpots", refs({3})}, {"babySpots", babies}}},
                                                  {"threeHumanoidsSpots", {{"enemySpots", refs({1, 2})}, {"catSpots", cats}, {"playerSpots", refs({0})}, {"babySpots", babies}}},
                                                  {"singleHumanoidSpots", {{"enemySpots", refs({1, 2})}, {"catSpots", cats}, {"playerSpots", refs({0})}, {"babySpots", babies}}}}})}});

  // One target per limb type for the partners' blows; each follows a bone of the player once it exists.
  Json targets = Json::array();
  for (const char* type : {"l_arm", "r_arm", "l_leg", "r_leg", "hips", "head"})
    targets.push_back({{"name", std::string("Target ") + type}, {"position", Vec(0, hipsY, hipsZ)},
                       {"components", Json::array({{{"$type", "ParentConstraint"},
                                                    {"sources", Json::array({{{"sourceTransform", Ref(placeholder)}, {"weight", 1}}})}},
                                                   {{"$type", "PartnerBodyChainTarget"}, {"type", type}}})}});
  objects.push_back({{"name", "Partner Targets"}, {"children", targets}});

  objects.push_back({{"name", "TouchInputHandler"}, {"components", Json::array({{{"$type", "TouchInputHandler"}}})}});
  objects.push_back({{"name", "Effects"}, {"components", Json::array({{{"$type", "EasyObjectPool"},
                                                                       {"poolInfo", Json::array({{{"poolName", "FX_Dust"},
                                                                                                  {"prefab", TemplateRef("effects/FX_Dust")},
                                                                                                  {"poolSize", 6}, {"fixedSize", false}}})}}})}});
  // Sound (one source per kind, the music) and haptics.
  objects.push_back({{"template", "audio/Sound"}});

  objects.push_back(TemplateRef("ui/Interface"));  // the windows every level scene shares
  objects.back()["children"] = Json::array({TemplateRef("debug/DebugPanel")});  // on the interface: hiding it hides both
  objects.push_back({{"name", "BannerDisabler"}, {"components", Json::array({{{"$type", "BannerDisabler"}}})}});
  writer.Write("scenes/Bedroom.scene.json", {{"$type", "Scene"}, {"objects", objects}});
}

}  // namespace duvetta::gen
