// The rig set-up commands of the content tool: record the fight set-up of a
// character template into a CharacterSetuperData asset, and apply such an
// asset to another template, rewriting its file.
//
// Both run in a Runtime of their own over the content folder root; names are
// paths in that folder ("characters/Boy_Leo", the suffix may be left out).
// A problem gives false and one line in error; nothing is written then.
#pragma once

#include <filesystem>
#include <string>

namespace duvetta::content {

struct RigResult {
  std::string written;  // the path of the file written, relative to the folder
  int records = 0;      // rig-record: bones recorded; rig-apply: objects that matched a record
  int componentsAdded = 0;
};

// Records the descendants of the template's root into the asset at dataPath (made or replaced).
bool RigRecord(const std::filesystem::path& root, const std::string& templatePath, const std::string& dataPath,
               RigResult& result, std::string& error);
// Applies the asset to the descendants of the template's root and rewrites the template
// file: changed layers and tags, and the added components, go into their entries.
bool RigApply(const std::filesystem::path& root, const std::string& dataPath, const std::string& templatePath,
              RigResult& result, std::string& error);

}  // namespace duvetta::content
