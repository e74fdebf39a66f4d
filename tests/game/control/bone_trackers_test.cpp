/*
 * Checks how bone trackers are placed, coloured, hidden and removed, using the swipe fixture's
 * rig. The fixture builds a tracker template by hand, flags three bones, adds the movement
 * control, then lets the controller make its trackers and runs one frame. From there the tests
 * raise the movement's grab and release events directly, with no touch involved, and read the
 * result from each tracker's image colour and transform.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/ui/ui.h"
#include "game/control/bone_trackers.h"
#include "game/data/colors_config.h"
#include "game/level/characters_controller.h"
#include "tests/game/control/swipe_fixture.h"

namespace duvetta {
namespace {

// The channels tell the states apart: a blend t between the calm colours gives red 1 - t, blue t
// and green 0, so green appears only with the handle colour.
const Color kCalm1{1, 0, 0, 1}, kCalm2{0, 0, 1, 1}, kHandle{0, 1, 0, 1};

// The swipe fixture's player with trackers on the outer arm bones (the right
// one the main tracker) and on the hips; the head has none.
struct TrackersFixture : SwipeFixture {
  ColorsConfig colors;
  CharactersSetSO roster;
  BoneTrackersController* trackers = nullptr;

  TrackersFixture() {
    colors.boneTrackerCalmColor1 = kCalm1;
    colors.boneTrackerCalmColor2 = kCalm2;
    colors.boneTrackerHandleColor = kHandle;
    // Lookups of these two names resolve to the fixture's own members, so the tests know the exact
    // colours and template in use.
    ConfigAssetLoader() = [this](const std::string& name) -> Asset* {
      if (name == "ColorsConfig") return &colors;
      if (name == "CharactersSetSO") return &roster;
      return nullptr;
    };
    GameObject* prefab = GameObject::Create("TrackerTemplate");
    GameObject* canvas = GameObject::Create("Canvas", &prefab->GetTransform());
    canvas->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    GameObject* image = GameObject::Create("Image", &canvas->GetTransform());
    image->AddComponent<RectTransform>();
    BoneTracker* tracker = prefab->AddComponent<BoneTracker>();
    tracker->uiImage = image->AddComponent<Image>();
    roster.boneTrackerPrefab = tracker;

    // Index 1 is the outer bone of each arm, at x = -1 and x = 1. The flags are set before
    // InitTrackers, which also needs the movement that AddControl creates.
    Chain(eBonesChain::l_arm).chain[1].trackBone = true;
    Chain(eBonesChain::r_arm).chain[1].trackBone = true;
    Chain(eBonesChain::r_arm).chain[1].mainTracker = true;
    Chain(eBonesChain::hips).chain[0].trackBone = true;
    AddControl();
    trackers = root->AddComponent<BoneTrackersController>();
    trackers->InitTrackers(movement);
    Frame();
  }
  void Frame() { rt.Frame(1.0 / 60); }
  // Null for a chain without a tracker, so ColorOf may be asked only about the arms and the hips.
  BoneTracker* Of(eBonesChain type) { return trackers->TrackerOf(&Chain(type)); }
  Color ColorOf(eBonesChain type) { return Of(type)->uiImage->color; }
};

TEST_F(TrackersFixture, OneTrackerPerTrackedBoneHoversBeforeItFacingTheCamera) {
  EXPECT_EQ(trackers->ChainsAndTrackers().size(), 3u);
  EXPECT_EQ(Of(eBonesChain::head), nullptr);
  EXPECT_EQ(trackers->MainTracker(), Of(eBonesChain::r_arm));
  BoneTracker* arm = Of(eBonesChain::l_arm);
  EXPECT_EQ(arm->boneToTrack.Get(), &Bone(eBonesChain::l_arm, 1)->GetTransform());
  ASSERT_TRUE(arm->visual);
  EXPECT_EQ(arm->visual->worldCamera.Get(), camera);
  // The bone at (-1, 0.3, 0.5), the camera at (0, 5, 0): 0.3 towards the camera.
  const Vector3 bone{-1, kHeight, 0.5f};
  // The way to the camera is (1, 4.7, -0.5), about 4.83 long, so the expected point is near
  // (-0.938, 0.592, 0.469).
  const Vector3 expected = bone + (Vector3{0, 5, 0} - bone).Normalized() * 0.3f;
  EXPECT_NEAR(Vector3::Distance(arm->GetTransform().Position(), expected), 0, 1e-4f);
  // For unit vectors a dot product above 0.999 allows under 2.6 degrees of error.
  EXPECT_GT(Vector3::Dot(arm->GetTransform().Forward(), (Vector3{0, 5, 0} - expected).Normalized()), 0.999f);
}

TEST_F(TrackersFixture, ACameraOnTheBoneLeavesTheTrackerOnIt) {
  // With both at one point there is no direction to offset along, so the position must stay the
  // bone's own.
  camera->GetTransform().SetPosition(Bone(eBonesChain::hips, 0)->Position());
  Frame();
  EXPECT_NEAR(Vector3::Distance(Of(eBonesChain::hips)->GetTransform().Position(), Bone(eBonesChain::hips, 0)->Position()),
              0, 1e-5f);
}

TEST_F(TrackersFixture, AllPulseUntilTheFirstGrabThenTheHeldOneLights) {
  // Pulsing: each tracker at the same point between the calm colours.
  for (eBonesChain type : {eBonesChain::l_arm, eBonesChain::r_arm, eBonesChain::hips}) {
    const Color c = ColorOf(type);
    EXPECT_EQ(c.g, 0);
    // Holds at whatever moment of the pulse the frame falls, since (1 - t) + t = 1.
    EXPECT_NEAR(c.r + c.b, 1, 1e-5f);
    EXPECT_EQ(c, ColorOf(eBonesChain::l_arm));
  }
  movement->onStartHandle.Invoke(&Chain(eBonesChain::l_arm));
  EXPECT_TRUE(Of(eBonesChain::l_arm)->Handled());
  EXPECT_EQ(trackers->CurrentTracker(), Of(eBonesChain::l_arm));
  // Two seconds at 60 frames each, enough for the easing to come within 0.01 of its goal.
  for (int i = 0; i < 120; ++i) Frame();
  // The pulse stopped for every tracker: the held one eased to the handle colour, the others to calm 1.
  EXPECT_NEAR(ColorOf(eBonesChain::l_arm).g, 1, 1e-2f);
  EXPECT_NEAR(ColorOf(eBonesChain::hips).r, 1, 1e-2f);
  EXPECT_NEAR(ColorOf(eBonesChain::r_arm).r, 1, 1e-2f);

  movement->onStartHandle.Invoke(&Chain(eBonesChain::l_arm));  // the same chain again stays lit
  EXPECT_TRUE(Of(eBonesChain::l_arm)->Handled());
  // No release was raised for the left arm, so the new grab alone has to end its handled state.
  movement->onStartHandle.Invoke(&Chain(eBonesChain::hips));  // another chain: the previous one calms down
  EXPECT_FALSE(Of(eBonesChain::l_arm)->Handled());
  EXPECT_TRUE(Of(eBonesChain::hips)->Handled());
  movement->onEndHandle.Invoke(&Chain(eBonesChain::hips));
  EXPECT_FALSE(Of(eBonesChain::hips)->Handled());
  movement->onStartHandle.Invoke(&Chain(eBonesChain::head));  // no tracker of its own: the main one
  EXPECT_EQ(trackers->CurrentTracker(), Of(eBonesChain::r_arm));
  EXPECT_TRUE(Of(eBonesChain::r_arm)->Handled());
}

TEST_F(TrackersFixture, TheLevelsEndHidesTheTrackersAndDestroyingTheControllerRemovesThem) {
  // Collected as handles because they are read again after the trackers are gone, when a handle
  // tests false.
  std::vector<Handle<BoneTracker>> made;
  for (const auto& [chain, tracker] : trackers->ChainsAndTrackers()) made.push_back(tracker);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);
  for (const Handle<BoneTracker>& t : made) EXPECT_FALSE(t->GetGameObject().ActiveSelf());

  Destroy(trackers);
  Frame();
  for (const Handle<BoneTracker>& t : made) EXPECT_FALSE(t);
  // AddControl put one handler on each event, so a count of 1 shows that the controller took its
  // own off.
  EXPECT_EQ(movement->onStartHandle.Count(), 1u);  // only the fixture's own handler is left
  EXPECT_EQ(movement->onEndHandle.Count(), 1u);
}

// The flag is shared by all trackers. The grab sets it first, so that the false at the end can
// only come from instantiating the template, done here without the controller.
TEST_F(TrackersFixture, ANewSetOfTrackersPulsesAgain) {
  movement->onStartHandle.Invoke(&Chain(eBonesChain::l_arm));
  EXPECT_TRUE(BoneTracker::shared().firstTimeHandled);
  Instantiate(*roster.boneTrackerPrefab.Get());
  EXPECT_FALSE(BoneTracker::shared().firstTimeHandled);
}

}  // namespace
}  // namespace duvetta
