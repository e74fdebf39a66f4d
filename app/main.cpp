// duvetta: the game's executable. Parses the command line, then runs the game
// in a window, headless or offscreen.
#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/options.h"
#include "app/replay.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/platform/main_loop.h"
#include "engine/prefs/run_prefs.h"
#include "engine/render/components.h"
#include "game/autoplay/autoplay.h"
#include "game/data/level_config.h"
#include "game/data/save_manager.h"
#include "game/debug/debug_panel.h"
#include "game/game.h"
#include "game/level/level_manager.h"
#include "game/level/loader.h"
#include "game/sdk/brightmoor_sdk.h"
#include "game/tours/feedback_screenshots.h"
#include "game/tours/room_screenshots.h"
#include "game/tours/window_screenshots.h"
#if defined(DUVETTA_CONTENT_WATCH)
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "tools/watch/content_watch.h"
#endif

#if defined(__EMSCRIPTEN__)
// The page offers the written replay file as a download.
EM_JS(void, DownloadReplay, (const char* path), {
  if (Module.duvettaDownloadReplay) Module.duvettaDownloadReplay(UTF8ToString(path));
});
#endif

namespace {

// The run's recording or replay; it outlives main (the browser runs the frames after it).
duvetta::ReplaySession session;

// Plays the levels with the bot, one line per level on stdout, then the win rate.
int RunAutoplay(duvetta::Runtime& runtime, const duvetta::AppOptions& options) {
  duvetta::AutoplayOptions autoplay;
  autoplay.firstLevel = options.levelsFrom > 0 ? options.levelsFrom : duvetta::SaveManager::LevelForPlayer();
  autoplay.lastLevel = options.levelsFrom > 0 ? options.levelsTo : autoplay.firstLevel;
  autoplay.seed = options.seed;
  autoplay.pace = options.humanPace ? duvetta::AutoplayPace::Human : duvetta::AutoplayPace::Exact;
  if (options.seconds > 0) autoplay.levelSeconds = options.seconds;
  int won = 0;
  const auto results = duvetta::RunAutoplay(runtime, autoplay, [&](const duvetta::AutoplayResult& r) {
    won += r.result == "won";
    std::printf("%s\n", duvetta::FormatAutoplayResult(r).c_str());
    std::fflush(stdout);
  });
  std::printf("won %d of %zu\n", won, results.size());
  runtime.Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  static duvetta::AppOptions options;  // the session keeps a pointer to it
  std::string error;
  if (!duvetta::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "duvetta: %s (try --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(duvetta::UsageText(), stdout);
    return 0;
  }
  // A replay starts the run as the recording did: its seed, level, control and save data.
  duvetta::ReplayFile& replay = session.replay;
  std::vector<std::pair<std::string, std::string>> replayPrefs;
  if (!options.replay.empty()) {
    std::string why, note;
    if (!duvetta::LoadReplay(options.replay, options, replay, why, replayPrefs, note)) {
      std::fprintf(stderr, "duvetta: %s: %s\n", options.replay.c_str(), why.c_str());
      return 1;
    }
    if (!note.empty()) std::fprintf(stderr, "duvetta: %s: %s\n", options.replay.c_str(), note.c_str());
  }
  // A run without a seed shuffles by the clock: a recording picks its seed here, once, and keeps it.
  if (!options.record.empty() && options.seed == 0)
    options.seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) | 1;
#if defined(__EMSCRIPTEN__)
  // The browser calls the frames after main is gone (see RunBrowser): the runtime lives for the page's life.
  duvetta::Runtime& runtime = *new duvetta::Runtime(duvetta::RuntimeOptions{.seed = options.seed});
#else
  duvetta::Runtime runtime(duvetta::RuntimeOptions{.seed = options.seed});
#endif
  if (options.progressionReport) {
    const std::filesystem::path folder = duvetta::DataFolder(options.dataDir);
    if (folder.empty()) return 1;
    const auto events = duvetta::ReadProgressionLog(folder / duvetta::BrightmoorSDK::kLogFileName);
    std::fputs(duvetta::ProgressionReport(events).c_str(), stdout);
    return 0;
  }
  // The bot and the window tour keep their save data in memory unless a data folder is named, so
  // their runs repeat and never touch the player's progress.
  const bool scripted = options.autoplay || !options.screenshotWindows.empty() || !options.screenshotRooms.empty() ||
                        !options.screenshotFeedback.empty() || !options.levelConfig.empty() || !options.replay.empty();
  // The room tour grants money and buys every upgrade: on a named folder it shows that save
  // but keeps its own changes in memory.
  if (!options.screenshotRooms.empty() && !options.dataDir.empty()) {
    const std::filesystem::path folder = duvetta::DataFolder(options.dataDir);
    if (!folder.empty()) duvetta::Prefs::Store().OpenCopy(folder / duvetta::kPrefsFileName);
  } else if (!options.replay.empty()) {
    duvetta::RestorePrefs(replayPrefs);  // in memory only: a replay never touches a save
  } else if (!scripted || !options.dataDir.empty()) {
    duvetta::Prefs::OpenIn(options.dataDir);
  }
  // A recording starts from the save data as it stands now, before the options change it.
  session.Begin(runtime, options);
#if defined(__EMSCRIPTEN__)
  // The data folder is a copy in memory of the page's storage: each save goes back to it.
  duvetta::Prefs::Store().SetAfterWrite(duvetta::SyncBrowserStorage);
#endif
  // The SDK's progression log lives beside the save data (scripted runs keep their events in memory).
  if (duvetta::Prefs::Store().IsPersistent())
    duvetta::BrightmoorSDK::Analytics().OpenLog(duvetta::DataFolder(options.dataDir) /
                                                duvetta::BrightmoorSDK::kLogFileName);
  if (!duvetta::InstallGame(runtime)) {
    std::fprintf(stderr, "duvetta: the content's build list could not be installed\n");
    return 1;
  }
  duvetta::Loader::DebugBuild() = options.debug;
  // A test build's panel saves the replay being recorded (the page downloads it). While such a
  // replay plays back the button is there too, so its presses land where they did.
  if (options.debug && !options.record.empty())
    duvetta::SaveReplayButton::saveReplay() = [&runtime] {
      if (!session.WriteRecording(runtime)) return;
#if defined(__EMSCRIPTEN__)
      DownloadReplay(options.record.c_str());
#else
      std::printf("duvetta: replay saved to %s\n", options.record.c_str());
      std::fflush(stdout);
#endif
    };
  else if (options.debug && !options.replay.empty())
    duvetta::SaveReplayButton::saveReplay() = [] {};
  if (options.level > 0) {
    duvetta::SaveManager::savedData().LevelForPlayer = options.level;
    duvetta::SaveManager::Save();
  }
  // What the command line changes in the loaded content: at the start, and again on the
  // content that --watch reads afresh after an edit.
  const auto applyToContent = [] {
    if (options.control != duvetta::AppOptions::Control::AsSet)
      if (duvetta::OtherSettingsSO* settings = duvetta::OtherSettingsSO::Instance())
        settings->useSwipeMovement = options.control == duvetta::AppOptions::Control::Swipes;
    return options.levelConfig.empty() || duvetta::PlayOnlyLevelConfig(options.levelConfig);
  };
  if (!applyToContent()) {
    std::fprintf(stderr, "duvetta: --level-config '%s': no such level configuration in the content\n",
                 options.levelConfig.c_str());
    return 2;
  }
  if (options.watch) {
#if defined(DUVETTA_CONTENT_WATCH)
    duvetta::ContentWatch::Options watch;
    watch.root = duvetta::AssetDatabase::DefaultRoot();
    watch.afterReload = [&] {
      if (!applyToContent())
        duvetta::Log::Error("--level-config '" + options.levelConfig +
                            "': the content holds no such level configuration any more");
    };
    std::printf("duvetta: watching the content of the level being played in %s\n", watch.root.string().c_str());
    std::fflush(stdout);
    runtime.Get<duvetta::ContentWatch>().Start(std::move(watch));
#else
    std::fprintf(stderr,
                 "duvetta: --watch: this build cannot watch files (the desktop build with the content tools can)\n");
    return 2;
#endif
  }
  // Offscreen, the bot's games are drawn too, and the last frame can be kept (--screenshot).
  if (options.autoplay && options.mode == duvetta::RunMode::Offscreen) {
    const duvetta::LoopOptions loop{.width = options.width, .height = options.height};
    return duvetta::RunOffscreenScript(runtime, loop, [&](duvetta::OffscreenDriver& driver) {
      const int code = RunAutoplay(runtime, options);
      if (!options.screenshot.empty() && !driver.savePng(options.screenshot)) return 1;
      return session.WriteRecording(runtime) ? code : 1;
    });
  }
  if (options.autoplay) {
    const int code = RunAutoplay(runtime, options);
    return session.WriteRecording(runtime) ? code : 1;
  }
  // The screenshot tours: the windows, the room upgrades, or the feedback.
  if (!options.screenshotWindows.empty() || !options.screenshotRooms.empty() || !options.screenshotFeedback.empty()) {
    const duvetta::LoopOptions loop{.width = options.width, .height = options.height};
    const int code = duvetta::RunOffscreenScript(runtime, loop, [&](duvetta::OffscreenDriver& driver) {
      if (!options.screenshotFeedback.empty()) return duvetta::ShootFeedback(driver, options.screenshotFeedback);
      return options.screenshotWindows.empty() ? duvetta::ShootRooms(driver, options.screenshotRooms)
                                               : duvetta::ShootWindows(driver, options.screenshotWindows);
    });
    runtime.Quit();
    return code;
  }
  // A screen that may dim exists only with a window; headless runs keep nothing awake.
  if (options.mode != duvetta::RunMode::Headless) duvetta::Loader::KeepScreenAwake() = [] { SDL_DisableScreenSaver(); };
  // A window plays through the system's sound device; headless and offscreen runs mix silently
  // by game time. DUVETTA_AUDIO_WAVE=FILE.wav writes what a window run mixed to a file instead.
  if (options.mode == duvetta::RunMode::Window) {
    const char* wave = std::getenv("DUVETTA_AUDIO_WAVE");
    duvetta::Audio::Configure(wave && *wave ? duvetta::AudioBackend::Wave : duvetta::AudioBackend::Default,
                              wave ? wave : "");
  }

  duvetta::SceneList& scenes = runtime.Scenes();
  if (options.scene == "demo" && scenes.BuildIndexOf("demo") < 0) {
    scenes.BuildScene("demo", duvetta::BuildDemoScene);  // the renderer's check scene, built in code
  } else {
    int startIndex = 0;
    if (options.sceneGiven) {
      startIndex = options.scene.empty() ? -1 : scenes.BuildIndexOf(options.scene);
      if (startIndex < 0) {
        std::string names;
        for (const duvetta::SceneEntry& entry : scenes.BuildList()) names += (names.empty() ? "" : ", ") + entry.name;
        std::fprintf(stderr, "duvetta: --scene '%s': no such scene in the build list (its scenes: %s; or demo)\n",
                     options.scene.c_str(), names.c_str());
        return 2;
      }
    }
    // The bot starts its level as a replay of a new level: not restarted.
    if (options.replayedAutoplay) duvetta::LevelManager::SetLevelRestartedState(false);
    scenes.LoadSceneNow(startIndex);
  }
  duvetta::LoopOptions loop{options.width, options.height, options.frames, options.seconds, options.screenshot};
  loop.scenePixelRatio = options.scenePixelRatio;
  // A recording and a replay advance by fixed frames whatever the display does, and a replay
  // takes its input from the file alone.
  loop.fixedFrames = !options.record.empty() || !options.replay.empty();
  if (!options.replay.empty()) {
    loop.frames = replay.frames;
    loop.seconds = 0;
    loop.ignoreInput = true;
    auto& feed = runtime.Get<duvetta::ReplayInput>();
    feed.events = &replay.events;
    if (options.mode != duvetta::RunMode::Headless)
      duvetta::RenderSystem::Get().AddOverlay([&feed](duvetta::Renderer& r) { feed.DrawTrail(r); });
    loop.onLimit = [&runtime] { session.End(runtime); };
  }
#if defined(__EMSCRIPTEN__)
  // The page runs the frames from here on; a headless replay runs here at once, as on the desktop.
  if (options.mode != duvetta::RunMode::Headless) {
    std::printf("duvetta: playing level %d\n", duvetta::SaveManager::LevelForPlayer());
    std::fflush(stdout);
    duvetta::RunBrowser(runtime, loop, [] { duvetta::Prefs::Save(); });
    return 0;  // not reached
  }
#endif
  const int code = options.mode == duvetta::RunMode::Window      ? duvetta::RunWindowed(runtime, loop)
                   : options.mode == duvetta::RunMode::Offscreen ? duvetta::RunOffscreen(runtime, loop)
                                                                 : duvetta::RunHeadless(runtime, loop);
  runtime.Quit();  // saves the preference store
  int exitCode = code;
  if (duvetta::Prefs::Store().HasUnsavedChanges()) {
    std::fprintf(stderr, "duvetta: this run's changes to the save data could not be written\n");
    if (exitCode == 0) exitCode = 1;
  }
  if (session.End(runtime) != 0) exitCode = 1;
  if (options.dumpPrefs)
    for (const auto& [key, value] : duvetta::Prefs::Store().Dump())
      std::printf("%s = %s\n", key.c_str(), value.c_str());
  return exitCode;
}
