// The command line of the duvetta executable.
#pragma once

#include <cstdint>
#include <string>

namespace duvetta {

enum class RunMode { Window, Headless, Offscreen };

struct AppOptions {
  bool help = false;
  RunMode mode = RunMode::Window;
  int64_t frames = 0;              // headless / offscreen: stop after this many frames (0: no limit)
  double seconds = 0;              // stop after this many game seconds (0: no limit)
  std::string dataDir;             // empty: the user's data folder
  uint64_t seed = 0;               // 0: the default seed
  std::string scene;               // start in this scene instead of the start scene
  bool sceneGiven = false;         // --scene was given (an empty name is refused like an unknown one)
  std::string screenshot;          // write a PNG of the last frame here
  std::string screenshotWindows;   // offscreen: write a PNG of each window into this folder
  std::string screenshotFeedback;  // offscreen: write PNGs of a blow, a knock-out and the win's confetti here
  std::string screenshotRooms;     // offscreen: write PNGs of the room upgrades into this folder
  int width = 540, height = 960;
  float scenePixelRatio = 2;       // the 3D scene's pixels per point at most (the interface takes the screen's)
  bool dumpPrefs = false;          // print the preference store when the run ends
  bool progressionReport = false;  // print the per-level funnel of the progression log and exit
  int level = 0;                   // start at this level as if the save record held it (0: as saved)
  std::string levelConfig;         // play this level configuration (short name or path), whatever the level order holds
  bool autoplay = false;           // headless: the bot plays levelsFrom..levelsTo
  int levelsFrom = 0, levelsTo = 0;  // --levels A-B (0: the starting level only)
  enum class Control { AsSet, Swipes, Joystick };
  Control control = Control::AsSet;  // --control: steer by swipes or the joystick (default: the settings')
  bool debug = false;                // a test build: the debug panel's level buttons and control switch
  bool humanPace = false;            // --pace human: the bot moves at a person's pace (default: exact)
  bool paceGiven = false;
  bool watch = false;             // restart the level when its content files change (desktop window or offscreen)
  std::string record;             // write a replay of this run here
  std::string replay;             // play this replay file back
  bool verify = false;            // with replay: compare the state hashes with the recorded ones
  double hashEvery = 0;           // print the state hash every S game seconds (0: never)
  bool replayedAutoplay = false;  // the replay was recorded from the bot (it started the level as the bot does)
};

// Fills options from argv; false with a one-line reason on a bad argument.
bool ParseOptions(int argc, char** argv, AppOptions& options, std::string& error);
const char* UsageText();

}  // namespace duvetta
