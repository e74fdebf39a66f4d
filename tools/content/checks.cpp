#include "tools/content/checks.h"

#include "engine/assets/assets.h"

namespace duvetta::content {

const std::vector<ContentCheck>& ContentChecks() {
  static const std::vector<ContentCheck> checks = {
      LoadCheck(),
  };
  return checks;
}

ContentCheck LoadCheck() {
  ContentCheck check;
  check.name = "load";
  check.summary = "every asset, template, scene and the build list loads without an error";
  check.validate = [](CheckContext& ctx) {
    ValidationReport report = Validate(ctx.root);
    ctx.filesChecked += report.filesChecked;
    ctx.errors.insert(ctx.errors.end(), report.errors.begin(), report.errors.end());
    ctx.warnings.insert(ctx.warnings.end(), report.warnings.begin(), report.warnings.end());
  };
  return check;
}

}  // namespace duvetta::content
