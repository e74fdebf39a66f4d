/*
 * Owns the scenes and swaps them when a load is due. LoadScene only records a build index;
 * ProcessPendingLoad later unloads the ordinary scenes, flushes queued destroys and has BuildScene
 * create the new one, whose objects are activated after the builder returns. The surviving scene
 * and the template store are held apart from scenes_, so a load leaves them alone.
 */
#include "engine/core/scene.h"

#include "engine/core/detail.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace duvetta {

void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const {
  for (Transform* t : roots_) out.push_back(&t->GetGameObject());
}

SceneList::SceneList() {
  dontDestroyOwned_ = std::make_unique<Scene>();
  dontDestroyOwned_->name_ = "DontDestroyOnLoad";
  dontDestroy_ = dontDestroyOwned_.get();
  templatesOwned_ = std::make_unique<Scene>();
  templatesOwned_->name_ = "Templates";
  templatesOwned_->templateStore_ = true;
  templates_ = templatesOwned_.get();
  // Gives active_ a scene from the start, before anything has been loaded.
  CreateScene("Untitled");
}

SceneList::~SceneList() = default;

void SceneList::SetBuildList(std::vector<SceneEntry> entries) { buildList_ = std::move(entries); }

int SceneList::BuildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return int(i);
  return -1;
}

void SceneList::LoadScene(const std::string& name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("scene '" + name + "' is not in the build list; nothing loaded");
    return;
  }
  // A later request overwrites an earlier one, so of several calls before the load runs only the
  // last counts.
  pendingIndex_ = index;
}

void SceneList::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
    Log::Error("scene index " + std::to_string(buildIndex) + " is outside the build list (" +
               std::to_string(buildList_.size()) + " scenes); nothing loaded");
    return;
  }
  pendingIndex_ = buildIndex;
}

std::vector<Scene*> SceneList::RunningScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  out.push_back(dontDestroy_);
  return out;
}

void SceneList::UnloadScene(Scene& scene) {
  scene.loaded_ = false;
  while (!scene.roots_.empty()) {
    size_t before = scene.roots_.size();
    DestroyNow(scene.roots_.back()->GetGameObject());
    if (scene.roots_.size() == before) scene.roots_.pop_back();  // never loop on an object that would not go
  }
}

Scene& SceneList::CreateScene(const std::string& name) {
  auto scene = std::make_unique<Scene>();
  scene->name_ = name;
  active_ = scene.get();
  scenes_.push_back(std::move(scene));
  return *active_;
}

Scene& SceneList::BuildScene(const std::string& name, const std::function<void(Scene&)>& build, int buildIndex) {
  Scene& scene = CreateScene(name);
  scene.buildIndex_ = buildIndex;
  Runtime::Current().Clock().sceneLoadTime = Time::PreciseNow();
  scene.building_ = true;
  if (build) build(scene);
  // Cleared before activation, because the flag holds hooks back while the builder is still adding
  // objects.
  scene.building_ = false;
  ActivateSceneObjects(scene);
  return scene;
}

void SceneList::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
    LoadScene(buildIndex);  // logs
    return;
  }
  pendingIndex_ = buildIndex;
  ProcessPendingLoad();
}

void SceneList::ProcessPendingLoad() {
  if (pendingIndex_ < 0) return;
  int index = pendingIndex_;
  // Cleared before any hook runs, so a LoadScene call made during the unload or build stays queued
  // for the next load instead of being wiped.
  pendingIndex_ = -1;
  // Objects created while the old scenes go are parked in the surviving scene.
  active_ = dontDestroy_;
  // Moving the scenes out keeps the Scene objects alive until this function returns, while
  // RunningScenes no longer lists them.
  std::vector<std::unique_ptr<Scene>> old;
  old.swap(scenes_);
  for (auto& scene : old) UnloadScene(*scene);
  Runtime::Current().FlushDestroys();
  // A copy, so the builder stays valid even if it replaces the build list while running.
  const SceneEntry entry = buildList_[size_t(index)];
  BuildScene(entry.name, entry.build, index);
}

void SceneList::UnloadAll() {
  std::vector<std::unique_ptr<Scene>> old;
  old.swap(scenes_);
  for (auto& scene : old) UnloadScene(*scene);
  UnloadScene(*dontDestroy_);
  UnloadScene(*templates_);
  // Drops scenes that destroy hooks may have created meanwhile; active_ then moves to the
  // surviving scene, since its old target is freed with old on return.
  scenes_.clear();
  active_ = dontDestroy_;
}

}  // namespace duvetta
