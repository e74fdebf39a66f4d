// Counts heap allocations so benchmarks can report allocations per frame:
// operator new always, and while a census runs every malloc-level call by
// the module of the code that asked for it.
#include "bench/alloc_counter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
// The glibc allocator's own entry points. This file defines malloc and its relatives itself, so
// its code has to allocate through these names; calling malloc from inside the replacements would
// recurse.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

// Updated with relaxed ordering because only the total matters: no other data is published through
// it.
std::atomic<long long> g_allocations{0};

// The first three values index g_counts and must stay in the order of the fields of
// AllocationCensus. PassThrough has no counter, so Record turns it into Other before indexing.
enum class Owner : uint8_t { Own, Bullet, Other, PassThrough };

// The executable segments of the modules loaded when the census started.
struct Range {
  // Half-open: begin belongs to the range, end does not.
  uintptr_t begin, end;
  Owner owner;
};
constexpr int kMaxRanges = 1024;
// A fixed array, so that neither filling it nor searching it allocates.
Range g_ranges[kMaxRanges];
int g_rangeCount = 0;

std::atomic<bool> g_census{false};
std::atomic<long long> g_counts[3];
// Guards against re-entry: if walking the stack allocates, that call comes back into Record
// through the replaced functions and must return at once. It is per thread, so one thread's walk
// does not hide another's allocations.
thread_local bool t_inCensus = false;

// The first distinct stacks of allocations of the project's own code (DUVETTA_BENCH_ALLOC_SITES).
constexpr int kSites = 256, kSiteFrames = 10;
bool g_keepSites = false;
Owner g_siteOwner = Owner::Own;  // whose stacks are kept: DUVETTA_BENCH_ALLOC_SITES=bullet keeps Bullet's
uintptr_t g_programBase = 0;
std::atomic<int> g_siteCount{0};
uintptr_t g_sites[kSites][kSiteFrames];
std::atomic<long long> g_siteHits[kSites];  // allocations seen at each kept stack

// Judges by the file name alone, without its folder: "/usr/lib/libBulletDynamics.so" is Bullet and
// "/lib/libm.so" is PassThrough. The dynamic loader reports the main program with an empty name,
// so a library linked statically into it counts as Own.
Owner OwnerOfModule(const char* name) {
  if (!name || !*name) return Owner::Own;  // the program itself
  const char* base = std::strrchr(name, '/');
  base = base ? base + 1 : name;
  if (std::strstr(base, "Bullet") || std::strstr(base, "LinearMath")) return Owner::Bullet;
  for (const char* lib : {"libc.so", "libstdc++.so", "libgcc_s.so", "libm.so", "ld-linux"})
    if (std::strncmp(base, lib, std::strlen(lib)) == 0) return Owner::PassThrough;
  return Owner::Other;
}

Owner OwnerOf(uintptr_t address) {
  for (int i = 0; i < g_rangeCount; ++i)
    if (address >= g_ranges[i].begin && address < g_ranges[i].end) return g_ranges[i].owner;
  return Owner::Other;  // generated code (shaders) or a module loaded later
}

// Keeps a stack not seen before (diagnostics: two threads may race here).
void KeepSite(void* const* frames, int n) {
  uintptr_t stack[kSiteFrames];
  for (int i = 0; i < kSiteFrames; ++i)
    stack[i] = i + 2 < n ? reinterpret_cast<uintptr_t>(frames[i + 2]) - 1 - g_programBase : 0;
  const int count = std::min(g_siteCount.load(), kSites);
  for (int site = 0; site < count; ++site)
    if (std::equal(stack, stack + kSiteFrames, g_sites[site])) {
      g_siteHits[site].fetch_add(1, std::memory_order_relaxed);
      return;
    }
  const int site = g_siteCount.fetch_add(1);
  if (site < kSites) {
    std::copy(stack, stack + kSiteFrames, g_sites[site]);
    g_siteHits[site].store(1);
  }
}

// Called straight from each allocation function: frame 0 is here, frame 1
// the allocation function, frame 2 its caller.
[[gnu::noinline]] void Record() {
  if (!g_census.load(std::memory_order_relaxed) || t_inCensus) return;
  t_inCensus = true;
  void* frames[32];
  const int n = backtrace(frames, 32);
  Owner owner = Owner::Other;
  for (int i = 2; i < n; ++i) {
    owner = OwnerOf(reinterpret_cast<uintptr_t>(frames[i]) - 1);
    if (owner != Owner::PassThrough) break;
  }
  if (owner == Owner::PassThrough) owner = Owner::Other;
  if (owner == g_siteOwner && g_keepSites) KeepSite(frames, n);
  g_counts[int(owner)].fetch_add(1, std::memory_order_relaxed);
  t_inCensus = false;
}

}  // namespace

long long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void StartAllocationCensus() {
  g_rangeCount = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const Owner owner = OwnerOfModule(info->dlpi_name);
        if (!info->dlpi_name || !*info->dlpi_name) g_programBase = info->dlpi_addr;
        for (int i = 0; i < info->dlpi_phnum && g_rangeCount < kMaxRanges; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
          const uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
          g_ranges[g_rangeCount++] = {begin, begin + ph.p_memsz, owner};
        }
        return 0;
      },
      nullptr);
  void* warm[4];
  backtrace(warm, 4);  // its first call loads the unwinder (and allocates)
  for (auto& c : g_counts) c.store(0);
  const char* sites = std::getenv("DUVETTA_BENCH_ALLOC_SITES");
  g_keepSites = sites != nullptr;
  g_siteOwner = sites && std::strcmp(sites, "bullet") == 0 ? Owner::Bullet : Owner::Own;
  g_siteCount.store(0);
  g_census.store(true);
}

// The counters keep their values, so they can still be read after the stop.
void StopAllocationCensus() { g_census.store(false); }

void PrintOwnAllocationSites() {
  const int count = std::min(g_siteCount.load(), kSites);
  for (int site = 0; site < count; ++site) {
    std::printf("own allocation %d (%lld times):", site, g_siteHits[site].load());
    for (uintptr_t frame : g_sites[site]) {
      if (!frame) continue;
      // A frame in a library (Bullet's) is named by its exported symbol.
      Dl_info info{};
      if (g_siteOwner != Owner::Own && dladdr(reinterpret_cast<void*>(frame + g_programBase), &info) && info.dli_sname)
        std::printf(" %s", info.dli_sname);
      else
        std::printf(" 0x%zx", size_t(frame));
    }
    std::printf("\n");
  }
}

// Three separate loads: while other threads allocate, the numbers may come from slightly different
// moments.
AllocationCensus AllocationCensusSoFar() { return {g_counts[0].load(), g_counts[1].load(), g_counts[2].load()}; }

extern "C" {
void* malloc(size_t size) {
  Record();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Record();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  Record();
  // Counts as one allocation whether the block grows, shrinks or stays in place.
  return __libc_realloc(p, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  Record();
  return __libc_memalign(alignment, size);
}
void* memalign(size_t alignment, size_t size) {
  Record();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  Record();
  // A power of two shares no bit with the number below it: 16 & 15 is 0, while 24 & 23 is 16 and
  // is refused.
  if (alignment < sizeof(void*) || (alignment & (alignment - 1))) return 22;  // EINVAL
  void* p = __libc_memalign(alignment, size);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}

namespace {
// An align of 0 selects the plain allocator. Size 0 becomes 1, because operator new must return a
// non-null pointer even then. Going to the __libc_ functions instead of malloc keeps one new from
// being recorded twice in the census.
void* New(std::size_t size, std::size_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  void* p = align ? __libc_memalign(align, size ? size : 1) : __libc_malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

// Each form records itself, so that frame 2 of the census is always the caller.
void* operator new(std::size_t size) {
  Record();
  return New(size, 0);
}
void* operator new[](std::size_t size) {
  Record();
  return New(size, 0);
}
void* operator new(std::size_t size, std::align_val_t align) {
  Record();
  return New(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
  Record();
  return New(size, static_cast<std::size_t>(align));
}
// Every form can free the same way, because __libc_free takes blocks from both __libc_malloc and
// __libc_memalign.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
