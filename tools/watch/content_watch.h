/*
 * The designer's loop: the content files of the level being played are watched, and an
 * edit of one restarts the level with the new content.
 *
 * Watched: the level configuration and every file it names ({"asset": ...},
 * {"template": ...}, and the files those name in turn: the player and partner configs, the
 * rules and modifier templates and their modes), the level's scene with the files it names,
 * and the level order and balance config every level plays by. The set follows the level:
 * it is made again whenever another level configuration is being played.
 *
 * ContentWatch is a System of the run (Runtime::Get<ContentWatch>(), then Start). In its
 * EndFrame, after every other system's and once the frame's scene load is done, it compares
 * the files' modification times and sizes with what it saw last, a few times a second of
 * real time (plain stat calls on the main thread: no thread, nothing to wait for). On a
 * change the whole content folder is checked as `duvetta-content validate` checks it:
 * - it validates: the folder is read afresh (AssetDatabase::Reload; every configuration
 *   asset is loaded again on its next use), afterReload runs (the app applies its command
 *   line to the new content), and the level is loaded again from its start, at once, with
 *   the clock running. The save data is not touched: level, money and settings stay.
 * - it does not: the level plays on with the content it had; the first error line shows
 *   across the top of the screen (while the content stays broken) and every line goes to
 *   the log. The next change is checked again.
 * The desktop's: the browser has no files to watch, and its build leaves this out.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/runtime.h"

namespace duvetta {

class BaseLevelConfig;
class Text;

class ContentWatch final : public System {
 public:
  struct Options {
    std::filesystem::path root;         // the content folder the run reads
    double pollSeconds = 0.25;          // real seconds between two looks at the files
    std::function<void()> afterReload;  // runs on the fresh content, before the level loads again
  };

  int Order() const override { return 1000; }  // after every other system's EndFrame
  void EndFrame() override;

  void Start(Options options);
  // Looks at the files now (the frames do it every pollSeconds): true when the level was
  // loaded again with changed content.
  bool Poll();

  // The watched files, relative to the content folder, in the order they were found.
  std::vector<std::string> Files() const;
  // The error line on the screen; empty while none shows.
  const std::string& ShownError() const { return shownError_; }

 private:
  struct Stamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Watched {
    std::string rel;
    std::filesystem::path full;
    Stamp seen;
  };
  static Stamp StampOf(const std::filesystem::path& full);
  // The files of the level configuration being played, with what was seen of those watched before.
  void WatchLevel(const BaseLevelConfig& config);
  // Adds the file (once), and with references the files it names, and theirs in turn.
  void Add(const std::string& rel, bool withReferences, std::vector<Watched>& out) const;
  void Restart();
  void ShowError(const std::string& line);

  Options options_;
  bool started_ = false;
  double nextPoll_ = 0;
  const BaseLevelConfig* watchedConfig_ = nullptr;
  std::vector<Watched> files_;
  std::string shownError_;
  Handle<GameObject> banner_;
  Handle<Text> bannerText_;
  std::vector<std::unique_ptr<Asset>> retired_;  // old content the level still runs on (a reload that failed)
};

}  // namespace duvetta
