// The kids' room: a bright mint room with a sunny yellow band along the walls,
// polka dots, a cloud light, a window on a blue sky, a round rug, a toy shelf,
// a play tent and a rocket lamp, and a bed with a coral quilt. The room
// upgrades' places stay free: the wall over the bed and beside it, the floor
// beside the bed, the nightstand on the right (a little white cabinet here).
#include <string>
#include <utility>
#include <vector>

#include "tools/gen_content/bed_scene.h"

namespace duvetta::gen {
namespace {

using B = BedLayout;

Json Ball(const std::string& name, Json position, float radius, Json color) {
  return Obj(name, std::move(position), Json::array({Mesh("Sphere", Vec(radius, 2 * radius, 0), std::move(color))}));
}

Json KidsDecor() {
  const Json yellow = Color3(1.0f, 0.86f, 0.45f), white = Color3(0.99f, 0.98f, 0.95f);
  const Json coral = Color3(0.98f, 0.5f, 0.45f), sky = Color3(0.45f, 0.72f, 0.98f), leaf = Color3(0.5f, 0.82f, 0.5f);
  Json d = Json::array();
  // A yellow band at the height of a child's hand, and a white rail over it.
  d.push_back(Obj("Band", Vec(0, 0.6f, kRoom.backWallZ - 0.01f),
                  Json::array({Mesh("Box", Vec(2 * kRoom.halfWidth, 1.0f, 0.02f), yellow)})));
  d.push_back(Obj("Rail", Vec(0, 1.12f, kRoom.backWallZ - 0.03f),
                  Json::array({Mesh("RoundedBox", Vec(2 * kRoom.halfWidth, 0.06f, 0.05f), white, 0.02f)})));
  for (float side : {-1.0f, 1.0f})
    d.push_back(Obj("Band Side", Vec(side * (kRoom.halfWidth - 0.01f), 0.6f, kRoomFloorZ),
                    Json::array({Mesh("Box", Vec(0.02f, 1.0f, kRoomFloorDepth), yellow)})));
  // Polka dots on the wall above, clear of the upgrades' pictures and shelf.
  const std::vector<std::pair<float, float>> dots = {{-3.8f, 3.5f}, {-2.1f, 3.7f}, {-0.5f, 3.7f},
                                                     {0.9f, 3.75f}, {3.8f, 3.4f},  {-3.9f, 1.7f}};
  const Json dotColors[] = {coral, sky, leaf, Color3(0.78f, 0.6f, 0.95f)};
  for (size_t i = 0; i < dots.size(); ++i) {
    d.push_back(Obj("Dot", Vec(dots[i].first, dots[i].second, kRoom.backWallZ - 0.01f),
                    Json::array({Mesh("Cylinder", Vec(0.14f, 0.02f, 0), dotColors[i % 4])})));
    d.back()["components"][0]["axis"] = "Z";
  }
  // A window on a clear sky, right of the bed, and a cloud-shaped wall light on the left.
  d.push_back(
      BackWallWindow(Mesh("RoundedBox", Vec(1.3f, 1.2f, 0.05f), Color3(0.55f, 0.8f, 1.0f), 0.03f), white,
                     Json::array({Obj("Sill", Vec(0, -0.64f, -0.06f),
                                      Json::array({Mesh("RoundedBox", Vec(1.5f, 0.06f, 0.14f), white, 0.02f)}))})));
  d.push_back(
      Obj("Cloud", Vec(-3.0f, 2.9f, kRoom.backWallZ - 0.05f),
          Json::array({Glow("Sphere", Vec(0.32f, 0.5f, 0), white, Color3(0.25f, 0.25f, 0.22f))}),
          Json::array({Obj("Puff", Vec(-0.36f, -0.06f, 0.02f),
                           Json::array({Glow("Sphere", Vec(0.24f, 0.4f, 0), white, Color3(0.25f, 0.25f, 0.22f))})),
                       Obj("Puff", Vec(0.38f, -0.08f, 0.02f),
                           Json::array({Glow("Sphere", Vec(0.22f, 0.36f, 0), white, Color3(0.25f, 0.25f, 0.22f))}))})));
  d.back()["scale"] = Vec(1, 1, 0.3f);
  // A round rug with a ring.
  d.push_back(Obj("Rug", Vec(0, 0.008f, -2.5f),
                  Json::array({Mesh("Cylinder", Vec(1.9f, 0.016f, 0), Color3(0.98f, 0.72f, 0.62f))}),
                  Json::array({Obj("Ring", Vec(0, 0.002f, 0),
                                   Json::array({Mesh("Cylinder", Vec(1.45f, 0.016f, 0), Color3(1.0f, 0.85f, 0.7f))}))})));
  // A white cabinet by the bed's head on the right and a low shelf of toys in front of it;
  // touching either counts as the floor.
  const float h = B::kNightstandTop;
  d.push_back({{"name", "Cabinet"},
               {"tag", "Floor"},
               {"position", Vec(B::kNightstandX, h / 2, B::kNightstandZ)},
               {"components", Json::array({Mesh("RoundedBox", Vec(0.7f, h, 0.56f), white, 0.08f),
                                           Box(0.7f, h, 0.56f),
                                           {{"$type", "Floor"}, {"spawnDust", true}}})},
               {"children", Json::array({Obj("Door", Vec(0, 0, -0.285f),
                                             Json::array({Mesh("RoundedBox", Vec(0.56f, 0.46f, 0.02f), sky, 0.06f)})),
                                         Ball("Knob", Vec(0.2f, 0, -0.31f), 0.03f, yellow)})}});
  d.push_back(
      {{"name", "Shelf"},
       {"tag", "Floor"},
       {"position", Vec(2.75f, 0.45f, -1.9f)},
       {"components", Json::array({Mesh("RoundedBox", Vec(0.6f, 0.9f, 1.5f), Color3(0.62f, 0.86f, 0.98f), 0.05f),
                                   Box(0.6f, 0.9f, 1.5f),
                                   {{"$type", "Floor"}, {"spawnDust", true}}})},
       {"children", Json::array({Ball("Toy Ball", Vec(0, 0.57f, -0.45f), 0.12f, coral),
                                 Obj("Toy Block", Vec(0, 0.54f, 0.05f),
                                     Json::array({Mesh("RoundedBox", Vec(0.18f, 0.18f, 0.18f), sky, 0.03f)})),
                                 Obj("Toy Block", Vec(0, 0.54f, 0.3f),
                                     Json::array({Mesh("RoundedBox", Vec(0.18f, 0.18f, 0.18f), yellow, 0.03f)})),
                                 Obj("Toy Block", Vec(0, 0.72f, 0.17f),
                                     Json::array({Mesh("RoundedBox", Vec(0.18f, 0.18f, 0.18f), leaf, 0.03f)}))})}});
  // A rocket lamp on the right: white body, red nose and fins, a glowing window.
  const float rocketX = -(B::kWidth / 2 + 0.55f);
  d.push_back(Obj(
      "Rocket", Vec(rocketX, 0.55f, 0.9f), Json::array({Mesh("Capsule", Vec(0.22f, 1.1f, 0), white)}),
      Json::array(
          {Obj("Nose", Vec(0, 0.5f, 0), Json::array({Mesh("Sphere", Vec(0.16f, 0.3f, 0), coral)})),
           Obj("Fin", Vec(0.2f, -0.42f, 0), Json::array({Mesh("RoundedBox", Vec(0.16f, 0.3f, 0.06f), coral, 0.03f)})),
           Obj("Fin", Vec(-0.2f, -0.42f, 0), Json::array({Mesh("RoundedBox", Vec(0.16f, 0.3f, 0.06f), coral, 0.03f)})),
           Obj("Porthole", Vec(0, 0.12f, -0.2f),
               Json::array(
                   {Glow("Sphere", Vec(0.08f, 0.16f, 0), Color3(0.6f, 0.85f, 1.0f), Color3(0.35f, 0.5f, 0.6f))}))})));
  d.push_back(FloorCollider("Rocket Base", Vec(rocketX, 0.5f, 0.9f), Vec(0.44f, 1.0f, 0.44f), true));
  // A play tent and a stack of rings by the rug on the left.
  d.push_back(Obj(
      "Tent", Vec(-3.0f, 0.7f, -2.4f), Json::array({Mesh("Cylinder", Vec(0.7f, 1.4f, 0), Color3(0.62f, 0.78f, 0.98f))}),
      Json::array(
          {Obj("Roof", Vec(0, 0.85f, 0), Json::array({Mesh("Sphere", Vec(0.72f, 0.7f, 0), Color3(0.98f, 0.62f, 0.6f))})),
           Obj("Door", Vec(0.2f, -0.2f, -0.62f),
               Json::array({Mesh("RoundedBox", Vec(0.5f, 0.9f, 0.04f), Color3(0.3f, 0.4f, 0.62f), 0.2f)}))})));
  d.push_back(Obj("Ring Stack", Vec(-1.9f, 0.05f, -3.7f), Json::array({Mesh("Cylinder", Vec(0.22f, 0.1f, 0), coral)}),
                  Json::array({Obj("Ring", Vec(0, 0.1f, 0), Json::array({Mesh("Cylinder", Vec(0.17f, 0.1f, 0), yellow)})),
                               Obj("Ring", Vec(0, 0.2f, 0), Json::array({Mesh("Cylinder", Vec(0.12f, 0.1f, 0), leaf)})),
                               Ball("Top", Vec(0, 0.3f, 0), 0.08f, sky)})));
  return d;
}

}  // namespace

void WriteKidsRoom(Writer& writer) {
  BeginScene();
  BedScene scene;
  scene.name = "KidsRoom";
  scene.background = Color3(0.75f, 0.92f, 0.86f);
  scene.sunRotation = Vec(55, -25, 0);
  scene.sunColor = Color3(1.0f, 0.97f, 0.9f);
  scene.colorFilter = Color3(1.0f, 1.0f, 0.97f);
  scene.bed.frame = Color3(0.98f, 0.98f, 0.96f);
  scene.bed.frameDark = Color3(0.55f, 0.78f, 0.95f);
  scene.bed.sheet = Color3(1.0f, 0.98f, 0.9f);
  scene.bed.pillow = Color3(0.8f, 0.94f, 0.86f);
  scene.bed.blanket = Color3(0.98f, 0.62f, 0.55f);
  scene.bed.blanketFold = Color3(1.0f, 0.86f, 0.45f);
  const RoomLook room{Color3(0.75f, 0.92f, 0.86f), Color3(0.93f, 0.8f, 0.62f), Color3(0.85f, 0.71f, 0.54f),
                      Color3(0.99f, 0.98f, 0.95f)};
  scene.surroundings = Json::array({RoomShell(room, KidsDecor())});
  scene.roomUpgrades = true;
  WriteBedScene(writer, scene);
}

}  // namespace duvetta::gen
