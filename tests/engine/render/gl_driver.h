// Keeps Mesa's driver mapped under AddressSanitizer, for every test program
// that makes a GL context.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace duvetta::test {

#if defined(__SANITIZE_ADDRESS__)
#define DUVETTA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DUVETTA_ASAN 1
#endif
#endif

#if defined(DUVETTA_ASAN)
// Mesa's driver makes some one-time allocations and is unloaded when the
// context goes, before LeakSanitizer looks at the heap; its stacks then name
// no module and cannot be suppressed. Taking one more reference to every
// loaded *_dri.so keeps the driver mapped, so those blocks stay reachable.
inline void KeepGLDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && std::strstr(name, "_dri.so")) dlopen(name, RTLD_NOW | RTLD_NOLOAD);
        return 0;
      },
      nullptr);
}
#else
inline void KeepGLDriverLoaded() {}
#endif

}  // namespace duvetta::test
