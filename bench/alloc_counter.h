#pragma once
// Number of heap allocations (operator new) since the program started.
long long AllocationCount();
