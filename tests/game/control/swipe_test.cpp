#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "game/level/level_manager.h"
#include "tests/game/control/swipe_fixture.h"

namespace duvetta {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(SwipeFixture, TheClosestChainInTheGroundPlane) {
  AddControl();
  Step();  // bone bounds are in the world
  struct Case {
    Vector2 pos;
    const LimbsChain* expected;
  } cases[] = {
      {{-1.0f, 0.5f}, &Chain(eBonesChain::l_arm)},
      {{1.0f, 0.5f}, &Chain(eBonesChain::r_arm)},
      {{0, -1.3f}, &Chain(eBonesChain::hips)},
      {{0.1f, 1.3f}, &Chain(eBonesChain::head)},
      {{0, 0.5f}, &Chain(eBonesChain::l_arm)},  // both arms 0.6 away: the earlier chain
      {{0, 2.5f}, nullptr},                     // the head is nearest but its mean is 1.3 away
      {{-2.5f, 0.5f}, nullptr},                 // 1.5 from the left arm's bone, 1.7 from its mean
  };
  for (const Case& c : cases)
    EXPECT_EQ(movement->GetClosestLimbsChainInXZPlane(c.pos), c.expected) << c.pos.x << ", " << c.pos.y;
}

TEST_F(SwipeFixture, AChainWithoutBonesIsPassedOverByTheFirstSwipe) {
  LimbsChain empty;  // damaged content: the loader reports it and keeps it
  empty.chainType = eBonesChain::l_leg;
  chains->chains().insert(chains->chains().begin(), empty);
  EXPECT_NO_THROW(PressOnTheLeftArm());
  EXPECT_EQ(grabbed, std::vector<eBonesChain>{eBonesChain::l_arm});
  EXPECT_EQ(movement->GetClosestLimbsChainInXZPlane({0, -1.3f}), &Chain(eBonesChain::hips));
}

TEST_F(SwipeFixture, EveryBoneIsPulledTowardsTheTargetAndFarTargetsAreClampedAtHalfAUnit) {
  config.limbsChainsParams[0].yForceRange = {kHeight, kHeight};  // l_arm: the target is lifted to bone height
  AddControl();
  Step();
  // Bones of the left arm at x -0.6 (portion 0.5) and -1.0 (portion 1); the hit at x -0.3.
  ASSERT_TRUE(movement->SetCurrentChain(HitAt(-0.3f, 0.5f)));
  EXPECT_EQ(movement->CurrentChain(), &Chain(eBonesChain::l_arm));
  Step();
  ExpectNear(Bone(eBonesChain::l_arm, 0)->Velocity(), {0.3f * 1.6f * 0.5f, 0, 0}, "near bone");
  ExpectNear(Bone(eBonesChain::l_arm, 1)->Velocity(), {0.5f * 1.6f * 1.0f, 0, 0}, "far bone: 0.7 clamped to 0.5");
  ExpectNear(Bone(eBonesChain::r_arm, 0)->Velocity(), {}, "other chains stay");
}

TEST_F(SwipeFixture, TheLiftFollowsTheSurfaceNormal) {
  config.limbsChainsParams[1].yForceRange = {0.1f, 0.1f};  // r_arm
  AddControl();
  Step();
  RaycastHit hit = HitAt(0.6f, 0.5f);
  hit.point.y = kHeight;
  hit.normal = {0, 0, 1};
  ASSERT_TRUE(movement->SetCurrentChain(hit));
  Step();
  ExpectNear(Bone(eBonesChain::r_arm, 0)->Velocity(), Vector3{0, 0, 0.1f} * 1.6f * 0.5f, "lifted along z");
}

TEST_F(SwipeFixture, AChainTypeWithoutLiftRangeIsPulledUnliftedAndReportedOnce) {
  config.limbsChainsParams.erase(config.limbsChainsParams.begin());  // no l_arm entry
  AddControl();
  Step();
  CaptureLog log;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(movement->SetCurrentChain(HitAt(-0.6f, 0.5f)));
  EXPECT_EQ(log.Count(LogLevel::Error, "limbsChainsParams has no entry"), 1);
  Step();
  // Three pulls towards the hit on the plane, straight down from the near bone.
  ExpectNear(Bone(eBonesChain::l_arm, 0)->Velocity(), Vector3{0, -kHeight, 0} * 1.6f * 0.5f * 3, "unlifted");
}

TEST_F(SwipeFixture, HoldingALimbOtherThanTheHipsMultipliesTheHipsDrag) {
  AddControl();
  Step();
  struct Case {
    Vector2 pos;
    float drag, angularDrag;
  } cases[] = {
      {{0, -1}, 0.5f, 2},         // hips: the defaults
      {{-0.6f, 0.5f}, 2.5f, 10},  // an arm: times dragMultiplayerForHips (5)
      {{0, 1.2f}, 2.5f, 10},      // the head too
      {{0, -1}, 0.5f, 2},         // back to the hips
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(movement->SetCurrentChain(HitAt(c.pos.x, c.pos.y)));
    EXPECT_FLOAT_EQ(hips->Drag(), c.drag);
    EXPECT_FLOAT_EQ(hips->AngularDrag(), c.angularDrag);
  }
  ASSERT_TRUE(movement->SetCurrentChain(HitAt(-0.6f, 0.5f)));
  InputData end;
  end.State = EInputState::End;
  movement->HandleInput(end);  // letting go keeps the last values
  EXPECT_EQ(movement->CurrentChain(), nullptr);
  EXPECT_FLOAT_EQ(hips->Drag(), 2.5f);
}

TEST_F(SwipeFixture, AdditionalGravityPullsEveryBoneEquallyOutsideTheWinTrigger) {
  Character* character = root->AddComponent<Character>();
  struct Case {
    bool additionalGravity, inWinTrigger;
    float near, far;  // multipliers of the two left-arm bones
  } cases[] = {
      {false, false, 1.6f * 0.5f, 1.6f},
      {true, false, 1.6f * 0.15f, 1.6f * 0.15f},
      {true, true, 1.6f * 0.5f, 1.6f},
  };
  config.limbsChainsParams[0].yForceRange = {kHeight, kHeight};
  AddControl(character);
  Step();
  for (const Case& c : cases) {
    config.additionalGravity = c.additionalGravity;
    character->SetIsInWinTrigger(c.inWinTrigger);
    ResetBones();
    ASSERT_TRUE(movement->SetCurrentChain(HitAt(-0.8f, 0.5f)));  // 0.2 from each bone
    Step();
    EXPECT_NEAR(Bone(eBonesChain::l_arm, 0)->Velocity().x, -0.2f * c.near, 1e-4f)
        << c.additionalGravity << c.inWinTrigger;
    EXPECT_NEAR(Bone(eBonesChain::l_arm, 1)->Velocity().x, 0.2f * c.far, 1e-4f) << c.additionalGravity << c.inWinTrigger;
  }
}

TEST_F(SwipeFixture, ATouchAwayFromEveryLimbTakesNothingUntilTheFingerReachesOne) {
  AddControl();
  Step();
  InputData data;
  data.State = EInputState::Start;
  data.StartPoint = {ScreenOf({3, 0, 3}).x, ScreenOf({3, 0, 3}).y, 0};
  movement->HandleInput(data);
  EXPECT_EQ(movement->CurrentChain(), nullptr);
  data.State = EInputState::Continue;
  data.EndPoint = data.StartPoint;
  movement->HandleInput(data);
  EXPECT_TRUE(events.empty());  // nothing taken: no start move

  // The finger moves onto the right arm's outer bone: taken and pulled twice in this step.
  const Vector2 onArm = ScreenOf({1.2f, 0, 0.5f});
  data.EndPoint = {onArm.x, onArm.y, 0};
  movement->HandleInput(data);
  EXPECT_EQ(movement->CurrentChain(), &Chain(eBonesChain::r_arm));
  EXPECT_EQ(Count(EventID::PLAYER_START_MOVE), 1);
  Step();
  // Target (1.2, 0, 0.5); the outer bone at (1, 0.3, 0.5) with portion 1.
  ExpectNear(Bone(eBonesChain::r_arm, 1)->Velocity(), Vector3{0.2f, -0.3f, 0} * 1.6f * 2, "two pulls");
}

TEST_F(SwipeFixture, ASwipeThroughTheTouchInputTakesMovesAndLetsGo) {
  const Vector2 onArm = PressOnTheLeftArm();
  Step();  // resting: the chain is taken again every step, the level does not start
  EXPECT_EQ(grabbed, (std::vector<eBonesChain>{eBonesChain::l_arm, eBonesChain::l_arm}));
  EXPECT_TRUE(events.empty());

  const float startX = Bone(eBonesChain::l_arm, 1)->Position().x;
  for (int i = 1; i <= 5; ++i) {
    Input::PointerMove(1, onArm + Vector2{-20.0f * float(i), 0});
    Step();
  }
  EXPECT_EQ(Count(EventID::PLAYER_START_MOVE), 1);
  EXPECT_LT(Bone(eBonesChain::l_arm, 1)->Position().x, startX);  // the arm follows the finger (to -x)
  Input::PointerUp(1, onArm);
  Step();
  EXPECT_EQ(released, (std::vector<eBonesChain>{eBonesChain::l_arm}));
  EXPECT_EQ(movement->CurrentChain(), nullptr);

  // A second swipe does not start the level again.
  Input::PointerDown(1, ScreenOf({0, 0, -1}));
  Step();
  Input::PointerMove(1, ScreenOf({0, 0, -1.2f}));
  Step();
  EXPECT_EQ(grabbed.back(), eBonesChain::hips);
  EXPECT_EQ(Count(EventID::PLAYER_START_MOVE), 1);
}

TEST_F(SwipeFixture, TheInterfaceBlocksBeforeTheLevelStartsAndASelectedElementAlways) {
  rt.Get<UiSystem>();
  AddControl();
  AddTouchInput();
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* button = GameObject::Create("Button", &canvas->GetTransform());
  RectTransform* rect = button->AddComponent<RectTransform>();
  rect->sizeDelta = {4000, 4000};  // covers the whole screen
  button->AddComponent<Image>();
  Step();

  const Vector2 onArm = ScreenOf({-1.0f, 0, 0.5f});
  Input::PointerDown(1, onArm);
  Step();
  Input::PointerMove(1, onArm + Vector2{5, 0});
  Step();
  EXPECT_TRUE(EventSystem::IsPointerOverElement());
  EXPECT_TRUE(grabbed.empty());
  EXPECT_TRUE(events.empty());
  Input::PointerUp(1, onArm);
  Step();
  Step();

  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
  EXPECT_FALSE(movement->checkRaycastsAgainstUI);
  EventSystem::SetSelectedElement(nullptr);
  Input::PointerDown(1, onArm);
  Step();
  EventSystem::SetSelectedElement(nullptr);  // a press may select; this test wants only the hover
  Input::PointerMove(1, onArm + Vector2{5, 0});
  Step();
  EXPECT_TRUE(EventSystem::IsPointerOverElement());
  EXPECT_FALSE(grabbed.empty());
  EXPECT_EQ(Count(EventID::PLAYER_START_MOVE), 1);

  EventSystem::SetSelectedElement(button);
  EXPECT_FALSE(movement->RaycastHitIsValid());
  EXPECT_FALSE(movement->SetCurrentChain(HitAt(-1.0f, 0.5f)));
}

TEST_F(SwipeFixture, TheEndOfTheLevelEndsTheInputWithoutLettingGo) {
  const Vector2 onArm = PressOnTheLeftArm();
  ASSERT_EQ(grabbed.size(), 1u);
  for (const char* id : {EventID::LEVEL_DONE, EventID::LEVEL_FAIL}) {
    SCOPED_TRACE(id);
    EventisObjectExtension::OnEvent(nullptr, id);
    Input::PointerMove(1, onArm + Vector2{30, 0});
    Step();
    Input::PointerUp(1, onArm);
    Step();
    EXPECT_EQ(grabbed.size(), 1u);
    EXPECT_TRUE(released.empty());
    EXPECT_TRUE(events.empty());
    Input::PointerDown(1, onArm);
    Step();
    EXPECT_EQ(grabbed.size(), 1u);
    Input::PointerUp(1, onArm);
    Step();
    movement->SetEnabled(false);  // enabling again subscribes again: the next case starts held
    movement->SetEnabled(true);
    Input::PointerDown(1, onArm);
    Step();
    grabbed.resize(1);
  }
}

TEST_F(SwipeFixture, InitScalesTheMassesAndResetConfigRestoresItsDefaults) {
  config.massScale = 3;
  AddControl();
  for (LimbsChain& chain : chains->chains())
    for (CharacterBone& bone : chain.chain) EXPECT_FLOAT_EQ(bone.bone->Mass(), 3);
  EXPECT_EQ(movement->defaultHipsDrag, 0.5f);
  EXPECT_EQ(movement->defaultHipsAngularDrag, 2);
  EXPECT_EQ(movement->hipsDragMultiplayer, 5);
  EXPECT_EQ(PlayerMovementBase::Instance(), movement);
  config.forceMultSwipes = 9;
  config.ResetConfig();
  EXPECT_EQ(config.ForceMultSwipes(), 1.6f);
  EXPECT_EQ(config.MassScale(), 4);  // the reset value, not the initial 1
}

TEST_F(SwipeFixture, HipsOutOfTheWorldLoseTheLevelAndFlungHipsAreOnlyBroughtBack) {
  CaptureLog log;  // a level manager without a level order complains
  GameObject::Create("LevelManager")->AddComponent<LevelManager>();
  int fails = 0;
  EventisObjectExtension::Subscribe(&fails, EventID::LEVEL_FAIL, [&] { ++fails; });
  AddControl();
  Step();

  hips->GetTransform().SetPosition({0, 10, 0});
  Bone(eBonesChain::l_arm, 0)->SetVelocity({1, 2, 3});
  Step();
  EXPECT_EQ(hips->GetTransform().Position(), (Vector3{0, 3, 0}));
  EXPECT_EQ(Bone(eBonesChain::l_arm, 0)->Velocity(), Vector3{});
  EXPECT_TRUE(root->ActiveSelf());
  EXPECT_EQ(fails, 0);

  hips->GetTransform().SetPosition({0, -20, 0});
  Step();
  EXPECT_EQ(hips->GetTransform().Position(), (Vector3{0, 3, 0}));
  EXPECT_FALSE(root->ActiveSelf());
  EXPECT_EQ(fails, 1);
}

}  // namespace
}  // namespace duvetta
