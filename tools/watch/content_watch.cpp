#include "tools/watch/content_watch.h"

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "game/characters/body_parts.h"
#include "game/data/level_config.h"
#include "game/framework/singleton.h"
#include "game/game.h"
#include "game/level/level_manager.h"
#include "game/level/loader.h"
#include "tools/content/checks.h"

namespace duvetta {

namespace fs = std::filesystem;

namespace {

double RealSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What `duvetta-content validate` prints for the folder, one line per error. The checks load
// the files in runs of their own, whose lines would reach the console a second time.
std::vector<std::string> ValidationErrors(const fs::path& root) {
  content::CheckContext ctx;
  ctx.root = root;
  const bool console = Log::ConsoleEnabled();
  Log::SetConsoleEnabled(false);
  {
    CaptureLog quiet;
    for (const content::ContentCheck& check : content::ContentChecks()) check.validate(ctx);
  }
  Log::SetConsoleEnabled(console);
  return ctx.errors;
}

// The file a reference names: {"asset": "partners/Calm"} is partners/Calm.asset.json, a
// template (a reference or an object entry's copy) NAME.template.json.
std::string FileOfReference(const std::string& key, const std::string& name) {
  if (name.ends_with(".json")) return name;
  return name + (key == "asset" ? ".asset.json" : ".template.json");
}

void CollectReferences(const nlohmann::json& j, std::vector<std::string>& out) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if ((it.key() == "asset" || it.key() == "template") && it->is_string())
        out.push_back(FileOfReference(it.key(), it->get<std::string>()));
      else
        CollectReferences(*it, out);
    }
  } else if (j.is_array()) {
    for (const nlohmann::json& item : j) CollectReferences(item, out);
  }
}

nlohmann::json ReadJson(const fs::path& full) {
  std::ifstream in(full, std::ios::binary);
  return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

// The scene file the build list names for a scene ("Bedroom": scenes/Bedroom.scene.json), or "".
std::string SceneFile(const fs::path& root, const std::string& scene) {
  const nlohmann::json build = ReadJson(root / "build.json");
  if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array()) return {};
  for (const nlohmann::json& entry : build["scenes"]) {
    if (!entry.is_string()) continue;
    std::string file = entry.get<std::string>();
    if (!file.ends_with(".json")) file += ".scene.json";
    const std::string name = fs::path(file).filename().string();
    if (name == scene + ".scene.json") return file;
  }
  return {};
}

}  // namespace

void ContentWatch::Start(Options options) {
  options_ = std::move(options);
  started_ = true;
  nextPoll_ = RealSeconds() + options_.pollSeconds;
}

void ContentWatch::EndFrame() {
  if (!started_) return;
  const double now = RealSeconds();
  if (now < nextPoll_) return;
  nextPoll_ = now + options_.pollSeconds;
  Poll();
}

std::vector<std::string> ContentWatch::Files() const {
  std::vector<std::string> out;
  for (const Watched& w : files_) out.push_back(w.rel);
  return out;
}

ContentWatch::Stamp ContentWatch::StampOf(const fs::path& full) {
  Stamp stamp;
  std::error_code ec;
  stamp.time = fs::last_write_time(full, ec);
  if (ec) return {};
  stamp.size = fs::file_size(full, ec);
  stamp.exists = !ec;
  return stamp;
}

void ContentWatch::Add(const std::string& rel, bool withReferences, std::vector<Watched>& out) const {
  for (const Watched& w : out)
    if (w.rel == rel) return;
  fs::path full;
  std::string why;
  if (!Runtime::Current().Get<AssetDatabase>().ResolveFile(rel, full, why)) return;  // outside the folder
  out.push_back({rel, full, StampOf(full)});
  if (!withReferences) return;
  std::vector<std::string> named;
  CollectReferences(ReadJson(full), named);
  for (const std::string& file : named) Add(file, true, out);
}

void ContentWatch::WatchLevel(const BaseLevelConfig& config) {
  std::vector<Watched> files;
  Add(config.AssetPath(), true, files);
  if (const std::string scene = SceneFile(options_.root, config.Scene()); !scene.empty()) Add(scene, true, files);
  for (const Asset* shared :
       {static_cast<const Asset*>(LevelOrder::Instance()), static_cast<const Asset*>(BalanceConfigSO::Instance())})
    if (shared) Add(shared->AssetPath(), false, files);  // their own files: the order names every level
  // A file watched before keeps what was seen of it then, so a change made since is not missed.
  for (Watched& w : files)
    for (const Watched& before : files_)
      if (before.rel == w.rel) w.seen = before.seen;
  files_ = std::move(files);
  watchedConfig_ = &config;
  Log::Info("watching " + std::to_string(files_.size()) + " content files of " + config.AssetName());
}

bool ContentWatch::Poll() {
  LevelManager* level = LevelManager::Instance();
  const BaseLevelConfig* config = level ? level->LevelConfig() : nullptr;
  if (config && config != watchedConfig_) WatchLevel(*config);
  std::string changed;
  for (Watched& w : files_) {
    const Stamp now = StampOf(w.full);
    if (now == w.seen) continue;
    w.seen = now;
    if (changed.empty()) changed = w.rel;
  }
  if (changed.empty()) return false;
  const std::vector<std::string> errors = ValidationErrors(options_.root);
  if (!errors.empty()) {
    Log::Error(changed + " changed, but the content does not validate: the level plays on as it was");
    for (const std::string& line : errors) Log::Error(line);
    ShowError(errors.size() == 1 ? errors.front()
                                 : errors.front() + " (and " + std::to_string(errors.size() - 1) + " more in the log)");
    return false;
  }
  ShowError("");
  Log::Info(changed + " changed: the level starts again with the new content");
  Restart();
  return true;
}

void ContentWatch::Restart() {
  Runtime& runtime = Runtime::Current();
  // The old level's components still point at the old assets until its scene is gone.
  std::vector<std::unique_ptr<Asset>> before = runtime.Get<AssetDatabase>().Reload();
  ForgetConfigAssets();
  if (!InstallGame(runtime, options_.root)) {  // the build list's errors are logged
    retired_.insert(retired_.end(), std::make_move_iterator(before.begin()), std::make_move_iterator(before.end()));
    return;
  }
  if (options_.afterReload) options_.afterReload();
  Time::SetTimeScale(1);  // the settings window or a slow motion held the clock in the old level
  Loader* loader = Loader::sInstance().Get();
  SceneList& scenes = runtime.Scenes();
  if (loader && !loader->isCreatedOnLevel)
    loader->LoadNextLevel();  // the level's scene, which an edit may have changed
  else
    scenes.LoadScene(scenes.ActiveScene().BuildIndex());  // a scene named on the command line
  scenes.ProcessPendingLoad();
  retired_.clear();
  before.clear();            // the old level scene is gone, and with it what pointed at the old content
  watchedConfig_ = nullptr;  // the next look watches the new level configuration's files
}

void ContentWatch::ShowError(const std::string& line) {
  shownError_ = line;
  if (line.empty()) {
    if (GameObject* banner = banner_.Get()) banner->SetActive(false);
    return;
  }
  if (!banner_.Get()) {
    // Over everything, across the top of a 1080 x 1920 reference screen; touches pass through.
    GameObject* root = GameObject::Create("ContentWatchError");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = 1000;
    root->AddComponent<CanvasScaler>()->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    DontDestroyOnLoad(*root);
    GameObject* strip = GameObject::Create("Strip", &root->GetTransform());
    RectTransform* rect = strip->AddComponent<RectTransform>();
    rect->SetAnchors({0, 1}, {1, 1});
    rect->pivot = {0.5f, 1};
    rect->sizeDelta = {0, 260};
    Image* back = strip->AddComponent<Image>();
    back->color = Color{0.55f, 0.05f, 0.08f, 0.9f};
    back->raycastTarget = false;
    GameObject* label = GameObject::Create("Line", &strip->GetTransform());
    RectTransform* lineRect = label->AddComponent<RectTransform>();
    lineRect->Stretch();
    lineRect->SetOffsets({24, 16}, {-24, -16});
    Text* text = label->AddComponent<Text>();
    text->fontSize = 36;
    text->bestFit = true;
    text->minSize = 18;
    text->alignment = TextAnchor::MiddleLeft;
    text->color = Color::White();
    text->raycastTarget = false;
    banner_ = root;
    bannerText_ = text;
  }
  banner_.Get()->SetActive(true);
  if (Text* text = bannerText_.Get()) text->SetText(line);
}

}  // namespace duvetta
