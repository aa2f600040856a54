#pragma once
#include <cstddef>
#include <cstdint>

// A set of fixed-size block pools: 32 size classes of 4 to 128 bytes, each a
// run of blocks with a bitmap of the used ones, all in one memory block. Sizes
// above 128 bytes, and sizes whose class is full, go to the tracked heap.
// Every block starts on a 16-byte boundary, as the interpreter's objects need
// on a 64-bit machine; a class's blocks therefore lie 16, 32, ... bytes apart.
class PyMemPool {
public:
  static constexpr int kClasses = 32;
  static constexpr int kMaxPooledSize = 128;
  static constexpr int kAlignment = 16;

  PyMemPool(const char* name, const uint32_t counts[kClasses]);
  ~PyMemPool();
  PyMemPool(const PyMemPool&) = delete;
  PyMemPool& operator=(const PyMemPool&) = delete;

  void* Alloc(size_t size);
  void* Realloc(void* block, size_t size);
  void Free(void* block);
  bool Owns(const void* block) const;
  // The class whose blocks hold the address, or -1.
  int ClassOf(const void* block) const;
  int UsedBlocks(int sizeClass) const { return classes_[sizeClass].used; }
  int TotalSize() const { return totalSize_; }
  const char* Name() const { return name_; }

  // Logs the table of used blocks per class of every pool set, in the form of
  // the block-count table, for tuning.
  static void PrintAll();

private:
  struct SizeClass {
    int blockSize;
    int stride; // the block size rounded up to the alignment
    int numBlocks;
    int bitmapWords;
    int used;
    uint32_t* bitmap;
    unsigned char* first;
  };
  void* AllocInClass(SizeClass& c, size_t size);

  SizeClass classes_[kClasses];
  unsigned char* memory_ = nullptr;
  int totalSize_ = 0;
  const char* name_;
  PyMemPool* next_ = nullptr;
};

// The interpreter's memory routines for its object domain, and its pool set
// "Python", created at its first allocation.
void InstallInterpreterAllocator();
PyMemPool* GetInterpreterPool();
// At program end. Afterwards the interpreter cannot start again in this
// process: its runtime still points into the freed pool.
void DeleteInterpreterPool();
bool IsInterpreterPoolRetired();

// While it lives, the interpreter's allocations together may not pass a
// budget: a request beyond what is left fails, which the interpreter raises
// as its MemoryError. For reading outside data whose sizes the interpreter
// trusts: a compiled file declares the length of a tuple or list, which is
// made before its contents are read.
class InterpreterAllocationBudget {
public:
  explicit InterpreterAllocationBudget(size_t bytes);
  ~InterpreterAllocationBudget();
  // Whether a request was refused.
  bool Exceeded() const;
  InterpreterAllocationBudget(const InterpreterAllocationBudget&) = delete;
  InterpreterAllocationBudget& operator=(const InterpreterAllocationBudget&) = delete;
};
