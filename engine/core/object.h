/*
 * Scene objects, components, transforms and the handles that reach them.
 *
 * Ownership: every GameObject and Component is owned by the runtime's object
 * table and belongs to one scene. Code holds a Handle<T> across frames; a
 * handle reads as empty once its object is destroyed. Raw pointers and
 * references returned here live only within the current call.
 *
 * Lifecycle (one order, tested in tests/engine/core/lifecycle_test.cpp):
 * - A component's Awake runs when it is created on an object that is active in
 *   the hierarchy, or else the first time its object becomes active. OnEnable
 *   follows when the component is enabled and its object active. Objects
 *   built as a whole (a scene being loaded, an instantiated template) run
 *   these hooks once the whole tree exists: depth first, parent first, each
 *   object's components in order (Awake then OnEnable for each component).
 * - Start runs once, before the component's first Update or PhysicsUpdate.
 * - Switching an object off runs OnDisable on its subtree, children first, and
 *   stops the routines hosted there; switching it on enables, parent first.
 * - Destroy is deferred to the end of the frame; it runs OnDisable (if
 *   enabled) and OnDestroy (if awoken), children first, then frees the
 *   objects. Destroying twice does nothing.
 * - Hooks must be overridden as public members (the engine detects which
 *   per-frame hooks a type overrides and calls only those).
 *
 * Watched objects: an object carrying a component whose WatchesObject() is
 * true (an interface element) counts every change that can move or hide
 * what a system derived from it: its own transform's local values, its
 * activity in the hierarchy, a component of it added, enabled, disabled or
 * destroyed, its parent or sibling order. Runtime::WatchedChanges() is the
 * count, so the interface lays itself out only when it has grown.
 */
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/math.h"

namespace duvetta {

class Runtime;
class Scene;
class GameObject;
class Component;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;
class Routine;
struct RoutineHandle;

// Index and generation of a slot in the runtime's object table. Index 0 is never used.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool IsNull() const { return index == 0; }
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr auto operator<=>(const ObjectId&) const = default;
};

// Base of everything a handle can reach.
class Object {
 public:
  virtual ~Object() = default;
  ObjectId Id() const { return id_; }
  virtual const std::string& Name() const = 0;

 protected:
  Object() = default;
  Object(const Object&) {}  // identity is never copied
  Object& operator=(const Object&) = delete;

 private:
  friend class ObjectTable;
  ObjectId id_;
};

// The live object for an id in the current runtime, or null.
Object* LookupObject(ObjectId id);

// A weak reference to an object: empty once the object is destroyed.
template <class T>
class Handle {
 public:
  constexpr Handle() = default;
  constexpr Handle(std::nullptr_t) {}
  Handle(const T* object) : id_(object ? object->Id() : ObjectId{}) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : id_(other.Id()) {}
  // The id must be of a T (or of nothing live): an id of another kind would be read as a T.
  static Handle FromId(ObjectId id) {
    DUVETTA_ASSERT(IsKindOf(LookupObject(id)), "a handle made from the id of another kind of object");
    Handle h;
    h.id_ = id;
    return h;
  }

  T* Get() const { return static_cast<T*>(LookupObject(id_)); }
  // Reaching through an empty handle (its object destroyed) is a programming error: test it first.
  T* operator->() const { return Live(); }
  T& operator*() const { return *Live(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return id_ == o.id_; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  ObjectId Id() const { return id_; }
  void Reset() { id_ = {}; }

 private:
  static bool IsKindOf(const Object* object) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Object>)
      return true;
    else
      return !object || dynamic_cast<const T*>(object);
  }
  T* Live() const {
    T* object = Get();
    DUVETTA_ASSERT(object, "reached through a handle whose object is destroyed; test the handle first");
    return object;
  }
  ObjectId id_;
};

// What the engine knows of a component type: which per-frame and contact
// hooks it overrides and how to copy it (for Instantiate).
struct ComponentKind {
  enum : uint32_t {
    kUpdate = 1,
    kPhysicsUpdate = 2,
    kLateUpdate = 4,
    kCollisionEnter = 8,
    kCollisionStay = 16,
    kCollisionExit = 32,
    kTriggerEnter = 64,
    kTriggerStay = 128,
    kTriggerExit = 256,
  };
  const std::type_info* cppType = nullptr;
  uint32_t callbacks = 0;
  Component* (*clone)(const Component&) = nullptr;  // null: the type cannot be copied
  mutable const TypeInfo* reflected = nullptr;      // set once the type is registered
  uint32_t index = 0;                               // dense number of the kind, for per-type tables
};

template <class T>
const ComponentKind& KindOf();

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  ~Component() override = default;

  GameObject& GetGameObject() const { return *gameObject_; }
  Transform& GetTransform() const;
  const std::string& Name() const override;
  const ComponentKind& Kind() const { return *kind_; }

  bool Enabled() const { return enabled_; }
  // Enables or disables the component; OnEnable / OnDisable run when its object is active.
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsAwake() const { return awake_; }
  // Its destroy hooks have begun: it is freed once they end.
  bool IsBeingFreed() const { return freeing_; }
  // True for kinds whose objects are watched (see the opening comment); fixed per kind.
  virtual bool WatchesObject() const { return false; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  bool CompareTag(const std::string& tag) const;

  // Timed routines hosted by this component (see routine.h).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Engine-internal bookkeeping for the runtime's update lists.
  bool HasStarted() const { return started_; }
  bool IsLiveForStart() const { return live_ && !started_; }
  void MarkStartDequeued() { startSlot_ = -1; }
  void RunStart() {
    started_ = true;
    Start();
  }
  void SetListSlot(int list, int32_t slot) { listSlot_[list] = slot; }

  // Lifecycle hooks; override them as public members.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void PhysicsUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnQuit() {}
  // Physics contacts, dispatched after each physics step (data valid during the call only).
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

 private:
  friend class GameObject;
  friend class Lifecycle;
  GameObject* gameObject_ = nullptr;
  const ComponentKind* kind_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool destroyQueued_ = false;
  bool freeing_ = false;
  int32_t listSlot_[3] = {-1, -1, -1};  // positions in the update lists
  int32_t startSlot_ = -1;              // position in the pending-start list
};

class Transform final : public Component {
 public:
  Transform() = default;
  Transform(const Transform& o)
      : Component(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_), localScale_(o.localScale_) {}

  Transform* Parent() const { return parent_; }
  // Reparents; with worldPositionStays the world position, rotation and (as far as possible) scale are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return int(children_.size()); }
  Transform* GetChild(int index) const { return children_[size_t(index)]; }
  const std::vector<Transform*>& Children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform& Root();
  bool IsChildOf(const Transform& ancestor) const;      // true for itself too
  Transform* Find(const std::string& childName) const;  // direct child by name, or "a/b" path

  Vector3 LocalPosition() const { return localPosition_; }
  Quaternion LocalRotation() const { return localRotation_; }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 Position() const;
  Quaternion Rotation() const;
  Vector3 WorldScale() const;  // world scale, ignoring skew
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetPositionAndRotation(Vector3 p, Quaternion q);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }
  void Rotate(Vector3 eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }
  void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up());

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }
  Vector3 TransformVector(Vector3 local) const;  // rotation and scale, no translation

  // Set whenever this transform or an ancestor moves; systems clear it when they have synced.
  bool HasChanged() const { return hasChanged_; }
  void SetHasChanged(bool changed) { hasChanged_ = changed; }
  // Whether its object is watched (see the opening comment).
  bool Watched() const { return watched_; }

 private:
  friend class GameObject;
  friend class Lifecycle;
  void MarkChanged();
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  bool hasChanged_ = true;
  bool watched_ = false;
};

class GameObject final : public Object {
 public:
  // Creates an active object at the root of the active scene (or under parent).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override = default;

  const std::string& Name() const override { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);  // 0 to 31

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& GetTransform() const { return *transform_; }
  Scene& GetScene() const { return *scene_; }
  const std::vector<Component*>& Components() const { return components_; }

  // Adds a component; its Awake (and OnEnable) run at once when the object is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // Depth first, this object first; inactive objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Adds a component already constructed (takes ownership); used by loaders.
  Component* AddComponentObject(Component* component, const ComponentKind& kind);

  // Finds an active object by name in the loaded scenes.
  static GameObject* Find(const std::string& name);

 private:
  friend class Lifecycle;
  friend class Transform;
  GameObject() = default;
  template <class T>
  static void CollectInChildren(const GameObject& go, std::vector<T*>& out, bool includeInactive);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyQueued_ = false;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<Component*> components_;
};

// Queues the object (a GameObject with its subtree, or one component) for
// destruction at the end of the frame; delaySeconds of game time defers it further.
void Destroy(Object* object, float delaySeconds = 0);
inline void Destroy(Object& object) { Destroy(&object); }
template <class T>
void Destroy(const Handle<T>& h) {
  Destroy(h.Get());
}

// Deep-copies a GameObject tree; references into the original are remapped to the copy.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// Copies the component's whole object and returns the matching component of the copy.
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T>
T* Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// Moves a root object (or the root of its tree) to the scene that survives scene loads.
void DontDestroyOnLoad(GameObject& object);

// Components of type T in the loaded scenes, in scene then hierarchy order;
// without includeInactive only those on objects active in the hierarchy.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
// The same into out (cleared first), so a caller that keeps it reuses its storage.
template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false);

// ---------------------------------------------------------------------------
// Implementation of the templates.

namespace detail {
// Whether a hook taken as &T::Hook is another class's than Component's own (&Component::Hook).
template <class Hook, class Own>
constexpr bool Overrides(Hook, Own) {
  return !std::is_same_v<Hook, Own>;
}
void ForEachLoadedRoot(bool (*visit)(GameObject&, void*), void* context);
uint32_t NewComponentKindIndex();

// The component as a T, or null. Whether a kind is a T is found by one
// dynamic_cast the first time that kind is asked, then read from a table (the
// component lookups run for every element of every frame). A component whose
// dynamic type is not its kind's type is always cast. Main thread only.
template <class T>
T* CastComponent(Component* c) {
  if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
    return c;
  } else if constexpr (!requires(Component * p) { static_cast<T*>(p); }) {
    return dynamic_cast<T*>(c);  // an interface beside Component: a cross cast
  } else {
    enum : uint8_t { kUnknown, kIsT, kNotT };
    static std::vector<uint8_t> isT;
    const ComponentKind& kind = c->Kind();
    if (kind.index >= isT.size()) isT.resize(kind.index + 1, kUnknown);
    if (isT[kind.index] == kUnknown) {
      T* t = dynamic_cast<T*>(c);
      if (typeid(*c) == *kind.cppType) isT[kind.index] = t ? kIsT : kNotT;
      return t;
    }
    return isT[kind.index] == kIsT ? static_cast<T*>(c) : nullptr;
  }
}
}  // namespace detail

template <class T>
const ComponentKind& KindOf() {
  static const ComponentKind kind = [] {
    ComponentKind k;
    k.cppType = &typeid(T);
    k.index = detail::NewComponentKindIndex();
    using detail::Overrides;
    if (Overrides(&T::Update, &Component::Update)) k.callbacks |= ComponentKind::kUpdate;
    if (Overrides(&T::PhysicsUpdate, &Component::PhysicsUpdate)) k.callbacks |= ComponentKind::kPhysicsUpdate;
    if (Overrides(&T::LateUpdate, &Component::LateUpdate)) k.callbacks |= ComponentKind::kLateUpdate;
    if (Overrides(&T::OnCollisionEnter, &Component::OnCollisionEnter)) k.callbacks |= ComponentKind::kCollisionEnter;
    if (Overrides(&T::OnCollisionStay, &Component::OnCollisionStay)) k.callbacks |= ComponentKind::kCollisionStay;
    if (Overrides(&T::OnCollisionExit, &Component::OnCollisionExit)) k.callbacks |= ComponentKind::kCollisionExit;
    if (Overrides(&T::OnTriggerEnter, &Component::OnTriggerEnter)) k.callbacks |= ComponentKind::kTriggerEnter;
    if (Overrides(&T::OnTriggerStay, &Component::OnTriggerStay)) k.callbacks |= ComponentKind::kTriggerStay;
    if (Overrides(&T::OnTriggerExit, &Component::OnTriggerExit)) k.callbacks |= ComponentKind::kTriggerExit;
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
      k.clone = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
    return k;
  }();
  return kind;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T*>(AddComponentObject(new T(std::forward<Args>(args)...), KindOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (Component* c : components_)
    if (T* t = detail::CastComponent<T>(c)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (Component* c : components_)
    if (T* t = detail::CastComponent<T>(c)) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->Children())
    if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::CollectInChildren(const GameObject& go, std::vector<T*>& out, bool includeInactive) {
  if (!includeInactive && !go.activeInHierarchy_) return;
  go.GetComponents<T>(out);
  for (Transform* child : go.transform_->Children()) CollectInChildren<T>(child->GetGameObject(), out, includeInactive);
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  CollectInChildren<T>(*this, out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transform_; t; t = t->Parent()) {
    const GameObject& go = t->GetGameObject();
    if (!includeInactive && !go.activeInHierarchy_) continue;
    if (T* c = go.GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool inc) const {
  return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T>
T* Component::GetComponentInParent(bool inc) const {
  return gameObject_->GetComponentInParent<T>(inc);
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool inc) const {
  gameObject_->GetComponentsInChildren<T>(out, inc);
}

namespace detail {
// Index path of a component inside its object tree, to find its counterpart in a copy.
Component* CounterpartInCopy(const Component& original, GameObject& copyRoot);
}  // namespace detail

template <class T>
T* Instantiate(const T& original, Transform* parent, bool worldPositionStays) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return Instantiate(static_cast<const GameObject&>(original), parent, worldPositionStays);
  } else {
    GameObject& root = original.GetGameObject();
    GameObject* copy = Instantiate(root, parent, worldPositionStays);
    return copy ? static_cast<T*>(detail::CounterpartInCopy(original, *copy)) : nullptr;
  }
}

template <class T>
T* Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return Instantiate(static_cast<const GameObject&>(original), position, rotation, parent);
  } else {
    GameObject* copy = Instantiate(original.GetGameObject(), position, rotation, parent);
    return copy ? static_cast<T*>(detail::CounterpartInCopy(original, *copy)) : nullptr;
  }
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
  struct Ctx {
    T* found;
    bool inactive;
  } ctx{nullptr, includeInactive};
  detail::ForEachLoadedRoot(
      [](GameObject& root, void* p) {
        auto* c = static_cast<Ctx*>(p);
        c->found = root.GetComponentInChildren<T>(c->inactive);
        return c->found == nullptr;
      },
      &ctx);
  return ctx.found;
}

template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive) {
  out.clear();
  struct Ctx {
    std::vector<T*>& found;
    bool inactive;
  } ctx{out, includeInactive};
  detail::ForEachLoadedRoot(
      [](GameObject& root, void* p) {
        auto* c = static_cast<Ctx*>(p);
        root.GetComponentsInChildren<T>(c->found, c->inactive);
        return true;
      },
      &ctx);
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> found;
  FindObjectsOfType(found, includeInactive);
  return found;
}

}  // namespace duvetta
