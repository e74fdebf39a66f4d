#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/tween/tweens.h"

namespace duvetta {
namespace {

TEST(SceneTweens, RunOnGameTimeHoldAtScaleZeroAndDieWithTheirObject) {
  Runtime rt;
  GameObject* go = GameObject::Create("box");
  Transform& t = go->GetTransform();
  Tweens::ScaleTo(t, {3, 3, 3}, 1.0f).SetEase(Ease::Linear);
  rt.RunGameSeconds(0.5, 0.1);
  EXPECT_NEAR(t.LocalScale().x, 2.0f, 1e-4);
  Time::SetTimeScale(0);
  rt.RunFrames(5, 0.1);
  EXPECT_NEAR(t.LocalScale().x, 2.0f, 1e-4);
  Time::SetTimeScale(1);

  bool completed = false;
  Tweens::MoveTo(t, {5, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
  Destroy(go);
  rt.Frame(0.1);  // the object goes at the end of this frame, its tweens with it
  EXPECT_EQ(Tweens::Get().Count(), 0);
  rt.RunGameSeconds(2.0, 0.1);
  EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace duvetta
