/*
 * Reports a failed check on stderr, flushing before abort, which need not flush open streams
 * itself.
 */
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace duvetta::detail {

void AssertionFailed(const char* file, int line, const char* condition, const char* fix) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n  %s\n", file, line, condition, fix);
  std::fflush(stderr);
  std::abort();
}

}  // namespace duvetta::detail
