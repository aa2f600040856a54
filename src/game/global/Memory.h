#pragma once
#include <cstddef>

// Counters of the tracked heap. Bytes are the heap's real block sizes.
struct MemStatistics {
  int bytes = 0;
  int peakBytes = 0;
  int blocks = 0;
  int peakBlocks = 0;
  int allocations = 0;
  int frees = 0;
};

extern MemStatistics g_MemStats;
// While set, every allocation and free of the thread that set it is counted
// here too (the interpreter host counts its own memory this way; the other
// threads that allocate meanwhile neither count into it nor see it change).
extern thread_local MemStatistics* g_pExtraMemStats;

// Never answer null: running out of memory is fatal.
void* MemAlloc(size_t size);
void* MemAllocZero(size_t size);
// Null only when size is 0 (the block is then freed).
void* MemRealloc(void* block, size_t size);
void MemFree(void* block);
void MemStats(bool isFree, size_t realSize);
