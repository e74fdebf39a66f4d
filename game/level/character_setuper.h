// Authoring aids for character rigs, run by the content tool, never by the
// game while it plays:
//
// - CharacterSetuperData records a rig's fight set-up bone by bone (layer,
//   tag, lose collider, floor-dust spawner, body part and its sound), and
//   applies it to another rig by bone name.
// - CharacterSetuper, on a rig's root, records its descendants into its data
//   asset (depth first, parents before children) or applies the data to them.
// - SetChildRbMass sets the mass of the rigid bodies below it, for
//   scene-authored events.
//
// Applying adds the recorded components even where the object already has
// them. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/audio/sound_type.h"

namespace duvetta {

class CharacterSetuperData : public Asset {
 public:
  static void Describe(TypeBuilder<CharacterSetuperData>& t);

  // One bone's fight set-up.
  struct TransformData {
    static void Describe(TypeBuilder<TransformData>& t);
    bool operator==(const TransformData&) const = default;
    std::string boneName;  // the key for copying
    int layer = 0;
    std::string tag;
    bool loseCollider = false;
    bool floorDustSpawner = false;
    bool characterBodyPart = false;
    eSoundType soundType = eSoundType::none;  // the body part's playSoundType; none without one
  };

  void ClearData() { data.clear(); }
  // Appends the record of one object.
  void AddTransformData(const Transform& transform);
  // Applies the first record named like the object (nothing without one): layer, tag and
  // the recorded components, added even when the object has them already.
  void ConfigureTransform(Transform& transform);

  std::vector<TransformData> data;
};

class CharacterSetuper : public Component {
 public:
  static void Describe(TypeBuilder<CharacterSetuper>& t);
  // Empties the data asset.
  void ClearData();
  // Records the descendants of transform (null: this object) into the data, depth first.
  void SaveChildsTransformData(Transform* transform = nullptr);
  // Applies the data to the descendants of parent (null: this object), in the same order.
  void ConfigureChildTransforms(Transform* parent = nullptr);

  float colliderThickness = 0.02f;  // for the particle-physics proxies this build has none of
  CharacterSetuperData* data = nullptr;
};

class SetChildRbMass : public Component {
 public:
  static void Describe(TypeBuilder<SetChildRbMass>& t);
  // The mass of every rigid body on this object and its active descendants.
  void SetChildRbsMass(float mass);
};

}  // namespace duvetta
