// Recording a rig's fight set-up and applying it to another rig by bone name,
// and setting the mass of the rigid bodies below an object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "game/characters/body_parts.h"
#include "game/environment/floors.h"
#include "game/level/character_setuper.h"

namespace duvetta {
namespace {

using Record = CharacterSetuperData::TransformData;

// Builds small bone trees by hand, records or applies their fight set-up through one
// CharacterSetuperData, and compares the records or the components that result. Recording turns
// each object below the start into a record of its name, layer, tag, component flags and sound
// kind; applying looks a bone's name up in the same list. A setuper needs its data pointer set
// before either call. The last test is separate and sets masses through another component.
struct SetuperFixture : testing::Test {
  GameObject* Bone(const std::string& name, GameObject* parent, int layer = 0, const std::string& tag = "Untagged") {
    // A null parent makes the object a root.
    GameObject* go = GameObject::Create(name, parent ? &parent->GetTransform() : nullptr);
    go->SetLayer(layer);
    go->SetTag(tag);
    return go;
  }
  // Counts on the object itself, not below it. GetComponent() could only tell that there is one,
  // but applying twice leaves several.
  template <class T>
  static int Count(const GameObject& go) {
    std::vector<T*> found;
    go.GetComponents(found);
    return int(found.size());
  }
  Runtime rt;
  CharacterSetuperData data;
};

TEST_F(SetuperFixture, RecordingWalksTheDescendantsDepthFirstParentsFirst) {
  GameObject* root = Bone("Rig", nullptr);
  GameObject* hips = Bone("Hips", root, 8, "Player");
  hips->AddComponent<LoseCollider>();
  hips->AddComponent<FloorDustSpawner>();
  hips->AddComponent<CharacterBodyPart>()->playSoundType = eSoundType::bodyBody;
  GameObject* leg = Bone("Leg", hips, 8);
  leg->AddComponent<CharacterBodyPart>()->playSoundType = eSoundType::handBody;
  Bone("Foot", leg);
  Bone("Head", root, 8)->AddComponent<LoseCollider>();
  CharacterSetuper* setuper = root->AddComponent<CharacterSetuper>();
  setuper->data = &data;
  data.data.push_back({"Old", 1, "Untagged", false, false, false, eSoundType::none});

  setuper->SaveChildsTransformData();
  // Foot comes before Head because the branch under Hips is finished before the next child of the
  // root; Rig, the start, has no record. The flags stand for lose collider, dust spawner and body
  // part, in that order. A bone without a body part is recorded with the sound kind none.
  const std::vector<Record> appended = {
      {"Old", 1, "Untagged", false, false, false, eSoundType::none},
      {"Hips", 8, "Player", true, true, true, eSoundType::bodyBody},
      {"Leg", 8, "Untagged", false, false, true, eSoundType::handBody},
      {"Foot", 0, "Untagged", false, false, false, eSoundType::none},
      {"Head", 8, "Untagged", true, false, false, eSoundType::none},
  };
  EXPECT_EQ(data.data, appended) << "records are appended";

  // Saving adds to the list, so the earlier records have to go before the second run.
  setuper->ClearData();
  setuper->SaveChildsTransformData(&hips->GetTransform());
  // The range skips Old and Hips and ends before Head, which leaves Leg and Foot. Like the root
  // above, the given object isn't recorded itself.
  EXPECT_EQ(data.data, std::vector<Record>(appended.begin() + 2, appended.begin() + 4)) << "below the given object";
}

TEST_F(SetuperFixture, ApplyingSetsLayersTagsAndAddsComponentsEvenWherePresent) {
  data.data = {
      {"Hips", 8, "Player", true, true, true, eSoundType::bodyBody},
      {"Arm", 8, "Untagged", false, false, true, eSoundType::handBody},
      {"Arm", 9, "Second", true, true, true, eSoundType::timer},  // a second bone of that name: never used
  };
  GameObject* root = Bone("Rig", nullptr);
  GameObject* hips = Bone("Hips", root);
  // Already there before applying, which adds without looking: the count becomes 2, not 1.
  hips->AddComponent<LoseCollider>();
  GameObject* left = Bone("Arm", hips);
  GameObject* right = Bone("Arm", hips);
  // No record has this name, so layer 3, the tag and the lack of components must survive.
  GameObject* other = Bone("Tail", root, 3, "Kept");
  CharacterSetuper* setuper = root->AddComponent<CharacterSetuper>();
  setuper->data = &data;
  setuper->ConfigureChildTransforms();

  struct Case {
    GameObject* bone;
    int layer;
    std::string tag;
    int loseColliders, dustSpawners, bodyParts;
    eSoundType sound;
  };
  for (const Case& c :
       {Case{hips, 8, "Player", 2, 1, 1, eSoundType::bodyBody}, Case{left, 8, "Untagged", 0, 0, 1, eSoundType::handBody},
        Case{right, 8, "Untagged", 0, 0, 1, eSoundType::handBody}, Case{other, 3, "Kept", 0, 0, 0, eSoundType::none}}) {
    SCOPED_TRACE(c.bone->Name());
    EXPECT_EQ(c.bone->Layer(), c.layer);
    EXPECT_EQ(c.bone->Tag(), c.tag);
    EXPECT_EQ(Count<LoseCollider>(*c.bone), c.loseColliders);
    EXPECT_EQ(Count<FloorDustSpawner>(*c.bone), c.dustSpawners);
    EXPECT_EQ(Count<CharacterBodyPart>(*c.bone), c.bodyParts);
    // The tail has no body part, so it has no sound kind to compare.
    if (auto* part = c.bone->GetComponent<CharacterBodyPart>()) {
      EXPECT_EQ(part->playSoundType, c.sound);
    }
  }
  setuper->ConfigureChildTransforms();
  EXPECT_EQ(Count<CharacterBodyPart>(*left), 2) << "a second apply adds them again";
  // One of its own and one from each of the two runs.
  EXPECT_EQ(Count<LoseCollider>(*hips), 3);
}

TEST_F(SetuperFixture, SetChildRbsMassReachesActiveDescendantsOnly) {
  GameObject* root = Bone("Root", nullptr);
  Rigidbody* own = root->AddComponent<Rigidbody>();
  GameObject* child = Bone("Child", root);
  // Child has no body itself, so this one is reached only if the search goes on below it.
  Rigidbody* deep = Bone("Deep", child)->AddComponent<Rigidbody>();
  GameObject* off = Bone("Off", root);
  Rigidbody* hidden = off->AddComponent<Rigidbody>();
  // Switched off after the body is added. That body keeps 1, the mass it started with.
  off->SetActive(false);
  root->AddComponent<SetChildRbMass>()->SetChildRbsMass(2.5f);
  // The object's own body gets the mass as well as those below it.
  EXPECT_EQ(own->Mass(), 2.5f);
  EXPECT_EQ(deep->Mass(), 2.5f);
  EXPECT_EQ(hidden->Mass(), 1.0f);
}

}  // namespace
}  // namespace duvetta
