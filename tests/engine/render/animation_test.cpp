// Curves, animator parameters (set and damped) driving bindings, and constraint weights.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/animation.h"
#include "engine/render/components.h"

namespace duvetta {
namespace {

// Gives each test a new Runtime with one scene, made before the test creates objects or runs
// frames.
class Animation : public testing::Test {
 protected:
  void SetUp() override {
    runtime_ = std::make_unique<Runtime>();
    runtime_->Scenes().CreateScene("test");
  }
  std::unique_ptr<Runtime> runtime_;
};

TEST(AnimationCurve, KeysTangentModesAndWrapping) {
  // The line rises by 2 per unit, so 0.5 gives 1. Outside its keys it holds the end values: 0 at
  // -1 and 4 at 3.
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(line.Evaluate(3), 4);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(ease.Evaluate(0.1f), 0.028f, 1e-6f);  // 3t^2 - 2t^3: slow at the ends
  AnimationCurve steps;
  // A constant key holds its value up to the next key, so 0.99 still gives 1, where a straight
  // line would give 4.96.
  steps.keys = {{0, 1, 0, 0, TangentMode::Constant}, {1, 5, 0, 0, TangentMode::Constant}};
  EXPECT_FLOAT_EQ(steps.Evaluate(0.99f), 1);
  // Smooth keys pass through every key; the middle one takes the neighbours' slope.
  AnimationCurve smooth;
  // The neighbours of the middle key are both 0, so its slope is 0 and the curve levels off at 1
  // there.
  smooth.keys = {{0, 0}, {1, 1}, {2, 0}};
  EXPECT_FLOAT_EQ(smooth.Evaluate(1), 1);
  EXPECT_GT(smooth.Evaluate(0.9f), smooth.Evaluate(0.5f));
  AnimationCurve loop = line;
  loop.wrap = CurveWrap::Loop;
  // The curve is 2 long, so looping takes 2.5 to 0.5, which gives 1. Ping-pong runs backwards from
  // 2 to 4, so 3.5 also lands on 0.5.
  EXPECT_FLOAT_EQ(loop.Evaluate(2.5f), 1);
  loop.wrap = CurveWrap::PingPong;
  EXPECT_FLOAT_EQ(loop.Evaluate(3.5f), 1);
}

TEST_F(Animation, ParametersDriveBoundPropertiesAndDampTowardsTheirTarget) {
  GameObject* go = GameObject::Create("lights");
  Light* light = go->AddComponent<Light>();
  GameObject* lamp = GameObject::Create("lamp", &go->GetTransform());
  Animator* animator = go->AddComponent<Animator>();
  animator->parameters = {{"LevelProgress", 0}};
  AnimatorBinding intensity;
  intensity.parameter = "LevelProgress";
  // Maps 0..1 to 0.2..1.2, so a parameter of 0.5 gives 0.7.
  intensity.curve = AnimationCurve::Linear(0, 0.2f, 1, 1.2f);
  intensity.property = AnimatedProperty::LightIntensity;
  // The copy shares parameter and curve but names a target. The first binding has none and acts on
  // the animator's own object, which carries the light.
  AnimatorBinding lift = intensity;
  lift.target = lamp;
  lift.property = AnimatedProperty::LocalPositionY;
  animator->bindings = {intensity, lift};

  runtime_->RunFrames(1);
  EXPECT_FLOAT_EQ(light->intensity, 0.2f);
  animator->SetFloat("LevelProgress", 0.5f);
  // The parameter changes at once, while the bound properties follow only when the next frame
  // runs.
  EXPECT_FLOAT_EQ(animator->GetFloat(Animator::StringToHash("LevelProgress")), 0.5f);
  runtime_->RunFrames(1);
  EXPECT_FLOAT_EQ(light->intensity, 0.7f);
  EXPECT_FLOAT_EQ(lamp->GetTransform().LocalPosition().y, 0.7f);

  // Damped: one smooth-damp step per call; about 0.1 s of damping closes nearly all of it in 0.5 s.
  animator->SetFloat("LevelProgress", 0);
  std::vector<float> values;
  for (int i = 0; i < 30; ++i) {
    // No frame runs in this loop; each call advances by the time step passed in, 30 steps of 1/60
    // s making 0.5 s.
    animator->SetFloat("LevelProgress", 1, 0.1f, 1.0f / 60);
    values.push_back(animator->GetFloat("LevelProgress"));
  }
  float velocity = 0, expected = 0;
  expected = Math::SmoothDamp(expected, 1, velocity, 0.1f, Math::Infinity, 1.0f / 60);
  // The first step must match a smooth-damp that starts at rest, so the undamped sets before it
  // must leave no velocity behind.
  EXPECT_FLOAT_EQ(values[0], expected);
  // Every step must rise, and the last value must not pass 1: damping approaches the target
  // without overshooting.
  for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
  EXPECT_GT(values.back(), 0.98f);
  EXPECT_LE(values.back(), 1);

  CaptureLog log;
  animator->SetFloat("Missing", 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "parameter 'Missing' does not exist"), 1);
}

TEST_F(Animation, AnimatorWithoutParameterPlaysOverItsOwnTime) {
  GameObject* go = GameObject::Create("pulse");
  Animator* animator = go->AddComponent<Animator>();
  AnimatorBinding scale;
  // With no parameter named, the curve is read at the animator's own time, so half a second gives
  // a scale of 1.5.
  scale.curve = AnimationCurve::Linear(0, 1, 1, 2);
  scale.curve.wrap = CurveWrap::Loop;
  scale.property = AnimatedProperty::UniformScale;
  animator->bindings = {scale};
  runtime_->RunGameSeconds(0.5);
  EXPECT_NEAR(go->GetTransform().LocalScale().x, 1.5f, 0.02f);
  animator->SetEnabled(false);
  runtime_->RunGameSeconds(0.25);
  // Had it kept playing, the scale would be near 1.75 by now.
  EXPECT_NEAR(go->GetTransform().LocalScale().z, 1.5f, 0.02f) << "a disabled animator writes nothing";
}

TEST_F(Animation, ConstraintsFollowWeightedSourcesAndSwapTheirSource) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  a->GetTransform().SetPosition({0, 0, 0});
  b->GetTransform().SetPosition({4, 0, 8});
  b->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
  GameObject* follower = GameObject::Create("follower");
  PositionConstraint* position = follower->AddComponent<PositionConstraint>();
  position->sources = {{&a->GetTransform(), 1}, {&b->GetTransform(), 3}};
  position->translationOffset = {0, 1, 0};
  runtime_->RunFrames(1);
  // Weights 1 and 3 are normalised: x is (0 + 4 * 3) / 4 = 3 and z is (0 + 8 * 3) / 4 = 6, while y
  // comes from the offset alone.
  EXPECT_EQ(follower->GetTransform().Position(), (Vector3{3, 1, 6}));
  position->weight = 0.5f;
  position->affectZ = false;
  follower->GetTransform().SetPosition({0, 0, -2});
  runtime_->RunFrames(1);
  // Weight 0.5 goes half way from the position set above to the constrained one: x from 0 to 3
  // gives 1.5, y from 0 to 1 gives 0.5. z keeps -2 because that axis is switched off.
  EXPECT_EQ(follower->GetTransform().Position(), (Vector3{1.5f, 0.5f, -2}));

  // The camera target's swap: remove the first source, add the new one with weight 1.
  GameObject* target = GameObject::Create("target");
  ParentConstraint* parent = target->AddComponent<ParentConstraint>();
  parent->AddSource({&a->GetTransform(), 1});
  ASSERT_TRUE(parent->RemoveSource(0));
  parent->AddSource({&b->GetTransform(), 1});
  // The offset turns with the source: its 90 degree yaw takes +z to +x, so the target lands at x =
  // 4 + 1 = 5 and z stays 8.
  parent->translationOffsets[0] = {0, 0, 1};  // one unit ahead of the source
  runtime_->RunFrames(1);
  const Vector3 p = target->GetTransform().Position();
  EXPECT_NEAR(p.x, 5, 1e-4f);  // the source faces +x
  EXPECT_NEAR(p.z, 8, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(target->GetTransform().Rotation(), b->GetTransform().Rotation()), 0, 0.05f);
  b->GetTransform().SetPosition({-4, 2, 0});
  runtime_->RunFrames(1);
  EXPECT_NEAR(target->GetTransform().Position().y, 2, 1e-4f);

  // Removing from an empty list fails with an error line; a destroyed source is ignored.
  ASSERT_TRUE(parent->RemoveSource(0));
  CaptureLog log;
  EXPECT_FALSE(parent->RemoveSource(0));
  EXPECT_EQ(log.Count(LogLevel::Error, "out of range"), 1);
  parent->AddSource({&b->GetTransform(), 1});
  parent->AddSource({&a->GetTransform(), 1});
  runtime_->RunFrames(1);
  EXPECT_NEAR(target->GetTransform().Position().y, 1, 1e-4f);  // half way between the two
  // The remaining source must count fully, giving y = 2; if the destroyed one kept its share of
  // the weight, y would stay at 1.
  Destroy(a);
  runtime_->RunFrames(2);
  EXPECT_NEAR(target->GetTransform().Position().y, 2, 1e-4f);
}

}  // namespace
}  // namespace duvetta
