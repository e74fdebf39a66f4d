// Validate: every JSON file of a content folder, loaded in a runtime of its own.

#include <algorithm>

#include "engine/assets/loader.h"
#include "engine/core/log.h"

namespace duvetta {

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && std::string_view(s).substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

ValidationReport Validate(const fs::path& folder) {
  ValidationReport report;
  CaptureLog capture;
  {
    Runtime rt;  // the caller's run (its scenes, assets, build list) is not touched
    AssetDatabase& db = rt.Get<AssetDatabase>();
    db.SetRoot(folder);
    AssetDatabase::Impl& d = *db.impl_;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      d.FileError(folder.string(), "the content folder does not exist", "nothing checked");
    } else {
      std::vector<std::string> files;
      for (auto it = fs::recursive_directory_iterator(d.canonicalRoot, fs::directory_options::skip_permission_denied, ec);
           !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_directory(ec)) files.push_back(it->path().lexically_relative(d.canonicalRoot).generic_string());
      }
      std::sort(files.begin(), files.end());
      d.EnsureIndex();                               // reports short names used twice
      Scene& scratch = rt.Scenes().TemplateStore();  // scenes are built where no hooks run
      for (const std::string& rel : files) {
        ContentPath path;
        std::string why;
        if (!d.Resolve(rel, nullptr, path, why)) {
          d.FileError(rel, why, "not opened");
          continue;
        }
        if (!EndsWith(rel, ".json")) continue;  // media: checked by the facilities that read them
        ++report.filesChecked;
        if (EndsWith(rel, ".asset.json"))
          db.LoadPath(rel);
        else if (EndsWith(rel, ".template.json"))
          db.LoadTemplate(rel);
        else if (EndsWith(rel, ".scene.json"))
          db.BuildScene(rel, scratch);
        else if (rel == "build.json")
          db.InstallBuildList(rel);
        else
          d.FileError(rel, "not a kind of content file (.asset.json, .template.json, .scene.json or build.json)",
                      "skipped");
      }
    }
  }
  for (const LogLine& line : capture.Lines()) {
    if (line.level == LogLevel::Error) report.errors.push_back(line.text);
    if (line.level == LogLevel::Warning) report.warnings.push_back(line.text);
  }
  return report;
}

}  // namespace duvetta
