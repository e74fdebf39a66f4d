// Every type of engine/physics/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "engine/physics/components.h"
#include "engine/physics/physics.h"

namespace duvetta {

// Enters the physics enums, value types, components and settings asset into the registry it is
// given. Each type is registered with its base, or void where it has none, and with a short name
// and an "Engine." name. Enums pass only the names of their values. Collider and Joint are entered
// ahead of the types that name them as base, and a new shape or joint type should keep to that
// order.
void RegisterPhysicsTypes(TypeRegistry& types) {
  // components
  types.RegisterEnum<JointMotion>({"Locked", "Limited", "Free"});
  types.RegisterEnum<MaterialCombine>({"Average", "Minimum", "Multiply", "Maximum"});
  types.Register<PhysicMaterial, void>("PhysicMaterial", "Engine.PhysicMaterial");
  types.Register<SoftJointLimit, void>("SoftJointLimit", "Engine.SoftJointLimit");
  types.Register<JointDrive, void>("JointDrive", "Engine.JointDrive");
  types.Register<FreezeWhenSettled, Component>("FreezeWhenSettled", "Engine.FreezeWhenSettled");
  types.Register<Rigidbody, Component>("Rigidbody", "Engine.Rigidbody");
  types.Register<Collider, Component>("Collider", "Engine.Collider");
  // The shape types name Collider as their base, not Component, so they hang below the entry just
  // above.
  types.Register<BoxCollider, Collider>("BoxCollider", "Engine.BoxCollider");
  types.Register<SphereCollider, Collider>("SphereCollider", "Engine.SphereCollider");
  types.Register<CapsuleCollider, Collider>("CapsuleCollider", "Engine.CapsuleCollider");
  types.Register<Joint, Component>("Joint", "Engine.Joint");
  types.RegisterPlain<FixedJoint, Joint>("FixedJoint", "Engine.FixedJoint");
  types.Register<ConfigurableJoint, Joint>("ConfigurableJoint", "Engine.ConfigurableJoint");
  // physics_settings
  types.Register<LayerCollisions, void>("LayerCollisions", "Engine.LayerCollisions");
  types.Register<PhysicsSettings, Asset>("PhysicsSettings", "Engine.PhysicsSettings");
}

}  // namespace duvetta
