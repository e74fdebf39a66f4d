/*
 * The type registry: each component kind, configuration asset kind and plain
 * record kind declares its serialized fields once. The content loader, the
 * plain-record JSON, the runtime inspector, the content tool and Instantiate
 * (which remaps references) all walk these declarations.
 *
 * Declaring a type (the folder's types.cpp registers it from its
 * Register...Types function, which start-up calls):
 *
 *   class Door : public Component {
 *    public:
 *     static void Describe(TypeBuilder<Door>& t);
 *     float openAngle = 90;
 *     Handle<Transform> hinge;
 *   };
 *   void Door::Describe(TypeBuilder<Door>& t) {
 *     t.Field("openAngle", &Door::openAngle);
 *     t.Field("hinge", &Door::hinge).Former("hingeTransform");
 *   }
 *   // in types.cpp, inside RegisterGameDoorsTypes(TypeRegistry& types):
 *   types.Register<Door, Component>("Door", "Game.Door");
 *
 * Field value kinds: bool, int, float, std::string, enumerations (stored as
 * integers), Vector2/3/4, Quaternion, Color, Gradient, LayerMask,
 * std::vector and std::array of any kind, std::map<int, V>, nested records
 * (registered types held by value), Poly<Base> (a polymorphic record that
 * carries its kind), Handle<T> (a scene object, a component or a template),
 * T* where T derives from Asset (a reference to an asset by path), and
 * values read from a file of the content folder and named by its path (an
 * AudioClip, say: see ContentFileValue).
 *
 * What a field's values may be is declared beside it, and the loader checks
 * every value it reads against that (see FieldRange):
 *
 *     t.Field("mass", &Body::mass).Positive();
 *     t.Field("volume", &Source::volume).Range(0, 1);
 *     t.Field("cats", &Level::cats).AtMost(8);
 *
 * Methods that content may call by name (a control's authored calls) are
 * declared beside the fields: t.Method("Open", &Door::Open). A method takes
 * no argument or one bool, int, float or string (by value or const&); its
 * result is dropped.
 *
 * Type information is process-wide and immutable once start-up is over.
 */
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace duvetta {

struct TypeInfo;
struct ValueType;

// Base of configuration assets (loaded by name from the resource folder;
// live for the whole run once loaded).
class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& AssetName() const { return assetName_; }  // short name, e.g. "LevelOrder"
  const std::string& AssetPath() const { return assetPath_; }  // path inside the resource folder
  // Called once after the asset's fields were read.
  virtual void OnLoaded() {}

 private:
  friend class AssetDatabase;
  std::string assetName_;
  std::string assetPath_;
};

// A set of layers, stored as a 32-bit mask. Layer names are run state: the
// engine names layer 0 "Default" and layer 2 "Ignore Raycast"; the project's
// physics settings asset replaces the whole table when it is loaded.
struct LayerMask {
  uint32_t value = 0;
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  constexpr bool operator==(const LayerMask&) const = default;

  // The layer of that name, or -1.
  static int NameToLayer(std::string_view name);
  // The layer's name; "" when it has none or is outside 0..31.
  static std::string_view LayerToName(int layer);
  // The mask of the named layers; unknown names add nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  // Replaces the run's layer names (index = layer; empty: unnamed).
  static void SetLayerNames(const std::array<std::string, 32>& names);
};

enum class FieldKind : uint8_t {
  Bool,
  Int,
  Float,
  String,
  Enum,
  Vector2,
  Vector3,
  Vector4,
  Quaternion,
  Color,
  Gradient,
  LayerMask,
  List,
  IntMap,
  Record,
  Poly,
  ObjectRef,
  AssetRef,
  File
};

// A value read from a file of the content folder and named in content by its path there
// (engine/audio's AudioClip). Copies share the file's data, which the loader reads once.
template <class V>
concept ContentFileValue = requires(const V& v, const std::string& s, std::string& why, std::shared_ptr<const void> data) {
  { V::kFileSuffix } -> std::convertible_to<const char*>;  // the file kind's name ending (".wav")
  // The data of the file at fullPath (path: as content names it), or null with why.
  { V::ReadContentFile(s, s, why) } -> std::same_as<std::shared_ptr<const void>>;
  { V::FromContentFile(data) } -> std::same_as<V>;          // null data: the empty value
  { v.ContentPath() } -> std::convertible_to<std::string>;  // the path it was read from; "" when none
  { v.ContentData() } -> std::same_as<std::shared_ptr<const void>>;
};

const char* FieldKindName(FieldKind kind);

// How one C++ value type is laid out, for generic walks.
struct ValueType {
  FieldKind kind;
  const TypeInfo* (*record)() =
      nullptr;  // Record, Poly: the (base) record type; ObjectRef / AssetRef: the target type (may be null)
  const std::type_info* target = nullptr;  // ObjectRef / AssetRef: the C++ target type
  const ValueType* element = nullptr;      // List, IntMap
  const std::vector<std::string>* enumNames =
      nullptr;  // Enum: names by value, when registered at the time the type was first described
  const std::vector<std::string>* const* enumNamesSlot = nullptr;  // Enum: the names slot (see EnumNames())
  // Enum
  int (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, int) = nullptr;
  // List: fixedSize > 0 for std::array
  size_t fixedSize = 0;
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  void* (*at)(void*, size_t) = nullptr;  // null for std::vector<bool>, which uses getBit / setBit
  bool (*getBit)(const void*, size_t) = nullptr;
  void (*setBit)(void*, size_t, bool) = nullptr;
  // IntMap
  void (*keys)(const void*, std::vector<int>&) = nullptr;
  void* (*getOrAdd)(void*, int) = nullptr;
  void (*clear)(void*) = nullptr;
  // Poly
  void* (*polyGet)(void*) = nullptr;                     // the held record or null
  const TypeInfo* (*polyType)(const void*) = nullptr;    // its dynamic type or null
  void* (*polyReset)(void*, const TypeInfo*) = nullptr;  // holds a new default instance of that type (null: empty)
  // AssetRef
  Asset* (*getAsset)(const void*) = nullptr;
  void (*setAsset)(void*, Asset*) = nullptr;
  // ObjectRef: whether a live object is of the handle's target type
  bool (*accepts)(const Object*) = nullptr;
  // File (see ContentFileValue)
  const char* fileSuffix = nullptr;
  std::string (*filePath)(const void*) = nullptr;
  std::shared_ptr<const void> (*readFile)(const std::string& fullPath, const std::string& path,
                                          std::string& why) = nullptr;
  std::shared_ptr<const void> (*getFile)(const void*) = nullptr;
  void (*setFile)(void*, std::shared_ptr<const void>) = nullptr;

  // Enum names by value, or null; registration order of the names does not matter.
  const std::vector<std::string>* EnumNames() const { return enumNamesSlot ? *enumNamesSlot : enumNames; }
};

// What a field's values may be. Numbers are the value of an int or float field and every
// component of a vector, quaternion or colour field and of a gradient's keys; counts are the
// items of a list field. Content that breaks a range is damaged: the loader (engine/json's
// reader, so the game and `duvetta-content validate` alike) writes one error line naming the
// file, the field's path and the value used instead, and uses a number's nearest bound when
// the range has one on that side, else the value the field held before it was read (its
// default, or the template's value in a copy); items past atMost are not read at all.
struct FieldRange {
  bool finite = false;                                    // no NaN, no infinity
  bool positive = false;                                  // above 0 (0 itself is outside)
  double min = -std::numeric_limits<double>::infinity();  // closed bounds
  double max = std::numeric_limits<double>::infinity();
  size_t atLeast = 0;                                  // list items, at least
  size_t atMost = std::numeric_limits<size_t>::max();  // list items, at most

  bool Constrains() const {
    return finite || positive || min > -std::numeric_limits<double>::infinity() ||
           max < std::numeric_limits<double>::infinity() || atLeast > 0 || atMost < std::numeric_limits<size_t>::max();
  }
  bool HasNumberRange() const { return finite || positive; }  // every number bound implies finite
  // Whether one number lies inside.
  bool Holds(double value) const {
    if (!HasNumberRange()) return true;
    return std::isfinite(value) && (!positive || value > 0) && value >= min && value <= max;
  }
  // What the loader uses instead of a number outside: the bound it passed, else before (the
  // value the field held), else a bound or 1 or 0 when before is outside too.
  double Replacement(double value, double before) const;
  // "a positive number", "a number in 0 .. 1", ...
  std::string Describe() const;
};

// A number as lines about content show it: "%g", and "NaN", "Infinity", "-Infinity" as
// content files write them.
std::string NumberText(double value);

struct FieldInfo {
  std::string name;
  std::vector<std::string> formerNames;
  const ValueType* type = nullptr;
  void* (*address)(void* object, const void* member) = nullptr;
  std::shared_ptr<const void> member;  // the member pointer, type-erased
  bool hidden = false;                 // serialized but not shown by the inspector
  FieldRange range;                    // what its values may be (see FieldRange)

  void* Address(void* object) const { return address(object, member.get()); }
  const void* Address(const void* object) const { return address(const_cast<void*>(object), member.get()); }
};

// What a type's validate hook (TypeBuilder::Validate) is given. The content tool runs the
// hooks on every value its files hold (assets, components, nested records), never the game:
// `duvetta-content validate` reports each problem, `duvetta-content fix` runs the hooks with
// Fixing() true, lets them repair the value, and writes what they changed back to its file.
class ValidateContext {
 public:
  explicit ValidateContext(bool fixing) : fixing_(fixing) {}
  // True in a fix: repair what can be repaired, and report only what cannot.
  bool Fixing() const { return fixing_; }
  // One problem with the value, at a field of it ("" for the whole value); fixable when the
  // hook repairs it in a fix.
  void Problem(std::string_view field, std::string_view what, bool fixable) {
    problems_.push_back({std::string(field), std::string(what), fixable});
  }
  struct Entry {
    std::string field;
    std::string what;
    bool fixable;
  };
  const std::vector<Entry>& Problems() const { return problems_; }

 private:
  bool fixing_;
  std::vector<Entry> problems_;
};

// A method content may call by name (see TypeBuilder::Method).
struct MethodInfo {
  std::string name;
  bool takesArgument = false;
  FieldKind parameter = FieldKind::Bool;  // Bool, Int, Float or String, when takesArgument
  // Calls the method on an instance (its address as the fields expect it); argument points
  // to a bool, int, float or std::string matching parameter, or is null without one.
  void (*invoke)(void* object, const void* method, const void* argument) = nullptr;
  std::shared_ptr<const void> method;  // the member function pointer, type-erased

  void Invoke(void* object, const void* argument) const { invoke(object, method.get(), argument); }
};

struct TypeInfo {
  enum class Category : uint8_t { Record, Component, Asset };
  std::string name;           // short name, as files name it
  std::string qualifiedName;  // namespace-qualified name
  Category category = Category::Record;
  const TypeInfo* base = nullptr;  // resolved by the registry once all types are in
  const std::type_info* baseCppType = nullptr;
  std::vector<FieldInfo> fields;    // own fields, in declaration order
  std::vector<MethodInfo> methods;  // own callable methods
  bool isAbstract = false;
  const std::type_info* cppType = nullptr;
  void* (*create)() = nullptr;                // a default instance (records, assets, components)
  Component* (*createComponent)() = nullptr;  // component types: a default instance as a Component
  Asset* (*createAsset)() = nullptr;          // asset types: a default instance as an Asset
  void* (*fromAsset)(Asset*) = nullptr;       // asset types: the instance address as the fields expect it
  void (*destroy)(void*) = nullptr;
  void* (*copy)(const void*) = nullptr;  // copy of an instance (records only)
  const ComponentKind* componentKind = nullptr;
  // Casts between the type and its direct base (non-trivial with multiple inheritance).
  void* (*toBase)(void*) = nullptr;
  // For component types: the instance address as the fields expect it.
  void* (*fromComponent)(Component*) = nullptr;
  // The validate hook, or empty (see ValidateContext); base types' hooks run too.
  std::function<void(void*, ValidateContext&)> validate;

  // Base fields first, then own fields.
  void AllFields(std::vector<const FieldInfo*>& out) const;
  const FieldInfo* FindField(std::string_view fieldName) const;  // by name or former name
  // An own or inherited method by name; owner is the type that declares it.
  const MethodInfo* FindMethod(std::string_view methodName, const TypeInfo** owner = nullptr) const;
  bool DerivesFrom(const TypeInfo& other) const;
};

template <class T>
class TypeBuilder;

// The process-wide registry of types. Each engine facility and each game
// folder fills it from one Register...Types(TypeRegistry&) function that
// start-up calls (RegisterGameTypes registers the engine's as well).
// Registering a type that is already in does nothing, so those functions
// may run again (every InstallGame calls the game's). Lookups resolve bases
// once all types are in.
class TypeRegistry {
 public:
  static TypeRegistry& Global();

  static void Add(TypeInfo* type);
  static const TypeInfo* Find(std::string_view name);  // short or qualified name
  static const TypeInfo* Find(const std::type_info& cppType);
  template <class T>
  static const TypeInfo* Of() {
    return Find(typeid(T));
  }
  static const std::vector<const TypeInfo*>& All();
  // The registered type of a live object (its most derived registered type).
  static const TypeInfo* TypeOfComponent(const Component& c);

  // T (derived from Base, or void) under its short name, with T::Describe declaring its fields.
  template <class T, class Base>
  const TypeInfo& Register(const char* name, const char* qualifiedName);
  // The same with another describe function (that of a template instance, say).
  template <class T, class Base>
  const TypeInfo& Register(const char* name, const char* qualifiedName, void (*describe)(TypeBuilder<T>&));
  // A type that declares no fields of its own.
  template <class T, class Base>
  const TypeInfo& RegisterPlain(const char* name, const char* qualifiedName);
  // The names of an enumeration's values, in value order (the inspector, the content tool, log lines).
  template <class E>
  void RegisterEnum(std::vector<std::string> names);

 private:
  TypeRegistry() = default;
  // The type registered for cppType, or null, without resolving bases: registering checks
  // each type with it, and resolving after every addition would walk all types each time.
  static const TypeInfo* Registered(const std::type_info& cppType);
};

// Enum names for the inspector and the content tool (optional).
template <class E>
const std::vector<std::string>*& EnumNamesSlot() {
  static const std::vector<std::string>* names = nullptr;
  return names;
}
template <class E>
bool RegisterEnumNames(std::vector<std::string> names) {
  EnumNamesSlot<E>() = new std::vector<std::string>(std::move(names));
  return true;
}

// A polymorphic record: holds a record of Base or of any registered type
// derived from it, copies deeply, carries its kind in files.
template <class Base>
class Poly {
 public:
  Poly() = default;
  explicit Poly(std::unique_ptr<Base> p) : ptr_(std::move(p)) {}
  Poly(const Poly& o) : ptr_(o.ptr_ ? o.CopyOf() : nullptr) {}
  Poly& operator=(const Poly& o) {
    if (this != &o) ptr_.reset(o.ptr_ ? o.CopyOf() : nullptr);
    return *this;
  }
  Poly(Poly&&) noexcept = default;
  Poly& operator=(Poly&&) noexcept = default;

  Base* Get() const { return ptr_.get(); }
  Base* operator->() const { return ptr_.get(); }
  explicit operator bool() const { return bool(ptr_); }
  void Reset(Base* p = nullptr) { ptr_.reset(p); }
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(ptr_.get());
  }

 private:
  Base* CopyOf() const {
    const TypeInfo* t = TypeRegistry::Find(typeid(*ptr_));
    return t && t->copy ? static_cast<Base*>(t->copy(static_cast<const void*>(ptr_.get()))) : nullptr;
  }
  std::unique_ptr<Base> ptr_;
};

// ---------------------------------------------------------------------------
// Value type descriptions.

template <class V, class = void>
struct ValueTypeOf;

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using E = T;
};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {
  using E = T;
  static constexpr size_t n = N;
};
template <class T>
struct IsIntMap : std::false_type {};
template <class T>
struct IsIntMap<std::map<int, T>> : std::true_type {
  using E = T;
};
template <class T>
struct IsPoly : std::false_type {};
template <class T>
struct IsPoly<Poly<T>> : std::true_type {
  using B = T;
};
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
  using T_ = T;
};
template <class T>
const TypeInfo* RecordOf() {
  return TypeRegistry::Find(typeid(T));
}

template <class V>
constexpr FieldKind SimpleKind() {
  if constexpr (std::is_same_v<V, bool>)
    return FieldKind::Bool;
  else if constexpr (std::is_same_v<V, int>)
    return FieldKind::Int;
  else if constexpr (std::is_same_v<V, float>)
    return FieldKind::Float;
  else if constexpr (std::is_same_v<V, std::string>)
    return FieldKind::String;
  else if constexpr (std::is_same_v<V, Vector2>)
    return FieldKind::Vector2;
  else if constexpr (std::is_same_v<V, Vector3>)
    return FieldKind::Vector3;
  else if constexpr (std::is_same_v<V, Vector4>)
    return FieldKind::Vector4;
  else if constexpr (std::is_same_v<V, Quaternion>)
    return FieldKind::Quaternion;
  else if constexpr (std::is_same_v<V, Color>)
    return FieldKind::Color;
  else if constexpr (std::is_same_v<V, Gradient>)
    return FieldKind::Gradient;
  else if constexpr (std::is_same_v<V, LayerMask>)
    return FieldKind::LayerMask;
  else
    return FieldKind::Record;
}
}  // namespace detail

template <class V, class>
struct ValueTypeOf {
  static const ValueType* Get() {
    static const ValueType type = [] {
      ValueType t{};
      using namespace detail;
      if constexpr (std::is_enum_v<V>) {
        t.kind = FieldKind::Enum;
        t.enumNames = EnumNamesSlot<V>();
        t.enumNamesSlot = &EnumNamesSlot<V>();
        t.getEnum = [](const void* p) { return int(*static_cast<const V*>(p)); };
        t.setEnum = [](void* p, int v) { *static_cast<V*>(p) = V(v); };
      } else if constexpr (IsVector<V>::value) {
        using E = typename IsVector<V>::E;
        t.kind = FieldKind::List;
        t.element = ValueTypeOf<E>::Get();
        t.size = [](const void* p) { return static_cast<const V*>(p)->size(); };
        t.resize = [](void* p, size_t n) { static_cast<V*>(p)->resize(n); };
        if constexpr (std::is_same_v<E, bool>) {
          t.at = nullptr;  // std::vector<bool> is not addressable: its items go through getBit / setBit
          t.getBit = [](const void* p, size_t i) -> bool { return (*static_cast<const V*>(p))[i]; };
          t.setBit = [](void* p, size_t i, bool b) { (*static_cast<V*>(p))[i] = b; };
        } else {
          t.at = [](void* p, size_t i) -> void* { return &(*static_cast<V*>(p))[i]; };
        }
      } else if constexpr (IsArray<V>::value) {
        t.kind = FieldKind::List;
        t.element = ValueTypeOf<typename IsArray<V>::E>::Get();
        t.fixedSize = IsArray<V>::n;
        t.size = [](const void*) { return IsArray<V>::n; };
        t.resize = [](void*, size_t) {};
        t.at = [](void* p, size_t i) -> void* { return &(*static_cast<V*>(p))[i]; };
      } else if constexpr (IsIntMap<V>::value) {
        t.kind = FieldKind::IntMap;
        t.element = ValueTypeOf<typename IsIntMap<V>::E>::Get();
        t.keys = [](const void* p, std::vector<int>& out) {
          for (auto& kv : *static_cast<const V*>(p)) out.push_back(kv.first);
        };
        t.getOrAdd = [](void* p, int k) -> void* { return &(*static_cast<V*>(p))[k]; };
        t.clear = [](void* p) { static_cast<V*>(p)->clear(); };
      } else if constexpr (IsPoly<V>::value) {
        using B = typename IsPoly<V>::B;
        t.kind = FieldKind::Poly;
        t.record = &RecordOf<B>;
        t.polyGet = [](void* p) -> void* { return static_cast<V*>(p)->Get(); };
        t.polyType = [](const void* p) -> const TypeInfo* {
          B* b = static_cast<const V*>(p)->Get();
          return b ? TypeRegistry::Find(typeid(*b)) : nullptr;
        };
        t.polyReset = [](void* p, const TypeInfo* kind) -> void* {
          V& v = *static_cast<V*>(p);
          v.Reset(kind && kind->create ? static_cast<B*>(kind->create()) : nullptr);
          return v.Get();
        };
      } else if constexpr (IsHandle<V>::value) {
        t.kind = FieldKind::ObjectRef;
        using Target = typename IsHandle<V>::T_;
        t.target = &typeid(Target);
        t.record = &RecordOf<Target>;
        t.accepts = [](const Object* o) { return dynamic_cast<const Target*>(o) != nullptr; };
      } else if constexpr (ContentFileValue<V>) {
        t.kind = FieldKind::File;
        t.fileSuffix = V::kFileSuffix;
        t.filePath = [](const void* p) { return std::string(static_cast<const V*>(p)->ContentPath()); };
        t.readFile = &V::ReadContentFile;
        t.getFile = [](const void* p) { return static_cast<const V*>(p)->ContentData(); };
        t.setFile = [](void* p, std::shared_ptr<const void> data) {
          *static_cast<V*>(p) = V::FromContentFile(std::move(data));
        };
      } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<Asset, std::remove_pointer_t<V>>) {
        using A = std::remove_const_t<std::remove_pointer_t<V>>;
        t.kind = FieldKind::AssetRef;
        t.target = &typeid(A);
        t.record = &RecordOf<A>;
        t.getAsset = [](const void* p) -> Asset* { return const_cast<A*>(*static_cast<const V*>(p)); };
        t.setAsset = [](void* p, Asset* a) { *static_cast<V*>(p) = dynamic_cast<A*>(a); };
      } else {
        t.kind = SimpleKind<V>();
        if (t.kind == FieldKind::Record) t.record = &RecordOf<V>;
      }
      return t;
    }();
    return &type;
  }
};

// Builder handed to a type's Describe function.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  class FieldRef {
   public:
    explicit FieldRef(FieldInfo& f) : f_(f) {}
    FieldRef& Former(std::string oldName) {
      f_.formerNames.push_back(std::move(oldName));
      return *this;
    }
    FieldRef& Hidden() {
      f_.hidden = true;
      return *this;
    }
    // Numbers (see FieldRange): finite; finite and above 0; finite and at least 0; finite
    // and in [lo, hi].
    FieldRef& Finite() {
      f_.range.finite = true;
      return *this;
    }
    FieldRef& Positive() {
      f_.range.finite = f_.range.positive = true;
      return *this;
    }
    FieldRef& NonNegative() { return Range(0, std::numeric_limits<double>::infinity()); }
    FieldRef& Range(double lo, double hi) {
      f_.range.finite = true;
      f_.range.min = lo;
      f_.range.max = hi;
      return *this;
    }
    // Lists: at least n items; at most n items (the loader reads the first n).
    FieldRef& AtLeast(size_t n) {
      f_.range.atLeast = n;
      return *this;
    }
    FieldRef& AtMost(size_t n) {
      f_.range.atMost = n;
      return *this;
    }

   private:
    FieldInfo& f_;
  };

  template <class Owner, class V>
  FieldRef Field(std::string name, V Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.type = ValueTypeOf<V>::Get();
    using Ptr = V Owner::*;
    f.member = std::make_shared<Ptr>(member);
    f.address = [](void* object, const void* m) -> void* {
      return &(static_cast<T*>(object)->*(*static_cast<const Ptr*>(m)));
    };
    info_.fields.push_back(std::move(f));
    return FieldRef(info_.fields.back());
  }

  // The content tool's check (and fix) of a value of this type; see ValidateContext.
  void Validate(void (*hook)(T& value, ValidateContext& context)) {
    info_.validate = [hook](void* value, ValidateContext& context) { hook(*static_cast<T*>(value), context); };
  }

  template <class Owner, class R, class... A>
  void Method(std::string name, R (Owner::*method)(A...)) {
    static_assert(std::is_base_of_v<Owner, T>);
    static_assert(sizeof...(A) <= 1, "callable methods take no argument or one");
    MethodInfo m;
    m.name = std::move(name);
    using Ptr = R (Owner::*)(A...);
    m.method = std::make_shared<Ptr>(method);
    if constexpr (sizeof...(A) == 0) {
      m.invoke = [](void* object, const void* p, const void*) {
        (static_cast<T*>(object)->*(*static_cast<const Ptr*>(p)))();
      };
    } else {
      using Arg = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
      static_assert(std::is_same_v<Arg, bool> || std::is_same_v<Arg, int> || std::is_same_v<Arg, float> ||
                        std::is_same_v<Arg, std::string>,
                    "callable methods take a bool, int, float or std::string");
      m.takesArgument = true;
      m.parameter = detail::SimpleKind<Arg>();
      m.invoke = [](void* object, const void* p, const void* argument) {
        (static_cast<T*>(object)->*(*static_cast<const Ptr*>(p)))(*static_cast<const Arg*>(argument));
      };
    }
    info_.methods.push_back(std::move(m));
  }

  TypeInfo& Info() { return info_; }

 private:
  TypeInfo& info_;
};

template <class T, class Base>
const TypeInfo& RegisterType(const char* name, const char* qualifiedName, void (*describe)(TypeBuilder<T>&)) {
  auto* info = new TypeInfo();
  info->name = name;
  info->qualifiedName = qualifiedName && *qualifiedName ? qualifiedName : name;
  info->cppType = &typeid(T);
  info->isAbstract = std::is_abstract_v<T>;
  if constexpr (!std::is_same_v<Base, void>) {
    info->baseCppType = &typeid(Base);
    info->toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
  }
  if constexpr (std::is_base_of_v<Component, T>) {
    info->category = TypeInfo::Category::Component;
    info->fromComponent = [](Component* c) -> void* { return static_cast<void*>(dynamic_cast<T*>(c)); };
    if constexpr (!std::is_abstract_v<T>) {
      info->componentKind = &KindOf<T>();
      KindOf<T>().reflected = info;
      if constexpr (std::is_default_constructible_v<T>) info->createComponent = []() -> Component* { return new T(); };
    }
  } else if constexpr (std::is_base_of_v<Asset, T>) {
    info->category = TypeInfo::Category::Asset;
    info->fromAsset = [](Asset* a) -> void* { return static_cast<void*>(dynamic_cast<T*>(a)); };
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info->createAsset = []() -> Asset* { return new T(); };
  }
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info->create = []() -> void* { return new T(); };
    info->destroy = [](void* p) { delete static_cast<T*>(p); };
  }
  if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T> && !std::is_base_of_v<Component, T>)
    info->copy = [](const void* p) -> void* { return new T(*static_cast<const T*>(p)); };
  if (describe) {
    TypeBuilder<T> builder(*info);
    describe(builder);
  }
  TypeRegistry::Add(info);
  return *info;
}

template <class T, class Base>
const TypeInfo& TypeRegistry::Register(const char* name, const char* qualifiedName, void (*describe)(TypeBuilder<T>&)) {
  if (const TypeInfo* existing = Registered(typeid(T))) return *existing;
  return RegisterType<T, Base>(name, qualifiedName, describe);
}
template <class T, class Base>
const TypeInfo& TypeRegistry::Register(const char* name, const char* qualifiedName) {
  return Register<T, Base>(name, qualifiedName, &T::Describe);
}
template <class T, class Base>
const TypeInfo& TypeRegistry::RegisterPlain(const char* name, const char* qualifiedName) {
  return Register<T, Base>(name, qualifiedName, nullptr);
}
template <class E>
void TypeRegistry::RegisterEnum(std::vector<std::string> names) {
  if (!EnumNamesSlot<E>()) RegisterEnumNames<E>(std::move(names));
}

// A test's own types register from a static initialiser (the test program links its
// object file whole, so the initialiser runs); the engine and the game use Register...Types.
#define DUVETTA_REGISTER_CAT2(a, b) a##b
#define DUVETTA_REGISTER_CAT(a, b) DUVETTA_REGISTER_CAT2(a, b)
// Registers T (derived from Base, or void) with its Describe function (a static member, so it may
// name private fields). Bases may be registered in any order or file.
#define DUVETTA_REGISTER(T, Base, qualified)                                                        \
  [[maybe_unused]] static const ::duvetta::TypeInfo& DUVETTA_REGISTER_CAT(duvettaType_, __LINE__) = \
      ::duvetta::RegisterType<T, Base>(#T, qualified, &T::Describe)
// Registers a type that declares no fields of its own.
#define DUVETTA_REGISTER_PLAIN(T, Base, qualified)                                                  \
  [[maybe_unused]] static const ::duvetta::TypeInfo& DUVETTA_REGISTER_CAT(duvettaType_, __LINE__) = \
      ::duvetta::RegisterType<T, Base>(#T, qualified, nullptr)

// Calls fn(ObjectId&) for every object reference inside an instance of type.
void VisitObjectRefs(void* object, const TypeInfo& type, const std::function<void(ObjectId&)>& fn);

}  // namespace duvetta
