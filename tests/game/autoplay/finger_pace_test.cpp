// Level 1 on the real content under a person's finger: drags at 0.3 to 1.5 screen heights a
// second move the held limb with the finger, and the player stays on the bed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/autoplay/autoplay.h"
#include "game/characters/character.h"
#include "game/characters/limbs.h"
#include "game/characters/partner_body.h"
#include "game/control/player_movement_swipes.h"
#include "game/data/level_config.h"
#include "game/environment/level_bed.h"
#include "game/framework/event_bus.h"
#include "game/game.h"
#include "game/level/level_manager.h"

namespace duvetta {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr Vector2 kScreen = {720, 1280};

Vector2 Xz(Vector3 v) { return {v.x, v.z}; }

// Level 1 from the start scene on a fresh run; the partner sleeps, so only the finger acts.
struct Level1 {
  Runtime rt{RuntimeOptions{.seed = 1}};
  int listener = 0;
  int fails = 0;
  Aabb mattress;

  explicit Level1(bool joystick = false) {
    EXPECT_TRUE(InstallGame(rt));
    if (joystick) OtherSettingsSO::Instance()->useSwipeMovement = false;
    Input::SetScreenSize(kScreen);
    EventisObjectExtension::Subscribe(&listener, EventID::LEVEL_FAIL, [this] { ++fails; });
    rt.Scenes().LoadSceneNow(0);
    for (int i = 0; i < 10 && !PlayerMovementBase::_instance(); ++i) Frame();
    LevelBed* bed = FindObjectOfType<LevelBed>();
    EXPECT_TRUE(bed);
    std::vector<Collider*> colliders;
    if (bed) bed->GetGameObject().GetComponentsInChildren(colliders);
    for (Collider* c : colliders)
      if (!c->IsTrigger()) {
        mattress = c->Bounds();
        break;
      }
    for (Character* c : FindObjectsOfType<Character>())
      if (!c->IsPlayer())
        if (PartnerBodyController* fighter = c->GetComponent<PartnerBodyController>()) fighter->SetEnabled(false);
    Seconds(1);
  }
  ~Level1() { EventisObjectExtension::Unsubscribe(&listener, EventID::LEVEL_FAIL); }
  void Frame() { rt.Frame(kFrame); }
  void Seconds(double s) {
    for (int i = 0; i < int(s / kFrame + 0.5); ++i) Frame();
  }
  PlayerMovementSwipes* Movement() { return dynamic_cast<PlayerMovementSwipes*>(PlayerMovementBase::Instance()); }
  static Vector2 Screen(Vector3 world) {
    Vector2 s;
    EXPECT_TRUE(AutoplayBot::ScreenPointOf(world, s));
    return s;
  }
  bool OnMattress(Vector3 p, float margin = 0) const {
    return p.x > mattress.min.x - margin && p.x < mattress.max.x + margin && p.z > mattress.min.z - margin &&
           p.z < mattress.max.z + margin;
  }
  // Presses on the chain's last bone and drags to `goal` (a point on the mattress) at
  // `speed` screen heights a second; holds, lets go. Returns the XZ distance from the
  // chain's last bone to the goal a quarter of a second after the finger arrived.
  float Drag(LimbsChain& chain, Vector3 goal, float speed, double hold = 0.25) {
    const Vector2 from = Screen(chain.chain.back().position()), to = Screen(goal);
    const int frames = std::max(1, int((to - from).Magnitude() / (speed * kScreen.y) / kFrame));
    Input::PointerDown(1, from);
    Frame();
    for (int i = 1; i <= frames; ++i) {
      Input::PointerMove(1, Vector2::Lerp(from, to, float(i) / float(frames)));
      Frame();
    }
    Seconds(hold);
    const float lag = (Xz(chain.chain.back().position()) - Xz(goal)).Magnitude();
    Input::PointerUp(1, to);
    Frame();
    return lag;
  }
};

struct DragCase {
  const char* name;
  eBonesChain chain;
  Vector2 move;        // metres in x and z from where the limb lies, or
  bool toEdge;         // move is a point of the mattress instead: 0 its middle, +-1 its edges
  float speed;         // screen heights a second
  bool flick = false;  // let go the moment the finger arrives
};

TEST(FingerPace, ADragMovesTheLimbWithTheFingerAndLeavesThePlayerOnTheBed) {
  // Short drags: the limb is where the finger is a quarter of a second after it stops.
  // Long ones, across the bed to near its edge: the body follows, and stays on the bed.
  const DragCase cases[] = {
      {"slow arm out to the side", eBonesChain::r_arm, {0.5f, 0}, false, 0.3f},
      {"arm up to the pillow", eBonesChain::l_arm, {0, 0.5f}, false, 0.8f},
      {"fast leg down the bed", eBonesChain::l_leg, {0, -0.5f}, false, 1.5f},
      {"fast leg out to the side", eBonesChain::r_leg, {0.5f, 0}, false, 1.5f},
      {"head up", eBonesChain::head, {0, 0.4f}, false, 1.0f},
      {"fast arm across the bed to the edge", eBonesChain::r_arm, {0.85f, 0}, true, 1.5f},
      {"fast leg down to the foot of the bed", eBonesChain::l_leg, {0.2f, -0.85f}, true, 1.5f},
      {"flick of the hips to the side", eBonesChain::hips, {0.7f, 0}, true, 1.5f, true},
      {"flick of an arm to the side", eBonesChain::r_arm, {0.9f, 0.2f}, true, 1.5f, true},
      {"flick of a leg to the foot", eBonesChain::r_leg, {0.3f, -0.9f}, true, 1.5f, true},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    Level1 level;
    PlayerMovementSwipes* movement = level.Movement();
    ASSERT_TRUE(movement);
    Character* player = movement->ThisCharacter();
    LimbsChain& chain = player->GetComponent<ChainController>()->GetChainByType(c.chain);
    // A short first drag starts the level (the player is freed from the bed), then the drag itself.
    level.Drag(chain, chain.chain.back().position() + Vector3{0.05f, 0, 0}, 1);
    const Vector3 middle = (level.mattress.min + level.mattress.max) * 0.5f;
    const Vector3 half = (level.mattress.max - level.mattress.min) * 0.5f;
    const Vector3 from = chain.chain.back().position();
    const Vector3 goal = c.toEdge
                             ? Vector3{middle.x + c.move.x * half.x, level.mattress.max.y, middle.z + c.move.y * half.z}
                             : Vector3{from.x + c.move.x, level.mattress.max.y, from.z + c.move.y};
    const float lag = level.Drag(chain, goal, c.speed, c.flick ? 0 : 0.25);
    level.Seconds(2);
    const Vector3 hips = movement->PlayerHips()->Position();
    if (std::getenv("DUVETTA_PRINT_FEEL"))
      std::printf("%-40s lag %.2f hips (%.2f %.2f)\n", c.name, lag, hips.x, hips.z);
    if (!c.toEdge) {
      EXPECT_LT(lag, 0.4f) << "the held limb keeps up with the finger";
    }
    EXPECT_TRUE(level.OnMattress(hips, -0.15f))
        << "the player's hips stay on the bed, at (" << hips.x << ", " << hips.z << ")";
    EXPECT_EQ(level.fails, 0);
  }
}

// Holds a finger on the on-screen stick pushed towards `way` (screen x and y, length 1) for `seconds`.
void PushStick(Level1& level, Vector2 way, double seconds) {
  Joystick* stick = FindObjectOfType<Joystick>();
  ASSERT_TRUE(stick);
  Vector2 corners[4];
  stick->GetComponent<RectTransform>()->ScreenCorners(corners);
  const Vector2 centre = (corners[0] + corners[2]) * 0.5f, reach = (corners[2] - corners[0]) * 0.5f;
  Input::PointerDown(2, centre);
  level.Frame();
  for (int i = 1; i <= 6; ++i) {
    Input::PointerMove(2, centre + Vector2{way.x * reach.x, way.y * reach.y} * (float(i) / 6));
    level.Frame();
  }
  level.Seconds(seconds);
  Input::PointerUp(2, centre);
  level.Frame();
}

TEST(FingerPace, HoldingTheStickTowardsThePartnerKicksAtItWithoutSlidingThePlayerOff) {
  Level1 level(true);
  PlayerMovementBase* movement = PlayerMovementBase::_instance().Get();
  ASSERT_TRUE(movement);
  Character* partner = nullptr;
  for (Character* c : FindObjectsOfType<Character>())
    if (!c->IsPlayer()) partner = c;
  ASSERT_TRUE(partner);
  const Vector3 hips = movement->PlayerHips()->Position(), theirs = partner->HipsBone()->GetTransform().Position();
  const float side = theirs.x < hips.x ? -1.0f : 1.0f;
  // A held finger starts the level and shows the stick; then five seconds pushed at the partner.
  Input::PointerDown(2, {kScreen.x / 2, kScreen.y / 2});
  level.Seconds(0.5);
  Input::PointerUp(2, {kScreen.x / 2, kScreen.y / 2});
  level.Frame();
  PushStick(level, {side, 0}, 5);
  level.Seconds(1);
  const Vector3 after = movement->PlayerHips()->Position();
  if (std::getenv("DUVETTA_PRINT_FEEL"))
    std::printf("stick: hips %.2f -> %.2f, partner %.2f -> %.2f, edge %.2f\n", hips.x, after.x, theirs.x,
                partner->HipsBone()->GetTransform().Position().x, side < 0 ? level.mattress.min.x : level.mattress.max.x);
  EXPECT_TRUE(level.OnMattress(after, -0.15f))
      << "the player's hips stay on the bed, at (" << after.x << ", " << after.z << ")";
  EXPECT_EQ(level.fails, 0);
}

}  // namespace
}  // namespace duvetta
