// The physics half of the frame allocation benchmark's level (in its own file:
// the physics and render scene headers cannot be included together yet).
#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "tests/engine/physics/ragdoll_objects.h"

namespace duvetta::bench {

namespace {

// Kicks one ragdoll body every ten frames, so the bodies never fall asleep.
class RagdollKicker : public Component {
 public:
  static void Describe(TypeBuilder<RagdollKicker>&) {}
  std::vector<Rigidbody*> bodies;
  int frame = 0;
  void Update() override {
    if (frame % 10 == 0 && !bodies.empty())
      bodies[size_t(frame / 10 * 7) % bodies.size()]->AddForce({frame % 20 == 0 ? 2.0f : -2.0f, 5, 1},
                                                               ForceMode::VelocityChange);
    ++frame;
  }
};

}  // namespace

// Three jointed ragdolls on a kinematic bed, kept moving.
void AddLevelBodies() {
  physics_test::RagdollObjects objects = physics_test::BuildRagdollObjects(3);
  GameObject::Create("Kicker")->AddComponent<RagdollKicker>()->bodies = std::move(objects.bodies);
}

}  // namespace duvetta::bench
