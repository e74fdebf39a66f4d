// Asset and component types for the content loader tests, the fuzz target and
// the benchmark; the content under tests/data/content uses them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/reflect.h"
#include "tests/engine/json/fixture_types.h"

namespace duvetta::fixtures {

// Declared ahead because KindsAsset holds a Handle<Mover> while Mover, further down, holds a
// KindsAsset pointer, so neither order of the two classes would do alone.
class Mover;

// An asset holding every value kind plus references to assets and templates.
class KindsAsset : public Asset {
 public:
  static void Describe(TypeBuilder<KindsAsset>& t) {
    t.Field("values", &KindsAsset::values);
    t.Field("other", &KindsAsset::other);
    t.Field("others", &KindsAsset::others);
    t.Field("spawn", &KindsAsset::spawn);
    t.Field("spawnMover", &KindsAsset::spawnMover);
  }
  // Counts the calls so that a test can tell a cached asset from one loaded again: the count must
  // still be 1 after repeated requests.
  void OnLoaded() override { ++loadedCalls; }
  AllKinds values;
  // May be null, and may lead back to this asset: the loading test follows Kinds to Other and back
  // to Kinds. Code that walks these pointers must expect cycles.
  KindsAsset* other = nullptr;
  std::vector<KindsAsset*> others;
  // This and spawnMover refer to the template's own object and component in the template store,
  // not to a copy placed in a scene.
  Handle<GameObject> spawn;
  Handle<Mover> spawnMover;
  int loadedCalls = 0;
};
// Registration happens as a side effect of initializing this reference. Being inline, it is one
// variable however many test sources include the header.
inline const TypeInfo& kKindsAssetType =
    RegisterType<KindsAsset, Asset>("KindsAsset", "Tests.KindsAsset", &KindsAsset::Describe);

// Sound parameter sets, loaded all at once from a folder.
class SoundParams : public Asset {
 public:
  static void Describe(TypeBuilder<SoundParams>& t) {
    t.Field("volume", &SoundParams::volume);
    t.Field("clip", &SoundParams::clip);
  }
  float volume = 1;
  std::string clip;
};
// Describes just its own boost; volume and clip belong to SoundParams, which is named as the base
// at registration. Loading every SoundParams must therefore return this type too.
class LoudSoundParams : public SoundParams {
 public:
  static void Describe(TypeBuilder<LoudSoundParams>& t) { t.Field("boost", &LoudSoundParams::boost); }
  float boost = 2;
};
class PaletteAsset : public Asset {
 public:
  static void Describe(TypeBuilder<PaletteAsset>& t) { t.Field("colors", &PaletteAsset::colors); }
  std::vector<Color> colors;
};
inline const TypeInfo& kSoundParamsType =
    RegisterType<SoundParams, Asset>("SoundParams", "Tests.SoundParams", &SoundParams::Describe);
inline const TypeInfo& kLoudSoundParamsType =
    RegisterType<LoudSoundParams, SoundParams>("LoudSoundParams", "Tests.LoudSoundParams", &LoudSoundParams::Describe);
inline const TypeInfo& kPaletteAssetType =
    RegisterType<PaletteAsset, Asset>("PaletteAsset", "Tests.PaletteAsset", &PaletteAsset::Describe);

// Renamed fields: a sprite stored under its older name, and a field whose
// current name begins with a Cyrillic "с" (U+0441).
class PartnerSheet : public Asset {
 public:
  static void Describe(TypeBuilder<PartnerSheet>& t) {
    // A file that says "sprite" fills icon, while writing uses "icon" alone.
    t.Field("icon", &PartnerSheet::icon).Former("sprite");
    // The hex escape ends at the "o" because that is not a hex digit. A letter from a to f in that
    // place would be taken into the escape and change the byte.
    t.Field("\xD1\x81ooldown", &PartnerSheet::cooldown).Former("cooldown");
  }
  std::string icon;
  float cooldown = 1;
};
inline const TypeInfo& kPartnerSheetType =
    RegisterType<PartnerSheet, Asset>("PartnerSheet", "Tests.PartnerSheet", &PartnerSheet::Describe);

// Hook order of loaded components: "<object>:<value the fields held at Awake>".
inline std::vector<std::string> g_awakes;

class Mover : public Component {
 public:
  static void Describe(TypeBuilder<Mover>& t) {
    t.Field("speed", &Mover::speed);
    t.Field("target", &Mover::target);
    t.Field("anchor", &Mover::anchor);
    t.Field("partner", &Mover::partner);
    t.Field("links", &Mover::links);
    t.Field("prefab", &Mover::prefab);
    t.Field("config", &Mover::config);
    t.Field("shape", &Mover::shape);
  }
  // Records the object's name and the whole part of speed, so a speed of 9 on Enemy gives
  // "Enemy:9". A field read after Awake would show up as the default 1.
  void Awake() override { g_awakes.push_back(GetGameObject().Name() + ":" + std::to_string(int(speed))); }
  float speed = 1;
  Handle<GameObject> target;
  Handle<Transform> anchor;
  Handle<Mover> partner;
  std::vector<Handle<Component>> links;
  Handle<GameObject> prefab;
  // Assets are held by plain pointer, whereas objects and components are held by Handle, which a
  // test can ask whether its target still exists.
  KindsAsset* config = nullptr;
  Poly<Shape> shape;
};

class Marker : public Component {
 public:
  static void Describe(TypeBuilder<Marker>& t) {
    t.Field("order", &Marker::order);
    t.Field("mover", &Marker::mover);
  }
  // Shares g_awakes with Mover, so one list shows the order across both component types.
  void Awake() override { g_awakes.push_back(GetGameObject().Name() + ":" + std::to_string(order)); }
  int order = 0;
  Handle<Mover> mover;
};

// Registered with no Describe function, and the pure virtual Act means that no instance of it can
// be created.
class AbstractPart : public Component {
 public:
  virtual void Act() = 0;
};
inline const TypeInfo& kMoverType = RegisterType<Mover, Component>("Mover", "Tests.Mover", &Mover::Describe);
inline const TypeInfo& kMarkerType = RegisterType<Marker, Component>("Marker", "Tests.Marker", &Marker::Describe);
inline const TypeInfo& kAbstractPartType =
    RegisterType<AbstractPart, Component>("AbstractPart", "Tests.AbstractPart", nullptr);

}  // namespace duvetta::fixtures
