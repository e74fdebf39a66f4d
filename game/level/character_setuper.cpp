/*
 * Carries the per-bone setup of one character hierarchy over to another, matching bones by name.
 * SaveChildsTransformData walks the children depth first and appends a record for each, and
 * ConfigureChildTransforms makes the same walk over a skeleton and applies the records. The
 * starting transform itself is neither saved nor configured. Saving only appends, so ClearData has
 * to run first when earlier records should not remain.
 */
#include "game/level/character_setuper.h"

#include "engine/physics/components.h"
#include "game/characters/body_parts.h"
#include "game/environment/floors.h"

namespace duvetta {

void CharacterSetuperData::TransformData::Describe(TypeBuilder<TransformData>& t) {
  t.Field("boneName", &TransformData::boneName);
  t.Field("layer", &TransformData::layer);
  t.Field("tag", &TransformData::tag);
  t.Field("loseCollider", &TransformData::loseCollider);
  t.Field("floorDustSpawner", &TransformData::floorDustSpawner);
  t.Field("characterBodyPart", &TransformData::characterBodyPart);
  t.Field("soundType", &TransformData::soundType);
}

void CharacterSetuperData::Describe(TypeBuilder<CharacterSetuperData>& t) {
  t.Field("data", &CharacterSetuperData::data);
}

void CharacterSetuperData::AddTransformData(const Transform& transform) {
  const GameObject& go = transform.GetGameObject();
  const CharacterBodyPart* bodyPart = go.GetComponent<CharacterBodyPart>();
  // The braces fill TransformData by position, so these values must stay in the order of its
  // fields. A bone without a body part is stored with the sound type none.
  data.push_back({go.Name(), go.Layer(), go.Tag(), go.GetComponent<LoseCollider>() != nullptr,
                  go.GetComponent<FloorDustSpawner>() != nullptr, bodyPart != nullptr,
                  bodyPart ? bodyPart->playSoundType : eSoundType::none});
}

void CharacterSetuperData::ConfigureTransform(Transform& transform) {
  GameObject& go = transform.GetGameObject();
  for (const TransformData& record : data) {
    // The first record with the bone's name wins and ends the search. If Hand was saved twice, the
    // second record has no effect; a bone without a record is left unchanged.
    if (record.boneName != go.Name()) continue;
    go.SetLayer(record.layer);
    go.SetTag(record.tag);
    // The flags only add components. A false flag does not remove one that the bone already has.
    if (record.loseCollider) go.AddComponent<LoseCollider>();
    if (record.floorDustSpawner) go.AddComponent<FloorDustSpawner>();
    if (record.characterBodyPart) go.AddComponent<CharacterBodyPart>()->playSoundType = record.soundType;
    return;
  }
}

void CharacterSetuper::Describe(TypeBuilder<CharacterSetuper>& t) {
  t.Field("colliderThickness", &CharacterSetuper::colliderThickness);
  t.Field("data", &CharacterSetuper::data);
}

void CharacterSetuper::ClearData() {
  if (data) data->ClearData();
}

void CharacterSetuper::SaveChildsTransformData(Transform* transform) {
  if (!data) return;
  // Null means this component's own transform. The recursive calls pass a child, so the fallback
  // applies to the outermost call only.
  Transform& from = transform ? *transform : GetTransform();
  for (Transform* child : from.Children()) {
    data->AddTransformData(*child);
    SaveChildsTransformData(child);
  }
}

void CharacterSetuper::ConfigureChildTransforms(Transform* parent) {
  if (!data) return;
  Transform& from = parent ? *parent : GetTransform();
  for (Transform* child : from.Children()) {
    data->ConfigureTransform(*child);
    ConfigureChildTransforms(child);
  }
}

void SetChildRbMass::Describe(TypeBuilder<SetChildRbMass>& t) {
  t.Method("SetChildRbsMass", &SetChildRbMass::SetChildRbsMass);
}

void SetChildRbMass::SetChildRbsMass(float mass) {
  std::vector<Rigidbody*> bodies;
  GetComponentsInChildren(bodies);
  // Each body receives the full mass, not a share of it: three bodies set to 2 weigh 6 together.
  for (Rigidbody* body : bodies) body->SetMass(mass);
}

}  // namespace duvetta
