/*
 * Opens the run's store on the preferences file, or refuses without a folder.
 */
#include "engine/prefs/run_prefs.h"

namespace duvetta {

bool Prefs::OpenIn(const std::filesystem::path& dataFolder) {
  std::filesystem::path folder = DataFolder(dataFolder);
  if (folder.empty()) return false;
  return Store().Open(folder / kPrefsFileName);
}

}  // namespace duvetta
