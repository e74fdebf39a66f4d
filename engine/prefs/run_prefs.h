/*
 * The run's preference store, as game code reaches it. Until OpenIn is
 * called the store lives in memory only (tests, tools). Quitting the run
 * (Runtime::Quit) saves it, and so does losing the focus (Runtime::FocusLost).
 */
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"

namespace duvetta {

class Prefs final : public System {
 public:
  void OnQuit() override { store_.Save(); }
  void OnFocusLost() override { store_.Save(); }

  static PrefsStore& Store() { return Runtime::Current().Get<Prefs>().store_; }
  // Opens dataFolder/prefs.sqlite (the user's data folder when empty); false when it runs in memory only.
  static bool OpenIn(const std::filesystem::path& dataFolder);

  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static float GetFloat(std::string_view key, float defaultValue = 0) { return Store().GetFloat(key, defaultValue); }
  static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
    return Store().GetString(key, defaultValue);
  }
  static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  static bool Save() { return Store().Save(); }

 private:
  PrefsStore store_;
};

}  // namespace duvetta
