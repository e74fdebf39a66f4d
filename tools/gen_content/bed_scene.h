// What every level scene has: the bed with its joint body and triggers, the
// spots the characters lie on, the cameras, the limb targets of the partners,
// the light and colour grading, and the level's services (level manager,
// character roster, touch input, effect pool, sound, interface). A scene file
// says only what differs: its surroundings, its colours, its light, and
// whether night turns to day, the camera shakes or the bed slides.
//
// Layers: 8 character bones, 9 the bed, 10 triggers, 11 the swipe control's
// ray-cast surfaces. The layer-11 surfaces lie inside the mattress, the floor
// and the walls, their faces 2 cm under the real ones: the bodies resting on
// the real surfaces never touch them (two touching surfaces in one place make
// resting bodies jitter), and a finger anywhere on the screen points at one of
// them within a few metres of the camera.
#pragma once

#include <string>
#include <vector>

#include "tools/gen_content/content.h"

namespace duvetta::gen {

constexpr int kBedLayer = 9, kTriggerLayer = 10, kMovementLayer = 11;

// Object ids are local to a scene file: BeginScene starts them again from 1.
void BeginScene();
int NewId();

// Scene-building kit (with Mesh, Box and Obj of content.h).
// A mesh that glows (lamps, the moon, road posts' lights): emission added to the base colour.
Json Glow(const std::string& primitive, Json size, Json color, Json emission);
// The same mesh casting no shadow: scenery that is far or large. The shadow map is fitted
// around every caster, seen or not, so one field or hill would blur every shadow on the bed.
Json NoShadow(Json mesh);
// A floor whose touch eliminates a character: a box collider tagged "Floor" (no mesh).
Json FloorCollider(const std::string& name, Json position, Json size, bool dust);
// A thin layer-11 slab whose top face (local +y) lies 2 cm under the object's origin.
Json MovementSurface(const std::string& name, Json position, Json rotation, float width, float depth);
// Outdoors: the swipe surfaces under the deck's level and a backdrop upright beyond the bed.
void AddOutdoorMovementSurfaces(Json& objects, const std::string& groundName);
// A curve from (time, value) keys, smooth between them (steps: each value held to the next key).
Json Curve(std::vector<std::pair<float, float>> keys, const char* wrap = "Clamp", bool steps = false);
// One property of target driven by a curve over the parameter ("" for the animator's playing time).
Json Binding(int target, const std::string& property, Json curve, const std::string& parameter = "LevelProgress");

// Indoors: the room of the room upgrades' frame, the floor reaching from the back wall past the camera.
inline constexpr RoomFrame kRoom{};
constexpr float kRoomFloorZ = -1, kRoomFloorDepth = 12;
struct RoomLook {
  Json wall, floor, seam, trim;
};
// The room's shell: the floor that eliminates whoever lands on it, with its board seams, the back
// and side walls, the skirting, and the swipe surfaces flush with the floor and the walls; then decor.
Json RoomShell(const RoomLook& look, Json decor);
// The window on the back wall at kRoom.windowX: the pane (a mesh), the frame's bars in trim, and
// the sky's objects in front of the pane.
Json BackWallWindow(Json pane, Json trim, Json sky);

struct BedLook {
  Json frame = Color3(0.82f, 0.6f, 0.45f), frameDark = Color3(0.7f, 0.5f, 0.37f);
  Json sheet = Color3(0.99f, 0.98f, 0.96f), pillow = Color3(0.99f, 0.93f, 0.95f);
  Json blanket = Color3(0.5f, 0.7f, 0.95f), blanketFold = Color3(0.62f, 0.79f, 0.98f);
  bool legs = true;  // off where the bed stands on a deck that hides them
};

// Where a character lies: on the mattress (y = mattress top), x and z in the bed's frame.
struct Spot {
  std::string name;
  float x, z, yaw;
};

// The people's hips line across the bed, where the camera looks.
constexpr float kHipsZ = BedLayout::kCenterZ + BedLayout::kLength / 2 - 0.92f;

// Spots of every bed: people with their heads on the pillows, cats on the blanket facing the
// foot, babies between. The roster takes them by index: 0 centre, 1 and 2 the sides, 3 and 4
// the halves, 5 and 6 the cats, 7 and 8 the babies.
std::vector<Spot> DefaultSpots();

struct BedScene {
  std::string name;  // the scene's file is scenes/NAME.scene.json
  Json background;   // the camera's clear colour
  // The level camera sits `up` over and `back` behind the player's hips, looking at them.
  float cameraUp = 3.8f, cameraBack = -2.6f;
  // How far (half size per axis) the hips may go before the camera follows: farther than the
  // mattress reaches, so the bed holds still under the finger; only a journey leaves it.
  Json cameraDeadZone = Vec(2.2f, 1.0f, 1.8f);
  float farClip = 60;
  bool shakingCamera = false;  // a steady shake, switched off when the level is lost
  // The light: colour, intensity, rotation (Euler degrees), shadow strength.
  Json sunColor = Color3(1.0f, 0.95f, 0.88f), sunRotation = Vec(52, 28, 0);
  float sunIntensity = 1.1f, shadowStrength = 0.55f;
  Json colorFilter = Color3(1.0f, 0.98f, 0.95f);
  float vignette = 0.18f;
  BedLook bed;
  // The bed joint's body slides along x: a player held to it drags it (and the bed's other
  // sleepers) across the bed. Otherwise it is fixed.
  bool slidingBedJoint = false;
  // The sliding body's mass (kg): how hard the drag is. Light, the bed crosses in a few
  // seconds; heavy, every pull moves it a little and crossing takes many.
  float slidingBedJointMass = 8;
  std::vector<Spot> spots = DefaultSpots();
  Json surroundings = Json::array();  // the scene's own objects: room, road, water
  // Night to day with the level's progress: the colour filter from filterNight to the
  // colorFilter above, and these bindings over "LevelProgress" (the sun is `sunId`).
  bool dayNight = false;
  Json filterNight = Color3(0.4f, 0.45f, 0.75f);
  Json lightBindings = Json::array();
  int sunId = 0;              // the light's object id, when bindings name it; 0: one is made
  bool roomUpgrades = false;  // the room-upgrade props (indoors, in the kRoom frame)
};

// Writes scenes/NAME.scene.json.
void WriteBedScene(Writer& writer, const BedScene& scene);

// The scenes.
void WriteNightBedroom(Writer& writer);
void WriteKidsRoom(Writer& writer);
void WriteTruck(Writer& writer);
void WriteRaft(Writer& writer);

}  // namespace duvetta::gen
