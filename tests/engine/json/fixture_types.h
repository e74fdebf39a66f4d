// Record types covering every field kind, shared by the json and assets tests
// and the fuzz targets. Registered through inline variables, so including this
// header from several files of one program registers each type once.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace duvetta::fixtures {

enum class Mood { Calm, Angry, Sleepy };
// The names follow the order of the enumerators, so a new mood needs its name at the same place.
// The bool exists so that its initialiser runs the registration.
inline const bool kMoodNames = RegisterEnumNames<Mood>({"Calm", "Angry", "Sleepy"});

// Has no constructors, which keeps brace initialisation such as Inner{4, "four"} working; count
// must stay ahead of label for that.
struct Inner {
  static void Describe(TypeBuilder<Inner>& t) {
    t.Field("count", &Inner::count);
    t.Field("label", &Inner::label);
  }
  int count = 3;
  std::string label = "inner";
  bool operator==(const Inner&) const = default;
};
// The second template argument is the base record, void when there is none.
inline const TypeInfo& kInnerType = RegisterType<Inner, void>("Inner", "Tests.Inner", &Inner::Describe);

// A polymorphic family: Shape (concrete base), Circle, Label, and Group which nests another shape.
struct Shape {
  // Shapes are owned and deleted through Poly<Shape>, which needs a virtual destructor.
  virtual ~Shape() = default;
  static void Describe(TypeBuilder<Shape>& t) { t.Field("weight", &Shape::weight); }
  // Comparing typeid makes a plain Shape differ from a Circle of the same weight, and tells the
  // overrides that both sides have one type.
  virtual bool Equals(const Shape& o) const { return typeid(*this) == typeid(o) && weight == o.weight; }
  float weight = 1;
};
struct Circle : Shape {
  // Lists radius alone; weight comes from Shape, named as the base when Circle is registered.
  static void Describe(TypeBuilder<Circle>& t) { t.Field("radius", &Circle::radius); }
  bool Equals(const Shape& o) const override {
    // Shape::Equals runs first, so o is known to be a Circle by the time the cast is reached.
    return Shape::Equals(o) && radius == static_cast<const Circle&>(o).radius;
  }
  float radius = 2;
};
struct Label : Shape {
  static void Describe(TypeBuilder<Label>& t) {
    t.Field("text", &Label::text);
    t.Field("offset", &Label::offset);
  }
  bool Equals(const Shape& o) const override {
    auto& l = static_cast<const Label&>(o);
    return Shape::Equals(o) && text == l.text && offset == l.offset;
  }
  std::string text;
  Vector3 offset;
};
struct Group : Shape {
  static void Describe(TypeBuilder<Group>& t) { t.Field("child", &Group::child); }
  // Defined further down, as it needs SamePoly, which in turn calls Equals on the children.
  bool Equals(const Shape& o) const override;
  Poly<Shape> child;
};
inline const TypeInfo& kShapeType = RegisterType<Shape, void>("Shape", "Tests.Shape", &Shape::Describe);
inline const TypeInfo& kCircleType = RegisterType<Circle, Shape>("Circle", "Tests.Circle", &Circle::Describe);
inline const TypeInfo& kLabelType = RegisterType<Label, Shape>("Label", "Tests.Label", &Label::Describe);
inline const TypeInfo& kGroupType = RegisterType<Group, Shape>("Group", "Tests.Group", &Group::Describe);

// Two empty pointers are equal, and an empty one never equals a filled one. Otherwise the virtual
// Equals decides, which for a Group comes back here for its child, down to any depth.
inline bool SamePoly(const Poly<Shape>& a, const Poly<Shape>& b) {
  if (!a || !b) return !a && !b;
  return a->Equals(*b.Get());
}
inline bool Group::Equals(const Shape& o) const {
  return Shape::Equals(o) && SamePoly(child, static_cast<const Group&>(o).child);
}

inline bool SameGradient(const Gradient& a, const Gradient& b) {
  // Equal sizes are settled first, so the loops below can index both gradients with one counter.
  if (a.mode != b.mode || a.colorKeys.size() != b.colorKeys.size() || a.alphaKeys.size() != b.alphaKeys.size())
    return false;
  for (size_t i = 0; i < a.colorKeys.size(); ++i)
    if (!(a.colorKeys[i].color == b.colorKeys[i].color) || a.colorKeys[i].time != b.colorKeys[i].time) return false;
  for (size_t i = 0; i < a.alphaKeys.size(); ++i)
    if (a.alphaKeys[i].alpha != b.alphaKeys[i].alpha || a.alphaKeys[i].time != b.alphaKeys[i].time) return false;
  return true;
}

// A new field has to be added in Describe, in operator== and in FilledAllKinds; if operator==
// misses it, a comparison passes even when the value was lost.
struct AllKinds {
  static void Describe(TypeBuilder<AllKinds>& t) {
    t.Field("flag", &AllKinds::flag);
    t.Field("count", &AllKinds::count);
    t.Field("ratio", &AllKinds::ratio);
    t.Field("text", &AllKinds::text);
    t.Field("mood", &AllKinds::mood);
    t.Field("v2", &AllKinds::v2);
    t.Field("v3", &AllKinds::v3);
    t.Field("v4", &AllKinds::v4);
    t.Field("rotation", &AllKinds::rotation);
    t.Field("tint", &AllKinds::tint);
    t.Field("gradient", &AllKinds::gradient);
    t.Field("mask", &AllKinds::mask);
    t.Field("numbers", &AllKinds::numbers);
    t.Field("switches", &AllKinds::switches);
    t.Field("triple", &AllKinds::triple);
    t.Field("words", &AllKinds::words);
    t.Field("names", &AllKinds::names);
    t.Field("inners", &AllKinds::inners);
    t.Field("inner", &AllKinds::inner);
    t.Field("innerList", &AllKinds::innerList);
    t.Field("shape", &AllKinds::shape);
    t.Field("shapes", &AllKinds::shapes);
  }
  bool operator==(const AllKinds& o) const {
    if (shapes.size() != o.shapes.size()) return false;
    // The shapes are compared by content through SamePoly; two records own separate objects, so
    // their addresses would differ.
    for (size_t i = 0; i < shapes.size(); ++i)
      if (!SamePoly(shapes[i], o.shapes[i])) return false;
    // ratio != ratio holds only for NaN, so two NaN ratios count as equal here although == says
    // otherwise.
    return flag == o.flag && count == o.count && (ratio == o.ratio || (ratio != ratio && o.ratio != o.ratio)) &&
           text == o.text && mood == o.mood && v2 == o.v2 && v3 == o.v3 && v4 == o.v4 && rotation == o.rotation &&
           tint == o.tint && SameGradient(gradient, o.gradient) && mask == o.mask && numbers == o.numbers &&
           switches == o.switches && triple == o.triple && words == o.words && names == o.names && inners == o.inners &&
           inner == o.inner && innerList == o.innerList && SamePoly(shape, o.shape);
  }

  bool flag = false;
  int count = 0;
  float ratio = 0.5f;
  std::string text = "default";
  Mood mood = Mood::Calm;
  Vector2 v2;
  Vector3 v3;
  Vector4 v4;
  Quaternion rotation;
  Color tint;
  Gradient gradient;
  LayerMask mask;
  std::vector<int> numbers;
  std::vector<bool> switches;
  // The braces zero the three floats; without them a default record would hold indeterminate
  // values.
  std::array<float, 3> triple{};
  std::vector<std::vector<std::string>> words;
  std::map<int, std::string> names;
  std::map<int, Inner> inners;
  Inner inner;
  std::vector<Inner> innerList;
  Poly<Shape> shape;
  std::vector<Poly<Shape>> shapes;
};
// A record with every field away from its default.
inline AllKinds FilledAllKinds() {
  AllKinds k;
  k.flag = true;
  k.count = -42;
  // Has no exact binary or short decimal form, so a writer that prints too few digits changes it.
  k.ratio = 1.0f / 3.0f;
  // Holds a quote, a backslash, a newline and a two-byte UTF-8 letter, so both escaping and
  // non-ASCII text are covered.
  k.text = "t\"e\\x\nt \xD1\x81";
  k.mood = Mood::Angry;
  k.v2 = {1, -2};
  k.v3 = {0.1f, 0.2f, 0.3f};
  k.v4 = {1, 2, 3, 4};
  // Already of unit length: four times 0.25 is 1.
  k.rotation = {0.5f, 0.5f, 0.5f, 0.5f};
  k.tint = {0.25f, 0.5f, 0.75f, 0.125f};
  k.gradient.colorKeys = {{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}};
  // One alpha key against two colour keys, so mixing up the two lists would show.
  k.gradient.alphaKeys = {{0.5f, 0.25f}};
  k.gradient.mode = Gradient::Mode::Fixed;
  // All 32 bits are set, the top one included, which a signed reading would turn negative.
  k.mask.value = 0xFFFFFFFFu;
  k.numbers = {1, 2, 3};
  k.switches = {false, true};
  k.triple = {7, 8, 9};
  // The empty list in the middle must keep its place, or the third list would move up to second.
  k.words = {{"a"}, {}, {"b", "c"}};
  k.names = {{-1, "minus one"}, {10, "ten"}};
  k.inners = {{4, Inner{4, "four"}}};
  k.inner = {5, "five"};
  k.innerList = {{6, "six"}};
  auto* circle = new Circle();
  circle->radius = 9;
  // The Poly takes over the raw pointer, so circle must not be deleted here.
  k.shape.Reset(circle);
  auto* group = new Group();
  // A Label inside a Group inside the list, so the concrete type has to be kept at two levels.
  group->child.Reset(new Label());
  k.shapes.emplace_back(std::unique_ptr<Shape>(group));
  // An empty entry after a filled one: a null element has to survive and still count towards the
  // size of 2.
  k.shapes.emplace_back();
  return k;
}
inline const TypeInfo& kAllKindsType = RegisterType<AllKinds, void>("AllKinds", "Tests.AllKinds", &AllKinds::Describe);

// Stored records of the shapes the game keeps in the preference store.
struct SaveRecord {
  static void Describe(TypeBuilder<SaveRecord>& t) {
    // The strings are the stored field names, separate from the C++ members: renaming a member is
    // harmless, while changing a string changes the stored form.
    t.Field("LevelForPlayer", &SaveRecord::LevelForPlayer);
    t.Field("PlayerMoney", &SaveRecord::PlayerMoney);
    t.Field("PlayerMoneyCollectedOnLevel", &SaveRecord::PlayerMoneyCollectedOnLevel);
    t.Field("PlayerMoneyOnLevelEnd", &SaveRecord::PlayerMoneyOnLevelEnd);
  }
  int LevelForPlayer = 1;
  int PlayerMoney = 0;
  int PlayerMoneyCollectedOnLevel = 0;
  int PlayerMoneyOnLevelEnd = 0;
};
inline const TypeInfo& kSaveRecordType =
    RegisterType<SaveRecord, void>("SaveRecord", "Tests.SaveRecord", &SaveRecord::Describe);

// The switches default to on, so a stored false is the value that differs from a fresh record.
struct SwitchesRecord {
  static void Describe(TypeBuilder<SwitchesRecord>& t) {
    t.Field("soundEnabled", &SwitchesRecord::soundEnabled);
    t.Field("musicEnabled", &SwitchesRecord::musicEnabled);
    t.Field("vibrationEnabled", &SwitchesRecord::vibrationEnabled);
  }
  bool soundEnabled = true;
  bool musicEnabled = true;
  bool vibrationEnabled = true;
};
inline const TypeInfo& kSwitchesRecordType =
    RegisterType<SwitchesRecord, void>("SwitchesRecord", "Tests.SwitchesRecord", &SwitchesRecord::Describe);

struct UpgradesRecord {
  static void Describe(TypeBuilder<UpgradesRecord>& t) {
    // Serialization sees just what is listed here, which is how _swappedUpgrades stays out.
    t.Field("BoughtUpgradesIDs", &UpgradesRecord::BoughtUpgradesIDs);
  }
  std::vector<std::string> BoughtUpgradesIDs;
  int _swappedUpgrades = 0;  // private run-time state: not serialized
};
inline const TypeInfo& kUpgradesRecordType =
    RegisterType<UpgradesRecord, void>("UpgradesRecord", "Tests.UpgradesRecord", &UpgradesRecord::Describe);

// Fields renamed over time: the old names still read into the new fields.
// The second field's current name begins with a Cyrillic "с" (U+0441).
struct RenamedRecord {
  static void Describe(TypeBuilder<RenamedRecord>& t) {
    t.Field("icon", &RenamedRecord::icon).Former("sprite");
    // The two names look alike but differ in bytes: the current one starts with D1 81, the former
    // with a plain Latin c. The hex escape ends at the o because that is not a hex digit; a
    // following letter from a to f would be taken into it.
    t.Field("\xD1\x81onfigs", &RenamedRecord::configs).Former("configs");
  }
  std::string icon;
  std::vector<Inner> configs;
};
inline const TypeInfo& kRenamedRecordType =
    RegisterType<RenamedRecord, void>("RenamedRecord", "Tests.RenamedRecord", &RenamedRecord::Describe);

// Base fields are written first.
struct BaseRecord {
  static void Describe(TypeBuilder<BaseRecord>& t) { t.Field("a", &BaseRecord::a); }
  int a = 1;
};
// Inherits a and describes just b, so a default record is written as a = 1, then b = 2.
struct DerivedRecord : BaseRecord {
  static void Describe(TypeBuilder<DerivedRecord>& t) { t.Field("b", &DerivedRecord::b); }
  int b = 2;
};
inline const TypeInfo& kBaseRecordType =
    RegisterType<BaseRecord, void>("BaseRecord", "Tests.BaseRecord", &BaseRecord::Describe);
// The base named here must match the C++ base class, as it is the link through which a is found.
inline const TypeInfo& kDerivedRecordType =
    RegisterType<DerivedRecord, BaseRecord>("DerivedRecord", "Tests.DerivedRecord", &DerivedRecord::Describe);

}  // namespace duvetta::fixtures
