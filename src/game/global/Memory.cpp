/*
 * Wraps the C heap and counts blocks by their usable size, both when taken and when given back, so
 * that the byte totals balance whatever size was asked for.
 */
#include "game/global/Memory.h"

#include "game/global/Check.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

MemStatistics g_MemStats;
thread_local MemStatistics* g_pExtraMemStats = nullptr;

namespace {

void Count(MemStatistics& s, bool isFree, int size) {
  if (isFree) {
    s.frees++;
    s.blocks--;
    s.bytes -= size;
    return;
  }
  s.allocations++;
  s.blocks++;
  s.bytes += size;
  if (s.blocks > s.peakBlocks) s.peakBlocks = s.blocks;
  if (s.bytes > s.peakBytes) s.peakBytes = s.bytes;
}

} // namespace

void MemStats(bool isFree, size_t realSize) {
  Count(g_MemStats, isFree, static_cast<int>(realSize));
  if (g_pExtraMemStats) Count(*g_pExtraMemStats, isFree, static_cast<int>(realSize));
}

void* MemAlloc(size_t size) {
  // A request for 0 bytes takes 1, since malloc(0) may answer null and would pass for exhaustion.
  void* p = std::malloc(size ? size : 1);
  if (!p) OutOfMemory(static_cast<long>(size));
  MemStats(false, malloc_usable_size(p));
  return p;
}

void* MemAllocZero(size_t size) {
  void* p = MemAlloc(size);
  std::memset(p, 0, size);
  return p;
}

void* MemRealloc(void* block, size_t size) {
  // Measured before realloc, which may free the old block; a resize thus counts as one free and
  // one allocation.
  if (block) MemStats(true, malloc_usable_size(block));
  void* p = std::realloc(block, size);
  if (p)
    MemStats(false, malloc_usable_size(p));
  else if (size > 0)
    OutOfMemory(static_cast<long>(size));
  return p;
}

void MemFree(void* block) {
  if (!block) return;
  MemStats(true, malloc_usable_size(block));
  std::free(block);
}

#include "game/global/ReplacedNew.inc"
