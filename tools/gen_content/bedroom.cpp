// The two bedrooms: the cosy day bedroom, and the night bedroom of the time
// levels, the same furniture in cooler colours, whose window turns from
// moonlight to morning sun as the level goes on (the light, the window's sky,
// the moon and the sun and the bedside lamp follow "LevelProgress").
#include <string>
#include <vector>

#include "tools/gen_content/bed_scene.h"

namespace duvetta::gen {
namespace {

using B = BedLayout;

// Both scenes fill this by position, and every field is a Json, so two swapped colours still
// compile. The first inner braces fill room (wall, floor, seam, trim), and the rest follow in the
// order below. room.trim is used beyond the shell too, for the window's frame and the drawer
// knobs.
struct BedroomLook {
  RoomLook room;
  Json stripe, curtain, tie, rug, rugBorder, wood, woodDark, book, mug, toyBox;
};

// The window over the bed: its pane, frame and curtains; sky is its pane's children.
Json WindowWithCurtains(const BedroomLook& look, Json pane, Json sky) {
  // pane and sky are taken by value and moved on, so neither may be read after this line.
  Json parts = Json::array({BackWallWindow(std::move(pane), look.room.trim, std::move(sky))});
  // Each curtain is 0.34 wide and centred 0.8 from the window's middle, so it covers 0.63 to 0.97
  // and laps 2 cm over the edge of a 1.3 wide pane. The ties are wider and nearer the camera
  // (smaller z), which keeps them from sinking into the cloth.
  for (float side : {-1.0f, 1.0f}) {
    parts.push_back(Obj("Curtain", Vec(kRoom.windowX + side * 0.8f, 2.25f, kRoom.backWallZ - 0.08f),
                        Json::array({Mesh("RoundedBox", Vec(0.34f, 1.7f, 0.06f), look.curtain, 0.03f)})));
    parts.push_back(Obj("Tie", Vec(kRoom.windowX + side * 0.8f, 1.9f, kRoom.backWallZ - 0.12f),
                        Json::array({Mesh("RoundedBox", Vec(0.38f, 0.06f, 0.04f), look.tie, 0.02f)})));
  }
  // The rail is 2.0 long, so it reaches 3 cm past the outer edge of each curtain.
  parts.push_back(Obj("Curtain Rail", Vec(kRoom.windowX, kRoom.windowTop, kRoom.backWallZ - 0.1f),
                      Json::array({Mesh("Cylinder", Vec(0.025f, 2.0f, 0), Color3(0.85f, 0.7f, 0.45f))})));
  // The rail must still be the last part and its mesh the first component here. Without the X axis
  // the cylinder would stand upright like the lamp's stem.
  parts.back()["components"][0]["axis"] = "X";
  return parts;
}

// Round primitives take a radius and a height where boxes take full extents, so a sphere passes
// its diameter as the second number and leaves the third at 0.
Json Sphere(const std::string& name, Json position, float radius, Json color) {
  return Obj(name, std::move(position), Json::array({Mesh("Sphere", Vec(radius, 2 * radius, 0), std::move(color))}));
}

// Everything in the bedroom but the window: wallpaper stripes, a picture, the rug, the
// nightstands with a lamp (its shade given), a book and a mug, a plant and a toy box.
Json BedroomDecor(const BedroomLook& look, Json window, Json lampShade) {
  // Among the furniture built here only the nightstands get a Box collider; the rug, lamp, plant
  // and toy box are meshes alone, so sleepers do not collide with them.
  Json d = Json::array();
  // Stripes stand at x = -3.5 to 4.5, one per metre. Each runs from 0.2 above the floor to the
  // wall's top: the centre is raised 0.1 and the height cut by 0.2. At 1 cm thick and centred 5 mm
  // out, its back lies on the wall's plane and its front clears it.
  for (int i = -4; i <= 4; ++i)
    d.push_back(Obj("Stripe", Vec(i * 1.0f + 0.5f, kRoom.wallHeight / 2 + 0.1f, kRoom.backWallZ - 0.005f),
                    Json::array({Mesh("Box", Vec(0.32f, kRoom.wallHeight - 0.2f, 0.01f), look.stripe)})));
  // The window comes as an array of objects, which are added one by one so that they become
  // siblings of the stripes and not a nested array.
  for (Json& w : window) d.push_back(std::move(w));
  d.push_back(
      Obj("Picture", Vec(-2.5f, 2.4f, kRoom.backWallZ - 0.02f),
          Json::array({Mesh("RoundedBox", Vec(0.9f, 0.7f, 0.05f), look.woodDark, 0.03f)}),
          Json::array({Obj("Canvas", Vec(0, 0, -0.02f),
                           Json::array({Mesh("RoundedBox", Vec(0.76f, 0.56f, 0.03f), Color3(0.74f, 0.88f, 0.8f), 0.02f)})),
                       Sphere("Sun", Vec(0.18f, 0.1f, -0.04f), 0.09f, Color3(1, 0.83f, 0.4f)),
                       Sphere("Hill", Vec(-0.08f, -0.22f, -0.035f), 0.3f, Color3(0.45f, 0.7f, 0.5f))})));
  // This squashes the Hill, which has to stay the picture's last child. Its radius of 0.3 becomes
  // 0.135 upwards and 0.03 in depth; unscaled, the ball would bulge far out of the frame.
  d.back()["children"].back()["scale"] = Vec(1, 0.45f, 0.1f);
  // Rug under the foot of the bed.
  d.push_back(
      Obj("Rug", Vec(0, 0.008f, -2.3f), Json::array({Mesh("RoundedBox", Vec(4.2f, 0.016f, 2.4f), look.rug, 0.008f)}),
          Json::array({Obj("Rug Border", Vec(0, 0.002f, 0),
                           Json::array({Mesh("RoundedBox", Vec(3.8f, 0.016f, 2.0f), look.rugBorder, 0.008f)}))})));
  // Nightstands with a lamp and a book; touching them counts as the floor.
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * B::kNightstandX, h = B::kNightstandTop;
    // The mesh and the collider share one size, so change both together. Boxes are centred on
    // their origin, hence h / 2 to stand on the floor. The front face is at z = -0.3 in the
    // stand's own frame, and the drawer at -0.305 sits half sunk in it.
    Json stand{{"name", "Nightstand"},
               {"tag", "Floor"},
               {"position", Vec(x, h / 2, B::kNightstandZ)},
               {"components", Json::array({Mesh("RoundedBox", Vec(0.75f, h, 0.6f), look.wood, 0.06f),
                                           Box(0.75f, h, 0.6f),
                                           {{"$type", "Floor"}, {"spawnDust", true}}})},
               {"children",
                Json::array({Obj("Drawer", Vec(0, 0.02f, -0.305f),
                                 Json::array({Mesh("RoundedBox", Vec(0.6f, 0.22f, 0.02f), look.woodDark, 0.01f)})),
                             Sphere("Knob", Vec(0, 0.02f, -0.33f), 0.03f, look.room.trim)})}};
    d.push_back(stand);
  }
  const float lampX = -B::kNightstandX, lampZ = B::kNightstandZ;
  // The lamp's origin is on the nightstand's top, and its parts overlap so that no gap shows: the
  // base covers 0 to 0.06, the stem 0.04 to 0.40, and the shade from Shade() 0.35 to 0.61.
  Json lamp = Obj("Lamp", Vec(lampX, B::kNightstandTop, lampZ), Json::array(),
                  Json::array({Obj("Base", Vec(0, 0.03f, 0),
                                   Json::array({Mesh("Cylinder", Vec(0.12f, 0.06f, 0), Color3(0.95f, 0.95f, 0.9f))})),
                               Obj("Stem", Vec(0, 0.22f, 0),
                                   Json::array({Mesh("Cylinder", Vec(0.025f, 0.36f, 0), Color3(0.85f, 0.7f, 0.45f))}))}));
  // The day room passes one shade, the night room two in the same place. They must be added before
  // the lamp is pushed, because d receives a copy.
  for (Json& shade : lampShade) lamp["children"].push_back(std::move(shade));
  d.push_back(lamp);
  // -lampX is the other nightstand. The heights of the book and the mug are plain numbers that put
  // both undersides at 0.60 (0.63 - 0.03 and 0.66 - 0.06), so unlike the lamp they do not follow
  // B::kNightstandTop.
  d.push_back(Obj("Book", Vec(-lampX, 0.63f, lampZ),
                  Json::array({Mesh("RoundedBox", Vec(0.3f, 0.06f, 0.22f), look.book, 0.015f)})));
  d.push_back(Obj("Mug", Vec(-lampX + 0.18f, 0.66f, lampZ + 0.12f),
                  Json::array({Mesh("Cylinder", Vec(0.05f, 0.12f, 0), look.mug)})));
  // A plant in the corner and a toy box by the rug.
  d.push_back(Obj("Plant Pot", Vec(3.7f, 0.25f, kRoom.backWallZ - 0.4f),
                  Json::array({Mesh("Cylinder", Vec(0.26f, 0.5f, 0), Color3(0.88f, 0.55f, 0.4f))}),
                  Json::array({Sphere("Leaves", Vec(0, 0.55f, 0), 0.42f, Color3(0.42f, 0.7f, 0.44f)),
                               Sphere("Leaves Top", Vec(0.1f, 0.95f, -0.05f), 0.28f, Color3(0.5f, 0.78f, 0.5f))})));
  // The ball and the block each start 4 cm below the box's top (0.42 - 0.16 and 0.36 - 0.1 against
  // 0.3), so they look as if they stick out of a full box.
  d.push_back(Obj(
      "Toy Box", Vec(-3.5f, 0.3f, -1.2f), Json::array({Mesh("RoundedBox", Vec(0.9f, 0.6f, 0.7f), look.toyBox, 0.08f)}),
      Json::array({Sphere("Ball", Vec(0.15f, 0.42f, 0.05f), 0.16f, Color3(0.95f, 0.4f, 0.42f)),
                   Obj("Block", Vec(-0.2f, 0.36f, -0.1f),
                       Json::array({Mesh("RoundedBox", Vec(0.2f, 0.2f, 0.2f), Color3(0.45f, 0.7f, 0.95f), 0.03f)}))})));
  return d;
}

// The position is in the lamp's frame, so the result belongs among the lamp's children. Lit and
// unlit shades differ in emission alone.
Json Shade(const std::string& name, Json emission) {
  return Obj(name, Vec(0, 0.48f, 0),
             Json::array({Glow("Cylinder", Vec(0.2f, 0.26f, 0), Color3(1.0f, 0.9f, 0.68f), std::move(emission))}));
}

}  // namespace

// BeginScene has to come first because it restarts the object ids. The light, the filter and the
// bed keep BedScene's defaults, and nothing here follows the level's progress.
void WriteBedroom(Writer& writer) {
  BeginScene();
  const BedroomLook look{{Color3(0.96f, 0.86f, 0.78f), Color3(0.86f, 0.72f, 0.58f), Color3(0.78f, 0.63f, 0.5f),
                          Color3(0.99f, 0.97f, 0.93f)},
                         Color3(0.98f, 0.9f, 0.84f),
                         Color3(0.98f, 0.72f, 0.7f),
                         Color3(0.95f, 0.55f, 0.55f),
                         Color3(0.55f, 0.72f, 0.86f),
                         Color3(0.68f, 0.82f, 0.93f),
                         Color3(0.78f, 0.58f, 0.42f),
                         Color3(0.62f, 0.43f, 0.3f),
                         Color3(0.45f, 0.62f, 0.88f),
                         Color3(0.98f, 0.64f, 0.52f),
                         Color3(0.98f, 0.8f, 0.45f)};
  // A moon in the window for the evening.
  Json moon =
      Obj("Moon", Vec(0.32f, 0.28f, -0.01f),
          Json::array({Glow("Sphere", Vec(0.11f, 0.22f, 0), Color3(1, 0.97f, 0.82f), Color3(0.6f, 0.58f, 0.45f))}));
  // This moon gets no id since no binding moves it. At x = 0.32 with radius 0.11 it stays well
  // inside the pane's half width of 0.65.
  Json window = WindowWithCurtains(look, Mesh("RoundedBox", Vec(1.3f, 1.2f, 0.05f), Color3(0.62f, 0.78f, 0.96f), 0.03f),
                                   Json::array({moon}));
  BedScene scene;
  scene.name = "Bedroom";
  // The same colour as the walls, so a view past the room's shell shows no odd edge; the night
  // room does likewise.
  scene.background = Color3(0.96f, 0.86f, 0.78f);
  scene.surroundings = Json::array(
      {RoomShell(look.room, BedroomDecor(look, window, Json::array({Shade("Shade", Color3(0.55f, 0.42f, 0.2f))})))});
  scene.roomUpgrades = true;
  WriteBedScene(writer, scene);
}

void WriteNightBedroom(Writer& writer) {
  BeginScene();
  // Lavender walls, a teal rug, a grey-blue bed: colours that stay pleasant under the night filter.
  const BedroomLook look{{Color3(0.84f, 0.8f, 0.94f), Color3(0.7f, 0.6f, 0.52f), Color3(0.6f, 0.5f, 0.43f),
                          Color3(0.97f, 0.96f, 1.0f)},
                         Color3(0.89f, 0.86f, 0.98f),
                         Color3(0.55f, 0.5f, 0.85f),
                         Color3(0.98f, 0.8f, 0.45f),
                         Color3(0.36f, 0.66f, 0.66f),
                         Color3(0.5f, 0.78f, 0.74f),
                         Color3(0.62f, 0.47f, 0.38f),
                         Color3(0.48f, 0.35f, 0.28f),
                         Color3(0.95f, 0.55f, 0.45f),
                         Color3(0.7f, 0.8f, 0.98f),
                         Color3(0.55f, 0.8f, 0.62f)};
  // The window's sky in three panes, night, dawn and day, one shown at a time; the moon sets as the sun rises.
  const int night = NewId(), dawn = NewId(), day = NewId(), moon = NewId(), sun = NewId(), stars = NewId();
  // Ids are reserved before anything is built so that objects and bindings can share them. Each
  // must be put on one object: the lamp's on the two shades, the light's through scene.sunId.
  const int lampOn = NewId(), lampOff = NewId(), light = NewId();
  // The three panes share one place and size, so only one may be active at a time. They carry no
  // active flag of their own; the bindings choose, which is why dawn and day have a key of 0 at
  // time 0.
  auto pane = [](int id, const std::string& name, Json color) {
    Json p = Obj(name, Vec(0, 0, -0.005f),
                 Json::array({Mesh("RoundedBox", Vec(1.28f, 1.18f, 0.05f), std::move(color), 0.03f)}));
    p["id"] = id;
    return p;
  };
  Json sky = Json::array({pane(night, "Night Sky", Color3(0.1f, 0.13f, 0.32f)),
                          pane(dawn, "Dawn Sky", Color3(0.98f, 0.66f, 0.55f)),
                          pane(day, "Day Sky", Color3(0.6f, 0.82f, 1.0f))});
  // The height of 0.3 repeats the first key of the moon's LocalPositionY curve; change them
  // together.
  Json moonObj =
      Obj("Moon", Vec(-0.3f, 0.3f, -0.04f),
          Json::array({Glow("Sphere", Vec(0.12f, 0.24f, 0), Color3(1, 0.97f, 0.84f), Color3(0.75f, 0.72f, 0.55f))}));
  moonObj["id"] = moon;
  sky.push_back(moonObj);
  // An empty parent, so that a single Active binding switches all four stars.
  Json starObj = Obj("Stars", Vec(0, 0, -0.04f));
  starObj["id"] = stars;
  starObj["children"] = Json::array();
  for (auto [x, y] :
       std::vector<std::pair<float, float>>{{0.3f, 0.35f}, {0.45f, -0.05f}, {-0.45f, -0.3f}, {0.15f, -0.35f}})
    starObj["children"].push_back(
        Obj("Star", Vec(x, y, 0),
            Json::array({Glow("Sphere", Vec(0.02f, 0.04f, 0), Color3(1, 1, 0.9f), Color3(0.8f, 0.8f, 0.7f))})));
  sky.push_back(starObj);
  // The sun waits low and hidden. When it is switched on at 0.45 it has risen to -0.42, where its
  // radius of 0.15 already fits above the pane's lower edge at -0.59.
  Json sunObj =
      Obj("Sun", Vec(0.25f, -0.7f, -0.04f),
          Json::array({Glow("Sphere", Vec(0.15f, 0.3f, 0), Color3(1, 0.85f, 0.4f), Color3(0.8f, 0.55f, 0.15f))}));
  sunObj["id"] = sun;
  sky.push_back(sunObj);
  // This backing is 1 cm larger on each side than the sky panes, so it shows as a thin rim in the
  // trim colour.
  Json window = WindowWithCurtains(look, Mesh("RoundedBox", Vec(1.3f, 1.2f, 0.04f), look.room.trim, 0.03f), sky);
  // The bedside lamp glows at night and is switched off once the sun is up.
  Json shadeOn = Shade("Shade Lit", Color3(0.9f, 0.7f, 0.35f)), shadeOff = Shade("Shade", Color3(0.05f, 0.04f, 0.02f));
  shadeOn["id"] = lampOn;
  shadeOff["id"] = lampOff;

  BedScene scene;
  scene.name = "NightBedroom";
  scene.background = Color3(0.84f, 0.8f, 0.94f);
  scene.bed.sheet = Color3(0.94f, 0.95f, 1.0f);
  scene.bed.pillow = Color3(0.86f, 0.9f, 1.0f);
  scene.bed.blanket = Color3(0.5f, 0.55f, 0.9f);
  scene.bed.blanketFold = Color3(0.62f, 0.66f, 0.95f);
  scene.bed.frame = Color3(0.62f, 0.5f, 0.45f);
  scene.bed.frameDark = Color3(0.5f, 0.4f, 0.36f);
  scene.surroundings = Json::array({RoomShell(look.room, BedroomDecor(look, window, Json::array({shadeOn, shadeOff})))});
  scene.roomUpgrades = true;
  // Moonlight falls in through the window, pale and blue; the morning sun comes in low and warm, then climbs.
  scene.dayNight = true;
  // The light bindings name this id; left at 0, the light would get another one and they would
  // miss it.
  scene.sunId = light;
  // Rotation, colour and intensity repeat the light curves' keys at time 0, so the light does not
  // jump when the bindings take over.
  scene.sunRotation = Vec(38, 205, 0);
  scene.sunColor = Color3(0.62f, 0.72f, 1.0f);
  scene.sunIntensity = 0.85f;
  scene.filterNight = Color3(0.68f, 0.72f, 0.95f);
  scene.colorFilter = Color3(1.0f, 0.98f, 0.95f);
  // Paired switches must share their time: night to dawn at 0.45, dawn to day at 0.8, lit to unlit
  // shade at 0.7. At progress 0.5, for example, the dawn pane and the sun show, the moon has just
  // gone and the lamp still glows. The stars leave at 0.35, ahead of the night pane, so none hang
  // in the dawn. At 0.55 the light is at its lowest tilt (24) and most orange, with blue down to
  // 0.55.
  scene.lightBindings = Json::array({
      Binding(light, "LightIntensity", Curve({{0, 0.85f}, {0.55f, 0.9f}, {1, 1.2f}})),
      Binding(light, "LightColorR", Curve({{0, 0.62f}, {0.55f, 1.0f}, {1, 1.0f}})),
      Binding(light, "LightColorG", Curve({{0, 0.72f}, {0.55f, 0.72f}, {1, 0.95f}})),
      Binding(light, "LightColorB", Curve({{0, 1.0f}, {0.55f, 0.55f}, {1, 0.86f}})),
      Binding(light, "LocalEulerX", Curve({{0, 38}, {0.55f, 24}, {1, 50}})),
      Binding(light, "LocalEulerY", Curve({{0, 205}, {1, 220}})),
      Binding(night, "Active", Curve({{0, 1}, {0.45f, 0}}, "Clamp", true)),
      Binding(stars, "Active", Curve({{0, 1}, {0.35f, 0}}, "Clamp", true)),
      Binding(dawn, "Active", Curve({{0, 0}, {0.45f, 1}, {0.8f, 0}}, "Clamp", true)),
      Binding(day, "Active", Curve({{0, 0}, {0.8f, 1}}, "Clamp", true)),
      Binding(moon, "LocalPositionY", Curve({{0, 0.3f}, {0.5f, -0.45f}})),
      Binding(moon, "Active", Curve({{0, 1}, {0.5f, 0}}, "Clamp", true)),
      Binding(sun, "LocalPositionY", Curve({{0, -0.7f}, {0.45f, -0.42f}, {1, 0.3f}})),
      Binding(sun, "Active", Curve({{0, 0}, {0.45f, 1}}, "Clamp", true)),
      Binding(lampOn, "Active", Curve({{0, 1}, {0.7f, 0}}, "Clamp", true)),
      Binding(lampOff, "Active", Curve({{0, 0}, {0.7f, 1}}, "Clamp", true)),
  });
  WriteBedScene(writer, scene);
}

}  // namespace duvetta::gen
