// The parts every level scene shares; see bed_scene.h.
#include "tools/gen_content/bed_scene.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace duvetta::gen {
namespace {

using B = BedLayout;

// Scene pieces are built as nested JSON objects that point at each other by integer id, and this
// counter hands those ids out. The helpers below each return one object or append to the shared
// objects list; WriteBedScene runs them in turn and writes the result as a single scene. The
// counter is shared state: BeginScene restarts it, and whatever a caller puts into a BedScene (sun
// id, light bindings, surroundings) has to take its ids after that restart and before
// WriteBedScene, which goes on counting from there. A restart in between would give two objects
// the same id.
int g_id = 0;
// The gap lets a ray or body meet the visible surface before the swipe surface that lies behind
// it.
constexpr float kInset = 0.02f;  // movement surfaces' faces under the real ones

// Builds the bed around an origin at the centre of the mattress top: the returned object is raised
// by kMattressTop, so a child at y = 0 lies on the mattress and the floor is at y = -kMattressTop.
// The head end is +z and the foot end -z. bedId goes to the joint body, not to the bed object
// itself.
Json Bed(int bedId, const BedLook& look, bool sliding, float slidingMass) {
  const float frameHeight = B::kFrameTop;
  Json children = Json::array();
  // Frame and mattress as one collider from the floor to the mattress top: thick, so nothing passes through.
  children.push_back(
      {{"name", "Frame"},
       {"layer", kBedLayer},
       {"position", Vec(0, frameHeight / 2 - B::kMattressTop, 0)},
       {"components",
        Json::array({Mesh("RoundedBox", Vec(B::kWidth + 0.2f, frameHeight, B::kLength + 0.2f), look.frame, 0.06f)})}});
  children.push_back({{"name", "Mattress"},
                      {"layer", kBedLayer},
                      {"position", Vec(0, -B::kMattressThickness / 2, 0)},
                      {"components", Json::array({Mesh("RoundedBox", Vec(B::kWidth, B::kMattressThickness, B::kLength),
                                                       look.sheet, 0.1f)})}});
  // Centre -kMattressTop / 2 with height kMattressTop spans from the floor up to y = 0. The Frame
  // and Mattress entries carry meshes alone, so this box is what bodies rest on.
  children.push_back({{"name", "Bed Collider"},
                      {"layer", kBedLayer},
                      {"position", Vec(0, -B::kMattressTop / 2, 0)},
                      {"components", Json::array({Box(B::kWidth, B::kMattressTop, B::kLength)})}});
  // Reaches back into the entry just added: back() is the Bed Collider and component 0 its box.
  // Adding another child between the two statements would give the friction to the wrong object.
  children.back()["components"][0]["material"] = {{"friction", 0.3f}};  // smooth sheets: a dragged body slides
  // The half-heights cancel out: the centre is 0.45 - kMattressTop / 2 and the height kMattressTop
  // + 0.9, so the board runs from the floor to 0.9 above the mattress. It has a collider of its
  // own, unlike the footboard, since it stands outside the main bed box.
  children.push_back(
      {{"name", "Headboard"},
       {"layer", kBedLayer},
       {"position", Vec(0, 0.45f - B::kMattressTop / 2, B::kLength / 2 + 0.17f)},
       {"components",
        Json::array({Mesh("RoundedBox", Vec(B::kWidth + 0.3f, B::kMattressTop + 0.9f, 0.14f), look.frameDark, 0.06f),
                     Box(B::kWidth + 0.3f, B::kMattressTop + 0.9f, 0.14f)})},
       {"children",
        Json::array({Obj("Panel", Vec(0, 0.1f, -0.075f),
                         Json::array({Mesh("RoundedBox", Vec(B::kWidth - 0.3f, 0.7f, 0.02f), look.frame, 0.05f)}))})}});
  // Same arithmetic as the headboard with smaller numbers: from the floor to 0.12 above the
  // mattress. It is a mesh without a collider, so a body sliding off the foot end is not held back
  // by it.
  children.push_back({{"name", "Footboard"},
                      {"layer", kBedLayer},
                      {"position", Vec(0, 0.06f - B::kMattressTop / 2, -B::kLength / 2 - 0.12f)},
                      {"components", Json::array({Mesh("RoundedBox", Vec(B::kWidth + 0.3f, B::kMattressTop + 0.12f, 0.1f),
                                                       look.frameDark, 0.04f)})}});
  // One leg per corner, from the four sign pairs of side and end. The centre sits 0.09 above the
  // floor, half of the 0.18 height, so the leg stands on the floor.
  if (look.legs)
    for (float side : {-1.0f, 1.0f})
      for (float end : {-1.0f, 1.0f})
        children.push_back(
            Obj("Leg", Vec(side * (B::kWidth / 2 + 0.05f), 0.09f - B::kMattressTop, end * (B::kLength / 2 + 0.05f)),
                Json::array({Mesh("Cylinder", Vec(0.07f, 0.18f, 0), look.frameDark)})));
  // Pillows at the head end (soft: the heads sink in), a folded blanket at the foot.
  for (float x : {-1.1f, 0.0f, 1.1f})
    children.push_back(Obj("Pillow", Vec(x, 0.03f, B::kLength / 2 - 0.32f),
                           Json::array({Mesh("RoundedBox", Vec(0.95f, 0.13f, 0.5f), look.pillow, 0.06f)})));
  // The blanket is 0.6 deep and centred 0.3 in from the foot end, so its edge meets the mattress
  // edge. It spans y from -0.002 to 0.038: the slight sink keeps its underside from lying in the
  // same plane as the sheet. The fold sits 0.004 higher so that it shows on top, and the overhang
  // hangs from the outer edge to about 0.31 below the mattress top.
  children.push_back(
      Obj("Blanket", Vec(0, 0.018f, -B::kLength / 2 + 0.3f),
          Json::array({Mesh("RoundedBox", Vec(B::kWidth + 0.06f, 0.04f, 0.6f), look.blanket, 0.02f)}),
          Json::array(
              {Obj("Fold", Vec(0, 0.004f, 0.22f),
                   Json::array({Mesh("RoundedBox", Vec(B::kWidth + 0.08f, 0.04f, 0.12f), look.blanketFold, 0.02f)})),
               Obj("Overhang", Vec(0, -0.16f, -0.31f),
                   Json::array({Mesh("RoundedBox", Vec(B::kWidth + 0.06f, 0.34f, 0.03f), look.blanket, 0.015f)}))})));
  // The swipe surface flush with the mattress top.
  children.push_back(
      MovementSurface("Movement Mattress", Vec(0, 0, 0), Vec(0, 0, 0), B::kWidth + 0.3f, B::kLength + 0.3f));
  // The body the characters' bed joints hold to, without colliders of its own. Fixed, it is
  // kinematic, so the bed's colliders stay static and the characters lying on them can sleep
  // (an awake kinematic body keeps everything touching it awake). Sliding, it is a light body
  // without gravity that a joint lets move along x only; its drag stops it when nobody pulls,
  // its mass says how much each pull moves it.
  Json joint{{"id", bedId}, {"name", "Bed Joint"}, {"layer", kBedLayer}};
  // Both branches give the body the same BED_JOINT item, so whatever looks it up by that id works
  // with a fixed and a sliding bed alike. slidingMass has no effect on a fixed bed.
  if (sliding)
    joint["components"] = Json::array(
        {{{"$type", "Rigidbody"}, {"mass", slidingMass}, {"drag", 4}, {"angularDrag", 4}, {"useGravity", false}},
         {{"$type", "ConfigurableJoint"},
          {"xMotion", "Free"},
          {"yMotion", "Locked"},
          {"zMotion", "Locked"},
          {"angularXMotion", "Locked"},
          {"angularYMotion", "Locked"},
          {"angularZMotion", "Locked"}},
         {{"$type", "EntityItem"}, {"id", "BED_JOINT"}}});
  else
    joint["components"] = Json::array({{{"$type", "Rigidbody"}, {"isKinematic", true}, {"mass", 50}},
                                       {{"$type", "EntityItem"}, {"id", "BED_JOINT"}}});
  children.push_back(joint);
  // A shrinking bed narrows the furniture and its colliders with it; the joint's body and the
  // swipe surface leave it (a finger still reaches past the narrowed edges).
  Json narrowing = Json::array();
  // Gives each piece of furniture an id and lists it for LevelBed. With legs that is 13 entries
  // (frame, mattress, collider, two boards, four legs, three pillows, blanket), without them 9.
  // Nested parts such as the headboard's panel are not listed; they belong to their parent. The
  // two exceptions are found by name, so renaming either one also means changing this test: the
  // joint would otherwise be narrowed and have its bedId overwritten.
  for (Json& child : children)
    if (child["name"] != "Bed Joint" && child["name"] != "Movement Mattress") {
      child["id"] = ++g_id;
      narrowing.push_back(Ref(g_id));
    }
  // The children are copied into the result here, so the ids have to be in place by now; later
  // changes to the local array would not reach the scene.
  return {{"name", "Bed"},
          {"layer", kBedLayer},
          {"position", Vec(0, B::kMattressTop, B::kCenterZ)},
          {"components", Json::array({{{"$type", "LevelBed"}, {"alwaysParentedChilds", narrowing}}})},
          {"children", children}};
}

// Builds a camera that follows and looks at the same target, with one damping value used on all
// three axes. The name comes from the priority: 10 gives "VCam Level" and 5 gives "VCam Win", so a
// new camera with a priority of 10 or more would share the level camera's name.
Json VirtualCamera(int id, int priority, Json position, int target, Json offset, float damping, float lookAtDamping,
                   float farClip, Json deadZone = Vec(0, 0, 0)) {
  return {{"id", id},
          {"name", priority >= 10 ? "VCam Level" : "VCam Win"},
          {"position", std::move(position)},
          {"components",
           Json::array({{{"$type", "VirtualCamera"},
                         {"priority", priority},
                         {"lens", {{"fieldOfView", 91.5f}, {"nearClipPlane", 0.1f}, {"farClipPlane", farClip}}},
                         {"follow", Ref(target)},
                         {"lookAt", Ref(target)},
                         {"followOffset", std::move(offset)},
                         {"damping", Vec(damping, damping, damping)},
                         {"lookAtDamping", lookAtDamping},
                         {"deadZone", std::move(deadZone)}},
                        {{"$type", "CameraFOVSetter"}, {"m_fieldOfView", 60}}})}};
}

// The triggers over the mattress: the win volume (the player's hips must stay in it) and
// the safe zone, a little inside the edges, whose edges show the warning sign.
void AddTriggers(Json& objects) {
  // Both volumes are centred at half this height less 0.05 above the mattress, so they reach from
  // 0.05 below its top to 1.35 above it. The overlap keeps hips that sink a little into the bed
  // inside the volume.
  const float triggerHeight = 1.4f;
  objects.push_back(
      {{"name", "WinTrigger"},
       {"tag", "WinTrigger"},
       {"layer", kTriggerLayer},
       {"position", Vec(0, B::kMattressTop + triggerHeight / 2 - 0.05f, B::kCenterZ)},
       {"components",
        Json::array({{{"$type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(B::kWidth, triggerHeight, B::kLength)}},
                     {{"$type", "WinTrigger"}}})}});
  const float safeInset = 0.35f;
  // Half extents after taking the inset off each side. The same two values size the SafeZone box
  // and give the warning its limits, so the sign and the trigger agree on where the edge is.
  const float safeHalfX = B::kWidth / 2 - safeInset, safeHalfZ = B::kLength / 2 - safeInset;
  objects.push_back({{"name", "SafeZone"},
                     {"layer", kTriggerLayer},
                     {"position", Vec(0, B::kMattressTop + triggerHeight / 2 - 0.05f, B::kCenterZ)},
                     {"components", Json::array({{{"$type", "BoxCollider"},
                                                  {"isTrigger", true},
                                                  {"size", Vec(2 * safeHalfX, triggerHeight, 2 * safeHalfZ)}},
                                                 {{"$type", "SafeZoneTrigger"}}})}});
  // The id is drawn before the object is built because the controller on the parent refers to the
  // sign, which is its own child. The sign starts inactive and is there for the controller to
  // switch on.
  const int sign = NewId();
  const Json red = Color3(0.85f, 0.2f, 0.15f);
  // The limits are scene coordinates, not offsets from the bed: the bed is centred on x = 0, so
  // the width range is plus and minus safeHalfX, while the height range runs along z and has to
  // include kCenterZ. Moving the bed sideways would need the same shift in the width range.
  objects.push_back(
      {{"name", "Warning"},
       {"position", Vec(0, B::kMattressTop + 0.9f, 0)},
       {"components",
        Json::array({{{"$type", "WarningCanvasController"},
                      {"safeZoneMinMaxHeight", Json::array({B::kCenterZ - safeHalfZ, B::kCenterZ + safeHalfZ})},
                      {"safeZoneMinMaxWidth", Json::array({-safeHalfX, safeHalfX})},
                      {"warningObjects", Json::array({Ref(sign)})}}})},
       {"children", Json::array({{{"id", sign},
                                  {"name", "Sign"},
                                  {"active", false},
                                  {"rotation", Vec(-35, 0, 0)},
                                  {"components", Json::array({{{"$type", "MeshRenderer"},
                                                               {"primitive", "Cylinder"},
                                                               {"axis", "Z"},
                                                               {"size", Vec(0.2f, 0.04f, 0)},
                                                               {"baseColor", Color3(1, 0.8f, 0.2f)},
                                                               {"emission", Color3(0.5f, 0.35f, 0.05f)},
                                                               {"unlit", true}}})},
                                  {"children", Json::array({Obj("Bar", Vec(0, 0.03f, -0.025f),
                                                                Json::array({{{"$type", "MeshRenderer"},
                                                                              {"primitive", "Capsule"},
                                                                              {"size", Vec(0.03f, 0.2f, 0)},
                                                                              {"baseColor", red},
                                                                              {"unlit", true}}})),
                                                            Obj("Dot", Vec(0, -0.11f, -0.025f),
                                                                Json::array({{{"$type", "MeshRenderer"},
                                                                              {"primitive", "Sphere"},
                                                                              {"size", Vec(0.03f, 0.06f, 0)},
                                                                              {"baseColor", red},
                                                                              {"unlit", true}}}))})}}})}});
}

// The spots and the roster that fills them.
void AddCharacters(Json& objects, const std::vector<Spot>& spots) {
  // Turns each spot into an empty object and keeps the ids in the order of the spots, because the
  // roster below picks spots by index. Spot x and z are relative to the bed's centre; y is the
  // mattress top. The list needs at least nine entries, as indexes 0 to 8 are used without a
  // check.
  Json spotObjects = Json::array();
  std::vector<int> spotIds;
  for (const Spot& s : spots) {
    spotIds.push_back(NewId());
    spotObjects.push_back({{"id", spotIds.back()},
                           {"name", "Spot " + s.name},
                           {"position", Vec(s.x, B::kMattressTop, B::kCenterZ + s.z)},
                           {"rotation", Vec(0, s.yaw, 0)}});
  }
  objects.push_back({{"name", "Spots"}, {"children", spotObjects}});
  // Maps spot indexes to references. It reads spotIds through a reference, so it has to be called
  // after the loop above has filled the list.
  auto refs = [&](std::vector<int> indexes) {
    Json list = Json::array();
    for (int i : indexes) list.push_back(Ref(spotIds[size_t(i)]));
    return list;
  };
  // Cats and babies use the same spots in all three layouts; the layouts differ in where the
  // people lie.
  const Json cats = refs({5, 6}), babies = refs({7, 8});
  // With DefaultSpots, two people lie side by side at x = 0.45 (index 3, the player) and -0.45
  // (index 4). With three, the player takes the centre (index 0) and the others x = 1.1 and -1.1
  // (indexes 1 and 2). The single layout lists the same spots as the three-person one.
  objects.push_back(
      {{"name", "CharactersController"},
       {"components",
        Json::array(
            {{{"$type", "CharactersController"},
              {"twoHumanoidsSpots",
               {{"enemySpots", refs({4})}, {"catSpots", cats}, {"playerSpots", refs({3})}, {"babySpots", babies}}},
              {"threeHumanoidsSpots",
               {{"enemySpots", refs({1, 2})}, {"catSpots", cats}, {"playerSpots", refs({0})}, {"babySpots", babies}}},
              {"singleHumanoidSpots",
               {{"enemySpots", refs({1, 2})}, {"catSpots", cats}, {"playerSpots", refs({0})}, {"babySpots", babies}}}}})}});
}

// Night to day: the animator that drives the scene's lights and the controller that feeds it the progress.
void AddDayNight(Json& objects, const BedScene& scene, int volumeId) {
  // The controller refers to the animator on its own object, so the id is needed before the object
  // exists. volumeId has to belong to the scene's post-process volume, whose colour the controller
  // takes from the night filter to the day filter.
  const int animator = NewId();
  objects.push_back(
      {{"id", animator},
       {"name", "Day Night"},
       {"components", Json::array({{{"$type", "Animator"},
                                    {"parameters", Json::array({{{"name", "LevelProgress"}, {"defaultValue", 0}}})},
                                    {"bindings", scene.lightBindings}},
                                   {{"$type", "DayNightController"},
                                    {"lightAnimator", Ref(animator)},
                                    {"postProcessVolume", Ref(volumeId)},
                                    {"colorFilterNight", scene.filterNight},
                                    {"colorFilterDay", scene.colorFilter}}})}});
}

// The mark over the player's head: a gold arrow on a canvas that faces the level camera (tilted
// as it is) and is drawn over the scene. It waits over the player's spot until the player exists;
// then the mark controller points it at the head. Hidden when the level ends.
void AddPlayerMark(Json& objects, int placeholder, Json at, float cameraPitch) {
  const int canvas = NewId();
  // Sizes on the canvas are multiplied by this scale: the 190 unit arrow is 0.38 m wide, and the
  // 22 unit bob lifts it by 0.044 m.
  const float units = 0.002f;  // metres per canvas unit
  // One bob takes 0.9 s. The first and last keys hold the same value, so the loop restarts without
  // a jump. The curve names no parameter, unlike the day and night bindings, which can be tied to
  // the level's progress.
  Json bob{{"$type", "Animator"},
           {"bindings", Json::array({{{"property", "LocalPositionY"},
                                      {"curve",
                                       {{"keys", Json::array({{{"time", 0}, {"value", 0}},
                                                              {{"time", 0.45f}, {"value", 22}},
                                                              {{"time", 0.9f}, {"value", 0}}})},
                                        {"wrap", "Loop"}}}}})}};
  Json arrow{{"name", "Arrow"},
             {"components", Json::array({{{"$type", "RectTransform"}, {"sizeDelta", Json::array({190, 190})}},
                                         {{"$type", "Image"},
                                          {"sprite", {{"texture", "sprites/Play"}}},
                                          {"color", Json::array({1, 0.8f, 0.18f, 1})},
                                          {"preserveAspect", true},
                                          {"raycastTarget", false}},
                                         {{"$type", "Shadow"},
                                          {"effectColor", Json::array({0.35f, 0.2f, 0.02f, 0.8f})},
                                          {"effectDistance", Json::array({0, -8})}},
                                         bob})},
             {"rotation", Vec(0, 0, -90)}};
  // The constraint's source is the placeholder, so the offset of 0.55 up and 0.34 along z is
  // measured from the player's hip spot until the source changes. The id lets the controller
  // object below refer to the MarkPlayerCanvas component on this canvas.
  objects.push_back(
      {{"id", canvas},
       {"name", "Player Mark"},
       {"position", std::move(at)},
       {"rotation", Vec(cameraPitch, 0, 0)},
       {"scale", Vec(units, units, units)},
       {"components",
        Json::array({{{"$type", "RectTransform"}, {"sizeDelta", Json::array({200, 200})}},
                     {{"$type", "Canvas"}, {"renderMode", "WorldSpace"}, {"sortingOrder", 6}, {"drawOnTop", true}},
                     {{"$type", "CanvasCameraSetter"}},
                     {{"$type", "PositionConstraint"},
                      {"translationOffset", Vec(0, 0.55f, 0.34f)},
                      {"sources", Json::array({{{"sourceTransform", Ref(placeholder)}, {"weight", 1}}})}},
                     {{"$type", "MarkPlayerCanvas"}}})},
       {"children", Json::array({arrow})}});
  objects.push_back(
      {{"name", "MarkPlayerController"},
       {"components", Json::array({{{"$type", "MarkPlayerController"},
                                    {"markPlayerCanvas", {{"ref", canvas}, {"component", "MarkPlayerCanvas"}}}}})}});
}

}  // namespace

// Call once at the start of each scene, before any id is drawn, so that a scene's ids do not
// depend on which scenes were generated before it.
void BeginScene() { g_id = 0; }
// Counts up before returning, so the first id is 1. That leaves 0 free to mean "no id", which is
// how sunId is read.
int NewId() { return ++g_id; }

// A mesh component with an emission colour beside its base colour. It returns the component alone,
// so the result belongs in an object's components array.
Json Glow(const std::string& primitive, Json size, Json color, Json emission) {
  return {{"$type", "MeshRenderer"},
          {"primitive", primitive},
          {"size", std::move(size)},
          {"baseColor", std::move(color)},
          {"emission", std::move(emission)}};
}
// Works on its own copy of the mesh component, so the component passed in keeps casting shadows if
// it is used elsewhere.
Json NoShadow(Json mesh) {
  mesh["castShadows"] = false;
  return mesh;
}

// An invisible floor: a collider with the same tag and Floor component as the floor in RoomShell,
// but no mesh, for scenes whose ground is drawn by something else. dust sets whether the Floor
// spawns dust.
Json FloorCollider(const std::string& name, Json position, Json size, bool dust) {
  return {{"name", name},
          {"tag", "Floor"},
          {"position", std::move(position)},
          {"components", Json::array({{{"$type", "BoxCollider"}, {"size", std::move(size)}},
                                      {{"$type", "Floor"}, {"spawnDust", dust}}})}};
}

// A collider slab with its face towards local +y, width along local x and depth along local z. The
// caller gives the position of the real surface and the slab places itself behind it: with
// thickness 0.1 and the 0.02 inset it fills local y from -0.12 to -0.02. Rotations have to turn +y
// towards the side the player swipes from.
Json MovementSurface(const std::string& name, Json position, Json rotation, float width, float depth) {
  const float thickness = 0.1f;
  return {{"name", name},
          {"layer", kMovementLayer},
          {"position", std::move(position)},
          {"rotation", std::move(rotation)},
          {"components", Json::array({{{"$type", "BoxCollider"},
                                       {"size", Vec(width, thickness, depth)},
                                       {"center", Vec(0, -thickness / 2 - kInset, 0)}}})}};
}

// Keys are written in the order given and are not sorted, so pass them with rising times. With
// steps set, each key is marked Constant, which holds its value until the next key instead of
// blending; use it for switches such as on and off.
Json Curve(std::vector<std::pair<float, float>> keys, const char* wrap, bool steps) {
  Json list = Json::array();
  for (const auto& [time, value] : keys) {
    list.push_back({{"time", time}, {"value", value}});
    if (steps) list.back()["tangentMode"] = "Constant";
  }
  return {{"keys", list}, {"wrap", wrap}};
}

// Ties a curve to a property of the object with the target id. The parameter key is left out when
// the name is empty, so the absence of the key, not an empty string, marks a binding without a
// parameter.
Json Binding(int target, const std::string& property, Json curve, const std::string& parameter) {
  Json b{{"property", property}, {"curve", std::move(curve)}, {"target", Ref(target)}};
  if (!parameter.empty()) b["parameter"] = parameter;
  return b;
}

// Builds the room so that the inner faces lie on round coordinates: the floor's top at y = 0, the
// back wall's face at backWallZ and the side walls' faces at plus and minus halfWidth. Each solid
// is pushed outwards by half its thickness to get there, so changing a thickness means changing
// its offset too.
Json RoomShell(const RoomLook& look, Json decor) {
  Json children = Json::array();
  // Nothing stands below the floor, so neither it nor its seams cast a shadow that
  // could show (drawn into the shadow map, the floor alone would fill most of it).
  children.push_back(
      {{"name", "Floor"},
       {"tag", "Floor"},
       {"position", Vec(0, -0.5f, kRoomFloorZ)},
       {"components", Json::array({NoShadow(Mesh("Box", Vec(2 * kRoom.halfWidth, 1, kRoomFloorDepth), look.floor)),
                                   Box(2 * kRoom.halfWidth, 1, kRoomFloorDepth),
                                   {{"$type", "Floor"}, {"spawnDust", true}}})}});
  // Nine strips 1 m apart, from x = -4 to 4. Each is 0.004 high and centred at 0.002, so it rests
  // on the floor and stands out just enough not to flicker against it.
  for (int i = -4; i <= 4; ++i)
    children.push_back(Obj("Seam", Vec(i * 1.0f, 0.002f, kRoomFloorZ),
                           Json::array({NoShadow(Mesh("Box", Vec(0.02f, 0.004f, kRoomFloorDepth), look.seam))})));
  children.push_back(Obj("Back Wall", Vec(0, kRoom.wallHeight / 2, kRoom.backWallZ + 0.15f),
                         Json::array({Mesh("Box", Vec(2 * kRoom.halfWidth, kRoom.wallHeight, 0.3f), look.wall),
                                      Box(2 * kRoom.halfWidth, kRoom.wallHeight, 0.3f)})));
  // Negative x is the right wall and positive x the left one; the movement surfaces below use the
  // same naming.
  for (float side : {-1.0f, 1.0f})
    children.push_back(Obj(side < 0 ? "Wall Right" : "Wall Left",
                           Vec(side * (kRoom.halfWidth + 0.15f), kRoom.wallHeight / 2, kRoomFloorZ),
                           Json::array({Mesh("Box", Vec(0.3f, kRoom.wallHeight, kRoomFloorDepth), look.wall),
                                        Box(0.3f, kRoom.wallHeight, kRoomFloorDepth)})));
  // Centred 0.02 in front of the wall with a thickness of 0.04, so its back touches the wall, and
  // at half its height so that it stands on the floor.
  children.push_back(Obj("Skirting", Vec(0, 0.07f, kRoom.backWallZ - 0.02f),
                         Json::array({Mesh("RoundedBox", Vec(2 * kRoom.halfWidth, 0.14f, 0.04f), look.trim, 0.015f)})));
  // The decor array was passed by value, so its entries can be moved out without touching the
  // caller's array.
  for (Json& d : decor) children.push_back(std::move(d));
  children.push_back(
      MovementSurface("Movement Floor", Vec(0, 0, kRoomFloorZ), Vec(0, 0, 0), 2 * kRoom.halfWidth, kRoomFloorDepth));
  // Turning by -90 about x points the slab's +y face towards -z, into the room. Local z then
  // stands upright, which is why the wall's height is passed as the depth.
  children.push_back(MovementSurface("Movement Back Wall", Vec(0, kRoom.wallHeight / 2, kRoom.backWallZ),
                                     Vec(-90, 0, 0), 2 * kRoom.halfWidth, kRoom.wallHeight));
  // Turning by 90 about z points the face towards -x, into the room, and stands local x upright,
  // so here the height is passed as the width. The right wall below mirrors this with -90;
  // swapping the two signs would face both slabs out of the room.
  children.push_back(MovementSurface("Movement Wall Left", Vec(kRoom.halfWidth, kRoom.wallHeight / 2, kRoomFloorZ),
                                     Vec(0, 0, 90), kRoom.wallHeight, kRoomFloorDepth));
  children.push_back(MovementSurface("Movement Wall Right", Vec(-kRoom.halfWidth, kRoom.wallHeight / 2, kRoomFloorZ),
                                     Vec(0, 0, -90), kRoom.wallHeight, kRoomFloorDepth));
  return Obj("Room", Vec(0, 0, 0), Json::array(), children);
}

// The pane is the window object's own component and the sky objects are its children, so all of it
// moves with the window. It has no collider; the wall behind it stops bodies.
Json BackWallWindow(Json pane, Json trim, Json sky) {
  Json window =
      Obj("Window", Vec(kRoom.windowX, 2.35f, kRoom.backWallZ - 0.02f), Json::array({std::move(pane)}), std::move(sky));
  // The window may come back without a children key, so the array is made sure of before the bars
  // are added. The bars go after any sky objects and cross 0.02 in front of the pane.
  if (!window.contains("children")) window["children"] = Json::array();
  window["children"].push_back(
      Obj("Frame", Vec(0, 0, -0.02f), Json::array({Mesh("RoundedBox", Vec(1.42f, 0.08f, 0.06f), trim, 0.02f)})));
  window["children"].push_back(
      Obj("Frame V", Vec(0, 0, -0.02f), Json::array({Mesh("RoundedBox", Vec(0.08f, 1.32f, 0.06f), trim, 0.02f)})));
  return window;
}

// The open-air counterpart of the room's movement surfaces: a ground of 24 by 30 and one upright
// slab behind the bed. The backdrop's depth of 10 becomes its height when turned, so it reaches
// from y = -1 to 9 at z = 7, facing -z.
void AddOutdoorMovementSurfaces(Json& objects, const std::string& groundName) {
  objects.push_back(MovementSurface(groundName, Vec(0, 0, 0), Vec(0, 0, 0), 24, 30));
  objects.push_back(MovementSurface("Movement Backdrop", Vec(0, 4, 7), Vec(-90, 0, 0), 24, 10));
}

// The order is part of the contract: AddCharacters picks entries by index, and WriteBedScene aims
// the cameras at entry 0. Add new spots at the end.
std::vector<Spot> DefaultSpots() {
  // Spots are stored relative to the bed's centre and AddCharacters adds kCenterZ again, so the
  // people end up with z = kHipsZ in the scene wherever the bed is.
  const float people = kHipsZ - B::kCenterZ;
  return {
      {"Center", 0, people, 0},
      {"Left", 1.1f, people, 0},
      {"Right", -1.1f, people, 0},
      {"Half Left", 0.45f, people, 0},
      {"Half Right", -0.45f, people, 0},
      {"Cat Left", 1.0f, -B::kLength / 2 + 0.5f, 180},
      {"Cat Right", -1.0f, -B::kLength / 2 + 0.5f, 180},
      {"Baby Left", 0.42f, -B::kLength / 2 + 0.32f, 0},
      {"Baby Right", -0.42f, -B::kLength / 2 + 0.32f, 0},
  };
}

// Assembles the whole scene in one list and hands it to the writer at the end. Ids are drawn just
// before the first object that needs them, and the placeholder, camera target and volume have to
// exist as ids before the steps that refer to them. scene.spots must meet the needs of
// AddCharacters, and entry 0 is read at once for the hips.
void WriteBedScene(Writer& writer, const BedScene& scene) {
  // The camera looks at the player's hips from above the foot of the bed.
  const float hipsY = B::kMattressTop + 0.12f;
  const Json hips = Vec(scene.spots[0].x, hipsY, B::kCenterZ + scene.spots[0].z);
  Json objects = Json::array();
  objects.push_back({{"name", "LevelManager"}, {"components", Json::array({{{"$type", "LevelManager"}}})}});

  // The camera target follows the player's hips; until then a placeholder over the player's spot.
  const int placeholder = NewId(), cameraTarget = NewId();
  objects.push_back({{"id", placeholder}, {"name", "Placeholder"}, {"position", hips}});
  objects.push_back(
      {{"id", cameraTarget},
       {"name", "CameraTarget"},
       {"position", hips},
       {"components", Json::array({{{"$type", "ParentConstraint"},
                                    {"sources", Json::array({{{"sourceTransform", Ref(placeholder)}, {"weight", 1}}})}},
                                   {{"$type", "CameraTarget"}}})}});

  // The main camera and its virtual cameras: the level view from the foot of the
  // bed, and a closer view that takes over when the level is won.
  const Json offset = Vec(0, scene.cameraUp, scene.cameraBack);
  // The same point the level camera reaches by following the target with this offset. Starting
  // both cameras there avoids a swing when the scene opens.
  const Json cameraAt = Vec(hips[0].get<float>(), hipsY + scene.cameraUp, hips[2].get<float>() + scene.cameraBack);
  // The pitch that looks from the camera straight at the hips, in degrees (57.29578 is 180 / pi).
  // cameraBack is negative towards the foot of the bed, so it is negated: 2 up and -2 back gives
  // atan2(2, 2), a tilt of 45 degrees down.
  objects.push_back({{"name", "Main Camera"},
                     {"tag", "MainCamera"},
                     {"position", cameraAt},
                     {"rotation", Vec(std::atan2(scene.cameraUp, -scene.cameraBack) * 57.29578f, 0, 0)},
                     {"components", Json::array({{{"$type", "Camera"},
                                                  {"fieldOfView", 91.5f},
                                                  {"nearClipPlane", 0.1f},
                                                  {"farClipPlane", scene.farClip},
                                                  {"backgroundColor", scene.background}},
                                                 {{"$type", "CameraBrain"},
                                                  {"defaultBlend", {{"style", "EaseInOut"}, {"time", 1.2f}}}}})}});
  const int levelCam = NewId(), winCam = NewId();
  Json level =
      VirtualCamera(levelCam, 10, cameraAt, cameraTarget, offset, 1.2f, 0.6f, scene.farClip, scene.cameraDeadZone);
  if (scene.shakingCamera) {
    // These have to be added before the level camera goes into the list, because the list gets a
    // copy and later changes to level would be lost.
    level["components"].push_back({{"$type", "CameraNoise"},
                                   {"positionAmplitude", Vec(0.012f, 0.018f, 0)},
                                   {"rotationAmplitude", Vec(0.25f, 0.2f, 0.35f)},
                                   {"frequency", 1.6f}});
    level["components"].push_back({{"$type", "TruckRoofLevelCamera"}});
  }
  objects.push_back(level);
  // Starts with the lower priority of 5 and carries its own trigger: on LEVEL_DONE the component
  // names this same camera as the one to change to. The brain's default blend of 1.2 s then covers
  // the move. No dead zone is passed, so it stays at zero.
  Json win = VirtualCamera(winCam, 5, Vec(0, 3.2f, -1.8f), cameraTarget, Vec(0, 2.6f, -1.9f), 1.5f, 0.8f, scene.farClip);
  win["components"].push_back({{"$type", "ChangeCameraOnEvent"}, {"camTo", Ref(winCam)}, {"eventId", "LEVEL_DONE"}});
  objects.push_back(win);

  Json sun{{"name", "Sun"},
           {"rotation", scene.sunRotation},
           {"components", Json::array({{{"$type", "Light"},
                                        {"color", scene.sunColor},
                                        {"intensity", scene.sunIntensity},
                                        {"shadows", true},
                                        {"shadowStrength", scene.shadowStrength}}})}};
  // 0 means that nothing refers to the sun. A scene that animates it draws an id with NewId first
  // and uses it both here and in its light bindings.
  if (scene.sunId) sun["id"] = scene.sunId;
  objects.push_back(sun);
  // A scene with day and night starts on the night filter, which matches the progress parameter's
  // default of 0; other scenes get their one filter for good. The id is kept for the controller
  // that changes the colour later.
  const int volume = NewId();
  objects.push_back(
      {{"id", volume},
       {"name", "Colour"},
       {"components",
        Json::array({{{"$type", "PostProcessVolume"},
                      {"profile",
                       {{"colorGrading", {{"colorFilter", scene.dayNight ? scene.filterNight : scene.colorFilter}}},
                        {"vignette", scene.vignette}}}}})}});
  if (scene.dayNight) AddDayNight(objects, scene, volume);
  // Added as they are, so any ids inside them have to come from NewId in this same scene.
  for (const Json& o : scene.surroundings) objects.push_back(o);
  if (scene.roomUpgrades) objects.push_back(RoomUpgrades(kRoom));
  // Bed draws more ids for the furniture while it runs, so this id is taken first and theirs
  // follow it.
  const int bed = NewId();
  objects.push_back(Bed(bed, scene.bed, scene.slidingBedJoint, scene.slidingBedJointMass));
  AddTriggers(objects);
  AddCharacters(objects, scene.spots);

  // One target per limb type for the partners' blows; each follows a bone of the player once it exists.
  Json targets = Json::array();
  // Six targets that differ in their type and name and start together at the hips. The type
  // strings are what tells the targets apart, so they have to match the names the blows use.
  for (const char* type : {"l_arm", "r_arm", "l_leg", "r_leg", "hips", "head"})
    targets.push_back(
        {{"name", std::string("Target ") + type},
         {"position", hips},
         {"components", Json::array({{{"$type", "ParentConstraint"},
                                      {"sources", Json::array({{{"sourceTransform", Ref(placeholder)}, {"weight", 1}}})}},
                                     {{"$type", "PartnerBodyChainTarget"}, {"type", type}}})}});
  objects.push_back({{"name", "Partner Targets"}, {"children", targets}});
  // Uses the main camera's pitch, so the canvas lies parallel to the picture and the arrow is not
  // foreshortened. Both calls have to change together.
  AddPlayerMark(objects, placeholder, hips, std::atan2(scene.cameraUp, -scene.cameraBack) * 57.29578f);

  objects.push_back({{"name", "TouchInputHandler"}, {"components", Json::array({{{"$type", "TouchInputHandler"}}})}});
  objects.push_back(
      {{"name", "Effects"},
       {"components",
        Json::array(
            {{{"$type", "EasyObjectPool"},
              {"poolInfo",
               Json::array(
                   {{{"poolName", "FX_Dust"}, {"prefab", TemplateRef("effects/FX_Dust")}, {"poolSize", 6}, {"fixedSize", false}},
                    {{"poolName", "FX_Hit"}, {"prefab", TemplateRef("effects/FX_Hit")}, {"poolSize", 6}, {"fixedSize", true}},
                    {{"poolName", "FX_Stars"},
                     {"prefab", TemplateRef("effects/FX_Stars")},
                     {"poolSize", 3},
                     {"fixedSize", true}}})}}})}});
  objects.push_back({{"template", "effects/Feedback"}});  // flashes, bursts, shakes, slow motion, jingle, confetti
  // Sound (one source per kind, the music) and haptics.
  objects.push_back({{"template", "audio/Sound"}});

  objects.push_back(TemplateRef("ui/Interface"));                               // the windows every level scene shares
  // Relies on the interface being the last object added; anything pushed between these two lines
  // would receive the panel instead.
  objects.back()["children"] = Json::array({TemplateRef("debug/DebugPanel")});  // on the interface: hiding it hides both
  objects.push_back({{"name", "BannerDisabler"}, {"components", Json::array({{{"$type", "BannerDisabler"}}})}});
  // The scene's name is the file name, so two scenes need different names to get separate files.
  // Nothing is handed to the writer before this point.
  writer.Write("scenes/" + scene.name + ".scene.json", {{"$type", "Scene"}, {"objects", objects}});
}

}  // namespace duvetta::gen
