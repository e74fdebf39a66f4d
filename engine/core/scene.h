/*
 * Scenes and the build list.
 *
 * A scene is a named list of root objects. The build list names the scenes the
 * game can load, in order (index 0 is the start scene); each entry has a
 * builder that creates the scene's objects (the content loader registers one
 * that reads the scene file). Loading is deferred to the end of the frame: it
 * destroys every loaded scene except the one holding the objects that survive
 * scene loads, then builds the new scene and runs its objects' hooks (depth
 * first, in the order the builder created them).
 *
 * Two scenes are special: "DontDestroyOnLoad" (never unloaded) and the
 * template store, whose objects never run hooks and are never found by
 * FindObjectsOfType; they are the originals that Instantiate copies.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace duvetta {

class Scene {
 public:
  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }  // -1 for scenes outside the build list
  bool IsLoaded() const { return loaded_; }
  const std::vector<Transform*>& Roots() const { return roots_; }
  void GetRootGameObjects(std::vector<GameObject*>& out) const;
  int RootCount() const { return int(roots_.size()); }

 private:
  friend class SceneList;
  friend class GameObject;
  friend class Transform;
  friend class Lifecycle;
  std::string name_;
  int buildIndex_ = -1;
  bool loaded_ = true;
  bool building_ = false;       // hooks are held back until the whole scene exists
  bool templateStore_ = false;  // objects here never run hooks
  std::vector<Transform*> roots_;
};

struct SceneEntry {
  std::string name;
  std::function<void(Scene&)> build;  // creates the scene's objects; may be empty
};

class SceneList {
 public:
  SceneList();
  ~SceneList();

  void SetBuildList(std::vector<SceneEntry> entries);
  const std::vector<SceneEntry>& BuildList() const { return buildList_; }
  int BuildListSize() const { return int(buildList_.size()); }
  int BuildIndexOf(const std::string& name) const;  // -1 if not listed

  // Queues a load for the end of the frame; an unknown name or index logs an error and changes nothing.
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);
  bool LoadPending() const { return pendingIndex_ >= 0; }
  // Loads at once (outside any frame: start-up, tests).
  void LoadSceneNow(int buildIndex);

  Scene& ActiveScene() { return *active_; }
  Scene& DontDestroyScene() { return *dontDestroy_; }
  Scene& TemplateStore() { return *templates_; }
  // The loaded scenes that run: the active scene(s) and then DontDestroyOnLoad.
  std::vector<Scene*> RunningScenes() const;
  // The same list read in place, without building it: index 0 .. LoadedSceneCount() - 1.
  size_t LoadedSceneCount() const { return scenes_.size() + 1; }
  Scene* LoadedScene(size_t index) const { return index < scenes_.size() ? scenes_[index].get() : dontDestroy_; }

  // Creates an empty scene, makes it active and returns it (tests, tools).
  Scene& CreateScene(const std::string& name);
  // Builds a scene with the builder outside the build list and makes it active.
  Scene& BuildScene(const std::string& name, const std::function<void(Scene&)>& build, int buildIndex = -1);

  // Runs the pending load; called by the runtime at the end of the frame.
  void ProcessPendingLoad();
  // Destroys every scene at once (runtime shutdown).
  void UnloadAll();

 private:
  void UnloadScene(Scene& scene);
  std::vector<SceneEntry> buildList_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // ordinary loaded scenes
  std::unique_ptr<Scene> dontDestroyOwned_;
  std::unique_ptr<Scene> templatesOwned_;
  Scene* active_ = nullptr;
  Scene* dontDestroy_ = nullptr;
  Scene* templates_ = nullptr;
  int pendingIndex_ = -1;
};

}  // namespace duvetta
