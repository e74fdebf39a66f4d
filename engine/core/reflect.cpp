/*
 * Keeps the process-wide table of reflected types and answers searches by name, C++ type and
 * inheritance. Add only records a type; base pointers are linked later by Resolve, which the
 * chain-walking queries call first, so a base may be registered after its derived types.
 * VisitObjectRefs uses the same descriptions to walk an object's fields and nested values, passing
 * each ObjectId it reaches by reference so the callback can change it in place.
 */
#include "engine/core/reflect.h"

#include <algorithm>
#include <cstdio>
#include <typeindex>
#include <unordered_map>

#include "engine/core/log.h"

namespace duvetta {

namespace {

struct Registry {
  std::vector<TypeInfo*> types;
  // Same pointers in the same order as types, but const, so All can hand out a reference without
  // building a list.
  std::vector<const TypeInfo*> view;
  std::unordered_map<std::string, TypeInfo*> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
  bool resolved = false;

  // Links each type that names a C++ base but has no base pointer yet. A base that is not
  // registered stays null and is tried again after the next Add clears the flag.
  void Resolve() {
    if (resolved) return;
    resolved = true;
    for (TypeInfo* t : types)
      if (t->baseCppType && !t->base) {
        auto it = byType.find(std::type_index(*t->baseCppType));
        if (it != byType.end()) t->base = it->second;
      }
  }
};

// Never destroyed: types stay registered (and reachable) until the process ends.
Registry& R() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

const char* FieldKindName(FieldKind kind) {
  // Indexed by the enum's integer value, so the order here has to follow FieldKind.
  static const char* names[] = {
      "bool",  "int",      "float",     "string", "enum", "Vector2", "Vector3", "Vector4",          "Quaternion",
      "Color", "Gradient", "LayerMask", "list",   "map",  "record",  "poly",    "object reference", "asset reference",
      "file"};
  return names[int(kind)];
}

std::string NumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char text[32];
  // Six significant digits: 1234567 becomes 1.23457e+06.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Picks a usable value in place of a rejected one. With a range of 0 to 10, 15 becomes 10 and -3
// becomes 0; NaN fails both comparisons and falls through to the previous value.
double FieldRange::Replacement(double value, double before) const {
  if (value > max) return max;  // +Infinity too
  if (value < min) return min;
  if (Holds(before)) return before;  // NaN, or 0 and below for a positive field
  if (std::isfinite(min) && Holds(min)) return min;
  if (std::isfinite(max) && Holds(max)) return max;
  // Last resort when neither the previous value nor a finite bound is accepted: with no finite
  // bounds this gives 1 for a positive field and 0 otherwise.
  return positive ? std::min(1.0, max) : std::max(0.0, min);
}

std::string FieldRange::Describe() const {
  const bool low = std::isfinite(min), high = std::isfinite(max);
  if (positive) return high ? "a positive number of at most " + NumberText(max) : "a positive number";
  if (low && high) return "a number in " + NumberText(min) + " .. " + NumberText(max);
  if (low) return "a number of at least " + NumberText(min);
  if (high) return "a number of at most " + NumberText(max);
  return "a finite number";
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

// Stores the pointer without copying, so the TypeInfo must outlive every later query. A second
// type with the same name is logged and dropped entirely.
void TypeRegistry::Add(TypeInfo* type) {
  Registry& r = R();
  if (r.byName.count(type->name)) {
    Log::Error("type '" + type->name + "' is registered twice");
    return;
  }
  r.types.push_back(type);
  r.view.push_back(type);
  r.byName[type->name] = type;
  // emplace leaves an existing entry alone, so a qualified name cannot displace a name already in
  // the map.
  if (type->qualifiedName != type->name) r.byName.emplace(type->qualifiedName, type);
  r.byType[std::type_index(*type->cppType)] = type;
  r.resolved = false;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  Registry& r = R();
  r.Resolve();
  auto it = r.byName.find(std::string(name));
  return it == r.byName.end() ? nullptr : it->second;
}

// Does not resolve links, so the returned type's base may still be null; the Find overload below
// resolves first.
const TypeInfo* TypeRegistry::Registered(const std::type_info& cppType) {
  const Registry& r = R();
  auto it = r.byType.find(std::type_index(cppType));
  return it == r.byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& cppType) {
  R().Resolve();
  return Registered(cppType);
}

// The reference is to the registry's own vector, so a later Add can invalidate iterators into it.
const std::vector<const TypeInfo*>& TypeRegistry::All() {
  R().Resolve();
  return R().view;
}

const TypeInfo* TypeRegistry::TypeOfComponent(const Component& c) {
  // A type already attached to the component's kind saves the map lookup; the fallback can return
  // null.
  if (c.Kind().reflected) return c.Kind().reflected;
  return Find(typeid(c));
}

// Appends to out without clearing it, base fields before derived ones.
void TypeInfo::AllFields(std::vector<const FieldInfo*>& out) const {
  R().Resolve();
  if (base) base->AllFields(out);
  for (const FieldInfo& f : fields) out.push_back(&f);
}

// Searches the type's own fields before its base, so the nearest match wins; a former name matches
// like a current one.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  R().Resolve();
  for (const FieldInfo& f : fields) {
    if (f.name == fieldName) return &f;
    for (const std::string& former : f.formerNames)
      if (former == fieldName) return &f;
  }
  return base ? base->FindField(fieldName) : nullptr;
}

// The most derived match wins. owner receives the type that declares the method and is left
// untouched when nothing is found.
const MethodInfo* TypeInfo::FindMethod(std::string_view methodName, const TypeInfo** owner) const {
  R().Resolve();
  for (const TypeInfo* t = this; t; t = t->base)
    for (const MethodInfo& m : t->methods)
      if (m.name == methodName) {
        if (owner) *owner = t;
        return &m;
      }
  return nullptr;
}

// A type counts as deriving from itself. The comparison is by address, not by name.
bool TypeInfo::DerivesFrom(const TypeInfo& other) const {
  R().Resolve();
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

namespace {

void VisitValue(void* value, const ValueType& type, const std::function<void(ObjectId&)>& fn);

void VisitRecord(void* object, const TypeInfo& type, const std::function<void(ObjectId&)>& fn) {
  // The base part may sit at another address inside the object, so toBase adjusts the pointer
  // before base field addresses are computed from it.
  if (type.base && type.toBase) VisitRecord(type.toBase(object), *type.base, fn);
  for (const FieldInfo& f : type.fields) VisitValue(f.Address(object), *f.type, fn);
}

void VisitValue(void* value, const ValueType& type, const std::function<void(ObjectId&)>& fn) {
  switch (type.kind) {
    case FieldKind::ObjectRef:
      fn(*static_cast<ObjectId*>(value));  // Handle<T> holds exactly one ObjectId
      break;
    case FieldKind::List:
      // Lists of plain values such as floats are skipped whole, without a call per element.
      if (type.at && (type.element->kind == FieldKind::ObjectRef || type.element->kind >= FieldKind::List)) {
        // The size is read once, so the callback must not shrink the list.
        size_t n = type.size(value);
        for (size_t i = 0; i < n; ++i) VisitValue(type.at(value, i), *type.element, fn);
      }
      break;
    case FieldKind::IntMap: {
      std::vector<int> keys;
      // Keys are copied out first, so the loop does not iterate over the map itself while values
      // are fetched and visited.
      type.keys(value, keys);
      for (int k : keys) VisitValue(type.getOrAdd(value, k), *type.element, fn);
      break;
    }
    case FieldKind::Record:
      if (const TypeInfo* rec = type.record()) VisitRecord(value, *rec, fn);
      break;
    case FieldKind::Poly:
      // An empty holder is skipped; otherwise the walk follows the type of the held object, not
      // the declared one.
      if (void* held = type.polyGet(value))
        if (const TypeInfo* dyn = type.polyType(value)) VisitRecord(held, *dyn, fn);
      break;
    default: break;
  }
}

}  // namespace

// object must really be an instance of type, because field addresses are computed from an untyped
// pointer.
void VisitObjectRefs(void* object, const TypeInfo& type, const std::function<void(ObjectId&)>& fn) {
  VisitRecord(object, type, fn);
}

// Axis lives in math.h, below reflection; its names are registered here, once
// for physics and render alike.

}  // namespace duvetta
