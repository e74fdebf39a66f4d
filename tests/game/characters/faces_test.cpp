// The faces: expressions written at once or tweened from where they are.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "game/characters/blend_shapes.h"

namespace duvetta {
namespace {

// Sets blend shape weights through the controller and steps frames to see whether they change at
// once or over time. The renderer sits on a child and reaches the controller through
// blendShapesRenderer. The second argument of SetBlendShapes is the duration in seconds.
struct FacesFixture : ::testing::Test {
  FacesFixture() {
    GameObject* go = GameObject::Create("Character");
    face = GameObject::Create("Head", &go->GetTransform())->AddComponent<SkinnedMeshRenderer>();
    controller = go->AddComponent<CharacterBlendShapesController>();
    controller->blendShapesRenderer = face;
  }
  Runtime rt;
  Scene& scene = rt.Scenes().CreateScene("Level");
  SkinnedMeshRenderer* face = nullptr;
  CharacterBlendShapesController* controller = nullptr;
};

TEST_F(FacesFixture, ZeroOrLessWritesAtOnceLongerTweensFromTheCurrentWeight) {
  controller->SetBlendShapes({{0, 100}, {2, 40}}, -1);
  EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(0), 100);
  EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(2), 40);
  // Shape 2 is not listed here, so it keeps its 40 throughout.
  controller->SetBlendShapes({{0, 0}}, 1);
  EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(0), 100);  // starts with the next update
  // 25 frames of 0.02 are 0.5 seconds, half the tween; the 30 below bring it to 1.1, past its end.
  rt.RunFrames(25, 0.02);
  float halfway = face->GetBlendShapeWeight(0);
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 100);
  rt.RunFrames(30, 0.02);
  EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(0), 0);
  EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(2), 40);
}

TEST_F(FacesFixture, ADirectWriteDoesNotStopARunningTween) {
  controller->SetBlendShapes({{1, 100}}, 1);
  rt.RunFrames(25, 0.02);
  controller->SetBlendShapes({{1, 10}}, 0);
  EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(1), 10);
  rt.RunFrames(1, 0.02);
  EXPECT_GT(face->GetBlendShapeWeight(1), 10);  // the tween writes on
  // 66 frames in all, 1.32 seconds, so the tween has finished and its 100 replaces the direct 10.
  rt.RunFrames(40, 0.02);
  EXPECT_FLOAT_EQ(face->GetBlendShapeWeight(1), 100);
}

TEST_F(FacesFixture, ATweenEndsWithItsFace) {
  controller->SetBlendShapes({{1, 100}}, 1);
  rt.RunFrames(2, 0.02);
  // Only 0.04 seconds into a one-second tween, so it is still running when its target goes.
  Destroy(&face->GetGameObject());
  rt.RunFrames(5, 0.02);  // no write into a destroyed face (the sanitizer run would tell)
  EXPECT_EQ(controller->blendShapesRenderer.Get(), nullptr);
}

}  // namespace
}  // namespace duvetta
