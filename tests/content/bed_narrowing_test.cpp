// A shrinking bed narrows what lies on it: in every level scene, the bed asked
// for half its width brings its mattress collider and the mattress a player
// sees down to half their width, so whoever lies past the new edge falls.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "game/environment/level_bed.h"
#include "game/game.h"

namespace duvetta {
namespace {

constexpr float kStep = 0.02f;

float Width(const Aabb& box) { return box.max.x - box.min.x; }

TEST(BedNarrowing, TheMattressAndItsColliderNarrowWithTheBed) {
  for (const char* scene : {"Bedroom", "NightBedroom", "KidsRoom", "Raft", "Truck"}) {
    SCOPED_TRACE(scene);
    Runtime rt;
    ASSERT_TRUE(InstallGame(rt, DUVETTA_CONTENT_DIR));
    const int index = rt.Scenes().BuildIndexOf(scene);
    ASSERT_GE(index, 0);
    rt.Scenes().LoadSceneNow(index);
    rt.RunFrames(2, kStep);
    LevelBed* bed = FindObjectOfType<LevelBed>();
    GameObject* collider = GameObject::Find("Bed Collider");
    GameObject* mattress = GameObject::Find("Mattress");
    ASSERT_NE(bed, nullptr);
    ASSERT_NE(collider, nullptr);
    ASSERT_NE(mattress, nullptr);
    ASSERT_NE(collider->GetComponent<BoxCollider>(), nullptr);
    const float colliderWidth = Width(collider->GetComponent<BoxCollider>()->Bounds());
    const float mattressScale = mattress->GetTransform().WorldScale().x;
    for (int i = 0; i < 150; ++i) {
      bed->SetBedScale(0.5f);
      rt.RunFrames(1, kStep);
    }
    EXPECT_NEAR(Width(collider->GetComponent<BoxCollider>()->Bounds()), colliderWidth * 0.5f, colliderWidth * 0.03f);
    EXPECT_NEAR(mattress->GetTransform().WorldScale().x, mattressScale * 0.5f, mattressScale * 0.03f);
  }
}

}  // namespace
}  // namespace duvetta
