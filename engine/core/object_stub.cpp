#include "engine/core/log.h"
namespace duvetta { std::string NameForLog(const Object&) { return {}; } }
