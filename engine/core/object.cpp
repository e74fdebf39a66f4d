// Scene objects, components, transforms and their lifecycle.
//
// [SECTION] object table and handles
// [SECTION] lifecycle walks
// [SECTION] components
// [SECTION] game objects
// [SECTION] transforms
// [SECTION] destroy, instantiate, survive scene loads

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/core/detail.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"

namespace duvetta {

// Keeps scene objects in an id-addressed table and drives them from creation through awake,
// enable, disable and destroy. Public calls such as SetActive, SetParent, AddComponentObject and
// Instantiate change the tree, then hand over to Lifecycle, which updates activity flags first and
// runs hooks afterwards. Hooks can change the tree while it is being walked, so the walks index
// live lists and test state again after a call. Destroy only queues an id; DestroyNow runs the
// hooks and frees. Hooks are held back while a scene is being built, inside the template store,
// and during a copy.
std::string NameForLog(const Object& object) { return object.Name(); }

// [SECTION] object table and handles ------------------------------------------

ObjectId ObjectTable::Add(Object* object) {
  // The table takes ownership here and the id is written back into the object, so Id() is null
  // until Add has run and no useful handle can be made before that.
  object->id_ = slots_.Create(std::unique_ptr<Object>(object));
  return object->id_;
}

// Runs no hooks and clears no lists. Lifecycle does both before calling it, since the update lists
// and the tree hold raw pointers.
void ObjectTable::Free(ObjectId id) { slots_.Destroy(id); }

Object* LookupObject(ObjectId id) {
  // Without a current runtime an id resolves to null, so handles can still be tested when no
  // runtime exists.
  if (id.IsNull() || !Runtime::HasCurrent()) return nullptr;
  return Runtime::Current().Objects().Lookup(id);
}

// [SECTION] lifecycle walks ----------------------------------------------------

// The one place that runs enable, disable and destroy hooks.
class Lifecycle {
 public:
  // Counts a change of a watched object (see object.h).
  static void Note(const GameObject& go) {
    // Needs transform_ to be set. Objects that are not watched cost one test and leave the count
    // alone.
    if (go.transform_->watched_) Runtime::Current().NoteWatchedChange();
  }

  // While this is false, callers still update flags and parent links but skip the enable and
  // disable walks; whoever built the tree runs EnableWalk once it is complete.
  static bool HooksAllowed(const GameObject& go) {
    return !go.scene_->building_ && !go.scene_->templateStore_ && heldDepth == 0;
  }

  // Recomputes activeInHierarchy for the subtree; returns nothing, hooks are separate.
  static void SetHierarchyFlags(GameObject& go, bool parentActive) {
    // An object is active only if its own switch and its parent's result are both on: activeSelf_
    // true under an inactive parent still gives false, and that false is passed on to its
    // children.
    const bool active = parentActive && go.activeSelf_;
    if (active != go.activeInHierarchy_) Note(go);
    go.activeInHierarchy_ = active;
    // The whole subtree gets its flags before a caller starts a hook walk, so a hook that asks
    // about another object of the subtree sees the new state.
    for (Transform* child : go.transform_->children_) SetHierarchyFlags(child->GetGameObject(), go.activeInHierarchy_);
  }

  static void AddToLists(Component& c) {
    Runtime& rt = Runtime::Current();
    static constexpr uint32_t bits[3] = {ComponentKind::kUpdate, ComponentKind::kPhysicsUpdate,
                                         ComponentKind::kLateUpdate};
    for (int k = 0; k < 3; ++k) {
      // Skips hooks the kind does not override and lists the component is already in. A kind
      // overriding Update and LateUpdate has callbacks 1 | 4 = 5, so it joins lists 0 and 2 and
      // skips 1.
      if (!(c.kind_->callbacks & bits[k]) || c.listSlot_[k] >= 0) continue;
      auto& list = rt.List(Runtime::UpdateList(k));
      // The slot is the position about to be filled, so it must be read before push_back.
      // RemoveFromLists relies on it to find the entry without a search.
      c.listSlot_[k] = int32_t(list.size());
      list.push_back(&c);
    }
    // Start is due once per component: after started_ is set, enabling it again no longer queues
    // it here.
    if (!c.started_ && c.startSlot_ < 0) {
      c.startSlot_ = int32_t(rt.PendingStarts().size());
      rt.PendingStarts().push_back(&c);
    }
  }

  static void RemoveFromLists(Component& c) {
    Runtime& rt = Runtime::Current();
    for (int k = 0; k < 3; ++k) {
      if (c.listSlot_[k] < 0) continue;
      // The entry is nulled, not erased. Erasing would shift later entries, making their stored
      // slots wrong and upsetting a loop that is walking the list; the dirty mark records that
      // holes exist.
      rt.List(Runtime::UpdateList(k))[size_t(c.listSlot_[k])] = nullptr;
      c.listSlot_[k] = -1;
      rt.MarkListsDirty();
    }
    if (c.startSlot_ >= 0) {
      // started_ stays false, so a component disabled before its Start is queued again when it is
      // next enabled.
      rt.PendingStarts()[size_t(c.startSlot_)] = nullptr;
      c.startSlot_ = -1;
    }
  }

  static void EnableOne(Component& c) {
    // Does not test awake_ or the object's activity: callers must have run Awake and checked that
    // the object is active. A component queued for destruction is refused, so it cannot come back
    // to life before it is freed.
    if (c.live_ || !c.enabled_ || c.destroyQueued_) return;
    // Set before OnEnable runs, so a hook that leads back here finds the component live and does
    // not enable it twice.
    c.live_ = true;
    Note(*c.gameObject_);
    AddToLists(c);
    c.OnEnable();
  }

  static void DisableOne(Component& c) {
    if (!c.live_) return;
    // Cleared before the hook, so OnDisable runs once per OnEnable even if the hook disables the
    // component again.
    c.live_ = false;
    Note(*c.gameObject_);
    RemoveFromLists(c);
    c.OnDisable();
  }

  // Wakes and enables what is due in an active subtree: parent first, each
  // object's components in order. Stops where a hook switched the object off.
  static void EnableWalk(GameObject& go) {
    if (!go.activeInHierarchy_ || !HooksAllowed(go)) return;
    // Copied up front because Awake may destroy the object, after which go can no longer be asked
    // for its id.
    ObjectId id = go.Id();
    // The size is read again on each pass, since a hook may add components and reallocate the
    // vector. One added by a hook was already awoken and enabled by Attach, so the walk finds
    // nothing left to do for it.
    for (size_t i = 0; i < go.components_.size(); ++i) {
      Component* c = go.components_[i];
      if (!c->awake_) {
        c->awake_ = true;
        c->Awake();
        if (!LookupObject(id) || !go.activeInHierarchy_) return;
      }
      EnableOne(*c);
      if (!go.activeInHierarchy_) return;
    }
    for (size_t i = 0; i < go.transform_->children_.size(); ++i)
      EnableWalk(go.transform_->children_[i]->GetGameObject());
  }

  // Disables an inactive subtree: children first; stops the routines hosted there.
  static void DisableWalk(GameObject& go) {
    // Also covers an object that a hook has switched back on in the meantime: its components then
    // stay enabled.
    if (go.activeInHierarchy_) return;
    for (size_t i = 0; i < go.transform_->children_.size(); ++i)
      DisableWalk(go.transform_->children_[i]->GetGameObject());
    Scheduler& routines = Runtime::Current().Routines();
    for (size_t i = 0; i < go.components_.size(); ++i) {
      Component* c = go.components_[i];
      // Routines are stopped even for a component that is not live, because DisableOne would
      // return early for it.
      routines.StopHost(c->Id());
      DisableOne(*c);
    }
  }

  static void Refresh(GameObject& go) {
    // A root counts as having an active parent, so its own switch alone decides.
    bool parentActive = go.transform_->parent_ ? go.transform_->parent_->GetGameObject().activeInHierarchy_ : true;
    bool before = go.activeInHierarchy_;
    SetHierarchyFlags(go, parentActive);
    // Hooks follow a change of the hierarchy flag, not of the switch. Switching on a child under
    // an inactive parent leaves the flag false before and after, so nothing runs until the parent
    // is activated.
    if (before && !go.activeInHierarchy_) DisableWalk(go);
    if (!before && go.activeInHierarchy_) EnableWalk(go);
  }

  // Runs OnDisable and OnDestroy for a subtree about to be freed, children first.
  static void DestroyHooks(GameObject& go) {
    for (size_t i = 0; i < go.transform_->children_.size(); ++i)
      DestroyHooks(go.transform_->children_[i]->GetGameObject());
    Scheduler& routines = Runtime::Current().Routines();
    for (size_t i = 0; i < go.components_.size(); ++i) {
      Component* c = go.components_[i];
      // Set before the hooks: destroyQueued_ stops EnableOne from reviving the component, and
      // freeing_ lets other code see through IsBeingFreed that it is on its way out.
      c->destroyQueued_ = c->freeing_ = true;
      routines.StopHost(c->Id());
      DisableOne(*c);
      // A component that never awoke gets no OnDestroy. Clearing the flag first keeps the hook
      // from running twice.
      if (c->awake_) {
        c->awake_ = false;
        c->OnDestroy();
      }
    }
  }

  static void FreeTree(GameObject& go) {
    Runtime& rt = Runtime::Current();
    // Children are not detached one by one, so this list stays fixed during the loop. It is
    // cleared afterwards because its pointers then refer to freed transforms.
    for (Transform* child : go.transform_->children_) FreeTree(child->GetGameObject());
    go.transform_->children_.clear();
    for (Component* c : go.components_) {
      RemoveFromLists(*c);
      // Systems are told while the component still exists, so they can drop what they keep for it
      // before its memory goes.
      for (System* s : rt.Systems()) s->OnObjectFreed(*c);
    }
    for (System* s : rt.Systems()) s->OnObjectFreed(go);
    // The transform is among these components, so go.transform_ must not be used once this loop
    // has freed it.
    std::vector<Component*> components = std::move(go.components_);
    for (Component* c : components) rt.Objects().Free(c->Id());
    rt.Objects().Free(go.Id());
  }

  static void DetachFromParent(Transform& t) {
    // Leaves the transform in no list and its scene_ unchanged. The caller must put it under a
    // parent or in a scene's roots, or free it.
    Note(t.GetGameObject());
    if (t.parent_) {
      auto& siblings = t.parent_->children_;
      siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
      t.parent_ = nullptr;
    } else {
      // The roots searched are those of the object's current scene, so detaching has to come
      // before SetScene.
      auto& roots = t.GetGameObject().scene_->roots_;
      auto it = std::find(roots.begin(), roots.end(), &t);
      if (it != roots.end()) roots.erase(it);
    }
  }

  static void SetScene(GameObject& go, Scene* scene) {
    go.scene_ = scene;
    for (Transform* child : go.transform_->children_) SetScene(child->GetGameObject(), scene);
  }

  static void DestroyGameObjectNow(GameObject& go) {
    if (go.activeInHierarchy_) {
      // Flags go off first, so OnDisable hooks see the whole subtree inactive. DestroyHooks then
      // finds live only what this walk did not disable.
      SetHierarchyFlags(go, false);
      if (HooksAllowed(go)) DisableWalk(go);
    }
    DestroyHooks(go);
    if (!LookupObject(go.Id())) return;
    DetachFromParent(*go.transform_);
    FreeTree(go);
  }

  static void DestroyComponentNow(Component& c) {
    GameObject& go = *c.gameObject_;
    c.destroyQueued_ = c.freeing_ = true;
    Runtime::Current().Routines().StopHost(c.Id());
    DisableOne(c);
    if (c.awake_) {
      c.awake_ = false;
      c.OnDestroy();
    }
    RemoveFromLists(c);
    // The component stays in its object's list until its hooks have ended, so they can still look
    // it up; it leaves the list before its memory is released.
    auto& list = go.components_;
    auto it = std::find(list.begin(), list.end(), &c);
    if (it != list.end()) list.erase(it);
    Note(go);
    Runtime& rt = Runtime::Current();
    for (System* s : rt.Systems()) s->OnObjectFreed(c);
    rt.Objects().Free(c.Id());
  }

  static GameObject* NewGameObject(Scene& scene, std::string name, Transform* parent) {
    Runtime& rt = Runtime::Current();
    GameObject* go = new GameObject();
    rt.Objects().Add(go);
    go->name_ = std::move(name);
    go->scene_ = &scene;
    auto* t = new Transform();
    rt.Objects().Add(t);
    t->gameObject_ = go;
    t->kind_ = &KindOf<Transform>();
    t->awake_ = true;  // transforms have no hooks of their own
    go->transform_ = t;
    // The transform goes in first, ahead of components attached later.
    go->components_.push_back(t);
    if (parent) {
      t->parent_ = parent;
      parent->children_.push_back(t);
      // The parent's scene wins over the scene argument, so a child and its parent share one
      // scene.
      SetScene(*go, parent->GetGameObject().scene_);
    } else {
      scene.roots_.push_back(t);
    }
    // Only the flag is set; no hook walk runs for an object that has just the transform.
    go->activeInHierarchy_ = parent ? parent->GetGameObject().activeInHierarchy_ : true;
    return go;
  }

  static Component* Attach(GameObject& go, Component* c, const ComponentKind& kind) {
    Runtime::Current().Objects().Add(c);
    c->gameObject_ = &go;
    c->kind_ = &kind;
    go.components_.push_back(c);
    // Has to precede Note, so that adding the first watching component is itself counted.
    if (c->WatchesObject()) go.transform_->watched_ = true;
    Note(go);
    if (go.activeInHierarchy_ && HooksAllowed(go)) {
      ObjectId id = c->Id();
      c->awake_ = true;
      c->Awake();
      // Awake may have destroyed the component or switched its object off; in either case OnEnable
      // must not follow.
      if (LookupObject(id) && go.activeInHierarchy_) EnableOne(*c);
    }
    return c;
  }

  // Marks an object as queued; false if it already was (or cannot be destroyed alone).
  static bool MarkForDestroy(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
      // The flag lets an object into the destroy queue once, so a second Destroy in the same frame
      // has no effect.
      if (go->destroyQueued_) return false;
      go->destroyQueued_ = true;
      return true;
    }
    auto* c = dynamic_cast<Component*>(&object);
    if (!c || c->destroyQueued_) return false;
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("a transform cannot be destroyed on its own; destroy its object instead", c);
      return false;
    }
    c->destroyQueued_ = true;
    return true;
  }

  static void MoveToDontDestroy(GameObject& object) {
    Transform& root = object.GetTransform().Root();
    GameObject& go = root.GetGameObject();
    Scene& target = Runtime::Current().Scenes().DontDestroyScene();
    // Returning early keeps the root's place among the surviving roots. Otherwise the whole tree
    // moves, even when a child was passed, and no hooks run.
    if (go.scene_ == &target) return;
    DetachFromParent(root);
    target.roots_.push_back(&root);
    SetScene(go, &target);
  }

  static int heldDepth;  // > 0 while a copy is being built
};

int Lifecycle::heldDepth = 0;

void ActivateSceneObjects(Scene& scene) {
  // A copy: a root whose Awake moves it to DontDestroyOnLoad leaves the list while it is walked.
  const std::vector<Transform*> roots = scene.Roots();
  for (Transform* root : roots) Lifecycle::EnableWalk(root->GetGameObject());
}

// Hooks and freeing happen before this returns, unlike Destroy, so the caller must not touch the
// object afterwards.
void DestroyNow(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object))
    Lifecycle::DestroyGameObjectNow(*go);
  else if (auto* c = dynamic_cast<Component*>(&object))
    Lifecycle::DestroyComponentNow(*c);
}

// [SECTION] components ---------------------------------------------------------

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
const std::string& Component::Name() const { return gameObject_->Name(); }
bool Component::CompareTag(const std::string& tag) const { return gameObject_->CompareTag(tag); }
bool Component::IsActiveAndEnabled() const { return enabled_ && gameObject_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // When hooks cannot run now, only the flag is stored. EnableWalk reads it once the object is
  // activated, so a component disabled before then gets Awake but no OnEnable.
  if (!awake_ || !gameObject_->ActiveInHierarchy() || !Lifecycle::HooksAllowed(*gameObject_)) return;
  if (enabled)
    Lifecycle::EnableOne(*this);
  else
    Lifecycle::DisableOne(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return duvetta::StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { duvetta::StopRoutine(handle); }
void Component::StopAllRoutines() { duvetta::StopAllRoutines(*this); }

// [SECTION] game objects -------------------------------------------------------

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Scene& scene = parent ? parent->GetGameObject().GetScene() : Runtime::Current().Scenes().ActiveScene();
  return Lifecycle::NewGameObject(scene, std::move(name), parent);
}

GameObject* CreateGameObjectIn(Scene& scene, std::string name) {
  return Lifecycle::NewGameObject(scene, std::move(name), nullptr);
}

Component* GameObject::AddComponentObject(Component* component, const ComponentKind& kind) {
  return Lifecycle::Attach(*this, component, kind);
}

void GameObject::SetLayer(int layer) {
  // A rejected value leaves the old layer in place: 31 is accepted, 32 and -1 are not.
  if (layer < 0 || layer > 31) {
    Log::Error("layer " + std::to_string(layer) + " is outside 0..31", this);
    return;
  }
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!Lifecycle::HooksAllowed(*this)) {
    Lifecycle::SetHierarchyFlags(*this, transform_->Parent() ? transform_->Parent()->GetGameObject().ActiveInHierarchy()
                                                             : true);
    return;
  }
  Lifecycle::Refresh(*this);
}

GameObject* GameObject::Find(const std::string& name) {
  struct Ctx {
    const std::string* name;
    GameObject* found = nullptr;
  } ctx{&name};
  detail::ForEachLoadedRoot(
      [](GameObject& root, void* p) {
        auto* c = static_cast<Ctx*>(p);
        std::vector<Transform*> stack{&root.GetTransform()};
        while (!stack.empty()) {
          Transform* t = stack.back();
          stack.pop_back();
          GameObject& go = t->GetGameObject();
          // An inactive object hides its whole subtree, so its children are never pushed.
          if (!go.ActiveInHierarchy()) continue;
          if (go.Name() == *c->name) {
            c->found = &go;
            return false;
          }
          // Pushed in reverse so that the first child is popped first. Matches are thus found
          // depth first in sibling order, and the earliest one wins.
          for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it) stack.push_back(*it);
        }
        return true;
      },
      &ctx);
  return ctx.found;
}

namespace detail {
void ForEachLoadedRoot(bool (*visit)(GameObject&, void*), void* context) {
  const SceneList& scenes = Runtime::Current().Scenes();
  for (size_t s = 0; s < scenes.LoadedSceneCount(); ++s) {
    Scene* scene = scenes.LoadedScene(s);
    // Roots are read by index on each pass, and a visitor returning false ends the walk over all
    // scenes, not just this one.
    for (size_t i = 0; i < scene->Roots().size(); ++i)
      if (!visit(scene->Roots()[i]->GetGameObject(), context)) return;
  }
}

uint32_t NewComponentKindIndex() {
  // One counter serves all component types. Numbers run 0, 1, 2 in the order kinds are first used,
  // which keeps the per-type tables in CastComponent small; they are not fixed between runs.
  static uint32_t next = 0;
  return next++;
}
}  // namespace detail

// [SECTION] transforms ---------------------------------------------------------

void Transform::MarkChanged() {
  hasChanged_ = true;
  // Descends even where a flag is already set, because systems clear flags transform by transform
  // and a child may be clean under a changed parent.
  for (Transform* child : children_) child->MarkChanged();
}

// A watched object counts changes of its own place only: what lies below an
// interface element is placed relative to it, and a World canvas's place is
// read at each layout.
void Transform::SetLocalPosition(Vector3 p) {
  if (watched_ && !(p == localPosition_)) Runtime::Current().NoteWatchedChange();
  localPosition_ = p;
  MarkChanged();
}
void Transform::SetLocalRotation(Quaternion q) {
  // Normalized before the comparison, so a scaled version of the present rotation does not by
  // itself count as a change.
  q = q.Normalized();
  if (watched_ && !(q == localRotation_)) Runtime::Current().NoteWatchedChange();
  localRotation_ = q;
  MarkChanged();
}
void Transform::SetLocalScale(Vector3 s) {
  if (watched_ && !(s == localScale_)) Runtime::Current().NoteWatchedChange();
  localScale_ = s;
  MarkChanged();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotation, then translation, then the same in each ancestor. With scale 2, no
  // rotation and position (5, 0, 0), the local point (1, 0, 0) becomes (7, 0, 0) in the parent's
  // space.
  Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::TransformVector(Vector3 local) const {
  Vector3 v = localRotation_ * Vector3::Scale(localScale_, local);
  return parent_ ? parent_->TransformVector(v) : v;
}

namespace {
// An axis scaled to zero cannot be inverted; it yields 0 rather than infinity or NaN, which would
// spread into positions.
float SafeDivide(float a, float b) { return b != 0 ? a / b : 0.0f; }
Vector3 Unscale(Vector3 v, Vector3 s) { return {SafeDivide(v.x, s.x), SafeDivide(v.y, s.y), SafeDivide(v.z, s.z)}; }
}  // namespace

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // Undoes TransformPoint in reverse, outermost ancestor first, and at each level position, then
  // rotation, then scale.
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  return Unscale(Quaternion::Inverse(localRotation_) * (p - localPosition_), localScale_);
}

// The object's own rotation and scale play no part in its position; only its ancestors' do.
Vector3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
Quaternion Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }
Vector3 Transform::WorldScale() const {
  return parent_ ? Vector3::Scale(parent_->WorldScale(), localScale_) : localScale_;
}

// Under a parent at (10, 0, 0) with scale 2 and no rotation, world (14, 0, 0) is stored as local
// (14 - 10) / 2 = 2 on x.
void Transform::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }
void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
}
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
  Vector3 forward = worldTarget - Position();
  // The bound is on the squared length, so a target within about 0.000001 units gives no usable
  // direction and the rotation is kept.
  if (forward.SqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(forward, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf is true for the transform itself, so this one test rejects both self-parenting and
  // cycles, which would make the recursive walks endless.
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("cannot parent an object under itself or its own child", &GetGameObject());
    return;
  }
  // The world values must be read before detaching, since afterwards the old parent no longer
  // contributes to them.
  Vector3 worldPos = Position();
  Quaternion worldRot = Rotation();
  Vector3 worldScale = WorldScale();
  GameObject& go = GetGameObject();
  Lifecycle::DetachFromParent(*this);
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(this);
    Lifecycle::SetScene(go, parent->GetGameObject().scene_);
  } else {
    go.scene_->roots_.push_back(this);
  }
  if (worldPositionStays) {
    // Fields are written directly so the subtree is marked once below; DetachFromParent has
    // already counted the change for a watched object.
    localPosition_ = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = parent ? (Quaternion::Inverse(parent->Rotation()) * worldRot).Normalized() : worldRot;
    localScale_ = parent ? Unscale(worldScale, parent->WorldScale()) : worldScale;
  }
  MarkChanged();
  if (Lifecycle::HooksAllowed(go))
    Lifecycle::Refresh(go);
  else
    Lifecycle::SetHierarchyFlags(go, parent ? parent->GetGameObject().ActiveInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : GetGameObject().GetScene().Roots();
  return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : GetGameObject().scene_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // Clamped after the erase, so the index means the final position: moving A to 2 in [A, B, C]
  // leaves [B, C], then gives [B, C, A].
  index = std::clamp(index, 0, int(list.size()));
  list.insert(list.begin() + index, this);
  if (watched_) Runtime::Current().NoteWatchedChange();
}

// Any index past the end is clamped to it, so a very large one means last.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::Find(const std::string& path) const {
  size_t slash = path.find('/');
  // Without a slash the whole path is the head. For "a/b" the head is "a" and the rest, "b", is
  // searched below that child.
  std::string head = path.substr(0, slash);
  for (Transform* child : children_) {
    if (child->GetGameObject().Name() != head) continue;
    if (slash == std::string::npos) return child;
    // If the rest is not found under this child, the search goes on with later siblings of the
    // same name.
    if (Transform* t = child->Find(path.substr(slash + 1))) return t;
  }
  return nullptr;
}

// [SECTION] destroy, instantiate, survive scene loads ---------------------------

void Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  Runtime& rt = Runtime::Current();
  if (delaySeconds > 0) {
    // Not marked as queued yet, so a plain Destroy can still take the object before the delay
    // ends.
    rt.QueueTimedDestroy(object->Id(), Time::PreciseNow() + delaySeconds);
    return;
  }
  if (Lifecycle::MarkForDestroy(*object)) rt.DestroyQueue().push_back(object->Id());
}

namespace {

struct CopyMap {
  std::unordered_map<uint64_t, ObjectId> ids;
  std::vector<Component*> copies;
  // Index in the high half, generation in the low: index 2 with generation 3 gives 2 * 2^32 + 3 =
  // 8589934595, so distinct ids never share a key.
  static uint64_t Key(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
  void Add(ObjectId from, ObjectId to) { ids[Key(from)] = to; }
};

GameObject* CopyTree(const GameObject& original, Scene& scene, Transform* parent, CopyMap& map) {
  GameObject* copy = CreateGameObjectIn(scene, original.Name());
  if (parent) copy->GetTransform().SetParent(parent, false);
  copy->SetTag(original.Tag());
  copy->SetLayer(original.Layer());
  copy->SetActive(original.ActiveSelf());
  const Transform& ot = original.GetTransform();
  Transform& ct = copy->GetTransform();
  ct.SetLocalPosition(ot.LocalPosition());
  ct.SetLocalRotation(ot.LocalRotation());
  ct.SetLocalScale(ot.LocalScale());
  map.Add(original.Id(), copy->Id());
  map.Add(ot.Id(), ct.Id());
  for (Component* c : original.Components()) {
    // CreateGameObjectIn already made the copy's transform, and its local values were set above.
    if (c == &ot) continue;
    const ComponentKind& kind = c->Kind();
    if (!kind.clone) {
      Log::Error(std::string("component type ") + kind.cppType->name() + " cannot be copied; left out of the copy",
                 &original);
      continue;
    }
    // The copy constructor carries over enabled_ but not awake, live or list state, so the clone
    // starts its own lifecycle.
    Component* cc = copy->AddComponentObject(kind.clone(*c), kind);
    map.Add(c->Id(), cc->Id());
    map.copies.push_back(cc);
  }
  for (Transform* child : ot.Children()) CopyTree(child->GetGameObject(), scene, &ct, map);
  return copy;
}

GameObject* InstantiateImpl(const GameObject& original, Transform* parent, bool worldPositionStays, const Vector3* pos,
                            const Quaternion* rot) {
  Runtime& rt = Runtime::Current();
  Scene& scene = parent ? parent->GetGameObject().GetScene() : rt.Scenes().ActiveScene();
  CopyMap map;
  // A counter, not a flag, so that a copy made within another does not release the hooks early.
  ++Lifecycle::heldDepth;
  // Built as a scene root and parented only later, so a parent inside the original does not add
  // the growing copy to the tree being copied.
  GameObject* copy = CopyTree(original, scene, nullptr, map);
  // A second pass, because a component may refer to an object that is copied after it. Ids that
  // are not in the map point outside the original and stay as they are.
  for (Component* c : map.copies) {
    const TypeInfo* type = c->Kind().reflected;
    if (!type) continue;
    VisitObjectRefs(type->fromComponent(c), *type, [&](ObjectId& id) {
      auto it = map.ids.find(CopyMap::Key(id));
      if (it != map.ids.end()) id = it->second;
    });
  }
  Transform& t = copy->GetTransform();
  if (parent) t.SetParent(parent, worldPositionStays);
  // Applied after parenting, since the setters turn world values into local ones using the current
  // parent.
  if (pos) t.SetPosition(*pos);
  if (rot) t.SetRotation(*rot);
  --Lifecycle::heldDepth;
  Lifecycle::SetHierarchyFlags(*copy, parent ? parent->GetGameObject().ActiveInHierarchy() : true);
  // The flags were already set while hooks were held, so Refresh would see no change and skip the
  // hooks; the walk is started directly.
  Lifecycle::EnableWalk(*copy);
  return LookupObject(copy->Id()) ? copy : nullptr;
}

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  return InstantiateImpl(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  return InstantiateImpl(original, parent, false, &position, &rotation);
}

namespace detail {
// The n-th component of the original's kind on the copy's root: a component that
// cannot be copied is left out of the copy, so counting all of them would shift.
Component* CounterpartInCopy(const Component& original, GameObject& copy) {
  if (!original.Kind().clone) return nullptr;
  size_t nth = 0;
  for (const Component* c : original.GetGameObject().Components()) {
    if (c == &original) break;
    // Counts earlier components of the same kind. For kinds [Transform, A, B, A], the last one
    // gives nth = 1, so the second A of the copy is returned, even if B was left out.
    nth += &c->Kind() == &original.Kind();
  }
  for (Component* c : copy.Components())
    if (&c->Kind() == &original.Kind() && nth-- == 0) return c;
  return nullptr;
}
}  // namespace detail

void DontDestroyOnLoad(GameObject& object) { Lifecycle::MoveToDontDestroy(object); }

}  // namespace duvetta
