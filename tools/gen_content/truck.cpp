// The truck: the bed rides on the flat bed of a wide truck down a country
// road at night, towards the morning. The road is five chunks (asphalt, lane
// dashes, a tree or a lamp post on each side) that scroll past and are
// recycled ahead; oncoming cars pass in the other lane; the truck hops now and
// then and each hop shakes the camera. On reach levels the bed joint's body
// slides across the bed, so the player drags itself, still held by the hips,
// towards the star at the far side. Night turns to day with the distance.
#include <string>
#include <utility>
#include <vector>

#include "tools/gen_content/bed_scene.h"

namespace duvetta::gen {
namespace {

using B = BedLayout;

// The deck under the bed is at y = 0; the road 1 m below it.
constexpr float kRoadY = -1.0f, kRoadX = 2.6f, kRoadWidth = 10.4f;
constexpr float kChunkLength = 24;
constexpr int kChunks = 5;
constexpr float kDeckWidth = B::kWidth + 0.8f, kDeckLength = B::kLength + 0.7f;

Json Wheel(float x, float z) {
  Json w = Obj("Wheel", Vec(x, kRoadY + 0.42f, z),
               Json::array({Mesh("Cylinder", Vec(0.42f, 0.36f, 0), Color3(0.16f, 0.16f, 0.18f))}));
  w["components"][0]["axis"] = "X";
  return w;
}

// The truck: red cab ahead of the bed, the flat bed with low rails, wheels; its hops shake the camera.
Json TruckModel(int id, int headlights) {
  const Json red = Color3(0.9f, 0.3f, 0.28f), redDark = Color3(0.72f, 0.22f, 0.22f), deck = Color3(0.55f, 0.42f, 0.32f);
  const Json glass = Color3(0.55f, 0.75f, 0.9f);
  Json c = Json::array();
  c.push_back(Obj("Deck", Vec(0, -0.12f, 0),
                  Json::array({Mesh("RoundedBox", Vec(kDeckWidth, 0.24f, kDeckLength), deck, 0.04f)})));
  for (float side : {-1.0f, 1.0f})
    c.push_back(Obj("Rail", Vec(side * (kDeckWidth / 2 - 0.06f), 0.1f, 0),
                    Json::array({Mesh("RoundedBox", Vec(0.1f, 0.2f, kDeckLength), redDark, 0.03f)})));
  c.push_back(Obj("Tailgate", Vec(0, 0.08f, -kDeckLength / 2 + 0.05f),
                  Json::array({Mesh("RoundedBox", Vec(kDeckWidth, 0.16f, 0.1f), redDark, 0.03f)})));
  const float cabZ = kDeckLength / 2 + 1.05f;
  c.push_back(
      Obj("Cab", Vec(0, 0.55f, cabZ), Json::array({Mesh("RoundedBox", Vec(2.6f, 1.9f, 1.7f), red, 0.25f)}),
          Json::array({Obj("Back Window", Vec(0, 0.45f, -0.86f),
                           Json::array({Mesh("RoundedBox", Vec(1.9f, 0.6f, 0.04f), glass, 0.08f)})),
                       Obj("Roof Light", Vec(0, 1.0f, 0.1f),
                           Json::array({Mesh("RoundedBox", Vec(1.2f, 0.12f, 0.3f), Color3(1, 0.75f, 0.3f), 0.05f)})),
                       Obj("Hood", Vec(0, -0.45f, 1.1f),
                           Json::array({Mesh("RoundedBox", Vec(2.4f, 1.0f, 0.9f), red, 0.2f)}))})));
  Json lights = Obj("Headlights", Vec(0, 0.15f, cabZ + 1.58f));
  lights["id"] = headlights;
  lights["children"] = Json::array();
  for (float side : {-1.0f, 1.0f})
    lights["children"].push_back(
        Obj("Headlight", Vec(side * 0.85f, 0, 0),
            Json::array({Glow("Sphere", Vec(0.14f, 0.2f, 0), Color3(1, 0.96f, 0.8f), Color3(0.9f, 0.85f, 0.6f))})));
  c.back()["children"].push_back(lights);
  for (float z : {-0.9f, 0.9f, cabZ + 0.6f})
    for (float side : {-1.0f, 1.0f}) c.push_back(Wheel(side * 1.05f, z));
  return {{"id", id},
          {"name", "Truck"},
          {"position", Vec(0, 0, B::kCenterZ)},
          {"components", Json::array({{{"$type", "ImpulseSource"},
                                       {"defaultVelocity", Vec(0, -0.08f, 0)},
                                       {"attackTime", 0.04f},
                                       {"sustainTime", 0.05f},
                                       {"decayTime", 0.45f},
                                       {"frequency", 9}},
                                      {{"$type", "Truck"},
                                       {"shakePosYRange", Json::array({0.02f, 0.05f})},
                                       {"delayBetweenShakes", Json::array({1.2f, 3.0f})},
                                       {"shakeDurationRange", Json::array({0.2f, 0.35f})},
                                       {"_impulseSource", Ref(id)}}})},
          {"children", c}};
}

Json Tree(float x, float z, float size) {
  return Obj(
      "Tree", Vec(x, 0, z), Json::array(),
      Json::array(
          {Obj("Trunk", Vec(0, 0.6f * size, 0),
               Json::array({NoShadow(Mesh("Cylinder", Vec(0.16f * size, 1.2f * size, 0), Color3(0.5f, 0.34f, 0.24f)))})),
           Obj("Crown", Vec(0, 1.9f * size, 0),
               Json::array({NoShadow(Mesh("Sphere", Vec(1.0f * size, 2.0f * size, 0), Color3(0.34f, 0.64f, 0.37f)))}))}));
}

Json Post(float x, float z, int lampId) {
  Json lamp =
      Obj("Lamp", Vec(0, 3.15f, 0),
          Json::array(
              {NoShadow(Glow("Sphere", Vec(0.2f, 0.4f, 0), Color3(1, 0.9f, 0.65f), Color3(0.95f, 0.75f, 0.35f)))}));
  lamp["id"] = lampId;
  return Obj("Post", Vec(x, 0, z), Json::array(),
             Json::array({Obj("Pole", Vec(0, 1.5f, 0),
                              Json::array({NoShadow(Mesh("Cylinder", Vec(0.07f, 3.0f, 0), Color3(0.45f, 0.47f, 0.52f)))})),
                          lamp}));
}

// One stretch of road: a kinematic body that scrolls; a character thrown onto it is flung and spun.
Json Chunk(int index, std::vector<int>& lamps) {
  const float z = (index - kChunks / 2) * kChunkLength;
  Json c = Json::array();
  for (float dz : {-6.0f, 6.0f})
    c.push_back(Obj("Dash", Vec(kRoadX, 0.005f, dz),
                    Json::array({NoShadow(Mesh("Box", Vec(0.16f, 0.01f, 4.0f), Color3(0.98f, 0.92f, 0.6f)))})));
  // The roadside: trees and lamp posts take turns on each side.
  const float left = kRoadX + kRoadWidth / 2 + 1.6f, right = kRoadX - kRoadWidth / 2 - 1.6f;
  lamps.push_back(NewId());
  const Json bush = Color3(0.36f, 0.66f, 0.38f);
  if (index % 2 == 0) {
    c.push_back(Tree(left + 0.6f, -5, 1.6f - 0.05f * index));
    c.push_back(Tree(right - 2.5f, -2, 1.8f));
    c.push_back(Post(right + 0.5f, 6, lamps.back()));
    c.push_back(
        Obj("Bush", Vec(right - 1.5f, 0.2f, -8), Json::array({NoShadow(Mesh("Sphere", Vec(0.8f, 1.6f, 0), bush))})));
  } else {
    c.push_back(Post(left - 0.5f, -3, lamps.back()));
    c.push_back(Tree(right - 0.8f, 6, 1.4f + 0.05f * index));
    c.push_back(Tree(left + 2.8f, 8, 1.9f));
    c.push_back(Obj("Bush", Vec(left + 1.2f, 0.2f, 2), Json::array({NoShadow(Mesh("Sphere", Vec(0.7f, 1.4f, 0), bush))})));
  }
  return {{"name", "Chunk"},
          {"tag", "Floor"},
          {"position", Vec(0, kRoadY, z)},
          {"components",
           Json::array(
               {NoShadow(Mesh("Box", Vec(kRoadWidth, 0.01f, kChunkLength), Color3(0.34f, 0.35f, 0.4f))),
                {{"$type", "BoxCollider"}, {"size", Vec(kRoadWidth, 0.2f, kChunkLength)}, {"center", Vec(0, -0.1f, 0)}},
                {{"$type", "Rigidbody"}, {"isKinematic", true}, {"mass", 100}},
                {{"$type", "GroundChunck"}},
                {{"$type", "RoadFloor"}, {"spawnDust", false}}})},
          {"children", c}};
}

Json Car(const std::string& name, bool active, Json body, Json top, float length) {
  const Json tyre = Color3(0.15f, 0.15f, 0.17f);
  Json c = Json::array(
      {Obj("Top", Vec(0, 0.85f, -0.1f),
           Json::array({NoShadow(Mesh("RoundedBox", Vec(1.5f, 0.6f, length * 0.5f), std::move(top), 0.15f))}))});
  for (float z : {-length * 0.32f, length * 0.32f}) {
    c.push_back(Obj("Axle", Vec(0, 0.32f, z), Json::array({NoShadow(Mesh("Cylinder", Vec(0.32f, 1.7f, 0), tyre))})));
    c.back()["components"][0]["axis"] = "X";
  }
  for (float side : {-1.0f, 1.0f})
    c.push_back(Obj("Headlight", Vec(side * 0.55f, 0.55f, -length / 2),
                    Json::array({NoShadow(
                        Glow("Sphere", Vec(0.11f, 0.16f, 0), Color3(1, 0.97f, 0.85f), Color3(0.9f, 0.88f, 0.7f)))})));
  Json car = Obj(name, Vec(0, 0, 0),
                 Json::array({NoShadow(Mesh("RoundedBox", Vec(1.7f, 0.6f, length), std::move(body), 0.2f))}), c);
  car["components"][0]["center"] = Vec(0, 0.55f, 0);
  car["active"] = active;
  return car;
}

// Oncoming cars in the other lane; one model is shown per pass.
Json Cars() {
  const int sedan = NewId(), van = NewId(), beetle = NewId();
  Json models = Json::array({Car("Sedan", true, Color3(0.35f, 0.6f, 0.95f), Color3(0.8f, 0.9f, 1.0f), 3.6f),
                             Car("Van", false, Color3(0.98f, 0.82f, 0.35f), Color3(0.98f, 0.92f, 0.7f), 4.2f),
                             Car("Beetle", false, Color3(0.55f, 0.85f, 0.55f), Color3(0.85f, 0.97f, 0.85f), 3.0f)});
  models[0]["id"] = sedan;
  models[1]["id"] = van;
  models[2]["id"] = beetle;
  models[1]["children"][0]["position"] = Vec(0, 0.95f, 0.2f);  // the van's top: taller and longer
  models[1]["children"][0]["components"][0]["size"] = Vec(1.6f, 0.8f, 3.4f);
  return {{"name", "Cars"},
          {"position", Vec(kRoadX + kRoadWidth / 4, kRoadY, 40)},
          {"components", Json::array({{{"$type", "Rigidbody"}, {"isKinematic", true}, {"mass", 1000}},
                                      {{"$type", "EnvironmentCars"},
                                       {"speedRange", Json::array({0.12f, 0.22f})},
                                       {"zSpawnPosRange", Json::array({35, 50})},
                                       {"distanceToMoveAfterPassPlayer", Json::array({12, 30})},
                                       {"cars", Json::array({Ref(sedan), Ref(van), Ref(beetle)})}}})},
          {"children", models}};
}

}  // namespace

void WriteTruck(Writer& writer) {
  BeginScene();
  const int truck = NewId(), headlights = NewId(), light = NewId();
  std::vector<int> lamps;
  Json chunks = Json::array();
  for (int i = 0; i < kChunks; ++i) chunks.push_back(Chunk(i, lamps));

  Json surroundings = Json::array();
  // Fields on both sides out to the hills (falling there loses too), and the far road: plain
  // asphalt the chunks run over, so the road goes on to the hills however the chunks lie.
  surroundings.push_back(FloorCollider("Fields", Vec(0, kRoadY - 0.52f, 20), Vec(120, 1, 140), false));
  surroundings.back()["components"].push_back(NoShadow(Mesh("Box", Vec(120, 1, 140), Color3(0.56f, 0.78f, 0.45f))));
  surroundings.push_back(
      Obj("Far Road", Vec(kRoadX, kRoadY - 0.004f, 50),
          Json::array({NoShadow(Mesh("Box", Vec(kRoadWidth, 0.01f, 100), Color3(0.34f, 0.35f, 0.4f)))})));
  for (float x : {-40.0f, -18.0f, 6.0f, 30.0f, 52.0f}) {
    surroundings.push_back(Obj("Hill", Vec(x, kRoadY, 80 + 0.2f * x),
                               Json::array({NoShadow(Mesh("Sphere", Vec(16, 32, 0), Color3(0.45f, 0.68f, 0.42f)))})));
    surroundings.back()["scale"] = Vec(1, 0.35f - 0.003f * x, 0.5f);
  }
  surroundings.push_back(
      {{"name", "Road"},
       {"components", Json::array({{{"$type", "ChunkController"}, {"speed", 9}, {"scrollToPositiveZ", true}}})},
       {"children", chunks}});
  surroundings.push_back(Cars());
  surroundings.push_back(TruckModel(truck, headlights));
  // The deck around the bed eliminates whoever falls off the bed onto it (it stays put while the truck hops).
  surroundings.push_back(
      FloorCollider("Deck Floor", Vec(0, -0.1f, B::kCenterZ), Vec(kDeckWidth, 0.2f, kDeckLength), true));
  AddOutdoorMovementSurfaces(surroundings, "Movement Ground");

  BedScene scene;
  scene.name = "Truck";
  scene.background = Color3(0.62f, 0.8f, 0.98f);
  scene.cameraUp = 3.3f;  // low enough to see the hills ahead under the sky
  scene.cameraBack = -3.8f;
  scene.farClip = 140;
  scene.shakingCamera = true;
  scene.cameraDeadZone = Vec(0.35f, 1.0f, 1.8f);  // the ride to the star moves the view along
  scene.slidingBedJoint = true;
  // Heavy: the ride to the star is a journey of many pulls (about half a minute across the
  // bed at a person's pace), not one drag.
  scene.slidingBedJointMass = 600;
  scene.bed.legs = false;
  scene.bed.blanket = Color3(0.95f, 0.62f, 0.32f);
  scene.bed.blanketFold = Color3(0.99f, 0.78f, 0.45f);
  scene.bed.pillow = Color3(0.98f, 0.95f, 0.85f);
  // The player starts on the right side of the bed; the star waits on the left.
  scene.spots = DefaultSpots();
  std::swap(scene.spots[0], scene.spots[2]);
  scene.spots[0].name = "Start";
  scene.spots[2].name = "Center";
  scene.surroundings = surroundings;
  scene.dayNight = true;
  scene.sunId = light;
  scene.sunRotation = Vec(30, -40, 0);
  scene.sunColor = Color3(0.6f, 0.7f, 1.0f);
  scene.sunIntensity = 0.85f;
  scene.filterNight = Color3(0.72f, 0.76f, 0.96f);
  scene.colorFilter = Color3(1.0f, 0.98f, 0.95f);
  scene.lightBindings = Json::array({
      Binding(light, "LightIntensity", Curve({{0, 0.85f}, {0.5f, 0.9f}, {1, 1.2f}})),
      Binding(light, "LightColorR", Curve({{0, 0.6f}, {0.5f, 1.0f}, {1, 1.0f}})),
      Binding(light, "LightColorG", Curve({{0, 0.7f}, {0.5f, 0.74f}, {1, 0.96f}})),
      Binding(light, "LightColorB", Curve({{0, 1.0f}, {0.5f, 0.58f}, {1, 0.88f}})),
      Binding(light, "LocalEulerX", Curve({{0, 30}, {0.5f, 22}, {1, 55}})),
      Binding(headlights, "Active", Curve({{0, 1}, {0.75f, 0}}, "Clamp", true)),
  });
  for (int lamp : lamps)
    scene.lightBindings.push_back(Binding(lamp, "Active", Curve({{0, 1}, {0.6f, 0}}, "Clamp", true)));
  WriteBedScene(writer, scene);
}

}  // namespace duvetta::gen
