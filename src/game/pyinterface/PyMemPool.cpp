/*
 * Serves the interpreter's small objects from preallocated blocks and can cap what it allocates.
 * The hooks given to the interpreter create one pool set on first use and pass requests to it; the
 * set finds a free block through the bitmap of the size class, or falls back to the heap. Free and
 * Realloc tell the two kinds apart by address alone. The budget is a second layer that temporarily
 * wraps whatever allocators are installed and counts requests before passing them on.
 */
#include "game/pyinterface/PyMemPool.h"

#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Memory.h"
#include "game/pyinterface/PyFunction.h"
#include "game/pyinterface/ScriptPython.h"

#include <cstring>

namespace {

// Head of the list of living sets, which PrintAll walks.
PyMemPool* g_PoolSets = nullptr;
PyMemPool* g_InterpreterPool = nullptr;
// The interpreter's runtime keeps pointers into its pool across a restart, so
// once the pool is gone the interpreter may not start again.
bool g_InterpreterPoolRetired = false;
MemStatistics g_InterpreterMemStats;

// Blocks of 4, 8, ..., 128 bytes for the interpreter.
const uint32_t kInterpreterBlockCounts[PyMemPool::kClasses] = {
    114, 22, 100, 775, 414, 382, 2412, 1844, 2048, 1829, 1203, 868, 671, 873, 242, 112,
    93,  52, 73,  47,  44,  48,  37,   46,   19,   31,   39,   29,  20,  25,  21,  15};

} // namespace

namespace {

// Rounds up to a multiple of 16: 16 stays 16, 20 becomes 32.
int AlignUp(int n) { return (n + PyMemPool::kAlignment - 1) / PyMemPool::kAlignment * PyMemPool::kAlignment; }

} // namespace

// The first loop adds up the sizes and the second lays the classes out, so both must use the same
// terms. For 114 blocks of 4 bytes the stride is 16, giving 1824 bytes, and the bitmap takes 4
// words or 16 bytes, 1840 in all.
PyMemPool::PyMemPool(const char* name, const uint32_t counts[kClasses]) : name_(name) {
  for (int i = 0; i < kClasses; ++i) {
    SizeClass& c = classes_[i];
    c.blockSize = 4 * (i + 1);
    c.stride = AlignUp(c.blockSize);
    c.numBlocks = static_cast<int>(counts[i]);
    c.bitmapWords = (c.numBlocks + 31) / 32;
    c.used = 0;
    totalSize_ += c.numBlocks * c.stride + AlignUp(c.bitmapWords * 4);
  }
  // The tracked heap's blocks are aligned for any object; so is every block
  // here, the bitmaps being padded to the alignment.
  memory_ = static_cast<unsigned char*>(MemAlloc(static_cast<size_t>(totalSize_)));
  unsigned char* at = memory_;
  for (SizeClass& c : classes_) {
    c.first = at;
    at += c.numBlocks * c.stride;
    c.bitmap = reinterpret_cast<uint32_t*>(at);
    // A clear bit means a free block.
    std::memset(c.bitmap, 0, static_cast<size_t>(c.bitmapWords) * 4);
    at += AlignUp(c.bitmapWords * 4);
  }
  next_ = g_PoolSets;
  g_PoolSets = this;
  LogPrint("%s Pools = %d bytes\n", name_, totalSize_);
}

PyMemPool::~PyMemPool() {
  for (PyMemPool** link = &g_PoolSets; *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
  MemFree(memory_);
  LogPrint("%s Pools deleted!\n", name_);
}

// The range covers the bitmaps as well as the blocks.
bool PyMemPool::Owns(const void* block) const {
  auto p = static_cast<const unsigned char*>(block);
  return p >= memory_ && p < memory_ + totalSize_;
}

// Classes with nothing in use are skipped, so an address in one of them gives -1, as does an
// address inside a bitmap.
int PyMemPool::ClassOf(const void* block) const {
  auto p = static_cast<const unsigned char*>(block);
  for (int i = 0; i < kClasses; ++i) {
    const SizeClass& c = classes_[i];
    if (c.used > 0 && p >= c.first && p < c.first + c.numBlocks * c.stride) return i;
  }
  return -1;
}

// Takes the lowest free block. If the low bits of a word are 0111, the inverted word has its first
// set bit at 3, so block w * 32 + 3 is handed out. A full class falls back to the heap, and Free
// later recognises that by the address.
void* PyMemPool::AllocInClass(SizeClass& c, size_t size) {
  int UsedBlocks = c.used, NumBlocks = c.numBlocks;
  if (UsedBlocks >= NumBlocks) return MemAlloc(size);
  for (int w = 0; w < c.bitmapWords; ++w) {
    uint32_t word = c.bitmap[w];
    if (word == 0xFFFFFFFFu) continue;
    int bit = __builtin_ctz(~word);
    int index = w * 32 + bit;
    // Spare bits of the last word stay clear and look free: with 114 blocks, word 3 uses just 18
    // of its bits. Getting here or past the loop means that used and the bitmap disagree.
    if (index >= NumBlocks) break;
    c.bitmap[w] = word | (1u << bit);
    c.used++;
    Check(UsedBlocks<NumBlocks);
    return c.first + static_cast<size_t>(index) * static_cast<size_t>(c.stride);
  }
  Check(0);
  return nullptr;
}

void* PyMemPool::Alloc(size_t size) {
  if (size == 0 || size > kMaxPooledSize) return MemAlloc(size);
  // Sizes 1 to 4 give class 0, 5 gives class 1 and 128 gives class 31.
  return AllocInClass(classes_[(size - 1) / 4], size);
}

// Addresses outside the set came from the heap and go back there.
void PyMemPool::Free(void* block) {
  if (!Owns(block)) {
    MemFree(block);
    return;
  }
  int i = ClassOf(block);
  Check(0 <= i);
  SizeClass& c = classes_[i];
  size_t idx = static_cast<size_t>(static_cast<unsigned char*>(block) - c.first);
  size_t BlockSize = static_cast<size_t>(c.stride);
  // The address must be the start of a block, not a place within it.
  Check((idx%BlockSize)==0);
  idx /= BlockSize;
  uint32_t* BlockStatus = c.bitmap;
  // Freeing a block twice is caught here, before the count of used blocks goes wrong.
  Check(BlockStatus[idx/32] & (1 << (idx%32)));
  BlockStatus[idx / 32] &= ~(1u << (idx % 32));
  c.used--;
}

// A heap block stays on the heap even when it shrinks to a pooled size, while a pooled block
// always moves. The requested size isn't recorded, so the copy takes the class's block size or the
// new size, whichever is less: growing from the 20-byte class to 100 copies 20 bytes.
void* PyMemPool::Realloc(void* block, size_t size) {
  if (!block) return Alloc(size);
  if (!Owns(block)) return MemRealloc(block, size ? size : 1);
  int i = ClassOf(block);
  Check(0 <= i);
  void* fresh = Alloc(size);
  size_t keep = static_cast<size_t>(classes_[i].blockSize);
  std::memcpy(fresh, block, keep < size ? keep : size);
  Free(block);
  return fresh;
}

void PyMemPool::PrintAll() {
  for (PyMemPool* set = g_PoolSets; set; set = set->next_) {
    LogPrint("//////////////////////////////////////\n");
    LogPrint("// values for the memory block manager (%s)\n", set->name_);
    LogPrint("static uint32 MemManagerValues[] = {\n");
    for (int i = 0; i < kClasses; ++i) {
      const SizeClass& c = set->classes_[i];
      // A class without blocks shows 100, which avoids dividing by zero.
      int usage = c.numBlocks ? c.used * 100 / c.numBlocks : 100;
      LogPrint(i + 1 < kClasses ? "%8d,  // size = %7d   usage = %7d\n" : "%8d}; // size = %7d   usage = %7d\n", c.used,
               c.blockSize, usage);
    }
    LogPrint("// Full Size: %8d \n", set->totalSize_);
    LogPrint("//////////////////////////////////////\n\n\n\n\n");
  }
}

namespace {

// Each hook counts its heap use in the interpreter's own statistics.
struct InterpreterMemScope {
  // Initialised before the constructor's body replaces the pointer, so it holds the caller's
  // statistics for the destructor to restore.
  MemStatistics* saved = g_pExtraMemStats;
  InterpreterMemScope() {
    g_pExtraMemStats = &g_InterpreterMemStats;
    if (!g_InterpreterPool) g_InterpreterPool = new PyMemPool("Python", kInterpreterBlockCounts);
  }
  ~InterpreterMemScope() { g_pExtraMemStats = saved; }
};

void* PoolMalloc(void*, size_t size) {
  // The scope must come first, since it creates the pool that the next line uses.
  InterpreterMemScope scope;
  return g_InterpreterPool->Alloc(size);
}

void* PoolCalloc(void*, size_t count, size_t size) {
  // Refuses a product that would wrap around to a small size.
  if (size && count > static_cast<size_t>(-1) / size) return nullptr;
  InterpreterMemScope scope;
  void* p = g_InterpreterPool->Alloc(count * size);
  // A reused block still holds its former contents.
  std::memset(p, 0, count * size);
  return p;
}

void* PoolRealloc(void*, void* block, size_t size) {
  InterpreterMemScope scope;
  return g_InterpreterPool->Realloc(block, size);
}

void PoolFree(void*, void* block) {
  // Returning before the scope keeps a null from creating the pool.
  if (!block) return;
  InterpreterMemScope scope;
  g_InterpreterPool->Free(block);
}

void PrintMemBlockData(cAbstractFile*) { PyMemPool::PrintAll(); }
NativeCallback g_PrintMemBlockData("PrintMemBlockData", PrintMemBlockData);

} // namespace

// Has to run before the interpreter makes its first object: a block from another allocator would
// fail Owns and be handed to MemFree.
void InstallInterpreterAllocator() {
  PyMemAllocatorEx hooks{nullptr, PoolMalloc, PoolCalloc, PoolRealloc, PoolFree};
  PyMem_SetAllocator(PYMEM_DOMAIN_OBJ, &hooks);
}

namespace {

// The budget's hooks wrap the allocators they replace, one per domain.
struct BudgetDomain {
  PyMemAllocatorDomain domain;
  PyMemAllocatorEx wrapped;
};
// Both domains draw on the same remaining amount. Each has one slot for the wrapped allocator, so
// budgets must not overlap: a second would store the budget's own hooks there and call itself.
BudgetDomain g_BudgetDomains[] = {{PYMEM_DOMAIN_MEM, {}}, {PYMEM_DOMAIN_OBJ, {}}};
size_t g_BudgetLeft = 0;
bool g_BudgetExceeded = false;

// A refused request takes nothing but leaves the mark set. From 100 bytes, 60 leaves 40; 50 is
// then refused, while 40 would still pass.
bool TakeFromBudget(size_t size) {
  if (size > g_BudgetLeft) {
    g_BudgetExceeded = true;
    return false;
  }
  g_BudgetLeft -= size;
  return true;
}

void* BudgetMalloc(void* ctx, size_t size) {
  const PyMemAllocatorEx& a = static_cast<BudgetDomain*>(ctx)->wrapped;
  return TakeFromBudget(size) ? a.malloc(a.ctx, size) : nullptr;
}

void* BudgetCalloc(void* ctx, size_t count, size_t size) {
  const PyMemAllocatorEx& a = static_cast<BudgetDomain*>(ctx)->wrapped;
  if (size && count > static_cast<size_t>(-1) / size) return nullptr;
  return TakeFromBudget(count * size) ? a.calloc(a.ctx, count, size) : nullptr;
}

// Charges the whole new size, not the growth. On refusal the old block stays valid and still
// belongs to the caller.
void* BudgetRealloc(void* ctx, void* block, size_t size) {
  const PyMemAllocatorEx& a = static_cast<BudgetDomain*>(ctx)->wrapped;
  return TakeFromBudget(size) ? a.realloc(a.ctx, block, size) : nullptr;
}

// Credits nothing back: the budget limits the sum of all requests, not the memory held at one
// time.
void BudgetFree(void* ctx, void* block) {
  const PyMemAllocatorEx& a = static_cast<BudgetDomain*>(ctx)->wrapped;
  a.free(a.ctx, block);
}

} // namespace

InterpreterAllocationBudget::InterpreterAllocationBudget(size_t bytes) {
  g_BudgetLeft = bytes;
  g_BudgetExceeded = false;
  for (BudgetDomain& d : g_BudgetDomains) {
    PyMem_GetAllocator(d.domain, &d.wrapped);
    PyMemAllocatorEx hooks{&d, BudgetMalloc, BudgetCalloc, BudgetRealloc, BudgetFree};
    PyMem_SetAllocator(d.domain, &hooks);
  }
}

// Blocks made under the budget came from the wrapped allocators, so they can still be freed after
// these are restored.
InterpreterAllocationBudget::~InterpreterAllocationBudget() {
  for (BudgetDomain& d : g_BudgetDomains) PyMem_SetAllocator(d.domain, &d.wrapped);
}

bool InterpreterAllocationBudget::Exceeded() const { return g_BudgetExceeded; }

PyMemPool* GetInterpreterPool() { return g_InterpreterPool; }

void DeleteInterpreterPool() {
  // Set only if a pool existed; StartScripts refuses to start once it is.
  if (g_InterpreterPool) g_InterpreterPoolRetired = true;
  delete g_InterpreterPool;
  g_InterpreterPool = nullptr;
}

bool IsInterpreterPoolRetired() { return g_InterpreterPoolRetired; }
