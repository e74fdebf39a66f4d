/*
 * Turns the command line into the AppOptions that main acts on, and holds the help text. Parsing
 * has two stages: a loop stores the arguments and checks values one at a time, then a row of
 * checks refuses combinations that cannot run together. Either stage stops at the first problem
 * with a one-line reason, which main prints before it exits with code 2. The defaults in
 * AppOptions double as "not given" marks, so several value checks exist to keep a typed value
 * apart from them.
 */
#include "app/options.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/core/charconv.h"

namespace duvetta {

namespace {

// The whole text has to be used up: for "12x" the reader stops at the x, so ptr is short of end
// and the result is false. out may already hold 12 by then; the callers here give up on false
// rather than use it.
template <class T>
bool ParseNumber(const char* text, T& out) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = FromChars(text, end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// Written by hand, so a new option has to be added here too. Some defaults live elsewhere and must
// change together with the text: 540x960 and the pixel ratio 2 in AppOptions, the recording's
// one-second hash interval in ReplaySession::Begin.
const char* UsageText() {
  return "usage: duvetta [options]\n"
         "  --help              show this text\n"
         "  --headless          run without a window, sound device or GL\n"
         "  --offscreen         render without a display (SDL offscreen driver)\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of game time\n"
         "  --data-dir DIR      keep the save data in DIR\n"
         "  --seed N            seed every random source with N\n"
         "  --scene NAME        start in scene NAME\n"
         "  --screenshot FILE   write the last frame to FILE (PNG)\n"
         "  --screenshot-windows DIR  (with --offscreen) play through the windows and write\n"
         "                      start, settings, game, win and lost PNGs into DIR\n"
         "  --screenshot-feedback DIR  (with --offscreen) fight in level 1 and win it, and write\n"
         "                      blow, stars, slow-motion and confetti PNGs into DIR\n"
         "  --screenshot-rooms DIR  (with --offscreen) preview and buy the room upgrades of\n"
         "                      both room variants and write their PNGs into DIR\n"
         "  --size WxH          window or offscreen size in pixels (default 540x960)\n"
         "  --scene-pixel-ratio R  on a denser screen, draw the 3D scene at R pixels per point\n"
         "                      (default 2; the interface always takes the screen's density)\n"
         "  --dump-prefs        print the stored preferences when the run ends\n"
         "  --progression-report  print the starts, failures and completions of each level\n"
         "                      from the progression log in the data folder, then exit\n"
         "  --level N           start at level N as if the save data held it\n"
         "  --level-config NAME play the level configuration NAME (levels/Truck_01 or Truck_01),\n"
         "                      in or out of the level order; the save data stays in memory\n"
         "                      unless --data-dir is given\n"
         "  --autoplay          (with --headless or --offscreen) the bot plays and prints one line\n"
         "                      per level; offscreen, --screenshot keeps its last frame;\n"
         "                      --seconds is then each level's time limit (default 90)\n"
         "  --levels A-B        the levels the bot plays (default: the starting level)\n"
         "  --control MODE      steer the player by 'swipes' or by the on-screen 'joystick'\n"
         "                      (default: as the game's settings have it)\n"
         "  --pace PACE         (with --autoplay) the bot's finger: 'exact' (default: fast and\n"
         "                      precise) or 'human' (a person's reaction, aim and drag speed)\n"
         "  --debug             a test build: the debug panel's level buttons and control\n"
         "                      switch show (a player build shows no debug buttons)\n"
         "  --watch             (a window or --offscreen) start the level again when one of\n"
         "                      its content files changes (the level, its rules, player and\n"
         "                      partner configs, its scene), keeping the save; an edit that\n"
         "                      does not validate is shown on screen and not loaded\n"
         "  --record FILE       write a replay of this run to FILE: how it started, every\n"
         "                      input event with its frame, the state hash every second\n"
         "                      (with --autoplay: one level)\n"
         "  --replay FILE       play FILE back (headless, offscreen or in a window), the save\n"
         "                      data in memory only\n"
         "  --verify            (with --replay) compare the state hashes with the recorded\n"
         "                      ones; names the first second and body that differ (exit 1)\n"
         "  --hash-every S      print the state hash (bodies and rules' progress) every S game\n"
         "                      seconds; with --record, store it that often (default 1)\n";
}

// Options apply from left to right, so of two --seconds the later one stays, and of --headless and
// --offscreen the last one sets the mode. --help just sets a flag: the rest is still parsed, and
// "--help --bogus" is an error. On false the options may be half filled.
bool ParseOptions(int argc, char** argv, AppOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Fetches the argument after the option and moves i onto it, so the loop's own ++i then steps
    // past both. The argument is taken as it stands, even if it begins with dashes; an option at
    // the very end has none and fails.
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--headless") {
      o.mode = RunMode::Headless;
    } else if (arg == "--offscreen") {
      o.mode = RunMode::Offscreen;
    } else if (arg == "--dump-prefs") {
      o.dumpPrefs = true;
    } else if (arg == "--progression-report") {
      o.progressionReport = true;
    } else if (arg == "--autoplay") {
      o.autoplay = true;
    } else if (arg == "--debug") {
      o.debug = true;
    } else if (arg == "--watch") {
      o.watch = true;
    } else if (arg == "--verify") {
      o.verify = true;
    } else if (arg == "--record" || arg == "--replay") {
      if (!value(v)) return false;
      (arg == "--record" ? o.record : o.replay) = v;
      // The comma sets error first and then returns false; the refusals below use the same form.
      // An empty name is refused because an empty record or replay string means that the option
      // was not given.
      if (!*v) return error = arg + " needs a file", false;
    } else if (arg == "--hash-every") {
      if (!value(v)) return false;
      // 0 is the stored default for no printing, so it cannot be given. Infinity and not-a-number
      // are refused as well, since ReplaySession::Begin turns this value into a whole number of
      // physics steps.
      if (!ParseNumber(v, o.hashEvery) || !std::isfinite(o.hashEvery) || !(o.hashEvery > 0))
        return error = "--hash-every needs a finite positive number of seconds, not '" + std::string(v) + "'", false;
    } else if (arg == "--level") {
      if (!value(v)) return false;
      if (!ParseNumber(v, o.level) || o.level <= 0)
        return error = "--level needs a level number from 1, not '" + std::string(v) + "'", false;
    } else if (arg == "--level-config") {
      if (!value(v)) return false;
      o.levelConfig = v;
      if (o.levelConfig.empty()) return error = "--level-config needs a level configuration's name", false;
    } else if (arg == "--levels") {
      if (!value(v)) return false;
      std::string s = v;
      // Splits at the first dash: "3-7" gives levelsFrom 3 and levelsTo 7, and "4-4" is a single
      // level. "5" has no dash, "7-3" runs backwards, and in "3--5" the second part reads as -5,
      // so these three are refused.
      size_t dash = s.find('-');
      if (dash == std::string::npos || !ParseNumber(s.substr(0, dash).c_str(), o.levelsFrom) ||
          !ParseNumber(s.substr(dash + 1).c_str(), o.levelsTo) || o.levelsFrom < 1 || o.levelsTo < o.levelsFrom)
        return error = "--levels needs FIRST-LAST level numbers from 1, not '" + s + "'", false;
    } else if (arg == "--frames") {
      if (!value(v)) return false;
      if (!ParseNumber(v, o.frames) || o.frames <= 0)
        return error = "--frames needs a positive whole number, not '" + std::string(v) + "'", false;
    } else if (arg == "--seconds") {
      if (!value(v)) return false;
      if (!ParseNumber(v, o.seconds) || !std::isfinite(o.seconds) || !(o.seconds > 0))
        return error = "--seconds needs a finite positive number, not '" + std::string(v) + "'", false;
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      // "--seed 0" is accepted and equals giving no seed: a recording then still picks one by the
      // clock in main.
      if (!ParseNumber(v, o.seed)) return error = "--seed needs a whole number, not '" + std::string(v) + "'", false;
    } else if (arg == "--data-dir") {
      if (!value(v)) return false;
      o.dataDir = v;
      // An empty dataDir means the user's own data folder, so an empty value is refused rather
      // than quietly pointing the run at the player's save.
      if (o.dataDir.empty()) return error = "--data-dir needs a folder", false;
    } else if (arg == "--control") {
      if (!value(v)) return false;
      const std::string mode = v;
      if (mode == "swipes")
        o.control = AppOptions::Control::Swipes;
      else if (mode == "joystick")
        o.control = AppOptions::Control::Joystick;
      else
        return error = "--control needs 'swipes' or 'joystick', not '" + mode + "'", false;
    } else if (arg == "--pace") {
      if (!value(v)) return false;
      const std::string pace = v;
      if (pace != "exact" && pace != "human")
        return error = "--pace needs 'exact' or 'human', not '" + pace + "'", false;
      o.humanPace = pace == "human";
      // "--pace exact" leaves humanPace at its default, so this flag is what lets the check after
      // the loop notice that --pace was there.
      o.paceGiven = true;
    } else if (arg == "--scene") {
      if (!value(v)) return false;
      o.scene = v;
      o.sceneGiven = true;
    } else if (arg == "--screenshot") {
      if (!value(v)) return false;
      o.screenshot = v;
      // Takes the part from the last dot on: "run.2.PNG" gives ".PNG", which is lowered to ".png"
      // and accepted. A name without a dot gives an empty extension and is refused.
      const size_t dot = o.screenshot.rfind('.');
      std::string extension = dot == std::string::npos ? "" : o.screenshot.substr(dot);
      for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (extension != ".png" || o.screenshot.size() <= 4 || o.screenshot.back() == '/')
        return error = "--screenshot writes PNG files only: give a FILE.png, not '" + o.screenshot + "'", false;
    } else if (arg == "--screenshot-windows") {
      if (!value(v)) return false;
      o.screenshotWindows = v;
      if (o.screenshotWindows.empty()) return error = "--screenshot-windows needs a folder", false;
    } else if (arg == "--screenshot-feedback") {
      if (!value(v)) return false;
      o.screenshotFeedback = v;
      if (o.screenshotFeedback.empty()) return error = "--screenshot-feedback needs a folder", false;
    } else if (arg == "--screenshot-rooms") {
      if (!value(v)) return false;
      o.screenshotRooms = v;
      if (o.screenshotRooms.empty()) return error = "--screenshot-rooms needs a folder", false;
    } else if (arg == "--scene-pixel-ratio") {
      if (!value(v)) return false;
      if (!ParseNumber(v, o.scenePixelRatio) || !std::isfinite(o.scenePixelRatio) || o.scenePixelRatio < 0.5f ||
          o.scenePixelRatio > 8)
        return error = "--scene-pixel-ratio needs a number from 0.5 to 8, not '" + std::string(v) + "'", false;
    } else if (arg == "--size") {
      if (!value(v)) return false;
      std::string s = v;
      // Splits at the first lower-case x. "540X960" finds none, and "540x960x2" leaves "x2" unread
      // in its second part, so both are refused. 16 and 8192 themselves are allowed.
      size_t x = s.find('x');
      if (x == std::string::npos || !ParseNumber(s.substr(0, x).c_str(), o.width) ||
          !ParseNumber(s.substr(x + 1).c_str(), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
          o.height > 8192)
        return error = "--size needs WIDTHxHEIGHT between 16 and 8192, not '" + s + "'", false;
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  // The checks on combinations wait until the loop is done, so the order of the options does not
  // matter: "--autoplay --headless" and "--headless --autoplay" both pass. Window is the default
  // mode, so --autoplay alone is refused.
  if (o.autoplay && o.mode == RunMode::Window) return error = "--autoplay runs with --headless or --offscreen", false;
  // main runs the three tours through RunOffscreenScript without looking at the mode, so a wrong
  // mode has to be caught here.
  if (!o.screenshotWindows.empty() && o.mode != RunMode::Offscreen)
    return error = "--screenshot-windows runs with --offscreen only", false;
  if (!o.screenshotFeedback.empty() && o.mode != RunMode::Offscreen)
    return error = "--screenshot-feedback runs with --offscreen only", false;
  if (!o.screenshotRooms.empty() && o.mode != RunMode::Offscreen)
    return error = "--screenshot-rooms runs with --offscreen only", false;
  // --levels refuses numbers below 1, so a levelsFrom above 0 shows that it was given.
  if (o.levelsFrom > 0 && !o.autoplay) return error = "--levels is for --autoplay", false;
  if (o.paceGiven && !o.autoplay) return error = "--pace is for --autoplay", false;
  if (o.watch && (o.mode == RunMode::Headless || o.autoplay || !o.screenshotWindows.empty() ||
                  !o.screenshotFeedback.empty() || !o.screenshotRooms.empty()))
    return error = "--watch restarts the level being played: a window or --offscreen run, not a bot or a tour", false;
  if (o.verify && o.replay.empty()) return error = "--verify checks a --replay", false;
  if (!o.replay.empty() && !o.record.empty()) return error = "--record and --replay: one or the other", false;
  // LoadReplay overwrites the seed, level, level configuration and control with the recorded ones,
  // so values given here would be lost without a word. The test looks at values: "--seed 0" equals
  // the default and passes.
  if (!o.replay.empty() && (o.autoplay || o.level > 0 || !o.levelConfig.empty() ||
                            o.control != AppOptions::Control::AsSet || o.seed != 0 || o.sceneGiven))
    return error =
               "--replay starts the run as it was recorded: not with --autoplay, --level, --level-config, --control, "
               "--seed or --scene",
           false;
  // Without --levels both numbers are 0 and equal, which passes: the bot then plays the starting
  // level alone. "4-4" passes and "4-6" does not, as the replay's header holds a single level.
  if (!o.record.empty() && o.autoplay && o.levelsFrom != o.levelsTo)
    return error = "--record with --autoplay records one level: give --levels N-N", false;
  if (!o.record.empty() && (!o.screenshotWindows.empty() || !o.screenshotRooms.empty() || !o.screenshotFeedback.empty()))
    return error = "--record records a play, not a screenshot tour", false;
  // --level and the bot choose what to play by level number, --level-config by name, so they
  // cannot both decide.
  if (!o.levelConfig.empty() && (o.autoplay || o.level > 0))
    return error = "--level-config plays one level configuration: not with --autoplay or --level", false;
  return true;
}

}  // namespace duvetta
