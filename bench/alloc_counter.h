#pragma once
// Number of heap allocations (operator new) since the program started.
long long AllocationCount();

// Allocations at the malloc level (malloc, calloc, realloc, the aligned forms
// and operator new) while a census runs, from any thread, by whose code asked:
// the project's (code linked into this program), Bullet's, or the rest's (the
// GL driver, SDL and other system libraries). The C and C++ libraries count
// for their caller. Walking the stack makes each allocation slow: time nothing
// while a census runs.
struct AllocationCensus {
  long long own = 0, bullet = 0, other = 0;
  AllocationCensus operator-(const AllocationCensus& o) const {
    return {own - o.own, bullet - o.bullet, other - o.other};
  }
};
void StartAllocationCensus();
void StopAllocationCensus();
// The counts since the census started.
AllocationCensus AllocationCensusSoFar();
// With DUVETTA_BENCH_ALLOC_SITES set, the census keeps the first distinct stacks of
// allocations of the project's own code, with how often each was seen, and this
// prints them as offsets into the program, for addr2line -f -C -e PROGRAM.
void PrintOwnAllocationSites();
