// The interface content: the pictures under content/sprites and the level
// interface template (content/ui/Interface.template.json) with its canvas
// configuration, written from code so the colours and the layout stay in one place.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/gen_content/writer.h"

namespace duvetta::gen {

// Writes (or, with check, compares) the PNGs; the names that differ or could not be written go to stale.
void WriteSprites(const std::filesystem::path& contentRoot, bool check, std::vector<std::string>& stale);
// The interface template and its CanvasConfig asset.
void WriteInterface(Writer& writer);

}  // namespace duvetta::gen
