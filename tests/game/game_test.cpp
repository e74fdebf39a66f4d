// Installing the game on the shipped content folder.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "game/game.h"

namespace duvetta {
namespace {

// Installs the game from the shipped content and checks the layer collision table that results, so
// an edit to the physics settings that breaks a pairing shows up here.
TEST(InstallGame, AppliesTheShippedPhysicsSettings) {
  Runtime rt;
  CaptureLog log;
  ASSERT_TRUE(InstallGame(rt, DUVETTA_CONTENT_DIR));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  const int character = LayerMask::NameToLayer("Character");
  const int bed = LayerMask::NameToLayer("Bed");
  const int trigger = LayerMask::NameToLayer("Trigger");
  const int movement = LayerMask::NameToLayer("Movement");
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(movement, 11) << "the swipe control's ray-cast layer";
  // These stop the test when a layer is missing, before a negative number is used as a layer index
  // below.
  ASSERT_GE(character, 0);
  ASSERT_GE(bed, 0);
  ASSERT_GE(trigger, 0);
  struct Pair {
    int a, b;
    bool collide;
  };
  for (const Pair& p : {Pair{character, character, true}, Pair{character, bed, true}, Pair{character, 0, true},
                        Pair{character, trigger, true}, Pair{trigger, 0, false}, Pair{trigger, bed, false},
                        Pair{movement, character, false}, Pair{movement, bed, false}, Pair{movement, 0, false}}) {
    // The query tells whether a pair is ignored, the opposite of the collide column, hence the
    // negation.
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(p.a, p.b), !p.collide)
        << LayerMask::LayerToName(p.a) << " with " << LayerMask::LayerToName(p.b);
  }
  EXPECT_FALSE(Physics::QueriesHitTriggers());
}

}  // namespace
}  // namespace duvetta
