// The content tool's checks. Each check validates the resource folder and may
// fix what it finds (rewriting files); `duvetta-content validate` runs every
// check's validate, a later `fix` runs the fixes. To add a check, write a
// function returning a ContentCheck and list it in ContentChecks().
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace duvetta::content {

struct CheckContext {
  std::filesystem::path root;       // the content folder
  std::vector<std::string> errors;  // one line each: "<file>: <JSON path>: <what> (<what to do>)"
  std::vector<std::string> warnings;
  int filesChecked = 0;
  int filesFixed = 0;  // files a fix rewrote
};

struct ContentCheck {
  std::string name;     // short, for the summary ("load")
  std::string summary;  // one line: what it checks
  std::function<void(CheckContext&)> validate;
  std::function<void(CheckContext&)> fix;  // empty when the check cannot fix
};

// Every check, in the order they run.
const std::vector<ContentCheck>& ContentChecks();

// The checks themselves.
ContentCheck LoadCheck();
// Level configurations against their editing rule; the fix applies it and rewrites the files.
ContentCheck LevelConfigCheck();
// Pictures: every PNG's header, against the size the game reads (kMaxImageSide).
ContentCheck PicturesCheck();
// Every type's validate hook (TypeBuilder::Validate) on every value of the asset, template
// and scene files; the fix lets the hooks repair values and writes them back.
ContentCheck HooksCheck();
// Across files: the level order, scenes, reach goals, palettes and unlocks (campaign_checks.cpp).
ContentCheck CampaignCheck();

}  // namespace duvetta::content
